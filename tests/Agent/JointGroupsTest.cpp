/*
 * Checks that BasicAgent's grouped joint setters command exactly the joints they name and leave
 * every other joint at 0. Each test perceives all joints at one angle and reads each Joint's
 * command back through allJoints. Each setter returns true only when every joint it names lies
 * within its dead band, so one far joint makes the whole group report false. A joint number
 * outside a limb commands nothing and returns true. Percepts holding nan, inf or huge angles must
 * still give finite speeds within +-6.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Agent/BasicAgent.h"
#include "WorldModel/WorldModel.h"

namespace {

// Effector names of every joint, so that failures say which joint misbehaved.
struct NamedJoint {
    std::string name;
    Joint* joint;
};

// Index 0 of hand and leg is the right limb and 1 the left, named as the effectors rae/lae and
// rle/lle. Names count joints from 1 and arrays from 0, so set_Hand(3, true, ...) shows up as
// lae3.
std::vector<NamedJoint> allJoints(BasicAgent& a) {
    std::vector<NamedJoint> joints;
    for (int k = 0; k < 4; ++k) joints.push_back({"rae" + std::to_string(k + 1), &a.hand[0][k]});
    for (int k = 0; k < 4; ++k) joints.push_back({"lae" + std::to_string(k + 1), &a.hand[1][k]});
    for (int k = 0; k < 6; ++k) joints.push_back({"rle" + std::to_string(k + 1), &a.leg[0][k]});
    for (int k = 0; k < 6; ++k) joints.push_back({"lle" + std::to_string(k + 1), &a.leg[1][k]});
    for (int k = 0; k < 2; ++k) joints.push_back({"he" + std::to_string(k + 1), &a.head[k]});
    return joints;
}

class JointGroups : public ::testing::Test {
  protected:
    JointGroups() : agent(&wm, nullptr) {}

    // Every joint perceived at `angle` with no command from the previous cycle.
    void perceiveAll(float angle) {
        // The angles go straight into the world model's arrays, which setBody then copies into
        // each Joint.
        for (int k = 0; k < 4; ++k) wm.righthand[k] = wm.lefthand[k] = angle;
        for (int k = 0; k < 6; ++k) wm.rightleg[k] = wm.leftleg[k] = angle;
        wm.head[0] = wm.head[1] = angle;
        // Twice: the second cycle's previous command is the 0 the first one cleared to.
        agent.setBody();
        agent.setBody();
    }

    // wm is declared before agent, so it is built before agent's constructor receives its address.
    WorldModel wm;
    BasicAgent agent;
};

TEST_F(JointGroups, EachOperationCommandsExactlyItsJoints) {
    struct Case {
        const char* operation;
        std::function<bool(BasicAgent&)> call;
        std::set<std::string> commanded;
    };
    // Target 0 with gain 100 from 40 degrees: every commanded joint is driven at -6.
    const std::vector<Case> cases = {
        {"set_Hand", [](BasicAgent& a) { return a.set_Hand(3, true, 0, 100, 1); }, {"lae3"}},
        {"set_Hand right", [](BasicAgent& a) { return a.set_Hand(1, false, 0, 100, 1); }, {"rae1"}},
        {"setAll_Hand",
         [](BasicAgent& a) { return a.setAll_Hand(0, false, 100, 1); },
         {"rae1", "rae2", "rae3", "rae4"}},
        {"setAll_Both_Hand",
         [](BasicAgent& a) { return a.setAll_Both_Hand(0, 100, 1); },
         {"rae1", "rae2", "rae3", "rae4", "lae1", "lae2", "lae3", "lae4"}},
        {"setBoth_Hand",
         [](BasicAgent& a) { return a.setBoth_Hand(4, 0, 100, 1); },
         {"rae4", "lae4"}},
        {"set_Leg", [](BasicAgent& a) { return a.set_Leg(6, false, 0, 100, 1); }, {"rle6"}},
        {"set_Leg left", [](BasicAgent& a) { return a.set_Leg(2, true, 0, 100, 1); }, {"lle2"}},
        {"setAll_Leg",
         [](BasicAgent& a) { return a.setAll_Leg(0, true, 100, 1); },
         {"lle1", "lle2", "lle3", "lle4", "lle5", "lle6"}},
        {"setAll_Both_Leg",
         [](BasicAgent& a) { return a.setAll_Both_Leg(0, 100, 1); },
         {"rle1", "rle2", "rle3", "rle4", "rle5", "rle6", "lle1", "lle2", "lle3", "lle4", "lle5",
          "lle6"}},
        {"setBoth_Leg",
         [](BasicAgent& a) { return a.setBoth_Leg(3, 0, 100, 1); },
         {"rle3", "lle3"}},
        {"set_Head", [](BasicAgent& a) { return a.set_Head(2, 0, 100, 1); }, {"he2"}},
        {"setAll_Head", [](BasicAgent& a) { return a.setAll_Head(0, 100, 1); }, {"he1", "he2"}},
    };
    // Each case starts from fresh percepts, so no command from the previous case leaks into the
    // prediction.
    for (const Case& c : cases) {
        perceiveAll(40);
        EXPECT_FALSE(c.call(agent)) << c.operation;
        for (const NamedJoint& j : allJoints(agent)) {
            // With gain 100 the raw speed is (0 - 40) * 100% = -40, clipped to -6.
            double expected = c.commanded.count(j.name) ? -6 : 0;
            EXPECT_EQ(expected, j.joint->getAngle()) << c.operation << ": " << j.name;
        }
        // Every joint already within its dead band: arrived, and nothing is driven.
        perceiveAll(0.5f);
        // Every error is 0.5, inside the dead band of 1, so each joint counts as arrived and is
        // sent 0.
        EXPECT_TRUE(c.call(agent)) << c.operation;
        for (const NamedJoint& j : allJoints(agent))
            EXPECT_EQ(0, j.joint->getAngle()) << c.operation << ": " << j.name;
    }
}

TEST_F(JointGroups, WholeLegIsCommandedThoughTheFirstJointIsFarOff) {
    perceiveAll(0.5f);
    // Only these two joints lie outside the band of 1. rle1 gets (0 - 50) * 10% = -5 and rle6 gets
    // (0 + 20) * 10% = 2.
    wm.rightleg[0] = 50;
    wm.rightleg[5] = -20;
    agent.setBody();
    agent.setBody();
    // The call returns false because rle1 and rle6 are still far, yet rle2 to rle5 are sent 0.
    EXPECT_FALSE(agent.setAll_Leg(0, false, 10, 1));
    EXPECT_EQ(-5, agent.leg[0][0].getAngle());
    for (int k = 1; k < 5; ++k) EXPECT_EQ(0, agent.leg[0][k].getAngle()) << "rle" << k + 1;
    EXPECT_EQ(2, agent.leg[0][5].getAngle());
    for (int k = 0; k < 6; ++k) EXPECT_EQ(0, agent.leg[1][k].getAngle()) << "lle" << k + 1;
}

TEST_F(JointGroups, BothArmsAreCommandedThoughTheRightOneHasArrived) {
    perceiveAll(0);
    wm.righthand[0] = 89;
    agent.setBody();
    agent.setBody();
    // The right arm is within 1 of 90, inside the band of 2, and is sent 0. The left one gets 90 *
    // 20% = 18, clipped to 6, so the pair is not arrived.
    EXPECT_FALSE(agent.setBoth_Hand(1, 90, 20, 2));
    EXPECT_EQ(0, agent.hand[0][0].getAngle());
    EXPECT_EQ(6, agent.hand[1][0].getAngle());
}

TEST_F(JointGroups, JointNumberOutsideTheLimbCommandsNothing) {
    // Hands take 1 to 4, legs 1 to 6 and the head 1 to 2, so 0, -1 and any number past a limb's
    // last joint are refused.
    const std::vector<std::function<bool(BasicAgent&)>> calls = {
        [](BasicAgent& a) { return a.set_Hand(0, false, 0, 100, 1); },
        [](BasicAgent& a) { return a.set_Hand(5, true, 0, 100, 1); },
        [](BasicAgent& a) { return a.setBoth_Hand(-1, 0, 100, 1); },
        [](BasicAgent& a) { return a.set_Leg(7, false, 0, 100, 1); },
        [](BasicAgent& a) { return a.setBoth_Leg(0, 0, 100, 1); },
        [](BasicAgent& a) { return a.set_Head(3, 0, 100, 1); },
        [](BasicAgent& a) { return a.set_Head(0, 0, 100, 1); },
    };
    for (std::size_t k = 0; k < calls.size(); ++k) {
        perceiveAll(40);
        // With no joint to drive there is nothing left to arrive, so these calls report true.
        EXPECT_TRUE(calls[k](agent)) << "call " << k;
        for (const NamedJoint& j : allJoints(agent))
            EXPECT_EQ(0, j.joint->getAngle()) << "call " << k << ": " << j.name;
    }
}

}  // namespace

namespace {

// Whatever angle a message holds, the speed sent is a number within +-6.
TEST(JointGroupsOnPercepts, ExtremeAnglesGiveLimitedSpeeds) {
    WorldModel wm;
    BasicAgent agent(&wm, nullptr);
    // Perceived joints are named rlj while the leg's effectors are rle, so rlj3 drives rle3.
    agent.str =
        "(HJ (n rlj1) (ax nan))(HJ (n rlj2) (ax inf))(HJ (n rlj3) (ax 1e30))"
        "(HJ (n rlj4) (ax -1e30))(HJ (n rlj5) (ax -1e308))(HJ (n rlj6) (ax 1e-30))";
    // The second cycle also puts the first cycle's command into the prediction, so both cycles are
    // checked.
    for (int cycle = 1; cycle <= 2; ++cycle) {
        agent.Update();
        agent.setAll_Both_Leg(0.5, 100, 0.1);
        const std::string command = agent.getCommand();
        // rlj3 at 1e30 leaves 0.5 - 1e30, which is clipped to -6, and rlj4 at -1e30 is clipped to
        // +6.
        EXPECT_NE(std::string::npos, command.find("(rle3 -6)(rle4 6)")) << command;
        std::istringstream entries(command);
        std::string name;
        double speed = 0;
        int count = 0;
        // Each entry reads as "(name speed)": getline stops at the space, and the speed is read
        // after it.
        while (std::getline(entries, name, ' ') && entries >> speed) {
            EXPECT_TRUE(std::isfinite(speed) && std::fabs(speed) <= 6)
                << "cycle " << cycle << ": " << name << " " << speed;
            entries.ignore(1);  // the closing parenthesis
            ++count;
        }
        // 22 joints are commanded in all: 4 per arm, 6 per leg and 2 on the head.
        EXPECT_EQ(22, count) << command;
    }
}

}  // namespace
