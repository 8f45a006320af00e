#include "Kicks/BallPlayChoice.h"

#include "Agent/Agent.h"
#include "Kicks/KickSkills.h"
#include "Kicks/KickStrength.h"
#include "Kicks/SeenRobots.h"
#include "Kicks/SeenShot.h"
#include "WorldModel/WorldModel.h"

KickSituation currentKickSituation(Agent& agent) {
    KickSituation situation;
    const Vector<float, 3> ball = agent.wm->getBall()->getPosition();
    situation.ballX = ball.get(0);
    situation.ballY = ball.get(1);
    const Vector<float, 3> inBody = agent.wm->getBallInBody();
    situation.ballInReach = KickSkills::inReach(inBody.get(0), inBody.get(1));
    addSeenRobots(*agent.wm, situation);
    // Outside play on only the set piece's taker plays the ball.
    situation.setPiece = !agent.wm->isPlayOn();
    return situation;
}

KickChoice currentKickChoice(Agent& agent) {
    const KickSituation situation = currentKickSituation(agent);
    // A shot or a pass of the length it needs, where the long kick has the time.
    const double reach =
        agent.kickSkills != nullptr ? longestReach(agent.kickSkills->parameters().longReach) : 0;
    const ShotSituation shot =
        seenShotSituation(*agent.wm, situation.ballX, situation.ballY, reach);
    return withShot(chooseKick(situation), situation, chooseShot(shot));
}
