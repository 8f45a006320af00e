#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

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

// End to end: vision computed, in double precision, for a known pose must lead the world model
// to that pose and to the ball.

namespace {

struct Pose {
    const char* name;
    bool left;
    Vec agent;  // z is the torso height the model assumes
    double headTurn, headTilt;
    Vec rates;  // torso rates (x, y, z) in degrees per second, applied in `turnMessages`
    int turnMessages;
    Vec ball;
};

// Field positions of the landmarks in the order of the landmark index, for the left side; the
// right side sees the field turned by 180 degrees.
const double kLandmarks[8][3] = {{-10.5, 7, 0},      {-10.5, 1.05, 0.8}, {-10.5, -1.05, 0.8},
                                 {-10.5, -7, 0},     {10.5, 7, 0},       {10.5, 1.05, 0.8},
                                 {10.5, -1.05, 0.8}, {10.5, -7, 0}};
const char* const kNames[8] = {"F1L", "G1L", "G2L", "F2L", "F1R", "G1R", "G2R", "F2R"};

std::string headJoints(const Pose& pose) {
    return "(HJ (n hj1) (ax " + num(pose.headTurn) + "))(HJ (n hj2) (ax " + num(pose.headTilt) +
           "))";
}

}  // namespace

TEST(SyntheticPercepts, PositionAndBallConvergeToTheTruePose) {
    const Pose poses[] = {
        {"left, upright", true, {-3, 0.5, 0.54}, 0, 0, {0, 0, 0}, 0, {0, 0, 0.04}},
        {"left, head and torso turned",
         true,
         {-6, -2.5, 0.54},
         40,
         25,
         {0, 0, 1500},
         3,
         {1.5, -3, 0.11}},
        {"left, torso tilted", true, {2, 4, 0.54}, -30, 10, {150, -100, -600}, 5, {5, 4.5, 0.04}},
        {"right, head and torso turned",
         false,
         {-2, 3, 0.54},
         -60,
         10,
         {0, 0, -750},
         3,
         {-1, 2.5, 0.04}},
        {"right, torso tilted",
         false,
         {4, -1, 0.54},
         100,
         -15,
         {-80, 120, 2000},
         4,
         {3, -0.5, 0.3}},
    };
    for (const Pose& pose : poses) {
        SCOPED_TRACE(pose.name);
        WorldModel wm;
        wm.update(std::string("(GS (unum 8) (team ") + (pose.left ? "left" : "right") +
                      ") (t 0) (pm PlayOn))" + headJoints(pose),
                  0);

        Mat torso = rotation(0, 0);
        for (int k = 0; k < pose.turnMessages; ++k) {
            wm.update("(GS (t 0) (pm PlayOn))(GYR (n torso) (rt " + num(pose.rates[0]) + " " +
                          num(pose.rates[1]) + " " + num(pose.rates[2]) + "))" + headJoints(pose),
                      0);
            // The y rate turns about the torso's x axis, the negated x rate about its y axis.
            const Mat step = multiply(
                multiply(rotation(0, pose.rates[1] * 0.02), rotation(1, -pose.rates[0] * 0.02)),
                rotation(2, pose.rates[2] * 0.02));
            torso = multiply(torso, step);
        }
        const Mat head = multiply(multiply(rotation(0, 0), rotation(2, pose.headTurn)),
                                  rotation(1, -pose.headTilt));
        const Mat view = multiply(head, torso);

        auto reading = [&](const std::string& name, const Vec& target) {
            const Vec offset = {target[0] - pose.agent[0], target[1] - pose.agent[1],
                                target[2] - pose.agent[2]};
            const Vec r = applyTransposed(view, offset);
            return polar(name, r[0], r[1], r[2]);
        };
        std::string see = "(See";
        for (int k = 0; k < 8; ++k) {
            const double side = pose.left ? 1 : -1;
            see += " " + reading(kNames[k], {side * kLandmarks[k][0], side * kLandmarks[k][1],
                                             kLandmarks[k][2]});
        }
        see += " " + reading("B", pose.ball) + " (P (team other) (id 3) (head (pol 3 4 5))))";

        for (int k = 0; k < 40; ++k) {
            wm.update("(GS (t 1) (pm PlayOn))(GYR (n torso) (rt 0 0 0))" + headJoints(pose) + see,
                      0);
        }
        for (Flag* flag : wm.mFlag) EXPECT_TRUE(flag->getView());
        EXPECT_NEAR(wm.AgentPos.get(0), pose.agent[0], 0.01);
        EXPECT_NEAR(wm.AgentPos.get(1), pose.agent[1], 0.01);
        EXPECT_NEAR(wm.AgentPos.get(2), 0.54, 0.01);
        const Vector<float, 3> ball = wm.getBall()->getPosition();
        EXPECT_NEAR(ball.get(0), pose.ball[0], 0.01);
        EXPECT_NEAR(ball.get(1), pose.ball[1], 0.01);
        EXPECT_NEAR(ball.get(2), pose.ball[2], 0.01);
        EXPECT_NEAR(wm.velocity.get(0), 0, 0.5);
        EXPECT_NEAR(wm.velocity.get(1), 0, 0.5);
        const double dx = pose.ball[0] - pose.agent[0], dy = pose.ball[1] - pose.agent[1];
        EXPECT_NEAR(wm.getBall()->getDistance(), std::hypot(dx, dy), 1e-3);
        // The heading is the direction of the torso's forward axis.
        EXPECT_NEAR(wm.get_Theta(), std::atan2(torso[1][0], torso[0][0]) * 180 / kPi, 1e-3);
    }
}

// A robot leaning further than the model believes (the tilt is caught up slowly below 20
// degrees), facing its own goal from midfield: its own landmarks lie 13 m and more away. Taking
// their distance along the ground from the tilted reading put it half a metre and more behind
// where it stands; from the measured distance and the known heights it stays put.
TEST(SyntheticPercepts, LeanNotYetCaughtUpLeavesThePositionFacingTheOwnGoal) {
    const Vec agent = {3, 0.5, 0.54};
    for (const double lean : {-15.0, 8.0, 15.0}) {
        SCOPED_TRACE(lean);
        WorldModel wm;
        wm.update("(GS (unum 8) (team left) (t 0) (pm PlayOn))", 0);
        // The torso turned to the own goal, then leaning about its own y axis; no accelerometer,
        // so the model keeps it level.
        const Mat torso = multiply(rotation(2, 180), rotation(1, lean));
        std::string see = "(See";
        for (int k = 0; k < 4; ++k) {
            const Vec offset = {kLandmarks[k][0] - agent[0], kLandmarks[k][1] - agent[1],
                                kLandmarks[k][2] - agent[2]};
            const Vec r = applyTransposed(torso, offset);
            see += " " + polar(kNames[k], r[0], r[1], r[2]);
        }
        see += ")";
        for (int k = 0; k < 40; ++k) {
            wm.update("(GS (t 1) (pm PlayOn))(GYR (n torso) (rt 0 0 0))" + see, 0);
        }
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(wm.mFlag[k]->getView());
        EXPECT_NEAR(wm.AgentPos.get(0), agent[0], 0.1);
        EXPECT_NEAR(wm.AgentPos.get(1), agent[1], 0.1);
    }
}
