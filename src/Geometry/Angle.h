#ifndef GEOMETRY_ANGLE_H
#define GEOMETRY_ANGLE_H

// Single-precision angle helpers in degrees.
namespace Angle {

constexpr double PI = 3.141592653589793;

// Brings a into [-180, 180). Infinite or NaN input gives NaN: there is no angle to normalise.
float normalized(float a);

}  // namespace Angle

#endif
