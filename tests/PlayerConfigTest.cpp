// The config check: every config file of a folder read as the player reads it, each fault named
// by file, line and setting.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Agent/TuningFile.h"
#include "PlayerConfig.h"
#include "TempFolder.h"

namespace {

// Lines without their newlines; a file that cannot be opened yields an empty vector.
std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Line (from 1) of the first line starting with `prefix`; 0 when there is none.
int lineStarting(const std::vector<std::string>& lines, const std::string& prefix) {
    // compare stops at the line's own length, so a line shorter than prefix simply fails to match
    // instead of throwing.
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (lines[k].compare(0, prefix.size(), prefix) == 0) return int(k) + 1;
    return 0;
}

// The search resumes after the inserted text, so a replacement that contains `from` is not
// expanded again.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, from.size(), to), at += to.size();
}

// The shipped config folder copied into a temporary one, where one file gets broken.
class ShippedFolder {
  public:
    // Copies each of the kConfigFileCount files listed in kConfigFileNames, so every test edits
    // its own copy.
    ShippedFolder() {
        for (int k = 0; k < kConfigFileCount; ++k) folder.copyConfig(kConfigFileNames[k]);
    }
    std::string path(const std::string& name) const { return folder.path + "/" + name; }
    TempFolder folder;
};

// Replace overwrites the chosen line, Remove deletes it, and Repeat inserts a copy directly after
// it.
enum class Edit { Replace, Remove, Repeat };

struct BrokenFile {
    const char* name;
    const char* file;
    Edit edit;
    const char* line;         // the first line starting with this is edited
    const char* replacement;  // for Replace; "{record}" stands for the shipped f1 record
    // The one fault expected: {file} is the file's path, {line} the edited line's number, {next}
    // the one after it, {end} the line of the formation's "$", {f1} that of its header.
    const char* fault;
};

// Failures show the row's name only.
void PrintTo(const BrokenFile& c, std::ostream* os) { *os << c.name; }

class ConfigCheckTable : public testing::TestWithParam<BrokenFile> {};

// Copies the folder, breaks one line of one file, writes it back, and then requires exactly one
// fault from both the reader and the command. The ASSERT stops the test when the shipped file no
// longer has the target line, so a wrong line is never edited.
TEST_P(ConfigCheckTable, NamesTheFileTheLineAndTheSetting) {
    const BrokenFile& c = GetParam();
    ShippedFolder shipped;
    const std::string path = shipped.path(c.file);
    std::vector<std::string> lines = linesOf(path);
    const int line = lineStarting(lines, c.line);
    ASSERT_GT(line, 0) << "no line starting with '" << c.line << "' in " << c.file;
    const std::vector<std::string> formation = linesOf(shipped.path("formation.conf"));
    // Found in formation.conf whichever file is broken, since {f1}, {end} and {record} always
    // refer to the formation.
    const int f1 = lineStarting(formation, "f1"), end = lineStarting(formation, "$");
    std::string record;
    for (int k = f1; k < end; ++k) record += formation[k - 1] + (k + 1 < end ? "\n" : "");

    if (c.edit == Edit::Replace) {
        std::string text = c.replacement;
        replaceAll(text, "{record}", record);
        lines[line - 1] = text;
    } else if (c.edit == Edit::Remove) {
        lines.erase(lines.begin() + (line - 1));
    } else {
        // Inserting at index `line` puts the copy right after the original, so the repeat sits on
        // line {next}.
        lines.insert(lines.begin() + line, lines[line - 1]);
    }
    // Writing "\n" after each element splits a replacement that holds several lines, such as
    // "{record}\n$", into real lines.
    std::ofstream out(path, std::ios::trunc);
    for (const std::string& l : lines) out << l << "\n";
    out.close();

    std::string expected = c.fault;
    replaceAll(expected, "{file}", path);
    replaceAll(expected, "{line}", std::to_string(line));
    replaceAll(expected, "{next}", std::to_string(line + 1));
    replaceAll(expected, "{end}", std::to_string(end));
    replaceAll(expected, "{f1}", std::to_string(f1));
    PlayerConfig config;
    // The reader returns every fault it finds; here the list must hold exactly the expanded
    // expected one.
    EXPECT_EQ(readPlayerConfig(shipped.folder.path, config), std::vector<std::string>{expected});
    // The command says the same, and fails.
    std::ostringstream errors;
    // The command prints each fault on its own line and returns 1 when there is any.
    EXPECT_EQ(checkConfig({shipped.folder.path}, errors), 1);
    EXPECT_EQ(errors.str(), expected + "\n");
}

// The last argument names each instance by its row name. Missing settings carry no line number,
// and repeats name both lines. The formation rows show that a group row needs nine numbers within
// -8 to 8, and the pso.in rows that the gait file needs ten.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfigCheckTable,
    testing::Values(
        BrokenFile{"walk_typo", "walk.conf", Edit::Replace, "step_height", "step_heigth 0.03",
                   "{file}:{line}: unknown setting 'step_heigth'"},
        BrokenFile{"walk_word", "walk.conf", Edit::Replace, "step_height", "step_height three",
                   "{file}:{line}: step_height: 'three' is not a number"},
        BrokenFile{"walk_missing", "walk.conf", Edit::Remove, "step_height", "",
                   "{file}: setting 'step_height' is missing"},
        BrokenFile{"walk_repeated", "walk.conf", Edit::Repeat, "step_height", "",
                   "{file}:{next}: step_height: already set on line {line}"},
        BrokenFile{"team_typo", "team.conf", Edit::Replace, "spacing", "spaceing 2.0",
                   "{file}:{line}: unknown setting 'spaceing'"},
        BrokenFile{"team_word", "team.conf", Edit::Replace, "spacing", "spacing two",
                   "{file}:{line}: spacing: 'two' is not a number"},
        BrokenFile{"team_missing", "team.conf", Edit::Remove, "spacing", "",
                   "{file}: setting 'spacing' is missing"},
        BrokenFile{"team_repeated", "team.conf", Edit::Repeat, "spacing", "",
                   "{file}:{next}: spacing: already set on line {line}"},
        BrokenFile{"kicks_typo", "kicks.conf", Edit::Replace, "long.swing.kick_knee",
                   "long.swing.kick_kne 0", "{file}:{line}: unknown setting 'long.swing.kick_kne'"},
        BrokenFile{"kicks_word", "kicks.conf", Edit::Replace, "long.swing.kick_knee",
                   "long.swing.kick_knee zero",
                   "{file}:{line}: long.swing.kick_knee: 'zero' is not a number"},
        BrokenFile{"kicks_missing", "kicks.conf", Edit::Remove, "long.swing.kick_knee", "",
                   "{file}: setting 'long.swing.kick_knee' is missing"},
        BrokenFile{"kicks_repeated", "kicks.conf", Edit::Repeat, "long.swing.kick_knee", "",
                   "{file}:{next}: long.swing.kick_knee: already set on line {line}"},
        // The formation's names are its header and the group rows (area y min is the sixth).
        BrokenFile{"formation_typo", "formation.conf", Edit::Replace, "f1", "fl kick-off formation",
                   "{file}:{end}: f1: missing: no f1 record before the '$' line"},
        BrokenFile{"formation_word", "formation.conf", Edit::Replace, "*         -1.5",
                   "*         -1.5   two    -5      1     -7     -3     -6     -1     -4",
                   "{file}:{line}: area y min of player 2: 'two' is not a number"},
        BrokenFile{"formation_missing", "formation.conf", Edit::Replace, "*         -1.5",
                   "*         -1.5   -1     -5      1     -7     -3     -6     -1",
                   "{file}:{next}: area y min of player 9: missing: the group holds 8 numbers, "
                   "not nine"},
        BrokenFile{"formation_repeated", "formation.conf", Edit::Replace, "$", "{record}\n$",
                   "{file}:{line}: f1: a second f1 record; the first starts on line {f1}"},
        BrokenFile{"formation_off_the_field", "formation.conf", Edit::Replace, "*         -1.5",
                   "*         -1.5   -1     -5      1     -7     -3     -6     -1     -40",
                   "{file}:{line}: area y min of player 9: -40 is outside -8 to 8"},
        BrokenFile{"gait_word", "pso.in", Edit::Replace, "0.01 0.01 0.01 0.01 0.01",
                   "0.01 0.01 O.01 0.01 0.01",
                   "{file}:{line}: coefficient 3: 'O.01' is not a number"},
        BrokenFile{"gait_missing", "pso.in", Edit::Remove, "0.01 0.01 0.01 0.01 0.01", "",
                   "{file}:{line}: coefficient 6: missing: the file holds 5 numbers, not 10"},
        BrokenFile{"walkkick_range", "walkkick.conf", Edit::Replace, "strength", "strength 1.5",
                   "{file}:{line}: strength: 1.5 is outside 0 to 1"},
        BrokenFile{"walkkick_missing", "walkkick.conf", Edit::Remove, "reach", "",
                   "{file}: setting 'reach' is missing"}),
    [](const testing::TestParamInfo<BrokenFile>& info) { return std::string(info.param.name); });

// The check of pso.in gives the player's own verdict (Player::Read_File) on every kind of text.
TEST(ConfigCheck, GaitFileVerdictIsThePlayers) {
    // The texts cover trailing words, mixed whitespace, too few numbers, empty and blank files,
    // nan, inf, overflow, hex, glued suffixes, signs, short decimal forms and commas. No verdict
    // is written down: the check must agree with readTuningFile on each one.
    const char* const texts[] = {"1 2 3 4 5 6 7 8 9 10\n",
                                 "1 2 3 4 5 6 7 8 9 10 and anything after\n",
                                 "1\t2\n3\r\n4 5 6 7 8 9 10",
                                 "1 2 3 4 5 6 7 8 9\n",
                                 "",
                                 " \n\n",
                                 "1 2 3 nan 5 6 7 8 9 10",
                                 "1 2 3 inf 5 6 7 8 9 10",
                                 "1 2 3 1e999 5 6 7 8 9 10",
                                 "1 2 3 0x10 5 6 7 8 9 10",
                                 "1 2 3 1.5abc 6 7 8 9 10",
                                 "+1 -2 .3 4. 5e-1 6 7 8 9 10",
                                 "1,2,3,4,5,6,7,8,9,10"};
    // Each text gets its own folder and file.
    for (const char* text : texts) {
        TempFolder folder;
        const std::string path = folder.write("pso.in", text);
        // The buffer is zero-filled. What readTuningFile prints into `said` is not checked.
        double coefficients[kGaitCoefficientCount] = {};
        std::ostringstream said;
        const bool player = readTuningFile(path, coefficients, said);
        const std::string fault = checkTuningFile(path);
        EXPECT_EQ(fault.empty(), player) << "'" << text << "': " << fault;
        // A refusal must begin with the file's path and a colon; rfind(x, 0) == 0 tests for that
        // prefix.
        if (!player) {
            EXPECT_EQ(fault.rfind(path + ":", 0), 0u) << fault;
        }
    }
}

// The folder named by CONFIG_DIR must pass with exit value 0 and print nothing.
TEST(ConfigCheck, ShippedFolderIsSoundAndSaysNothing) {
    std::ostringstream errors;
    EXPECT_EQ(checkConfig({CONFIG_DIR}, errors), 0);
    EXPECT_EQ(errors.str(), "");
}

// Every file is optional to the player (it plays without it), so an empty folder is sound; a
// folder that is not there, or a file named for a check that is not, is a fault.
TEST(ConfigCheck, AbsentFilesAndFolders) {
    // A folder with no files is sound.
    TempFolder empty;
    std::ostringstream errors;
    EXPECT_EQ(checkConfig({empty.path}, errors), 0);
    EXPECT_EQ(errors.str(), "");

    const std::string missing = empty.path + "/no-such-folder";
    // Both arguments are reported in order, and the result is 1. The folder message lists the KIND
    // names accepted in KIND=FILE.
    EXPECT_EQ(checkConfig({missing, "walk.conf=" + missing + "/walk.conf"}, errors), 1);
    EXPECT_EQ(errors.str(), missing +
                                ": no such folder (give a config folder, or KIND=FILE with KIND "
                                "one of walk.conf, team.conf, kicks.conf, formation.conf, "
                                "pso.in, walkkick.conf)\n" +
                                missing + "/walk.conf: no such file\n");
}

// Every faulty file of a folder is named, in the order the player reads them, and a file named
// as KIND=FILE is read as that kind whatever its name.
TEST(ConfigCheck, EveryFaultyFileAndNamedFiles) {
    // walk.conf is cut to one setting, so settings go missing, and pso.in keeps only three
    // numbers.
    ShippedFolder shipped;
    shipped.folder.write("walk.conf", "step_duration 0.18\n");
    shipped.folder.write("pso.in", "1 2 3\n");
    PlayerConfig config;
    const std::vector<std::string> faults = readPlayerConfig(shipped.folder.path, config);
    // Two faults in reading order: walk.conf first, then pso.in. The walk fault is matched only up
    // to "setting '", so which missing setting comes first is left open.
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].rfind(shipped.path("walk.conf") + ": setting '", 0), 0u) << faults[0];
    EXPECT_EQ(faults[1], shipped.path("pso.in") +
                             ":1: coefficient 4: missing: the file holds 3 numbers, not 10");

    const std::string candidate =
        shipped.folder.write("candidate", "1 2 3 4 5 6 7 8 9 10 and more");
    std::ostringstream errors;
    // Read as pso.in, ten numbers followed by words pass. Because errors is later expected to hold
    // only the formation message, this call must print nothing.
    EXPECT_EQ(checkConfig({"pso.in=" + candidate}, errors), 0) << errors.str();
    EXPECT_EQ(checkConfig({"formation.conf=" + candidate}, errors), 1);
    EXPECT_EQ(errors.str(), candidate +
                                ":1: '$': missing: the file ends before the '$' line that "
                                "closes it\n");
    std::ostringstream usage;
    // With no arguments the command prints its usage to the given stream and returns 2.
    EXPECT_EQ(checkConfig({}, usage), 2);
    EXPECT_NE(usage.str().find("usage: Moravelkin --check-config"), std::string::npos);
}

}  // namespace
