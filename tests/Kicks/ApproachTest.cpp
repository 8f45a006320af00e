// The approach path, walked by a simple kinematic robot: where it ends and what it passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Kicks/Approach.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDt = 0.02;
// The walk engine's limits of the shipped walk.conf and how fast it changes its velocity.
constexpr double kAcceleration = 1.5;  // m/s^2
constexpr double kTurnAcceleration = 400;
constexpr double kEngineTurn = 165;  // degrees per second
constexpr double kTurnCoupling = 2;
// Handed to the lining up within these.
constexpr double kArrivedDistance = 0.03;
constexpr double kArrivedDegrees = 4;
// The robot touches the ball when its centre lies within this box about the torso: the feet
// reach 0.1 m ahead and beside it, the ball's radius is 0.04 m.
constexpr double kTouchAhead = 0.14;
constexpr double kTouchBehind = -0.14;
constexpr double kTouchBeside = 0.14;

struct Pose {
    double x, y, heading;  // field metres, degrees
};

struct Walked {
    bool arrived = false;
    double seconds = 0;
    Pose end{0, 0, 0};
    double nearestTouch = std::numeric_limits<double>::infinity();  // < 0: touched
    bool touched = false;
    // The farthest the torso came from the straight line from its start to the ball.
    double farthestAside = 0;
};

// The target in the robot's frame.
ApproachTarget seenFrom(const Pose& r, double ballX, double ballY, double aimX, double aimY) {
    const double c = std::cos(r.heading * kPi / 180), s = std::sin(r.heading * kPi / 180);
    auto toBody = [&](double x, double y, double& bx, double& by) {
        const double dx = x - r.x, dy = y - r.y;
        bx = c * dx + s * dy;
        by = -s * dx + c * dy;
    };
    ApproachTarget t;
    toBody(ballX, ballY, t.ballX, t.ballY);
    toBody(aimX, aimY, t.aimX, t.aimY);
    return t;
}

double towards(double now, double wanted, double step) {
    return now + std::max(-step, std::min(step, wanted - now));
}

Walked walkPath(Pose r, double ballX, double ballY, double aimX, double aimY, double seconds = 40) {
    const ApproachLimits limits;
    ApproachSpot spot;
    spot.beside = approachSide(seenFrom(r, ballX, ballY, aimX, aimY), spot.beside);
    ApproachVelocity now;
    Walked w;
    const Pose start = r;
    const double lineLength = std::hypot(ballX - start.x, ballY - start.y);
    for (double t = 0; t < seconds; t += kDt) {
        if (lineLength > 1e-9) {
            const double aside =
                ((ballX - start.x) * (r.y - start.y) - (ballY - start.y) * (r.x - start.x)) /
                lineLength;
            w.farthestAside = std::max(w.farthestAside, std::fabs(aside));
        }
        const ApproachTarget seen = seenFrom(r, ballX, ballY, aimX, aimY);
        if (seen.ballX < kTouchAhead && seen.ballX > kTouchBehind &&
            std::fabs(seen.ballY) < kTouchBeside)
            w.touched = true;
        if (approachArrived(seen, spot, kArrivedDistance, kArrivedDegrees)) {
            w.arrived = true;
            w.seconds = t;
            break;
        }
        const ApproachVelocity v = approachVelocity(seen, spot, limits);
        EXPECT_TRUE(std::isfinite(v.forward) && std::isfinite(v.left) && std::isfinite(v.turn));
        EXPECT_LE(v.forward, limits.forward + 1e-9);
        EXPECT_GE(v.forward, -limits.backward - 1e-9);
        EXPECT_LE(std::fabs(v.left), limits.sideways + 1e-9);
        EXPECT_LE(std::fabs(v.turn), limits.turn + 1e-9);
        now.forward = towards(now.forward, v.forward, kAcceleration * kDt);
        now.left = towards(now.left, v.left, kAcceleration * kDt);
        now.turn = towards(now.turn, v.turn, kTurnAcceleration * kDt);
        // The engine's steps share out forwards, sideways and turning, turning while walking
        // forwards costing more (walk.conf's turn_coupling).
        const double forwardShare =
            std::fabs(now.forward) / (now.forward >= 0 ? limits.forward : limits.backward);
        const double turnShare = std::fabs(now.turn) / kEngineTurn;
        const double share = forwardShare + std::fabs(now.left) / limits.sideways + turnShare +
                             kTurnCoupling * forwardShare * turnShare;
        ApproachVelocity stepped = now;
        if (share > 1) {
            stepped.forward /= share;
            stepped.left /= share;
            stepped.turn /= share;
        }
        const double h = r.heading * kPi / 180;
        r.x += (std::cos(h) * stepped.forward - std::sin(h) * stepped.left) * kDt;
        r.y += (std::sin(h) * stepped.forward + std::cos(h) * stepped.left) * kDt;
        r.heading += stepped.turn * kDt;
    }
    w.end = r;
    return w;
}

struct Case {
    const char* label;
    Pose start;
    double ballX, ballY, aimX, aimY;
    double mostSeconds;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

class ApproachPaths : public ::testing::TestWithParam<Case> {};

TEST_P(ApproachPaths, EndsBehindTheBallFacingTheAimWithoutTouchingIt) {
    const Case& c = GetParam();
    const Walked w = walkPath(c.start, c.ballX, c.ballY, c.aimX, c.aimY);
    ASSERT_TRUE(w.arrived) << "ended at " << w.end.x << ", " << w.end.y << " heading "
                           << w.end.heading;
    EXPECT_LE(w.seconds, c.mostSeconds);
    EXPECT_FALSE(w.touched);
    // Behind the ball on the line to the aim, the ball in front of a foot.
    const double aim = std::atan2(c.aimY - c.ballY, c.aimX - c.ballX);
    const double dx = c.ballX - w.end.x, dy = c.ballY - w.end.y;
    const double ahead = std::cos(aim) * dx + std::sin(aim) * dy;
    const double beside = -std::sin(aim) * dx + std::cos(aim) * dy;
    EXPECT_NEAR(ahead, ApproachSpot().ahead, 0.035);
    EXPECT_NEAR(std::fabs(beside), ApproachSpot().beside, 0.035);
    double headingError = std::fmod(w.end.heading - aim * 180 / kPi, 360);
    if (headingError > 180) headingError -= 360;
    if (headingError < -180) headingError += 360;
    EXPECT_LE(std::fabs(headingError), 5.0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ApproachPaths,
    ::testing::Values(
        // Straight on at the top speed, slowing only for the last half metre.
        Case{"ball 8 m ahead, aim beyond it", {-2.5, 0, 0}, 5.5, 0, 10.5, 0, 12},
        Case{"ball 8 m to the left, aim at the goal", {-2.5, 0, 0}, -2.5, 8, 10.5, 0, 17},
        Case{"ball 8 m behind, aim at the goal", {-2.5, 0, 0}, -10.5, 0, 10.5, 0, 19},
        Case{"ball 8 m to the left, goal beyond it", {-2.5, 4, -90}, 5.5, 4, 10.5, 0, 15},
        Case{"in front of the ball facing it", {3, 0, 180}, 0, 0, 10.5, 0, 12},
        Case{"in front of the ball facing the aim", {1, 0.02, 0}, 0, 0, 10.5, 0, 10},
        Case{"just in front of the ball, off the line", {0.3, -0.2, 150}, 0, 0, 10.5, 0, 10},
        Case{"beside the ball facing it", {0, 0.35, -90}, 0, 0, 10.5, 0, 8},
        Case{"behind the ball facing away", {-2, 1, 180}, 0, 0, 10.5, 0, 10},
        Case{"aim to the side, robot below", {0, 0, 0}, 2, 2, 2, 8, 10},
        Case{"aim back towards the robot's start", {0, 0, 0}, 3, 0, -5, 0, 12},
        Case{"already at the end", {-0.15, -0.05, 0}, 0, 0, 10.5, 0, 1}));

TEST(Approach, JoinsTheAimLineNearTheBallWithoutWideDetours) {
    // The ball 8 m to the left and the goal beyond it, 23 degrees off that way: a path joining
    // the aim line 2 m back swung the robot a metre aside and made it turn again near the ball.
    const Walked w = walkPath({-2.5, 4, -90}, 5.5, 4, 10.5, 0);
    ASSERT_TRUE(w.arrived);
    EXPECT_LT(w.farthestAside, 0.75);
}

TEST(Approach, WalksAtTopSpeedUntilNearTheEnd) {
    const ApproachLimits limits;
    ApproachTarget far;
    far.ballX = 6;
    far.aimX = 20;
    EXPECT_NEAR(approachVelocity(far, ApproachSpot(), limits).forward, limits.forward, 0.05);
    ApproachTarget near = far;
    near.ballX = 0.35;
    const ApproachVelocity slow = approachVelocity(near, ApproachSpot(), limits);
    EXPECT_GT(slow.forward, 0.05);
    EXPECT_LT(slow.forward, 0.5);
}

TEST(Approach, NonFiniteReadingsAskForNoMotion) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const ApproachTarget bad[] = {
        {nan, 0, 10, 0}, {1, inf, 10, 0}, {1, 0, nan, 0}, {1, 0, 10, -inf}};
    for (const ApproachTarget& t : bad) {
        const ApproachVelocity v = approachVelocity(t, ApproachSpot(), ApproachLimits());
        EXPECT_EQ(v.forward, 0);
        EXPECT_EQ(v.left, 0);
        EXPECT_EQ(v.turn, 0);
    }
}

TEST(Approach, AnAimOnTheBallCountsAsStraightAhead) {
    ApproachTarget t;
    t.ballX = 2;
    t.aimX = 2;
    const ApproachEnd end = approachEnd(t, ApproachSpot());
    EXPECT_NEAR(end.heading, 0, 1e-9);
    EXPECT_NEAR(end.x, 2 - ApproachSpot().ahead, 1e-9);
}

TEST(Approach, TheFootIsTheOneOnTheRobotsSideOfTheLine) {
    ApproachTarget fromRight;  // the robot right of the line from the ball to the aim
    fromRight.ballX = 2;
    fromRight.ballY = 1;
    fromRight.aimX = 12;
    fromRight.aimY = 1;
    EXPECT_GT(approachSide(fromRight, 0.05), 0);
    ApproachTarget fromLeft = fromRight;
    fromLeft.ballY = -1;
    fromLeft.aimY = -1;
    EXPECT_LT(approachSide(fromLeft, 0.05), 0);
    // A foot chosen stays while the robot is near the line, and changes beyond it.
    ApproachTarget nearLine = fromRight;
    nearLine.ballY = -0.1;
    nearLine.aimY = -0.1;
    EXPECT_GT(approachSide(nearLine, 0.05, 0.05), 0);
    EXPECT_LT(approachSide(nearLine, 0.05), 0);
    EXPECT_LT(approachSide(fromLeft, 0.05, 0.05), 0);
}

}  // namespace
