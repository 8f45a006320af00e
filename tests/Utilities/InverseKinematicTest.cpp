/*
 * Checks InverseKinematic::Inverse, which takes a hip, a left-ankle target, a right-ankle target
 * and an offset, and fills seven joint rows per leg that getJoint(row, side) reads. Each expected
 * angle is computed for one leg while the other ankle stays straight below the hip. Both sides
 * must give the same numbers. A fresh object and any row outside 0 to 6 read 0, and the offset
 * shifts only row 5. An unreachable target still makes Inverse return true, but rows 3 to 5 come
 * out NaN.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Utilities/InverseKinematic.h"

namespace {

const double kFourDecimals = 5e-5;
// The side argument of getJoint: false picks the right leg, true the left.
const bool kRight = false;
const bool kLeft = true;

// Hip-roll and ankle-roll mirror each other; for "hip to the left" hip roll 5.7106 equals
// atan(0.02 / 0.2) in degrees, and ankle roll is its negative.
struct LegCase {
    const char* what;
    double ankleX, ankleY;  // ankle relative to a hip 0.2 above it
    double hipRoll, hipPitch, knee, anklePitch, ankleRoll;
};

TEST(InverseKinematic, AnglesOfReachableTargetsToFourDecimals) {
    const LegCase cases[] = {
        {"straight below", 0, 0, 0, 42.3847, -74.3666, 31.9819, 0},
        {"ankle in front", 0.05, 0, 0, 53.5291, -69.4729, 15.9438, 0},
        {"ankle behind", -0.05, 0, 0, 25.4566, -69.4729, 44.0163, 0},
        {"hip to the left", 0, -0.02, 5.7106, 42.3847, -74.3666, 31.9819, -5.7106},
    };
    for (const auto& c : cases) {
        for (bool side : {kRight, kLeft}) {
            InverseKinematic ik;
            // The hip is 0.25 high and both ankles 0.05, so every case has the hip 0.2 above the
            // ankles.
            const VecPosition hip(0.3, 1.0, 0.25);  // only the differences matter
            const VecPosition target(0.3 + c.ankleX, 1.0 + c.ankleY, 0.05);
            const VecPosition other(0.3, 1.0, 0.05);
            // The ankle under test goes in the second argument for the left leg and in the third
            // for the right, so one table serves both sides.
            ASSERT_TRUE(side == kLeft ? ik.Inverse(hip, target, other, 0)
                                      : ik.Inverse(hip, other, target, 0));
            EXPECT_NEAR(ik.getJoint(2, side), c.hipRoll, kFourDecimals) << c.what;
            EXPECT_NEAR(ik.getJoint(3, side), c.hipPitch, kFourDecimals) << c.what;
            EXPECT_NEAR(ik.getJoint(4, side), c.knee, kFourDecimals) << c.what;
            EXPECT_NEAR(ik.getJoint(5, side), c.anklePitch, kFourDecimals) << c.what;
            EXPECT_NEAR(ik.getJoint(6, side), c.ankleRoll, kFourDecimals) << c.what;
            // Row 1 is 0 in every case.
            EXPECT_EQ(ik.getJoint(1, side), 0) << c.what;
            // The other leg stands straight below the hip.
            EXPECT_NEAR(ik.getJoint(3, !side), 42.3847, kFourDecimals) << c.what;
        }
    }
}

// Exact equality is expected, so the offset of 7.5 must be added to row 5 alone and must leave
// every other row's arithmetic unchanged.
TEST(InverseKinematic, ZaribOffsetsOnlyTheAnklePitchOfBothLegs) {
    InverseKinematic plain;
    InverseKinematic offset;
    const VecPosition hip(0, 0.01, 0.21);
    const VecPosition left(0.03, 0, 0);
    const VecPosition right(-0.02, 0.03, 0);
    plain.Inverse(hip, left, right, 0);
    offset.Inverse(hip, left, right, 7.5);
    for (bool side : {kRight, kLeft}) {
        for (int row = 0; row < 7; ++row) {
            const double shift = (row == 5) ? 7.5 : 0;
            EXPECT_DOUBLE_EQ(offset.getJoint(row, side), plain.getJoint(row, side) + shift) << row;
        }
    }
}

TEST(InverseKinematic, StartsAtZeroAndReadsZeroOutsideTheRows) {
    InverseKinematic ik;
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(ik.getJoint(row, kRight), 0);
        EXPECT_EQ(ik.getJoint(row, kLeft), 0);
    }
    // Rows -1 and 7 are read after a solve to show that rows outside the table read 0, not
    // left-over values.
    ik.Inverse(VecPosition(0, 0, 0.2), VecPosition(0, 0, 0), VecPosition(0, 0, 0), 0);
    EXPECT_EQ(ik.getJoint(-1, kRight), 0);
    EXPECT_EQ(ik.getJoint(7, kLeft), 0);
}

TEST(InverseKinematic, UnreachableTargetsGiveNaN) {
    // Height 0.3 is beyond the stretched leg, and 0.0 puts the hip on the ankle; the offset of 2
    // still leaves NaN, because NaN plus 2 is NaN.
    for (double height : {0.3, 0.0}) {  // beyond the stretched leg, and hip on the ankle
        InverseKinematic ik;
        const VecPosition ankle(0, 0, 0);
        EXPECT_TRUE(ik.Inverse(VecPosition(0, 0, height), ankle, ankle, 2));
        for (bool side : {kRight, kLeft}) {
            for (int row : {3, 4, 5}) EXPECT_TRUE(std::isnan(ik.getJoint(row, side))) << height;
            EXPECT_EQ(ik.getJoint(1, side), 0);
        }
    }
}

}  // namespace
