#include "Kicks/BallAtFeet.h"

#include <cmath>

#include "Geometry/Converter.h"

namespace {
// The foot changes only once the ball lies this far on the other side of the torso's middle.
const double kDribbleSwitch = 0.08;
// Behind the ball for dribbling: facing within this of the target, the ball ahead and at most
// this far across the line to the target (the feet push it from there).
const double kBehindFacing = 40;
const double kBehindAcross = 0.12;
}  // namespace

bool inKickReach(double ahead, double left) {
    const double beside = std::fabs(left);
    return ahead >= kReachAheadMin && ahead <= kReachAheadMax && beside >= kReachBesideMin &&
           beside <= kReachBesideMax;
}

bool dribbleFoot(double ballLeft, bool left) {
    if (left && ballLeft < -kDribbleSwitch) return false;
    if (!left && ballLeft > kDribbleSwitch) return true;
    return left;
}

bool behindBallFor(double ahead, double left, double offDegrees) {
    const double toTarget = -offDegrees * Converter::kRadiansPerDegree;
    if (std::fabs(toTarget) > kBehindFacing * Converter::kRadiansPerDegree) return false;
    // The ball along and across the line from the torso towards the target.
    const double along = ahead * std::cos(toTarget) + left * std::sin(toTarget);
    const double across = -ahead * std::sin(toTarget) + left * std::cos(toTarget);
    return along > 0 && std::fabs(across) <= kBehindAcross;
}
