#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "Agent/Agent.h"
#include "SkillTestBody.h"

namespace {

struct Command {
    Limb limb;
    bool left;
    int joint;
    double target;
    double gain;
};

const bool R = false;
const bool Lf = true;

// Both legs' joint with the same target and gain.
std::vector<Command> bothLegs(std::initializer_list<std::pair<int, double>> targets, double gain) {
    std::vector<Command> commands;
    for (auto [joint, target] : targets) {
        commands.push_back({Limb::Leg, R, joint, target, gain});
        commands.push_back({Limb::Leg, Lf, joint, target, gain});
    }
    return commands;
}

std::vector<Command> operator+(std::vector<Command> a, const std::vector<Command>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// State 3: the kicking leg bends, the standing leg holds, the standing side's arm swings out.
std::vector<Command> liftCommands(bool kicking) {
    const double s = kicking ? 1 : -1;
    return {{Limb::Leg, kicking, 3, 35, 10},       {Limb::Leg, kicking, 4, -70, 10},
            {Limb::Leg, kicking, 5, 35, 10},       {Limb::Leg, !kicking, 3, 5, 10},
            {Limb::Leg, !kicking, 4, -10, 10},     {Limb::Leg, !kicking, 5, 5, 10},
            {Limb::Arm, !kicking, 2, -90 * s, 100}};
}

// State 5, the strike, with the gains in the order the joints are commanded.
std::vector<Command> strikeCommands(bool kicking, const double (&gains)[6]) {
    return {{Limb::Leg, kicking, 5, -38, gains[0]},  {Limb::Leg, !kicking, 5, 40, gains[1]},
            {Limb::Leg, !kicking, 4, -52, gains[2]}, {Limb::Leg, !kicking, 3, -17.8735, gains[3]},
            {Limb::Leg, kicking, 4, -22, gains[4]},  {Limb::Leg, kicking, 3, 40, gains[5]}};
}

struct StateCase {
    const char* label;
    int state;
    bool side;
    int taghsim;
    std::vector<Command> commands;
    int next;
};

// Each joint of a state 4 degrees short of its target is driven at gain/100 * 4, every joint not
// in the state is left alone, and the state holds; with every joint on target the state moves on.
void checkState(const StateCase& c) {
    {
        SkillTestBody<> body;
        body.agent.Shoot_State = c.state;
        for (const Command& m : c.commands) body.place(m.limb, m.left, m.joint, m.target - 4);
        EXPECT_FALSE(body.cycle([&](Agent& a) { return a.Kick(c.side, c.taghsim); })) << c.label;
        EXPECT_EQ(body.agent.Shoot_State, c.state) << c.label;
        int driven = 0;
        for (const Command& m : c.commands) {
            EXPECT_NEAR(body.command(m.limb, m.left, m.joint), m.gain * 4 / 100, 1e-5)
                << c.label << ": limb " << static_cast<int>(m.limb) << " left " << m.left
                << " joint " << m.joint;
            ++driven;
        }
        int nonzero = 0;
        for (bool left : {false, true}) {
            for (int k = 1; k <= 4; ++k) nonzero += body.command(Limb::Arm, left, k) != 0;
            for (int k = 1; k <= 6; ++k) nonzero += body.command(Limb::Leg, left, k) != 0;
            nonzero += body.command(Limb::Neck, false, left ? 2 : 1) != 0;
        }
        EXPECT_EQ(nonzero, driven) << c.label;
    }
    {
        SkillTestBody<> body;
        body.agent.Shoot_State = c.state;
        for (const Command& m : c.commands) body.place(m.limb, m.left, m.joint, m.target);
        EXPECT_FALSE(body.cycle([&](Agent& a) { return a.Kick(c.side, c.taghsim); })) << c.label;
        EXPECT_EQ(body.agent.Shoot_State, c.next) << c.label;
    }
}

TEST(Kicking, EachStateCommandsItsTargetsAndGains) {
    const StateCase cases[] = {
        {"1", 1, R, 1, bothLegs({{2, 0}, {6, 0}, {1, 0}, {4, -60}, {3, 30}, {5, 30}}, 10), 2},
        {"2 right", 2, R, 1,
         bothLegs({{4, -10}, {2, -15}, {5, 5}, {3, 5}}, 10) + bothLegs({{6, 15}}, 5), 3},
        {"2 left", 2, Lf, 1,
         bothLegs({{4, -10}, {2, 15}, {5, 5}, {3, 5}}, 10) + bothLegs({{6, -15}}, 5), 3},
        {"3 right", 3, R, 1, liftCommands(R), 4},
        {"3 left", 3, Lf, 1, liftCommands(Lf), 4},
        {"4 right",
         4,
         R,
         1,
         {{Limb::Leg, Lf, 3, 5, 30},
          {Limb::Leg, R, 3, 5, 30},
          {Limb::Leg, R, 4, -100, 30},
          {Limb::Leg, R, 5, 50, 30}},
         5},
        {"5 right t=1", 5, R, 1, strikeCommands(R, {100, 58, 36.5, 47, 80, 100}), 6},
        // Integer quotients except 36.5 / t.
        {"5 left t=2", 5, Lf, 2, strikeCommands(Lf, {50, 29, 18.25, 23, 40, 50}), 6},
        {"5 right t=3", 5, R, 3, strikeCommands(R, {33, 19, 36.5 / 3, 15, 26, 33}), 6},
        // A divisor below 1 is taken as 1 instead of dividing by zero.
        {"5 right t=0", 5, R, 0, strikeCommands(R, {100, 58, 36.5, 47, 80, 100}), 6},
        {"6 right t=1", 6, R, 1,
         std::vector<Command>{{Limb::Arm, Lf, 2, 0, 100}} +
             bothLegs({{2, 0}, {6, 0}, {1, 0}, {4, -60}, {3, 30}, {5, 30}}, 10),
         7},
        {"6 left t=2", 6, Lf, 2,
         std::vector<Command>{{Limb::Arm, R, 2, 0, 100}} +
             bothLegs({{2, 0}, {6, 0}, {1, 0}, {4, -30}, {3, 15}, {5, 15}}, 5),
         7},
        {"6 right t=3", 6, R, 3,
         std::vector<Command>{{Limb::Arm, Lf, 2, 0, 100}} +
             bothLegs({{2, 0}, {6, 0}, {1, 0}, {4, -20}, {3, 10}, {5, 10}}, 3),
         7},
    };
    for (const StateCase& c : cases) checkState(c);
}

TEST(Kicking, StateSixFallsThroughIntoTheRecoveryInOneCall) {
    SkillTestBody<> body;
    body.agent.Shoot_State = 6;
    body.place(Limb::Leg, R, 4, -60);
    body.place(Limb::Leg, Lf, 4, -60);
    for (int joint : {3, 5}) body.placeBoth(Limb::Leg, joint, 30);
    EXPECT_FALSE(body.cycle([](Agent& a) { return a.Kick(false, 1); }));
    EXPECT_EQ(body.agent.Shoot_State, 7);
    // The recovery's standing posture already drives the arms down in this call.
    EXPECT_LT(body.command(Limb::Arm, R, 1), 0);
    EXPECT_LT(body.command(Limb::Arm, Lf, 1), 0);
}

TEST(Kicking, WholeKickPassesEveryStateAndEndsStanding) {
    for (int taghsim : {1, 2}) {
        for (bool side : {false, true}) {
            SkillTestBody<> body;
            std::vector<int> states{body.agent.Shoot_State};
            int trueResults = 0;
            for (int n = 0; n < 3000 && trueResults == 0; ++n) {
                trueResults += body.cycle([&](Agent& a) { return a.Kick(side, taghsim); });
                if (body.agent.Shoot_State != states.back())
                    states.push_back(body.agent.Shoot_State);
            }
            EXPECT_EQ(trueResults, 1) << taghsim << side;
            EXPECT_EQ(states, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1})) << taghsim << side;
            EXPECT_NEAR(body.settledAngle(Limb::Arm, side, 1), -90, 1.5);
        }
    }
}

TEST(Kicking, StatesOutsideTheKickDoNothing) {
    for (int state : {0, 8, -2}) {
        SkillTestBody<> body;
        body.agent.Shoot_State = state;
        for (int n = 0; n < 5; ++n) {
            EXPECT_FALSE(body.cycle([](Agent& a) { return a.Kick(false, 1); }));
            EXPECT_TRUE(body.nothingCommanded());
        }
        EXPECT_EQ(body.agent.Shoot_State, state);
    }
}

TEST(Kicking, BothKickKeepsTheLegChosenAtTheStart) {
    // The leg is chosen by the side of the robot on which it last saw the ball, whatever the
    // heading; the ball's later readings do not change it.
    struct Case {
        const char* label;
        float headYaw;       // degrees, positive to the left
        float ballX, ballY;  // the sighting in the camera's frame: x ahead, y to the left
        float laterBallY;    // where the ball is seen after the first call
        bool leftLeg;
    };
    const Case cases[] = {
        {"ball to the left", 0, 0.3f, 0.2f, -0.4f, true},
        {"ball to the right", 0, 0.3f, -0.2f, 0.4f, false},
        {"ball behind and to the left", 0, -0.3f, 0.01f, -1, true},
        // Straight ahead of a camera turned to the left or right lies to that side of the robot.
        {"head turned left, ball ahead of the camera", 60, 0.3f, 0, 0, true},
        {"head turned right, ball ahead of the camera", -60, 0.3f, 0, 0, false},
    };
    for (const Case& c : cases) {
        SkillTestBody<> body;
        body.wm.ballSightingHead[0] = c.headYaw;
        body.wm.ballSighting.setElements(c.ballX, c.ballY, -0.5f);
        EXPECT_FALSE(body.cycle([](Agent& a) { return a.Both_kick(); }));
        EXPECT_TRUE(ent) << c.label;
        EXPECT_EQ(si, c.leftLeg) << c.label;
        body.wm.ballSightingHead[0] = 0;
        body.wm.ballSighting.setElements(c.ballX, c.laterBallY, -0.5f);

        int completions = 0;
        bool kneeChecked = false;
        for (int n = 0; n < 3000 && completions == 0; ++n) {
            const bool inState3 = body.agent.Shoot_State == 3;
            completions += body.cycle([](Agent& a) { return a.Both_kick(); });
            if (inState3 && !kneeChecked) {
                // The kicking knee bends from about -10 to -70, the standing one
                // only holds -10.
                EXPECT_LT(body.command(Limb::Leg, c.leftLeg, 4), -5) << c.label;
                EXPECT_GT(body.command(Limb::Leg, !c.leftLeg, 4), -1) << c.label;
                kneeChecked = true;
            }
            if (completions == 0) {
                EXPECT_EQ(si, c.leftLeg) << c.label << n;
            }
        }
        EXPECT_TRUE(kneeChecked) << c.label;
        EXPECT_EQ(completions, 1) << c.label;
        EXPECT_FALSE(ent);
        EXPECT_FALSE(si);
        EXPECT_FALSE(kr);
        EXPECT_EQ(body.agent.Shoot_State, 1);

        // The next kick chooses again, from where the ball is now.
        body.cycle([](Agent& a) { return a.Both_kick(); });
        EXPECT_EQ(si, c.laterBallY > 0) << c.label;
    }
}

// Lining up closes in with short steps; a ball that got too far, behind, or farther to the side
// than side steps can make up sends the robot back to its approach.
TEST(Kicking, LiningUpGivesUpOnABallItCannotStepTo) {
    struct Case {
        const char* label;
        float ahead, beside;  // the sighting with the head level: x ahead, y to the left
        bool lost;
    };
    const Case cases[] = {
        {"in front of the right foot", 0.195f, -0.05f, false},
        {"half a metre ahead, a little aside", 0.5f, 0.2f, false},
        {"aside, within reach of side steps", 0.2f, -0.28f, false},
        {"far to the right", 0.2f, -0.75f, true},
        {"far to the left", 0.1f, 0.5f, true},
        {"behind", -0.05f, 0.0f, true},
        {"too far ahead", 0.85f, 0.0f, true},
    };
    for (const Case& c : cases) {
        SkillTestBody<> body;
        body.wm.ballSighting.setElements(c.ahead, c.beside, -0.5f);
        EXPECT_EQ(body.agent.lineUpLost(), c.lost) << c.label;
    }
}

}  // namespace
