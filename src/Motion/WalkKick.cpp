/*
 * Reads the kick settings and shapes the kick step's swing. A request waits until beginStep sees
 * the named foot start to swing. That step becomes the kick step, with its strength fixed. Until
 * the next beginStep, stepDuration stretches the step, and swing adds kickSwing's forward bump and
 * extra lift.
 */
#include "Motion/WalkKick.h"

#include <algorithm>
#include <cmath>

#include "Utilities/Clamp.h"
#include "Utilities/SettingsFile.h"

namespace {

const SettingRange<WalkKickParameters> kSettings[] = {
    {"strength", &WalkKickParameters::strength, 0, 1},
    {"reach", &WalkKickParameters::reach, 0, 0.15},
    // The foot must speed up from rest and slow down again within the step.
    {"peak", &WalkKickParameters::peak, 0.5, 0.85},
    {"lift", &WalkKickParameters::lift, 0, 0.04},
    {"duration", &WalkKickParameters::duration, 1, 2},
    {"speed", &WalkKickParameters::speed, 0.1, 0.8},
    {"in_play", &WalkKickParameters::in_play, 0, 1},
};
// Index of in_play in kSettings, used to find its line in the file; this holds only while in_play
// stays the table's last entry.
const int kInPlay = sizeof(kSettings) / sizeof(kSettings[0]) - 1;

}  // namespace

KickSwing kickSwing(const WalkKickParameters& p, double strength, double s) {
    KickSwing swing;
    // Outside the open interval, NaN included, the swing is zero.
    if (!(s > 0 && s < 1)) return swing;
    // sin^2 of pi u rises from rest to 1 at u = 1/2 and back to rest; u = s^k puts that top at
    // the peak share (k >= 1 for a peak from half way on, which keeps the start at rest).
    const double k = std::log(0.5) / std::log(clampTo(p.peak, 0.5, 0.85));
    const double bump = std::sin(M_PI * std::pow(s, k));
    swing.ahead = clampTo(strength, 0.0, 1.0) * p.reach * bump * bump;
    swing.lift = p.lift * std::sin(M_PI * s);
    return swing;
}

void WalkKick::request(bool leftFoot, double strength) {
    pending_ = true;
    pendingLeft_ = leftFoot;
    pendingStrength_ = std::isnan(strength) ? p_.strength : clampTo(strength, 0.0, 1.0);
}

void WalkKick::cancel() { pending_ = false; }

void WalkKick::reset() {
    pending_ = false;
    kickStep_ = false;
}

bool WalkKick::beginStep(bool leftSwings) {
    // A request for the other foot stays pending for that foot's next step; every call resets
    // kickStep_, so a kick lasts one step.
    kickStep_ = pending_ && pendingLeft_ == leftSwings;
    if (kickStep_) {
        pending_ = false;
        strength_ = pendingStrength_;
        ++kicks_;
    }
    return kickStep_;
}

double WalkKick::stepDuration(double walkStep) const {
    // E.g. a 0.18 s walking step with duration 1.2 gives a 0.216 s kick step.
    return kickStep_ ? walkStep * clampTo(p_.duration, 1.0, 2.0) : walkStep;
}

KickSwing WalkKick::swing(double s) const {
    return kickStep_ ? kickSwing(p_, strength_, s) : KickSwing();
}

bool readWalkKickParameters(const std::string& path, WalkKickParameters& parameters,
                            std::string& error) {
    WalkKickParameters read = parameters;
    int lines[sizeof(kSettings) / sizeof(kSettings[0])];
    if (!readSettingsFile(path, kSettings, read, error, lines)) return false;
    // The range check lets a value such as 0.5 through; only the two exact values pass here.
    if (read.in_play != 0 && read.in_play != 1) {
        error = path + ":" + std::to_string(lines[kInPlay]) +
                ": in_play: " + settings_file::number(read.in_play) + " is neither 0 nor 1";
        return false;
    }
    parameters = read;
    return true;
}

WalkKickFile loadWalkKickFile(const std::string& path, WalkKickParameters& parameters,
                              std::string& error) {
    if (!settings_file::exists(path)) return WalkKickFile::Absent;
    return readWalkKickParameters(path, parameters, error) ? WalkKickFile::Read
                                                           : WalkKickFile::Faulty;
}
