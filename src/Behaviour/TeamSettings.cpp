/*
 * Reads the team play's settings from a "name value" file through the shared settings reader, with
 * the table below naming each setting, its TeamSettings field and its bounds. It also tells a
 * missing file apart from one that is present but faulty.
 */
#include "Behaviour/TeamSettings.h"

#include "Utilities/SettingsFile.h"

namespace {

// Each entry pairs a name in the file with a member and its lower and upper bound, e.g. walk_speed
// between 0.05 and 3.
const SettingRange<TeamSettings> kSettings[] = {
    {"walk_speed", &TeamSettings::walk_speed, 0.05, 3},
    {"turn_speed", &TeamSettings::turn_speed, 5, 720},
    {"hysteresis", &TeamSettings::hysteresis, 0, 10},
    {"advance", &TeamSettings::advance, -10, 10},
    {"shift_x", &TeamSettings::shift_x, 0, 1.5},
    {"shift_y", &TeamSettings::shift_y, 0, 1.5},
    {"spacing", &TeamSettings::spacing, 0, 6},
    {"place_tolerance", &TeamSettings::place_tolerance, 0.05, 3},
    {"teammate_timeout", &TeamSettings::teammate_timeout, 0.1, 60},
    {"ball_timeout", &TeamSettings::ball_timeout, 0.1, 60},
    {"set_piece_distance", &TeamSettings::set_piece_distance, 0, 9},
    {"centre_circle", &TeamSettings::centre_circle, 0, 9},
    {"clearance", &TeamSettings::clearance, 0, 3},
    {"no_second_touch", &TeamSettings::no_second_touch, 0, 600},
};

}  // namespace

bool readTeamSettings(const std::string& path, TeamSettings& settings, std::string& error) {
    // The file is read into a copy, so a failure part way through leaves the caller's settings as
    // they were.
    TeamSettings read = settings;
    if (!readSettingsFile(path, kSettings, read, error)) return false;
    settings = read;
    return true;
}

TeamFile loadTeamFile(const std::string& path, TeamSettings& settings, std::string& error) {
    if (!settings_file::exists(path)) return TeamFile::Absent;
    return readTeamSettings(path, settings, error) ? TeamFile::Read : TeamFile::Faulty;
}
