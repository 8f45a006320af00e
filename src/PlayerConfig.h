#ifndef PLAYERCONFIG_H
#define PLAYERCONFIG_H

#include <iosfwd>
#include <string>
#include <vector>

#include "Behaviour/TeamSettings.h"
#include "Kicks/KickParameters.h"
#include "Motion/WalkKick.h"
#include "Motion/WalkParameters.h"

// The settings of the player's config files that it reads once, before it connects. The
// formation and the gait's coefficients are read again during play; here they are only checked.
struct PlayerConfig {
    WalkParameters walk;
    WalkFile walkFile = WalkFile::Absent;
    TeamSettings team;
    TeamFile teamFile = TeamFile::Absent;
    KickParameters kicks;
    KickFile kickFile = KickFile::Absent;
    WalkKickParameters walkKick;
    WalkKickFile walkKickFile = WalkKickFile::Absent;
};

// The config files by name, in the order they are read: walk.conf, team.conf, kicks.conf,
// formation.conf, pso.in, walkkick.conf.
extern const char* const kConfigFileNames[];
extern const int kConfigFileCount;

// Reads every config file of `folder` ("" for the working directory) as the player does at start
// and returns one line per faulty file, "FILE:LINE: setting: why" (or "FILE: why" where no line
// applies). An absent file is no fault: the player then plays without it (built-in formation,
// older gait, older kick, each player in its own area, no kick from the walk).
std::vector<std::string> readPlayerConfig(const std::string& folder, PlayerConfig& config);

// Reads one file as the config file `name` (one of kConfigFileNames); "" when it is sound.
std::string readConfigFile(const std::string& name, const std::string& path, PlayerConfig& config);

// The gait's tuning file as the player reads it (Player::Read_File): ten finite numbers, anything
// after them ignored. "" or the fault naming the coefficient and its line.
std::string checkTuningFile(const std::string& path);

// `Moravelkin --check-config TARGET...`: each target a config folder, or KIND=FILE to read FILE
// as the config file KIND (e.g. walk.conf=reports/walk/walk.conf). Writes each fault to `errors`
// and returns the exit status: 0 when all is sound, 1 on a fault, 2 for a usage error.
int checkConfig(const std::vector<std::string>& targets, std::ostream& errors);

#endif  // PLAYERCONFIG_H
