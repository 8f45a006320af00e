#ifndef KICKS_WALKKICKTIMING_H
#define KICKS_WALKKICKTIMING_H

#include "Kicks/KickChoice.h"

// When and how fast the kick from the walk meets the ball: pure functions of the reading.

// Where the ball must lie, in the robot's reading with the head pitched down at the feet (about
// 0.045 m farther ahead than it lies), when the kicking foot's step begins: this far ahead of the
// torso, give or take the tolerance, and beside its middle on the kicking foot's side.
constexpr double kWalkKickAhead = 0.215;
constexpr double kWalkKickAheadTolerance = 0.035;
constexpr double kWalkKickBeside = 0.055;
constexpr double kWalkKickBesideError = 0.035;

// Whether to ask for the kick now: the ball read `ahead` and `left` of the torso will lie in front
// of the foot on its side when that foot's next step begins, `secondsToStep` from now, walking at
// `speed` m/s forwards.
bool walkKickWindow(double ahead, double left, double speed, double secondsToStep);

// The speed to walk at so that the ball read `ahead` comes to kWalkKickAhead just as a step of
// the kicking foot begins: that foot's steps begin `secondsToStep` from now and every `period`
// seconds after; of the speeds that meet one of them, the one nearest `speed`, within `lowest`
// and `highest`. `speed` itself once the ball is that near.
double walkKickSpeed(double ahead, double secondsToStep, double period, double speed, double lowest,
                     double highest);

// Whether the kick from the walk can be played on a ball read `ahead` and `left` of the torso with
// the aim `offDegrees` off the heading: the ball in front of the robot, no nearer than where the
// kicking foot's step must begin, and the aim nearly ahead. Walking forwards at a ball beside or
// behind the robot would only run it into whoever stands there.
bool walkKickSetUp(double ahead, double left, double offDegrees);

// Seconds until the walk's next step of the left (true) or right foot begins, from the step now
// under way (`phase` seconds into a step of `duration`, the left foot supporting or not) and the
// walk's step length.
double secondsToStepOf(bool leftFoot, bool leftSupport, double phase, double duration,
                       double walkStep);

// No time for the long kick's approach and wind-up: an opponent would reach the ball first, being
// nearer to it than this robot (`ownDistance`) or hardly farther, but is not yet at the ball
// (0.6 m: then the robots tussle for it and walking in at speed only collides). Never at a set
// piece.
bool noTimeForLongKick(const KickSituation& situation, double ownDistance);

#endif
