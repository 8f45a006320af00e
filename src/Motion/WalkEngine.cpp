#include "Motion/WalkEngine.h"

#include <algorithm>
#include <cmath>

#include "Geometry/Converter.h"
#include "Motion/LegGeometry.h"
#include "Utilities/Clamp.h"

namespace {

// The feet never come closer than this, ankle to ankle sideways (the soles are 0.08 wide).
constexpr double kClosestFeet = 0.095;
// Step placement corrections for tilt stay within this, in metres.
constexpr double kMostPlacementCorrection = 0.04;
// Tilt from the gyroscope alone drifts; each cycle it moves this share towards the accelerometer.
constexpr double kTiltFromAccelerometer = 0.05;
// A velocity this small counts as standing still.
constexpr double kStill = 1e-6;

double finiteOr0(double value) { return std::isfinite(value) ? value : 0; }
double notNaNOr0(double value) { return std::isnan(value) ? 0 : value; }

// Moves `value` towards `target` by at most `up` per call when speeding up (away from 0) and
// `down` when slowing or reversing.
double approach(double value, double target, double up, double down) {
    const bool speedingUp = value * target >= 0 && std::fabs(target) > std::fabs(value);
    const double most = speedingUp ? up : down;
    return value + clampTo(target - value, -most, most);
}

// 0 to 1 over 0 to 1 with zero slope at both ends.
double smooth(double s) { return (1 - std::cos(M_PI * clampTo(s, 0, 1))) / 2; }

void rotate(double yawDegrees, double& x, double& y) {
    const double c = std::cos(yawDegrees * Converter::kRadiansPerDegree),
                 s = std::sin(yawDegrees * Converter::kRadiansPerDegree);
    const double rx = c * x - s * y;
    y = s * x + c * y;
    x = rx;
}

// A pendulum motion from x0 at t = 0 to x1 at t = duration.
double pendulumPath(const LinearInvertedPendulum& pendulum, double x0, double x1, double duration,
                    double t) {
    const double tc = pendulum.timeConstant();
    const double half = duration / (2 * tc);
    const double tau = (t - duration / 2) / tc;
    const double a = (x1 - x0) / (2 * std::sinh(half));
    const double b = (x1 + x0) / (2 * std::cosh(half));
    return a * std::sinh(tau) + b * std::cosh(tau);
}

}  // namespace

WalkEngine::WalkEngine(const WalkParameters& parameters)
    : p_(parameters), pendulum_(parameters.pendulum_height), stepSeconds_(stepSeconds(parameters)) {
    reset();
}

void WalkEngine::setVelocity(double forward, double left, double turn) {
    wanted_.forward = clampTo(notNaNOr0(forward), -p_.max_backward, p_.max_forward);
    wanted_.left = clampTo(notNaNOr0(left), -p_.max_sideways, p_.max_sideways);
    wanted_.turn = clampTo(notNaNOr0(turn), -p_.max_turn, p_.max_turn);
}

void WalkEngine::reset() {
    state_ = State::Idle;
    stopping_ = false;
    wanted_ = WalkVelocity();
    current_ = WalkVelocity();
    stepEnded_ = false;
    kick_.reset();
    stepDuration_ = stepSeconds_;
    pitchTilt_ = p_.torso_lean;
    rollTilt_ = 0;
    standingPosture();
    WalkSensors level;
    level.pitchTilt = p_.torso_lean;
    solve(level, false);
    previous_ = out_;
}

void WalkEngine::start(const LegAngles (&current)[2]) {
    stopping_ = false;
    if (state_ == State::Blending || state_ == State::Stepping) return;
    if (state_ == State::Stood) {
        state_ = State::Stepping;
        phase_ = 0;
        beginStep();
        return;
    }
    for (int side = 0; side < 2; ++side) {
        for (int j = 0; j < 6; ++j) {
            const double angle = current[side].joint[j];
            blendFrom_[side].joint[j] = std::isfinite(angle) ? angle : 0;
        }
    }
    current_ = WalkVelocity();
    blendCycle_ = 0;
    state_ = State::Blending;
    standingPosture();
}

void WalkEngine::stop() { stopping_ = true; }

void WalkEngine::standingPosture() {
    // Both feet flat under the hips, the body between them: the end of a step in place.
    leftSupport_ = true;
    phase_ = 0;
    stride_ = sideStride_ = turnStep_ = 0;
    const double halfWidth = kHipOffsetY + p_.foot_spread;
    bodyX_ = bodyStartX_ = bodyEndX_ = 0;
    bodyY_ = bodyStartY_ = bodyEndY_ = -halfWidth;
    bodyYaw_ = bodyStartYaw_ = bodyEndYaw_ = 0;
    swingX_ = swingStartX_ = landX_ = 0;
    swingY_ = swingStartY_ = landY_ = -2 * halfWidth;
    swingYaw_ = swingStartYaw_ = landYaw_ = 0;
    swingLift_ = 0;
}

WalkVelocity WalkEngine::nextVelocity(const WalkVelocity& from) const {
    const double dt = kCycleSeconds;
    const WalkVelocity target = stopping_ ? WalkVelocity() : wanted_;
    WalkVelocity next;
    next.forward =
        approach(from.forward, target.forward, p_.acceleration * dt, p_.deceleration * dt);
    next.left = approach(from.left, target.left, p_.acceleration * dt, p_.deceleration * dt);
    next.turn =
        approach(from.turn, target.turn, p_.turn_acceleration * dt, p_.turn_acceleration * dt);
    return next;
}

void WalkEngine::followWanted() { current_ = nextVelocity(current_); }

void WalkEngine::beginStep() {
    // The foot that swung now supports, where it was put (tilt corrections included): carry the
    // body and the other foot into its frame.
    landX_ = swingX_;
    landY_ = swingY_;
    double bodyX = bodyEndX_ - landX_, bodyY = bodyEndY_ - landY_;
    rotate(-landYaw_, bodyX, bodyY);
    double otherX = -landX_, otherY = -landY_;
    rotate(-landYaw_, otherX, otherY);
    bodyStartX_ = bodyX;
    bodyStartY_ = bodyY;
    bodyStartYaw_ = bodyEndYaw_ - landYaw_;
    swingStartX_ = otherX;
    swingStartY_ = otherY;
    swingStartYaw_ = -landYaw_;
    leftSupport_ = !leftSupport_;

    // This step's sizes: how far the velocity, still changing towards the wanted one, goes over
    // the step's cycles (a step sized by the velocity at its start lags a change by a step),
    // within the largest step in every mix of directions.
    const double duration = stepSeconds_;
    double stride = 0, side = 0, turn = 0;
    WalkVelocity planned = current_;
    for (double t = 0; t < duration - 1e-9; t += kCycleSeconds) {
        planned = nextVelocity(planned);
        stride += planned.forward * kCycleSeconds;
        side += planned.left * kCycleSeconds;
        turn += planned.turn * kCycleSeconds;
    }
    const double strideLimit = (stride >= 0 ? p_.max_forward : p_.max_backward) * duration;
    const double sideLimit = p_.max_sideways * duration;
    const double turnLimit = p_.max_turn * duration;
    // Each direction takes its share of the largest step; turning while walking fast costs more
    // than either alone (the hip pitch joints, already near their top speed, must also make up
    // for the yawing hips), which turn_coupling adds.
    const double strideShare = strideLimit > 0 ? std::fabs(stride) / strideLimit : 0;
    const double sideShare = sideLimit > 0 ? std::fabs(side) / sideLimit : 0;
    const double turnShare = turnLimit > 0 ? std::fabs(turn) / turnLimit : 0;
    const double share =
        strideShare + sideShare + turnShare + p_.turn_coupling * strideShare * turnShare;
    if (share > 1) {
        stride /= share;
        side /= share;
        turn /= share;
    }
    // The hip yaw joints only turn the toes outwards: the supporting foot may turn inwards
    // against the body only as far as it points outwards now.
    if (turn > 0 && leftSupport_) turn = std::min(turn, std::max(0.0, -bodyStartYaw_));
    if (turn < 0 && !leftSupport_) turn = std::max(turn, std::min(0.0, -bodyStartYaw_));
    // The feet slip back a little on the grass: a longer step makes up for it.
    stride *= p_.stride_scale;
    stride_ = stride;
    sideStride_ = side;
    turnStep_ = turn;

    // The body ends the step as far past the foot as it started behind it at this speed, and
    // beside it by half the feet's spacing; spacing widens on the side of travel.
    const double halfWidth = kHipOffsetY + p_.foot_spread + std::fabs(side) / 2;
    const double supportSide = leftSupport_ ? -1 : 1;  // where the body is from the foot
    // Both in the body's heading at the step's end, so that turning does not carry it aside.
    bodyEndYaw_ = bodyStartYaw_ + turn;
    bodyEndX_ = stride / 2;
    bodyEndY_ = supportSide * halfWidth + side / 2;
    rotate(bodyEndYaw_, bodyEndX_, bodyEndY_);

    // The swinging foot lands where the body will start the next step as this one started it.
    const bool swingOnTurnSide = (turn > 0 && !leftSupport_) || (turn < 0 && leftSupport_);
    landYaw_ = bodyEndYaw_ + (swingOnTurnSide ? turn : 0);
    double nextX = -stride / 2, nextY = -supportSide * halfWidth - side / 2;
    rotate(bodyEndYaw_, nextX, nextY);
    landX_ = bodyEndX_ - nextX;
    landY_ = bodyEndY_ - nextY;

    kick_.beginStep(!leftSupport_);
    stepDuration_ = kick_.stepDuration(stepSeconds_);
}

void WalkEngine::computeStep(double t) {
    const double duration = stepDuration_;
    const double s = t / duration;
    bodyX_ = pendulumPath(pendulum_, bodyStartX_, bodyEndX_, duration, t);
    const double straight = bodyStartY_ + (bodyEndY_ - bodyStartY_) * s;
    const double swayed = pendulumPath(pendulum_, bodyStartY_, bodyEndY_, duration, t);
    bodyY_ = straight + p_.sway_gain * (swayed - straight);
    bodyYaw_ = bodyStartYaw_ + (bodyEndYaw_ - bodyStartYaw_) * smooth(s);

    // Tilt moves the landing: a body falling forwards or sideways is caught by a longer step.
    const double correctX = clampTo(p_.step_pitch_gain * (pitchTilt_ - p_.torso_lean),
                                    -kMostPlacementCorrection, kMostPlacementCorrection);
    const double correctY =
        clampTo(p_.step_roll_gain * rollTilt_, -kMostPlacementCorrection, kMostPlacementCorrection);
    const double landX = landX_ + correctX;
    double landY = landY_ + correctY;
    // Never onto or across the supporting foot.
    if (leftSupport_)
        landY = std::min(landY, -kClosestFeet);
    else
        landY = std::max(landY, kClosestFeet);
    // The swinging foot leaves and meets the ground at rest when swing_smoothing is 1; less
    // lowers its top speed against the body, which the joints' speed limits.
    const double along = s + p_.swing_smoothing * (smooth(s) - s);
    swingX_ = swingStartX_ + (landX - swingStartX_) * along;
    swingY_ = swingStartY_ + (landY - swingStartY_) * along;
    swingYaw_ = swingStartYaw_ + (landYaw_ - swingStartYaw_) * along;
    swingLift_ = p_.step_height * std::sin(M_PI * clampTo(s, 0, 1));
    // A kick step swings the foot on past its landing point and back.
    const KickSwing kick = kick_.swing(s);
    swingX_ += kick.ahead;
    swingLift_ += kick.lift;
}

void WalkEngine::tick(const WalkSensors& raw) {
    WalkSensors sensors;
    sensors.pitchRate = finiteOr0(raw.pitchRate);
    sensors.rollRate = finiteOr0(raw.rollRate);
    pitchTilt_ += sensors.pitchRate * kCycleSeconds;
    rollTilt_ += sensors.rollRate * kCycleSeconds;
    // A tilt that is not a number leaves the estimate to the gyroscope for this cycle.
    if (std::isfinite(raw.pitchTilt))
        pitchTilt_ += kTiltFromAccelerometer * (raw.pitchTilt - pitchTilt_);
    if (std::isfinite(raw.rollTilt))
        rollTilt_ += kTiltFromAccelerometer * (raw.rollTilt - rollTilt_);

    stepEnded_ = false;
    previous_ = out_;
    switch (state_) {
        case State::Idle:
        case State::Stood:
            standingPosture();
            break;
        case State::Blending:
            standingPosture();
            if (++blendCycle_ >= kBlendCycles) {
                state_ = State::Stepping;
                beginStep();
                computeStep(phase_);
            }
            break;
        case State::Stepping:
            followWanted();
            phase_ += kCycleSeconds;
            if (phase_ >= stepDuration_ - 1e-9) {
                stepEnded_ = true;
                // Where the swinging foot touches down, corrections included.
                computeStep(stepDuration_);
                phase_ = 0;
                const bool still = std::fabs(current_.forward) < kStill &&
                                   std::fabs(current_.left) < kStill &&
                                   std::fabs(current_.turn) < kStill;
                const bool inPlace = std::fabs(stride_) < kStill &&
                                     std::fabs(sideStride_) < kStill &&
                                     std::fabs(turnStep_) < kStill && std::fabs(landYaw_) < 1e-3 &&
                                     std::fabs(bodyEndYaw_) < 1e-3;
                if (stopping_ && still && inPlace) {
                    state_ = State::Stood;
                    standingPosture();
                    break;
                }
                beginStep();
            }
            computeStep(phase_);
            break;
    }
    solve(sensors, state_ == State::Stepping);

    if (state_ == State::Blending) {
        const double share = static_cast<double>(blendCycle_) / kBlendCycles;
        for (int side = 0; side < 2; ++side)
            for (int j = 0; j < 6; ++j)
                out_.leg[side].joint[j] =
                    blendFrom_[side].joint[j] +
                    share * (out_.leg[side].joint[j] - blendFrom_[side].joint[j]);
    }
}

void WalkEngine::solve(const WalkSensors& sensors, bool stepping) {
    // Feet relative to the body, in the body's frame; then relative to each hip joint with the
    // torso leaning forwards.
    struct Foot {
        double x, y, yaw, lift;
    } feet[2];  // supporting, swinging
    feet[0] = {-bodyX_, -bodyY_, -bodyYaw_, 0};
    rotate(-bodyYaw_, feet[0].x, feet[0].y);
    feet[1] = {swingX_ - bodyX_, swingY_ - bodyY_, swingYaw_ - bodyYaw_, swingLift_};
    rotate(-bodyYaw_, feet[1].x, feet[1].y);

    for (int k = 0; k < 2; ++k) {
        const bool left = (k == 0) == leftSupport_;
        const int side = left ? 1 : 0;
        FootPose level;
        level.x = feet[k].x - p_.com_offset;
        level.y = feet[k].y - (left ? kHipOffsetY : -kHipOffsetY);
        level.z = -p_.hip_height + feet[k].lift;
        level.yaw = feet[k].yaw;
        if (k == 0 || !stepping) {
            // The ankles push against the way the torso tips.
            level.pitch = -p_.ankle_pitch_gain * sensors.pitchRate;
            level.roll = -p_.ankle_roll_gain * sensors.rollRate;
        }
        const FootPose pose = inLeaningTorso(level, p_.torso_lean);
        solveLeg(pose, left, out_.leg[side]);
        double& hipRoll = out_.leg[side].joint[1];
        hipRoll = clampTo(hipRoll - p_.hip_roll_gain * sensors.rollRate, kLegJointMin[side][1],
                          kLegJointMax[side][1]);
    }
    // Each arm swings with the opposite foot: forwards as that foot is ahead of the body.
    const double rightFootAhead = leftSupport_ ? feet[1].x : feet[0].x;
    const double leftFootAhead = leftSupport_ ? feet[0].x : feet[1].x;
    out_.shoulderPitch[0] = -90 + p_.arm_swing * leftFootAhead;
    out_.shoulderPitch[1] = -90 + p_.arm_swing * rightFootAhead;
}
