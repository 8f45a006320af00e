#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "WorldModel/WorldModel.h"
#include "WorldModelTestSupport.h"

using wmtest::expectMatrix;
using wmtest::expectVector;
using wmtest::kIdentity;
using wmtest::kRz90;
using wmtest::polar;
using wmtest::vec;

namespace {

const std::vector<float> kRyMinus90 = {0, 0, -1, 0, 1, 0, 1, 0, 0};

// A world model that plays on the left side with identity orientation and head.
struct LeftSide : ::testing::Test {
    void SetUp() override { wm.update("(GS (team left) (t 0) (pm PlayOn))", 0); }

    // "(See ...)" with each landmark read as if the agent stood at `agent`.
    std::string seeFrom(const std::vector<std::pair<int, Vector<float, 3>>>& estimates) {
        static const char* const names[8] = {"F1L", "G1L", "G2L", "F2L",
                                             "F1R", "G1R", "G2R", "F2R"};
        std::string see = "(See";
        for (const auto& [index, agent] : estimates) {
            const Vector<float, 3> flag = wm.mFlag[index]->getPosition();
            // Seen from a standing robot's camera, whatever height the estimate gives.
            see += " " + polar(names[index], flag.get(0) - agent.get(0), flag.get(1) - agent.get(1),
                               flag.get(2) - 0.54);
        }
        return see + ")";
    }

    WorldModel wm;
};

}  // namespace

TEST(Gyro, IntegratesIncrementsOnTheRight) {
    WorldModel wm;
    wm.update("(GS (t 0) (pm PlayOn))", 0);
    wm.setGyro(0, 0, 4500);
    expectVector(wm.GyroAngle, 0, 0, 90, 1e-5);
    EXPECT_NEAR(wm.gz, 90, 1e-5);
    expectMatrix(wm.GYRMatrix, kRz90, 1e-6);

    WorldModel pitched;
    pitched.update("(GS (t 0) (pm PlayOn))", 0);
    pitched.setGyro(4500, 0, 0);
    EXPECT_NEAR(pitched.gy, -90, 1e-5);
    EXPECT_EQ(pitched.gx, 0);
    expectMatrix(pitched.GYRMatrix, kRyMinus90, 1e-6);

    // Rz(90) then Ry(-90): the new increment is multiplied on the right.
    wm.setGyro(4500, 0, 0);
    expectMatrix(wm.GYRMatrix, {0, -1, 0, 0, 0, -1, 1, 0, 0}, 1e-6);
    // The sensor's y rate turns about the agent's x axis.
    WorldModel rolled;
    rolled.update("(GS (t 0) (pm PlayOn))", 0);
    rolled.setGyro(0, 4500, 0);
    EXPECT_NEAR(rolled.gx, 90, 1e-5);
    expectMatrix(rolled.GYRMatrix, {1, 0, 0, 0, 0, -1, 0, 1, 0}, 1e-6);
}

TEST(Gyro, StoppedPlayLevelsBeforeTheIncrement) {
    const PlayMode stopped[] = {PM_BEFORE_KICK_OFF, PM_GOAL_LEFT, PM_GOAL_RIGHT};
    for (PlayMode mode : stopped) {
        WorldModel wm;
        wm.playmode = PM_PLAY_ON;
        // Turned by 90 degrees, then rolled by 20: the reset keeps the heading (a
        // robot may be beamed facing any way) and stands the torso upright.
        wm.setGyro(0, 0, 4500);
        wm.setGyro(0, 1000, 0);
        wm.playmode = mode;
        wm.setGyro(0, 0, 0);
        expectMatrix(wm.GYRMatrix, kRz90, 1e-6);
        wm.setGyro(0, 0, 4500);
        expectMatrix(wm.GYRMatrix, {-1, 0, 0, 0, -1, 0, 0, 0, 1}, 1e-6);
    }
    const PlayMode running[] = {PM_PLAY_ON, PM_KICK_OFF_LEFT, PM_ILLEGAL};
    for (PlayMode mode : running) {
        WorldModel wm;
        wm.playmode = mode;
        wm.setGyro(0, 0, 4500);
        wm.setGyro(0, 0, 0);
        expectMatrix(wm.GYRMatrix, kRz90, 1e-6);
    }
}

TEST(Gyro, HeadMatrix) {
    WorldModel wm;
    expectMatrix(wm.createRotationMatrixHead(90, 0, 123), kRz90, 1e-6);
    expectMatrix(wm.createRotationMatrixHead(0, -90, 0), kRyMinus90, 1e-6);
    // Rz(90)·Ry(-90): turn first, then tilt in the turned frame.
    expectMatrix(wm.createRotationMatrixHead(90, -90, 0), {0, -1, 0, 0, 0, -1, 1, 0, 0}, 1e-6);
}

TEST(Landmarks, TableForEachSide) {
    const float left[8][3] = {{-10.5f, 7, 0},        {-10.5f, 1.05f, 0.8f}, {-10.5f, -1.05f, 0.8f},
                              {-10.5f, -7, 0},       {10.5f, 7, 0},         {10.5f, 1.05f, 0.8f},
                              {10.5f, -1.05f, 0.8f}, {10.5f, -7, 0}};
    WorldModel wm;
    wm.setFLAGs();
    for (Flag* flag : wm.mFlag) expectVector(flag->getPosition(), 0, 0, 0, 0);
    wm.teamside = SIDE_LEFT;
    wm.setFLAGs();
    for (int k = 0; k < 8; ++k) {
        expectVector(wm.mFlag[k]->getPosition(), left[k][0], left[k][1], left[k][2], 0);
    }
    wm.teamside = SIDE_RIGHT;
    wm.setFLAGs();
    for (int k = 0; k < 8; ++k) {
        expectVector(wm.mFlag[k]->getPosition(), -left[k][0], -left[k][1], left[k][2], 0);
    }
    wm.teamside = SIDE_ILLEGAL;
    wm.setFLAGs();
    expectVector(wm.mFlag[0]->getPosition(), 10.5, -7, 0, 0);
}

TEST_F(LeftSide, OneLandmarkEstimate) {
    Node tree;
    tree.fParse("(See (G1L (pol 2 0 0)) (F1R))");
    Node* see = tree.getNode("See");
    EXPECT_TRUE(wm.parsFlag("G1L", see, 1));
    EXPECT_TRUE(wm.mFlag[1]->getView());
    expectVector(wm.mFlag[1]->getRelativePositionWithError(true), 2, 0, 0, 1e-6);
    // 2 m away and 0.26 m above the camera: 1.983 m along the ground.
    expectVector(pos[1], -10.5 - std::sqrt(4 - 0.26 * 0.26), 1.05, 0.8, 1e-5);
    EXPECT_FALSE(wm.parsFlag("G2L", see, 2));
    EXPECT_FALSE(wm.mFlag[2]->getView());
    // Without a "pol" child the reading is (0, 0, 0): the agent stands on the landmark.
    EXPECT_TRUE(wm.parsFlag("F1R", see, 4));
    expectVector(pos[4], 10.5, 7, 0, 0);
}

TEST_F(LeftSide, PolarReadingAsVector) {
    Node tree;
    tree.fParse("(B (pol 2 90 0))(C (pol 1 0 90))(D (pol 3))(E)");
    expectVector(wm.parsPosition(tree.getNode("B")), 0, 2, 0, 1e-6);
    expectVector(wm.parsPosition(tree.getNode("C")), 0, 0, 1, 1e-6);
    expectVector(wm.parsPosition(tree.getNode("D")), 3, 0, 0, 1e-6);
    expectVector(wm.parsPosition(tree.getNode("E")), 0, 0, 0, 0);
}

TEST_F(LeftSide, OneLandmarkMovesAQuarterOfTheWay) {
    wm.AgentPos = vec(-2, 2, 0.3f);
    wm.update("(GS (t 0) (pm PlayOn))" + seeFrom({{1, vec(-6, 1, 0.6f)}}), 0);
    expectVector(wm.lastpos, -2, 2, 0.3f, 0);
    // P's z is taken as 0.54.
    expectVector(wm.AgentPos, (3 * -2 + -6) / 4.0, (3 * 2 + 1) / 4.0, (3 * 0.3 + 0.54) / 4.0, 1e-5);
}

TEST_F(LeftSide, SeeWithoutLandmarksHoldsThePosition) {
    wm.AgentPos = vec(-2, 2, 0.3f);
    wm.update("(GS (t 0) (pm PlayOn))(See (P (team x)) (L (pol 1 2 3)))", 0);
    expectVector(wm.AgentPos, -2, 2, 0.3, 1e-6);
    expectVector(wm.lastpos, -2, 2, 0.3f, 0);
}

TEST_F(LeftSide, OutlierPass) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, Vector<float, 3>>> estimates;
        Vector<float, 3> fused;
    };
    const Case cases[] = {
        // 0.3 m apart: each lies 0.15 m from the mean, none survives, the mean stands.
        {"two apart", {{1, vec(-3, 0.15f, 0)}, {5, vec(-3, -0.15f, 0)}}, vec(-3, 0, 0.54f)},
        // The mean is (-3, 0.09); the first two lie within 0.1 of it, the third does not.
        {"two of three",
         {{0, vec(-3, 0, 0)}, {4, vec(-3, 0.02f, 0)}, {7, vec(-3, 0.25f, 0)}},
         vec(-3, 0.01f, 0.54f)},
        {"all agree", {{1, vec(-3, 0.01f, 0)}, {2, vec(-3, 0.03f, 0)}}, vec(-3, 0.02f, 0.54f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wm.AgentPos = vec(1, 1, 1);
        wm.update("(GS (t 0) (pm PlayOn))" + seeFrom(c.estimates), 0);
        expectVector(wm.AgentPos, (3 + c.fused.get(0)) / 4, (3 + c.fused.get(1)) / 4,
                     (3 + c.fused.get(2)) / 4, 1e-5);
    }
}

TEST_F(LeftSide, BallSmoothingAndVelocity) {
    // The agent stays at the origin (no landmarks seen): the reading is the field point P.
    std::string ball = "(See " + polar("B", 2, -1, 0.5) + ")";
    wm.update("(GS (t 1.5) (pm PlayOn))" + ball, 0);
    expectVector(wm.getBall()->getPosition(), 0.5, -0.25, 0.125, 1e-6);
    expectVector(wm.velocity, 12.5 * 2, 12.5 * -1, 12.5 * 0.5, 1e-4);
    EXPECT_NEAR(wm.getBall()->getDistance(), std::sqrt(5.0), 1e-6);
    EXPECT_EQ(wm.BallCheckTime1, 0);
    EXPECT_EQ(wm.BallCheckTime2, 1.5f);

    wm.update("(GS (t 1.56) (pm PlayOn))" + ball, 0);
    expectVector(wm.getBall()->getPosition(), 7 * 2 / 16.0, 7 * -1 / 16.0, 7 * 0.5 / 16.0, 1e-6);
    expectVector(wm.velocity, (3 * 2 / 16.0) / 0.02, (3 * -1 / 16.0) / 0.02,
                 (3 * 0.5 / 16.0) / 0.02, 1e-4);
    EXPECT_EQ(wm.BallCheckTime1, 1.5f);
    EXPECT_EQ(wm.BallCheckTime2, 1.56f);
}

TEST_F(LeftSide, BallIsPlacedFromTheAgentPositionFusedInTheSameMessage) {
    // G1L puts the agent at (-3, 0.5); from (1, 1) the estimate moves to (0, 0.875).
    wm.AgentPos = vec(1, 1, 0.54f);
    std::string see = seeFrom({{1, vec(-3, 0.5f, 0.54f)}});
    see.insert(see.size() - 1, " " + polar("B", 1, 0, 0));
    wm.update("(GS (t 0) (pm PlayOn))" + see, 0);
    expectVector(wm.AgentPos, 0, 0.875, 0.54, 1e-5);
    // The ball, first at the origin, moves a quarter of the way to (1, 0.875, 0.54).
    expectVector(wm.getBall()->getPosition(), 0.25, 0.875 / 4, 0.54 / 4, 1e-5);
    EXPECT_NEAR(wm.getBall()->getDistance(), 1, 1e-5);
}

TEST_F(LeftSide, BallDistanceIsHorizontal) {
    wm.update("(GS (t 0) (pm PlayOn))(See (B (pol 3 0 -30)))", 0);
    EXPECT_NEAR(wm.getBall()->getDistance(), 3 * std::cos(30 * 3.141592653589793 / 180), 1e-6);
}

TEST_F(LeftSide, NoBallChildChangesNothing) {
    wm.getBall()->setPosition(1, 2, 3);
    wm.getBall()->setDistance(4);
    wm.velocity = vec(5, 6, 7);
    wm.BallCheckTime1 = 8;
    wm.BallCheckTime2 = 9;
    Node tree;
    tree.fParse("(See (b (pol 1 0 0)) (P (pol 1 0 0)))");
    wm.findBall("B", tree.getNode("See"));
    expectVector(wm.getBall()->getPosition(), 1, 2, 3, 0);
    EXPECT_EQ(wm.getBall()->getDistance(), 4);
    expectVector(wm.velocity, 5, 6, 7, 0);
    EXPECT_EQ(wm.BallCheckTime1, 8);
    EXPECT_EQ(wm.BallCheckTime2, 9);
}
