#ifndef KICKS_KICKPARAMETERS_H
#define KICKS_KICKPARAMETERS_H

#include <string>

// The kicks' key postures, read once at start from kicks.conf. Every posture is written for the
// right leg kicking and the left one standing, in each joint's own angles (degrees, as the server
// reports them); a kick with the left leg plays the mirror image (roll joints negated).
enum class KickKind { Long, Short };

// Index of a leg joint in a posture, as in the server's numbering (leg joint 1 to 6).
enum KickLegJoint { kHipYaw, kHipRoll, kHipPitch, kKnee, kAnklePitch, kAnkleRoll, kLegJoints };
// Index of an arm joint the kicks move (arm joints 1 and 2); the others hold the standing ones.
enum KickArmJoint { kArmPitch, kArmRoll, kArmJoints };

struct KickPosture {
    double duration = 0;  // seconds from the previous posture to this one
    double kickLeg[kLegJoints] = {};
    double standLeg[kLegJoints] = {};
    double kickArm[kArmJoints] = {};
    double standArm[kArmJoints] = {};
};

struct KickSequence {
    static constexpr int kMostPostures = 7;
    KickPosture posture[kMostPostures];
    int postures = 0;
    // The standing leg's balance: degrees of joint per degree/second of the torso's rate.
    double ankle_pitch_gain = 0;
    double ankle_roll_gain = 0;
    double hip_roll_gain = 0;
    // Proportional gain of the joints following the postures, in percent per cycle.
    double joint_gain = 90;
    // The strike: these postures' phases are played slower for a kick of less than full
    // strength (see KickMotion::start).
    int strikeFirst = 0;
    int strikeCount = 0;
};

// How far the long kick sends the ball (metres to where it comes to rest) at the strengths
// kReachStrengths, as measured on the simulator (the file's long.reach_20 to long.reach_100).
constexpr int kReachRows = 9;
extern const double kReachStrengths[kReachRows];
struct KickReach {
    double metres[kReachRows] = {};
};

struct KickParameters {
    KickParameters();  // both kicks with their postures counted, every value 0 but the gains
    KickSequence longKick;
    KickSequence shortKick;
    KickReach longReach;  // how far the long kick goes at each strength
    const KickSequence& sequence(KickKind kind) const {
        return kind == KickKind::Long ? longKick : shortKick;
    }
};

// The postures' names in the file, in the order they are played.
extern const char* const kLongPostureNames[];
extern const int kLongPostureCount;
extern const char* const kShortPostureNames[];
extern const int kShortPostureCount;

// Reads `path`: every setting ("long.swing.kick_knee -20", "short.joint_gain 90") exactly once as
// "name value" on a line of its own, "#" starting a comment. On any fault the result is false,
// `parameters` is untouched and `error` holds one line naming the file, the line (where there is
// one), the setting and the value.
bool readKickParameters(const std::string& path, KickParameters& parameters, std::string& error);

// A player's kick file: absent (the player keeps the older kick), read, or faulty.
enum class KickFile { Absent, Read, Faulty };
KickFile loadKickFile(const std::string& path, KickParameters& parameters, std::string& error);

// Empty when every value lies in its range, otherwise the first bad setting's name and why.
std::string checkKickParameters(const KickParameters& parameters);

// The range of a leg or arm joint of a posture, for the leg that kicks (right) or stands (left).
double kickLegJointMin(bool kicking, int joint);
double kickLegJointMax(bool kicking, int joint);
double kickArmJointMin(bool kicking, int joint);
double kickArmJointMax(bool kicking, int joint);

#endif
