#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "WorldModel/Orientation.h"
#include "WorldModel/Rotation.h"
#include "WorldModel/WorldModel.h"
#include "WorldModelTestSupport.h"

using wmtest::applyTransposed;
using wmtest::kPi;
using wmtest::Mat;
using wmtest::multiply;
using wmtest::num;
using wmtest::polar;
using wmtest::rotation;
using wmtest::Vec;

// The orientation must come back from gravity and the landmarks whatever the gyroscope made of a
// fall: lying on the back or a side, upside down, facing backwards, or beamed facing sideways.

namespace {

const double kLandmarks[8][3] = {{-10.5, 7, 0},      {-10.5, 1.05, 0.8}, {-10.5, -1.05, 0.8},
                                 {-10.5, -7, 0},     {10.5, 7, 0},       {10.5, 1.05, 0.8},
                                 {10.5, -1.05, 0.8}, {10.5, -7, 0}};
const char* const kNames[8] = {"F1L", "G1L", "G2L", "F2L", "F1R", "G1R", "G2R", "F2R"};

Matrix<float, 3, 3> toMatrix(const Mat& m) {
    Matrix<float, 3, 3> r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.set(i, j, m[i][j]);
    return r;
}

Vector<float, 3> toVector(const Vec& v) { return wmtest::vec(v[0], v[1], v[2]); }

struct Pose {
    const char* name;
    Mat torso;  // torso axes (x forward, y left, z up) into field axes
    Vec agent;
    double headTurn, headTilt;
    std::vector<int> inView;  // landmark indices
};

// Upright: z stays up. On the back: the forward axis points up. On the right side: the left
// axis points up. Upside down: standing on the head.
const Pose kPoses[] = {
    {"upright, facing the opponents' goal", rotation(2, 0), {-3, 1, 0.54}, 0, 0, {5, 6}},
    {"upright, facing backwards", rotation(2, 180), {2, -1, 0.54}, 0, 0, {1, 3}},
    {"upright, facing sideways, head turned", rotation(2, 90), {0, -4, 0.54}, 30, 0, {0, 4}},
    {"on its back, facing 135 degrees",
     multiply(rotation(2, 135), rotation(1, -90)),
     {-5, -2, 0.54},
     0,
     0,
     {0, 1}},
    {"face down, facing -60 degrees",
     multiply(rotation(2, -60), rotation(1, 90)),
     {4, 3, 0.54},
     0,
     0,
     {6, 7}},
    {"on its right side, facing 30 degrees",
     multiply(rotation(2, 30), rotation(0, 90)),
     {6, 2, 0.54},
     0,
     0,
     {4, 5, 6}},
    {"upside down, facing 70 degrees",
     multiply(rotation(2, 70), rotation(0, 180)),
     {-1, 0, 0.54},
     0,
     0,
     {4, 7}},
};

Mat headOf(const Pose& pose) {
    return multiply(multiply(rotation(0, 0), rotation(2, pose.headTurn)),
                    rotation(1, -pose.headTilt));
}

// The landmark's offset from the agent in view axes.
Vec seenOffset(const Pose& pose, int landmark, double side) {
    const Mat view = multiply(headOf(pose), pose.torso);
    const Vec offset = {side * kLandmarks[landmark][0] - pose.agent[0],
                        side * kLandmarks[landmark][1] - pose.agent[1],
                        kLandmarks[landmark][2] - pose.agent[2]};
    return applyTransposed(view, offset);
}

void expectOrientation(const Matrix<float, 3, 3>& estimate, const Mat& truth, double tolerance) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(estimate.get(i, j), truth[i][j], tolerance) << "element " << i << "," << j;
}

}  // namespace

TEST(LandmarkHeading, TwoOrMoreLandmarksGiveTheHeadingError) {
    for (const Pose& pose : kPoses) {
        for (double error : {-150.0, -7.0, 3.0, 100.0}) {
            SCOPED_TRACE(std::string(pose.name) + ", error " + num(error));
            // The estimate is the true view turned back by the error about the vertical.
            const Mat estimate = multiply(rotation(2, -error), multiply(headOf(pose), pose.torso));
            Vector<float, 3> seen[3], table[3];
            const int count = static_cast<int>(pose.inView.size());
            for (int k = 0; k < count; ++k) {
                seen[k] = toVector(seenOffset(pose, pose.inView[k], 1));
                const double* l = kLandmarks[pose.inView[k]];
                table[k] = wmtest::vec(l[0], l[1], l[2]);
            }
            double turn = 0;
            ASSERT_TRUE(landmarkHeadingError(toMatrix(estimate), seen, table, count, turn));
            EXPECT_NEAR(turn, error, 1e-3);
        }
    }
}

TEST(LandmarkHeading, OneLandmarkOrOnePointTellsNothing) {
    const Pose& pose = kPoses[0];
    Vector<float, 3> seen[2] = {toVector(seenOffset(pose, 5, 1)), toVector(seenOffset(pose, 5, 1))};
    Vector<float, 3> table[2] = {wmtest::vec(10.5f, 1.05f, 0.8f), wmtest::vec(10.5f, 1.05f, 0.8f)};
    double turn = 42;
    EXPECT_FALSE(landmarkHeadingError(toMatrix(pose.torso), seen, table, 1, turn));
    EXPECT_FALSE(landmarkHeadingError(toMatrix(pose.torso), seen, table, 2, turn));
    EXPECT_FALSE(landmarkHeadingError(toMatrix(pose.torso), seen, table, 0, turn));
    EXPECT_EQ(turn, 42);
}

TEST(Levelled, TipsTheUpDirectionOntoTheVerticalKeepingTheHeading) {
    for (const Pose& pose : kPoses) {
        SCOPED_TRACE(pose.name);
        // Gravity's opposite in torso axes, and an estimate whose tilt is off by 35 degrees.
        const Vec up = applyTransposed(pose.torso, {0, 0, 9.81});
        const Mat wrong = multiply(rotation(1, 25), multiply(rotation(0, -25), pose.torso));
        double tilt = 0;
        const Matrix<float, 3, 3> half = levelled(toMatrix(wrong), toVector(up), 0.5, tilt);
        EXPECT_NEAR(tilt, 35.1, 0.5);
        double halfTilt = 0;
        levelled(half, toVector(up), 1, halfTilt);
        EXPECT_NEAR(halfTilt, tilt / 2, 0.01);
        const Matrix<float, 3, 3> level = levelled(toMatrix(wrong), toVector(up), 1, tilt);
        const Vector<float, 3> upInField = applyTo(level, toVector(up));
        wmtest::expectVector(upInField, 0, 0, 9.81, 1e-4);
    }
    // An upright estimate turned only about the vertical keeps its heading.
    const Mat pitched = multiply(rotation(2, 120), rotation(1, 20));
    double tilt = 0;
    const Matrix<float, 3, 3> level =
        levelled(toMatrix(pitched), wmtest::vec(0, 0, 9.81f), 1, tilt);
    expectOrientation(level, rotation(2, 120), 1e-5);
    EXPECT_NEAR(tilt, 20, 1e-4);
}

TEST(Levelled, NoGravityChangesNothing) {
    double tilt = 5;
    const Matrix<float, 3, 3> same =
        levelled(toMatrix(rotation(1, 30)), wmtest::vec(0, 0, 0), 1, tilt);
    expectOrientation(same, rotation(1, 30), 1e-7);
    EXPECT_EQ(tilt, 0);
}

// End to end: the gyroscope says nothing (the orientation starts as the identity, as after a
// fall the gyroscope could not follow), the accelerometer and vision tell the truth.
TEST(OrientationCorrection, GravityAndTwoLandmarksRecoverTheOrientation) {
    for (const bool left : {true, false}) {
        for (const Pose& pose : kPoses) {
            SCOPED_TRACE(std::string(pose.name) + (left ? ", left" : ", right"));
            const double side = left ? 1 : -1;
            WorldModel wm;
            const std::string joints = "(HJ (n hj1) (ax " + num(pose.headTurn) +
                                       "))(HJ (n hj2) (ax " + num(pose.headTilt) + "))";
            // The sensor's axes: x right, y forward, z up.
            const Vec up = applyTransposed(pose.torso, {0, 0, 9.81});
            const std::string acc =
                "(ACC (n torso) (a " + num(-up[1]) + " " + num(up[0]) + " " + num(up[2]) + "))";
            std::string see = "(See";
            for (int landmark : pose.inView) {
                const Vec r = seenOffset(pose, landmark, side);
                see += " " + polar(kNames[landmark], r[0], r[1], r[2]);
            }
            see += ")";
            wm.update(std::string("(GS (unum 8) (team ") + (left ? "left" : "right") +
                          ") (t 0) (pm PlayOn))",
                      0);
            for (int k = 0; k < 120; ++k) {
                wm.update("(GS (t 1) (pm PlayOn))(GYR (n torso) (rt 0 0 0))" + acc + joints +
                              (k % 3 == 0 ? see : ""),
                          0);
            }
            expectOrientation(wm.GYRMatrix, pose.torso, 0.01);
            // A lying robot's position waits until it stands (see below).
            if (pose.torso[2][2] < 0.9) continue;
            EXPECT_NEAR(wm.AgentPos.get(0), pose.agent[0], 0.02);
            EXPECT_NEAR(wm.AgentPos.get(1), pose.agent[1], 0.02);
        }
    }
}

TEST(OrientationCorrection, OneLandmarkLeavesTheHeadingToTheGyroscope) {
    WorldModel wm;
    const Pose pose = {"facing 90 degrees", rotation(2, 90), {0, 0, 0.54}, 0, 0, {4}};
    const Vec r = seenOffset(pose, 4, 1);
    for (int k = 0; k < 30; ++k) {
        wm.update("(GS (unum 8) (team left) (t 1) (pm PlayOn))(ACC (n torso) (a 0 0 9.81))(See " +
                      polar("F1R", r[0], r[1], r[2]) + ")",
                  0);
    }
    EXPECT_NEAR(wm.get_Theta(), 0, 1e-6);
}

// A robot beamed facing sideways before the kick-off no longer believes it faces the field.
TEST(OrientationCorrection, BeamedHeadingBeforeKickOffComesFromTheLandmarks) {
    for (const double heading : {90.0, -135.0}) {
        SCOPED_TRACE(heading);
        const Pose pose = {"beamed", rotation(2, heading), {-4, 2, 0.54}, 0, 0, {0, 1, 2, 3, 5}};
        std::string see = "(See";
        for (int landmark : pose.inView) {
            const Vec r = seenOffset(pose, landmark, 1);
            see += " " + polar(kNames[landmark], r[0], r[1], r[2]);
        }
        see += ")";
        WorldModel wm;
        for (int k = 0; k < 60; ++k) {
            wm.update(
                "(GS (unum 8) (team left) (t 0) (pm BeforeKickOff))(ACC (n torso) (a 0 0 9.81))" +
                    (k % 3 == 0 ? see : ""),
                0);
        }
        EXPECT_NEAR(wm.get_Theta(), heading, 0.05);
        EXPECT_NEAR(wm.AgentPos.get(0), -4, 0.02);
        EXPECT_NEAR(wm.AgentPos.get(1), 2, 0.02);
    }
}

// Lying after a fall, the position is held: the fall moved the torso little, and a heading
// taken from the landmarks while lying is easily off. Standing again with two landmarks in view,
// the position follows them.
TEST(OrientationCorrection, PositionWaitsForAConfirmedHeadingAfterAFall) {
    const Pose upright = {"upright", rotation(2, 0), {-3, 1, 0.54}, 0, 0, {5, 6}};
    const Pose lying = {
        "on its back", multiply(rotation(2, 150), rotation(1, -90)), {-3.2, 1.1, 0.54}, 0, 0,
        {0, 1}};
    auto see = [](const Pose& pose, const std::vector<int>& landmarks) {
        std::string text = "(See";
        for (int landmark : landmarks) {
            const Vec r = seenOffset(pose, landmark, 1);
            text += " " + polar(kNames[landmark], r[0], r[1], r[2]);
        }
        return text + ")";
    };
    auto acc = [](const Pose& pose) {
        const Vec up = applyTransposed(pose.torso, {0, 0, 9.81});
        return "(ACC (n torso) (a " + num(-up[1]) + " " + num(up[0]) + " " + num(up[2]) + "))";
    };
    WorldModel wm;
    wm.update("(GS (unum 8) (team left) (t 0) (pm PlayOn))", 0);
    for (int k = 0; k < 90; ++k) {
        wm.update(
            "(GS (t 1) (pm PlayOn))" + acc(upright) + (k % 3 == 0 ? see(upright, {5, 6}) : ""), 0);
    }
    EXPECT_NEAR(wm.AgentPos.get(0), -3, 0.02);
    EXPECT_NEAR(wm.AgentPos.get(1), 1, 0.02);

    // Down on its back in 0.2 s: the gyroscope follows the tilt but misses the fall's turn.
    for (int k = 0; k < 10; ++k) {
        wm.update("(GS (t 2) (pm PlayOn))(GYR (n torso) (rt 450 0 0))" + acc(lying), 0);
    }
    // Lying with one landmark in view.
    for (int k = 0; k < 90; ++k) {
        wm.update("(GS (t 2) (pm PlayOn))" + acc(lying) + (k % 3 == 0 ? see(lying, {1}) : ""), 0);
    }
    EXPECT_NEAR(wm.AgentPos.get(0), -3, 0.02);
    EXPECT_NEAR(wm.AgentPos.get(1), 1, 0.02);

    for (int k = 0; k < 90; ++k) {
        wm.update("(GS (t 3) (pm PlayOn))" + acc(lying) + (k % 3 == 0 ? see(lying, {0, 1}) : ""),
                  0);
    }
    expectOrientation(wm.GYRMatrix, lying.torso, 0.01);
    EXPECT_NEAR(wm.AgentPos.get(0), -3, 0.02);
    EXPECT_NEAR(wm.AgentPos.get(1), 1, 0.02);

    // Up again, facing where it lay.
    const Pose standing = {"standing", rotation(2, 150), {-3.2, 1.1, 0.54}, 0, 0, {0, 1}};
    for (int k = 0; k < 10; ++k) {
        wm.update("(GS (t 4) (pm PlayOn))(GYR (n torso) (rt -450 0 0))" + acc(standing), 0);
    }
    for (int k = 0; k < 90; ++k) {
        wm.update(
            "(GS (t 5) (pm PlayOn))" + acc(standing) + (k % 3 == 0 ? see(standing, {0, 1}) : ""),
            0);
    }
    expectOrientation(wm.GYRMatrix, standing.torso, 0.01);
    // Headings within a degree are left alone: 0.13 m at the landmarks' 7.5 m.
    EXPECT_NEAR(wm.AgentPos.get(0), -3.2, 0.15);
    EXPECT_NEAR(wm.AgentPos.get(1), 1.1, 0.15);
}
