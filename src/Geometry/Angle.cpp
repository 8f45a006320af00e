#include "Geometry/Angle.h"

#include <cmath>
#include <limits>

namespace Angle {

float normalized(float a) {
    // Stepping by 360 would never end for these.
    if (!std::isfinite(a)) return std::numeric_limits<float>::quiet_NaN();
    // Far from the range a float step of 360 is lost in rounding; fmod is exact there.
    if (std::fabs(a) > 36000.0f) a = std::fmod(a, 360.0f);
    while (a < -180) a += 360;
    while (a >= 180) a -= 360;
    return a;
}

}  // namespace Angle
