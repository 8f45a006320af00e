#include "Agent/WalkKickSkill.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Agent/Agent.h"
#include "Motion/WalkEngine.h"
#include "Utilities/Clamp.h"
#include "WorldModel/WorldModel.h"

namespace {

// The head looks down at the ball at the feet, as for the other kicks from the walk.
const double kHeadPitch = -40;
// Walking at the ball: the gains that keep the ball in front of the foot and the robot facing
// the aim.
const double kSideGain = 3.0;  // m/s per metre off
const double kMaxSide = 0.15;
const double kTurnGain = 2.0;  // degrees/s per degree off
const double kMaxTurn = 30;
// The speed while closing in on the ball stays within these shares of the kick's speed.
const double kLowestSpeed = 0.7;
const double kHighestSpeed = 1.3;
// Facing farther off the aim than this, the kick is not asked for.
const double kFacingError = 15;

}  // namespace

bool WalkKickSkill::canStart(Agent& agent, double aimX, double aimY) {
    const Vector<float, 3> ball = agent.wm->getBallInBody();
    return walkKickSetUp(ball.get(0), ball.get(1), agent.offHeading(aimX, aimY));
}

bool WalkKickSkill::play(Agent& agent, double aimX, double aimY) {
    WalkEngine* engine = agent.walkEngine;
    gaveUp_ = false;
    if (engine == nullptr) return false;
    if (lastCycle_ != agent.cycles - 1 && lastCycle_ != agent.cycles) state_ = State::Approaching;
    lastCycle_ = agent.cycles;
    agent.watchBall = true;
    agent.set_Head(1, 0, 20, 2);
    agent.set_Head(2, kHeadPitch, 20, 2);

    const Vector<float, 3> ball = agent.wm->getBallInBody();
    const double off = agent.offHeading(aimX, aimY);

    if (state_ == State::Kicking) {
        // Straight on through the kick at the speed it was asked at: the foot swings along the
        // walk's heading and the step's length stays the one the timing was worked out for.
        agent.engineWalk(kickSpeed_, 0, 0);
        if (engine->kick().kicks() > kicksBefore_ && engine->stepEnded() &&
            !engine->kick().kickStep()) {
            state_ = State::Approaching;
            return true;
        }
        if (!engine->kick().pending() && !engine->kick().kickStep() &&
            engine->kick().kicks() == kicksBefore_) {
            // The request was dropped (the walk was reset): start over.
            state_ = State::Approaching;
        }
        return false;
    }

    if (!walkKickSetUp(ball.get(0), ball.get(1), off)) {
        gaveUp_ = true;
        return false;
    }
    const bool leftFoot = ball.get(1) > 0;
    const double side = leftFoot ? kWalkKickBeside : -kWalkKickBeside;
    const double sideways = clampTo((ball.get(1) - side) * kSideGain, kMaxSide);
    const double turn = clampTo(-off * kTurnGain, kMaxTurn);
    const double walkStep = engine->parameters().step_duration;
    const double toStep = secondsToStepOf(leftFoot, engine->leftSupport(), engine->stepPhase(),
                                          engine->stepDuration(), walkStep);
    // The foot's steps come every two steps: the speed is set so that one of them begins with
    // the ball in front of it.
    const double speed =
        walkKickSpeed(ball.get(0), toStep, 2 * walkStep, parameters_.speed,
                      kLowestSpeed * parameters_.speed, kHighestSpeed * parameters_.speed);
    agent.engineWalk(speed, sideways, turn);

    if (std::fabs(off) <= kFacingError && engine->walking() &&
        walkKickWindow(ball.get(0), ball.get(1), engine->velocity().forward, toStep)) {
        kicksBefore_ = engine->kick().kicks();
        kickSpeed_ = speed;
        engine->kick().request(leftFoot, parameters_.strength);
        state_ = State::Kicking;
    }
    return false;
}
