// Dribbling on a robot without a server: when it counts as behind the ball, and how fast it walks
// the ball on.
#include <gtest/gtest.h>

#include <string>

#include "Agent/DecisionTwin.h"
#include "Agent/KickSkills.h"
#include "Agent/SkillTestBody.h"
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

// A robot dribbling on its engine, the ball read where a test puts it.
struct Dribbler {
    Dribbler() : engine(walkParameters()), skills(kickParameters()) {
        body.agent.walkEngine = &engine;
    }
    static WalkParameters walkParameters() {
        WalkParameters walk;
        std::string error;
        EXPECT_TRUE(readWalkParameters(std::string(CONFIG_DIR) + "/walk.conf", walk, error))
            << error;
        return walk;
    }
    static KickParameters kickParameters() {
        KickParameters kicks;
        std::string error;
        EXPECT_TRUE(readKickParameters(std::string(CONFIG_DIR) + "/kicks.conf", kicks, error))
            << error;
        return kicks;
    }
    // `cycles` cycles of dribbling a ball read `ballAhead` ahead and `ballLeft` to the left;
    // the velocity asked in the last one.
    WalkVelocity dribble(float ballAhead, float ballLeft = 0.055f, int cycles = 1) {
        applyScene(body.wm, ballAt(ballAhead, ballLeft));
        for (int n = 0; n < cycles; ++n) {
            ++body.agent.cycles;
            body.cycle([&](Agent& a) { EXPECT_TRUE(skills.dribble(a, 10, 0)); });
        }
        return engine.wanted();
    }
    WalkEngine engine;
    KickSkills skills;
    SkillTestBody<Agent> body;
};

// From standing, the velocity asked for a ball `ballAhead` metres ahead, in front of the left
// foot.
WalkVelocity wanted(float ballAhead, float ballLeft = 0.055f) {
    return Dribbler().dribble(ballAhead, ballLeft);
}

TEST(Dribble, PushesTheBallOnFromTheFeetAtAboutHalfAMetreASecond) {
    // The ball kept at the feet: the engine settles at the speed pushed with.
    Dribbler robot;
    robot.dribble(0.15f, 0.055f, 200);
    EXPECT_GT(robot.engine.velocity().forward, 0.4);
    EXPECT_LT(robot.engine.velocity().forward, 0.65);
}

TEST(Dribble, CatchesUpWithABallAheadAndSlowsBeforeMeetingIt) {
    EXPECT_GT(wanted(0.6f).forward, 0.6);
    EXPECT_LE(wanted(2.0f).forward, 0.8);
    // Walking fast already, the robot slows for a ball 0.2 m ahead that it would walk on to
    // from standing: its steps follow only a step or two later.
    Dribbler fast;
    fast.dribble(2.0f, 0.055f, 100);
    ASSERT_GT(fast.engine.velocity().forward, 0.6);
    EXPECT_LT(fast.dribble(0.2f).forward, wanted(0.2f).forward - 0.1);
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
