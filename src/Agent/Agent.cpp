/*
 * Sets up the motor skills' state and puts it back to its start. resetvalue restores the leg
 * targets and the walk, kick, get-up, facing, lining-up, goalkeeper and ball-play states, but
 * keeps the tuned Pos_Leg and the head scan. restartBallPlay restarts only the ball play.
 * offHeading asks the world model for a field point's angle off the heading.
 */
#include "Agent/Agent.h"

#include "Motion/WalkEngine.h"
#include "WorldModel/WorldModel.h"

Agent::Agent(WorldModel* WorldM, Connection* connect)
    : BasicAgent(WorldM, connect), heap(0, 0, 0.23), ankleLeft(0, 0, 0), ankleRight(0, 0, 0) {}

void Agent::resetvalue() {
    // The engine is optional and may be null, so it is reset only when one is set.
    if (walkEngine != nullptr) walkEngine->reset();
    heap = VecPosition(0, 0, 0.23);
    ankleLeft = VecPosition(0, 0, 0);
    ankleRight = VecPosition(0, 0, 0);

    walkState = 1;
    walkPriode = 0;
    gain = 0;
    walkSpeed = 0.1;
    walkDiv = 0;
    // Pos_Leg keeps the tuned coefficients.

    TurnbState = 1;
    TbState = 0;
    Shoot_State = 1;
    resetGetUpStates();
    divestate = 0;
    // seeBallState is left alone so that the head scan resumes where it was.
    turntonormstate = 0;
    lineUpState = 0;
    watchBall = false;

    gotostate = 0;
    gotoposychs = 0;
    gotoposy = 1;
    gotoSpeed = 0.1;
    gotodspeed = 0.1;
    Goalie_State = goalkeeper::State::Playing;
    ballPlay = BallPlayPhase::Approach;
}

double Agent::offHeading(double x, double y) {
    Vector<float, 3> point;
    point.setElements(x, y, 0);
    return wm->get_theta_vec(point);
}

void Agent::restartBallPlay() {
    ballPlay = BallPlayPhase::Approach;
    lineUpState = 0;
}
