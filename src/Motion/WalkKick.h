#ifndef MOTION_WALKKICK_H
#define MOTION_WALKKICK_H

#include <string>

// The kick from the walk, read once at start from walkkick.conf: one step of the walk, asked
// for ahead, in which the swinging foot goes fast past its landing point through the ball and
// comes back under the body to land where the walk puts it. Lengths in metres.
struct WalkKickParameters {
    double strength = 1;    // the kick the ball play asks for: 0 none, 1 the full reach
    double reach = 0.15;    // at full strength the foot goes this far beyond its landing point
    double peak = 0.65;     // the share of the step at which the foot is farthest forwards
    double lift = 0.025;    // the foot is lifted this much higher than in a walking step
    double duration = 1.2;  // the kick step takes this many walking steps' time
    double speed = 0.45;    // m/s: the robot walks at the ball and on through the kick this fast
    // 1: the ball play kicks from the walk when an opponent would reach the ball first; 0: only
    // the kick trials do (in self-play matches the players fell more often with it).
    double in_play = 0;
};

// The kick step's change to the walk's swing at one moment: the foot's forward offset from the
// walk's path and its extra lift.
struct KickSwing {
    double ahead = 0;
    double lift = 0;
};

// The swing of a kick step of `strength` (0 to 1) at share `s` (0 to 1) of the step: nothing at
// both ends and at rest there, farthest forwards at the `peak` share.
KickSwing kickSwing(const WalkKickParameters& parameters, double strength, double s);

// Which step kicks: a request names the foot; the next step that foot begins swinging is the
// kick step, then the request is spent. Kept by the walk engine; nothing is allocated.
class WalkKick {
  public:
    explicit WalkKick(const WalkKickParameters& parameters = WalkKickParameters())
        : p_(parameters) {}

    const WalkKickParameters& parameters() const { return p_; }
    void setParameters(const WalkKickParameters& parameters) { p_ = parameters; }

    // Asks the next step of the left (true) or right foot to kick with `strength`, clamped to 0
    // to 1 (not a number: the file's strength). A later request replaces an earlier one.
    void request(bool leftFoot, double strength);
    void cancel();
    bool pending() const { return pending_; }
    bool pendingLeft() const { return pendingLeft_; }

    // A step begins with the left (true) or right foot swinging: whether it is the kick step.
    bool beginStep(bool leftSwings);
    // Back to walking, as after a fall: no request, no kick step.
    void reset();
    bool kickStep() const { return kickStep_; }
    // The current step's duration given the walk's.
    double stepDuration(double walkStep) const;
    // The current step's change to the swing at share `s` (none outside the kick step).
    KickSwing swing(double s) const;
    // Kick steps begun since construction; tells a caller that its kick was played.
    long kicks() const { return kicks_; }

  private:
    WalkKickParameters p_;
    bool pending_ = false;
    bool pendingLeft_ = false;
    double pendingStrength_ = 0;
    bool kickStep_ = false;
    double strength_ = 0;
    long kicks_ = 0;
};

// Reads `path`: every setting of WalkKickParameters exactly once as "name value", "#" starting a
// comment; in_play is 0 or 1. On any fault false, `parameters` untouched, and one line in `error`
// naming the file, the line and the setting.
bool readWalkKickParameters(const std::string& path, WalkKickParameters& parameters,
                            std::string& error);

// A player's walkkick.conf: absent (the ball play has no kick from the walk), read, or faulty.
enum class WalkKickFile { Absent, Read, Faulty };
WalkKickFile loadWalkKickFile(const std::string& path, WalkKickParameters& parameters,
                              std::string& error);

#endif
