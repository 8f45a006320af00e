// The walk.conf reader, on the shipped file and on copies of it with one fault each: the faults
// are made by editing the shipped text, so the tests follow the settings as they change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Motion/WalkParameters.h"
#include "TempFolder.h"

namespace {

const std::string kShipped = std::string(CONFIG_DIR) + "/walk.conf";

// Reads the whole file in binary mode, so any carriage returns stay in the text and reach `lines`
// unchanged; a file that cannot be opened gives an empty string, and every later `lineOf` then
// fails.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splits on '\n' only. A last line without a newline is still kept, a final newline adds no empty
// entry, and a '\r' before each newline stays at the end of its line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// Ends every line with '\n', the last one too, so an empty vector gives an empty file. That is how
// the "an empty file" fault is made.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The shipped file's lines, and the index of the line that sets `name`.
struct ShippedFile {
    // Read once, when the object is made. `lineOf` and `with` work on this copy, and a test that
    // must drop lines edits it directly.
    std::vector<std::string> text = lines(readText(kShipped));

    // Matches only the first word before any '#', and only when it equals `name` exactly, so
    // comments and longer names that start with `name` are never taken. The first matching line
    // wins.
    std::size_t lineOf(const std::string& name) const {
        for (std::size_t i = 0; i < text.size(); ++i) {
            std::istringstream words(text[i].substr(0, text[i].find('#')));
            std::string first;
            if (words >> first && first == name) return i;
        }
        // Records a failure that does not stop the test and returns 0, so `with` then overwrites
        // the file's first line.
        ADD_FAILURE() << "the shipped walk.conf sets no " << name;
        return 0;
    }
    // The file with the line setting `name` replaced.
    std::vector<std::string> with(const std::string& name, const std::string& line) const {
        // A copy, so the shared shipped text stays as read for the next case.
        std::vector<std::string> copy = text;
        copy[lineOf(name)] = line;
        return copy;
    }
};

// `members`, `sentinel` and `same` treat the struct as a flat array of doubles. They hold only
// while every member of WalkParameters is a double, and this assert checks the size only, not the
// types.
static_assert(sizeof(WalkParameters) % sizeof(double) == 0, "the settings are all doubles");
// For example, 30 doubles of 8 bytes make 240 bytes, which gives 30 members.
const std::size_t kMembers = sizeof(WalkParameters) / sizeof(double);

// Copies the bytes in declaration order, so index i is the i-th member. Failure messages name
// members by this index.
std::vector<double> members(const WalkParameters& p) {
    std::vector<double> values(kMembers);
    std::memcpy(values.data(), &p, sizeof(p));
    return values;
}

// Parameters that no file sets: every member different from anything a file holds.
WalkParameters sentinel() {
    std::vector<double> values(kMembers);
    // Each member gets its own value, for example member 3 holds 1237.5. A member that the reader
    // leaves alone is then seen by its index, not just as "some value unchanged".
    for (std::size_t i = 0; i < kMembers; ++i) values[i] = 1234.5 + i;
    WalkParameters p;
    std::memcpy(static_cast<void*>(&p), values.data(), sizeof(p));
    return p;
}

// Compares bytes, not values: a NaN equals the same NaN, and 0.0 differs from -0.0.
bool same(const WalkParameters& a, const WalkParameters& b) {
    return std::memcmp(&a, &b, sizeof(WalkParameters)) == 0;
}

TEST(WalkParameters, ShippedFileIsReadAndSound) {
    WalkParameters p = sentinel();
    std::string error;
    ASSERT_TRUE(readWalkParameters(kShipped, p, error)) << error;
    // A successful read leaves the error empty, and `checkWalkParameters` returns an empty string
    // for sound parameters.
    EXPECT_EQ(error, "");
    EXPECT_EQ(checkWalkParameters(p), "");
    // Every setting was read: nothing is left of the sentinel.
    const std::vector<double> values = members(p);
    for (std::size_t i = 0; i < kMembers; ++i)
        EXPECT_NE(values[i], 1234.5 + i) << "member " << i << " was not read";

    WalkParameters loaded;
    // The player's loader must give the same values as the reader, byte for byte.
    EXPECT_EQ(loadWalkFile(kShipped, loaded, error), WalkFile::Read);
    EXPECT_TRUE(same(loaded, p));
    // The built-in values are the shipped file's.
    const std::vector<double> builtIn = members(WalkParameters());
    for (std::size_t i = 0; i < kMembers; ++i)
        EXPECT_EQ(builtIn[i], values[i]) << "member " << i << " differs from the shipped file";
}

TEST(WalkParameters, LayoutOrderAndCommentsDoNotMatter) {
    const ShippedFile shipped;
    WalkParameters expected;
    std::string error;
    ASSERT_TRUE(readWalkParameters(kShipped, expected, error)) << error;

    // Only the setting lines, reversed, with tabs, trailing comments and CRLF line ends.
    std::vector<std::string> settings;
    // Keeps only lines with both a name and a value before any '#'. Inserting each at the front
    // reverses their order, and every line gets tabs, a trailing comment and a '\r'.
    for (const std::string& line : shipped.text) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string name, value;
        if (words >> name >> value)
            settings.insert(settings.begin(), "\t" + name + "\t " + value + "   # a note\r");
    }
    // An indented comment and a blank line go among the settings at positions 2 and 3, so the
    // reader must skip both between settings.
    settings.insert(settings.begin() + 2, "   # an indented comment");
    settings.insert(settings.begin() + 3, "");
    TempFolder folder;
    // `joined` adds '\n' after each '\r', which gives CRLF line ends.
    const std::string path = folder.write("walk.conf", joined(settings));
    // Starting from the sentinel shows that every value comes from this file.
    WalkParameters p = sentinel();
    EXPECT_TRUE(readWalkParameters(path, p, error)) << error;
    EXPECT_TRUE(same(p, expected));
}

TEST(WalkParameters, OneChangedValueChangesThatSettingOnly) {
    const ShippedFile shipped;
    WalkParameters base;
    std::string error;
    ASSERT_TRUE(readWalkParameters(kShipped, base, error)) << error;
    struct Case {
        const char* name;
        double WalkParameters::*member;
        double value;
    };
    // Each case changes one setting. `base.max_forward / 2` keeps the first case inside whatever
    // range the reader allows for the shipped value.
    const Case cases[] = {{"max_forward", &WalkParameters::max_forward, base.max_forward / 2},
                          {"torso_lean", &WalkParameters::torso_lean, 0},
                          {"step_height", &WalkParameters::step_height, 0.015},
                          {"ankle_pitch_gain", &WalkParameters::ankle_pitch_gain, -0.01}};
    TempFolder folder;
    for (const Case& c : cases) {
        std::ostringstream line;
        // Printed with the stream's default six significant digits. Each value here must read back
        // as the same double, or `same` fails on the changed member itself.
        line << c.name << ' ' << c.value;
        const std::string path =
            folder.write("walk.conf", joined(shipped.with(c.name, line.str())));
        WalkParameters p = sentinel();
        EXPECT_TRUE(readWalkParameters(path, p, error)) << error;
        WalkParameters want = base;
        // The pointer to member sets only that field, so any other difference in `p` is a setting
        // read wrongly.
        want.*c.member = c.value;
        EXPECT_TRUE(same(p, want)) << c.name;
    }
}

// stride_scale may be left out: the steps are then as long as the wanted speed takes, as they
// were before the setting existed, whatever the struct held.
TEST(WalkParameters, TheStrideScaleLeftOutIsOne) {
    const ShippedFile shipped;
    WalkParameters expected;
    std::string error;
    ASSERT_TRUE(readWalkParameters(kShipped, expected, error)) << error;
    // Set to 1 on purpose: the sentinel holds 1234.5 plus its index there, so a reader that only
    // skips the setting is caught.
    expected.stride_scale = 1;
    TempFolder folder;
    const std::string path =
        folder.write("walk.conf", joined(shipped.with("stride_scale", "# no stride_scale")));
    WalkParameters p = sentinel();
    ASSERT_TRUE(readWalkParameters(path, p, error)) << error;
    EXPECT_TRUE(same(p, expected));
    // Given, it is read.
    const std::string given =
        folder.write("walk.conf", joined(shipped.with("stride_scale", "stride_scale 1.2")));
    // `p` now holds 1 from the read before, so 1.2 can only come from this file.
    ASSERT_TRUE(readWalkParameters(given, p, error)) << error;
    EXPECT_EQ(p.stride_scale, 1.2);
}

// The optional settings of the balance may be left out: they then do nothing (0), as before they
// existed, whatever the struct held; given, each is read.
TEST(WalkParameters, TheOptionalBalanceSettingsLeftOutAreZero) {
    struct Case {
        const char* name;
        double WalkParameters::*member;
        double value;
    };
    const Case cases[] = {{"speed_lean", &WalkParameters::speed_lean, -4.5},
                          {"step_pitch_rate_gain", &WalkParameters::step_pitch_rate_gain, 0.0001},
                          {"step_roll_rate_gain", &WalkParameters::step_roll_rate_gain, -0.0002},
                          {"stance_rise", &WalkParameters::stance_rise, 0.25}};
    // The shipped file without them.
    ShippedFile shipped;
    for (const Case& c : cases) {
        // Drops every line that begins with the name, even one with a longer name sharing that
        // start. Lines starting with '#' are kept.
        const auto sets = [&](const std::string& line) { return line.rfind(c.name, 0) == 0; };
        shipped.text.erase(std::remove_if(shipped.text.begin(), shipped.text.end(), sets),
                           shipped.text.end());
    }
    TempFolder folder;
    const std::string without = folder.write("walk.conf", joined(shipped.text));
    WalkParameters expected;
    std::string error;
    // Read once from a default struct and once from the sentinel: both must give 0 for the four
    // settings and agree on everything else.
    ASSERT_TRUE(readWalkParameters(without, expected, error)) << error;
    WalkParameters p = sentinel();
    ASSERT_TRUE(readWalkParameters(without, p, error)) << error;
    for (const Case& c : cases) EXPECT_EQ(p.*c.member, 0) << c.name;
    EXPECT_TRUE(same(p, expected));
    for (const Case& c : cases) {
        // Each case starts from the file without the four settings and appends only its own line,
        // so the other three stay out.
        std::vector<std::string> text = shipped.text;
        std::ostringstream line;
        line << c.name << ' ' << c.value;
        text.push_back(line.str());
        const std::string path = folder.write("walk.conf", joined(text));
        WalkParameters q = sentinel();
        ASSERT_TRUE(readWalkParameters(path, q, error)) << error;
        WalkParameters want = expected;
        want.*c.member = c.value;
        EXPECT_TRUE(same(q, want)) << c.name;
    }
}

// The shipped file with `line` added at its end.
std::vector<std::string> plus(const ShippedFile& f, const std::string& line) {
    // The added line is the last one, so a fault in it is reported at line -2 of the table.
    std::vector<std::string> t = f.text;
    t.push_back(line);
    return t;
}

struct Fault {
    const char* label;
    // Builds the faulty text from the shipped file, so every case follows that file as it changes.
    std::vector<std::string> (*make)(const ShippedFile&);
    const char* setting;  // named in the message
    int line;  // the line named: 0 none, -1 the line of `setting`, -2 the last line, else 1-based
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.label; }

class WalkParametersFault : public ::testing::TestWithParam<Fault> {};

TEST_P(WalkParametersFault, IsRefusedWithOneLineNamingFileLineAndSetting) {
    const Fault& fault = GetParam();
    const ShippedFile shipped;
    const std::vector<std::string> text = fault.make(shipped);
    TempFolder folder;
    const std::string path = folder.write("walk.conf", joined(text));
    const WalkParameters before = sentinel();
    WalkParameters p = before;
    std::string error;
    EXPECT_FALSE(readWalkParameters(path, p, error));
    // A refused file must leave the parameters exactly as they were, not half written.
    EXPECT_TRUE(same(p, before)) << "the parameters were changed";
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // The message must start with the path, be one line, and contain the setting's name. For the
    // empty file that "name" is "is missing".
    EXPECT_EQ(error.rfind(path, 0), 0u) << error;
    EXPECT_NE(error.find(fault.setting), std::string::npos) << error;
    if (fault.line != 0) {
        // `lineOf` is 0-based and messages are 1-based, hence the +1. For -2, a text of 40 lines
        // gives 40.
        const std::size_t line = fault.line > 0     ? static_cast<std::size_t>(fault.line)
                                 : fault.line == -2 ? text.size()
                                                    : shipped.lineOf(fault.setting) + 1;
        EXPECT_EQ(error.rfind(path + ":" + std::to_string(line) + ":", 0), 0u) << error;
    }
    // The player's loader says the same.
    WalkParameters q = before;
    std::string loaderError;
    // The loader must call the file Faulty with the reader's own message, and leave `q` alone as
    // well.
    EXPECT_EQ(loadWalkFile(path, q, loaderError), WalkFile::Faulty);
    EXPECT_EQ(loaderError, error);
    EXPECT_TRUE(same(q, before));
}

INSTANTIATE_TEST_SUITE_P(
    Table, WalkParametersFault,
    ::testing::Values(
        Fault{"a setting missing",
              [](const ShippedFile& f) { return f.with("step_duration", "# gone"); },
              "step_duration", 0},
        Fault{"an empty file", [](const ShippedFile&) { return std::vector<std::string>{}; },
              "is missing", 0},
        Fault{"an unknown setting",
              [](const ShippedFile& f) {
                  std::vector<std::string> t = f.text;
                  t.insert(t.begin() + 2, "step_lenght 0.05");
                  return t;
              },
              "step_lenght", 3},
        Fault{"a setting given twice",
              [](const ShippedFile& f) {
                  std::vector<std::string> t = f.text;
                  // The repeat is appended, so the message must name the last line, not the first
                  // `max_forward`.
                  t.push_back("max_forward 0.2");
                  return t;
              },
              "max_forward", -2},
        Fault{"a value missing",
              [](const ShippedFile& f) { return f.with("step_height", "step_height"); },
              "step_height", -1},
        Fault{"not a number",
              [](const ShippedFile& f) { return f.with("hip_height", "hip_height high"); },
              "hip_height", -1},
        Fault{"a comma for the point",
              [](const ShippedFile& f) { return f.with("hip_height", "hip_height 0,17"); },
              "hip_height", -1},
        Fault{"junk after the value",
              [](const ShippedFile& f) { return f.with("max_turn", "max_turn 90 degrees"); },
              "max_turn", -1},
        Fault{"junk stuck to the value",
              [](const ShippedFile& f) { return f.with("max_turn", "max_turn 90deg"); }, "max_turn",
              -1},
        Fault{"not a number (nan)",
              [](const ShippedFile& f) { return f.with("sway_gain", "sway_gain nan"); },
              "sway_gain", -1},
        Fault{"infinite",
              [](const ShippedFile& f) { return f.with("acceleration", "acceleration inf"); },
              "acceleration", -1},
        Fault{
            "minus infinite",
            [](const ShippedFile& f) { return f.with("ankle_roll_gain", "ankle_roll_gain -inf"); },
            "ankle_roll_gain", -1},
        Fault{"a negative step duration",
              [](const ShippedFile& f) { return f.with("step_duration", "step_duration -0.2"); },
              "step_duration", -1},
        Fault{"a step that takes no time",
              [](const ShippedFile& f) { return f.with("step_duration", "step_duration 0"); },
              "step_duration", -1},
        Fault{"hips higher than the leg is long",
              [](const ShippedFile& f) { return f.with("hip_height", "hip_height 0.3"); },
              "hip_height", -1},
        Fault{"a negative top speed",
              [](const ShippedFile& f) { return f.with("max_backward", "max_backward -0.1"); },
              "max_backward", -1},
        Fault{"joints that never move",
              [](const ShippedFile& f) { return f.with("joint_gain", "joint_gain 0"); },
              "joint_gain", -1},
        Fault{"a forward step longer than the leg reaches",
              [](const ShippedFile& f) {
                  // `with` replaces lines without moving any, so the indices from `lineOf` still
                  // point at the right lines in `t`.
                  std::vector<std::string> t = f.with("hip_height", "hip_height 0.215");
                  t[f.lineOf("max_forward")] = "max_forward 2";
                  return t;
              },
              "max_forward", -1},
        Fault{"a stride scale beyond its range",
              [](const ShippedFile& f) { return f.with("stride_scale", "stride_scale 2.5"); },
              "stride_scale", -1},
        Fault{"steps that the stride scale makes longer than the leg reaches",
              [](const ShippedFile& f) {
                  // No single value here is out of range on its own. The message must name
                  // `max_forward` for the stride that these values make together.
                  std::vector<std::string> t = f.with("hip_height", "hip_height 0.2");
                  t[f.lineOf("max_forward")] = "max_forward 0.8";
                  t[f.lineOf("step_duration")] = "step_duration 0.2";
                  t[f.lineOf("stride_scale")] = "stride_scale 1.3";
                  return t;
              },
              "max_forward", -1},
        Fault{"a side step wider than the leg reaches",
              [](const ShippedFile& f) {
                  // Forward and backward set to 0 leave only the side step to exceed the reach.
                  std::vector<std::string> t = f.with("hip_height", "hip_height 0.215");
                  t[f.lineOf("max_forward")] = "max_forward 0";
                  t[f.lineOf("max_backward")] = "max_backward 0";
                  t[f.lineOf("max_sideways")] = "max_sideways 2";
                  return t;
              },
              "max_sideways", -1},
        Fault{"a speed lean beyond its range",
              [](const ShippedFile& f) { return plus(f, "speed_lean 31"); }, "speed_lean", -2},
        Fault{"a speed lean that tips the torso beyond its range at the top speed",
              [](const ShippedFile& f) {
                  // `plus` appends after every other line, so `lineOf` on the shipped file still
                  // finds `torso_lean`, and the message names the appended `speed_lean` line.
                  std::vector<std::string> t = plus(f, "speed_lean 20");
                  t[f.lineOf("torso_lean")] = "torso_lean 30";
                  return t;
              },
              "speed_lean", -2},
        Fault{"a speed lean that tips the torso back too far walking backwards",
              [](const ShippedFile& f) {
                  // With a torso lean of -15, walking backwards adds the speed lean the other way.
                  std::vector<std::string> t = plus(f, "speed_lean 30");
                  t[f.lineOf("torso_lean")] = "torso_lean -15";
                  return t;
              },
              "speed_lean", -2},
        Fault{"a pitch rate gain beyond its range",
              [](const ShippedFile& f) { return plus(f, "step_pitch_rate_gain 0.01"); },
              "step_pitch_rate_gain", -2},
        Fault{"a roll rate gain that is not a number",
              [](const ShippedFile& f) { return plus(f, "step_roll_rate_gain nan"); },
              "step_roll_rate_gain", -2}));

TEST(WalkParameters, NoFileIsAbsentAndChangesNothing) {
    TempFolder folder;
    const WalkParameters before = sentinel();
    WalkParameters p = before;
    // The loader must not write the error when it reports Absent, and this text shows whether it
    // did.
    std::string error = "untouched";
    EXPECT_EQ(loadWalkFile(folder.path + "/walk.conf", p, error), WalkFile::Absent);
    // A folder that does not exist also counts as Absent, not as a fault.
    EXPECT_EQ(loadWalkFile(folder.path + "/no/such/folder/walk.conf", p, error), WalkFile::Absent);
    EXPECT_TRUE(same(p, before));
    EXPECT_EQ(error, "untouched");
    // readWalkParameters itself calls a missing file a fault.
    EXPECT_FALSE(readWalkParameters(folder.path + "/walk.conf", p, error));
    EXPECT_EQ(error.rfind(folder.path + "/walk.conf", 0), 0u) << error;
    EXPECT_TRUE(same(p, before));
}

TEST(WalkParameters, AFolderInPlaceOfTheFileIsAFault) {
    TempFolder folder;
    const std::string path = folder.path + "/walk.conf";
    // `create_directory` returns true only when it made the folder, so the test never goes on with
    // a plain file at that path.
    ASSERT_TRUE(std::filesystem::create_directory(path));
    const WalkParameters before = sentinel();
    WalkParameters p = before;
    std::string error;
    // A folder at the path is a fault, not an absent file, and the message names it.
    EXPECT_EQ(loadWalkFile(path, p, error), WalkFile::Faulty);
    EXPECT_EQ(error, path + ": is not a file");
    EXPECT_TRUE(same(p, before));
}

}  // namespace
