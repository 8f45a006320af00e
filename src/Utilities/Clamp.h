#ifndef UTILITIES_CLAMP_H
#define UTILITIES_CLAMP_H

#include <algorithm>

// `value` brought within [low, high]. Unlike std::clamp, which passes a NaN through, a NaN comes
// out as `high`: whatever is clamped here may go on to a joint, and a NaN never may.
inline double clampTo(double value, double low, double high) {
    return std::max(low, std::min(high, value));
}
inline float clampTo(float value, float low, float high) {
    return std::max(low, std::min(high, value));
}
// Within [-limit, limit]; a NaN comes out as `limit`.
inline double clampTo(double value, double limit) { return clampTo(value, -limit, limit); }

#endif
