/*
 * Tests Angle::normalized, which maps any float into [-180, 180), sending 180 itself to -180. It
 * also checks that Angle::PI holds the full double value of pi.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Geometry/Angle.h"

namespace {

struct NormalizeCase {
    float input;
    float expected;
};

TEST(Angle, NormalizesIntoMinus180To180) {
    const NormalizeCase cases[] = {
        {180, -180}, {-180, -180}, {540, -180}, {0, 0},   {179.5f, 179.5f},
        {-181, 179}, {360, 0},     {-720, 0},   {725, 5}, {-185.25f, 174.75f},
    };
    // Worked cases: 725 - 720 = 5 and -181 + 360 = 179.
    for (const auto& c : cases) EXPECT_EQ(Angle::normalized(c.input), c.expected) << c.input;
}

TEST(Angle, HugeAndNonFiniteInputsEndPromptly) {
    // At 1e30 a float cannot resolve a full turn, yet the result must still land in range.
    const float huge = Angle::normalized(1e30f);
    EXPECT_GE(huge, -180);
    EXPECT_LT(huge, 180);
    const float hugeNegative = Angle::normalized(-3.6e7f + 90);
    EXPECT_GE(hugeNegative, -180);
    EXPECT_LT(hugeNegative, 180);
    // Infinities and NaN come back as NaN.
    EXPECT_TRUE(std::isnan(Angle::normalized(std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isnan(Angle::normalized(-std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isnan(Angle::normalized(std::nanf(""))));
}

TEST(Angle, UsesTheFullPi) { EXPECT_EQ(Angle::PI, 3.141592653589793); }

}  // namespace
