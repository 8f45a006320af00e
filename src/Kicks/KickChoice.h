#ifndef KICKS_KICKCHOICE_H
#define KICKS_KICKCHOICE_H

#include <limits>

// What the ball play knows when it chooses how to play the ball. Field metres in the team's own
// frame (opponent's goal at x = +10.5).
struct KickSituation {
    double ballX = 0;
    double ballY = 0;
    bool ballInReach = false;  // the ball lies in front of a foot now
    // Other robots (see seenRobots): the nearest opponent's distance from the ball, whether one
    // stands on the way from the ball to the goal, and an open teammate's place.
    double opponentDistance = std::numeric_limits<double>::infinity();
    bool goalBlocked = false;
    bool teammateOpen = false;
    double teammateX = 0;
    double teammateY = 0;
    // A set piece: the taker may touch the ball once (the server punishes a second touch before
    // anyone else's), so it kicks and never dribbles; the opponents keep their distance.
    bool setPiece = false;
};

enum class BallPlay { LongKick, ShortKick, Dribble };

struct KickChoice {
    BallPlay play = BallPlay::LongKick;
    double aimX = 10.5;  // where the ball should go
    double aimY = 0;
};

// Opponent's goal centre, and the distances the choice turns on.
constexpr double kGoalX = 10.5;
constexpr double kGoalY = 0;
// An opponent this close to the ball leaves no time for the long kick's wind-up (about 1.5 s)...
constexpr double kPressureDistance = 2.0;
// ... and one this close not even time to walk the ball: it is kicked short at once if in reach.
constexpr double kNoTimeDistance = 0.7;
// The short kick reaches the goal from here; so near, its speed counts more than the long kick's.
constexpr double kShortKickReach = 3.0;
// A teammate farther than this gets the long kick, a nearer one the short one.
constexpr double kLongPassDistance = 5.0;

// Long kick towards the goal when there is time and room; under pressure the short kick (in
// reach and no time, or the goal near) or dribbling; a pass to an open teammate when the way to
// the goal is blocked. Pure: the same situation always gives the same choice.
KickChoice chooseKick(const KickSituation& situation);

#endif
