#ifndef GEOMETRY_CONVERTER_H
#define GEOMETRY_CONVERTER_H

#include <cmath>

#include "Geometry/Vector.h"

// Double-precision degree functions. They use the short pi below, so results differ from an
// exact conversion by a factor of about 1.0000000171 (atan2Deg(0, -1) is 180.00000307).
namespace Converter {

constexpr double PI = 3.1415926;

// Exact conversions (with M_PI), for the code that must not carry the short pi's error.
constexpr double kRadiansPerDegree = M_PI / 180;
constexpr double kDegreesPerRadian = 180 / M_PI;

double sinDeg(double a);
double cosDeg(double a);
// Not normalised.
double atan2Deg(double y, double x);
// theta: horizontal angle from +x towards +y; phi: elevation above the x-y plane; degrees.
Vector<float, 3> sphericalToCartesian(double r, double theta, double phi);

}  // namespace Converter

#endif
