// Playing a kick's key postures: the timing of the phases, the straight line in joint space
// between postures, the mirror image for the left leg, and the standing leg's balance.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Kicks/KickMotion.h"
#include "Motion/LegGeometry.h"

namespace {

// Two phases of 0.1 s and 0.06 s from the standing angles (all 0); each joint gets its own
// value so that a joint mixed up with another shows.
KickSequence twoPhases() {
    KickSequence s;
    s.postures = 2;
    s.posture[0].duration = 0.1;
    s.posture[1].duration = 0.06;
    for (int j = 0; j < kLegJoints; ++j) {
        s.posture[0].kickLeg[j] = -(j + 1);
        s.posture[0].standLeg[j] = -(j + 11);
        s.posture[1].kickLeg[j] = -2 * (j + 1);
        s.posture[1].standLeg[j] = -2 * (j + 11);
    }
    s.posture[0].kickArm[kArmPitch] = -90;
    s.posture[0].kickArm[kArmRoll] = -20;
    s.posture[0].standArm[kArmRoll] = 30;
    s.ankle_pitch_gain = 0.02;
    s.ankle_roll_gain = 0.03;
    s.hip_roll_gain = 0.01;
    return s;
}

const KickTargets kStanding{};

TEST(KickMotion, EachPhaseTakesItsDurationAndEndsOnItsPosture) {
    const KickSequence s = twoPhases();
    KickMotion motion(s);
    EXPECT_NEAR(motion.duration(), 0.16, 1e-12);
    motion.start(kStanding, false);
    EXPECT_FALSE(motion.done());
    // Half way through the first phase (0.06 s of 0.1: three ticks) the joints are 60% there.
    for (int k = 0; k < 3; ++k) motion.tick(KickSensors{});
    EXPECT_EQ(motion.phase(), 0);
    EXPECT_NEAR(motion.targets().leg[0][kKnee], 0.6 * -4, 1e-9);
    EXPECT_NEAR(motion.targets().arm[0][kArmPitch], 0.6 * -90, 1e-9);
    // The fifth tick ends the first phase on its posture.
    for (int k = 0; k < 2; ++k) motion.tick(KickSensors{});
    EXPECT_EQ(motion.phase(), 1);
    for (int j = 0; j < kLegJoints; ++j) {
        EXPECT_NEAR(motion.targets().leg[0][j], s.posture[0].kickLeg[j], 1e-9) << j;
        EXPECT_NEAR(motion.targets().leg[1][j], s.posture[0].standLeg[j], 1e-9) << j;
    }
    // The second phase starts from the first posture: one tick of three is a third of the way.
    motion.tick(KickSensors{});
    EXPECT_NEAR(motion.targets().leg[0][kHipPitch], -3 + (-6 + 3) / 3.0, 1e-9);
    motion.tick(KickSensors{});
    EXPECT_FALSE(motion.done());
    motion.tick(KickSensors{});
    EXPECT_TRUE(motion.done());
    EXPECT_NEAR(motion.elapsed(), 0.16, 1e-9);
    EXPECT_NEAR(motion.targets().leg[1][kKnee], -28, 1e-9);
    // Done, it holds its targets.
    const double knee = motion.targets().leg[0][kKnee];
    motion.tick(KickSensors{});
    EXPECT_EQ(motion.targets().leg[0][kKnee], knee);
    EXPECT_NEAR(motion.elapsed(), 0.16, 1e-9);
}

TEST(KickMotion, StartsFromTheJointsWhereTheyAre) {
    const KickSequence s = twoPhases();
    KickMotion motion(s);
    KickTargets bent;
    bent.leg[0][kKnee] = -60;
    bent.leg[1][kHipPitch] = 30;
    motion.start(bent, false);
    motion.tick(KickSensors{});  // 0.02 of 0.1 s
    EXPECT_NEAR(motion.targets().leg[0][kKnee], -60 + 0.2 * (-4 + 60), 1e-9);
    EXPECT_NEAR(motion.targets().leg[1][kHipPitch], 30 + 0.2 * (-13 - 30), 1e-9);
}

TEST(KickMotion, LeftLegKicksTheMirrorImage) {
    const KickSequence s = twoPhases();
    KickMotion right(s), left(s);
    right.start(kStanding, false);
    left.start(kStanding, true);
    for (int k = 0; k < 5; ++k) {
        right.tick(KickSensors{});
        left.tick(KickSensors{});
    }
    for (int j = 0; j < kLegJoints; ++j) {
        const double sign = j == kHipRoll || j == kAnkleRoll ? -1 : 1;
        EXPECT_NEAR(left.targets().leg[1][j], sign * right.targets().leg[0][j], 1e-9) << j;
        EXPECT_NEAR(left.targets().leg[0][j], sign * right.targets().leg[1][j], 1e-9) << j;
    }
    EXPECT_NEAR(left.targets().arm[1][kArmPitch], right.targets().arm[0][kArmPitch], 1e-9);
    EXPECT_NEAR(left.targets().arm[1][kArmRoll], -right.targets().arm[0][kArmRoll], 1e-9);
    EXPECT_NEAR(left.targets().arm[0][kArmRoll], -right.targets().arm[1][kArmRoll], 1e-9);
}

// The standing leg alone leans against the torso's rates, by the gains, mirrored for the left
// leg; the next phase still starts from the planned posture.
TEST(KickMotion, StandingLegLeansAgainstTheRates) {
    const KickSequence s = twoPhases();
    for (bool leftKicks : {false, true}) {
        KickMotion quiet(s), rocked(s);
        quiet.start(kStanding, leftKicks);
        rocked.start(kStanding, leftKicks);
        quiet.tick(KickSensors{});
        rocked.tick(KickSensors{100, 50});  // tipping forwards and to the left
        const int stand = leftKicks ? 0 : 1;
        const int kick = 1 - stand;
        const KickTargets& a = quiet.targets();
        const KickTargets& b = rocked.targets();
        EXPECT_NEAR(b.leg[stand][kAnklePitch] - a.leg[stand][kAnklePitch], -0.02 * 100, 1e-9);
        // Rolls in each leg's own angles: the same lean to the left moves both legs alike.
        EXPECT_NEAR(b.leg[stand][kAnkleRoll] - a.leg[stand][kAnkleRoll], -0.03 * 50, 1e-9);
        EXPECT_NEAR(b.leg[stand][kHipRoll] - a.leg[stand][kHipRoll], -0.01 * 50, 1e-9);
        for (int j = 0; j < kLegJoints; ++j) EXPECT_EQ(b.leg[kick][j], a.leg[kick][j]) << j;
        for (int k = 0; k < 4; ++k) {
            quiet.tick(KickSensors{});
            rocked.tick(KickSensors{});
        }
        for (int j = 0; j < kLegJoints; ++j)
            EXPECT_NEAR(rocked.targets().leg[stand][j], quiet.targets().leg[stand][j], 1e-9);
    }
}

TEST(KickMotion, TargetsStayWithinTheJointsRangesWhateverTheSensors) {
    KickSequence s = twoPhases();
    s.posture[0].standLeg[kAnklePitch] = 74;
    s.posture[0].standLeg[kHipRoll] = 44;
    s.ankle_pitch_gain = s.ankle_roll_gain = s.hip_roll_gain = -1;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (bool leftKicks : {false, true}) {
        for (KickSensors sensors :
             {KickSensors{1e4, -1e4}, KickSensors{-1e4, 1e4}, KickSensors{nan, inf}}) {
            KickMotion motion(s);
            motion.start(kStanding, leftKicks);
            while (!motion.done()) {
                motion.tick(sensors);
                for (int side = 0; side < 2; ++side)
                    for (int j = 0; j < kLegJoints; ++j) {
                        const double v = motion.targets().leg[side][j];
                        EXPECT_GE(v, kLegJointMin[side][j]);
                        EXPECT_LE(v, kLegJointMax[side][j]);
                    }
            }
        }
    }
}

// The shipped kicks played cycle by cycle with either leg, from the walk's crouch, while the torso
// rocks hard: every leg and arm target of the whole motion is a number within its joint's range.
TEST(KickMotion, ShippedKicksStayWithinEveryJointsRangeOverTheWholeMotion) {
    KickParameters p;
    std::string error;
    ASSERT_TRUE(readKickParameters(std::string(CONFIG_DIR) + "/kicks.conf", p, error)) << error;
    KickTargets crouch;
    for (int side = 0; side < 2; ++side) {
        crouch.leg[side][kHipPitch] = 30;
        crouch.leg[side][kKnee] = -60;
        crouch.leg[side][kAnklePitch] = 30;
        crouch.arm[side][kArmPitch] = -90;
    }
    for (KickKind kind : {KickKind::Long, KickKind::Short}) {
        for (bool leftKicks : {false, true}) {
            KickMotion motion(p.sequence(kind));
            motion.start(crouch, leftKicks);
            int cycle = 0;
            while (!motion.done()) {
                // Rates swinging between both ways at up to 300 degrees per second.
                const double rate = 300 * std::sin(0.7 * cycle);
                motion.tick(KickSensors{rate, -rate});
                ++cycle;
                const KickTargets& t = motion.targets();
                for (int side = 0; side < 2; ++side) {
                    for (int j = 0; j < kLegJoints; ++j) {
                        ASSERT_TRUE(std::isfinite(t.leg[side][j]));
                        EXPECT_GE(t.leg[side][j], kLegJointMin[side][j]) << cycle << " " << j;
                        EXPECT_LE(t.leg[side][j], kLegJointMax[side][j]) << cycle << " " << j;
                    }
                    for (int j = 0; j < kArmJoints; ++j) {
                        ASSERT_TRUE(std::isfinite(t.arm[side][j]));
                        EXPECT_GE(t.arm[side][j], kickArmJointMin(side == 0, j)) << cycle;
                        EXPECT_LE(t.arm[side][j], kickArmJointMax(side == 0, j)) << cycle;
                    }
                }
            }
            // Each phase ends on a whole cycle: at most one more cycle than planned per phase.
            const double played = cycle * kCycleSeconds;
            EXPECT_GE(played, motion.duration() - 1e-9);
            EXPECT_LE(played, motion.duration() + kCycleSeconds * p.sequence(kind).postures);
        }
    }
}

TEST(KickMotion, TicksBeforeStartMoveNothing) {
    const KickSequence s = twoPhases();
    KickMotion motion(s);
    motion.tick(KickSensors{});
    EXPECT_FALSE(motion.started());
    EXPECT_EQ(motion.elapsed(), 0);
    EXPECT_EQ(motion.targets().leg[0][kKnee], 0);
}

}  // namespace
