#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Agent/Agent.h"
#include "SkillTestBody.h"
#include "Utilities/InverseKinematic.h"

namespace {

const double kTolerance = 1e-12;

// Runs walk until the standing posture is held and the first step is about to start.
int standUp(SkillTestBody<>& body, double forwardGain, double sideGain) {
    for (int n = 1; n <= 1000; ++n) {
        EXPECT_FALSE(body.cycle([&](Agent& a) { return a.walk(forwardGain, sideGain, 0, 5); }));
        if (body.agent.walkState != 1) return n;
    }
    return -1;
}

TEST(Walking, StandingStartChoosesTheFirstFootBySideGain) {
    struct Case {
        double sideGain;
        int firstState;
    };
    for (Case c : {Case{0, 2}, Case{1, 2}, Case{-1, 3}}) {
        SkillTestBody<> body;
        body.cycle([&](Agent& a) { return a.walk(1, c.sideGain, 0, 5); });
        // The first call brings the arms down towards the standing posture.
        EXPECT_LT(body.command(Limb::Arm, false, 1), 0);
        EXPECT_LT(body.command(Limb::Arm, true, 1), 0);
        EXPECT_EQ(body.agent.walkState, 1);

        ASSERT_GT(standUp(body, 1, c.sideGain), 1) << c.sideGain;
        EXPECT_EQ(body.agent.walkState, c.firstState) << c.sideGain;
        EXPECT_EQ(body.agent.walkPriode, 0);
        EXPECT_EQ(body.agent.gain, 0.5);  // the first step is a half step
        // The cycle that finds the posture held moves nothing.
        EXPECT_TRUE(body.nothingCommanded());
        EXPECT_NEAR(body.settledAngle(Limb::Arm, false, 1), -90, 1.5);
    }
}

TEST(Walking, StandingPostureHalfWayThroughAStepStartsTheWalkAgain) {
    // Walking stops half way through a step for the standing posture (the ball play stands
    // still once it has reached the ball), then walks on: no foot may be driven below the other.
    for (int stopAtPhase : {1, 4, 6, 9}) {
        SkillTestBody<> body;
        for (double& coefficient : body.agent.Pos_Leg) coefficient = 0.01;
        ASSERT_GT(standUp(body, 1, 0), 0);
        Agent& a = body.agent;
        for (int n = 0; n < 11 + stopAtPhase; ++n) {
            body.cycle([](Agent& agent) { return agent.walk(1, 0, 0, 5); });
        }
        ASSERT_EQ(a.walkPriode, stopAtPhase);
        body.cycle([](Agent& agent) { return agent.reset(2); });
        EXPECT_EQ(a.walkState, 1) << stopAtPhase;
        EXPECT_EQ(a.walkPriode, 0) << stopAtPhase;

        double lowest = 0;
        for (int n = 0; n < 200; ++n) {
            body.cycle([](Agent& agent) { return agent.walk(1, 0, 0, 5); });
            lowest = std::min({lowest, a.ankleLeft.get(2), a.ankleRight.get(2)});
        }
        EXPECT_GT(lowest, -kTolerance) << stopAtPhase;
        EXPECT_NE(a.walkState, 1) << stopAtPhase;
    }
}

TEST(Walking, HalfStepThenFullStepsOfElevenCycles) {
    SkillTestBody<> body;
    for (double& coefficient : body.agent.Pos_Leg) coefficient = 0.01;
    ASSERT_GT(standUp(body, 1, 0), 0);
    Agent& a = body.agent;
    auto walkOnce = [&] { return body.cycle([](Agent& agent) { return agent.walk(1, 0, 0, 5); }); };

    // Half step of the left foot: 0.005 per phase, level with the right foot at mid-step.
    const double halfStep[10] = {0.005, 0.010, 0.015, 0.020, 0, 0.005, 0.010, 0.015, 0.020, 0.025};
    for (int phase = 0; phase < 10; ++phase) {
        EXPECT_EQ(walkOnce(), phase == 9) << phase;
        EXPECT_NEAR(a.ankleLeft.get(0), halfStep[phase], kTolerance) << phase;
        EXPECT_EQ(a.ankleRight.get(0), 0) << phase;
        EXPECT_NEAR(a.heap.get(0), halfStep[phase] / 2, kTolerance) << phase;
        if (phase == 4) {
            // Highest point of the lift.
            EXPECT_NEAR(a.ankleLeft.get(2), 0.0255, kTolerance);
            EXPECT_NEAR(a.heap.get(2), 0.23 + 0.01275, kTolerance);
        }
    }
    EXPECT_NEAR(a.ankleLeft.get(2), 0, kTolerance);
    EXPECT_NEAR(a.heap.get(2), 0.23, kTolerance);

    // Switching cycle: nothing moves, the full gain is taken, the right foot is next.
    EXPECT_FALSE(walkOnce());
    EXPECT_TRUE(body.nothingCommanded());
    EXPECT_EQ(a.walkState, 3);
    EXPECT_EQ(a.gain, 1);

    // Full step of the right foot: 0.01 per phase, ends 0.05 ahead of the left foot.
    const double rightStart = 0;
    for (int phase = 0; phase < 10; ++phase) {
        EXPECT_EQ(walkOnce(), phase == 9) << phase;
        if (phase == 3) {
            EXPECT_NEAR(a.ankleRight.get(0), rightStart + 0.04, kTolerance);
        }
        if (phase == 4) {
            EXPECT_NEAR(a.ankleRight.get(0), 0.025, kTolerance);
        }
    }
    EXPECT_NEAR(a.ankleRight.get(0) - a.ankleLeft.get(0), 0.05, kTolerance);
    EXPECT_NEAR(a.ankleRight.get(2), 0, kTolerance);
    EXPECT_NEAR(a.heap.get(2), 0.23, kTolerance);

    // From now on a step ends every eleven cycles, each 0.05 ahead of the other foot.
    std::vector<int> stepEnds;
    for (int n = 1; n <= 44; ++n) {
        if (walkOnce()) stepEnds.push_back(n);
    }
    EXPECT_EQ(stepEnds, (std::vector<int>{11, 22, 33, 44}));
    EXPECT_NEAR(a.ankleRight.get(0), 0.075 + 0.2, kTolerance);
    EXPECT_NEAR(a.ankleLeft.get(0), 0.025 + 0.2, kTolerance);
}

TEST(Walking, ZeroCoefficientsStepInPlace) {
    SkillTestBody<> body;  // the tuning file was never read
    ASSERT_GT(standUp(body, 1, 0), 0);
    int steps = 0;
    for (int n = 0; n < 33; ++n) steps += body.cycle([](Agent& a) { return a.walk(1, 0, 0, 5); });
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(body.agent.ankleLeft.get(0), 0);
    EXPECT_EQ(body.agent.ankleRight.get(0), 0);
}

TEST(Walking, ForwardGainIsLatchedAtStepBoundaries) {
    SkillTestBody<> body;
    for (double& coefficient : body.agent.Pos_Leg) coefficient = 0.01;
    ASSERT_GT(standUp(body, 1, 0), 0);
    Agent& a = body.agent;
    // A gain change in the middle of the half step does not change it.
    for (int phase = 0; phase < 3; ++phase) body.cycle([](Agent& x) { return x.walk(1, 0, 0, 5); });
    body.cycle([](Agent& x) { return x.walk(3, 0, 0, 5); });
    EXPECT_NEAR(a.ankleLeft.get(0), 0.02, kTolerance);
    for (int phase = 4; phase < 10; ++phase)
        body.cycle([](Agent& x) { return x.walk(3, 0, 0, 5); });
    EXPECT_NEAR(a.ankleLeft.get(0), 0.025, kTolerance);
    // The switching cycle takes the gain for the next step; later arguments do not matter.
    body.cycle([](Agent& x) { return x.walk(2, 0, 0, 5); });
    EXPECT_EQ(a.gain, 2);
    body.cycle([](Agent& x) { return x.walk(0.5, 0, 0, 5); });
    EXPECT_NEAR(a.ankleRight.get(0), 0.02, kTolerance);
}

TEST(Walking, StepYawsTheHipsAtMidStepByTheTurnRule) {
    struct Case {
        double rotate;
        bool leftFoot;
        double hipYaw;    // where both hip yaw joints stand
        double expected;  // speed sent to both of them at mid-step
    };
    const Case cases[] = {
        {0.5, false, -6, 6},  {0.5, true, -6, 6}, {1, true, -6, 6},    {-1, false, -6, 6},
        {8, true, -6, -2},    {8, false, -6, 6},  {-8, false, -6, -2}, {-8, true, -6, 6},
        {12, true, -6, -6},    // never a positive yaw, and at most 6 a cycle
        {8, true, -8.7, 0.7},  // left-foot steps hold the yaw within 0.5
        {-8, false, -8.7, 0},  // right-foot steps within 1
    };
    for (const Case& c : cases) {
        SkillTestBody<> body;
        body.placeBoth(Limb::Leg, 1, c.hipYaw);
        body.agent.walkPriode = 4;
        EXPECT_FALSE(body.cycle([&](Agent& a) { return a.step(0, 0, c.leftFoot, c.rotate, 5); }));
        EXPECT_EQ(body.agent.walkPriode, 5);
        for (bool left : {false, true}) {
            EXPECT_NEAR(body.command(Limb::Leg, left, 1), c.expected, 1e-5)
                << "rotate " << c.rotate << " left foot " << c.leftFoot << " leg " << left;
        }
    }
}

TEST(Walking, StepLeavesTheHipYawAloneOutsideMidStep) {
    for (int phase : {0, 3, 5, 9}) {
        SkillTestBody<> body;
        body.placeBoth(Limb::Leg, 1, -6);
        body.agent.walkPriode = phase;
        body.cycle([](Agent& a) { return a.step(0, 0, true, 8, 5); });
        EXPECT_EQ(body.command(Limb::Leg, false, 1), 0) << phase;
        EXPECT_EQ(body.command(Limb::Leg, true, 1), 0) << phase;
    }
}

TEST(Walking, SidewaysStepCatchesUpAfterPhaseEight) {
    struct Case {
        bool leftFoot;
        double sideGain;
        double finalY;  // of the swinging foot; the standing foot stands at y = 0.03
    };
    const Case cases[] = {
        {false, -1, 0.03}, {false, 1, 0.10}, {true, 1, 0.03}, {true, -1, -0.10}, {false, 0, 0}};
    for (const Case& c : cases) {
        SkillTestBody<> body;
        Agent& a = body.agent;
        VecPosition& swinging = c.leftFoot ? a.ankleLeft : a.ankleRight;
        VecPosition& standing = c.leftFoot ? a.ankleRight : a.ankleLeft;
        standing.set(1, 0.03);
        a.walkPriode = 0;
        for (int phase = 0; phase < 10; ++phase) {
            const bool done =
                body.cycle([&](Agent& x) { return x.step(0, c.sideGain, c.leftFoot, 0, 5); });
            EXPECT_EQ(done, phase == 9);
            if (phase == 7) {
                EXPECT_NEAR(swinging.get(1), 0.08 * c.sideGain, kTolerance);
            }
        }
        EXPECT_NEAR(swinging.get(1), c.finalY, kTolerance) << c.leftFoot << " " << c.sideGain;
        EXPECT_NEAR(standing.get(1), 0.03, kTolerance);
        EXPECT_NEAR(a.heap.get(1), (c.finalY + 0.03) / 2, kTolerance);
    }
}

// The kinematic solution for the standing targets, right leg rows 0 to 6.
struct Solution {
    double row[7];
};

Solution standingSolution(double zarib, bool left) {
    InverseKinematic kinematic;
    kinematic.Inverse(VecPosition(0, 0, 0.23), VecPosition(0, 0, 0), VecPosition(0, 0, 0), zarib);
    Solution s{};
    for (int i = 2; i <= 6; ++i) s.row[i] = kinematic.getJoint(i, left);
    return s;
}

TEST(Walking, SetIKArrivesOnlyWhenJointsHoldAndTheAnkleRollDidNotJump) {
    struct Case {
        const char* label;
        double rowOffset;      // added to the remembered rows 2 to 5
        double ankleRollJump;  // added to the remembered row 6
        double kneeOffset;     // the knee joint stands this far from its solution
        bool expected;
    };
    const Case cases[] = {
        {"steady and held", 0, 0, 0, true},
        {"ankle roll jumped 6", 0, 6, 0, true},
        {"ankle roll jumped 7", 0, 7, 0, false},
        {"ankle roll jumped -7", 0, -7, 0, false},
        {"other rows jumped", 50, 0, 0, true},
        {"knee outside its dead band", 0, 0, 2, false},
        {"knee inside its dead band", 0, 0, 1.4, true},
    };
    const Solution right = standingSolution(5, false);
    for (const Case& c : cases) {
        SkillTestBody<> body;
        for (int i = 2; i <= 6; ++i) body.place(Limb::Leg, false, i, right.row[i]);
        body.place(Limb::Leg, false, 4, right.row[4] + c.kneeOffset);
        body.place(Limb::Leg, false, 1, 10);  // the hip yaw is not Set_IK's
        for (int i = 2; i <= 5; ++i) L[i] = right.row[i] + c.rowOffset;
        L[6] = right.row[6] + c.ankleRollJump;

        Agent& a = body.agent;
        EXPECT_EQ(body.cycle([&](Agent& x) {
            return x.Set_IK(a.heap, a.ankleLeft, a.ankleRight, 5, false, 8, 1.5);
        }),
                  c.expected)
            << c.label;
        for (int i = 2; i <= 6; ++i) EXPECT_NEAR(L[i], right.row[i], 1e-9) << c.label << i;
        EXPECT_EQ(body.command(Limb::Leg, false, 1), 0) << c.label;
        // The other leg is not commanded.
        for (int i = 1; i <= 6; ++i) EXPECT_EQ(body.command(Limb::Leg, true, i), 0) << c.label;
    }
}

TEST(Walking, SetIKRemembersTheRightLegWhicheverLegItDrives) {
    SkillTestBody<> body;
    // Feet apart sideways: the two legs' roll solutions differ.
    VecPosition hip(0, 0, 0.2), left(0, 0.02, 0), right(0, -0.01, 0);
    InverseKinematic kinematic;
    kinematic.Inverse(hip, left, right, 0);
    body.cycle([&](Agent& a) { return a.Set_IK(hip, left, right, 0, true, 100, 1); });
    for (int i = 2; i <= 6; ++i) EXPECT_DOUBLE_EQ(L[i], kinematic.getJoint(i, false)) << i;
    // Gain 100 from rest: the left hip roll is driven straight to the left leg's solution.
    const double leftRoll = kinematic.getJoint(2, true);
    ASSERT_LT(std::abs(leftRoll), 6);
    EXPECT_NEAR(body.command(Limb::Leg, true, 2), leftRoll, 1e-9);
    EXPECT_NE(leftRoll, kinematic.getJoint(2, false));
}

TEST(Walking, SetIKWithAnUnreachableTargetDrivesNothingAndDoesNotArrive) {
    SkillTestBody<> body;
    // Straight above the ankles, so the roll solutions stay 0 and steady; only the pitch
    // solutions have no value.
    VecPosition tooHigh(0, 0, 0.5), ankle(0, 0, 0);
    for (int i = 2; i <= 6; ++i) body.place(Limb::Leg, false, i, 0);
    EXPECT_FALSE(
        body.cycle([&](Agent& a) { return a.Set_IK(tooHigh, ankle, ankle, 0, false, 100, 1); }));
    EXPECT_TRUE(body.nothingCommanded());
}

TEST(Walking, ResetHoldsTheStandingPosture) {
    SkillTestBody<> body;
    const int cycles = body.runUntilDone([](Agent& a) { return a.reset(5); });
    ASSERT_GT(cycles, 1);
    struct Target {
        Limb limb;
        bool left;
        int joint;
        double angle;
    };
    const Target targets[] = {
        {Limb::Arm, false, 1, -90}, {Limb::Arm, true, 1, -90}, {Limb::Arm, false, 2, -5},
        {Limb::Arm, true, 2, 5},    {Limb::Arm, false, 3, 90}, {Limb::Arm, true, 3, -90},
        {Limb::Arm, false, 4, 25},  {Limb::Arm, true, 4, -25}, {Limb::Leg, false, 1, 0},
        {Limb::Leg, true, 1, 0},
    };
    for (const Target& t : targets) {
        EXPECT_NEAR(body.settledAngle(t.limb, t.left, t.joint), t.angle, 1.5)
            << t.left << " " << t.joint;
    }
    const Solution legs = standingSolution(5, false);
    for (bool left : {false, true}) {
        for (int i = 2; i <= 6; ++i)
            EXPECT_NEAR(body.settledAngle(Limb::Leg, left, i), legs.row[i], 1.5) << left << i;
    }
    // Held: the next call drives nothing and reports true again.
    EXPECT_TRUE(body.cycle([](Agent& a) { return a.reset(5); }));
    EXPECT_TRUE(body.nothingCommanded());
    EXPECT_NEAR(body.agent.heap.get(2), 0.23, kTolerance);
}

}  // namespace
