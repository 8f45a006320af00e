#include "Kicks/Clearing.h"

#include <algorithm>
#include <cmath>

void aimClearance(const KickSituation& s, KickChoice& choice) {
    if (s.ballX >= 0 || choice.play == BallPlay::LongKick) return;
    if (s.teammateOpen) {
        choice.aimX = s.teammateX;
        choice.aimY = s.teammateY;
        return;
    }
    choice.aimY = s.ballY >= 0 ? kClearanceSideLine : -kClearanceSideLine;
    // At least 45 degrees forwards: a ball played across stays in the own half.
    const double across = std::fabs(choice.aimY - s.ballY);
    choice.aimX = std::min(s.ballX + std::max(kClearanceAhead, across), kGoalX);
}
