#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "DecisionTwin.h"

namespace {

// The goalkeeper's world: own position, heading, ball position and velocity, and the times of
// the two latest ball sightings against the current time.
struct GoalieScene {
    float meY = 0;
    double heading = 0;
    float ballX = -5, ballY = 0;
    float vx = 0;
    float older = 10, newer = 10.5f, now = 10.6f;
};

void applyGoalie(WorldModel& wm, const GoalieScene& g) {
    Scene s;
    s.meX = -10;
    s.meY = g.meY;
    s.heading = g.heading;
    s.ballX = g.ballX;
    s.ballY = g.ballY;
    applyScene(wm, s);
    wm.velocity.setElements(g.vx, 0, 0);
    wm.BallCheckTime1 = g.older;
    wm.BallCheckTime2 = g.newer;
    wm.Time = g.now;
}

class Goalie : public testing::Test {
  protected:
    CoutCapture walkSpeedLines;
};

struct ChoiceCase {
    const char* name;
    GoalieScene scene;
    int state;
    float targetY;  // state 3 only
    bool diveLeft;  // state 5 only
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class GoalieChoice : public Goalie, public testing::WithParamInterface<ChoiceCase> {};

// The choosing state takes the first rule that applies and moves nothing in that cycle.
TEST_P(GoalieChoice, FirstRuleThatApplies) {
    const ChoiceCase& c = GetParam();
    SkillTestBody<Player> body;
    body.agent.number = 1;
    applyGoalie(body.wm, c.scene);
    body.cycle([](Player& p) { p.Goalie(); });
    EXPECT_EQ(body.agent.Goalie_State, c.state);
    EXPECT_TRUE(body.nothingCommanded());
    if (c.state == 3) {
        EXPECT_FLOAT_EQ(body.agent.targetplace.get(0), -10);
        EXPECT_NEAR(body.agent.targetplace.get(1), c.targetY, 1e-6);
    }
    if (c.state == 5) {
        EXPECT_EQ(body.agent.dive_side, c.diveLeft);
    }
}

GoalieScene ball(float x, float y, float vx) {
    GoalieScene g;
    g.ballX = x;
    g.ballY = y;
    g.vx = vx;
    return g;
}

GoalieScene with(GoalieScene g, float older, float newer, float now) {
    g.older = older;
    g.newer = newer;
    g.now = now;
    return g;
}

GoalieScene facing(GoalieScene g, double heading, float meY) {
    g.heading = heading;
    g.meY = meY;
    return g;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoalieChoice,
    testing::Values(
        ChoiceCase{"DiveLeft", ball(-7.5f, 1, -9), 5, 0, true},
        ChoiceCase{"DiveRight", facing(ball(-7.5f, -1, -9), 0, -0.5f), 5, 0, false},
        ChoiceCase{"DiveAtBallMovingAway", ball(-7.5f, 1, 9), 5, 0, true},
        ChoiceCase{"DiveBeforeAttack", ball(-8.5f, 0.5f, -9), 5, 0, true},
        ChoiceCase{"OldSightingsNoDive", with(ball(-7.5f, 1, -9), 7, 10.5f, 10.6f), 3, 0.1666667f,
                   false},
        ChoiceCase{"StaleSightingNoDive", with(ball(-7.5f, 1, -9), 10, 10.5f, 13.6f), 3, 0.1666667f,
                   false},
        ChoiceCase{"SlowBallNoDive", ball(-7.5f, 1, -8.4f), 3, 0.1666667f, false},
        ChoiceCase{"FastBallFarNoDive", ball(-6.9f, 1, -9), 3, 0.1388889f, false},
        ChoiceCase{"AttackAtGoalLine", ball(-8.5f, 0.5f, 0), 2, 0, false},
        ChoiceCase{"FaceTheField", facing(ball(-5, 0, 0), 12, 0), 1, 0, false},
        ChoiceCase{"FaceTheFieldOtherWay", facing(ball(-5, 0, 0), -11, 0), 1, 0, false},
        ChoiceCase{"CentredBall", facing(ball(-5, 0.2f, 0), 5, 0.5f), 3, 0, false},
        // Off the long axis: where the line from the ball to the goal centre crosses x = -10.
        ChoiceCase{"BallLeft", ball(0, 3, 0), 3, 0.1428571f, false},
        ChoiceCase{"BallRightNear", ball(-7, -0.35f, 0), 3, -0.05f, false},
        ChoiceCase{"BallWideKeptOnPost", ball(-7.5f, -7, 0), 3, -1.05f, false},
        ChoiceCase{"BallOnPostLine", ball(-7, 7, 0), 3, 1, false}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// After choosing, the action runs to its end before anything is chosen again.
TEST_F(Goalie, DiveRunsToItsEnd) {
    GoalieScene g = ball(-7.5f, 1, -9);
    Scene any;
    Twin twin(1, any);
    applyGoalie(twin.actual.wm, g);
    applyGoalie(twin.expected.wm, g);
    auto goalie = [](Player& p) { p.Goalie(); };
    ASSERT_TRUE(twin.compare(goalie, [](Player& p) {
        p.Goalie_State = 5;
        p.dive_side = true;
    }));
    bool done = false;
    int cycles = 0;
    while (!done && cycles < 2000) {
        ++cycles;
        ASSERT_TRUE(twin.compare(goalie, [&](Player& p) {
            done = p.Dive(true);
            if (done) p.Goalie_State = 0;
        })) << cycles;
    }
    EXPECT_TRUE(done);
    EXPECT_GT(cycles, 1);
}

TEST_F(Goalie, AttackIsTheBallPlay) {
    GoalieScene g = ball(-8.5f, 0.5f, 0);
    Twin twin(1, Scene{});
    applyGoalie(twin.actual.wm, g);
    applyGoalie(twin.expected.wm, g);
    auto goalie = [](Player& p) { p.Goalie(); };
    ASSERT_TRUE(twin.compare(goalie, [](Player& p) { p.Goalie_State = 2; }));
    EXPECT_TRUE(twin.compare(goalie, [](Player& p) { p.Decision(); }));
    for (int k = 0; k < 200; ++k) {
        ASSERT_TRUE(twin.compare(goalie, [](Player& p) {
            if (p.Decision()) p.Goalie_State = 0;
        })) << k;
    }
}

// With the heading between 10 and 17 degrees the goalkeeper only stands: facing the field
// completes without turning, then the same choice is made again.
TEST_F(Goalie, HeadingWithinTheTurnToleranceAlternatesChoosingAndStanding) {
    SkillTestBody<Player> body;
    applyGoalie(body.wm, facing(ball(-5, 0, 0), 12, 0));
    std::vector<int> states;
    for (int k = 0; k < 300; ++k) {
        body.cycle([](Player& p) { p.Goalie(); });
        if (states.empty() || states.back() != body.agent.Goalie_State)
            states.push_back(body.agent.Goalie_State);
        EXPECT_EQ(body.agent.turntonormstate, 0);
        EXPECT_EQ(body.agent.gotostate, 0);
    }
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[0], 1);
    EXPECT_EQ(states[1], 0);
    EXPECT_EQ(states[2], 1);
}

// One cycle of Goalie_GoToPosy for a goalkeeper standing at `meY`.
bool sideStep(SkillTestBody<Player>& body, float meY, float y) {
    body.wm.AgentPos.setElements(-10, meY, 0.54f);
    return body.cycle([y](Player& p) { return p.Goalie_GoToPosy(y); });
}

TEST_F(Goalie, CloseEnoughOnlyStands) {
    Twin twin(1, Scene{});
    for (SkillTestBody<Player>* b : {&twin.actual, &twin.expected})
        b->wm.AgentPos.setElements(-10, 0.15f, 0.54f);
    bool standing = false;
    for (int k = 0; k < 100 && !standing; ++k) {
        bool result = false;
        ASSERT_TRUE(twin.compare([&](Player& p) { result = p.Goalie_GoToPosy(0); },
                                 [&](Player& p) { standing = p.reset(10); }));
        EXPECT_EQ(result, standing);
    }
    EXPECT_TRUE(standing);
}

// Steps of a run: the gain of every side step, then the states after the run.
struct SideStepRun {
    std::vector<double> gains;
    std::vector<int> statesAfter;  // gotostate each time it changes, until back to 0
};

// Side-steps from `meY` towards y = 0 (the goalkeeper does not really move in the test body)
// until a run of steps or the turns and resets after it end.
SideStepRun runFrom(SkillTestBody<Player>& body, float meY) {
    SideStepRun run;
    for (int k = 0; k < 3000; ++k) {
        int state = body.agent.gotostate;
        double gain = body.agent.gotoSpeed;
        sideStep(body, meY, 0);
        // Every completed side step changes the gain.
        if (state == 0 && body.agent.gotoSpeed != gain) run.gains.push_back(gain);
        if (body.agent.gotostate != state) {
            run.statesAfter.push_back(body.agent.gotostate);
            // A run ends in state 1, the turns after it in state 0.
            if (body.agent.gotostate <= 1) break;
        }
    }
    return run;
}

TEST_F(Goalie, SideStepRunOfTwentyOneStepsThenCompensatingTurns) {
    SkillTestBody<Player> body;
    body.agent.resetvalue();  // gotoposy 1, as after getting up
    // First call: choose direction 1 (towards smaller y), nothing moves.
    EXPECT_FALSE(sideStep(body, 0.5f, 0));
    EXPECT_EQ(body.agent.gotoposychs, 1);
    EXPECT_TRUE(body.nothingCommanded());

    SideStepRun run = runFrom(body, 0.5f);
    ASSERT_EQ(run.gains.size(), 21u);
    for (int k = 0; k < 21; ++k)
        EXPECT_NEAR(run.gains[k], k <= 10 ? 0.1 * (k + 1) : 0.1 * (21 - k), 1e-9) << k;
    EXPECT_EQ(run.statesAfter, std::vector<int>{1});
    EXPECT_EQ(body.agent.gotoposychs, 0);
    EXPECT_EQ(body.agent.gotoposy, 1);
    // The same direction again: reset, four turns, reset; then the next run starts afresh.
    SideStepRun after = runFrom(body, 0.5f);
    EXPECT_TRUE(after.gains.empty());
    EXPECT_EQ(body.agent.gotoposychs, 1);
    EXPECT_EQ(after.statesAfter, (std::vector<int>{2, 3, 4, 5, 6, 0}));
    EXPECT_DOUBLE_EQ(body.agent.gotoSpeed, 0.1);
    EXPECT_DOUBLE_EQ(body.agent.gotodspeed, 0.1);

    // Reversing the direction after a run leaves only the final reset.
    SideStepRun again = runFrom(body, 0.5f);  // another run towards smaller y
    ASSERT_EQ(again.gains.size(), 21u);
    EXPECT_FALSE(sideStep(body, -0.5f, 0));  // the ball went over: direction 2
    EXPECT_EQ(body.agent.gotoposychs, 2);
    EXPECT_EQ(body.agent.gotostate, 5);
    EXPECT_EQ(body.agent.gotoposy, 2);
    EXPECT_TRUE(body.nothingCommanded());
    EXPECT_EQ(runFrom(body, -0.5f).statesAfter, std::vector<int>{0});
}

// A goalkeeper exactly 0.2 (as a float, a hair above 0.2) off its target is not close enough to
// stand, so it must choose a direction; just inside 0.2 it only stands.
TEST_F(Goalie, ChoosesADirectionRightAtTheMargin) {
    struct Case {
        float meY, y;
        int direction;  // 0: close enough, no direction chosen
    };
    const Case cases[] = {{0.2f, 0, 1}, {-0.2f, 0, 2}, {1.2f, 1, 1},
                          {0.8f, 1, 0}, {0.19f, 0, 0}, {-0.19f, 0, 0}};
    for (const Case& c : cases) {
        SkillTestBody<Player> body;
        body.wm.AgentPos.setElements(-10, c.meY, 0.54f);
        body.cycle([&c](Player& p) { return p.Goalie_GoToPosy(c.y); });
        EXPECT_EQ(body.agent.gotoposychs, c.direction) << c.meY << " to " << c.y;
        if (c.direction != 0) {
            EXPECT_EQ(body.agent.gotoposy, c.direction) << c.meY;
        }
    }
}

TEST_F(Goalie, EachDirectionStepsToItsSide) {
    for (float meY : {0.5f, -0.5f}) {
        Twin twin(1, Scene{});
        for (Player* p : {&twin.actual.agent, &twin.expected.agent}) p->gotoposy = meY > 0 ? 1 : 2;
        for (SkillTestBody<Player>* b : {&twin.actual, &twin.expected})
            b->wm.AgentPos.setElements(-10, meY, 0.54f);
        ASSERT_TRUE(twin.compare([](Player& p) { p.Goalie_GoToPosy(0); },
                                 [meY](Player& p) { p.gotoposychs = meY > 0 ? 1 : 2; }));
        // Towards smaller y the side gain is +gotoSpeed, towards larger y -gotoSpeed.
        bool stepped = false;
        for (int k = 0; k < 100 && !stepped; ++k) {
            ASSERT_TRUE(twin.compare([](Player& p) { p.Goalie_GoToPosy(0); },
                                     [&](Player& p) {
                                         stepped = p.walk(0, meY > 0 ? 0.1 : -0.1, 0, 10);
                                         if (stepped) p.gotoSpeed = 0.2;
                                     }))
                << meY << " cycle " << k;
        }
        EXPECT_TRUE(stepped);
    }
}

TEST_F(Goalie, TurnsAfterARunTowardsLargerY) {
    SkillTestBody<Player> body;
    body.agent.gotoposy = 2;
    sideStep(body, -0.5f, 0);
    SideStepRun run = runFrom(body, -0.5f);
    EXPECT_EQ(run.gains.size(), 21u);
    EXPECT_EQ(body.agent.gotoposy, 2);
    SideStepRun after = runFrom(body, -0.5f);
    EXPECT_EQ(after.statesAfter, (std::vector<int>{2, 3, 4, 5, 0}));
    // Reversal from direction 2 to 1 leaves one turn and the reset.
    runFrom(body, -0.5f);
    sideStep(body, 0.5f, 0);
    EXPECT_EQ(body.agent.gotostate, 5);
    SideStepRun reversed = runFrom(body, 0.5f);
    EXPECT_EQ(reversed.statesAfter, (std::vector<int>{6, 0}));
}

}  // namespace
