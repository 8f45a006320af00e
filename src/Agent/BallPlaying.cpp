#include "Agent/BallPlaying.h"

#include "Agent/Agent.h"
#include "Agent/KickSkills.h"
#include "Agent/WalkKickSkill.h"
#include "Kicks/BallAtFeet.h"
#include "Kicks/SeenRobots.h"
#include "WorldModel/WorldModel.h"

namespace {
// Beyond this the usual approach walks to the ball first.
const double kNearBall = 1.0;
// The quick short kick's walk-up creeps (0.25 m/s): begun 1 m from the ball, the ball lay free
// for 2-3 s while the robot closed in. The approach walks there faster and hands over only
// within this, where the robot is at the ball already.
const double kQuickKickFrom = 0.6;
}  // namespace

KickSituation currentKickSituation(Agent& agent) {
    KickSituation situation;
    const Vector<float, 3> ball = agent.wm->getBall()->getPosition();
    situation.ballX = ball.get(0);
    situation.ballY = ball.get(1);
    const Vector<float, 3> inBody = agent.wm->getBallInBody();
    situation.ballInReach = inKickReach(inBody.get(0), inBody.get(1));
    addSeenRobots(agent.wm->teammates, agent.wm->opponents, agent.wm->serverTime, situation);
    // Outside play on only the set piece's taker plays the ball.
    situation.setPiece = !agent.wm->isPlayOn();
    return situation;
}

KickChoice currentKickChoice(Agent& agent) { return chooseKick(currentKickSituation(agent)); }

bool startWalkKick(Agent& agent, BallPlayPhase& phase, double ballDistance,
                   const KickChoice& choice) {
    if (agent.walkKickSkill == nullptr || agent.walkEngine == nullptr) return false;
    const KickSituation situation = currentKickSituation(agent);
    if (!noTimeForLongKick(situation, ballDistance)) return false;
    // With the way to the goal blocked and nobody open the ball is walked on, not kicked into
    // the opponent.
    if (choice.play == BallPlay::Dribble && situation.goalBlocked) return false;
    if (!WalkKickSkill::canStart(agent, choice.aimX, choice.aimY)) return false;
    phase = BallPlayPhase::WalkKick;
    agent.walkKickSkill->play(agent, choice.aimX, choice.aimY);
    return true;
}

BallPlayStep continueWalkKick(Agent& agent, BallPlayPhase& phase, double ballDistance,
                              double nearBall) {
    WalkKickSkill* skill = agent.walkKickSkill;
    if (skill == nullptr || (!skill->kicking() && ballDistance > nearBall)) {
        phase = BallPlayPhase::Approach;
        return BallPlayStep::Usual;
    }
    if (!skill->play(agent, agent.kickAimX, agent.kickAimY)) {
        if (!skill->gaveUp()) return BallPlayStep::Busy;
        // The ball is no longer in front: the usual play takes it from here.
        phase = BallPlayPhase::Approach;
        return BallPlayStep::Usual;
    }
    phase = BallPlayPhase::Approach;
    return BallPlayStep::Kicked;
}

BallPlayStep playChosenBall(Agent& agent, BallPlayPhase& phase, double ballDistance) {
    KickSkills& skills = *agent.kickSkills;
    if (phase == BallPlayPhase::QuickKick) {
        if (!skills.kicking() && ballDistance > kNearBall) {
            phase = BallPlayPhase::Approach;
            return BallPlayStep::Usual;
        }
        if (!skills.quickShortKick(agent, agent.kickAimX, agent.kickAimY))
            return BallPlayStep::Busy;
        phase = BallPlayPhase::Recover;
        return BallPlayStep::Kicked;
    }
    if (phase == BallPlayPhase::WalkKick)
        return continueWalkKick(agent, phase, ballDistance, kNearBall);
    // Lining up, the lined-up kick and standing after it are finished as begun.
    if (phase == BallPlayPhase::LineUp || phase == BallPlayPhase::Kick ||
        phase == BallPlayPhase::Recover)
        return BallPlayStep::Usual;
    const KickChoice choice = currentKickChoice(agent);
    agent.kickAimX = choice.aimX;
    agent.kickAimY = choice.aimY;
    if (ballDistance > kNearBall || agent.walkEngine == nullptr) return BallPlayStep::Usual;
    if (startWalkKick(agent, phase, ballDistance, choice)) return BallPlayStep::Busy;
    switch (choice.play) {
        case BallPlay::Dribble:
            // From elsewhere the approach first walks round behind the ball.
            if (!KickSkills::behindBall(agent, choice.aimX, choice.aimY))
                return BallPlayStep::Usual;
            skills.dribble(agent, choice.aimX, choice.aimY);
            phase = BallPlayPhase::Approach;
            return BallPlayStep::Busy;
        case BallPlay::ShortKick:
            if (ballDistance > kQuickKickFrom) return BallPlayStep::Usual;
            phase = BallPlayPhase::QuickKick;
            skills.quickShortKick(agent, choice.aimX, choice.aimY);
            return BallPlayStep::Busy;
        case BallPlay::LongKick:
            break;
    }
    return BallPlayStep::Usual;
}
