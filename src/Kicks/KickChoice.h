#ifndef KICKS_KICKCHOICE_H
#define KICKS_KICKCHOICE_H

#include <limits>

#include "Geometry/Field.h"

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
    double aimX = kFieldHalfLength;  // where the ball should go
    double aimY = 0;
};

// Opponent's goal centre, and the distances and times the choice turns on.
constexpr double kGoalX = kFieldHalfLength;
constexpr double kGoalY = 0;
// An opponent walks to the ball at about this speed and plays it from this near.
constexpr double kOpponentSpeed = 0.6;
constexpr double kOpponentReach = 0.3;
// Seconds from choosing a kick to the ball moving: the long kick stops the walk (about 1 s) and
// winds up (about 1.5 s); the quick short kick is under way within about a second.
constexpr double kLongKickSeconds = 2.5;
constexpr double kQuickKickSeconds = 0.7;
// An opponent further off than this many seconds leaves the ball to be walked on.
constexpr double kFreeSeconds = 8.0;
// The short kick reaches the goal from here; so near, its speed counts more than the long kick's.
constexpr double kShortKickReach = 3.0;
// The long kick sends the ball 4.5 to 5 m: from this near it crosses the goal line.
constexpr double kLongKickReach = 4.0;
// A teammate farther than this gets the long kick, a nearer one the short one.
constexpr double kLongPassDistance = 5.0;

// The seconds an opponent this far from the ball needs to play it.
double opponentSeconds(double opponentDistance);

// Near the goal the short kick, within the long kick's reach the long one; a pass to an open
// teammate when the way to the goal is blocked. An opponent who will be at the ball before the
// long kick is under way leaves the quick short kick (when the ball is in reach and there is no
// time even to walk it) or dribbling; one on the way, but later, the long kick; with no one near
// the ball is walked on (dribbled). Pure: the same situation always gives the same choice.
KickChoice chooseKick(const KickSituation& situation);

#endif
