#include "Kicks/KickMotion.h"

#include <algorithm>
#include <cmath>

#include "Motion/LegGeometry.h"
#include "Utilities/Clamp.h"

namespace {

// A reading that is not a number moves nothing.
double finiteOr0(double value) { return std::isfinite(value) ? value : 0; }

bool isRoll(int legJoint) { return legJoint == kHipRoll || legJoint == kAnkleRoll; }

}  // namespace

double KickMotion::duration() const {
    double total = 0;
    for (int p = 0; p < sequence_.postures; ++p) total += sequence_.posture[p].duration;
    return total;
}

void KickMotion::place(const KickPosture& posture, KickTargets& out) const {
    // The file's kicking leg is the right one; mirrored, roll angles change sign.
    const int kick = leftKicks_ ? 1 : 0;
    const int stand = 1 - kick;
    const double mirror = leftKicks_ ? -1 : 1;
    for (int j = 0; j < kLegJoints; ++j) {
        const double sign = isRoll(j) ? mirror : 1;
        out.leg[kick][j] = sign * posture.kickLeg[j];
        out.leg[stand][j] = sign * posture.standLeg[j];
    }
    out.arm[kick][kArmPitch] = posture.kickArm[kArmPitch];
    out.arm[kick][kArmRoll] = mirror * posture.kickArm[kArmRoll];
    out.arm[stand][kArmPitch] = posture.standArm[kArmPitch];
    out.arm[stand][kArmRoll] = mirror * posture.standArm[kArmRoll];
}

void KickMotion::start(const KickTargets& current, bool leftKicks) {
    leftKicks_ = leftKicks;
    started_ = true;
    phase_ = 0;
    inPhase_ = 0;
    elapsed_ = 0;
    from_ = current;
    targets_ = current;
    if (sequence_.postures > 0) place(sequence_.posture[0], to_);
}

void KickMotion::tick(const KickSensors& sensors) {
    if (!started_ || done()) return;
    inPhase_ += kCycleSeconds;
    elapsed_ += kCycleSeconds;
    const double length = sequence_.posture[phase_].duration;
    // A share past the end (rounding of the cycles) holds the posture itself.
    const double share = length > 0 ? std::min(1.0, inPhase_ / length) : 1.0;
    for (int side = 0; side < 2; ++side) {
        for (int j = 0; j < kLegJoints; ++j)
            targets_.leg[side][j] =
                from_.leg[side][j] + share * (to_.leg[side][j] - from_.leg[side][j]);
        for (int j = 0; j < kArmJoints; ++j)
            targets_.arm[side][j] =
                from_.arm[side][j] + share * (to_.arm[side][j] - from_.arm[side][j]);
    }
    // The next phase starts from this posture as planned, not from the balance's corrections.
    const KickTargets planned = targets_;
    // The standing leg pushes against the way the torso tips: the ankle against pitch and roll,
    // the hip against roll. Rolls are taken in the file's frame (right leg kicking).
    const int stand = leftKicks_ ? 0 : 1;
    const double mirror = leftKicks_ ? -1 : 1;
    const double pitchRate = finiteOr0(sensors.pitchRate);
    const double rollRate = mirror * finiteOr0(sensors.rollRate);
    targets_.leg[stand][kAnklePitch] -= sequence_.ankle_pitch_gain * pitchRate;
    targets_.leg[stand][kAnkleRoll] -= mirror * sequence_.ankle_roll_gain * rollRate;
    targets_.leg[stand][kHipRoll] -= mirror * sequence_.hip_roll_gain * rollRate;
    for (int side = 0; side < 2; ++side) {
        for (int j = 0; j < kLegJoints; ++j)
            targets_.leg[side][j] =
                clampTo(targets_.leg[side][j], kLegJointMin[side][j], kLegJointMax[side][j]);
        for (int j = 0; j < kArmJoints; ++j)
            targets_.arm[side][j] = clampTo(targets_.arm[side][j], kickArmJointMin(side == 0, j),
                                            kickArmJointMax(side == 0, j));
    }
    if (share >= 1.0 || inPhase_ + 1e-9 >= length) {
        from_ = planned;
        inPhase_ = 0;
        ++phase_;
        if (!done()) place(sequence_.posture[phase_], to_);
    }
}
