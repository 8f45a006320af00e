#include <cmath>

#include "Agent/Agent.h"
#include "Geometry/Converter.h"
#include "Kicks/Approach.h"
#include "Motion/WalkEngine.h"
#include "WorldModel/WorldModel.h"

namespace {

// Nearer than this the head looks down at the ball and its reading in the torso's frame (far
// more precise at the feet than the field estimate) places it.
constexpr double kNearBall = 1.2;
// Lining up takes over within these of the path's end.
constexpr double kArrivedDistance = 0.05;
constexpr double kArrivedDegrees = 8;
// The approach turns at most at this share of the engine's top rate, as the navigation does
// (see GoToPos.cpp: full-speed turns tipped the robot over).
constexpr double kMostTurnShare = 0.6;

}  // namespace

bool Agent::approachBall() {
    const Vector<float, 3> me = wm->getAgent_Pos();
    Vector<float, 3> ball = wm->getBall()->getPosition();
    ball.set(2, me.get(2));
    Vector<float, 3> aim;
    aim.setElements(kickAimX, kickAimY, me.get(2));

    // The aim and the far ball by direction and distance from the own place (get_theta_vec
    // counts to the right).
    ApproachTarget target;
    const double aimAngle = -wm->get_theta_vec(aim) * Converter::kRadiansPerDegree;
    const double aimDistance = me.getDistanceTo(aim);
    target.aimX = aimDistance * std::cos(aimAngle);
    target.aimY = aimDistance * std::sin(aimAngle);
    const double ballDistance = me.getDistanceTo(ball);
    ApproachSpot spot;
    if (ballDistance < kNearBall) {
        watchBall = true;
        set_Head(1, 0, 20, 2);
        set_Head(2, kBallWatchPitch, 20, 2);
        const Vector<float, 3> inBody = wm->getBallInBody();
        target.ballX = inBody.get(0);
        target.ballY = inBody.get(1);
        spot.ahead = kLineUpBallAhead;
    } else {
        const double ballAngle = -wm->get_theta_vec(ball) * Converter::kRadiansPerDegree;
        target.ballX = ballDistance * std::cos(ballAngle);
        target.ballY = ballDistance * std::sin(ballAngle);
        // The field's estimate lies where the ball does, not where the reading puts it.
        spot.ahead = kLineUpBallAhead - kHeadDownReadAhead;
    }
    approachBeside = approachSide(target, kLineUpBallBeside, approachBeside);
    spot.beside = approachBeside;
    if (approachArrived(target, spot, kArrivedDistance, kArrivedDegrees)) {
        approachBeside = 0;
        return true;
    }
    const WalkParameters& p = walkEngine->parameters();
    ApproachLimits limits;
    limits.forward = p.max_forward;
    limits.backward = p.max_backward;
    limits.sideways = p.max_sideways;
    limits.turn = p.max_turn * kMostTurnShare;
    const ApproachVelocity v = approachVelocity(target, spot, limits);
    engineWalk(v.forward, v.left, v.turn);
    return false;
}
