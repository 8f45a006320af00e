/*
 * Tests the command-line option layer: the usage text from PrintOptions, how parseFirstInt takes
 * the first integer out of a value, how ConfigureArguments fills the global settings strHost,
 * iPort, iNumber and strTeamName, and how checkOptions and isValidTeamName refuse bad values. The
 * settings are process-wide globals, so every test that parses arguments or assigns them calls
 * ResetOptions before and after, keeping one row's values out of the next. The parameterised
 * suites take their rows from tables, and the PrintTo overloads make a failing row show its input.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Options.h"
#include "support/CaptureStream.h"
#include "support/UsageText.h"

namespace {

// The text must equal kUsage byte for byte, and the length list also fixes its shape. There are
// nine lines: a 48-character first line, seven of 52 characters, and a final empty line, which
// getline only yields when the text ends in a blank line.
TEST(PrintOptionsTest, WritesTheNineUsageLinesExactly) {
    std::ostringstream out;
    PrintOptions(out);
    EXPECT_EQ(out.str(), kUsage);

    std::vector<std::size_t> lengths;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        lengths.push_back(line.size());
    }
    EXPECT_EQ(lengths, (std::vector<std::size_t>{48, 52, 52, 52, 52, 52, 52, 52, 0}));
}

// With no stream argument PrintOptions writes to std::cout. The check reads that output back
// through CaptureStream while out is in scope.
TEST(PrintOptionsTest, WritesToStandardOutputByDefault) {
    CaptureStream out(std::cout);
    PrintOptions();
    EXPECT_EQ(out.text(), kUsage);
}

// One row of the parseFirstInt table: the input, the integer expected, and where the advanced
// pointer must be left.
struct IntCase {
    const char* text;
    int value;
    const char* rest;  // the text left after the integer
};

// gtest calls this for a failing row, so only the quoted input is printed.
void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseFirstIntTest : public ::testing::TestWithParam<IntCase> {};

// parseFirstInt takes a char** and moves it. The text is copied into a writable std::string so a
// char* can point into it, and the remainder is compared as a C string.
TEST_P(ParseFirstIntTest, ReadsFirstIntegerAndMovesPastIt) {
    const IntCase c = GetParam();
    std::string buffer = c.text;
    // For the empty row this points at the string's terminating null, so the remainder is "".
    char* position = &buffer[0];
    EXPECT_EQ(parseFirstInt(&position), c.value);
    EXPECT_STREQ(position, c.rest);
}

// The rows fix the scan. Non-digits are skipped ("port=3100x" gives 3100 and leaves "x"). A '-'
// counts only when a digit follows ("a-5" gives -5), while a '-' without one ends the scan at 0
// just past it ("--5" leaves "-5"). Text starting with lowercase "nan" gives 0 without moving, but
// "Nan1" gives 1. Leading zeros vanish, and digits beyond int wrap modulo 2^32, so 4294967297
// gives 1.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseFirstIntTest,
    ::testing::Values(IntCase{"3100", 3100, ""}, IntCase{"port=3100x", 3100, "x"},
                      IntCase{"-7", -7, ""}, IntCase{"a-5", -5, ""}, IntCase{"--5", 0, "-5"},
                      IntCase{"-", 0, ""}, IntCase{"-x3", 0, "x3"}, IntCase{"abc", 0, ""},
                      IntCase{"", 0, ""}, IntCase{"nan1", 0, "nan1"}, IntCase{"nan", 0, "nan"},
                      IntCase{"na5", 5, ""}, IntCase{"Nan1", 1, ""}, IntCase{"7th", 7, "th"},
                      IntCase{"x-2", -2, ""}, IntCase{"12 34", 12, " 34"}, IntCase{"007", 7, ""},
                      IntCase{"2147483647", 2147483647, ""},
                      IntCase{"2147483648", -2147483647 - 1, ""}, IntCase{"4294967297", 1, ""},
                      IntCase{"-2147483648", -2147483647 - 1, ""}));

// One row of the ConfigureArguments table: the arguments, the four settings expected afterwards,
// and how many times the usage text should be printed.
struct OptionCase {
    std::vector<std::string> args;  // without the program name
    std::string host;
    int port;
    int number;
    std::string team;
    int usagePrints;
};

// Shows a failing row as its bracketed argument list.
void PrintTo(const OptionCase& c, std::ostream* os) {
    *os << '[';
    for (const std::string& arg : c.args) {
        *os << ' ' << arg;
    }
    *os << " ]";
}

// Resets in both SetUp and TearDown because ConfigureArguments writes globals that other suites
// read.
class ConfigureArgumentsTest : public ::testing::TestWithParam<OptionCase> {
  protected:
    void SetUp() override { ResetOptions(); }
    void TearDown() override { ResetOptions(); }
};

// Builds an argv the way main receives it: the program name first, char* pointers into strings
// that outlive the call, and a null pointer after the last argument.
TEST_P(ConfigureArgumentsTest, SetsTheSettingsAndPrintsUsageWhereDue) {
    const OptionCase c = GetParam();
    std::vector<std::string> storage = c.args;
    // The program name at argv[0] is not an option. The last check confirms that
    // ConfigureArguments leaves that string unchanged.
    storage.insert(storage.begin(), "Moravelkin");
    std::vector<char*> argv;
    for (std::string& arg : storage) {
        argv.push_back(&arg[0]);
    }
    argv.push_back(nullptr);

    // Output is captured so the number of usage prints can be counted exactly.
    CaptureStream out(std::cout);
    ConfigureArguments(int(storage.size()), argv.data());

    EXPECT_EQ(strHost, c.host);
    EXPECT_EQ(iPort, c.port);
    EXPECT_EQ(iNumber, c.number);
    EXPECT_EQ(strTeamName, c.team);
    // Expected output is kUsage repeated usagePrints times, so a count of 0 means nothing may be
    // printed.
    std::string expectedOutput;
    for (int i = 0; i < c.usagePrints; ++i) {
        expectedOutput += kUsage;
    }
    EXPECT_EQ(out.text(), expectedOutput);
    EXPECT_EQ(storage[0], "Moravelkin") << "arguments must not be changed";
}

// The defaults, the same values ResetOptionsTest expects ResetOptions to restore.
const std::string H = "127.0.0.1";
const std::string T = "Moravelkin";

// Arguments are read as option/value pairs, and a repeated option keeps its last value. The first
// character of an option name is not checked ("xhost" sets the host), and "-h" is taken as -host
// while "-he" prints usage. Unknown options print usage and consume their value, but -rsg with a
// value is accepted silently. Numeric values go through parseFirstInt, so "none" sets the port to
// 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfigureArgumentsTest,
    ::testing::Values(
        OptionCase{{}, H, 3100, 1, T, 0},
        OptionCase{{"-host", "10.1.2.3", "-port", "3200", "-number", "5", "-team", "Blue"},
                   "10.1.2.3",
                   3200,
                   5,
                   "Blue",
                   0},
        OptionCase{{"-team", "A", "-team", "B"}, H, 3100, 1, "B", 0},
        // -port is the value of -help; then "3200" is read as an option.
        OptionCase{{"-help", "-port", "3200"}, H, 3100, 1, T, 2},
        OptionCase{{"-h", "10.0.0.5"}, "10.0.0.5", 3100, 1, T, 0},
        OptionCase{{"-he", "10.0.0.5"}, H, 3100, 1, T, 1},
        OptionCase{{"xhost", "server"}, "server", 3100, 1, T, 0},
        OptionCase{{"-number", "7th"}, H, 3100, 7, T, 0},
        OptionCase{{"-number", "x-2"}, H, 3100, -2, T, 0},
        OptionCase{{"-port", "none"}, H, 0, 1, T, 0},
        OptionCase{{"-port", "nan3100"}, H, 0, 1, T, 0},
        OptionCase{{"-rsg", "anything"}, H, 3100, 1, T, 0},
        OptionCase{{"-agentconf", "a.conf", "-formations", "f.conf"}, H, 3100, 1, T, 2},
        OptionCase{{"-x", "1", "-", "2", "-number", "4"}, H, 3100, 4, T, 2},
        // An option with no value after it is not applied.
        OptionCase{{"-help"}, H, 3100, 1, T, 1}, OptionCase{{"-port"}, H, 3100, 1, T, 1},
        OptionCase{{"-team", "A", "-number"}, H, 3100, 1, "A", 1},
        OptionCase{{"-number", "3", "-host"}, H, 3100, 3, T, 1},
        OptionCase{{"-rsg"}, H, 3100, 1, T, 1}));

// One row of the checkOptions table: the arguments and the exact message expected.
struct RefusalCase {
    std::vector<std::string> args;  // without the program name
    std::string problem;            // "" when the settings are accepted
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    for (const std::string& arg : c.args) *os << ' ' << arg;
}

class CheckOptionsTest : public ::testing::TestWithParam<RefusalCase> {
  protected:
    void SetUp() override { ResetOptions(); }
    void TearDown() override { ResetOptions(); }
};

// Parses the row's arguments, then compares the single message checkOptions returns; the message
// quotes the value as it was typed.
TEST_P(CheckOptionsTest, RefusesPortsAndNumbersOutOfRangeNamingTheValue) {
    const RefusalCase c = GetParam();
    std::vector<std::string> storage = c.args;
    storage.insert(storage.begin(), "Moravelkin");
    std::vector<char*> argv;
    for (std::string& arg : storage) argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    ConfigureArguments(int(storage.size()), argv.data());
    EXPECT_EQ(checkOptions(), c.problem);
}

// The exact refusal text for a port, quoting the given value.
std::string badPort(const std::string& value) {
    return "Invalid port \"" + value +
           "\" given with -port: the port must be a number from 1 to 65535";
}

// The exact refusal text for a player number, which must be from 1 to 9.
std::string badNumber(const std::string& value) {
    return "Invalid player number \"" + value +
           "\" given with -number: the player number must be from 1 to 9";
}

// Ports from 1 to 65535 and numbers from 1 to 9 pass, and values are still read through their
// first integer. Text without a usable integer, "nan" text, and out-of-range values are refused.
// So is 4294970396, which would wrap to 3100 (4294970396 − 4294967296). Only one problem is
// returned: a bad port is reported before a bad number, and a bad number before the invalid team
// name "a b".
INSTANTIATE_TEST_SUITE_P(
    Table, CheckOptionsTest,
    ::testing::Values(RefusalCase{{}, ""}, RefusalCase{{"-port", "1", "-number", "1"}, ""},
                      RefusalCase{{"-port", "65535", "-number", "9"}, ""},
                      // What the usage allows, the first integer in the value, still works.
                      RefusalCase{{"-port", "port=3100x", "-number", "7th"}, ""},
                      RefusalCase{{"-port", "0003200"}, ""},
                      RefusalCase{{"-port", "abc"}, badPort("abc")},
                      RefusalCase{{"-port", ""}, badPort("")},
                      RefusalCase{{"-port", "nan3100"}, badPort("nan3100")},
                      RefusalCase{{"-port", "0"}, badPort("0")},
                      RefusalCase{{"-port", "-3100"}, badPort("-3100")},
                      RefusalCase{{"-port", "65536"}, badPort("65536")},
                      RefusalCase{{"-port", "99999"}, badPort("99999")},
                      // Would wrap to 3100 in 32 bits.
                      RefusalCase{{"-port", "4294970396"}, badPort("4294970396")},
                      RefusalCase{{"-number", "0"}, badNumber("0")},
                      RefusalCase{{"-number", "10"}, badNumber("10")},
                      RefusalCase{{"-number", "abc"}, badNumber("abc")},
                      RefusalCase{{"-number", "x-2"}, badNumber("x-2")},
                      RefusalCase{{"-number", "4294967297"}, badNumber("4294967297")},
                      // The last value given counts.
                      RefusalCase{{"-number", "10", "-number", "3"}, ""},
                      RefusalCase{{"-port", "3100", "-port", "abc"}, badPort("abc")},
                      RefusalCase{{"-port", "99999", "-number", "10"}, badPort("99999")},
                      RefusalCase{{"-number", "10", "-team", "a b"}, badNumber("10")}));

// Every setting is moved off its default first, so each check proves ResetOptions restored it.
TEST(ResetOptionsTest, RestoresTheDefaults) {
    strHost = "elsewhere";
    iPort = 1;
    iNumber = 9;
    strTeamName = "Other";
    ResetOptions();
    EXPECT_EQ(strHost, "127.0.0.1");
    EXPECT_EQ(iPort, 3100);
    EXPECT_EQ(iNumber, 1);
    EXPECT_EQ(strTeamName, "Moravelkin");
}

// One row: a candidate team name and whether it must be accepted.
struct TeamNameCase {
    std::string name;
    bool valid;
};

// PrintToString quotes and escapes the name, so tabs and newlines stay visible in a failure.
void PrintTo(const TeamNameCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.name); }

class TeamNameTest : public ::testing::TestWithParam<TeamNameCase> {};

// Checks that isValidTeamName and checkOptions agree. A refusal must quote the name and mention
// -team. This fixture has no SetUp, so the global is reset by hand on both sides of the
// assignment.
TEST_P(TeamNameTest, OnlyNamesThatKeepTheRegistrationIntactAreAccepted) {
    const TeamNameCase c = GetParam();
    EXPECT_EQ(isValidTeamName(c.name), c.valid);
    ResetOptions();
    strTeamName = c.name;
    const std::string problem = checkOptions();
    ResetOptions();
    if (c.valid) {
        EXPECT_EQ(problem, "");
    } else {
        EXPECT_NE(problem.find("Invalid team name \"" + c.name + "\""), std::string::npos)
            << problem;
        EXPECT_NE(problem.find("-team"), std::string::npos) << problem;
    }
}

// Letters, digits, '-', '_', '.' and a name of non-ASCII bytes are accepted. The empty name,
// spaces, parentheses, a double quote, tab, newline and carriage return are refused.
INSTANTIATE_TEST_SUITE_P(Table, TeamNameTest,
                         ::testing::Values(TeamNameCase{"Moravelkin", true},
                                           TeamNameCase{"Team-1_b.c", true},
                                           TeamNameCase{"\xC3\xBC", true}, TeamNameCase{"", false},
                                           TeamNameCase{"a b", false}, TeamNameCase{"a(b", false},
                                           TeamNameCase{"a)b", false}, TeamNameCase{"a\"b", false},
                                           TeamNameCase{"a\tb", false}, TeamNameCase{"ab\n", false},
                                           TeamNameCase{"a\rb", false}));

}  // namespace
