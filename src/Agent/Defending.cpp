#include "Agent/Defending.h"

#include <cmath>

#include "Agent/Player.h"
#include "Kicks/Clearing.h"
#include "WorldModel/WorldModel.h"

namespace {
// At the goal-side point this near, the challenger plays the ball.
constexpr float kAtChallengePoint = 0.3f;
// A challenger that got goal-side plays the ball until it is this far from it.
constexpr float kLeftBall = 1.2f;
// A ball this near the goal line has no room on its goal side: it is played away at once.
constexpr float kNoGoalSide = 1.0f;

float distance(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }
}  // namespace

bool Challenge::walkToGoalSide(Player& player, const DefencePlan& plan) {
    WorldModel& wm = *player.wm;
    // Not called for a while: the player did something else meanwhile, the challenge is over.
    if (!(wm.serverTime - lastCall_ <= kNextCall)) ready_ = false;
    lastCall_ = wm.serverTime;
    const Vector<float, 3> me = wm.getAgent_Pos();
    const Vector<float, 3> ball = wm.getBall()->getPosition();
    const float x = me.get(0), y = me.get(1);
    if (ready_ && !(distance(x, y, ball.get(0), ball.get(1)) <= kLeftBall)) ready_ = false;
    // Once goal-side the ball is played and cleared, also while the opponent's hold on the ball
    // comes and goes in the plan: a clearance aim switched on and off turns the approach round.
    if (!ready_ && plan.challenger == player.number &&
        (ball.get(0) < kOwnGoalX + kNoGoalSide || goalSideOf(x, y, ball.get(0), ball.get(1)) ||
         distance(x, y, plan.challengeX, plan.challengeY) < kAtChallengePoint))
        ready_ = true;
    if (!ready_) player.clearingSide = 0;
    if (ready_ && player.clearingSide == 0)
        player.clearingSide = clearanceSide(wm.get_Theta(), ball.get(1));
    // A kick from the walk once begun is finished.
    if (ready_ || plan.challenger != player.number || player.ballPlay == BallPlayPhase::WalkKick)
        return false;
    player.restartBallPlay();
    Vector<float, 3> target;
    target.setElements(plan.challengeX, plan.challengeY, me.get(2));
    player.Go_To_Pos(target, 0.05, true);
    return true;
}
