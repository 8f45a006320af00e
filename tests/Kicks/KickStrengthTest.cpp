// The long kick's strength for a wanted length, from the table of how far it goes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "Kicks/KickParameters.h"
#include "Kicks/KickStrength.h"

namespace {

// Strengths 0.2 to 1 in tenths: a table that grows row by row, and one that does not (a
// measured figure spreads: 0.5 went farther than 0.6).
KickReach growing() { return KickReach{{2, 3, 4, 5, 6, 7, 8, 9, 10}}; }
KickReach uneven() { return KickReach{{2, 3, 4, 6.5, 6, 7, 7, 9, 8}}; }

// One row of the table: the length asked for, the table it is looked up in, and the strength
// expected back.
struct Case {
    const char* what;
    KickReach reach;
    double metres;
    double strength;
};

// Googletest finds this overload by argument-dependent lookup, so a failing case is named by its
// label rather than dumped as bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class StrengthForLength : public ::testing::TestWithParam<Case> {};

TEST_P(StrengthForLength, TakesTheWeakestStrengthThatReaches) {
    const Case& c = GetParam();
    EXPECT_NEAR(strengthForLength(c.reach, c.metres), c.strength, 1e-9) << c.what;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Table, StrengthForLength,
    ::testing::Values(
        Case{"a row's own length", growing(), 4, 0.4},
        Case{"between two rows", growing(), 4.25, 0.425}, Case{"the first row", growing(), 2, 0.2},
        Case{"short of every row: the weakest", growing(), 0.5, 0.2},
        Case{"the last row", growing(), 10, 1.0},
        Case{"beyond every row: full strength", growing(), 14, 1.0},
        Case{"not a number: full strength", growing(), kNaN, 1.0},
        Case{"infinite: full strength", growing(), kInf, 1.0},
        Case{"minus infinity: the weakest", growing(), -kInf, 0.2},
        Case{"uneven: the first row past the length", uneven(), 6.2, 0.5 - 0.1 * 0.3 / 2.5},
        Case{"uneven: past a dip", uneven(), 6.75, 0.7 - 0.1 * 0.25 / 1.0},
        Case{"uneven: a flat pair", uneven(), 7, 0.7},
        Case{"uneven: reached only by a row before the last", uneven(), 8.5, 0.8 + 0.1 * 1.5 / 2.0},
        Case{"uneven: beyond its farthest", uneven(), 9.5, 1.0}));

// The farthest distance in any row, so the uneven table gives 9, not its last row's 8.
TEST(KickStrength, LongestReachIsTheFarthestRow) {
    EXPECT_EQ(longestReach(growing()), 10);
    EXPECT_EQ(longestReach(uneven()), 9);
}

// Lengths from -1 to 12 m in 0.05 m steps, over both tables and an empty one, must all come back
// between the weakest listed strength and 1.
TEST(KickStrength, EveryLengthGetsAStrengthTheMotionTakes) {
    for (const KickReach& reach : {growing(), uneven(), KickReach{}}) {
        for (double metres = -1; metres <= 12; metres += 0.05) {
            const double s = strengthForLength(reach, metres);
            EXPECT_GE(s, kReachStrengths[0]) << metres;
            EXPECT_LE(s, 1.0) << metres;
        }
    }
}

}  // namespace
