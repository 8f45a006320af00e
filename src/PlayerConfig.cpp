/*
 * Checks the player's config files the way the player reads them at start and reports each fault
 * as one line. A file's name picks its kind through its position in kConfigFileNames, and
 * readConfigFile hands the file to that kind's loader or checker. readPlayerConfig applies this to
 * every config file present in a folder. checkConfig serves the command line: it runs each target
 * as a folder or as a KIND=FILE pair, collects the faults, prints them all at the end and turns
 * them into an exit status.
 */
#include "PlayerConfig.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "Agent/TuningFile.h"
#include "Utilities/SettingsFile.h"
#include "WorldModel/Formation.h"

// The position of each name is its kind number in readConfigFile's switch, so reordering this list
// changes which loader reads which file.
const char* const kConfigFileNames[] = {"walk.conf",      "team.conf", "kicks.conf",
                                        "formation.conf", "pso.in",    "walkkick.conf"};
// Must equal the number of names above; every loop over the names stops here.
const int kConfigFileCount = 6;

namespace {

bool isFolder(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The kind number of a config file name, or -1 for any other name; the match is exact.
int kindOf(const std::string& name) {
    for (int k = 0; k < kConfigFileCount; ++k)
        if (name == kConfigFileNames[k]) return k;
    return -1;
}

// The names joined by ", ", used in messages, e.g. "walk.conf, team.conf, ...".
std::string kindList() {
    std::string list;
    for (int k = 0; k < kConfigFileCount; ++k)
        list += std::string(k == 0 ? "" : ", ") + kConfigFileNames[k];
    return list;
}

// Line of the character at `offset` of `text`, counted from 1.
int lineAt(const std::string& text, std::size_t offset) {
    return 1 + int(std::count(text.begin(), text.begin() + std::min(offset, text.size()), '\n'));
}

}  // namespace

std::string checkTuningFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return path + ": cannot be read";
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    // The player's reader takes the numbers with the stream's >>; so does this one, and it
    // notes where each starts for the message.
    std::istringstream in(text);
    // Only the first kGaitCoefficientCount numbers are checked, and the loop stops after them, so
    // trailing text is never read.
    for (int k = 0; k < kGaitCoefficientCount; ++k) {
        in >> std::ws;
        // At the end the message names the last line, not the empty one after its newline.
        const std::size_t start =
            in.eof() ? (text.empty() ? 0 : text.size() - 1) : std::size_t(in.tellg());
        double value = 0;
        const std::string name = "coefficient " + std::to_string(k + 1);
        const std::string where = path + ":" + std::to_string(lineAt(text, start));
        // For example, a file that runs out after 9 numbers stops here at k = 9 and reports that
        // it holds 9.
        if (in.eof())
            return where + ": " + name + ": missing: the file holds " + std::to_string(k) +
                   " numbers, not " + std::to_string(kGaitCoefficientCount);
        if (!(in >> value) || !std::isfinite(value)) {
            // Re-reads from the number's start so that the message quotes the whole offending
            // word, not what a failed >> left behind.
            std::istringstream rest(text.substr(start));
            std::string word;
            rest >> word;
            return where + ": " + name + ": '" + word + "' is not a number";
        }
    }
    return "";
}

std::string readConfigFile(const std::string& name, const std::string& path, PlayerConfig& config) {
    const int kind = kindOf(name);
    if (kind < 0) return path + ": not a config file (the config files are " + kindList() + ")";
    if (!settings_file::exists(path)) return path + ": no such file";
    // The same loaders as the player's start, which skip an absent file.
    std::string error;
    switch (kind) {
        case 0:
            config.walkFile = loadWalkFile(path, config.walk, error);
            return error;
        case 1:
            config.teamFile = loadTeamFile(path, config.team, error);
            return error;
        case 2:
            config.kickFile = loadKickFile(path, config.kicks, error);
            return error;
        // The formation is read into a local and then dropped, so it is only checked and `config`
        // stays as it was.
        case 3: {
            Formation formation;
            formation.read(path, error);
            return error;
        }
        case 4:
            return checkTuningFile(path);
        default:
            config.walkKickFile = loadWalkKickFile(path, config.walkKick, error);
            return error;
    }
}

std::vector<std::string> readPlayerConfig(const std::string& folder, PlayerConfig& config) {
    std::vector<std::string> faults;
    for (int k = 0; k < kConfigFileCount; ++k) {
        const std::string path =
            folder.empty() ? kConfigFileNames[k] : folder + "/" + kConfigFileNames[k];
        // An absent file is skipped here, so it never becomes a fault.
        if (!settings_file::exists(path)) continue;
        const std::string fault = readConfigFile(kConfigFileNames[k], path, config);
        if (!fault.empty()) faults.push_back(fault);
    }
    return faults;
}

int checkConfig(const std::vector<std::string>& targets, std::ostream& errors) {
    if (targets.empty()) {
        errors << "usage: Moravelkin --check-config FOLDER|KIND=FILE...   (KIND: " << kindList()
               << ")" << std::endl;
        return 2;
    }
    std::vector<std::string> faults;
    for (const std::string& target : targets) {
        // Each target gets a fresh config, so no target's settings carry over to the next.
        PlayerConfig config;
        const std::string::size_type equals = target.find('=');
        // Only a text before '=' that is a config file name makes a KIND=FILE pair; any other
        // target, even one containing '=', is taken as a folder.
        if (equals != std::string::npos && kindOf(target.substr(0, equals)) >= 0) {
            const std::string fault =
                readConfigFile(target.substr(0, equals), target.substr(equals + 1), config);
            if (!fault.empty()) faults.push_back(fault);
        } else if (isFolder(target)) {
            for (const std::string& fault : readPlayerConfig(target, config))
                faults.push_back(fault);
        } else {
            faults.push_back(target + ": " +
                             (settings_file::exists(target) ? "not a folder" : "no such folder") +
                             " (give a config folder, or KIND=FILE with KIND one of " + kindList() +
                             ")");
        }
    }
    // The faults are printed only after every target has been read.
    for (const std::string& fault : faults) errors << fault << std::endl;
    return faults.empty() ? 0 : 1;
}
