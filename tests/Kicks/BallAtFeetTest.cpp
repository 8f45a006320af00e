// The ball at the feet for dribbling: which foot pushes it on.
#include <gtest/gtest.h>

#include "Kicks/BallAtFeet.h"

namespace {

TEST(Dribble, PushesWithOneFootAndChangesItOnlyForABallClearlyOnTheOtherSide) {
    const struct {
        double ballLeft;
        bool left, pushing;
    } cases[] = {
        {0.05, true, true},    {0.0, true, true},   {-0.07, true, true},  {-0.09, true, false},
        {-0.05, false, false}, {0.0, false, false}, {0.07, false, false}, {0.09, false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dribbleFoot(c.ballLeft, c.left), c.pushing)
            << c.ballLeft << " m left, " << (c.left ? "left" : "right") << " foot so far";
}

}  // namespace
