#ifndef UTILITIES_INVERSEKINEMATIC_H
#define UTILITIES_INVERSEKINEMATIC_H

#include "Geometry/Vector.h"

// Leg angles, in degrees, that put the hip at a wanted position above two ankles, for a
// two-link leg (thigh 0.11, shank 0.14) with the foot kept parallel to the ground.
class InverseKinematic {
  public:
    InverseKinematic();
    virtual ~InverseKinematic();

    // Solves both legs into Joint. Note the order: hip, LEFT ankle, RIGHT ankle. zarib is an
    // ankle-pitch offset in degrees added to both ankles. Unreachable targets give NaN angles,
    // which are passed on. Always returns true.
    bool Inverse(VecPosition Hip, VecPosition AnkleLeft, VecPosition AnkleRight, double zarib);

    // Joint[i][side]; side false = right leg, true = left leg. 0 for a row that does not exist.
    double getJoint(int i, bool side);

    // Row i is leg joint i (1 hip yaw-pitch ... 6 ankle roll; row 0 unused); column 0 right,
    // column 1 left.
    double Joint[7][2];
};

#endif
