/*
 * Checks the turn and turnball skills of Agent one cycle at a time through SkillTestBody, which
 * runs a skill for a cycle and records the joint speeds it commands. turn is checked for the hip
 * yaw speed it sends at mid-step and for stepping on the spot after standing up. turnball is
 * checked as a pattern of numbered states held in TurnbState, with each pass moving the feet
 * sideways and reporting true at its end. The pattern repeats from the standing targets, and
 * TurnbState values outside it hold everything still.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Agent/Agent.h"
#include "SkillTestBody.h"

namespace {

const double kTolerance = 1e-12;

// Both hip yaw joints stand at -6, and walkPriode 4 makes the call a mid-step one. For side true a
// left-foot step (2) sends -2 and a right-foot step sends 6; side false swaps the two.
TEST(Turning, TurnYawsTheHipsInOneKindOfStepOnly) {
    struct Case {
        bool side;
        int walkState;    // 2 left-foot step, 3 right-foot step
        double expected;  // speed sent to both hip yaw joints standing at -6, at mid-step
    };
    const Case cases[] = {{true, 2, -2}, {true, 3, 6}, {false, 3, -2}, {false, 2, 6}};
    for (const Case& c : cases) {
        SkillTestBody<> body;
        body.placeBoth(Limb::Leg, 1, -6);
        body.agent.walkState = c.walkState;
        body.agent.walkPriode = 4;
        // A mid-step call is not a step end, so turn reports false.
        EXPECT_FALSE(body.cycle([&](Agent& a) { return a.turn(c.side); }));
        for (bool left : {false, true}) {
            EXPECT_NEAR(body.command(Limb::Leg, left, 1), c.expected, 1e-9)
                << c.side << " " << c.walkState;
        }
    }
}

TEST(Turning, TurnStepsOnTheSpotAndReportsEachStep) {
    SkillTestBody<> body;
    // Nonzero Pos_Leg coefficients move the feet forward when walking; the ankle x checks at the
    // end show that turn keeps both feet at 0.
    for (double& coefficient : body.agent.Pos_Leg) coefficient = 0.01;
    std::vector<int> stepEnds;
    int n = 0;
    // walkState 1 is the stand-up phase, and the bound of 1000 calls keeps the loop finite if it
    // never leaves it.
    while (body.agent.walkState == 1 && n < 1000) {
        EXPECT_FALSE(body.cycle([](Agent& a) { return a.turn(true); }));
        ++n;
    }
    ASSERT_EQ(body.agent.walkState, 2);
    for (int k = 1; k <= 33; ++k) {
        if (body.cycle([](Agent& a) { return a.turn(true); })) stepEnds.push_back(k);
    }
    // The first step end comes after ten calls and then one every eleven (ten phases plus a
    // switching cycle), for example 10 + 11 = 21.
    EXPECT_EQ(stepEnds, (std::vector<int>{10, 21, 32}));
    EXPECT_EQ(body.agent.ankleLeft.get(0), 0);
    EXPECT_EQ(body.agent.ankleRight.get(0), 0);
}

TEST(Turning, TurnballOnePassMovesTheFeetSideways) {
    struct Case {
        bool side;
        double v;  // sideways displacement per call
    };
    for (Case c : {Case{false, 0.02}, Case{true, -0.02}}) {
        SkillTestBody<> body;
        Agent& a = body.agent;
        // The first foot to move is the left one when side is true.
        VecPosition& first = c.side ? a.ankleLeft : a.ankleRight;
        VecPosition& second = c.side ? a.ankleRight : a.ankleLeft;
        std::vector<int> states;
        bool result = false;
        // Seven states of four calls each make up the 28 calls, and only the 28th returns true.
        for (int call = 1; call <= 28; ++call) {
            result = body.cycle([&](Agent& x) { return x.turnball(c.side); });
            EXPECT_EQ(result, call == 28) << call;
            states.push_back(a.TurnbState);
            if (call == 8) {
                EXPECT_NEAR(first.get(1), 4 * c.v, kTolerance);
                EXPECT_NEAR(first.get(2), 0.014, kTolerance);
                EXPECT_EQ(second.get(1), 0);
            }
            if (call == 20) {
                EXPECT_NEAR(second.get(2), 0.014, kTolerance);
            }
            if (call >= 9 && call <= 12) {
                // Hips yawed towards 15 in every call of state 3.
                EXPECT_GT(body.command(Limb::Leg, false, 1), 0) << call;
                EXPECT_GT(body.command(Limb::Leg, true, 1), 0) << call;
            }
            if (call == 27) {
                EXPECT_FALSE(body.nothingCommanded());
            }
        }
        // Every state lasts four calls, the first (from a fresh start) and state 7's included.
        std::vector<int> expected;
        // Each state is recorded three times and its successor on the fourth call: calls 1 to 3
        // give 1, calls 4 to 7 give 2, and call 28 gives 8.
        for (int state = 1; state <= 7; ++state) {
            for (int k = 0; k < 3; ++k) expected.push_back(state);
            expected.push_back(state + 1);
        }
        EXPECT_EQ(states, expected);
        // The state-3 yaw moved on by the counter alone, before the hips got to 15.
        EXPECT_LT(body.settledAngle(Limb::Leg, false, 1), 14);
        // State 7 ends without applying anything or commanding the legs.
        EXPECT_TRUE(body.nothingCommanded());
        // After one pass the first foot keeps four sideways moves and the second keeps three, for
        // example 0.08 and 0.06 for side false. Only the second foot stays lifted, by 0.002.
        EXPECT_NEAR(first.get(1), 4 * c.v, kTolerance) << c.side;
        EXPECT_NEAR(second.get(1), 3 * c.v, kTolerance) << c.side;
        EXPECT_NEAR(first.get(2), 0, kTolerance) << c.side;
        EXPECT_NEAR(second.get(2), 0.002, kTolerance) << c.side;
        EXPECT_EQ(first.get(0), 0);
        // The hip target ends at height 0.23 with no sideways offset.
        EXPECT_EQ(a.heap.get(2), 0.23);
        EXPECT_EQ(a.heap.get(1), 0);
    }
}

// The first pass ends at call 28, and each later pass ends 32 calls after the one before.
TEST(Turning, TurnballRepeatsItsPatternFromTheStandingTargets) {
    SkillTestBody<> body;
    std::vector<int> passEnds;
    for (int call = 1; call <= 92; ++call) {
        if (body.cycle([](Agent& a) { return a.turnball(false); })) passEnds.push_back(call);
        if (call == 36) {
            // State 1 of the second pass put the feet back under the hips.
            EXPECT_EQ(body.agent.TurnbState, 2);
            EXPECT_EQ(body.agent.ankleRight.get(1), 0);
            EXPECT_EQ(body.agent.ankleLeft.get(2), 0);
        }
    }
    EXPECT_EQ(passEnds, (std::vector<int>{28, 60, 92}));
}

TEST(Turning, TurnballHoldsInStatesOutsideThePattern) {
    // With TurnbState at 0, 9 or -1, no call reports true and the state stays the same. TbState
    // reads 6, and the ankles stay where they were set.
    for (int state : {0, 9, -1}) {
        SkillTestBody<> body;
        body.agent.TurnbState = state;
        body.agent.ankleRight.set(1, 0.01);
        for (int call = 0; call < 6; ++call) {
            EXPECT_FALSE(body.cycle([](Agent& a) { return a.turnball(false); }));
        }
        EXPECT_EQ(body.agent.TurnbState, state);
        EXPECT_EQ(body.agent.TbState, 6);
        EXPECT_EQ(body.agent.ankleRight.get(1), 0.01);
        EXPECT_EQ(body.agent.ankleLeft.get(1), 0);
    }
}

}  // namespace
