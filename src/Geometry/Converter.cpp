/*
 * Degree-based trigonometry and a spherical-to-Cartesian conversion, all using the short PI.
 */
#include "Geometry/Converter.h"

#include <cmath>

namespace Converter {

double sinDeg(double a) { return std::sin(a * PI / 180); }

double cosDeg(double a) { return std::cos(a * PI / 180); }

double atan2Deg(double y, double x) { return std::atan2(y, x) * 180 / PI; }

Vector<float, 3> sphericalToCartesian(double r, double theta, double phi) {
    Vector<float, 3> result;
    // For example, r = 2, theta = 0 and phi = 90 give about (0, 0, 2), because cos phi scales the
    // horizontal part.
    result.setElements(static_cast<float>(r * cosDeg(phi) * cosDeg(theta)),
                       static_cast<float>(r * cosDeg(phi) * sinDeg(theta)),
                       static_cast<float>(r * sinDeg(phi)));
    return result;
}

}  // namespace Converter
