#ifndef KICKS_BALLATFEET_H
#define KICKS_BALLATFEET_H

// Where the ball lies for the kicks and dribbling, from its reading in the torso's frame (metres
// ahead, to the left) with the head pitched down at the feet.

// Whether the ball lies in front of a foot for a kick. The reading places the ball about 0.045 m
// farther ahead than it lies: these bounds are 0.105 to 0.205 m ahead of the torso and 0.02 to
// 0.09 m beside its middle on the ground.
bool inKickReach(double ahead, double left);
constexpr double kReachAheadMin = 0.15;
constexpr double kReachAheadMax = 0.25;
constexpr double kReachBesideMin = 0.02;
constexpr double kReachBesideMax = 0.09;

// The foot that pushes the ball on (true: the left one), given the ball `ballLeft` metres to the
// left of the torso's middle and the foot used so far: it changes only for a ball clearly on the
// other side.
bool dribbleFoot(double ballLeft, bool left);

// Whether the robot stands behind the ball for dribbling it to a target `offDegrees` off its
// heading (positive: to the right): the ball ahead, and the way from the robot through the ball
// pointing near the target.
bool behindBallFor(double ahead, double left, double offDegrees);

#endif
