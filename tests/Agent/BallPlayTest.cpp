// The ball play with kicks.conf: the choice of play on a real player, against the older ball
// play where nothing calls for another play.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Agent/BallPlaying.h"
#include "Agent/DecisionTwin.h"
#include "Agent/KickSkills.h"
#include "Agent/Player.h"
#include "Motion/WalkEngine.h"

namespace {

KickParameters shippedKicks() {
    KickParameters p;
    std::string error;
    EXPECT_TRUE(readKickParameters(std::string(CONFIG_DIR) + "/kicks.conf", p, error)) << error;
    return p;
}

WalkParameters shippedWalk() {
    WalkParameters p;
    std::string error;
    EXPECT_TRUE(readWalkParameters(std::string(CONFIG_DIR) + "/walk.conf", p, error)) << error;
    return p;
}

Scene near(float meX, float ballX, float ballY) {
    Scene s;
    s.meX = meX;
    s.meY = 0;
    s.ballX = ballX;
    s.ballY = ballY;
    return s;
}

// With no other robots known and the goal within the long kick's reach, the ball play with
// kicks.conf approaches and lines up exactly as the older one does; then it plays the long kick
// of the file, which ends with the robot standing, and the play goes on standing as before.
TEST(BallPlay, WithinTheLongKicksReachItLinesUpAsBeforeAndPlaysTheLongKick) {
    CoutCapture walkSpeedLines;
    const KickParameters kicks = shippedKicks();
    const WalkParameters walk = shippedWalk();
    WalkEngine actualEngine(walk), expectedEngine(walk);
    KickSkills skills(kicks);
    Twin twin(9, near(6.5f, 6.695f, -0.05f));
    twin.actual.agent.walkEngine = &actualEngine;
    twin.expected.agent.walkEngine = &expectedEngine;
    twin.actual.agent.kickSkills = &skills;
    int cycles = 0;
    while (twin.actual.agent.ballPlay != BallPlayPhase::Kick && cycles < 2000) {
        ASSERT_TRUE(twin.compare([](Player& p) { p.Decision(); }, [](Player& p) { p.Decision(); }))
            << "cycle " << cycles;
        ++cycles;
    }
    ASSERT_EQ(twin.actual.agent.ballPlay, BallPlayPhase::Kick) << "never lined up";
    EXPECT_DOUBLE_EQ(twin.actual.agent.kickAimX, 10.5);
    EXPECT_DOUBLE_EQ(twin.actual.agent.kickAimY, 0);
    // The long kick: its postures' time, then standing again.
    KickMotion longKick(kicks.longKick);
    const int kickCycles = static_cast<int>(longKick.duration() / 0.02);
    SkillTestBody<Player>& body = twin.actual;
    int kicked = -1;
    for (int k = 0; k < kickCycles + 400 && kicked < 0; ++k) {
        if (body.cycle([](Player& p) { return p.Decision(); })) kicked = k;
    }
    ASSERT_GE(kicked, kickCycles) << "the kick ended before its postures were played";
    EXPECT_EQ(body.agent.ballPlay, BallPlayPhase::Recover);
}

// The quick short kick's walk to the ball: the farther the ball lies ahead of its place, the
// farther aside it may be while the robot walks on towards it; at the ball it only steps over.
TEST(BallPlay, TheApproachWalksOnTowardsABallAsideWhileFarFromIt) {
    CoutCapture walkSpeedLines;
    const KickParameters kicks = shippedKicks();
    const WalkParameters walk = shippedWalk();
    struct Approach {
        const char* label;
        float ahead, left;  // the ball in the robot's frame, metres
        double heading;     // degrees off the aim
        bool walksOn;
    };
    const Approach cases[] = {
        {"far ahead and well aside", 0.65f, 0.3f, 0, true},
        {"far ahead, at its place beside the foot", 0.6f, 0.055f, 0, true},
        {"close and aside", 0.25f, 0.2f, 0, false},
        {"close, farther aside than a foot", 0.22f, 0.19f, 0, false},
        {"far ahead but facing away from the aim", 0.65f, 0.1f, 60, false},
    };
    for (const Approach& c : cases) {
        WalkEngine engine(walk);
        KickSkills skills(kicks);
        SkillTestBody<Player> body;
        body.agent.number = 9;
        body.agent.RP = true;
        Scene scene = near(0, c.ahead, c.left);
        scene.heading = c.heading;
        // The ball straight ahead or aside in the robot's own frame, whatever its heading.
        const double r = c.heading * 3.141592653589793 / 180;
        scene.ballX = static_cast<float>(c.ahead * std::cos(r) - c.left * std::sin(r));
        scene.ballY = static_cast<float>(c.ahead * std::sin(r) + c.left * std::cos(r));
        applyScene(body.wm, scene);
        body.agent.walkEngine = &engine;
        body.cycle([&skills](Player& p) { skills.quickShortKick(p, 10.5, 0); });
        const WalkVelocity wanted = engine.wanted();
        EXPECT_EQ(wanted.forward > 0.01, c.walksOn) << c.label << ": forward " << wanted.forward;
        EXPECT_GE(wanted.forward, 0) << c.label;
        if (c.left > 0.1f && c.heading == 0) {
            EXPECT_GT(wanted.left, 0) << c.label;
        }
    }
}

struct Case {
    const char* label;
    Scene scene;
    bool engine;
    BallPlayPhase phase;  // after one cycle
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

class BallPlayChoice : public ::testing::TestWithParam<Case> {};

TEST_P(BallPlayChoice, OneCycleStartsTheChosenPlay) {
    const Case& c = GetParam();
    CoutCapture walkSpeedLines;
    const KickParameters kicks = shippedKicks();
    const WalkParameters walk = shippedWalk();
    WalkEngine engine(walk);
    KickSkills skills(kicks);
    SkillTestBody<Player> body;
    body.agent.number = 9;
    body.agent.RP = true;
    applyScene(body.wm, c.scene);
    if (c.engine) body.agent.walkEngine = &engine;
    body.agent.kickSkills = &skills;
    body.cycle([](Player& p) { EXPECT_FALSE(p.Decision()); });
    EXPECT_EQ(body.agent.ballPlay, c.phase);
    EXPECT_DOUBLE_EQ(body.agent.kickAimX, 10.5);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BallPlayChoice,
    ::testing::Values(Case{"near the goal: the quick short kick", near(8.0f, 8.3f, 0), true,
                           BallPlayPhase::QuickKick},
                      Case{"near the goal, the ball at hand: the quick short kick",
                           near(7.75f, 8.3f, 0), true, BallPlayPhase::QuickKick},
                      Case{"near the goal, the ball 0.9 m off: the approach first",
                           near(7.4f, 8.3f, 0), true, BallPlayPhase::Approach},
                      Case{"near the goal, the ball aside 0.8 m off: the approach first",
                           near(8.3f, 8.3f, 0.8f), true, BallPlayPhase::Approach},
                      Case{"near the goal without a walk engine: the usual approach",
                           near(8.0f, 8.3f, 0), false, BallPlayPhase::Stop},
                      Case{"far from the goal: the usual approach", near(0, 0.6f, 0), true,
                           BallPlayPhase::Approach},
                      Case{"near the goal but the ball far: the usual approach",
                           near(6.0f, 8.3f, 0), true, BallPlayPhase::Approach}));

}  // namespace
