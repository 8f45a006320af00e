/*
 * Builds this cycle's KickSituation from the world model and picks the play for it: chooseKick
 * decides, then aimClearance may re-aim when the agent has a clearing side.
 */
#include "Kicks/BallPlayChoice.h"

#include "Agent/Agent.h"
#include "Kicks/Clearing.h"
#include "Kicks/KickSkills.h"
#include "Kicks/SeenRobots.h"
#include "WorldModel/WorldModel.h"

KickSituation currentKickSituation(Agent& agent) {
    KickSituation situation;
    const Vector<float, 3> ball = agent.wm->getBall()->getPosition();
    situation.ballX = ball.get(0);
    situation.ballY = ball.get(1);
    const Vector<float, 3> inBody = agent.wm->getBallInBody();
    // Reach is judged from the ball's place in the body frame, not its field place.
    situation.ballInReach = KickSkills::inReach(inBody.get(0), inBody.get(1));
    addSeenRobots(*agent.wm, situation);
    // Outside play on only the set piece's taker plays the ball.
    situation.setPiece = !agent.wm->isPlayOn();
    return situation;
}

KickChoice currentKickChoice(Agent& agent) {
    const KickSituation situation = currentKickSituation(agent);
    KickChoice choice = chooseKick(situation);
    // A clearingSide of 0 leaves chooseKick's aim unchanged.
    if (agent.clearingSide != 0) aimClearance(situation, agent.clearingSide, choice);
    return choice;
}
