#ifndef MOTION_LEGGEOMETRY_H
#define MOTION_LEGGEOMETRY_H

// The simulated robot's leg, from the server's robot model (robot type 0). Metres, in the
// torso's frame: x forwards, y to the left, z up.
constexpr double kThighLength = 0.12;  // hip joints to knee
constexpr double kShankLength = 0.10;  // knee to ankle
constexpr double kLegLength = kThighLength + kShankLength;
constexpr double kHipOffsetY = 0.055;   // each hip joint beside the torso's centre
constexpr double kHipOffsetZ = -0.115;  // the hip joints below the torso's centre
constexpr double kFootLength = 0.16;
constexpr double kFootWidth = 0.08;
constexpr double kFootCentreAhead = 0.03;  // the sole's centre ahead of the ankle

// Joint limits in degrees as the server applies them; index 0 is hip yaw-pitch (leg joint 1).
// The roll joints' ranges are mirrored between the legs.
constexpr double kLegJointMin[2][6] = {{-90, -45, -25, -130, -45, -25},   // right
                                       {-90, -25, -25, -130, -45, -45}};  // left
constexpr double kLegJointMax[2][6] = {{1, 25, 100, 1, 75, 45}, {1, 45, 100, 1, 75, 25}};

#endif
