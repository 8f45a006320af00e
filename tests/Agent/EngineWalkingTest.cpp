// The agent's walking skills with a walk engine set: the gains become the engine's velocity, the
// engine runs once per server cycle and its targets drive the joints, and the standing posture
// waits for the engine to stop.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Agent/Agent.h"
#include "Motion/WalkEngine.h"
#include "SkillTestBody.h"

namespace {

WalkParameters shippedParameters() {
    WalkParameters p;
    std::string error;
    EXPECT_TRUE(readWalkParameters(std::string(CONFIG_DIR) + "/walk.conf", p, error)) << error;
    return p;
}

// A skill test body whose agent walks with an engine of the shipped settings. Each cycle is a
// new server cycle, as Update counts them.
struct EngineBody {
    WalkParameters parameters = shippedParameters();
    WalkEngine engine{parameters};
    SkillTestBody<> body;

    EngineBody() { body.agent.walkEngine = &engine; }

    template <class Skill>
    auto cycle(Skill&& skill) {
        ++body.agent.cycles;
        return body.cycle(std::forward<Skill>(skill));
    }

    // The angles of the legs' joints as the body stands now.
    void legAngles(LegAngles (&angles)[2]) {
        for (int side = 0; side < 2; ++side)
            for (int j = 0; j < 6; ++j)
                angles[side].joint[j] = body.perceived(Limb::Leg, side == 1, j + 1);
    }
};

TEST(EngineWalking, GainsBecomeTheEnginesVelocity) {
    const WalkParameters p = shippedParameters();
    const double full = Agent::kFullRotate;
    struct Case {
        const char* label;
        bool fine;
        double forwardGain, sideGain, rotate;
        double forward, left, turn;  // the engine's wanted velocity
    };
    const Case cases[] = {
        {"top speed forwards", false, 1, 0, 0, p.max_forward, 0, 0},
        {"half speed forwards", false, 0.5, 0, 0, p.max_forward / 2, 0, 0},
        {"top speed backwards", false, -1, 0, 0, -p.max_backward, 0, 0},
        {"positive side gain: to the right", false, 0, 1, 0, 0, -p.max_sideways, 0},
        {"negative side gain: to the left", false, 0, -0.5, 0, 0, p.max_sideways / 2, 0},
        {"positive rotation: turning left", false, 0, 0, full, 0, 0, p.max_turn},
        {"negative rotation: turning right", false, 0, 0, -full / 2, 0, 0, -p.max_turn / 2},
        {"all at once", false, 0.4, 0.2, 0.3 * full, 0.4 * p.max_forward, -0.2 * p.max_sideways,
         0.3 * p.max_turn},
        {"beyond gain 1: the top speeds", false, 3, -2, 4 * full, p.max_forward, p.max_sideways,
         p.max_turn},
        {"fine steps forwards", true, 1, 0, 0, Agent::kFineForwardSpeed, 0, 0},
        {"fine steps to the right, turning left", true, 0, 1, full / 2, 0, -Agent::kFineSideSpeed,
         Agent::kFineTurnSpeed / 2},
        {"fine steps turning right at the top", true, 0, 0, -full, 0, 0, -Agent::kFineTurnSpeed},
        {"fine steps backwards and to the left", true, -0.5, -1, 0, -0.5 * Agent::kFineForwardSpeed,
         Agent::kFineSideSpeed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EngineBody e;
        e.cycle([&](Agent& a) {
            return c.fine ? a.walkFine(c.forwardGain, c.sideGain, c.rotate, 5)
                          : a.walk(c.forwardGain, c.sideGain, c.rotate, 5);
        });
        EXPECT_TRUE(e.engine.walking());
        EXPECT_NEAR(e.engine.wanted().forward, c.forward, 1e-12);
        EXPECT_NEAR(e.engine.wanted().left, c.left, 1e-12);
        EXPECT_NEAR(e.engine.wanted().turn, c.turn, 1e-12);
    }
}

TEST(EngineWalking, WalkDrivesTheJointsOntoTheEnginesTargets) {
    // From stretched legs and arms the engine blends into its posture and walks forwards, to the
    // right and turning, so that the legs move differently; the joints, which follow their
    // commands, follow its targets.
    EngineBody e;
    e.body.placeEverything(0);
    double startOffset = 0, lateOffset = 0;
    int late = 0;
    const WalkOutput& out = e.engine.output();
    for (int n = 0; n < 150; ++n) {
        e.cycle([](Agent& a) { return a.walk(0.5, 0.3, 0.3 * Agent::kFullRotate, 5); });
        double offset = 0;
        for (int side = 0; side < 2; ++side) {
            const bool left = side == 1;
            for (int j = 0; j < 6; ++j)
                offset +=
                    std::fabs(e.body.settledAngle(Limb::Leg, left, j + 1) - out.leg[side].joint[j]);
            offset += std::fabs(e.body.settledAngle(Limb::Arm, left, 1) - out.shoulderPitch[side]);
            // Every speed sent stays within what the agent ever sends.
            for (int j = 1; j <= 6; ++j)
                EXPECT_LE(std::fabs(e.body.command(Limb::Leg, left, j)), 6 + 1e-9);
        }
        if (n == 0) startOffset = offset;
        if (n >= 50) {
            lateOffset += offset;
            ++late;
        }
    }
    ASSERT_GT(startOffset, 100);  // the targets begin far from stretched legs
    // Thereafter the 14 joints keep within a degree of their moving targets on average.
    EXPECT_LT(lateOffset / late / 14, 1);
    // The arms' other joints hold the standing posture's angles.
    EXPECT_NEAR(e.body.settledAngle(Limb::Arm, false, 3), 90, 2);
    EXPECT_NEAR(e.body.settledAngle(Limb::Arm, true, 3), -90, 2);
}

// Whatever a caller asks, out of range or not a number, the engine walks within its top speeds
// and every joint gets a number.
TEST(EngineWalking, GainsOutOfRangeOrNotANumberNeverReachAJoint) {
    const WalkParameters p = shippedParameters();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* label;
        double forwardGain, sideGain, rotate;
        double forward, left, turn;  // the engine's wanted velocity
    };
    const Case cases[] = {
        {"not a number", nan, nan, nan, 0, 0, 0},
        {"endless", inf, -inf, inf, p.max_forward, p.max_sideways, p.max_turn},
        {"endless backwards", -inf, inf, -inf, -p.max_backward, -p.max_sideways, -p.max_turn},
        {"far beyond", 1e300, -1e300, -1e300, p.max_forward, p.max_sideways, -p.max_turn},
        {"a number and two that are not", 0.5, nan, nan, 0.5 * p.max_forward, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EngineBody e;
        for (int n = 0; n < 120; ++n) {
            e.cycle([&](Agent& a) { return a.walk(c.forwardGain, c.sideGain, c.rotate, 5); });
            for (bool left : {false, true}) {
                for (int j = 1; j <= 6; ++j)
                    ASSERT_TRUE(std::isfinite(e.body.command(Limb::Leg, left, j))) << n << " " << j;
                for (int j = 1; j <= 4; ++j)
                    ASSERT_TRUE(std::isfinite(e.body.command(Limb::Arm, left, j))) << n << " " << j;
            }
        }
        EXPECT_NEAR(e.engine.wanted().forward, c.forward, 1e-12);
        EXPECT_NEAR(e.engine.wanted().left, c.left, 1e-12);
        EXPECT_NEAR(e.engine.wanted().turn, c.turn, 1e-12);
        EXPECT_TRUE(std::fabs(e.engine.velocity().forward) <= p.max_forward);
    }
}

TEST(EngineWalking, TheEngineRunsOncePerServerCycle) {
    // Walking called twice in every cycle (the second call with another speed) must step as the
    // engine stepping once per cycle does.
    const WalkParameters p = shippedParameters();
    EngineBody twice;
    WalkEngine reference(p);
    LegAngles from[2];
    twice.legAngles(from);
    reference.setVelocity(p.max_forward, 0, 0);
    reference.start(from);
    for (int n = 0; n < 120; ++n) {
        std::vector<double> first, second;
        const bool ended = twice.cycle([&](Agent& a) {
            a.walk(1, 0, 0, 5);
            for (int j = 1; j <= 6; ++j) first.push_back(a.leg[1][j - 1].getAngle());
            const bool result = a.walk(1, 0, 0, 5);
            for (int j = 1; j <= 6; ++j) second.push_back(a.leg[1][j - 1].getAngle());
            return result;
        });
        reference.tick(WalkSensors());
        EXPECT_EQ(ended, reference.stepEnded()) << n;
        EXPECT_DOUBLE_EQ(twice.engine.velocity().forward, reference.velocity().forward) << n;
        EXPECT_EQ(first, second) << n;  // the second call sends what the first did
    }
    // Another speed in the second call is the one wanted.
    twice.cycle([](Agent& a) {
        a.walk(1, 0, 0, 5);
        return a.walk(0, 0, Agent::kFullRotate, 5);
    });
    EXPECT_EQ(twice.engine.wanted().forward, 0);
    EXPECT_EQ(twice.engine.wanted().turn, p.max_turn);
}

TEST(EngineWalking, StandingPostureWaitsForTheEngineToStop) {
    for (int walked : {5, 40, 100}) {
        SCOPED_TRACE(testing::Message() << walked << " cycles of walking");
        EngineBody e;
        for (int n = 0; n < walked; ++n)
            e.cycle([](Agent& a) { return a.walk(1, 0, 0.5 * Agent::kFullRotate, 5); });
        ASSERT_TRUE(e.engine.walking());
        // Each reset call is one cycle of the stop; the legs follow the engine meanwhile.
        int stopping = 0;
        double offset = 0;
        while (e.engine.walking() && stopping < 200) {
            EXPECT_FALSE(e.cycle([](Agent& a) { return a.reset(5); }));
            ++stopping;
            if (!e.engine.walking()) break;  // stood: the posture of the other skills begins
            for (int side = 0; side < 2; ++side)
                for (int j = 0; j < 6; ++j)
                    offset += std::fabs(e.body.settledAngle(Limb::Leg, side == 1, j + 1) -
                                        e.engine.output().leg[side].joint[j]);
        }
        ASSERT_FALSE(e.engine.walking()) << "still stepping after 200 cycles of reset";
        EXPECT_GT(stopping, 1);
        EXPECT_LT(offset / stopping / 12, 2) << "the legs did not follow the stopping engine";
        // Stood, the engine is put back to not started, so that the next walk blends in anew.
        EXPECT_FALSE(e.engine.stood());
        // Then the standing posture of the other skills follows and is held.
        const int holding = e.body.runUntilDone([](Agent& a) { return a.reset(5); }, 500);
        ASSERT_GT(holding, 0) << "the standing posture was never held";
        EXPECT_NEAR(e.body.settledAngle(Limb::Arm, false, 1), -90, 1.5);
        EXPECT_NEAR(e.body.settledAngle(Limb::Leg, false, 1), 0, 1.5);
        EXPECT_FALSE(e.engine.walking());
        // Walking again starts the engine again.
        e.cycle([](Agent& a) { return a.walk(1, 0, 0, 5); });
        EXPECT_TRUE(e.engine.walking());
    }
}

TEST(EngineWalking, AWalkNobodyAsksForStopsOnItsFeet) {
    EngineBody e;
    for (int n = 0; n < 40; ++n) e.cycle([](Agent& a) { return a.walk(1, 0, 0, 5); });
    ASSERT_TRUE(e.engine.walking());
    // A skill that drives the legs itself keeps them: the walk is left alone.
    e.cycle([](Agent& a) {
        a.set_Leg(4, true, -60, 50, 0.5);
        return a.settleUnaskedWalk();
    });
    EXPECT_TRUE(e.engine.walking());
    EXPECT_FALSE(e.engine.stood());
    // Nothing drives the legs: each cycle is one cycle of the stop, the legs following it.
    int cycles = 0;
    while (e.engine.walking() && cycles < 200) {
        const bool settled = e.cycle([](Agent& a) { return a.settleUnaskedWalk(); });
        ++cycles;
        if (!e.engine.walking()) break;
        EXPECT_TRUE(settled) << cycles;
        EXPECT_NE(e.body.command(Limb::Leg, true, 3), 0)
            << "the legs were not driven, cycle " << cycles;
    }
    EXPECT_FALSE(e.engine.walking()) << "still stepping after 200 cycles";
    EXPECT_GT(cycles, 1);
    // A walk asked for in the same cycle is not stopped.
    e.cycle([](Agent& a) {
        a.walk(1, 0, 0, 5);
        return a.settleUnaskedWalk();
    });
    EXPECT_TRUE(e.engine.walking());
    EXPECT_FALSE(e.cycle([](Agent& a) {
        a.walk(1, 0, 0, 5);
        return a.settleUnaskedWalk();
    }));
}

TEST(EngineWalking, EngineThatNeverWalkedLeavesTheStandingPostureAsItWas) {
    EngineBody withEngine;
    SkillTestBody<> without;
    for (int n = 0; n < 60; ++n) {
        const bool a = withEngine.cycle([](Agent& agent) { return agent.reset(5); });
        const bool b = without.cycle([](Agent& agent) { return agent.reset(5); });
        ASSERT_EQ(a, b) << n;
        for (bool left : {false, true}) {
            for (int j = 1; j <= 6; ++j)
                ASSERT_EQ(withEngine.body.command(Limb::Leg, left, j),
                          without.command(Limb::Leg, left, j))
                    << n;
            for (int j = 1; j <= 4; ++j)
                ASSERT_EQ(withEngine.body.command(Limb::Arm, left, j),
                          without.command(Limb::Arm, left, j))
                    << n;
        }
    }
    EXPECT_FALSE(withEngine.engine.walking());
}

}  // namespace
