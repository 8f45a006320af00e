// team.conf: the shipped file reads, and each kind of fault gives one line naming the file, the
// line and the setting. Faults are made by editing the shipped text.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Behaviour/TeamSettings.h"
#include "TempFolder.h"
#include "support/WalkFile.h"

namespace {

// CONFIG_DIR is a compile definition naming the folder of the shipped configuration.
const std::string kShipped = std::string(CONFIG_DIR) + "/team.conf";

TEST(TeamSettings, TheShippedFileReadsAsTheDefaults) {
    TeamSettings read;
    // Starting from -1 means that matching the default proves the file set spacing itself.
    read.spacing = -1;
    std::string error;
    ASSERT_TRUE(readTeamSettings(kShipped, read, error)) << error;
    const TeamSettings defaults;
    EXPECT_DOUBLE_EQ(read.spacing, defaults.spacing);
    EXPECT_DOUBLE_EQ(read.hysteresis, defaults.hysteresis);
    EXPECT_DOUBLE_EQ(read.set_piece_distance, defaults.set_piece_distance);
    EXPECT_DOUBLE_EQ(read.no_second_touch, defaults.no_second_touch);
    // The server keeps opponents 2 m from the ball at set pieces: the margin must stay.
    EXPECT_GT(read.set_piece_distance, 2.0);
}

TEST(TeamSettings, EachFaultIsNamedWithItsLine) {
    struct Case {
        const char* what;
        const char* setting;
        const char* line;  // replaces the line setting `setting`
        const char* expected;
    };
    const Case cases[] = {
        {"unknown", "spacing", "spaceing 2", "unknown setting 'spaceing'"},
        {"not a number", "spacing", "spacing two", "spacing: 'two' is not a number"},
        {"out of range", "spacing", "spacing 7", "spacing: 7 is outside 0 to 6"},
        {"negative time", "no_second_touch", "no_second_touch -1",
         "no_second_touch: -1 is outside"},
        {"missing value", "hysteresis", "hysteresis", "hysteresis: the value is missing"},
        {"trailing word", "advance", "advance 3 m", "advance: unexpected 'm' after the value"},
        {"not finite", "walk_speed", "walk_speed nan", "walk_speed: 'nan' is not a number"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        int line = 0;
        // The returned line must be positive; it is the line number the expected error prefix
        // needs.
        const std::string text = walkFileWith(kShipped, c.setting, c.line, line);
        ASSERT_GT(line, 0) << c.setting;
        const std::string path = folder.path + "/team.conf";
        std::ofstream(path) << text;
        TeamSettings settings;
        // A failed load must leave this preset value in place.
        settings.spacing = 1.25;
        std::string error;
        EXPECT_EQ(loadTeamFile(path, settings, error), TeamFile::Faulty) << c.what;
        // rfind with position 0 equals 0 only when the error begins with "path:line: ".
        EXPECT_EQ(error.rfind(path + ":" + std::to_string(line) + ": ", 0), 0u)
            << c.what << ": " << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
        EXPECT_DOUBLE_EQ(settings.spacing, 1.25) << c.what << ": settings changed";
    }
}

TEST(TeamSettings, MissingRepeatedAbsentAndFolder) {
    TempFolder folder;
    TeamSettings settings;
    std::string error;
    // A file that does not exist is reported as Absent rather than Faulty.
    EXPECT_EQ(loadTeamFile(folder.path + "/team.conf", settings, error), TeamFile::Absent);

    int line = 0;
    const std::string path = folder.path + "/team.conf";
    std::ofstream(path) << walkFileWith(kShipped, "clearance", "# clearance removed", line);
    EXPECT_EQ(loadTeamFile(path, settings, error), TeamFile::Faulty);
    // A required setting left out of the file gives an error with the path but no line number.
    EXPECT_EQ(error, path + ": setting 'clearance' is missing");

    // The setting's line becomes two lines, so the repeat sits on line + 1 and points back to
    // line.
    std::ofstream(path) << walkFileWith(kShipped, "clearance", "clearance 0.5\nclearance 0.7",
                                        line);
    EXPECT_EQ(loadTeamFile(path, settings, error), TeamFile::Faulty);
    EXPECT_EQ(error, path + ":" + std::to_string(line + 1) + ": clearance: already set on line " +
                         std::to_string(line));

    // Passing a folder instead of a file is Faulty, with no line number.
    EXPECT_EQ(loadTeamFile(folder.path, settings, error), TeamFile::Faulty);
    EXPECT_EQ(error, folder.path + ": is not a file");
}

}  // namespace
