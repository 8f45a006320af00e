#include "Kicks/KickParameters.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "Motion/LegGeometry.h"
#include "Utilities/SettingsFile.h"
#include "Utilities/SimulationCycle.h"

const char* const kLongPostureNames[] = {"shift", "lift",   "draw",  "swing",
                                         "rise",  "follow", "settle"};
const int kLongPostureCount = sizeof(kLongPostureNames) / sizeof(kLongPostureNames[0]);
const char* const kShortPostureNames[] = {"shift", "draw", "strike", "settle"};
const int kShortPostureCount = sizeof(kShortPostureNames) / sizeof(kShortPostureNames[0]);

static_assert(sizeof(kLongPostureNames) / sizeof(kLongPostureNames[0]) <=
                  KickSequence::kMostPostures,
              "the long kick's postures fit a sequence");
// The strikes named in the constructor.
static_assert(sizeof(kLongPostureNames) / sizeof(kLongPostureNames[0]) == 7,
              "the long kick's swing and rise are its postures 3 and 4");

// The long kick's rise: the foot going on up through the ball after the swing.
const int kLongRise = 4;

const double kReachStrengths[kReachRows] = {0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0};

KickParameters::KickParameters() {
    longKick.postures = kLongPostureCount;
    shortKick.postures = kShortPostureCount;
    // The long kick's strike is the swing and the foot rising through the ball; the short one's
    // its strike.
    longKick.strikeFirst = 3;
    longKick.strikeCount = 2;
    shortKick.strikeFirst = 2;
    shortKick.strikeCount = 1;
}

namespace {

// Arm joints 1 (pitch) and 2 (roll) of the server's robot; index 0 the right arm.
const double kArmMin[2][kArmJoints] = {{-120, -95}, {-120, -1}};
const double kArmMax[2][kArmJoints] = {{120, 1}, {120, 95}};
// One cycle is the shortest phase the player can play; a kick is over within seconds.
const double kShortestPhase = kCycleSeconds;
const double kLongestPhase = 3;

const char* const kLegNames[kLegJoints] = {"hip_yaw", "hip_roll",    "hip_pitch",
                                           "knee",    "ankle_pitch", "ankle_roll"};
const char* const kArmNames[kArmJoints] = {"arm_pitch", "arm_roll"};

// What a setting holds: a posture's duration or joint, or one of the sequence's gains.
enum class Field { Duration, KickLeg, StandLeg, KickArm, StandArm, Gain, Reach };
// The farthest a kick can be said to go: the field is 21 m long.
const double kFarthestReach = 30;
const char* const kGainNames[] = {"ankle_pitch_gain", "ankle_roll_gain", "hip_roll_gain",
                                  "joint_gain"};

struct Setting {
    std::string name;
    int kick;     // 0 long, 1 short
    int posture;  // within the kick; unused for gains
    Field field;
    int index;  // the joint or gain
    double min;
    double max;
};

double& slot(KickParameters& p, const Setting& s) {
    KickSequence& sequence = s.kick == 0 ? p.longKick : p.shortKick;
    KickPosture& posture = sequence.posture[s.posture];
    switch (s.field) {
        case Field::Duration:
            return posture.duration;
        case Field::KickLeg:
            return posture.kickLeg[s.index];
        case Field::StandLeg:
            return posture.standLeg[s.index];
        case Field::KickArm:
            return posture.kickArm[s.index];
        case Field::StandArm:
            return posture.standArm[s.index];
        case Field::Reach:
            return p.longReach.metres[s.index];
        case Field::Gain:
            break;
    }
    double* gains[] = {&sequence.ankle_pitch_gain, &sequence.ankle_roll_gain,
                       &sequence.hip_roll_gain, &sequence.joint_gain};
    return *gains[s.index];
}

double value(const KickParameters& p, const Setting& s) {
    return slot(const_cast<KickParameters&>(p), s);
}

std::vector<Setting> makeSettings() {
    std::vector<Setting> settings;
    const char* const kicks[] = {"long", "short"};
    const char* const* names[] = {kLongPostureNames, kShortPostureNames};
    const int counts[] = {kLongPostureCount, kShortPostureCount};
    for (int kick = 0; kick < 2; ++kick) {
        const std::string prefix = std::string(kicks[kick]) + ".";
        for (int p = 0; p < counts[kick]; ++p) {
            const std::string posture = prefix + names[kick][p] + ".";
            settings.push_back(
                {posture + "duration", kick, p, Field::Duration, 0, kShortestPhase, kLongestPhase});
            for (int j = 0; j < kLegJoints; ++j) {
                settings.push_back({posture + "kick_" + kLegNames[j], kick, p, Field::KickLeg, j,
                                    kickLegJointMin(true, j), kickLegJointMax(true, j)});
                settings.push_back({posture + "stand_" + kLegNames[j], kick, p, Field::StandLeg, j,
                                    kickLegJointMin(false, j), kickLegJointMax(false, j)});
            }
            for (int j = 0; j < kArmJoints; ++j) {
                settings.push_back({posture + "kick_" + kArmNames[j], kick, p, Field::KickArm, j,
                                    kickArmJointMin(true, j), kickArmJointMax(true, j)});
                settings.push_back({posture + "stand_" + kArmNames[j], kick, p, Field::StandArm, j,
                                    kickArmJointMin(false, j), kickArmJointMax(false, j)});
            }
        }
        for (int g = 0; g < 3; ++g)
            settings.push_back({prefix + kGainNames[g], kick, 0, Field::Gain, g, -1, 1});
        settings.push_back({prefix + kGainNames[3], kick, 0, Field::Gain, 3, 1, 150});
    }
    for (int row = 0; row < kReachRows; ++row) {
        const int percent = static_cast<int>(std::lround(kReachStrengths[row] * 100));
        settings.push_back(
            {"long.reach_" + std::to_string(percent), 0, 0, Field::Reach, row, 0, kFarthestReach});
    }
    return settings;
}

const std::vector<Setting>& settings() {
    static const std::vector<Setting> all = makeSettings();
    return all;
}

std::string number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string outside(const Setting& s, const std::string& text) {
    return s.name + ": " + text + " is outside " + number(s.min) + " to " + number(s.max);
}

bool isReach(const Setting& s) { return s.field == Field::Reach; }
bool isRise(const Setting& s) {
    return s.kick == 0 && s.posture == kLongRise && s.field != Field::Reach &&
           s.field != Field::Gain;
}

// Without a rise of its own the foot rises half way from the swing to the follow-through, in half
// the follow-through's time: the strike of a file without it, played as it was written.
void riseHalfWay(KickSequence& kick) {
    const KickPosture& swing = kick.posture[kLongRise - 1];
    KickPosture& follow = kick.posture[kLongRise + 1];
    KickPosture& rise = kick.posture[kLongRise];
    follow.duration = std::max(follow.duration / 2, kShortestPhase);
    rise.duration = follow.duration;
    for (int j = 0; j < kLegJoints; ++j) {
        rise.kickLeg[j] = (swing.kickLeg[j] + follow.kickLeg[j]) / 2;
        rise.standLeg[j] = (swing.standLeg[j] + follow.standLeg[j]) / 2;
    }
    for (int j = 0; j < kArmJoints; ++j) {
        rise.kickArm[j] = (swing.kickArm[j] + follow.kickArm[j]) / 2;
        rise.standArm[j] = (swing.standArm[j] + follow.standArm[j]) / 2;
    }
}

}  // namespace

double kickLegJointMin(bool kicking, int joint) { return kLegJointMin[kicking ? 0 : 1][joint]; }
double kickLegJointMax(bool kicking, int joint) { return kLegJointMax[kicking ? 0 : 1][joint]; }
double kickArmJointMin(bool kicking, int joint) { return kArmMin[kicking ? 0 : 1][joint]; }
double kickArmJointMax(bool kicking, int joint) { return kArmMax[kicking ? 0 : 1][joint]; }

std::string checkKickParameters(const KickParameters& p) {
    for (const Setting& s : settings()) {
        const double v = value(p, s);
        if (!(v >= s.min && v <= s.max)) return outside(s, number(v));
    }
    return "";
}

bool readKickParameters(const std::string& path, KickParameters& parameters, std::string& error) {
    // The file's lines go through the reader every settings file shares; the kicks' settings are
    // built at start (one per joint of each posture), so its table is made here.
    const std::vector<Setting>& all = settings();
    const std::size_t count = all.size();
    std::vector<const char*> names(count);
    std::vector<double> mins(count), maxs(count), values(count);
    std::vector<int> lines(count);
    for (std::size_t k = 0; k < count; ++k) {
        names[k] = all[k].name.c_str();
        mins[k] = all[k].min;
        maxs[k] = all[k].max;
    }
    // Files written before the long kick had its rise and its table of reaches leave them out.
    std::unique_ptr<bool[]> optional(new bool[count]);
    for (std::size_t k = 0; k < count; ++k) optional[k] = isRise(all[k]) || isReach(all[k]);
    if (!settings_file::read(path, names.data(), mins.data(), maxs.data(), static_cast<int>(count),
                             values.data(), lines.data(), error, optional.get()))
        return false;
    // Each group is given whole or not at all: a part of one is a slip.
    for (bool (*inGroup)(const Setting&) : {isRise, isReach}) {
        bool given = false;
        const Setting* missing = nullptr;
        for (std::size_t k = 0; k < count; ++k) {
            if (!inGroup(all[k])) continue;
            if (lines[k] != 0)
                given = true;
            else if (missing == nullptr)
                missing = &all[k];
        }
        if (given && missing != nullptr) {
            error = path + ": setting '" + missing->name + "' is missing";
            return false;
        }
    }
    bool riseGiven = false, reachGiven = false;
    for (std::size_t k = 0; k < count; ++k) {
        riseGiven = riseGiven || (isRise(all[k]) && lines[k] != 0);
        reachGiven = reachGiven || (isReach(all[k]) && lines[k] != 0);
    }
    KickParameters read = parameters;
    for (std::size_t k = 0; k < count; ++k)
        if (lines[k] != 0 || !optional[k]) slot(read, all[k]) = values[k];
    if (!riseGiven) riseHalfWay(read.longKick);
    // Without a table nothing is known of how far the long kick goes at each strength.
    if (!reachGiven) read.longReach = KickReach{};
    parameters = read;
    return true;
}

KickFile loadKickFile(const std::string& path, KickParameters& parameters, std::string& error) {
    if (!settings_file::exists(path)) return KickFile::Absent;
    return readKickParameters(path, parameters, error) ? KickFile::Read : KickFile::Faulty;
}
