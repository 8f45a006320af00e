#ifndef KICKS_APPROACH_H
#define KICKS_APPROACH_H

// The walk up to a ball that ends ready to play it: behind the ball, facing the aim, with the
// ball in front of a foot. The path walks, side-steps and turns at once and slows only near its
// end; a robot in front of the ball walks around it instead of through it.
//
// Everything is in the robot's own frame: x metres ahead of the torso, y to its left, the
// heading along +x. The caller turns its readings into that frame each cycle.

struct ApproachTarget {
    double ballX = 0;  // the ball
    double ballY = 0;
    double aimX = 10;  // where the ball should go
    double aimY = 0;
};

// Where the ball must end up in front of the torso: `ahead` metres ahead, `beside` metres to
// the side of the foot that plays it (its sign picks the foot: positive the left one).
struct ApproachSpot {
    double ahead = 0.15;
    double beside = 0.05;
};

// The limits of the walk, as the walk engine's parameters give them.
struct ApproachLimits {
    double forward = 0.8;    // m/s
    double backward = 0.3;   // m/s
    double sideways = 0.35;  // m/s
    double turn = 120;       // degrees per second
};

struct ApproachVelocity {
    double forward = 0;  // m/s
    double left = 0;     // m/s
    double turn = 0;     // degrees per second, to the left
};

// The spot the path ends at (the torso's place, in the robot's frame) and the heading there
// (degrees, to the left of the present heading).
struct ApproachEnd {
    double x = 0;
    double y = 0;
    double heading = 0;
};
ApproachEnd approachEnd(const ApproachTarget& target, const ApproachSpot& spot);

// This cycle's wanted velocity along the path. Pure: the same input always gives the same
// output, finite for finite input (an aim on the ball counts as an aim straight ahead).
ApproachVelocity approachVelocity(const ApproachTarget& target, const ApproachSpot& spot,
                                  const ApproachLimits& limits);

// The path's end is reached: the torso within `distance` metres of it and the heading within
// `degrees` of the aim. What is left is the lining up's correction of centimetres.
bool approachArrived(const ApproachTarget& target, const ApproachSpot& spot, double distance,
                     double degrees);

// The foot that plays a ball at this place, as the sign of the spot's `beside` (left when
// positive): a robot on the right of the line from the aim through the ball keeps the ball on
// its left, and the reverse. The `kept` foot (when not 0) stays until the robot is clearly on the
// other side, so that walking up the line does not switch feet back and forth.
double approachSide(const ApproachTarget& target, double beside, double kept = 0);

#endif
