// The one clamp: within the bounds, and a NaN comes out as the upper bound, never as a NaN.
#include <gtest/gtest.h>

#include <cmath>

#include "Utilities/Clamp.h"

namespace {

TEST(Clamp, BoundsAndANaNGivesTheUpperBound) {
    const struct {
        double value, low, high, clamped;
    } cases[] = {
        {0.5, 0, 1, 0.5},  {-2, 0, 1, 0},       {3, 0, 1, 1},         {NAN, 0, 1, 1},
        {NAN, -2, -1, -1}, {INFINITY, 0, 1, 1}, {-INFINITY, 0, 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clampTo(c.value, c.low, c.high), c.clamped) << c.value;
        EXPECT_EQ(clampTo(static_cast<float>(c.value), static_cast<float>(c.low),
                          static_cast<float>(c.high)),
                  static_cast<float>(c.clamped))
            << c.value;
    }
    EXPECT_EQ(clampTo(0.3, 0.25), 0.25);
    EXPECT_EQ(clampTo(-0.3, 0.25), -0.25);
    EXPECT_EQ(clampTo(NAN, 0.25), 0.25);
}

}  // namespace
