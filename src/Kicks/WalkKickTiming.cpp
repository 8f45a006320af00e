#include "Kicks/WalkKickTiming.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Utilities/Clamp.h"

namespace {
// The ball set up for the kick: at most this far ahead and aside (metres, as read), the aim at
// most this far off the heading (degrees).
const double kSetUpAhead = 1.2;
const double kSetUpBeside = 0.25;
const double kSetUpOff = 35;
// An opponent this close to the ball is already at it.
const double kTussleDistance = 0.6;
// An opponent farther from the ball than this robot by less than this may still get there first.
const double kReachMargin = 0.3;
}  // namespace

bool walkKickWindow(double ahead, double left, double speed, double secondsToStep) {
    const double then = ahead - std::max(0.0, speed) * std::max(0.0, secondsToStep);
    const double beside = std::fabs(left);
    return std::fabs(then - kWalkKickAhead) <= kWalkKickAheadTolerance &&
           std::fabs(beside - kWalkKickBeside) <= kWalkKickBesideError;
}

double walkKickSpeed(double ahead, double secondsToStep, double period, double speed, double lowest,
                     double highest) {
    const double way = ahead - kWalkKickAhead;
    if (!(way > 0) || !(period > 0)) return speed;
    // Walking at the usual speed the ball would arrive after about this many of the foot's
    // steps; the neighbouring counts give the speeds around it.
    const double toStep = std::max(0.0, secondsToStep);
    double best = speed;
    double bestOff = std::numeric_limits<double>::infinity();
    const double usual = std::floor((way / std::max(speed, 1e-3) - toStep) / period);
    for (double k = std::max(0.0, usual - 1); k <= std::max(0.0, usual + 2); ++k) {
        const double time = toStep + k * period;
        if (time <= 0) continue;
        const double v = way / time;
        if (std::fabs(v - speed) < bestOff) {
            bestOff = std::fabs(v - speed);
            best = v;
        }
    }
    return clampTo(best, lowest, highest);
}

bool walkKickSetUp(double ahead, double left, double offDegrees) {
    return ahead >= kWalkKickAhead - kWalkKickAheadTolerance && ahead <= kSetUpAhead &&
           std::fabs(left) <= kSetUpBeside && std::fabs(offDegrees) <= kSetUpOff;
}

double secondsToStepOf(bool leftFoot, bool leftSupport, double phase, double duration,
                       double walkStep) {
    const double rest = std::max(0.0, duration - phase);
    // The supporting foot swings in the next step; the swinging one in the step after it.
    return leftFoot == leftSupport ? rest : rest + walkStep;
}

bool noTimeForLongKick(const KickSituation& s, double ownDistance) {
    if (s.setPiece) return false;
    // One already at the ball is a tussle, not a race: walking in at speed would only collide.
    if (s.opponentDistance < kTussleDistance) return false;
    return s.opponentDistance < ownDistance + kReachMargin;
}
