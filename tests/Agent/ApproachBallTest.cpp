// The walk up to the ball on a robot without a server: the engine asked for the path's velocity,
// and lining up handed over at the path's end.
#include <gtest/gtest.h>

#include <string>

#include "Agent/DecisionTwin.h"
#include "Agent/SkillTestBody.h"
#include "Motion/WalkEngine.h"

namespace {

WalkParameters shippedWalk() {
    WalkParameters p;
    std::string error;
    EXPECT_TRUE(readWalkParameters(std::string(CONFIG_DIR) + "/walk.conf", p, error)) << error;
    return p;
}

Scene scene(float meX, float meY, double heading, float ballX, float ballY) {
    Scene s;
    s.meX = meX;
    s.meY = meY;
    s.heading = heading;
    s.ballX = ballX;
    s.ballY = ballY;
    return s;
}

TEST(ApproachBall, FarOffItWalksAtTheTopSpeedTowardsTheBall) {
    WalkEngine engine(shippedWalk());
    SkillTestBody<Agent> body;
    body.agent.walkEngine = &engine;
    applyScene(body.wm, scene(-3, 0, 0, 3, 0));
    EXPECT_FALSE(body.cycle([](Agent& a) { return a.approachBall(); }));
    EXPECT_NEAR(engine.wanted().forward, engine.parameters().max_forward, 0.05);
    EXPECT_NEAR(engine.wanted().left, 0, 0.05);
}

TEST(ApproachBall, ABallToTheLeftIsTurnedTo) {
    WalkEngine engine(shippedWalk());
    SkillTestBody<Agent> body;
    body.agent.walkEngine = &engine;
    applyScene(body.wm, scene(0, -4, 0, 0, 4));
    body.cycle([](Agent& a) { return a.approachBall(); });
    EXPECT_GT(engine.wanted().turn, 30);
    EXPECT_LT(engine.wanted().forward, 0.3);
}

TEST(ApproachBall, AtThePathsEndLiningUpTakesOver) {
    WalkEngine engine(shippedWalk());
    SkillTestBody<Agent> body;
    body.agent.walkEngine = &engine;
    // The ball in front of the left foot, as the lining up reads it with the head down, facing
    // the goal.
    applyScene(body.wm, scene(0, 0, 0, static_cast<float>(Agent::kLineUpBallAhead),
                              static_cast<float>(Agent::kLineUpBallBeside)));
    EXPECT_TRUE(body.cycle([](Agent& a) { return a.approachBall(); }));
    EXPECT_FALSE(engine.walking());
}

}  // namespace
