/*
 * Checks readTuningFile, which fills an array of kGaitCoefficientCount numbers from a text file
 * and writes problems to an error stream. The good cases show that only the first ten
 * whitespace-separated numbers count, whatever the layout, and that anything after them is
 * ignored. The bad and missing-file cases show that a failure returns false, names the path, and
 * leaves the caller's array untouched. The last test checks the shipped config against the tuner's
 * bounds.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Agent/TuningFile.h"

namespace {

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// before the reader opens it; each case reuses the same name and overwrites it.
std::string writeFile(const std::string& name, const std::string& text) {
    const std::string path = testing::TempDir() + name;
    std::ofstream(path) << text;
    return path;
}

struct GoodCase {
    const char* label;
    const char* text;
};

TEST(TuningFile, ReadsTenNumbersInAnyLayoutAndIgnoresTheRest) {
    // Every case's text spells these same ten values, so one table serves all of them.
    const double expected[kGaitCoefficientCount] = {0.011, -0.002, 3e-3,  0.004, 0.5,
                                                    6,     0.007,  0.008, 9.25,  0.0101};
    const GoodCase cases[] = {
        {"ten lines", "0.011\n-0.002\n3e-3\n0.004\n0.5\n6\n0.007\n0.008\n9.25\n0.0101\n"},
        {"one line", "0.011 -0.002 3e-3 0.004 0.5 6 0.007 0.008 9.25 0.0101"},
        {"tabs and blank lines",
         "\t0.011\t-0.002\n\n  3e-3 0.004\r\n0.5 6 0.007 0.008 9.25 0.0101"},
        {"twelve numbers", "0.011 -0.002 3e-3 0.004 0.5 6 0.007 0.008 9.25 0.0101 7 8"},
        {"text after the tenth", "0.011 -0.002 3e-3 0.004 0.5 6 0.007 0.008 9.25 0.0101 end"},
    };
    for (const GoodCase& c : cases) {
        // Starts at zero, and no expected value is zero, so a slot the reader skipped fails the
        // comparison.
        double coefficients[kGaitCoefficientCount] = {};
        std::ostringstream errors;
        const std::string path = writeFile("pso_good.in", c.text);
        EXPECT_TRUE(readTuningFile(path, coefficients, errors)) << c.label;
        EXPECT_EQ(errors.str(), "") << c.label;
        for (int i = 0; i < kGaitCoefficientCount; ++i)
            EXPECT_DOUBLE_EQ(coefficients[i], expected[i]) << c.label << " #" << i;
    }
}

struct BadCase {
    const char* label;
    const char* text;
    const char* problem;  // part of the diagnostic
};

TEST(TuningFile, ShortOrUnreadableFileIsReportedAndChangesNothing) {
    // The problem is the 1-based position of the first number that could not be read. For example,
    // in "9,5" the 9 is read as number 9, the comma then stops number 10, and so the message names
    // number 10.
    const BadCase cases[] = {
        {"empty", "", "number 1 of the 10"},
        {"seven numbers", "1 2 3 4 5 6 7", "number 8 of the 10"},
        {"a word at the fourth place", "1 2 3 x 5 6 7 8 9 10", "number 4 of the 10"},
        {"comma as decimal point", "1 2 3 4 5 6 7 8 9,5 10", "number 10 of the 10"},
        {"not a number", "1 2 nan 4 5 6 7 8 9 10", "number 3 of the 10"},
        {"infinite", "1 2 3 4 5 1e999 7 8 9 10", "number 6 of the 10"},
    };
    for (const BadCase& c : cases) {
        // Every slot starts at 0.5 so that any write by a failing read shows.
        double coefficients[kGaitCoefficientCount] = {0.5, 0.5, 0.5, 0.5, 0.5,
                                                      0.5, 0.5, 0.5, 0.5, 0.5};
        std::ostringstream errors;
        const std::string path = writeFile("pso_bad.in", c.text);
        EXPECT_FALSE(readTuningFile(path, coefficients, errors)) << c.label;
        EXPECT_NE(errors.str().find(path + ": "), std::string::npos) << c.label << errors.str();
        EXPECT_NE(errors.str().find(c.problem), std::string::npos) << c.label << errors.str();
        // Never partly overwritten: a gait with some phases from the file would limp.
        for (double coefficient : coefficients) EXPECT_EQ(coefficient, 0.5) << c.label;
    }
}

TEST(TuningFile, MissingFileIsReportedAndChangesNothing) {
    const std::string path = testing::TempDir() + "no_such_pso.in";
    // Removed first so the file surely does not exist.
    std::remove(path.c_str());
    double coefficients[kGaitCoefficientCount] = {};
    coefficients[3] = 0.25;
    std::ostringstream errors;
    EXPECT_FALSE(readTuningFile(path, coefficients, errors));
    EXPECT_EQ(errors.str().rfind(path + ": cannot open", 0), 0u) << errors.str();
    EXPECT_EQ(coefficients[3], 0.25);
    EXPECT_EQ(coefficients[0], 0);
}

TEST(TuningFile, ShippedFileHoldsASmallForwardStep) {
    double coefficients[kGaitCoefficientCount] = {};
    std::ostringstream errors;
    ASSERT_TRUE(readTuningFile(std::string(CONFIG_DIR) + "/pso.in", coefficients, errors))
        << errors.str();
    // Each coefficient lies within the gait tuner's search box, -0.02 to 0.06. At the
    // navigation's top forward gain of 1 the swinging foot ends the sum of the last five ahead:
    // a forward step of a few centimetres, not a step back or a stride that falls.
    double step = 0;
    for (int phase = 0; phase < kGaitCoefficientCount; ++phase) {
        EXPECT_GE(coefficients[phase], -0.02);
        EXPECT_LE(coefficients[phase], 0.06);
        // Phases 5 to 9 are the last five coefficients, whose sum is the forward step.
        if (phase >= 5) step += coefficients[phase];
    }
    EXPECT_GT(step, 0.03);
    EXPECT_LT(step, 0.12);
}

}  // namespace
