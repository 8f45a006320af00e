#ifndef MOTION_WALKPARAMETERS_H
#define MOTION_WALKPARAMETERS_H

#include <string>

// The walk engine's settings, read once at start from walk.conf. Lengths in metres, angles in
// degrees, times in seconds. The names in the file are the member names; the file must give
// every one but the optional ones (stride_scale, speed_lean and the two rate gains of the
// footholds), and the values here are those of the shipped config/walk.conf.
struct WalkParameters {
    // Timing and shape of a step.
    double step_duration = 0.18;  // one step, lift-off to touch-down of the swinging foot
    double step_height = 0.03;    // highest lift of the swinging foot
    double swing_smoothing = 1;   // 1: the swinging foot starts and lands at rest; 0: evenly
    double hip_height = 0.175;    // hip joints above the ankles while walking
    double foot_spread = 0.0;     // each ankle this much farther out than its hip joint
    double torso_lean = 8;        // forward pitch of the torso against the legs
    double com_offset = 0.01;     // the feet stand this far behind the hips (centre of mass)
    // The pendulum: its height sets how fast the body sways and falls over the standing foot.
    double pendulum_height = 0.22;
    double sway_gain = 1.0;  // scales the sideways sway the pendulum asks for

    // Top speeds (gain 1 of the callers) and how fast the wanted velocity may change.
    double max_forward = 0.8;        // m/s
    double max_backward = 0.3;       // m/s
    double max_sideways = 0.42;      // m/s
    double max_turn = 185;           // degrees per second
    double acceleration = 1.5;       // m/s^2, forwards and sideways, speeding up
    double deceleration = 6.0;       // m/s^2, slowing down
    double turn_acceleration = 600;  // degrees per second^2
    // A step's shares of the largest step forwards, sideways and turning add up to at most 1,
    // with this much more for turning while walking forwards (share times share).
    double turn_coupling = 2;
    // Optional (1 when the file leaves it out, as before it existed): the steps forwards and
    // backwards are this much longer than the wanted speed takes, making up for the feet slipping
    // back on the grass, so that the robot goes at the speed it is asked.
    double stride_scale = 1.03;

    // Balance feedback from the torso's gyroscope (degrees of joint per degree/second of rate)
    // and from its tilt (metres of step placement per degree of tilt).
    double ankle_pitch_gain = 0;
    double ankle_roll_gain = 0.02;
    double hip_roll_gain = 0.0;
    double step_pitch_gain = 0.002;
    double step_roll_gain = 0.001;
    // Optional (0 when left out, as before they existed): the torso leans this much more per
    // m/s of forward walking (degrees per m/s), and the torso's rate of tipping moves the next
    // foothold as its tilt does (metres per degree/second: the capture point's velocity term).
    double speed_lean = 0;
    double step_pitch_rate_gain = 0;
    double step_roll_rate_gain = 0;
    // Optional (0 when left out): the hips rise over the supporting foot so that the supporting
    // leg keeps the length it has at the step's ends, walking forwards and backwards (1: all
    // the way, 0: the hips stay at hip_height). The knees then bend and stretch much less in a
    // step, which the joints' top speed limits at a fast walk.
    double stance_rise = 0;

    // The arms swing against the legs: degrees of shoulder pitch per metre of the opposite
    // foot ahead of the body.
    double arm_swing = 150;
    // Proportional gain of the joints that follow the targets, in percent per cycle.
    double joint_gain = 90;
    // The joints aim this many cycles ahead along their targets' motion, making up for the
    // cycle the server takes to report an angle.
    double joint_lead = 0;
};

// A step lasts whole server cycles: the first number of them that reaches step_duration.
double stepSeconds(const WalkParameters& parameters);

// Reads `path`. Every setting must appear exactly once as "name value" on a line of its own;
// "#" starts a comment. On any fault the result is false, `parameters` is untouched and `error`
// holds one line naming the file, the line (where there is one) and the setting.
bool readWalkParameters(const std::string& path, WalkParameters& parameters, std::string& error);

// A player's walk file: absent (the player walks with the older gait), read, or faulty.
enum class WalkFile { Absent, Read, Faulty };
// Reads `path` if a file of that name exists; Faulty with `error` as readWalkParameters says.
WalkFile loadWalkFile(const std::string& path, WalkParameters& parameters, std::string& error);

// Checks the settings against their ranges and the leg's reach; empty when they are sound,
// otherwise the name of the first bad setting and why.
std::string checkWalkParameters(const WalkParameters& parameters);

#endif
