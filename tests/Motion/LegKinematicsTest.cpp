/*
 * Checks the leg's inverse kinematics (solveLeg) against its forward kinematics (legForward) on
 * both legs, mirroring the right leg's poses from the left's. Reachable poses must solve, stay
 * finite within the joint limits, and reproduce the asked pose to 1e-9 m and 1e-7 degrees. Random
 * joint sets run forward and then back must return the same joints. Poses beyond the leg's length
 * must come back false, with the ankle pulled onto the hip-target line. Impossible or non-finite
 * targets must also return false while still yielding finite angles within the limits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "Motion/LegGeometry.h"
#include "Motion/LegKinematics.h"

namespace {

// Non-finite coordinates fed to the solver to check that it never passes them on as joint angles.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Both legs: the left one first, then the right one with the pose mirrored (y, roll and yaw
// change sign).
const bool kLegs[] = {true, false};

// The right leg's pose is the left one reflected through the body's middle plane, so only the
// sideways and turning components flip.
FootPose mirrored(FootPose pose, bool left) {
    if (!left) {
        pose.y = -pose.y;
        pose.roll = -pose.roll;
        pose.yaw = -pose.yaw;
    }
    return pose;
}

// Lengths are in metres and angles in degrees, matching the tolerances in expectPose.
FootPose pose(double x, double y, double z, double roll = 0, double pitch = 0, double yaw = 0) {
    FootPose p;
    p.x = x;
    p.y = y;
    p.z = z;
    p.roll = roll;
    p.pitch = pitch;
    p.yaw = yaw;
    return p;
}

::testing::AssertionResult finiteWithinLimits(const LegAngles& angles, bool left) {
    // Row 1 of the joint-limit tables is the left leg and row 0 the right, as this file indexes
    // them.
    const int side = left ? 1 : 0;
    for (int j = 0; j < 6; ++j) {
        const double a = angles.joint[j];
        // The finiteness check comes first because NaN fails both comparisons and would otherwise
        // pass as within limits.
        if (!std::isfinite(a) || a < kLegJointMin[side][j] || a > kLegJointMax[side][j])
            return ::testing::AssertionFailure()
                   << "joint " << j + 1 << " of the " << (left ? "left" : "right") << " leg is "
                   << a << ", outside " << kLegJointMin[side][j] << " to " << kLegJointMax[side][j];
    }
    return ::testing::AssertionSuccess();
}

void expectPose(const FootPose& got, const FootPose& want, double metres, double degrees) {
    EXPECT_NEAR(got.x, want.x, metres);
    EXPECT_NEAR(got.y, want.y, metres);
    EXPECT_NEAR(got.z, want.z, metres);
    EXPECT_NEAR(got.roll, want.roll, degrees);
    EXPECT_NEAR(got.pitch, want.pitch, degrees);
    EXPECT_NEAR(got.yaw, want.yaw, degrees);
}

// Each pose must solve exactly, stay within limits, and map back through legForward to the same
// pose.
TEST(LegKinematics, SolvedAnglesReachTheAskedPose) {
    // Written for the left leg: y > 0 is outwards, yaw > 0 turns the toes outwards.
    struct Case {
        const char* label;
        FootPose pose;
    };
    const Case cases[] = {
        {"standing under the hip", pose(0, 0, -0.18)},
        {"walking height, torso leaning", pose(0.01, 0, -0.175, 0, 8)},
        {"ahead", pose(0.06, 0, -0.17, 0, 8)},
        {"behind", pose(-0.05, 0, -0.175, 0, 8)},
        {"outwards", pose(0, 0.04, -0.18)},
        {"inwards", pose(0, -0.02, -0.18)},
        {"lifted", pose(0.02, 0, -0.14, 0, 8)},
        {"nearly straight", pose(0, 0, -0.215)},
        {"toes out", pose(0.02, 0, -0.18, 0, 0, 20)},
        {"toes out, leaning", pose(0.02, 0.01, -0.175, 0, 8, 30)},
        {"toes raised", pose(0, 0, -0.18, 0, 15)},
        {"toes lowered", pose(0, 0, -0.18, 0, -10)},
        {"sole rolled outwards", pose(0, 0.01, -0.18, 6)},
        {"sole rolled inwards", pose(0, 0.01, -0.18, -6)},
        {"everything at once", pose(0.03, 0.02, -0.16, 3, 10, 15)},
        {"step behind, swinging", pose(-0.06, -0.01, -0.165, -2, 6, 10)},
    };
    for (bool left : kLegs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.label << (left ? ", left leg" : ", right leg"));
            const FootPose target = mirrored(c.pose, left);
            LegAngles angles;
            EXPECT_TRUE(solveLeg(target, left, angles));
            EXPECT_TRUE(finiteWithinLimits(angles, left));
            expectPose(legForward(angles, left), target, 1e-9, 1e-7);
        }
    }
}

// The foot's yaw comes only from the first joint, so turning the toes out must drive it well below
// zero. The hand-bent set shows that -30 turns the left foot positive and the right foot negative.
TEST(LegKinematics, ToesTurnOutwardsWithTheHipYawJointBentBack) {
    // The hip yaw-pitch joints only bend one way: each leg turns its toes outwards with a
    // negative angle, and the same angle turns the two feet the opposite ways.
    for (bool left : kLegs) {
        LegAngles angles;
        ASSERT_TRUE(solveLeg(mirrored(pose(0, 0, -0.18, 0, 0, 25), left), left, angles));
        EXPECT_LT(angles.joint[0], -5) << left;
        LegAngles bent;
        bent.joint[0] = -30;
        bent.joint[3] = -40;
        bent.joint[2] = 20;
        bent.joint[4] = 20;
        const double yaw = legForward(bent, left).yaw;
        EXPECT_GT(left ? yaw : -yaw, 5) << left;
    }
}

// Random joint sets within the limits, kept a little away from them and from the stretched
// knee, where the leg loses a degree of freedom.
std::vector<LegAngles> jointSets(bool left, int count) {
    // Fixed seeds, different per leg, make a failing joint set reproduce on every run.
    std::mt19937 random(left ? 7 : 11);
    const int side = left ? 1 : 0;
    std::vector<LegAngles> sets;
    while (static_cast<int>(sets.size()) < count) {
        LegAngles q;
        for (int j = 0; j < 6; ++j) {
            // Every joint starts 3 degrees inside its limits before the chosen ones are
            // overridden.
            std::uniform_real_distribution<double> within(kLegJointMin[side][j] + 3,
                                                          kLegJointMax[side][j] - 3);
            q.joint[j] = within(random);
        }
        // Narrower ranges than the limits: the first joint stays strictly negative, the one way it
        // bends. The knee (index 3) stays at least 10 degrees from straight.
        q.joint[0] = std::uniform_real_distribution<double>(-50, -0.5)(random);
        q.joint[2] = std::uniform_real_distribution<double>(-20, 70)(random);
        q.joint[3] = std::uniform_real_distribution<double>(-120, -10)(random);
        // The sole within 35 degrees of level against the thigh's pitch: a foot folded back
        // under the thigh has the ankle above the hip in the sole's frame.
        q.joint[4] =
            -(q.joint[2] + q.joint[3]) + std::uniform_real_distribution<double>(-35, 35)(random);
        // Rejected sets are drawn again, so the loop only counts accepted ones and always returns
        // exactly count sets.
        if (q.joint[4] < kLegJointMin[side][4] + 3 || q.joint[4] > kLegJointMax[side][4] - 3)
            continue;
        sets.push_back(q);
    }
    return sets;
}

TEST(LegKinematics, ForwardThenInverseGivesTheJointsBack) {
    for (bool left : kLegs) {
        for (const LegAngles& q : jointSets(left, 300)) {
            const FootPose reached = legForward(q, left);
            LegAngles solved;
            // A pose made by legForward is reachable, so the solver must report it as exact.
            const bool exact = solveLeg(reached, left, solved);
            ::testing::Message joints;
            for (double a : q.joint) joints << a << ' ';
            SCOPED_TRACE(testing::Message()
                         << (left ? "left" : "right") << " leg, joints " << joints);
            EXPECT_TRUE(exact);
            // Angles are compared to 1e-6 degrees, and the trace prints the whole joint set for a
            // failure.
            for (int j = 0; j < 6; ++j) EXPECT_NEAR(solved.joint[j], q.joint[j], 1e-6) << j + 1;
        }
    }
}

// The -0.2201 m target sits just past full stretch, while -0.215 m in the first test still solves.
// The 0.3 m forward target reaches out at 45 degrees.
TEST(LegKinematics, PoseOutOfReachIsPulledInAlongTheHipAnkleLine) {
    // Level soles, directions the joints can point the leg in: the ankle ends on the line from
    // the hip to the target, the leg stretched.
    const FootPose cases[] = {pose(0, 0, -0.5), pose(0.1, 0, -0.3), pose(-0.05, 0.03, -0.3),
                              pose(0, 0, -0.2201), pose(0.3, 0, -0.3)};
    for (bool left : kLegs) {
        for (const FootPose& c : cases) {
            const FootPose target = mirrored(c, left);
            SCOPED_TRACE(testing::Message() << (left ? "left" : "right") << " leg, target "
                                            << target.x << ' ' << target.y << ' ' << target.z);
            LegAngles angles;
            EXPECT_FALSE(solveLeg(target, left, angles));
            EXPECT_TRUE(finiteWithinLimits(angles, left));
            const FootPose got = legForward(angles, left);
            const double distance =
                std::sqrt(target.x * target.x + target.y * target.y + target.z * target.z);
            const double reached = std::sqrt(got.x * got.x + got.y * got.y + got.z * got.z);
            EXPECT_NEAR(reached, kLegLength, 1e-4);
            // Scaling the target by reached / distance puts it on the sphere of radius kLegLength
            // around the hip, where the stretched leg's ankle must land.
            EXPECT_NEAR(got.x, target.x * reached / distance, 1e-4);
            EXPECT_NEAR(got.y, target.y * reached / distance, 1e-4);
            EXPECT_NEAR(got.z, target.z * reached / distance, 1e-4);
        }
    }
}

TEST(LegKinematics, ImpossibleOrNonFiniteTargetsGiveFiniteAnglesWithinLimits) {
    struct Case {
        const char* label;
        FootPose pose;  // for the left leg
    };
    const Case cases[] = {
        {"ankle at the hip", pose(0, 0, 0)},
        {"ankle above the hip", pose(0, 0, 0.1)},
        {"ankle too close", pose(0, 0, -0.02)},
        {"far out sideways", pose(0, 0.2, -0.1)},
        {"crossed far under the other leg", pose(0, -0.15, -0.15)},
        {"toes turned far inwards", pose(0, 0, -0.18, 0, 0, -60)},
        {"toes turned round", pose(0, 0, -0.18, 0, 0, 170)},
        {"sole rolled past its range", pose(0, 0, -0.18, 70)},
        {"sole pitched past its range", pose(0, 0, -0.18, 0, 80)},
        {"x not a number", pose(kNaN, 0, -0.18)},
        {"z not a number", pose(0, 0, kNaN)},
        {"y infinite", pose(0, kInf, -0.18)},
        {"z minus infinite", pose(0, 0, -kInf)},
        {"yaw not a number", pose(0, 0, -0.18, 0, 0, kNaN)},
        {"roll infinite", pose(0, 0, -0.18, kInf)},
        {"everything not a number", pose(kNaN, kNaN, kNaN, kNaN, kNaN, kNaN)},
    };
    for (bool left : kLegs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.label << (left ? ", left leg" : ", right leg"));
            LegAngles angles;
            // Prefilled with NaN so that any joint the solver leaves untouched fails the finite
            // check.
            for (double& a : angles.joint) a = kNaN;  // whatever was there is overwritten
            EXPECT_FALSE(solveLeg(mirrored(c.pose, left), left, angles));
            EXPECT_TRUE(finiteWithinLimits(angles, left));
        }
    }
}

}  // namespace
