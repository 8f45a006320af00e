#include "Kicks/KickChoice.h"

#include <algorithm>
#include <cmath>

double opponentSeconds(double opponentDistance) {
    return std::max(0.0, opponentDistance - kOpponentReach) / kOpponentSpeed;
}

namespace {

// The plays that move the ball while walking on. Dribbling keeps the ball and moves it about
// as fast as a long kick and the walk up to it again; a walking kick, when there is one, is
// chosen here among them.
BallPlay walkingPlay(const KickSituation&) { return BallPlay::Dribble; }

}  // namespace

KickChoice chooseKick(const KickSituation& s) {
    KickChoice choice;
    const double goalDistance = std::hypot(kGoalX - s.ballX, kGoalY - s.ballY);
    const double opponentTime = opponentSeconds(s.opponentDistance);
    const bool timeForLongKick = s.setPiece || opponentTime >= kLongKickSeconds;
    if (s.goalBlocked && s.teammateOpen) {
        const double passDistance = std::hypot(s.teammateX - s.ballX, s.teammateY - s.ballY);
        choice.aimX = s.teammateX;
        choice.aimY = s.teammateY;
        choice.play = passDistance > kLongPassDistance && timeForLongKick ? BallPlay::LongKick
                                                                          : BallPlay::ShortKick;
        return choice;
    }
    if (goalDistance <= kShortKickReach) {
        choice.play = BallPlay::ShortKick;
    } else if (s.setPiece) {
        choice.play = BallPlay::LongKick;
    } else if (!timeForLongKick) {
        const bool noTime = opponentTime < kQuickKickSeconds;
        choice.play = noTime && s.ballInReach ? BallPlay::ShortKick : BallPlay::Dribble;
    } else if (s.goalBlocked) {
        // No one to pass to: walk the ball on rather than kick it into the opponent.
        choice.play = BallPlay::Dribble;
    } else if (goalDistance <= kLongKickReach || opponentTime < kFreeSeconds) {
        // A shot the long kick carries into the goal, or the ball sent on before an opponent
        // who is on the way arrives.
        choice.play = BallPlay::LongKick;
    } else {
        choice.play = walkingPlay(s);
    }
    return choice;
}
