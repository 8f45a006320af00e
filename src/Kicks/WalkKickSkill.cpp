#include "Kicks/WalkKickSkill.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Agent/Agent.h"
#include "Motion/WalkEngine.h"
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
// The ball set up for the kick: at most this far ahead and aside (metres, as read), the aim at
// most this far off the heading (degrees).
const double kSetUpAhead = 1.2;
const double kSetUpBeside = 0.25;
const double kSetUpOff = 35;
// An opponent this close to the ball is already at it.
const double kTussleDistance = 0.6;
// An opponent farther from the ball than this robot by less than this may still get there first.
const double kReachMargin = 0.3;

double clamp(double value, double limit) { return std::max(-limit, std::min(limit, value)); }

}  // namespace

bool walkKickWindow(double ahead, double left, double speed, double secondsToStep) {
    const double then = ahead - std::max(0.0, speed) * std::max(0.0, secondsToStep);
    const double beside = std::fabs(left);
    return std::fabs(then - kWalkKickAhead) <= kWalkKickAheadTolerance &&
           std::fabs(beside - kWalkKickBeside) <= kWalkKickBesideError;
}

double walkKickSpeed(double ahead, double secondsToStep, double period, double speed, double lowest,
                     double highest) {
    const double way = ahead - kWalkKickAhead;
    if (!(way > 0) || !(period > 0)) return speed;
    // Walking at the usual speed the ball would arrive after about this many of the foot's
    // steps; the neighbouring counts give the speeds around it.
    const double toStep = std::max(0.0, secondsToStep);
    double best = speed;
    double bestOff = std::numeric_limits<double>::infinity();
    const double usual = std::floor((way / std::max(speed, 1e-3) - toStep) / period);
    for (double k = std::max(0.0, usual - 1); k <= std::max(0.0, usual + 2); ++k) {
        const double time = toStep + k * period;
        if (time <= 0) continue;
        const double v = way / time;
        if (std::fabs(v - speed) < bestOff) {
            bestOff = std::fabs(v - speed);
            best = v;
        }
    }
    return std::max(lowest, std::min(highest, best));
}

bool walkKickSetUp(double ahead, double left, double offDegrees) {
    return ahead >= kWalkKickAhead - kWalkKickAheadTolerance && ahead <= kSetUpAhead &&
           std::fabs(left) <= kSetUpBeside && std::fabs(offDegrees) <= kSetUpOff;
}

double secondsToStepOf(bool leftFoot, bool leftSupport, double phase, double duration,
                       double walkStep) {
    const double rest = std::max(0.0, duration - phase);
    // The supporting foot swings in the next step; the swinging one in the step after it.
    return leftFoot == leftSupport ? rest : rest + walkStep;
}

bool noTimeForLongKick(const KickSituation& s, double ownDistance) {
    if (s.setPiece) return false;
    // One already at the ball is a tussle, not a race: walking in at speed would only collide.
    if (s.opponentDistance < kTussleDistance) return false;
    return s.opponentDistance < ownDistance + kReachMargin;
}

bool WalkKickSkill::canStart(Agent& agent, double aimX, double aimY) {
    const Vector<float, 3> ball = agent.wm->getBallInBody();
    Vector<float, 3> aim;
    aim.setElements(aimX, aimY, 0);
    return walkKickSetUp(ball.get(0), ball.get(1), agent.wm->get_theta_vec(aim));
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
    Vector<float, 3> aim;
    aim.setElements(aimX, aimY, 0);
    // Positive: the aim lies to the right of the heading.
    const double off = agent.wm->get_theta_vec(aim);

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
    const double sideways = clamp((ball.get(1) - side) * kSideGain, kMaxSide);
    const double turn = clamp(-off * kTurnGain, kMaxTurn);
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
