#include "Agent/KickSkills.h"

#include <algorithm>
#include <cmath>

#include "Agent/Agent.h"
#include "Geometry/Converter.h"
#include "Kicks/BallAtFeet.h"
#include "Motion/WalkEngine.h"
#include "Utilities/Clamp.h"
#include "WorldModel/WorldModel.h"

namespace {

// The arms' elbows hold the standing posture's angles: index 0 right, 1 left.
const double kElbows[2][2] = {{90, 25}, {-90, -25}};
// The head looks down at the ball at the feet, as while lining up; so pitched the robot reads
// the ball about 0.045 m farther ahead than it lies (see LiningUp.cpp).
const double kHeadPitch = -40;
// Quick short kick: the ball in front of a foot, in the robot's reading, and the walk's speeds.
const double kShortBallAhead = 0.19;
const double kShortBallBeside = 0.055;
const double kShortApproachSpeed = 0.25;
const double kFacingError = 15;  // degrees off the aim that still kick
// Dribbling: the torso walks on towards a point this far behind the ball's reading, at this
// many m/s per metre still to go (less the way the engine still walks at its present speed in
// kDribbleLag seconds) and at most at kDribbleSpeed, while the robot faces the target; the
// sideways and turning gains below keep it so. So the ball at the feet (read about 0.15 m
// ahead) is pushed on at about 0.55 m/s, and a ball further ahead is caught up with at the top
// speed, slowing from about 0.3 m before meeting it. Each meeting at that speed still sends the
// ball about 1 m on; met at 0.3-0.4 m/s it stayed within 0.5-1 m, but went on at 0.35-0.5 m/s.
const double kDribbleBallAhead = -0.38;
const double kDribbleAheadGain = 1.5;
// The ball is pushed by the middle of one foot's toes, this far beside the torso's middle: met
// between the feet, the inner edges of the toes struck it off-centre and it rolled aside (the
// foot changes as dribbleFoot says).
const double kDribbleBeside = 0.055;
const double kDribbleSpeed = 0.7;
const double kDribbleLag = 0.3;
const double kDribbleFacing = 25;
const double kSideGain = 3.0;   // m/s per metre off
const double kAheadGain = 2.0;  // m/s per metre off
const double kTurnGain = 3.0;   // degrees/s per degree off
const double kMaxSide = 0.25;
// Pushing on slows with the ball off its place sideways, to nothing this far off: pushed with
// one foot the ball would roll off to that side. Farther from the ball the robot may walk on with
// the ball that much more off its place as it is farther ahead than its place: stepping sideways
// only, it took 3 to 4 s to come over to a ball 0.3 m aside and 0.65 m ahead.
const double kOffSideStop = 0.12;
const double kPushingReach = 0.1;  // beyond its place by less, the ball is as good as at the foot
const double kMaxTurn = 60;

}  // namespace

KickSkills::KickSkills(const KickParameters& parameters)
    : parameters_(parameters), long_(parameters_.longKick), short_(parameters_.shortKick) {}

bool KickSkills::calledLastCycle(Agent& agent, long& lastCycle) {
    const bool running = lastCycle == agent.cycles - 1 || lastCycle == agent.cycles;
    lastCycle = agent.cycles;
    return running;
}

bool KickSkills::kick(Agent& agent, KickKind kind) {
    if (!calledLastCycle(agent, kickCycle_)) state_ = State::Idle;
    if (state_ == State::Idle) {
        motion_ = kind == KickKind::Long ? &long_ : &short_;
        leftLeg_ = agent.wm->getBallInBody().get(1) > 0;
        state_ = State::Stopping;
    }
    if (state_ == State::Stopping) {
        if (agent.walkEngine != nullptr && !agent.engineStop()) return false;
        KickTargets now;
        for (int side = 0; side < 2; ++side) {
            for (int j = 0; j < kLegJoints; ++j) now.leg[side][j] = agent.leg[side][j].currentAngle;
            for (int j = 0; j < kArmJoints; ++j)
                now.arm[side][j] = agent.hand[side][j].currentAngle;
        }
        motion_->start(now, leftLeg_);
        state_ = State::Playing;
    }
    if (state_ == State::Playing) {
        KickSensors sensors;
        sensors.pitchRate = agent.wm->torsoPitchRate();
        sensors.rollRate = agent.wm->torsoRollRate();
        motion_->tick(sensors);
        const KickTargets& out = motion_->targets();
        const double gain = motion_->sequence().joint_gain;
        for (int side = 0; side < 2; ++side) {
            for (int j = 0; j < kLegJoints; ++j)
                agent.set_Leg(j + 1, side == 1, out.leg[side][j], gain, 0.01);
            for (int j = 0; j < kArmJoints; ++j)
                agent.set_Hand(j + 1, side == 1, out.arm[side][j], gain, 0.01);
            for (int j = 0; j < 2; ++j)
                agent.set_Hand(j + 3, side == 1, kElbows[side][j], gain, 0.5);
        }
        if (!motion_->done()) return false;
        state_ = State::Standing;
        return false;
    }
    // The standing posture the other skills start from.
    if (!agent.reset(5)) return false;
    state_ = State::Idle;
    return true;
}

void KickSkills::walkBallTo(Agent& agent, double ahead, double left, double aimX, double aimY,
                            double speed, double aheadGain, double lagSeconds) {
    const Vector<float, 3> ball = agent.wm->getBallInBody();
    const double off = agent.offHeading(aimX, aimY);
    const double turn = clampTo(-off * kTurnGain, kMaxTurn);
    // Turning about the torso swings a ball ahead of it sideways: step against that as well.
    const double distance = std::max(0.0, static_cast<double>(ball.get(0)));
    const double circling = -turn * Converter::kRadiansPerDegree * distance;
    const double sideways = clampTo((ball.get(1) - left) * kSideGain + circling, kMaxSide);
    // The engine's steps follow a new speed only a step or two later: the ball counts as nearer by
    // the way walked meanwhile at the present speed.
    const double walking = agent.walkEngine != nullptr ? agent.walkEngine->velocity().forward : 0;
    const double gap = ball.get(0) - ahead - lagSeconds * std::max(0.0, walking);
    double forward = clampTo(gap * aheadGain, speed);
    // Facing away from the aim, the ball must not be pushed on.
    if (std::fabs(off) > kDribbleFacing) forward = std::min(forward, 0.0);
    const double offSideStop = kOffSideStop + std::max(0.0, ball.get(0) - ahead - kPushingReach);
    if (forward > 0) forward *= std::max(0.0, 1 - std::fabs(ball.get(1) - left) / offSideStop);
    agent.engineWalk(forward, sideways, turn);
}

bool KickSkills::quickShortKick(Agent& agent, double aimX, double aimY) {
    agent.watchBall = true;
    agent.set_Head(1, 0, 20, 2);
    agent.set_Head(2, kHeadPitch, 20, 2);
    if (kicking() && calledLastCycle(agent, walkCycle_)) return kick(agent, KickKind::Short);
    calledLastCycle(agent, walkCycle_);
    const Vector<float, 3> ball = agent.wm->getBallInBody();
    const bool facing = std::fabs(agent.offHeading(aimX, aimY)) <= kFacingError;
    if ((facing && inKickReach(ball.get(0), ball.get(1))) || agent.walkEngine == nullptr) {
        return kick(agent, KickKind::Short);
    }
    const double side = ball.get(1) > 0 ? kShortBallBeside : -kShortBallBeside;
    walkBallTo(agent, kShortBallAhead, side, aimX, aimY, kShortApproachSpeed, kAheadGain, 0);
    return false;
}

bool KickSkills::behindBall(Agent& agent, double targetX, double targetY) {
    const Vector<float, 3> ball = agent.wm->getBallInBody();
    return behindBallFor(ball.get(0), ball.get(1), agent.offHeading(targetX, targetY));
}

bool KickSkills::dribble(Agent& agent, double targetX, double targetY) {
    if (agent.walkEngine == nullptr) return false;
    agent.watchBall = true;
    agent.set_Head(1, 0, 20, 2);
    agent.set_Head(2, kHeadPitch, 20, 2);
    if (!calledLastCycle(agent, dribbleCycle_)) dribbleLeft_ = agent.wm->getBallInBody().get(1) > 0;
    dribbleLeft_ = dribbleFoot(agent.wm->getBallInBody().get(1), dribbleLeft_);
    const double beside = dribbleLeft_ ? kDribbleBeside : -kDribbleBeside;
    walkBallTo(agent, kDribbleBallAhead, beside, targetX, targetY, kDribbleSpeed, kDribbleAheadGain,
               kDribbleLag);
    return true;
}
