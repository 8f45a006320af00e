#include <algorithm>
#include <cmath>

#include "Agent/Agent.h"
#include "Utilities/Clamp.h"
#include "WorldModel/WorldModel.h"

namespace {

// Where the ball must lie for the kick to send it forwards, measured on the simulator with the
// standing posture: its centre 0.12 to 0.19 m ahead of the torso and 0.03 to 0.07 m to the side,
// in line with the kicking foot; there the kick sends it 4.5 to 5 m, elsewhere under 2 m. With
// the head pitched 40 degrees down, as here, the robot reads a ball 0.045 m farther ahead than
// it lies, so the target is in its own reading.
const double kBallAhead = Agent::kLineUpBallAhead;
const double kBallBeside = Agent::kLineUpBallBeside;
const double kHeadPitch = Agent::kBallWatchPitch;
// Close enough to kick: the kick still sends the ball forwards from within these margins.
const double kAheadMargin = 0.03;
const double kBesideMargin = 0.02;
const double kSettlingSlack = 1.5;
// Lining up gives up beyond this distance, with the ball behind the torso, or with it farther
// to the side than its side steps can make up (they shift the robot a few millimetres a step:
// a ball pushed 0.7 m aside kept a robot stepping beside it for minutes). The approach ends with
// the ball well within that, ahead and facing the goal.
const double kLostDistance = 0.8;
const double kLostBeside = 0.3;
// Gains of the short steps: a forward gain per metre still to go, capped, and a sideways one.
const double kForwardGainPerMetre = 3.0;
const double kMaxForwardGain = 0.5;
const double kSideGainPerMetre = 8.0;
const double kMaxSideGain = 0.4;
// Turning while lining up keeps the opponent's goal ahead: hip yaw per degree off, capped.
const double kRotatePerDegree = 0.5;
const double kMaxRotate = 8;

}  // namespace

bool Agent::lineUpLost() {
    const Vector<float, 3> ball = wm->getBallInBody();
    const double ahead = ball.get(0);
    const double beside = ball.get(1);
    return ahead < 0 || std::fabs(beside) > kLostBeside ||
           std::sqrt(ahead * ahead + beside * beside) > kLostDistance;
}

bool Agent::lineUp() {
    watchBall = true;
    // The head looks down the middle: the ball at the feet is out of view at the usual pitch.
    set_Head(1, 0, 20, 2);
    set_Head(2, kHeadPitch, 20, 2);

    const Vector<float, 3> ball = wm->getBallInBody();
    if (lineUpState == 0) {
        lineUpLeft = ball.get(1) > 0;
        lineUpState = 1;
    }
    const double ahead = ball.get(0) - kBallAhead;
    const double beside = ball.get(1) - (lineUpLeft ? kBallBeside : -kBallBeside);
    // Settling, the reading may wander a little further (it jitters by a centimetre or two from
    // one sighting to the next) before the robot steps again: at the margins' edge it went back
    // and forth between stepping and settling for seconds.
    const double slack = lineUpState == 2 ? kSettlingSlack : 1.0;
    const bool inPlace =
        std::fabs(ahead) <= kAheadMargin * slack && std::fabs(beside) <= kBesideMargin * slack;

    if (lineUpState == 1) {
        // Speed and direction are taken between steps only, so a step that has begun ends first.
        const bool between = walkState == 1 || walkPriode == 10;
        if (inPlace && between) {
            lineUpState = 2;
        } else {
            const double forward = clampTo(ahead * kForwardGainPerMetre, kMaxForwardGain);
            // The walk's side gain steps to the right when positive.
            const double side = clampTo(-beside * kSideGainPerMetre, kMaxSideGain);
            Vector<float, 3> goalCentre;
            goalCentre.setElements(kickAimX, kickAimY, 0);
            const double rotate =
                clampTo(-wm->get_theta_vec(goalCentre) * kRotatePerDegree, kMaxRotate);
            walkFine(forward, side, rotate, 5);
            return false;
        }
    }
    // Settling: a new walk starts from the standing posture with a half step.
    walkState = 1;
    if (!inPlace) {
        lineUpState = 1;
        return false;
    }
    // The standing posture the kick was measured from.
    if (!reset(10)) return false;
    lineUpState = 0;
    return true;
}
