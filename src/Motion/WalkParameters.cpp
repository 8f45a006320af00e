/*
 * Holds each walk setting's allowed range and rounds the step time up to whole server cycles. It
 * checks the settings against those ranges, then against how far the leg reaches at hip_height.
 * readWalkParameters fills a copy from the file, checks it, and maps a failing setting's name back
 * to its line in the file. loadWalkFile adds the case of no file at all.
 */
#include "Motion/WalkParameters.h"

#include <algorithm>
#include <cmath>

#include "Motion/LegGeometry.h"
#include "Utilities/SettingsFile.h"
#include "Utilities/SimulationCycle.h"

namespace {

using Setting = SettingRange<WalkParameters>;

// Ranges that keep the engine's arithmetic sound and the robot's joints within their limits.
const Setting kSettings[] = {
    {"step_duration", &WalkParameters::step_duration, 0.08, 1.0},
    {"step_height", &WalkParameters::step_height, 0.0, 0.08},
    {"swing_smoothing", &WalkParameters::swing_smoothing, 0.0, 1.0},
    {"hip_height", &WalkParameters::hip_height, 0.12, kLegLength - 0.002},
    {"foot_spread", &WalkParameters::foot_spread, -0.03, 0.06},
    {"torso_lean", &WalkParameters::torso_lean, -20, 40},
    {"com_offset", &WalkParameters::com_offset, -0.06, 0.06},
    {"pendulum_height", &WalkParameters::pendulum_height, 0.05, 1.0},
    {"sway_gain", &WalkParameters::sway_gain, 0.0, 3.0},
    {"max_forward", &WalkParameters::max_forward, 0.0, 2.0},
    {"max_backward", &WalkParameters::max_backward, 0.0, 2.0},
    {"max_sideways", &WalkParameters::max_sideways, 0.0, 2.0},
    {"max_turn", &WalkParameters::max_turn, 0.0, 360},
    {"acceleration", &WalkParameters::acceleration, 0.01, 20},
    {"deceleration", &WalkParameters::deceleration, 0.01, 20},
    {"turn_acceleration", &WalkParameters::turn_acceleration, 1, 5000},
    {"turn_coupling", &WalkParameters::turn_coupling, 0, 20},
    {"stride_scale", &WalkParameters::stride_scale, 0.5, 2, true},
    {"ankle_pitch_gain", &WalkParameters::ankle_pitch_gain, -1, 1},
    {"ankle_roll_gain", &WalkParameters::ankle_roll_gain, -1, 1},
    {"hip_roll_gain", &WalkParameters::hip_roll_gain, -1, 1},
    {"step_pitch_gain", &WalkParameters::step_pitch_gain, -0.05, 0.05},
    {"step_roll_gain", &WalkParameters::step_roll_gain, -0.05, 0.05},
    {"arm_swing", &WalkParameters::arm_swing, -500, 500},
    {"joint_gain", &WalkParameters::joint_gain, 1, 150},
    {"joint_lead", &WalkParameters::joint_lead, 0, 3},
};
// Also sizes the lines array, which is indexed in kSettings' order.
const int kSettingCount = sizeof(kSettings) / sizeof(kSettings[0]);

// Linear search by name; nullptr for a name not in the table.
const Setting* findSetting(const std::string& name) {
    for (const Setting& setting : kSettings)
        if (name == setting.name) return &setting;
    return nullptr;
}

using settings_file::number;

}  // namespace

double stepSeconds(const WalkParameters& p) {
    // The 1e-9 keeps an exact multiple from rounding up one cycle: with a 0.02 s cycle, 0.18 gives
    // 9 cycles (0.18 s), 0.19 gives 10 (0.2 s); at least one cycle always.
    return std::max(1.0, std::ceil(p.step_duration / kCycleSeconds - 1e-9)) * kCycleSeconds;
}

std::string checkWalkParameters(const WalkParameters& p) {
    for (const Setting& setting : kSettings) {
        const double value = p.*setting.member;
        // The negated test also rejects NaN; the first failing setting in table order is the one
        // reported.
        if (!(value >= setting.min && value <= setting.max))
            return std::string(setting.name) + ": " + number(value) + " is outside " +
                   number(setting.min) + " to " + number(setting.max);
    }
    // The longest step must stay within the leg's reach at the walking height, with the body
    // between the feet: each foot then reaches half a step ahead of or behind the hips.
    const double reach = std::sqrt(kLegLength * kLegLength - p.hip_height * p.hip_height);
    // The limit uses the scaled step the engine takes: with a 0.18 s step, 0.8 m/s and 1.03 give
    // about 0.148 m, so each foot is 0.074 m from the hips.
    const double forwardStep = p.max_forward * p.stride_scale * stepSeconds(p);
    const double backwardStep = p.max_backward * p.stride_scale * stepSeconds(p);
    // Sideways, one step opens the feet by twice the step.
    const double sideStep = p.max_sideways * stepSeconds(p);
    // com_offset shifts the feet from under the hips either way, so its size adds to half the
    // step.
    if (forwardStep / 2 + std::fabs(p.com_offset) > reach)
        return "max_forward: a step of " + number(forwardStep) + " m at step_duration " +
               number(p.step_duration) + " is longer than the leg reaches at hip_height " +
               number(p.hip_height);
    if (backwardStep / 2 + std::fabs(p.com_offset) > reach)
        return "max_backward: a step of " + number(backwardStep) + " m at step_duration " +
               number(p.step_duration) + " is longer than the leg reaches at hip_height " +
               number(p.hip_height);
    // Not halved and not scaled by stride_scale; foot_spread moves each ankle farther out still.
    if (sideStep + p.foot_spread > reach)
        return "max_sideways: a side step of " + number(sideStep) + " m at step_duration " +
               number(p.step_duration) + " is wider than the leg reaches at hip_height " +
               number(p.hip_height);
    return "";
}

bool readWalkParameters(const std::string& path, WalkParameters& parameters, std::string& error) {
    WalkParameters read = parameters;
    // A file without the optional setting walks as before it existed.
    read.stride_scale = 1;
    int lines[kSettingCount];
    // lines receives the line of each setting, in kSettings' order.
    if (!readSettingsFile(path, kSettings, read, error, lines)) return false;
    const std::string problem = checkWalkParameters(read);
    if (!problem.empty()) {
        // Every message from checkWalkParameters starts with a setting name before its first
        // colon, e.g. "max_forward", which finds that setting's line; 0 is used if no setting
        // matched.
        const std::string name = problem.substr(0, problem.find(':'));
        const Setting* setting = findSetting(name);
        const int line = setting ? lines[setting - kSettings] : 0;
        error = path + ":" + std::to_string(line) + ": " + problem;
        return false;
    }
    // Only a read that passes every check replaces the caller's parameters.
    parameters = read;
    return true;
}

WalkFile loadWalkFile(const std::string& path, WalkParameters& parameters, std::string& error) {
    // With no file the parameters stay as they were.
    if (!settings_file::exists(path)) return WalkFile::Absent;
    return readWalkParameters(path, parameters, error) ? WalkFile::Read : WalkFile::Faulty;
}
