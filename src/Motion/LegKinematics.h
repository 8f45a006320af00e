#ifndef MOTION_LEGKINEMATICS_H
#define MOTION_LEGKINEMATICS_H

// Inverse and forward kinematics of one leg with all six joints, including the hip yaw-pitch
// joint whose axis is tilted 45 degrees between up and sideways. Frame: x forwards, y left,
// z up, origin at the leg's hip joint, axes of the torso. Angles in degrees with the server's
// signs (leg joints 1 to 6 at index 0 to 5).
struct FootPose {
    double x = 0, y = 0, z = -0.2;        // the ankle
    double roll = 0, pitch = 0, yaw = 0;  // the sole: pitch > 0 raises the toes, yaw > 0 turns left
};

struct LegAngles {
    double joint[6] = {0, 0, 0, 0, 0, 0};
};

// Solves for the pose of the foot of the left (`left` true) or right leg. A pose out of reach is
// pulled in along the hip-ankle line to the reachable shell; every angle is finite and within the
// joint's range. The result is true when no limit had to be applied.
bool solveLeg(const FootPose& target, bool left, LegAngles& angles);

// A pose given in a frame with the torso's yaw but level (z up) as seen from the torso pitched
// forwards by `leanDegrees` about the hip joint.
FootPose inLeaningTorso(const FootPose& level, double leanDegrees);

// The ankle position and sole orientation the joints give; for checking the solution.
FootPose legForward(const LegAngles& angles, bool left);

#endif
