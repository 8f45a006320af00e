#include "Kicks/Clearing.h"

#include <algorithm>

void aimClearance(const KickSituation& s, KickChoice& choice) {
    if (s.ballX >= 0 || choice.play == BallPlay::LongKick) return;
    if (s.teammateOpen) {
        choice.aimX = s.teammateX;
        choice.aimY = s.teammateY;
        return;
    }
    choice.aimX = std::min(s.ballX + kClearanceAhead, kGoalX);
    choice.aimY = s.ballY >= 0 ? kClearanceSideLine : -kClearanceSideLine;
}
