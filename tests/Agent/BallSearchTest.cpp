/*
 * Exercises the agent's ball-search and facing skills, seeBall, turntonormal and
 * turntonormalaball, one cycle at a time through SkillTestBody, which reports the joint speeds a
 * cycle commanded and the angles the joints settle at. Each test seeds the skill's state fields
 * (seeBallState, turntonormstate, walkState, TurnbState, TbState), sets the heading through the
 * gyro matrix, runs a cycle and checks the result, the state after it and the commands. The two
 * facing skills read and write the same turntonormstate, so either can pick up a turn the other
 * began.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Agent/Agent.h"
#include "SkillTestBody.h"

namespace {

const double kPi = 3.141592653589793;

// Turns the robot on the field to `degrees` from the +x axis, towards the opponent's goal.
void setHeading(WorldModel& wm, double degrees) {
    const float c = static_cast<float>(std::cos(degrees * kPi / 180));
    const float s = static_cast<float>(std::sin(degrees * kPi / 180));
    // The nine elements of a rotation about the vertical axis by `degrees`, z left unchanged; at
    // 90 degrees c is 0 and s is 1, so the robot's forward axis lies along field +y.
    wm.GYRMatrix.setElements(c, -s, 0, s, c, 0, 0, 0, 1);
}

// Each step names the neck joint expected to move, the angle it settles at and the seeBallState
// once the step reports done; the sixth row repeats the first, showing that state 0 leads back
// into the first step.
TEST(BallSearch, SeeBallScansInFiveSteps) {
    SkillTestBody<> body;
    struct Step {
        int joint;
        double target;
        int next;
    };
    const Step scan[] = {{1, -90, 1}, {1, 0, 2}, {2, -20, 3}, {2, 0, 4}, {1, 90, 0}, {1, -90, 1}};
    // n is not reset between steps, so the 1000-cycle cap bounds the whole scan, not each step.
    int n = 0;
    for (const Step& step : scan) {
        bool done = false;
        for (; n < 1000 && !done; ++n) {
            done = body.cycle([](Agent& a) { return a.seeBall(true); });
            // Only the joint of the current step moves.
            EXPECT_EQ(body.command(Limb::Neck, false, step.joint == 1 ? 2 : 1), 0);
        }
        ASSERT_TRUE(done) << step.target;
        EXPECT_EQ(body.agent.seeBallState, step.next);
        EXPECT_NEAR(body.settledAngle(Limb::Neck, false, step.joint), step.target, 2);
    }
}

// A false request, or a state outside the scan's steps (5 and -1 here), must return false, command
// nothing and leave the state as it was.
TEST(BallSearch, SeeBallDoesNothingWhenNotAskedOrOutOfItsSteps) {
    struct Case {
        bool k;
        int state;
    };
    for (Case c : {Case{false, 0}, Case{false, 3}, Case{true, 5}, Case{true, -1}}) {
        SkillTestBody<> body;
        // The neck is placed away from zero first, so that any move the skill made would show as a
        // command.
        body.placeBoth(Limb::Neck, 1, 30);
        body.place(Limb::Neck, false, 2, 30);
        body.agent.seeBallState = c.state;
        EXPECT_FALSE(body.cycle([&](Agent& a) { return a.seeBall(c.k); }));
        EXPECT_TRUE(body.nothingCommanded());
        EXPECT_EQ(body.agent.seeBallState, c.state);
    }
}

// The hip yaw speed tells which way a turn runs and which foot's step it belongs to: state 2 gives
// -2 on walkState 2 and 6 on walkState 3, state 1 the same speeds on the other walkState.
TEST(BallSearch, TurnToNormalChoosesADirectionThenTurns) {
    struct Case {
        const char* label;
        double heading;
        int state;
        int walkState;  // the step under way
        bool expected;  // result
        int stateAfter;
        double hipYawSpeed;  // at mid-step, both hips standing at -6; 0 when no step ran
    };
    const Case cases[] = {
        {"inside the error, legs not standing", -9.9, 2, 2, false, 0, 0},
        {"just outside, turned right", -10.1, 0, 2, false, 2, 0},
        {"turned left", 30, 0, 2, false, 1, 0},
        {"state 2 turns with turn(true)", -30, 2, 2, false, 2, -2},
        {"state 2, right-foot step", -30, 2, 3, false, 2, 6},
        {"state 1 turns with turn(false)", 30, 1, 3, false, 1, -2},
        {"state 1, left-foot step", 30, 1, 2, false, 1, 6},
        {"other states hold", 30, 7, 2, false, 7, 0},
    };
    for (const Case& c : cases) {
        SkillTestBody<> body;
        setHeading(body.wm, c.heading);
        body.placeBoth(Limb::Leg, 1, -6);
        body.agent.turntonormstate = c.state;
        body.agent.walkState = c.walkState;
        body.agent.walkPriode = 4;
        EXPECT_EQ(body.cycle([](Agent& a) { return a.turntonormal(10); }), c.expected) << c.label;
        EXPECT_EQ(body.agent.turntonormstate, c.stateAfter) << c.label;
        if (c.hipYawSpeed != 0) {
            EXPECT_NEAR(body.command(Limb::Leg, true, 1), c.hipYawSpeed, 1e-9) << c.label;
        } else if (c.heading != -9.9) {
            EXPECT_TRUE(body.nothingCommanded()) << c.label;
        }
    }
}

// The same state 2 turn as above, but with walkPriode 9 in place of 4 the state drops back to 0,
// so the next call chooses its direction again.
TEST(BallSearch, TurnToNormalChoosesAfreshAfterEachStep) {
    SkillTestBody<> body;
    setHeading(body.wm, -45);
    body.agent.turntonormstate = 2;
    body.agent.walkState = 2;
    body.agent.walkPriode = 9;
    EXPECT_FALSE(body.cycle([](Agent& a) { return a.turntonormal(10); }));
    EXPECT_EQ(body.agent.turntonormstate, 0);
}

// Heading 3 is within the 10-degree error from the start, yet the skill only reports done once the
// body has reached its standing posture, which includes arm joint 1 at -90.
TEST(BallSearch, TurnToNormalReportsOnlyOnceStanding) {
    SkillTestBody<> body;
    setHeading(body.wm, 3);
    body.agent.turntonormstate = 1;
    int cycles = body.runUntilDone([](Agent& a) { return a.turntonormal(10); });
    ASSERT_GT(cycles, 1);  // facing from the start, but the legs had to stand first
    EXPECT_EQ(body.agent.turntonormstate, 0);
    EXPECT_NEAR(body.settledAngle(Limb::Arm, false, 1), -90, 1.5);
    // Standing: the state is left as it is.
    body.agent.turntonormstate = 2;
    EXPECT_TRUE(body.cycle([](Agent& a) { return a.turntonormal(10); }));
    EXPECT_EQ(body.agent.turntonormstate, 2);
}

// The ankle targets after one call in turnball's state 2 show which way the robot circles: state 1
// moves the right foot 0.02 to the side, state 2 and any other state move the left foot -0.02;
// unlike turntonormal, unknown states do not hold still.
TEST(BallSearch, TurnToNormalABallCirclesTheOtherWay) {
    struct Case {
        const char* label;
        double heading;
        int state;
        bool expected;
        int stateAfter;
        double rightFootY, leftFootY;  // after one call in turnball's state 2
    };
    const Case cases[] = {
        {"facing the goal", 5, 2, true, 0, 0, 0},
        {"turned right: choose", -30, 0, false, 1, 0, 0},
        {"turned left: choose", 30, 0, false, 2, 0, 0},
        {"state 1 circles with turnball(false)", -30, 1, false, 1, 0.02, 0},
        {"state 2 circles with turnball(true)", 30, 2, false, 2, 0, -0.02},
        {"other states circle with turnball(true)", 30, 6, false, 6, 0, -0.02},
    };
    for (const Case& c : cases) {
        SkillTestBody<> body;
        setHeading(body.wm, c.heading);
        body.agent.turntonormstate = c.state;
        body.agent.TurnbState = 2;
        EXPECT_EQ(body.cycle([](Agent& a) { return a.turntonormalaball(10); }), c.expected)
            << c.label;
        EXPECT_EQ(body.agent.turntonormstate, c.stateAfter) << c.label;
        EXPECT_NEAR(body.agent.ankleRight.get(1), c.rightFootY, 1e-12) << c.label;
        EXPECT_NEAR(body.agent.ankleLeft.get(1), c.leftFootY, 1e-12) << c.label;
        if (c.rightFootY == 0 && c.leftFootY == 0) {
            EXPECT_TRUE(body.nothingCommanded()) << c.label;
        }
    }
}

// From (10.5, -3) a heading of 90 degrees looks along +y straight at the goal centre, so the skill
// is done at once and clears its state.
TEST(BallSearch, TurnToNormalABallAimsAtTheGoalCentreFromWhereTheRobotStands) {
    SkillTestBody<> body;
    body.wm.AgentPos.setElements(10.5f, -3, 0);
    setHeading(body.wm, 90);  // looking straight at the goal centre
    body.agent.turntonormstate = 1;
    EXPECT_TRUE(body.cycle([](Agent& a) { return a.turntonormalaball(10); }));
    EXPECT_EQ(body.agent.turntonormstate, 0);

    // The way round is chosen by the goal's direction, not the field's long axis: with the goal
    // centre 90 degrees to the left it circles anticlockwise (state 1, as a heading to the right
    // of the long axis does far from the goal), to the right clockwise (state 2).
    setHeading(body.wm, 0);
    EXPECT_FALSE(body.cycle([](Agent& a) { return a.turntonormalaball(10); }));
    EXPECT_EQ(body.agent.turntonormstate, 1);

    body.agent.turntonormstate = 0;
    body.wm.AgentPos.setElements(10.5f, 3, 0);
    setHeading(body.wm, 0);
    EXPECT_FALSE(body.cycle([](Agent& a) { return a.turntonormalaball(10); }));
    EXPECT_EQ(body.agent.turntonormstate, 2);
}

// With TurnbState 7 and TbState 4 one call finishes turnball's pass, advancing TurnbState to 8,
// and the facing turn is ended with turntonormstate back at 0.
TEST(BallSearch, TurnToNormalABallEndsATurnWhenAPassEnds) {
    SkillTestBody<> body;
    setHeading(body.wm, -30);
    body.agent.turntonormstate = 1;
    body.agent.TurnbState = 7;
    body.agent.TbState = 4;
    EXPECT_FALSE(body.cycle([](Agent& a) { return a.turntonormalaball(10); }));
    EXPECT_EQ(body.agent.turntonormstate, 0);
    EXPECT_EQ(body.agent.TurnbState, 8);
}

// turntonormal leaves state 2 behind; turntonormalaball then reads that same state and circles
// with turnball(true), which shows as the left ankle's -0.02.
TEST(BallSearch, FacingSkillsShareTheirState) {
    SkillTestBody<> body;
    setHeading(body.wm, -30);
    body.cycle([](Agent& a) { return a.turntonormal(10); });
    ASSERT_EQ(body.agent.turntonormstate, 2);  // turn(true) on the spot
    body.agent.TurnbState = 2;
    body.cycle([](Agent& a) { return a.turntonormalaball(10); });
    // Continues in state 2, which around the ball means turnball(true).
    EXPECT_EQ(body.agent.turntonormstate, 2);
    EXPECT_NEAR(body.agent.ankleLeft.get(1), -0.02, 1e-12);
}

}  // namespace
