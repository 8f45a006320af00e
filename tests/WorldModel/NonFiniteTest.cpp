#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "WorldModel/WorldModel.h"
#include "WorldModelTestSupport.h"

using wmtest::expectMatrix;
using wmtest::expectVector;
using wmtest::vec;

// The server now and then sends "nan". A reading that is not a finite number, or a sighting
// farther away than anything on the field, counts as absent, so one such message cannot spoil
// the estimates for the rest of the run.

namespace {

bool finite(const Vector<float, 3>& v) {
    return std::isfinite(v.get(0)) && std::isfinite(v.get(1)) && std::isfinite(v.get(2));
}

// Texts that read as no finite number; "1e39" is finite as a double but not as a float.
const char* const kBadNumbers[] = {"nan", "-nan", "NAN", "inf", "-inf", "1e400", "1e39"};

// A goal post's top stands this far above the camera of a standing robot.
const double kPostRise = 0.8 - 0.54;

// The distance along the ground of a landmark `distance` away and `rise` above the camera.
double groundDistance(double distance, double rise) {
    return std::sqrt(distance * distance - rise * rise);
}

}  // namespace

TEST(NonFinite, LandmarkReadingCountsAsNotSeen) {
    for (const char* bad : kBadNumbers) {
        SCOPED_TRACE(bad);
        WorldModel wm;
        wm.update("(GS (team left) (t 0) (pm PlayOn))", 0);
        wm.AgentPos = vec(-3, 0, 0.54f);
        // Each landmark has one broken component; a huge angle is still a finite reading, so
        // angles get only the texts that are not numbers.
        const std::string b = bad;
        const std::string angle = b == "1e39" ? "nan" : b;
        wm.update("(See (G2L (pol 2 " + angle + " 0)) (F1L (pol " + b + " 0 0)) (F2L (pol 1 0 " +
                      angle + ")))",
                  0);
        for (Flag* flag : wm.mFlag) EXPECT_FALSE(flag->getView());
        expectVector(wm.AgentPos, -3, 0, 0.54, 1e-6);

        // The next good reading is used as usual.
        wm.update("(See (G1L (pol 2 0 0)) (G2L (pol " + b + " 0 0)))", 0);
        EXPECT_TRUE(wm.mFlag[1]->getView());
        EXPECT_FALSE(wm.mFlag[2]->getView());
        expectVector(wm.AgentPos, (3 * -3 - 10.5 - groundDistance(2, kPostRise)) / 4, 1.05 / 4,
                     0.54, 1e-5);
    }
}

TEST(NonFinite, BallReadingCountsAsNotSeen) {
    for (const char* bad : kBadNumbers) {
        SCOPED_TRACE(bad);
        WorldModel wm;
        wm.update("(GS (t 1) (pm PlayOn))(See (B (pol 2 0 0)))", 0);
        Vector<float, 3> ball;
        ball = wm.getBall()->getPosition();
        wm.update(std::string("(GS (t 2) (pm PlayOn))(See (B (pol ") + bad + " 0 0)))", 0);
        expectVector(wm.getBall()->getPosition(), ball.get(0), ball.get(1), ball.get(2), 0);
        expectVector(wm.velocity, 25, 0, 0, 1e-4);
        EXPECT_EQ(wm.getBall()->getDistance(), 2);
        EXPECT_EQ(wm.BallCheckTime2, 1);
        EXPECT_EQ(wm.BallCheckTime1, 0);
    }
}

// Finite distances farther than anything on the field can be are damage too: the square of one
// overflows, and even a finite one drags the smoothed positions off for seconds.
const char* const kFarDistances[] = {"100.5", "1e20", "-1e20", "1e38", "3.4e38"};

TEST(NonFinite, FarLandmarkAndBallReadingsCountAsNotSeen) {
    for (const char* far : kFarDistances) {
        SCOPED_TRACE(far);
        const std::string f = far;
        WorldModel wm;
        wm.update("(GS (team left) (t 1) (pm PlayOn))(See (B (pol 2 0 0)))", 0);
        wm.AgentPos = vec(-3, 0, 0.54f);
        Vector<float, 3> ball;
        ball = wm.getBall()->getPosition();
        wm.update("(GS (t 2) (pm PlayOn))(See (G2L (pol " + f + " 0 0)) (F1L (pol " + f +
                      " 10 5)) (B (pol " + f + " 30 0)))",
                  0);
        for (Flag* flag : wm.mFlag) EXPECT_FALSE(flag->getView());
        expectVector(wm.AgentPos, -3, 0, 0.54, 1e-6);
        expectVector(wm.getBall()->getPosition(), ball.get(0), ball.get(1), ball.get(2), 0);
        EXPECT_EQ(wm.getBall()->getDistance(), 2);
        EXPECT_EQ(wm.BallCheckTime2, 1);
    }
}

TEST(NonFinite, ReadingsJustWithinTheFarthestDistanceAreUsed) {
    WorldModel wm;
    wm.update("(GS (team left) (t 1) (pm PlayOn))(See (G1L (pol 99 0 0)) (B (pol 99.5 0 0)))", 0);
    EXPECT_TRUE(wm.mFlag[1]->getView());
    EXPECT_FLOAT_EQ(wm.getBall()->getDistance(), 99.5f);
    EXPECT_EQ(wm.BallCheckTime2, 1);
}

TEST(NonFinite, GyroRateCountsAsZero) {
    for (const char* bad : kBadNumbers) {
        SCOPED_TRACE(bad);
        WorldModel wm;
        wm.update("(GS (t 0) (pm PlayOn))(GYR (n torso) (rt 0 0 4500))", 0);
        wm.update(std::string("(GYR (n torso) (rt ") + bad + " 0 " + bad + "))", 0);
        expectMatrix(wm.GYRMatrix, wmtest::kRz90, 1e-6);
        expectVector(wm.GyroAngle, 0, 0, 0, 0);
        // Only the broken component is dropped.
        wm.update(std::string("(GYR (n torso) (rt 0 ") + bad + " -4500))", 0);
        expectMatrix(wm.GYRMatrix, wmtest::kIdentity, 1e-6);
        EXPECT_NEAR(wm.get_Theta(), 0, 1e-4);
    }
}

TEST(NonFinite, AccelerationComponentCountsAsAbsentAndFallsAreStillSeen) {
    for (const char* bad : kBadNumbers) {
        SCOPED_TRACE(bad);
        WorldModel wm;
        wm.update("(ACC (n torso) (a 0 0 10))", 0);
        wm.update(std::string("(ACC (n torso) (a ") + bad + " " + bad + " 20))", 0);
        expectVector(wm.acctorso, 0, 0, 0.9f * 1 + 0.1f * 20, 1e-6);
        // Lying on the front afterwards is still detected.
        int reported = 0;
        for (int k = 0; k < 60; ++k) {
            wm.update("(ACC (n torso) (a 0 -10 0))", 0);
            if (wm.IsFall()) ++reported;
        }
        EXPECT_TRUE(wm.Ffront);
        EXPECT_GT(reported, 0);
    }
}

TEST(NonFinite, JointAngleAndTimeCountAsAbsent) {
    WorldModel wm;
    wm.update("(GS (team left) (t 4) (pm PlayOn))(HJ (n hj1) (ax 30))(HJ (n llj2) (ax 5))", 0);
    wm.update(
        "(GS (t nan) (pm PlayOn))(HJ (n hj1) (ax nan))(HJ (n llj2) (ax inf))"
        "(See (G1L (pol 2 0 0)) (B (pol 1 0 0)))",
        0);
    EXPECT_EQ(wm.head[0], 0);
    EXPECT_EQ(wm.leftleg[1], 0);
    EXPECT_EQ(wm.Time, 4);
    EXPECT_TRUE(finite(wm.AgentPos));
    EXPECT_TRUE(finite(wm.getBall()->getPosition()));
    expectMatrix(wm.neck, wmtest::kIdentity, 0);
}

TEST(NonFinite, LongRunWithOccasionalNanStaysFinite) {
    WorldModel wm;
    wm.update("(GS (team left) (t 0) (pm PlayOn))", 0);
    for (int k = 0; k < 200; ++k) {
        const bool broken = k % 7 == 3;
        const std::string n = broken ? "nan" : "0";
        wm.update("(GYR (n torso) (rt " + n + " 0 0))(ACC (n torso) (a " + n +
                      " 0 9.8))(HJ (n hj1) (ax " + n + "))(See (G1L (pol 2 " + n +
                      " 0)) (G1R (pol 23 0 0)) (B (pol 1 " + n + " 0)))",
                  0);
        ASSERT_TRUE(finite(wm.AgentPos)) << k;
        ASSERT_TRUE(finite(wm.getBall()->getPosition())) << k;
        ASSERT_TRUE(finite(wm.velocity)) << k;
        ASSERT_TRUE(finite(wm.acctorso)) << k;
        ASSERT_TRUE(std::isfinite(wm.get_Theta())) << k;
    }
    // The two landmarks put the agent about (-12.5, 1.05), 2 cm apart in x (every seventh message
    // sees G1R alone): it lies between them, and the ball 1 m ahead of it.
    const double nearPost = -10.5 - groundDistance(2, kPostRise);
    const double farPost = 10.5 - groundDistance(23, kPostRise);
    EXPECT_LE(wm.AgentPos.get(0), nearPost + 1e-3);
    EXPECT_GE(wm.AgentPos.get(0), farPost - 1e-3);
    EXPECT_NEAR(wm.AgentPos.get(1), 1.05, 1e-3);
    EXPECT_NEAR(wm.AgentPos.get(2), 0.54, 1e-3);
    const Vector<float, 3> ball = wm.getBall()->getPosition();
    EXPECT_LE(ball.get(0), nearPost + 1 + 1e-3);
    EXPECT_GE(ball.get(0), farPost + 1 - 1e-3);
    EXPECT_NEAR(ball.get(1), 1.05, 1e-3);
    EXPECT_NEAR(ball.get(2), 0.54, 1e-3);
}

TEST(NonFinite, BallReadingWhoseSmoothingOverflowsCountsAsNotSeen) {
    // Each reading is finite, but the largest float distance overflows the smoothed position
    // or the velocity (its change over 0.02 s) once averaged with what is known.
    for (const char* huge : {"3.4e38", "-3.4e38", "1e38"}) {
        SCOPED_TRACE(huge);
        WorldModel wm;
        wm.update("(GS (t 1) (pm PlayOn))(See (B (pol 2 0 0)))", 0);
        for (int k = 0; k < 3; ++k)
            wm.update(std::string("(GS (t 2) (pm PlayOn))(See (B (pol ") + huge + " 0 0)))", 0);
        expectVector(wm.getBall()->getPosition(), 0.5, 0, 0, 1e-6);
        expectVector(wm.velocity, 25, 0, 0, 1e-4);
        EXPECT_EQ(wm.BallCheckTime2, 1);
        EXPECT_EQ(wm.BallCheckTime1, 0);

        // The next sound reading is used as usual.
        wm.update("(GS (t 3) (pm PlayOn))(See (B (pol 4.5 0 0)))", 0);
        expectVector(wm.getBall()->getPosition(), 1.5, 0, 0, 1e-6);
        expectVector(wm.velocity, 50, 0, 0, 1e-4);
        EXPECT_EQ(wm.BallCheckTime2, 3);
    }
}
