// Dribbling on a robot without a server: when it counts as behind the ball, and how fast it walks
// the ball on.
#include <gtest/gtest.h>

#include <string>

#include "Agent/DecisionTwin.h"
#include "Agent/SkillTestBody.h"
#include "Kicks/KickSkills.h"
#include "Motion/WalkEngine.h"

namespace {

Scene ballAt(float ballX, float ballY, double heading = 0) {
    Scene s;
    s.meX = 0;
    s.meY = 0;
    s.heading = heading;
    s.ballX = ballX;
    s.ballY = ballY;
    return s;
}

TEST(Dribble, BehindTheBallOnlyWithTheBallAheadOnTheWayToTheTarget) {
    const struct {
        const char* what;
        Scene scene;
        double targetX, targetY;
        bool behind;
    } cases[] = {
        {"ball ahead, target beyond it", ballAt(0.3f, 0), 10, 0, true},
        {"ball ahead a little aside", ballAt(0.3f, 0.1f), 10, 0, true},
        {"ball too far aside", ballAt(0.3f, 0.2f), 10, 0, false},
        {"ball behind", ballAt(-0.3f, 0), 10, 0, false},
        {"target behind the robot", ballAt(0.3f, 0), -10, 0, false},
        {"turned off the target by 60 degrees", ballAt(0.15f, 0.26f, 60), 10, 0, false},
        {"target 30 degrees left, ball on the way", ballAt(0.26f, 0.15f), 8.66, 5, true},
    };
    for (const auto& c : cases) {
        SkillTestBody<Agent> body;
        applyScene(body.wm, c.scene);
        EXPECT_EQ(KickSkills::behindBall(body.agent, c.targetX, c.targetY), c.behind) << c.what;
    }
}

TEST(Dribble, PushesWithOneFootAndChangesItOnlyForABallClearlyOnTheOtherSide) {
    const struct {
        double ballLeft;
        bool left, pushing;
    } cases[] = {
        {0.05, true, true},    {0.0, true, true},   {-0.07, true, true},  {-0.09, true, false},
        {-0.05, false, false}, {0.0, false, false}, {0.07, false, false}, {0.09, false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KickSkills::dribbleFoot(c.ballLeft, c.left), c.pushing)
            << c.ballLeft << " m left, " << (c.left ? "left" : "right") << " foot so far";
}

// The velocity dribbling asks of the engine for a ball `ballAhead` metres ahead, in front of the
// left foot.
WalkVelocity wanted(float ballAhead, float ballLeft = 0.055f) {
    KickParameters kicks;
    std::string error;
    EXPECT_TRUE(readKickParameters(std::string(CONFIG_DIR) + "/kicks.conf", kicks, error)) << error;
    WalkParameters walk;
    EXPECT_TRUE(readWalkParameters(std::string(CONFIG_DIR) + "/walk.conf", walk, error)) << error;
    WalkEngine engine(walk);
    KickSkills skills(kicks);
    SkillTestBody<Agent> body;
    body.agent.walkEngine = &engine;
    applyScene(body.wm, ballAt(ballAhead, ballLeft));
    body.cycle([&](Agent& a) { EXPECT_TRUE(skills.dribble(a, 10, 0)); });
    return engine.wanted();
}

double wantedForward(float ballAhead) { return wanted(ballAhead).forward; }

TEST(Dribble, MeetsTheBallGentlyAndCatchesUpWithItAtWalkingSpeed) {
    const double atTheFeet = wantedForward(0.15f);
    EXPECT_GT(atTheFeet, 0.35);
    EXPECT_LT(atTheFeet, 0.6);
    EXPECT_GT(wantedForward(0.6f), atTheFeet);
    EXPECT_LE(wantedForward(2.0f), 0.8);
}

TEST(Dribble, StepsSidewaysToBringTheBallInFrontOfTheFoot) {
    // In front of the left foot nothing is to be made up sideways; between the feet the robot
    // steps right (the ball stays the left foot's, it is on that side); outside the left foot it
    // steps left.
    EXPECT_NEAR(wanted(0.15f).left, 0, 0.02);
    EXPECT_LT(wanted(0.15f, 0.01f).left, -0.05);
    EXPECT_GT(wanted(0.15f, 0.12f).left, 0.05);
    // A ball right of the middle is the right foot's.
    EXPECT_NEAR(wanted(0.15f, -0.055f).left, 0, 0.02);
}

TEST(Dribble, WithoutAWalkEngineNothingIsDone) {
    KickParameters kicks;
    std::string error;
    ASSERT_TRUE(readKickParameters(std::string(CONFIG_DIR) + "/kicks.conf", kicks, error)) << error;
    KickSkills skills(kicks);
    SkillTestBody<Agent> body;
    applyScene(body.wm, ballAt(0.3f, 0));
    EXPECT_FALSE(skills.dribble(body.agent, 10, 0));
}

}  // namespace
