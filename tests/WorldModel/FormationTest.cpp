#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "WorldModel/Formation.h"

namespace {

// Distinct value for group g, player p, with a fraction so that float reading is exercised; on
// the field for offsets up to 2.
float valueOf(int g, int p, float offset) { return offset + g * 0.5f + p * 0.05f; }

enum class Layout { Rows, OnePerLine, OneLine, Touching };

// The body of a formation record in the given layout, ending with a newline.
std::string body(float offset, Layout layout) {
    std::ostringstream out;
    for (int g = 0; g < 9; ++g) {
        for (int p = 0; p < 9; ++p) {
            out << valueOf(g, p, offset);
            if (layout == Layout::OnePerLine)
                out << "\n";
            else if (p < 8 || layout != Layout::Touching)
                out << " ";
        }
        if (g < 8) {
            if (layout == Layout::Rows)
                out << "\n* ";
            else if (layout == Layout::OnePerLine)
                out << "*\n";
            else if (layout == Layout::OneLine)
                out << "* ";
            else
                out << "*";
        }
    }
    out << "\n";
    return out.str();
}

std::string withoutNewline(const std::string& text) { return text.substr(0, text.size() - 1); }

const std::string kBodyA = body(1, Layout::Rows);
const std::string kBodyB = body(2, Layout::Rows);

void expectTable(Formation& f, float offset) {
    float* groups[9] = {f.BeamX,    f.BeamY,    f.BeamT,  f.AreaXMin, f.AreaXMax,
                        f.AreaYMin, f.AreaYMax, f.PointX, f.PointY};
    for (int g = 0; g < 9; ++g)
        for (int p = 0; p < 9; ++p)
            ASSERT_FLOAT_EQ(groups[g][p], valueOf(g, p, offset))
                << "group " << g << " player " << p;
}

// Reads `text` as a formation file into `f`; returns what was written on standard error.
std::string readText(Formation& f, const std::string& text) {
    TempFolder folder;
    std::string file = folder.write("formation.conf", text);
    f.open(file.c_str());
    testing::internal::CaptureStderr();
    f.getFile(1);
    return testing::internal::GetCapturedStderr();
}

struct ReadCase {
    const char* name;
    std::string text;
    float expectedOffset;  // < 0: the built-in values stay
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class FormationRead : public testing::TestWithParam<ReadCase> {};

TEST_P(FormationRead, ReadsTheLastFormationOneRecord) {
    Formation f;
    Formation builtIn;
    std::string errors = readText(f, GetParam().text);
    EXPECT_TRUE(f.lastReadComplete());
    EXPECT_EQ(errors, "");
    if (GetParam().expectedOffset >= 0) {
        expectTable(f, GetParam().expectedOffset);
    } else {
        for (int n = 1; n <= 9; ++n) {
            EXPECT_EQ(f.getPosition(n).get(0), builtIn.getPosition(n).get(0));
            EXPECT_EQ(f.getPoint(n).get(1), builtIn.getPoint(n).get(1));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormationRead,
    testing::Values(
        ReadCase{"HeaderWithText", "# team\nf1 kick-off\n" + kBodyA + "$\n", 1},
        ReadCase{"HeaderF12", "f12\n" + kBodyA + "$\n", 1},
        ReadCase{"F2ThenF1", "f2\n" + kBodyB + "f1\n" + kBodyA + "$\n", 1},
        ReadCase{"F1ThenF2", "f1\n" + kBodyA + "f2\n" + kBodyB + "$\n", 1},
        ReadCase{"CommentIsNotEnd", "#$\n\nf1\n" + kBodyA + "#\n$ end\nnot read\n", 1},
        ReadCase{"OneNumberALine", "f1\n" + body(1, Layout::OnePerLine) + "$\n", 1},
        ReadCase{"AllOnOneLine", "f1\n" + body(1, Layout::OneLine) + "$", 1},
        ReadCase{"SeparatorsTouchNumbers", "f1\n" + body(1, Layout::Touching) + "$\n", 1},
        ReadCase{"CommentAfterLastNumber", "f1\n" + withoutNewline(kBodyA) + " # end\n$\n", 1},
        // The scan resumes with the rest of the line holding the last number.
        ReadCase{"EndMarkerRightAfterLastNumber",
                 "f1\n" + withoutNewline(body(1, Layout::Touching)) + "$\nf1\n" + kBodyB + "$\n",
                 1}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(Formation, NumberFormsReadAsFloats) {
    std::string text = "f1\n+1.5 -2 .5 3. 1e1 -2.5E-1 0 0 0";
    for (int g = 1; g < 9; ++g) text += " * 0 0 0 0 0 0 0 0 0";
    Formation f;
    EXPECT_EQ(readText(f, text + "\n$\n"), "");
    float expected[9] = {1.5f, -2, 0.5f, 3, 10, -0.25f, 0, 0, 0};
    for (int p = 0; p < 9; ++p) EXPECT_FLOAT_EQ(f.BeamX[p], expected[p]);
}

TEST(Formation, QueriesAnswerFromThePlayersElement) {
    Formation f;
    readText(f, "f1\n" + kBodyA + "$\n");
    Vector<float, 3> pos = f.getPosition(9);
    EXPECT_FLOAT_EQ(pos.get(0), valueOf(0, 8, 1));
    EXPECT_FLOAT_EQ(pos.get(1), valueOf(1, 8, 1));
    EXPECT_FLOAT_EQ(pos.get(2), valueOf(2, 8, 1));
    Vector<float, 4> area = f.getLimitArea(1);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(area.get(k), valueOf(3 + k, 0, 1));
    Vector<float, 2> point = f.getPoint(5);
    EXPECT_FLOAT_EQ(point.get(0), valueOf(7, 4, 1));
    EXPECT_FLOAT_EQ(point.get(1), valueOf(8, 4, 1));
}

TEST(Formation, ReadingAgainOverwritesEverything) {
    Formation f;
    readText(f, "f1\n" + kBodyB + "$\n");
    readText(f, "f1\n" + kBodyA + "$\n");
    expectTable(f, 1);
}

// A read that cannot complete says what and where, and leaves the previous formation in place.
struct FaultCase {
    const char* name;
    std::string text;
    std::string message;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class FormationFault : public testing::TestWithParam<FaultCase> {};

TEST_P(FormationFault, KeepsThePreviousValuesAndSaysWhy) {
    Formation f;
    readText(f, "f1\n" + kBodyB + "$\n");
    std::string errors = readText(f, GetParam().text);
    EXPECT_FALSE(f.lastReadComplete());
    EXPECT_NE(errors.find("formation.conf"), std::string::npos) << errors;
    EXPECT_NE(errors.find(GetParam().message), std::string::npos) << errors;
    EXPECT_NE(errors.find("; keeping the previous formation\n"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << "one line: " << errors;
    expectTable(f, 2);
}

std::string withBadToken(const std::string& token) {
    std::string text = "f1\n" + kBodyA + "$\n";
    std::size_t at = text.find("\n* ") + 3;  // the first number of the second group, on line 3
    std::size_t end = text.find(' ', at);
    return text.substr(0, at) + token + text.substr(end);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormationFault,
    testing::Values(
        FaultCase{"EmptyFile", "", "formation.conf:1: '$': missing: the file ends before"},
        FaultCase{"NoEndMarker", "f1\n" + kBodyA, ":11: '$': missing: the file ends before"},
        FaultCase{"CommentsOnly", "# a\n# b\n", ":3: '$': missing"},
        FaultCase{"NoRecord", "# a\n$\n", ":2: f1: missing: no f1 record before the '$' line"},
        FaultCase{"HeaderTypo", "F1\n" + kBodyA + "$\n", ":11: f1: missing: no f1 record"},
        FaultCase{"SecondRecord", "f1\n" + kBodyA + "# again\nf1\n" + kBodyB + "$\n",
                  ":12: f1: a second f1 record; the first starts on line 1"},
        FaultCase{"RecordCutShort", "f1\n1 2 3", ":2: beam x of player 4: missing: the file ends"},
        FaultCase{"EndAfterSeparator", "f1\n1 2 3 4 5 6 7 8 9 *",
                  ":2: beam y of player 1: missing: the file ends inside the record"},
        FaultCase{"GroupTooShort", "f1\n1 2 3 4 5 6 7 8\n* 1 2 3 4 5 6 7 8 9\n$\n",
                  ":3: beam x of player 9: missing: the group holds 8 numbers, not nine"},
        FaultCase{"GroupTooLong", "f1\n1 2 3 4 5 6 7 8 9 1\n* 1 2 3 4 5 6 7 8 9\n$\n",
                  ":2: beam x: more than nine numbers (a '*' ends each group)"},
        FaultCase{"OtherSeparator", "f1\n1 2 3 4 5 6 7 8 9\n+ 1 2 3 4 5 6 7 8 9\n$\n",
                  ":3: beam x: expected '*' before the next group, found '+'"},
        FaultCase{"LastGroupTooLong", "f1\n" + withoutNewline(kBodyA) + " 4\n$\n",
                  ":10: home y of player 9: '4' after the record's last number"},
        FaultCase{"WordForNumber", withBadToken("abc"),
                  "formation.conf:3: beam y of player 1: 'abc' is not a number"},
        FaultCase{"NotANumber", withBadToken("nan"), ":3: beam y of player 1: 'nan' is not"},
        FaultCase{"Infinity", withBadToken("inf"), ":3: beam y of player 1: 'inf' is not"},
        FaultCase{"TooLarge", withBadToken("1e99"), ":3: beam y of player 1: '1e99' is not"},
        FaultCase{"OffTheField", withBadToken("9"), ":3: beam y of player 1: 9 is outside -8 to 8"},
        FaultCase{"BareSign", withBadToken("-"), ":3: beam y of player 1: '-' is not a number"},
        FaultCase{"TooLong", "f1\n" + kBodyA + std::string(1 << 20, '#') + "\n$\n",
                  "longer than 1048576 bytes"},
        FaultCase{"CommentInsideRecord", "f1\n# x\n" + kBodyA + "$\n",
                  ":2: beam x of player 1: '#' is not a number"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(Formation, MissingFileIsReportedAndKeepsValues) {
    Formation f;
    readText(f, "f1\n" + kBodyB + "$\n");
    TempFolder folder;
    std::string missing = folder.path + "/no-such-formation.conf";
    f.open(missing.c_str());
    testing::internal::CaptureStderr();
    f.getFile(1);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(f.lastReadComplete());
    EXPECT_NE(errors.find(missing + ": cannot open"), std::string::npos) << errors;
    expectTable(f, 2);
}

using FormationDeathTest = testing::Test;

TEST_F(FormationDeathTest, PlayerNumberOutsideOneToNineStops) {
    Formation f;
    EXPECT_EXIT(f.getPosition(10), testing::ExitedWithCode(EXIT_FAILURE),
                "Formation::getPosition\\(int\\): Assertion `playernum<10' failed");
    EXPECT_EXIT(f.getLimitArea(10), testing::ExitedWithCode(EXIT_FAILURE),
                "Formation::getLimitArea\\(int\\): Assertion `pn<10' failed");
    EXPECT_EXIT(f.getPoint(10), testing::ExitedWithCode(EXIT_FAILURE),
                "Formation::getPoint\\(int\\): Assertion `pn<10' failed");
    EXPECT_EXIT(f.getPosition(0), testing::ExitedWithCode(EXIT_FAILURE),
                "Formation::getPosition\\(int\\): Assertion `playernum>0' failed");
    EXPECT_EXIT(f.getLimitArea(-1), testing::ExitedWithCode(EXIT_FAILURE),
                "Assertion `pn>0' failed");
    EXPECT_EXIT(f.getPoint(0), testing::ExitedWithCode(EXIT_FAILURE), "Assertion `pn>0' failed");
}

// The shipped file reads completely, matches the built-in formation and places every player
// sensibly: own half, outside the centre circle but the kick-off taker (player 8), who stands
// just behind the ball on the centre spot, inside its own area's y bounds.
TEST(Formation, ShippedFileIsTheBuiltInFormation) {
    Formation shipped;
    std::string file = std::string(CONFIG_DIR) + "/formation.conf";
    shipped.open(file.c_str());
    testing::internal::CaptureStderr();
    shipped.getFile(1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(shipped.lastReadComplete());
    Formation builtIn;
    for (int n = 1; n <= 9; ++n) {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(shipped.getPosition(n).get(k), builtIn.getPosition(n).get(k)) << n;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(shipped.getLimitArea(n).get(k), builtIn.getLimitArea(n).get(k)) << n;
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(shipped.getPoint(n).get(k), builtIn.getPoint(n).get(k)) << n;

        float x = shipped.BeamX[n - 1], y = shipped.BeamY[n - 1];
        EXPECT_LT(x, 0) << n;
        EXPECT_GT(x, -10.5) << n;
        EXPECT_LT(std::fabs(y), 7) << n;
        if (n == 8) {
            EXPECT_LT(std::hypot(x, y), 0.49) << "the taker's ball play starts where it stands";
        } else {
            EXPECT_GT(std::hypot(x, y), 2.0) << n;
        }
        EXPECT_LT(shipped.AreaYMin[n - 1], shipped.PointY[n - 1]) << n;
        EXPECT_GT(shipped.AreaYMax[n - 1], shipped.PointY[n - 1]) << n;
    }
    // The goalkeeper stands in front of its goal, between the posts.
    EXPECT_GT(shipped.BeamX[0], -10.5);
    EXPECT_LT(shipped.BeamX[0], -9.5);
    EXPECT_LT(std::fabs(shipped.BeamY[0]), 1.05);
}

}  // namespace
