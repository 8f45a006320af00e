#include "Kicks/BallPlay.h"

#include "Agent/Agent.h"
#include "Kicks/BallPlayChoice.h"
#include "Kicks/KickSkills.h"
#include "Kicks/KickStrength.h"
#include "Kicks/WalkKickPlay.h"

namespace {
// Beyond this the usual approach walks to the ball first.
const double kNearBall = 1.0;
// The quick short kick's walk-up creeps (0.25 m/s): begun 1 m from the ball, the ball lay free
// for 2-3 s while the robot closed in. The approach walks there faster and hands over only
// within this, where the robot is at the ball already.
const double kQuickKickFrom = 0.6;
}  // namespace

BallPlayStep playChosenBall(Agent& agent, int& state, double ballDistance) {
    KickSkills& skills = *agent.kickSkills;
    if (state == kQuickKickState) {
        if (!skills.kicking() && ballDistance > kNearBall) {
            state = 0;
            return BallPlayStep::Usual;
        }
        if (!skills.quickShortKick(agent, agent.kickAimX, agent.kickAimY))
            return BallPlayStep::Busy;
        state = 5;
        return BallPlayStep::Kicked;
    }
    if (state == kWalkKickState) return continueWalkKick(agent, state, ballDistance, kNearBall);
    // Lining up, the lined-up kick and standing after it are finished as begun.
    if (state >= 3) return BallPlayStep::Usual;
    const KickChoice choice = currentKickChoice(agent);
    agent.kickAimX = choice.aimX;
    agent.kickAimY = choice.aimY;
    agent.kickStrength =
        choice.length > 0 ? strengthForLength(skills.parameters().longReach, choice.length) : 1;
    if (ballDistance > kNearBall || agent.walkEngine == nullptr) return BallPlayStep::Usual;
    if (startWalkKick(agent, state, ballDistance, choice)) return BallPlayStep::Busy;
    switch (choice.play) {
        case BallPlay::Dribble:
            // From elsewhere the approach first walks round behind the ball.
            if (!KickSkills::behindBall(agent, choice.aimX, choice.aimY))
                return BallPlayStep::Usual;
            skills.dribble(agent, choice.aimX, choice.aimY);
            state = 0;
            return BallPlayStep::Busy;
        case BallPlay::ShortKick:
            if (ballDistance > kQuickKickFrom) return BallPlayStep::Usual;
            state = kQuickKickState;
            skills.quickShortKick(agent, choice.aimX, choice.aimY);
            return BallPlayStep::Busy;
        case BallPlay::LongKick:
            break;
    }
    return BallPlayStep::Usual;
}
