#ifndef MOTION_WALKENGINE_H
#define MOTION_WALKENGINE_H

#include "Motion/LegKinematics.h"
#include "Motion/LinearInvertedPendulum.h"
#include "Motion/WalkKick.h"
#include "Motion/WalkParameters.h"
#include "Utilities/SimulationCycle.h"

// What the torso's sensors tell the walk each cycle. Rates in degrees per second, tilts in
// degrees; positive = tipping forwards, tipping to the left.
struct WalkSensors {
    double pitchRate = 0;
    double rollRate = 0;
    double pitchTilt = 0;
    double rollTilt = 0;
};

// Forwards and to the left in m/s, turning left in degrees per second.
struct WalkVelocity {
    double forward = 0;
    double left = 0;
    double turn = 0;
};

// Joint targets in degrees: index 0 the right limb, 1 the left one.
struct WalkOutput {
    LegAngles leg[2];
    double shoulderPitch[2] = {-90, -90};
};

// An omnidirectional walk on the linear inverted pendulum. Each step the body swings over the
// supporting foot as the pendulum does, from where it is towards where the wanted velocity needs
// it at the step's end, and the swinging foot is placed where the pendulum will stand over it in
// the next step. The torso's tilt and rate move the feet and the ankles against a fall. One call
// of tick per server cycle; nothing is allocated.
class WalkEngine {
  public:
    // Cycles over which the joints blend from where they are into the walk's posture.
    static constexpr int kBlendCycles = 15;

    explicit WalkEngine(const WalkParameters& parameters);

    const WalkParameters& parameters() const { return p_; }

    // The wanted velocity, clamped to the top speeds (NaN counts as 0).
    void setVelocity(double forward, double left, double turn);
    // Starts from the given leg angles (blending into the walk's posture), unless already walking.
    void start(const LegAngles (&current)[2]);
    // Slows to a stop, then sets the feet side by side and stands in the walk's posture.
    void stop();
    // Back to not started, as after a fall.
    void reset();
    // One cycle: advances the step and computes the joint targets.
    void tick(const WalkSensors& sensors);

    const WalkOutput& output() const { return out_; }
    // The targets of the tick before, to tell how fast each target moves.
    const WalkOutput& previousOutput() const { return previous_; }
    // This tick ended a step (the swinging foot touched down).
    bool stepEnded() const { return stepEnded_; }
    // Started and neither stood nor reset since.
    bool walking() const { return state_ == State::Blending || state_ == State::Stepping; }
    // Standing in the walk's posture after a stop.
    bool stood() const { return state_ == State::Stood; }
    WalkVelocity wanted() const { return wanted_; }
    WalkVelocity velocity() const { return current_; }
    // The supporting foot of the current step: true = left.
    bool leftSupport() const { return leftSupport_; }
    // Seconds into the current step, and its length (a kick step may be longer).
    double stepPhase() const { return phase_; }
    double stepDuration() const { return stepDuration_; }
    // The kick from the walk: which step kicks and how its swing goes (see WalkKick).
    WalkKick& kick() { return kick_; }
    const WalkKick& kick() const { return kick_; }

    // Where the step places things, for tests: the body (centre of mass) relative to the
    // supporting ankle, and the swinging ankle relative to it, in the supporting foot's frame.
    double bodyX() const { return bodyX_; }
    double bodyY() const { return bodyY_; }
    double swingX() const { return swingX_; }
    double swingY() const { return swingY_; }
    double swingLift() const { return swingLift_; }

  private:
    enum class State { Idle, Blending, Stepping, Stood };

    WalkVelocity nextVelocity(const WalkVelocity& from) const;
    void followWanted();
    void beginStep();
    void computeStep(double t);
    void standingPosture();
    void solve(const WalkSensors& sensors, bool stepping);

    WalkParameters p_;
    LinearInvertedPendulum pendulum_;
    double stepSeconds_;  // a step's whole cycles
    State state_ = State::Idle;
    bool stopping_ = false;
    int blendCycle_ = 0;
    LegAngles blendFrom_[2];

    WalkVelocity wanted_;
    WalkVelocity current_;
    bool stepEnded_ = false;

    // The current step, in the supporting foot's frame (x forwards, y left, yaw in degrees).
    bool leftSupport_ = true;
    double phase_ = 0;  // seconds into the step
    double stepDuration_ = 0;
    WalkKick kick_;
    double stride_ = 0, sideStride_ = 0, turnStep_ = 0;
    double bodyStartX_ = 0, bodyStartY_ = 0, bodyEndX_ = 0, bodyEndY_ = 0;
    double bodyStartYaw_ = 0, bodyEndYaw_ = 0;
    double swingStartX_ = 0, swingStartY_ = 0, swingStartYaw_ = 0;
    double landX_ = 0, landY_ = 0, landYaw_ = 0;

    // This cycle's placement.
    double bodyX_ = 0, bodyY_ = 0, bodyYaw_ = 0;
    double swingX_ = 0, swingY_ = 0, swingYaw_ = 0, swingLift_ = 0;

    // Tilt from the gyroscope, pulled slowly towards the accelerometer's.
    double pitchTilt_ = 0, rollTilt_ = 0;

    WalkOutput out_;
    WalkOutput previous_;
};

#endif
