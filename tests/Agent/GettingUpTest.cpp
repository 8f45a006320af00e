/*
 * Tests the get-up skills and the dive on a simulated body, one skill call per cycle. Standup
 * chooses among the back get-up, the front get-up and Flip from the world model's fall flags. Each
 * routine steps its own state field once its joints reach a posture. The tests set flags,
 * accelerometer and gyroscope readings, joint angles and state fields directly. They then check
 * the speeds commanded, the states passed through, and which flags and counters a finished routine
 * clears.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Agent/Agent.h"
#include "Geometry/Angle.h"
#include "SkillTestBody.h"

namespace {

// Every fall counter is set to 4 whichever flags are set, so expectFallCountersCleared can show
// that a finished get-up zeroes all four, not only those of its own fall.
void setFalls(WorldModel& wm, bool back, bool front, bool right, bool left) {
    wm.Fback = back;
    wm.Ffront = front;
    wm.Fright = right;
    wm.Fleft = left;
    wm.fbcount = wm.ffcount = wm.frcount = wm.flcount = 4;
}

// The accelerometer of a torso leaning `degrees` forwards (negative: backwards), at rest.
void leanForwards(WorldModel& wm, double degrees) {
    // Gravity is split between the torso's y and z axes, with x left at 0. A lean of 30 degrees
    // gives y = -9.81 × 0.5 = -4.905 and z = 9.81 × 0.866 ≈ 8.50. A lean of -80 gives y ≈ +9.66
    // and z ≈ 1.70.
    const double lean = degrees * Angle::PI / 180;
    wm.acctorso.setElements(0, static_cast<float>(-9.81 * std::sin(lean)),
                            static_cast<float>(9.81 * std::cos(lean)));
}

void expectFallCountersCleared(WorldModel& wm) {
    EXPECT_EQ(wm.fbcount, 0);
    EXPECT_EQ(wm.ffcount, 0);
    EXPECT_EQ(wm.frcount, 0);
    EXPECT_EQ(wm.flcount, 0);
}

// Runs the skill until it completes and returns the distinct values `state` took on the way,
// starting with its value before the first call.
template <class Skill>
std::vector<int> runRecording(SkillTestBody<>& body, const int& state, Skill skill,
                              int* completions) {
    // The value before the first call opens the list, and a value is appended only when it differs
    // from the last one kept. A state held for many cycles therefore appears once, while a return
    // to an earlier value, such as the closing 0, appears again. A skill that never completes
    // stops after 5000 cycles with completions at 0, which callers assert against.
    std::vector<int> states{state};
    *completions = 0;
    for (int n = 0; n < 5000 && *completions == 0; ++n) {
        *completions += body.cycle(skill);
        if (state != states.back()) states.push_back(state);
    }
    return states;
}

// Back outranks front, and front outranks a side. Only when a side flag alone is set does neither
// state advance; that first call is Flip's, folding the hip yaw negative and leaving the knees
// uncommanded.
TEST(GettingUp, StandupChoosesBySideOfTheFall) {
    struct Case {
        const char* label;
        bool back, front, right, left;
        int back_, front_;  // StandUpBState and StandupState after one call from lying flat
        bool hipsFolding;   // Flip's first command: the hip yaw towards -90
    };
    const Case cases[] = {
        {"back", true, false, false, false, 1, 0, false},
        {"front", false, true, false, false, 0, 1, false},
        {"back and front", true, true, false, false, 1, 0, false},
        {"front and right", false, true, true, false, 0, 1, false},
        {"right", false, false, true, false, 0, 0, true},
        {"left", false, false, false, true, 0, 0, true},
    };
    for (const Case& c : cases) {
        SkillTestBody<> body;
        setFalls(body.wm, c.back, c.front, c.right, c.left);
        EXPECT_FALSE(body.cycle([](Agent& a) { return a.Standup(); })) << c.label;
        EXPECT_EQ(body.agent.StandUpBState, c.back_) << c.label;
        EXPECT_EQ(body.agent.StandupState, c.front_) << c.label;
        EXPECT_EQ(body.command(Limb::Leg, false, 1) < 0, c.hipsFolding) << c.label;
        if (c.hipsFolding) {
            // The knees wait until the hips have arrived.
            EXPECT_EQ(body.command(Limb::Leg, false, 4), 0) << c.label;
            EXPECT_EQ(body.command(Limb::Leg, true, 4), 0) << c.label;
        }
    }
}

// A front flag together with a side flag, and gravity along x, drops the front flag and folds the
// legs as from the side. Gravity along y, no side flag yet, or a front get-up already past its
// first state each keep the front flag.
TEST(GettingUp, StandupGetsUpFromTheSideWhenATipForwardsEndedOnTheSide) {
    struct Case {
        const char* label;
        bool right, left;
        float sideways, forwards;  // accelerometer x and y now
        int frontStateBefore;
        bool flips;  // the front fall is dropped and the legs fold as from the side
    };
    const Case cases[] = {
        {"on the right side", true, false, -9.8f, 0, 0, true},
        {"on the left side", false, true, 9.8f, 0, 0, true},
        {"face down after all", true, false, 0, -9.8f, 0, false},
        {"on the side, no side fall noted yet", false, false, -9.8f, 0, 0, false},
        {"on the side, front get-up already under way", true, false, -9.8f, 0, 3, false},
    };
    for (const Case& c : cases) {
        SkillTestBody<> body;
        setFalls(body.wm, false, true, c.right, c.left);
        body.wm.acctorso.setElements(c.sideways, c.forwards, 0);
        body.agent.StandupState = c.frontStateBefore;
        body.cycle([](Agent& a) { return a.Standup(); });
        EXPECT_EQ(body.wm.Ffront, !c.flips) << c.label;
        EXPECT_EQ(body.command(Limb::Leg, false, 1) < 0, c.flips) << c.label;
    }
}

TEST(GettingUp, StandupWithoutAFallDoesNothing) {
    SkillTestBody<> body;
    body.placeEverything(20);
    EXPECT_FALSE(body.cycle([](Agent& a) { return a.Standup(); }));
    EXPECT_TRUE(body.nothingCommanded());
}

// All four flags are set and other skills are left part way, so the finished back get-up's restart
// of them is visible: walkState and gotoposy go to 1, ballPlay to Approach. It clears the back and
// side flags but keeps the front flag, so the next call starts the front get-up.
TEST(GettingUp, StandUpBackRunsThroughAndKeepsAFrontFall) {
    SkillTestBody<> body;
    setFalls(body.wm, true, true, true, true);
    body.agent.walkState = 3;
    body.agent.ballPlay = BallPlayPhase::Kick;
    int completions = 0;
    const std::vector<int> states = runRecording(
        body, body.agent.StandUpBState, [](Agent& a) { return a.Standup(); }, &completions);
    ASSERT_EQ(completions, 1);
    // Two orders are accepted because state 3 can move on to 5 directly, as the folding test below
    // shows, or by way of 4.
    const std::vector<int> viaFour{0, 1, 2, 3, 4, 5, 6, 0};
    const std::vector<int> shortcut{0, 1, 2, 3, 5, 6, 0};
    EXPECT_TRUE(states == viaFour || states == shortcut) << ::testing::PrintToString(states);

    EXPECT_FALSE(body.wm.Fback);
    EXPECT_FALSE(body.wm.Fright);
    EXPECT_FALSE(body.wm.Fleft);
    EXPECT_TRUE(body.wm.Ffront);
    expectFallCountersCleared(body.wm);
    EXPECT_EQ(body.agent.walkState, 1);  // every skill restarted
    EXPECT_EQ(body.agent.gotoposy, 1);
    EXPECT_EQ(body.agent.ballPlay, BallPlayPhase::Approach);
    // The head scan started in the finishing call.
    EXPECT_LT(body.command(Limb::Neck, false, 1), 0);

    // The front fall still recorded: the next call gets up from the front.
    body.cycle([](Agent& a) { return a.Standup(); });
    EXPECT_EQ(body.agent.StandUpBState, 0);
    // The back get-up's state stays at 0 and a leg command shows the front get-up has begun.
    EXPECT_NE(body.command(Limb::Leg, false, 3), 0);
}

// From a body placed at 20 degrees, each get-up's first state moves the knees, the left arm's
// first joint and the neck in one call. It then holds state 0 until that posture is reached,
// within 500 calls. The pointer to member picks which state field a case reads.
TEST(GettingUp, BothGetUpsStraightenLegsArmsAndHeadTogether) {
    struct Case {
        const char* label;
        bool back;
        const int Agent::*state;
        int next;
    };
    const Case cases[] = {
        {"from the back", true, &Agent::StandUpBState, 1},
        {"from the front", false, &Agent::StandupState, 1},
    };
    for (const Case& c : cases) {
        SkillTestBody<> body;
        body.placeEverything(20);
        setFalls(body.wm, c.back, !c.back, false, false);
        auto getUp = [&c](Agent& a) { return c.back ? a.standUpBack() : a.standUp_Front(); };
        body.cycle(getUp);
        EXPECT_EQ(body.agent.*c.state, 0) << c.label;
        EXPECT_LT(body.command(Limb::Leg, false, 4), 0) << c.label;
        EXPECT_LT(body.command(Limb::Arm, true, 1), 0) << c.label;
        EXPECT_LT(body.command(Limb::Neck, false, 1), 0) << c.label;

        int calls = 1;
        while (body.agent.*c.state == 0 && calls < 500) {
            body.cycle(getUp);
            ++calls;
        }
        EXPECT_EQ(body.agent.*c.state, c.next) << c.label;
    }
}

// Sitting up, the arms come down with the shoulders rolled outwards (the lower arms would touch
// the thighs, and the server freezes an arm and leg that touch); the legs fold meanwhile.
TEST(GettingUp, StandUpBackFoldsTheLegsInTheSameCallAsTheArms) {
    struct Case {
        const char* label;
        bool armsDown;
        bool legsFolded;
        int next;
    };
    // Folded legs go on to 5, since this call completes the still count. Arms down with legs still
    // moving go only to 4, and neither arriving stays in 3.
    const Case cases[] = {
        {"both arrive", true, true, 5},
        {"legs arrive, arms still moving", false, true, 5},
        {"arms arrive, legs still moving", true, false, 4},
        {"neither", false, false, 3},
    };
    for (const Case& c : cases) {
        SkillTestBody<> body;
        body.agent.StandUpBState = 3;
        // Still for all but this cycle: folded legs rise now.
        body.agent.steadyCycles = Agent::kSteadyCycles - 1;
        // Arms still moving sit at -20 on every joint. Arms that are down sit at 0 with the
        // shoulder roll turned outwards, negative on the right and positive on the left.
        for (int k = 1; k <= 4; ++k) body.placeBoth(Limb::Arm, k, c.armsDown ? 0 : -20);
        if (c.armsDown) {
            body.place(Limb::Arm, false, 2, -Agent::kSitUpShoulderRoll);
            body.place(Limb::Arm, true, 2, Agent::kSitUpShoulderRoll);
        }
        // Folded means hip yaw -90, knees -100 and ankle pitch -30, the posture the next test
        // holds too.
        body.placeBoth(Limb::Leg, 1, c.legsFolded ? -90 : 0);
        body.placeBoth(Limb::Leg, 4, c.legsFolded ? -100 : 0);
        body.placeBoth(Limb::Leg, 5, c.legsFolded ? -30 : 0);
        EXPECT_FALSE(body.cycle([](Agent& a) { return a.standUpBack(); })) << c.label;
        EXPECT_EQ(body.agent.StandUpBState, c.next) << c.label;
        EXPECT_EQ(body.command(Limb::Arm, false, 1) != 0, !c.armsDown) << c.label;
        if (!c.armsDown) {
            EXPECT_LT(body.command(Limb::Arm, false, 2), 0) << c.label << ": right shoulder out";
            EXPECT_GT(body.command(Limb::Arm, true, 2), 0) << c.label << ": left shoulder out";
        }
        EXPECT_EQ(body.command(Limb::Leg, true, 1) < 0, !c.legsFolded) << c.label;
        // The knees are not commanded before the hips arrived.
        EXPECT_EQ(body.command(Limb::Leg, true, 4), 0) << c.label;
    }
}

// Folded into a squat, the robot rises only once the gyroscope has shown it still for
// kSteadyCycles cycles in a row; legs that have not folded yet start the count anew.
TEST(GettingUp, StandUpBackRisesOnceTheSquatIsStill) {
    const float still = 0.1f;
    const float rocking = 2.0f;  // degrees a cycle, 100 degrees a second
    struct Case {
        const char* label;
        std::vector<float> pitchRates;  // the gyroscope's rate in successive calls
        int risingFrom;                 // the call after which it rises, 0 for never
    };
    // Three rocking calls keep the count at zero, then kSteadyCycles still calls complete it, so
    // it rises after call 3 + kSteadyCycles.
    std::vector<float> rockingThenStill(3, rocking);
    rockingThenStill.insert(rockingThenStill.end(), Agent::kSteadyCycles, still);
    // There are kSteadyCycles - 1 still calls, then a jolt on call kSteadyCycles that zeroes the
    // count, then kSteadyCycles still calls. It rises after call 2 × kSteadyCycles.
    std::vector<float> interrupted(Agent::kSteadyCycles - 1, still);
    interrupted.push_back(rocking);
    interrupted.insert(interrupted.end(), Agent::kSteadyCycles, still);
    const Case cases[] = {
        {"still at once", std::vector<float>(Agent::kSteadyCycles, still), Agent::kSteadyCycles},
        {"rocking, then still", rockingThenStill, 3 + Agent::kSteadyCycles},
        {"still, a jolt, still again", interrupted, 2 * Agent::kSteadyCycles},
        {"rocking throughout", std::vector<float>(20, rocking), 0},
    };
    for (const Case& c : cases) {
        SkillTestBody<> body;
        body.agent.StandUpBState = 4;
        int rose = 0;
        for (std::size_t n = 0; n < c.pitchRates.size() && rose == 0; ++n) {
            // The legs are put back in the folded posture before every call, so they count as
            // folded whatever the previous call commanded and only the gyroscope varies.
            body.placeBoth(Limb::Leg, 1, -90);
            body.placeBoth(Limb::Leg, 4, -100);
            body.placeBoth(Limb::Leg, 5, -30);
            body.wm.GyroAngle.setElements(c.pitchRates[n], 0, 0);
            body.cycle([](Agent& a) { return a.standUpBack(); });
            if (body.agent.StandUpBState == 5) rose = static_cast<int>(n) + 1;
        }
        EXPECT_EQ(rose, c.risingFrom) << c.label;
    }

    // Legs still folding: however still the body, the count starts again.
    SkillTestBody<> body;
    body.agent.StandUpBState = 4;
    body.agent.steadyCycles = Agent::kSteadyCycles - 1;
    body.cycle([](Agent& a) { return a.standUpBack(); });
    EXPECT_EQ(body.agent.StandUpBState, 4);
    EXPECT_EQ(body.agent.steadyCycles, 0);
}

TEST(GettingUp, StandUpBackStartsAgainWhenItsRiseTopples) {
    struct Case {
        const char* label;
        int fromState;
        std::vector<double> leans;  // degrees forwards, in successive calls
        int restartAt;              // the call in which it starts again from lying, 0 for never
        bool onItsFace;             // and then gets up from the front
    };
    // The jolt case leans 80 for n - 1 calls and 30 for one, which zeroes the count, then 80 for n
    // more calls, so it starts over at call 2n.
    const int n = Agent::kSquatToppledCycles;
    std::vector<double> jolt(n - 1, 80);
    jolt.push_back(30);
    jolt.insert(jolt.end(), n, 80);
    // Leans of ±80 or -85 held in states 5 or 6 start it over; 55 does not. State 4, still
    // folding, never starts over however far it leans. The direction of the lean decides which
    // flag it starts over with.
    const Case cases[] = {
        {"rising, onto its face", 5, std::vector<double>(n, 80), n, true},
        {"rising, onto its back", 5, std::vector<double>(n, -80), n, false},
        {"standing, onto its back", 6, std::vector<double>(n, -85), n, false},
        {"rising, a moment's jolt first", 5, jolt, 2 * n, true},
        {"rising, not yet long", 5, std::vector<double>(n - 1, 80), 0, false},
        {"rising out of a squat that leans", 5, std::vector<double>(20, 55), 0, false},
        {"still folding the legs", 4, std::vector<double>(20, 80), 0, false},
    };
    for (const Case& c : cases) {
        SkillTestBody<> body;
        // Starting with only a back flag shows that a fall forwards swaps it for the front flag,
        // while a fall backwards keeps it.
        setFalls(body.wm, true, false, false, false);
        body.agent.StandUpBState = c.fromState;
        int restarted = 0;
        for (std::size_t k = 0; k < c.leans.size() && restarted == 0; ++k) {
            leanForwards(body.wm, c.leans[k]);
            body.cycle([](Agent& a) { return a.standUpBack(); });
            if (body.agent.StandUpBState == 0) restarted = static_cast<int>(k) + 1;
        }
        EXPECT_EQ(restarted, c.restartAt) << c.label;
        EXPECT_EQ(body.wm.Ffront, c.onItsFace) << c.label;
        EXPECT_EQ(body.wm.Fback, !c.onItsFace) << c.label;
        // Starting over also zeroes the toppling count and the front get-up's state, so either
        // get-up begins from its first state.
        if (restarted != 0) {
            EXPECT_EQ(body.agent.squatToppledCycles, 0) << c.label;
            EXPECT_EQ(body.agent.StandupState, 0) << c.label;
        }
    }
}

// State 7 is above the back get-up's states: nothing is commanded and the state is kept.
TEST(GettingUp, StandUpBackAboveItsLastStateDoesNothing) {
    SkillTestBody<> body;
    body.agent.StandUpBState = 7;
    EXPECT_FALSE(body.cycle([](Agent& a) { return a.standUpBack(); }));
    EXPECT_TRUE(body.nothingCommanded());
    EXPECT_EQ(body.agent.StandUpBState, 7);
}

// A front fall with a right fall too: one run completes the front get-up, clears all four flags
// and counters, and restarts the shot and the ball play.
TEST(GettingUp, StandUpFrontRunsThroughAndClearsEveryFall) {
    SkillTestBody<> body;
    setFalls(body.wm, false, true, true, false);
    body.agent.Shoot_State = 5;
    int completions = 0;
    const std::vector<int> states = runRecording(
        body, body.agent.StandupState, [](Agent& a) { return a.Standup(); }, &completions);
    ASSERT_EQ(completions, 1);
    // States 2, 4 and 8 are never visited; StandUpFrontUnusedStatesDoNothing checks that they
    // command nothing.
    EXPECT_EQ(states, (std::vector<int>{0, 1, 3, 5, 6, 7, 9, 10, 11, 12, 0}));
    EXPECT_FALSE(body.wm.Ffront);
    EXPECT_FALSE(body.wm.Fback);
    EXPECT_FALSE(body.wm.Fright);
    EXPECT_FALSE(body.wm.Fleft);
    expectFallCountersCleared(body.wm);
    EXPECT_EQ(body.agent.Shoot_State, 1);
    EXPECT_EQ(body.agent.ballPlay, BallPlayPhase::Approach);
    // Nothing left to get up from.
    EXPECT_FALSE(body.cycle([](Agent& a) { return a.Standup(); }));
}

// Each case starts in the given state with every joint at 0. After one call, which keeps the
// state, it checks the right side's joint named in the label.
TEST(GettingUp, StandUpFrontChainsAndGroupsAsEachStateSays) {
    struct Case {
        const char* label;
        int state;
        Limb limb;
        int joint;
        bool commanded;  // from lying with every joint at 0
    };
    const Case cases[] = {
        {"1: ankle pitch", 1, Limb::Leg, 5, true},
        {"1: arms with the ankles", 1, Limb::Arm, 1, true},
        {"1: hip roll with the ankles", 1, Limb::Leg, 2, true},
        {"1: shoulder roll with the ankles", 1, Limb::Arm, 2, true},
        {"3: arms", 3, Limb::Arm, 1, true},
        {"3: hips with the arms", 3, Limb::Leg, 3, true},
        {"3: knees with the arms", 3, Limb::Leg, 4, true},
        {"3: ankle roll with the arms", 3, Limb::Leg, 6, true},
        {"5: all four leg joints", 5, Limb::Leg, 1, true},
        {"5: all four leg joints", 5, Limb::Leg, 3, true},
        {"5: ankle roll waits for them", 5, Limb::Leg, 6, false},
        {"7: knee with the ankle", 7, Limb::Leg, 4, true},
        {"7: ankle roll waits", 7, Limb::Leg, 6, false},
        {"9: hip roll with the rest", 9, Limb::Leg, 2, true},
        {"9: hip pitch with the rest", 9, Limb::Leg, 3, true},
        {"11: ankle pitch with the rest", 11, Limb::Leg, 5, true},
        {"12: standing posture", 12, Limb::Arm, 1, true},
    };
    for (const Case& c : cases) {
        SkillTestBody<> body;
        body.agent.StandupState = c.state;
        EXPECT_FALSE(body.cycle([](Agent& a) { return a.standUp_Front(); })) << c.label;
        EXPECT_EQ(body.agent.StandupState, c.state) << c.label;
        EXPECT_EQ(body.command(c.limb, false, c.joint) != 0, c.commanded) << c.label;
    }
}

TEST(GettingUp, StandUpFrontRisesFromTheSquatOnceItLeansLittle) {
    // The hips open by kSquatHipPerDegree for each degree of lean beyond kSquatLeanStart.
    auto hipFor = [](double lean) {
        // A lean of kSquatLeanStart + 10 gives 50 - 10 × kSquatHipPerDegree. Any lean at or below
        // kSquatLeanStart gives the full 50, and the result never goes below 0.
        return std::max(
            0.0, 50 - Agent::kSquatHipPerDegree * std::max(0.0, lean - Agent::kSquatLeanStart));
    };
    struct Case {
        const char* label;
        std::vector<double> leans;  // degrees forwards, in successive calls
        int risingAt;               // the call in which it moves on to rising, 0 for never
    };
    // Four calls at 40 degrees, then 25: it rises in the fifth call.
    std::vector<double> straightening(4, 40);
    straightening.push_back(25);
    // Leaning 40 throughout, it rises only once kSquatWaitCycles + 1 calls have passed; with one
    // call fewer it never does.
    const int waited = Agent::kSquatWaitCycles + 1;
    const Case cases[] = {
        {"hardly leaning", {10}, 1},
        {"leaning backwards", {-15}, 1},
        {"leaning far forwards, then less", straightening, 5},
        {"leaning far forwards throughout", std::vector<double>(waited, 40), waited},
        {"leaning far forwards, not yet long", std::vector<double>(waited - 1, 40), 0},
    };
    for (const Case& c : cases) {
        SkillTestBody<> body;
        body.agent.StandupState = 11;
        int rose = 0;
        for (std::size_t n = 0; n < c.leans.size() && rose == 0; ++n) {
            leanForwards(body.wm, c.leans[n]);
            // Knees, hips and ankles are set to the squat's posture for this lean before every
            // call, so the lean alone decides when it rises.
            body.placeBoth(Limb::Leg, 4, -90);
            body.placeBoth(Limb::Leg, 3, hipFor(c.leans[n]));
            body.placeBoth(Limb::Leg, 5, 50);
            body.cycle([](Agent& a) { return a.standUp_Front(); });
            if (body.agent.StandupState == 12) rose = static_cast<int>(n) + 1;
        }
        EXPECT_EQ(rose, c.risingAt) << c.label;
        if (rose != 0) {
            EXPECT_EQ(body.agent.squatLeanCycles, 0) << c.label;
        }
    }

    // Toppled onto its face in the squat: it starts again from lying instead of rising.
    struct Toppling {
        const char* label;
        std::vector<double> leans;
        int restartAt;  // the call in which it goes back to the first state, 0 for never
    };
    // Leaning 80 for kSquatToppledCycles calls starts it over. A single 40 in between zeroes the
    // count, so that run starts over only at call 2 × kSquatToppledCycles. A lean of 50 never
    // starts it over.
    const std::vector<double> onItsFace(Agent::kSquatToppledCycles, 80);
    std::vector<double> interrupted(Agent::kSquatToppledCycles - 1, 80);
    interrupted.push_back(40);
    interrupted.insert(interrupted.end(), Agent::kSquatToppledCycles, 80);
    const Toppling topplings[] = {
        {"on its face", onItsFace, Agent::kSquatToppledCycles},
        {"on its face, not yet long", std::vector<double>(Agent::kSquatToppledCycles - 1, 80), 0},
        {"a moment's jolt, then on its face", interrupted, 2 * Agent::kSquatToppledCycles},
        {"leaning far but squatting", std::vector<double>(20, 50), 0},
    };
    for (const Toppling& c : topplings) {
        SkillTestBody<> body;
        body.agent.StandupState = 11;
        // The lean count starts nonzero so the restart can be seen to zero it.
        body.agent.squatLeanCycles = 7;
        int restarted = 0;
        for (std::size_t n = 0; n < c.leans.size() && restarted == 0; ++n) {
            leanForwards(body.wm, c.leans[n]);
            body.cycle([](Agent& a) { return a.standUp_Front(); });
            // Joints are not placed in these runs, and none of these leans may let it rise.
            EXPECT_NE(body.agent.StandupState, 12) << c.label;
            if (body.agent.StandupState == 0) restarted = static_cast<int>(n) + 1;
        }
        EXPECT_EQ(restarted, c.restartAt) << c.label;
        if (restarted != 0) {
            EXPECT_EQ(body.agent.squatLeanCycles, 0) << c.label;
            EXPECT_EQ(body.agent.squatToppledCycles, 0) << c.label;
        }
    }

    // Leaning 40 degrees, the hips open from the squat's 50 degrees towards 20.
    SkillTestBody<> body;
    body.agent.StandupState = 11;
    leanForwards(body.wm, 40);
    body.placeBoth(Limb::Leg, 3, 50);
    body.cycle([](Agent& a) { return a.standUp_Front(); });
    EXPECT_LT(body.command(Limb::Leg, false, 3), 0);
    EXPECT_LT(body.command(Limb::Leg, true, 3), 0);
    EXPECT_EQ(body.agent.StandupState, 11);
}

// Besides the three states the full run skips, 13 and -1 also command nothing and keep the state.
TEST(GettingUp, StandUpFrontUnusedStatesDoNothing) {
    for (int state : {2, 4, 8, 13, -1}) {
        SkillTestBody<> body;
        body.agent.StandupState = state;
        EXPECT_FALSE(body.cycle([](Agent& a) { return a.standUp_Front(); }));
        EXPECT_TRUE(body.nothingCommanded()) << state;
        EXPECT_EQ(body.agent.StandupState, state);
    }
}

TEST(GettingUp, StandUpFrontFinishesOnceTheStandingPostureHolds) {
    SkillTestBody<> body;
    // Reset runs until the standing posture holds, so state 12 finds it already reached: it
    // finishes in one call, returning true and clearing the front flag.
    ASSERT_GT(body.runUntilDone([](Agent& a) { return a.reset(10); }), 0);
    setFalls(body.wm, false, true, false, false);
    body.agent.StandupState = 12;
    EXPECT_TRUE(body.cycle([](Agent& a) { return a.standUp_Front(); }));
    EXPECT_EQ(body.agent.StandupState, 0);
    EXPECT_FALSE(body.wm.Ffront);
}

// A right fall alone goes to Flip, whose state goes 0, 1, 0 in one completed run. The run clears
// the right flag and leaves the back get-up at its first state, and the next call finds nothing to
// do. flipState 2 is outside Flip's states and commands nothing.
TEST(GettingUp, FlipRollsOverThenGetsUpFromTheBack) {
    SkillTestBody<> body;
    setFalls(body.wm, false, false, true, false);
    int completions = 0;
    const std::vector<int> flipStates = runRecording(
        body, body.agent.flipState, [](Agent& a) { return a.Standup(); }, &completions);
    ASSERT_EQ(completions, 1);
    EXPECT_EQ(flipStates, (std::vector<int>{0, 1, 0}));
    EXPECT_FALSE(body.wm.Fright);
    EXPECT_EQ(body.agent.StandUpBState, 0);
    EXPECT_FALSE(body.cycle([](Agent& a) { return a.Standup(); }));
    EXPECT_TRUE(body.nothingCommanded());

    body.agent.flipState = 2;
    EXPECT_FALSE(body.cycle([](Agent& a) { return a.Flip(); }));
    EXPECT_TRUE(body.nothingCommanded());
}

TEST(GettingUp, DiveRollsTheLegOfItsSide) {
    // Dive(true) rolls the left leg's hip and ankle at -6, and Dive(false) the right leg's at +6,
    // with the other leg still. Both arms' first joints get +6. A full run goes 0, 1, 0 and leaves
    // every leg joint within 2 degrees of 0 and the arms near 90.
    for (bool side : {true, false}) {
        SkillTestBody<> body;
        EXPECT_FALSE(body.cycle([&](Agent& a) { return a.Dive(side); }));
        const double toward = side ? -6 : 6;  // -25 or +25 at full gain, limited to 6
        EXPECT_EQ(body.command(Limb::Leg, side, 2), toward) << side;
        EXPECT_EQ(body.command(Limb::Leg, side, 6), toward) << side;
        EXPECT_EQ(body.command(Limb::Leg, !side, 2), 0) << side;
        EXPECT_EQ(body.command(Limb::Leg, !side, 6), 0) << side;
        EXPECT_EQ(body.command(Limb::Arm, false, 1), 6) << side;
        EXPECT_EQ(body.command(Limb::Arm, true, 1), 6) << side;

        int completions = 0;
        const std::vector<int> states = runRecording(
            body, body.agent.divestate, [&](Agent& a) { return a.Dive(side); }, &completions);
        ASSERT_EQ(completions, 1) << side;
        EXPECT_EQ(states, (std::vector<int>{0, 1, 0})) << side;
        for (bool left : {false, true}) {
            for (int k = 1; k <= 6; ++k)
                EXPECT_NEAR(body.settledAngle(Limb::Leg, left, k), 0, 2) << side << k;
            EXPECT_NEAR(body.settledAngle(Limb::Arm, left, 1), 90, 5);
        }
    }
}

TEST(GettingUp, DiveOutsideItsStatesDoesNothing) {
    SkillTestBody<> body;
    // State 2 lies outside the dive's states.
    body.agent.divestate = 2;
    EXPECT_FALSE(body.cycle([](Agent& a) { return a.Dive(true); }));
    EXPECT_TRUE(body.nothingCommanded());
}

}  // namespace

namespace {

// A joint held by the ground never reaches its targets: without a watch on its progress the
// get-up would wait in one state for ever and the robot would lie for the rest of the game.
TEST(GettingUp, StandupMovesOnFromAStateThatCannotFinish) {
    struct Case {
        const char* label;
        bool back, front;
        Limb limb;
        int jointNo;
        double heldAt;
    };
    const Case cases[] = {
        {"face down, knees held", false, true, Limb::Leg, 4, -60},
        {"face down, shoulders held", false, true, Limb::Arm, 1, 80},
        {"on the back, hips held", true, false, Limb::Leg, 3, 20},
    };
    // Before every call the held joint is put back on both sides, so it never arrives. The run
    // must take longer than kGetUpStateCycles, showing the state did wait, yet finish within
    // twenty times that. It must end with both state fields at 0 and no back flag.
    for (const Case& c : cases) {
        SkillTestBody<> body;
        setFalls(body.wm, c.back, c.front, false, false);
        const int cycles = body.runUntilDone(
            [&](Agent& a) {
                body.placeBoth(c.limb, c.jointNo, c.heldAt);
                return a.Standup();
            },
            20 * Agent::kGetUpStateCycles);
        EXPECT_GT(cycles, Agent::kGetUpStateCycles) << c.label;
        EXPECT_NE(cycles, -1) << c.label << ": still getting up";
        EXPECT_FALSE(body.wm.Fback) << c.label;
        EXPECT_EQ(0, body.agent.StandupState) << c.label;
        EXPECT_EQ(0, body.agent.StandUpBState) << c.label;
    }
}

// A get-up whose joints do arrive is not hurried: every state still waits for its posture.
TEST(GettingUp, StandupWatchLeavesAProgressingGetUpAlone) {
    // With nothing held, the front get-up visits the same states as a plain run and ends with
    // getUpOverdue false.
    SkillTestBody<> body;
    setFalls(body.wm, false, true, false, false);
    int completions = 0;
    const std::vector<int> states = runRecording(
        body, body.agent.StandupState, [](Agent& a) { return a.Standup(); }, &completions);
    EXPECT_EQ(states, (std::vector<int>{0, 1, 3, 5, 6, 7, 9, 10, 11, 12, 0}));
    EXPECT_FALSE(body.agent.getUpOverdue);
}

// Sitting up from the back, the robot sometimes pitches on over its feet onto its head; it then
// gets up from the front at once. A swing that turns the body upside down for a moment, or the
// acceleration of the legs swinging up before it sits, does not count.
TEST(GettingUp, StandUpBackTurnsToTheFrontGetUpOnceUpsideDown) {
    struct Case {
        const char* label;
        int fromState;
        std::vector<float> upReadings;  // the accelerometer's up reading in successive calls
        bool turned;
    };
    // An up reading of -6 for kHeadDownCycles calls counts as upside down. In the brief case, one
    // 9.8 after kHeadDownCycles - 1 low readings zeroes the count, and the single low reading
    // after it is not enough.
    const std::vector<float> headDown(Agent::kHeadDownCycles, -6.0f);
    std::vector<float> brief(Agent::kHeadDownCycles - 1, -6.0f);
    brief.push_back(9.8f);
    brief.push_back(-6.0f);
    // In states 3 and 5 a long low reading turns it to the front get-up. State 2, where the legs
    // swing up, ignores it, and an upright body never turns.
    const Case cases[] = {
        {"upside down while folding the legs", 3, headDown, true},
        {"upside down while rising", 5, headDown, true},
        {"upside down for a moment", 3, brief, false},
        {"the legs swinging up", 2, headDown, false},
        {"sitting upright", 3, std::vector<float>(20, 9.8f), false},
    };
    for (const Case& c : cases) {
        SkillTestBody<> body;
        setFalls(body.wm, true, false, false, false);
        body.agent.StandUpBState = c.fromState;
        for (float up : c.upReadings) {
            body.wm.acctorso.setElements(0, 0, up);
            body.cycle([](Agent& a) { return a.Standup(); });
        }
        EXPECT_EQ(body.wm.Ffront, c.turned) << c.label;
        EXPECT_EQ(body.wm.Fback, !c.turned) << c.label;
        // When it has not turned, the back get-up may have moved on but never fell below the state
        // it started in.
        if (!c.turned) {
            EXPECT_GE(body.agent.StandUpBState, c.fromState) << c.label;
            continue;
        }
        EXPECT_EQ(body.agent.StandUpBState, 0) << c.label;
        EXPECT_EQ(body.agent.headDownCycles, 0) << c.label;
        // The next calls get up from the front, and the back get-up does not start again.
        body.wm.acctorso.setElements(0, 0, 9.8f);
        int completions = 0;
        const std::vector<int> states = runRecording(
            body, body.agent.StandupState, [](Agent& a) { return a.Standup(); }, &completions);
        EXPECT_EQ(completions, 1) << c.label;
        EXPECT_EQ(states, (std::vector<int>{0, 1, 3, 5, 6, 7, 9, 10, 11, 12, 0})) << c.label;
        EXPECT_EQ(body.agent.StandUpBState, 0) << c.label;
        EXPECT_FALSE(body.wm.Ffront) << c.label;
    }
}

}  // namespace
