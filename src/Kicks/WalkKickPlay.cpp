#include "Kicks/WalkKickPlay.h"

#include "Agent/Agent.h"
#include "Kicks/BallPlayChoice.h"
#include "Kicks/WalkKickSkill.h"

bool startWalkKick(Agent& agent, int& state, double ballDistance, const KickChoice& choice) {
    if (agent.walkKickSkill == nullptr || agent.walkEngine == nullptr) return false;
    const KickSituation situation = currentKickSituation(agent);
    if (!noTimeForLongKick(situation, ballDistance)) return false;
    // With the way to the goal blocked and nobody open the ball is walked on, not kicked into
    // the opponent.
    if (choice.play == BallPlay::Dribble && situation.goalBlocked) return false;
    if (!WalkKickSkill::canStart(agent, choice.aimX, choice.aimY)) return false;
    state = kWalkKickState;
    agent.walkKickSkill->play(agent, choice.aimX, choice.aimY);
    return true;
}

BallPlayStep continueWalkKick(Agent& agent, int& state, double ballDistance, double nearBall) {
    WalkKickSkill* skill = agent.walkKickSkill;
    if (skill == nullptr || (!skill->kicking() && ballDistance > nearBall)) {
        state = 0;
        return BallPlayStep::Usual;
    }
    if (!skill->play(agent, agent.kickAimX, agent.kickAimY)) {
        if (!skill->gaveUp()) return BallPlayStep::Busy;
        // The ball is no longer in front: the usual play takes it from here.
        state = 0;
        return BallPlayStep::Usual;
    }
    state = 0;
    return BallPlayStep::Kicked;
}
