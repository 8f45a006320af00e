#include "Kicks/KickStrength.h"

#include <algorithm>
#include <cmath>

double strengthForLength(const KickReach& reach, double metres) {
    if (std::isnan(metres)) return 1;
    const double* d = reach.metres;
    if (metres <= d[0]) return kReachStrengths[0];
    for (int row = 1; row < kReachRows; ++row) {
        if (d[row] < metres) continue;
        // The rows before reached less than the length: the nearest of them, d[row - 1], is
        // short of it, d[row] reaches it.
        const double span = d[row] - d[row - 1];
        const double share = span > 0 ? (metres - d[row - 1]) / span : 1;
        const double low = kReachStrengths[row - 1], high = kReachStrengths[row];
        return low + std::max(0.0, std::min(1.0, share)) * (high - low);
    }
    return 1;
}

double longestReach(const KickReach& reach) {
    return *std::max_element(reach.metres, reach.metres + kReachRows);
}
