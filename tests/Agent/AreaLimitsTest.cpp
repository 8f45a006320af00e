#include <gtest/gtest.h>

#include <string>

#include "Agent/BasicAgent.h"
#include "ScriptedConnection.h"
#include "TempFolder.h"
#include "WorldModel/WorldModel.h"

namespace {

// A basic agent of the given number over its own world model, with the built-in formation.
struct AreaFixture {
    explicit AreaFixture(int n) : agent(&wm, &connection) { agent.number = n; }
    void ballAt(float x, float y) { wm.getBall()->setPosition(x, y, 0); }
    void meAt(float x, float y) { wm.AgentPos.setElements(x, y, 0.54f); }

    WorldModel wm;
    ScriptedConnection connection;
    BasicAgent agent;
};

struct BandCase {
    float ballX;
    int number;
    float minX, maxX;
};

class AreaBands : public testing::TestWithParam<BandCase> {};

TEST_P(AreaBands, FollowTheBallByPlayerNumber) {
    const BandCase& c = GetParam();
    AreaFixture f(c.number);
    f.ballAt(c.ballX, 3);
    f.agent.setLimit();
    EXPECT_FLOAT_EQ(f.agent.LimitMinX, c.minX);
    EXPECT_FLOAT_EQ(f.agent.LimitMaxX, c.maxX);
    // The y bounds and the home point come from the formation.
    Vector<float, 4> area = f.agent.formation.getLimitArea(c.number);
    EXPECT_EQ(f.agent.LimitMinY, area.get(2));
    EXPECT_EQ(f.agent.LimitMaxY, area.get(3));
    // The formation's x bounds are not read; they record the band of the centre-spot ball.
    if (c.ballX == 0) {
        EXPECT_EQ(area.get(0), c.minX);
        EXPECT_EQ(area.get(1), c.maxX);
    }
    Vector<float, 2> home = f.agent.formation.getPoint(c.number);
    EXPECT_EQ(f.agent.Point.get(0), home.get(0));
    EXPECT_EQ(f.agent.Point.get(1), home.get(1));
    EXPECT_EQ(f.agent.PrimeryPoint.get(0), home.get(0));
    EXPECT_EQ(f.agent.PrimeryPoint.get(1), home.get(1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AreaBands,
    testing::Values(
        // Ball on the centre spot: w = 3.
        BandCase{0, 1, -10.5f, -8}, BandCase{0, 2, -11, -8}, BandCase{0, 3, -11, -8},
        BandCase{0, 4, -8.5f, -5}, BandCase{0, 5, -8.5f, -5}, BandCase{0, 6, -8.5f, -5},
        BandCase{0, 7, -5.5f, -2}, BandCase{0, 8, -5.5f, -2}, BandCase{0, 9, -2.5f, 1},
        // Ball on the opponent's goal line: w = 5.625.
        BandCase{10.5f, 1, -10.5f, -8}, BandCase{10.5f, 2, -11, -5.375f},
        BandCase{10.5f, 3, -11, -5.375f}, BandCase{10.5f, 5, -5.875f, 0.25f},
        BandCase{10.5f, 7, -0.25f, 5.875f}, BandCase{10.5f, 8, -0.25f, 5.875f},
        BandCase{10.5f, 9, 5.375f, 11.5f},
        // Ball on the own goal line: w = 0.375.
        BandCase{-10.5f, 1, -10.5f, -8}, BandCase{-10.5f, 2, -11, -10.625f},
        BandCase{-10.5f, 6, -11.125f, -10.25f}, BandCase{-10.5f, 9, -10.375f, -9.5f}));

TEST(AreaLimits, StrictBoundsForPlayerAndBall) {
    AreaFixture f(7);
    f.ballAt(0, 0);
    f.agent.setLimit();  // x -5.5 .. -2, y -6 .. 1
    struct Case {
        float x, y;
        bool inside;
    };
    const Case cases[] = {{-3, 0, true},     {-2, 0, false},     {-5.5f, 0, false},
                          {-3, 1, false},    {-3, -6, false},    {-2.01f, 0.99f, true},
                          {-1.9f, 0, false}, {-3, -5.99f, true}, {-5.49f, -5.99f, true}};
    for (const Case& c : cases) {
        f.meAt(c.x, c.y);
        f.ballAt(50, 50);
        EXPECT_EQ(f.agent.isInLimit(), c.inside) << c.x << " " << c.y;
        EXPECT_FALSE(f.agent.isBallInLimit());
        f.ballAt(c.x, c.y);
        f.meAt(50, 50);
        EXPECT_EQ(f.agent.isBallInLimit(), c.inside) << c.x << " " << c.y;
        EXPECT_FALSE(f.agent.isInLimit());
    }
}

// updateLimitPoint moves an axis only when the ball-driven target is more than 0.5 m away.
struct PointCase {
    const char* name;
    float pointX, pointY;  // where Point stands before the call
    bool moved;
    bool xMoved, yMoved;
};

class LimitPoint : public testing::TestWithParam<PointCase> {};

TEST_P(LimitPoint, MovesOnlyAxesFurtherThanHalfAMetre) {
    // Player 9 with the ball at (5.25, -3.5): w = 4.3125, widened box x 1.4375 .. 10.5 and
    // y -7 .. 4, so the target is (5.96875 + 4.53125 * 0.5, -1.5 + 5.5 * -0.5).
    AreaFixture f(9);
    f.ballAt(5.25f, -3.5f);
    f.agent.setLimit();
    const PointCase& c = GetParam();
    f.agent.Point.set(0, 8.234375f + c.pointX);
    f.agent.Point.set(1, -4.25f + c.pointY);
    EXPECT_EQ(f.agent.updateLimitPoint(), c.moved);
    EXPECT_FLOAT_EQ(f.agent.Point.get(0), c.xMoved ? 8.234375f : 8.234375f + c.pointX);
    EXPECT_FLOAT_EQ(f.agent.Point.get(1), c.yMoved ? -4.25f : -4.25f + c.pointY);
    // The home point is not touched.
    EXPECT_EQ(f.agent.PrimeryPoint.get(0), f.agent.formation.getPoint(9).get(0));
}

INSTANTIATE_TEST_SUITE_P(Cases, LimitPoint,
                         testing::Values(PointCase{"BothClose", 0.4f, 0.3f, false, false, false},
                                         PointCase{"OnlyXFar", 0.6f, 0.3f, true, true, false},
                                         PointCase{"OnlyYFar", -0.2f, -0.7f, true, false, true},
                                         PointCase{"BothFar", -1, 2, true, true, true}),
                         [](const testing::TestParamInfo<PointCase>& info) {
                             return std::string(info.param.name);
                         });

struct WidenCase {
    int number;
    float ballX, ballY;
    float targetX, targetY;
};

class LimitPointBox : public testing::TestWithParam<WidenCase> {};

// A ball in a field corner puts the target on the corner of the player's widened box.
TEST_P(LimitPointBox, BallInACornerReachesTheWidenedBound) {
    const WidenCase& c = GetParam();
    AreaFixture f(c.number);
    f.ballAt(0, 0);
    f.agent.setLimit();
    f.ballAt(c.ballX, c.ballY);  // bands stay those of the centre ball
    f.agent.Point.set(0, 100);
    f.agent.Point.set(1, 100);
    EXPECT_TRUE(f.agent.updateLimitPoint());
    EXPECT_FLOAT_EQ(f.agent.Point.get(0), c.targetX);
    EXPECT_FLOAT_EQ(f.agent.Point.get(1), c.targetY);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LimitPointBox,
    testing::Values(WidenCase{1, -10.5f, 7, -10.5f, 1.5f},  // goalkeeper: not widened
                    WidenCase{2, -10.5f, 7, -10.5f, 7}, WidenCase{3, -10.5f, -7, -10.5f, -7},
                    WidenCase{4, 10.5f, 7, -5, 7}, WidenCase{6, 10.5f, 7, -5, 7},
                    WidenCase{5, 10.5f, -7, -5, -7}, WidenCase{7, 10.5f, -7, -2, -7},
                    WidenCase{8, 10.5f, 7, 10.5f, 7}, WidenCase{9, 10.5f, -7, 10.5f, -7},
                    WidenCase{9, 0, 0, 4, -1.5f}));

// beamplace reads the file in the working directory every time and re-arms the beam.
TEST(BeamPlace, ReadsTheFileAgainAndRearmsTheBeam) {
    TempFolder folder;
    ASSERT_TRUE(folder.valid());
    folder.enter();
    auto formationWithBeamX = [&](float x) {
        std::string text = "f1\n-9 -8 -7 -6 -5 -4 -3 " + std::to_string(x) + " -1\n";
        text += "* 0 1 2 3 4 5 6 7.5 8\n* 0 0 0 0 0 0 0 -45 0\n";
        for (int g = 3; g < 9; ++g) text += "* 0 0 0 0 0 0 0 0 0\n";
        folder.write("formation.conf", text + "$\n");
    };
    AreaFixture f(8);
    formationWithBeamX(-2);
    f.agent.beamplace();
    EXPECT_TRUE(f.agent.beam);
    EXPECT_EQ(f.agent.count, 0);
    EXPECT_STREQ(f.agent.formfile, "formation.conf");
    EXPECT_DOUBLE_EQ(f.agent.Beam_Pos.get(0), -2);
    EXPECT_DOUBLE_EQ(f.agent.Beam_Pos.get(1), 7.5);
    EXPECT_DOUBLE_EQ(f.agent.Beam_Pos.get(2), -45);
    EXPECT_EQ(f.agent.getCommand().rfind("(beam -2 7.5 -45)(lae1 0)", 0), 0u);

    // Later in the game (after a goal) with the beam used up and an edited file.
    f.agent.count = 21;
    f.agent.beam = false;
    formationWithBeamX(-1.25f);
    f.agent.beamplace();
    EXPECT_TRUE(f.agent.beam);
    EXPECT_EQ(f.agent.count, 0);
    EXPECT_DOUBLE_EQ(f.agent.Beam_Pos.get(0), -1.25);
}

TEST(BeamPlace, UnreadableFileBeamsToThePreviousPlace) {
    TempFolder folder;
    ASSERT_TRUE(folder.valid());
    folder.enter();
    AreaFixture f(4);
    Formation builtIn;
    testing::internal::CaptureStderr();
    f.agent.beamplace();  // no file at all: the built-in place
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("formation.conf: cannot open"), std::string::npos) << errors;
    EXPECT_TRUE(f.agent.beam);
    EXPECT_DOUBLE_EQ(f.agent.Beam_Pos.get(0), builtIn.BeamX[3]);
    EXPECT_DOUBLE_EQ(f.agent.Beam_Pos.get(1), builtIn.BeamY[3]);

    folder.write("formation.conf", "f1\n1 2 3\n");  // cut short: nothing taken over
    testing::internal::CaptureStderr();
    f.agent.beamplace();
    errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("formation.conf:3: beam x of player 4: missing: the file ends"),
              std::string::npos)
        << errors;
    EXPECT_DOUBLE_EQ(f.agent.Beam_Pos.get(0), builtIn.BeamX[3]);
    EXPECT_DOUBLE_EQ(f.agent.Beam_Pos.get(1), builtIn.BeamY[3]);
}

TEST(BeamPlaceDeathTest, PlayerNumberOutsideOneToNineStops) {
    AreaFixture low(0);
    EXPECT_EXIT(low.agent.setLimit(), testing::ExitedWithCode(EXIT_FAILURE), "`pn>0' failed");
    AreaFixture high(10);
    EXPECT_EXIT(high.agent.setLimit(), testing::ExitedWithCode(EXIT_FAILURE), "`pn<10' failed");
}

}  // namespace
