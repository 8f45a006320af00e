#include "Kicks/Clearing.h"

#include <algorithm>
#include <cmath>

#include "Geometry/Converter.h"

void aimClearance(const KickSituation& s, int side, KickChoice& choice) {
    if (s.ballX >= 0 || choice.play == BallPlay::LongKick) return;
    if (s.teammateOpen) {
        choice.aimX = s.teammateX;
        choice.aimY = s.teammateY;
        return;
    }
    choice.aimY = side >= 0 ? kClearanceSideLine : -kClearanceSideLine;
    // At least 45 degrees forwards: a ball played across stays in the own half.
    const double across = std::fabs(choice.aimY - s.ballY);
    choice.aimX = std::min(s.ballX + std::max(kClearanceAhead, across), kGoalX);
}

int clearanceSide(double headingDegrees, double ballY) {
    // Facing forwards within this of the field's length either line is as near a turn; facing
    // backwards the one it faces is the nearer turn unless it faces straight back.
    constexpr double kAlongForwards = 0.3;
    constexpr double kAlongBackwards = 0.1;
    const double across = Converter::sinDeg(headingDegrees);
    const double along = Converter::cosDeg(headingDegrees) >= 0 ? kAlongForwards : kAlongBackwards;
    if (std::fabs(across) > along) return across > 0 ? 1 : -1;
    return ballY >= 0 ? 1 : -1;
}
