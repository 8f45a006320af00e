#ifndef KICKS_SHOTCHOICE_H
#define KICKS_SHOTCHOICE_H

#include "Geometry/Field.h"
#include "Kicks/KickChoice.h"

// Shooting or passing with the long kick: the robots as the vision last showed them, and how
// far the long kick reaches. Field metres in the team's own frame (opponent's goal at +10.5).
struct ShotSituation {
    static constexpr int kMostRobots = 11;
    struct Place {
        double x = 0;
        double y = 0;
    };
    double ballX = 0;
    double ballY = 0;
    Place opponents[kMostRobots];
    int opponentCount = 0;
    Place teammates[kMostRobots];  // not the robot with the ball
    int teammateCount = 0;
    double reach = 0;  // the long kick's farthest (longestReach of the table)
};

enum class ShotPlay { Shoot, Pass, None };

struct ShotChoice {
    ShotPlay play = ShotPlay::None;
    double aimX = kGoalX;  // where the ball should come to rest (a shot: where it crosses the line)
    double aimY = 0;
    double length = 0;  // a pass's length, metres from the ball to its end
};

// A shot aims at points this far inside the goal's posts at most (kGoalHalfWidth either side of
// its centre), so that a ball a little off still goes in.
constexpr double kShotInsidePost = 0.35;
// A shot's ball must reach the goal line with this much of the kick's reach to spare.
constexpr double kShotSpare = 1.0;
// No opponent this close to the ball's way: the way is clear (a robot's body and a ball a little
// off the line).
constexpr double kClearWay = 0.45;
// A pass goes to where the teammate will be, this far on from its place towards the goal, and
// must gain at least kLeastGain metres up the field; passes shorter than kShortestPass are left
// to dribbling.
constexpr double kPassLead = 1.0;
constexpr double kLeastGain = 1.0;
constexpr double kShortestPass = 3.0;
// The goalkeeper: the opponent nearest the goal's centre within this of it.
constexpr double kKeeperReach = 3.0;

// A shot when the goal is within the long kick's reach (with kShotSpare) and the way to a point
// inside the posts is clear of every opponent: the point farthest from the goalkeeper among the
// clear ones. Otherwise a pass to the teammate whose pass's end gains most ground up the field,
// within the kick's reach and not shorter than kShortestPass, with its way clear and no opponent
// nearer to the pass's end than the teammate. Otherwise none (the ball play dribbles). Pure.
ShotChoice chooseShot(const ShotSituation& situation);

// The ball play's choice with the shot or pass put in where there is time for the long kick: a
// shot or pass replaces the choice unless the goal is within the short kick's reach, an opponent
// comes before the long kick is under way or the choice is a set piece's. A pass's choice has its
// length, a shot's none (the full kick).
KickChoice withShot(const KickChoice& choice, const KickSituation& situation,
                    const ShotChoice& shot);

#endif
