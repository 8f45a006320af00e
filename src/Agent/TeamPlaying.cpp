// The player's link to the team play: fills the decision's input from the world model and acts
// on the decision with the player's skills.
#include <cmath>

#include "Agent/BallPlaying.h"
#include "Agent/Player.h"
#include "Behaviour/TeamPlay.h"
#include "WorldModel/WorldModel.h"

namespace {
// A supporter at its place turns to the ball when it lies more than this far off its heading.
constexpr double kFacingTolerance = 20;
// The turn towards the ball, as a share of the walk's top turning speed.
constexpr double kFacingTurn = 0.5;
// A supporter this far from its place hurries there (the walk's top speed).
constexpr double kHurryDistance = 2.0;
}  // namespace

void Player::listenToTeam(bool down) {
    teamPlay->listenAndSpeak(wm->teamView(), number, down, sayText);
}

const TeamDecision& Player::decideTeamRole() {
    TeamDecisionInput input;
    input.mode = wm->getPlayMode();
    input.side = wm->teamside;
    input.number = number;
    for (int k = 0; k < kTeamSize; ++k) {
        input.homeX[k] = formation.PointX[k];
        input.homeY[k] = formation.PointY[k];
    }
    const TeamDecision& decision = teamPlay->decide(input);
    // The ball play and the supporters read the ball from the world model.
    if (decision.teammateBall) {
        wm->getBall()->getPosition().set(0, decision.ballX);
        wm->getBall()->getPosition().set(1, decision.ballY);
    }
    obstacles = decision.obstacles;
    obstacleCount = decision.obstacleCount;
    obstacleClearance = decision.clearance;
    return decision;
}

void Player::playTeamRole() {
    const TeamDecision& decision = decideTeamRole();

    // A kick once begun is finished, whatever the roles say now.
    if (ballKickUnderway() && decision.role != Role::Goalie) {
        Decision();
        return;
    }
    switch (decision.role) {
        case Role::Goalie:
            Goalie();
            break;
        case Role::Ball:
        case Role::SetPiece:
            supportAtPlace = false;
            Decision();
            break;
        default:
            // The ball play starts afresh when this player next gets the ball.
            restartBallPlay();
            support(decision.targetX, decision.targetY);
            break;
    }
}

void Player::support(float x, float y) {
    const Vector<float, 3> me = wm->getAgent_Pos();
    const float dx = x - me.get(0), dy = y - me.get(1);
    const double distance = std::sqrt(dx * dx + dy * dy);
    const double tolerance = teamPlay->settings().place_tolerance;
    if (supportAtPlace && distance > 2 * tolerance) supportAtPlace = false;
    if (!supportAtPlace && distance < tolerance) supportAtPlace = true;
    if (!supportAtPlace) {
        Vector<float, 3> target;
        target.setElements(x, y, me.get(2));
        Go_To_Pos(target, 0.05, distance > kHurryDistance);
        return;
    }
    // At the place: face the ball, so that a pass or a loose ball finds it ready.
    const double angle = wm->get_theta_vec(wm->getBall()->getPosition());
    if (std::fabs(angle) > kFacingTolerance) {
        walk(0, 0, (angle > 0 ? -1 : 1) * kFacingTurn * Agent::kFullRotate, 5);
    } else if (walkEngine != nullptr) {
        engineStop();
    } else {
        reset(5);
    }
}
