// The goalkeeper on a player: diving, walking to a slow ball, watching and searching for it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "DecisionTwin.h"

namespace {

using goalkeeper::Point;

// The goalkeeper standing on the field's axis, 0.7 m out from the goal centre.
const Point kHome{-9.8f, 0};

// --- The player ---

// A goalkeeper standing in its place that sees the ball at `ball(k)` in the k-th vision
// message, one every three cycles, as the server sends them.
template <class BallAt>
void watch(SkillTestBody<Player>& body, int cycles, BallAt ball) {
    for (int k = 0; k < cycles; ++k) {
        body.wm.Time = 10 + 0.02f * k;
        if (k % 3 == 0) {
            const Point b = ball(body.wm.Time);
            body.wm.BallCheckTime1 = body.wm.BallCheckTime2;
            body.wm.BallCheckTime2 = body.wm.Time;
            body.wm.ballOffset.setElements(b.x - kHome.x, b.y - kHome.y, -0.5f);
            body.wm.getBall()->setPosition(b.x, b.y, 0.04f);
        }
        body.cycle([](Player& p) { p.Goalie(); });
        if (body.agent.Goalie_State != goalkeeper::State::Playing) return;
    }
}

void standAtHome(SkillTestBody<Player>& body) {
    Scene scene;
    scene.meX = kHome.x;
    scene.meY = kHome.y;
    scene.ballX = -5;
    applyScene(body.wm, scene);
    body.agent.number = 1;
}

// The goalkeeper at home watches a shot rolling from `from` at `velocity`, mirrored across the
// field's axis for a shot to the right (`left` false).
void shoot(SkillTestBody<Player>& body, Point from, Point velocity, bool left) {
    const float side = left ? 1 : -1;
    watch(body, 30, [=](float t) {
        const float k = goalkeeper::kBallDrag;
        const float u = (1 - std::exp(-k * (t - 10))) / k;
        return Point{from.x + velocity.x * u, side * (from.y + velocity.y * u)};
    });
}

// Once begun, a dive or a block runs to its end, whatever the ball does meanwhile.
void expectItRunsToItsEnd(SkillTestBody<Player>& body, const char* what) {
    const int cycles = body.runUntilDone([](Player& p) {
        p.Goalie();
        return p.Goalie_State == goalkeeper::State::Playing;
    });
    EXPECT_GT(cycles, 1) << what;
    EXPECT_NE(cycles, -1) << what << " never ends";
}

TEST(GoalkeeperPlayer, DivesToTheSideAShotWillPassAndFinishesTheDive) {
    for (bool left : {true, false}) {
        SkillTestBody<Player> body;
        CoutCapture quiet;
        standAtHome(body);
        // Shot from (-7, 0) at 8 m/s towards y = 0.8 on the goal line.
        shoot(body, {-7, 0}, {-8, 2.2f}, left);
        ASSERT_EQ(body.agent.Goalie_State, goalkeeper::State::Diving) << (left ? "left" : "right");
        EXPECT_EQ(body.agent.dive_side, left);
        // The knee on the side it dives to folds, the other stays straight to push off.
        EXPECT_LT(body.command(Limb::Leg, left, 4), 0) << (left ? "left" : "right");
        EXPECT_EQ(body.command(Limb::Leg, !left, 4), 0) << (left ? "left" : "right");
        expectItRunsToItsEnd(body, "the dive");
    }
}

TEST(GoalkeeperPlayer, BlocksAShotBesideTheBodyWithBothLegsRolledOut) {
    for (bool left : {true, false}) {
        SkillTestBody<Player> body;
        CoutCapture quiet;
        standAtHome(body);
        // Shot from (-7.5, 0) at 7 m/s passing 0.2 m beside the keeper at (-9.8, 0).
        shoot(body, {-7.5f, 0}, {-6.96f, 0.605f}, left);
        ASSERT_EQ(body.agent.Goalie_State, goalkeeper::State::Blocking)
            << (left ? "left" : "right");
        EXPECT_EQ(body.agent.dive_side, left);
        // Both hips roll the legs out, whichever the side: positive on the left leg, negative
        // on the right.
        EXPECT_GT(body.command(Limb::Leg, true, 2), 0) << (left ? "left" : "right");
        EXPECT_LT(body.command(Limb::Leg, false, 2), 0) << (left ? "left" : "right");
        expectItRunsToItsEnd(body, "the block");
    }
}

TEST(GoalkeeperPlayer, WalksToASlowBallInTheAreaAndWatchesIt) {
    SkillTestBody<Player> body;
    CoutCapture quiet;
    standAtHome(body);
    watch(body, 12, [](float) { return Point{-9.2f, 0.8f}; });
    EXPECT_EQ(body.agent.Goalie_State, goalkeeper::State::Playing);
    EXPECT_EQ(body.agent.clearState, goalkeeper::ClearPhase::WalkBehind)
        << "still walking behind the ball";
    EXPECT_TRUE(body.agent.watchBall);
    EXPECT_NEAR(body.agent.targetplace.get(0), -9.2f, 1e-4);
    // Some leg moves: it walks.
    bool moving = false;
    for (bool l : {false, true})
        for (int j = 1; j <= 6; ++j) moving |= body.command(Limb::Leg, l, j) != 0;
    EXPECT_TRUE(moving);
}

// Where the head turns (the sign of the neck's yaw command, + to the left) with the ball last
// seen `lost` seconds ago at `seen`, the body facing `heading`: on the ball while the sighting is
// fresh, even before the track can fit a velocity; then straight up-field; then to either side.
TEST(GoalkeeperPlayer, HeadStaysOnTheBallThenLooksUpFieldThenToBothSides) {
    struct Case {
        const char* name;
        double heading;
        float lost;
        Point seen;
        int turn;
    };
    const Case cases[] = {
        {"FreshSightingToTheLeft", 0, 0.1f, {-8, 2}, +1},
        {"FreshSightingToTheRight", 0, 0.1f, {-8, -2}, -1},
        {"LostFacingLeftLooksUpField", 40, 0.55f, {-8, 2}, -1},
        {"LostFacingRightLooksUpField", -40, 0.55f, {-8, -2}, +1},
        {"LostLongerLooksLeft", 0, 0.8f, {-8, -2}, +1},
        {"ThenRight", 0, 1.1f, {-8, 2}, -1},
        // A clock far beyond int's range after the last sighting still swings to a side.
        {"LostForBillionsOfSeconds", 0, 3.5e9f, {-8, 2}, +1},
    };
    for (const Case& c : cases) {
        SkillTestBody<Player> body;
        CoutCapture quiet;
        Scene scene;
        scene.meX = kHome.x;
        scene.meY = kHome.y;
        scene.heading = c.heading;
        scene.ballX = c.seen.x;
        scene.ballY = c.seen.y;
        applyScene(body.wm, scene);
        body.agent.number = 1;
        body.wm.Time = 10;
        // One sighting only: too few to fit, and no new one this cycle.
        body.agent.goalieTrack.add(10 - c.lost, c.seen);
        body.wm.BallCheckTime2 = 10 - c.lost;
        body.cycle([](Player& p) { p.Goalie(); });
        EXPECT_TRUE(body.agent.watchBall) << c.name << ": the general scan would take the head";
        const double yaw = body.command(Limb::Neck, false, 1);
        EXPECT_EQ((yaw > 0) - (yaw < 0), c.turn) << c.name << ": yaw command " << yaw;
    }
}

}  // namespace

namespace {

TEST(GoalkeeperOpponents, AnOpponentNearerTheBallIsOneStandingAndSeenLately) {
    struct Case {
        const char* what;
        float x, y;
        bool fallen;
        float seenAgo;
        bool closer;
    };
    const Case cases[] = {
        {"nearer, just seen", -8.6f, 0.2f, false, 0.1f, true},
        {"farther", -6, 0, false, 0.1f, false},
        {"nearer but down", -8.6f, 0.2f, true, 0.1f, false},
        {"nearer but seen long ago", -8.6f, 0.2f, false, 5, false},
    };
    for (const Case& c : cases) {
        WorldModel wm;
        Player player(&wm, nullptr);
        wm.AgentPos.setElements(-10, 0, 0.5f);
        wm.getBall()->setPosition(-9, 0, 0.04f);
        wm.serverTime = 50;
        EXPECT_FALSE(player.opponentCloserToBall()) << "nobody in view";
        RobotSighting& opponent = wm.opponents[6];
        opponent.known = true;
        opponent.x = c.x;
        opponent.y = c.y;
        opponent.fallen = c.fallen;
        opponent.seenAt = 50 - c.seenAgo;
        EXPECT_EQ(player.opponentCloserToBall(), c.closer) << c.what;
    }
}

}  // namespace
