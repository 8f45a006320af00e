/*
 * Fixes the per-cycle speed rule of Joint. setAngle predicts the joint's angle as the perceived
 * angle plus the last command sent, then drives gain percent of the remaining error. That speed is
 * clipped to +-6, and the joint counts as arrived when the error is at most the dead band. Angle
 * keeps the clipped speed even inside the band, while finalAngle, which getAngle returns, is 0
 * there. adjustAngle starts the next cycle: the sent command becomes last_Angle and the command
 * goes back to 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Agent/Joint.h"

namespace {

struct SpeedCase {
    const char* what;
    double currentAngle;
    double lastCommand;
    double value;
    double gain;
    double error;
    bool arrived;
    double angle;       // the limited speed stored in Angle
    double finalAngle;  // the command to send
};

class JointSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(JointSpeed, SetAngleComputesLimitedProportionalSpeed) {
    const SpeedCase& c = GetParam();
    Joint joint;
    joint.currentAngle = c.currentAngle;
    joint.last_Angle = c.lastCommand;
    EXPECT_EQ(c.arrived, joint.setAngle(c.value, c.gain, c.error));
    EXPECT_DOUBLE_EQ(c.angle, joint.Angle);
    EXPECT_EQ(c.finalAngle, joint.finalAngle);  // exact: the limit must be exactly +-6
    EXPECT_EQ(c.finalAngle, joint.getAngle());
    EXPECT_EQ(c.currentAngle, joint.currentAngle);
    EXPECT_EQ(c.lastCommand, joint.last_Angle);
}

// Example from the last case: 25 + 4.5 predicts 29.5, so the error is 0.5, within the band of 1.
// Angle holds 0.5 * 10% = 0.05 but nothing is sent.
INSTANTIATE_TEST_SUITE_P(
    Cases, JointSpeed,
    ::testing::Values(
        SpeedCase{"far: gain 10% of 10 degrees", 20, 0, 30, 10, 1, false, 1, 1},
        SpeedCase{"inside the dead band: not driven", 29.5, 0, 30, 10, 1, true, 0.05, 0},
        SpeedCase{"limited to +6", 0, 0, 90, 100, 0, false, 6, 6},
        SpeedCase{"limited to -6", 0, 0, -90, 100, 0, false, -6, -6},
        SpeedCase{"exactly 6 is not limited", 0, 0, 6, 100, 0, false, 6, 6},
        SpeedCase{"target equals prediction with no dead band", 10, 2, 12, 50, 0, true, 0, 0},
        SpeedCase{"on the edge of the dead band counts as arrived", 29, 0, 30, 10, 1, true, 0.1, 0},
        SpeedCase{"last command is part of the prediction", 20, 5, 30, 10, 1, false, 0.5, 0.5},
        SpeedCase{"last command can carry the joint into its band", 25, 4.5, 30, 10, 1, true, 0.05,
                  0}),
    [](const ::testing::TestParamInfo<SpeedCase>& info) {
        return "Case" + std::to_string(info.index);
    });

TEST(Joint, ConstructorZeroesEverything) {
    Joint joint;
    EXPECT_EQ(0, joint.currentAngle);
    EXPECT_EQ(0, joint.last_Angle);
    EXPECT_EQ(0, joint.last_Angle2);
    EXPECT_EQ(0, joint.Angle);
    EXPECT_EQ(0, joint.finalAngle);
}

TEST(Joint, AdjustAngleStartsANewCycle) {
    Joint joint;
    joint.finalAngle = 3;
    joint.adjustAngle(12);
    EXPECT_EQ(3, joint.last_Angle);
    EXPECT_EQ(12, joint.currentAngle);
    EXPECT_EQ(0, joint.getAngle());
}

// A second setAngle in the same cycle replaces the first command rather than adding to it.
TEST(Joint, LastDrivingCommandWins) {
    Joint joint;
    joint.setAngle(90, 100, 0);
    EXPECT_EQ(6, joint.getAngle());
    joint.setAngle(-2, 100, 0);
    EXPECT_EQ(-2, joint.getAngle());
}

TEST(Joint, NaNTargetLeavesTheJointIdle) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Joint joint;
    joint.currentAngle = 10;
    // A NaN target gives a NaN error, and the joint is sent 0.
    joint.setAngle(nan, 50, 1);
    EXPECT_EQ(0, joint.getAngle());
    // The idle command is then what the next cycle remembers as sent.
    joint.adjustAngle(10);
    EXPECT_EQ(0, joint.last_Angle);
}

TEST(Joint, InfiniteTargetIsLimited) {
    Joint joint;
    // An infinite error is clipped like any large one, to +6, and is never within the band.
    EXPECT_FALSE(joint.setAngle(std::numeric_limits<double>::infinity(), 10, 1));
    EXPECT_EQ(6, joint.getAngle());
}

}  // namespace
