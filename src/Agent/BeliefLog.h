#ifndef AGENT_BELIEFLOG_H
#define AGENT_BELIEFLOG_H

#include <cstddef>
#include <cstdio>

class Player;

// An opt-in per-cycle record of what the player believes (game time, play mode, own pose, ball,
// decision state, fall state) and the velocity its walk engine is asked for, for comparing
// against the simulator's ground truth. The file is
// named by an environment variable so that the command line stays as the usage text describes.
class BeliefLog {
  public:
    static constexpr const char* kEnvironmentVariable = "MORAVELKIN_BELIEF_LOG";
    static constexpr const char* kHeader =
        "time playmode x y heading ball_x ball_y ball_seen fallen standing_up dste goalie_state "
        "shoot_state walk_state line_up_state stand_up_back_state stand_up_front_state flip_state "
        "ball_ahead ball_left walk_forward walk_left walk_turn role";
    // The last three columns: the walk engine's wanted velocity (m/s forwards, m/s to the left,
    // degrees per second to the left) while it walks, zeros while it stands or idles, and this
    // mark in each when the player has no walk engine.
    static constexpr const char* kNoEngine = "-";
    // The last column: the player's role in the team play ("none" without it).

    // Opens the file named by the environment variable, if it is set and not empty; says on
    // standard error when it cannot be opened, and logs nothing then.
    static BeliefLog* fromEnvironment();

    explicit BeliefLog(std::FILE* out);
    ~BeliefLog();
    BeliefLog(const BeliefLog&) = delete;
    BeliefLog& operator=(const BeliefLog&) = delete;

    // Appends this cycle's line.
    void write(Player& player);

    // Formats one line (with its newline) into `buffer`; the length written, as snprintf.
    static int formatLine(char* buffer, std::size_t size, Player& player);

  private:
    std::FILE* out_;
};

#endif
