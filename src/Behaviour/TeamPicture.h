#ifndef BEHAVIOUR_TEAMPICTURE_H
#define BEHAVIOUR_TEAMPICTURE_H

#include <string>

#include "Behaviour/Roles.h"
#include "Behaviour/TeamMessage.h"
#include "Behaviour/TeamSettings.h"
#include "Geometry/Detour.h"

// What one player knows of its team and the ball, from its own senses and from what teammates
// said: the picture the roles are decided from. Times are the server's clock.
class TeamPicture {
  public:
    struct Mate {
        bool known = false;
        float x = 0;
        float y = 0;
        float heading = 0;
        bool fallen = false;
        Role role = Role::None;
        float at = -1;        // when this was last heard or seen
        float fallenAt = -1;  // when `fallen` was last heard or seen
        float roleAt = -1;    // when `role` was last said
        // Where the mate said it was, whether it said it was down, and the ball as it said it
        // saw it.
        float saidX = 0;
        float saidY = 0;
        bool saidFallen = false;
        bool ballKnown = false;
        float ballX = 0;
        float ballY = 0;
    };

    // A teammate's word on its role or its fall counts this long: a player that fell or lost
    // the ball role and went unheard (its messages lost) must not hold on to either.
    static constexpr float kClaimTimeout = 1.1f;

    explicit TeamPicture(const TeamSettings& settings) : settings_(settings) {}

    // Takes in this cycle's view of the world model: the own state, the robots in view and the
    // messages heard. Teammates not heard or seen for `teammate_timeout` are forgotten.
    void update(const TeamView& view, int myNumber, bool down, Role myRole);
    // Takes in one teammate's message heard at `heardAt`; false when it is not one.
    bool hear(const char* text, int length, float heardAt);

    // The players and the ball as the roles read them; claims older than kClaimTimeout are
    // dropped. Each player whose message is fresh, this one too, is as it said: then every
    // teammate that heard the same messages times everybody alike.
    void fill(RoleInput& input) const;
    // The other robots, teammates and opponents, seen or heard recently; at most `max`.
    int obstacles(Obstacle* out, int max) const;
    // What this player says about itself and the ball.
    TeamReport report() const;
    // Notes that this player said `said` now: from the next cycle, when its teammates have heard
    // it, the roles time it by that.
    void spoke(const TeamReport& said);
    // The role in the own message the teammates have heard last; None when there is none fresh.
    Role saidRole() const { return fresh(saidAt_) ? said_.role : Role::None; }

    const Mate& mate(int number) const { return mates_[number - 1]; }
    bool ballKnown() const { return ballAt_ >= 0 && now_ - ballAt_ <= settings_.ball_timeout; }
    bool ballFromTeammate() const { return ballFromMate_; }
    float ballX() const { return ballX_; }
    float ballY() const { return ballY_; }
    float now() const { return now_; }

  private:
    bool fresh(float at) const;

    const TeamSettings& settings_;
    std::string teamName_;  // the check sum of every message covers it
    int me_ = 0;
    float now_ = 0;
    Mate mates_[kTeamSize];
    // Opponents seen recently.
    Obstacle opponents_[kTeamSize];
    int opponentCount_ = 0;
    // The freshest ball: own sighting or a teammate's.
    float ballX_ = 0;
    float ballY_ = 0;
    float ballAt_ = -1;
    bool ballFromMate_ = false;
    // The own last message the teammates have heard, when it was said, and the one said this
    // cycle.
    TeamReport said_;
    float saidAt_ = -1;
    TeamReport speaking_;
    float speakingAt_ = -1;
    // The own sighting, for the report.
    bool ownBallKnown_ = false;
    float ownBallX_ = 0;
    float ownBallY_ = 0;
    float ownBallAge_ = 0;
};

#endif
