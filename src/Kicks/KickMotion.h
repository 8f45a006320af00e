#ifndef KICKS_KICKMOTION_H
#define KICKS_KICKMOTION_H

#include "Kicks/KickParameters.h"
#include "Utilities/SimulationCycle.h"

// Joint targets in degrees: index 0 the right limb, 1 the left one; arms joints 1 and 2.
struct KickTargets {
    double leg[2][kLegJoints] = {};
    double arm[2][kArmJoints] = {};
};

// The torso's rates in degrees per second: positive = tipping forwards, tipping to the left.
struct KickSensors {
    double pitchRate = 0;
    double rollRate = 0;
};

// Plays one kick's key postures: each phase moves every joint linearly in joint space from the
// previous posture (the first from the angles the kick starts at) to the phase's posture over the
// phase's duration, one tick per server cycle; the standing leg's ankle and hip lean against the
// torso's rates. Targets are always within the joints' ranges. Nothing is allocated.
class KickMotion {
  public:
    explicit KickMotion(const KickSequence& sequence) : sequence_(sequence) {}

    // Starts the kick from the current angles with the left leg kicking (mirrored) or the right.
    void start(const KickTargets& current, bool leftKicks);
    // One cycle: advances the time and computes the targets. Does nothing once done.
    void tick(const KickSensors& sensors);
    bool done() const { return phase_ >= sequence_.postures; }
    bool started() const { return started_; }
    // The phase being played (the posture's index), sequence().postures once done.
    int phase() const { return phase_; }
    double elapsed() const { return elapsed_; }
    bool leftKicks() const { return leftKicks_; }
    const KickTargets& targets() const { return targets_; }
    const KickSequence& sequence() const { return sequence_; }
    // The whole kick's duration: the sum of its phases.
    double duration() const;

  private:
    // The posture as joint targets for the leg that kicks, mirrored for the left leg.
    void place(const KickPosture& posture, KickTargets& out) const;

    const KickSequence& sequence_;
    KickTargets from_;     // where the current phase started
    KickTargets to_;       // the current phase's posture
    KickTargets targets_;  // this cycle's targets
    int phase_ = 0;
    double inPhase_ = 0;  // seconds into the current phase
    double elapsed_ = 0;
    bool leftKicks_ = false;
    bool started_ = false;
};

#endif
