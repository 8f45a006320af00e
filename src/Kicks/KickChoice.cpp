#include "Kicks/KickChoice.h"

#include <cmath>

KickChoice chooseKick(const KickSituation& s) {
    KickChoice choice;
    const double goalDistance = std::hypot(kGoalX - s.ballX, kGoalY - s.ballY);
    const bool pressed = !s.setPiece && s.opponentDistance < kPressureDistance;
    if (s.goalBlocked && s.teammateOpen) {
        const double passDistance = std::hypot(s.teammateX - s.ballX, s.teammateY - s.ballY);
        choice.aimX = s.teammateX;
        choice.aimY = s.teammateY;
        choice.play =
            passDistance > kLongPassDistance && !pressed ? BallPlay::LongKick : BallPlay::ShortKick;
        return choice;
    }
    if (goalDistance <= kShortKickReach) {
        choice.play = BallPlay::ShortKick;
    } else if (s.setPiece) {
        choice.play = BallPlay::LongKick;
    } else if (pressed) {
        const bool noTime = s.opponentDistance < kNoTimeDistance;
        choice.play = noTime && s.ballInReach ? BallPlay::ShortKick : BallPlay::Dribble;
    } else if (s.goalBlocked) {
        // No one to pass to: walk the ball on rather than kick it into the opponent.
        choice.play = BallPlay::Dribble;
    }
    return choice;
}
