/*
 * Checks Agent's skill state: the constructor and resetvalue must set each listed member to its
 * start value, resetvalue must keep seeBallState and Pos_Leg, and restartBallPlay must return the
 * ball play to its approach. The tables hold pointers to members, so one loop per table checks
 * every field and names the one that fails.
 */
#include <gtest/gtest.h>

#include "Agent/Agent.h"
#include "SkillTestBody.h"

namespace {

// Every skill state member with its value after construction and after resetvalue.
struct IntMember {
    const char* name;
    // agent.*member reads or writes this int field of the given Agent.
    int Agent::*member;
    int constructed;
    // Differs from constructed only for gotoposy: 0 after construction, 1 after resetvalue.
    int afterReset;
};

const IntMember kIntMembers[] = {
    {"walkState", &Agent::walkState, 1, 1},
    {"walkPriode", &Agent::walkPriode, 0, 0},
    {"TurnbState", &Agent::TurnbState, 1, 1},
    {"TbState", &Agent::TbState, 0, 0},
    {"Shoot_State", &Agent::Shoot_State, 1, 1},
    {"StandUpBState", &Agent::StandUpBState, 0, 0},
    {"StandupState", &Agent::StandupState, 0, 0},
    {"flipState", &Agent::flipState, 0, 0},
    {"divestate", &Agent::divestate, 0, 0},
    {"turntonormstate", &Agent::turntonormstate, 0, 0},
    {"gotostate", &Agent::gotostate, 0, 0},
    {"gotoposychs", &Agent::gotoposychs, 0, 0},
    {"gotoposy", &Agent::gotoposy, 0, 1},
};

struct DoubleMember {
    const char* name;
    double Agent::*member;
    double value;  // the same after construction and after resetvalue
};

const DoubleMember kDoubleMembers[] = {
    {"gain", &Agent::gain, 0},
    {"walkSpeed", &Agent::walkSpeed, 0.1},
    {"walkDiv", &Agent::walkDiv, 0},
    {"gotoSpeed", &Agent::gotoSpeed, 0.1},
    {"gotodspeed", &Agent::gotodspeed, 0.1},
};

// Shared by both state tests, so construction and resetvalue must give the same heap and ankle
// targets.
void expectStandingTargets(Agent& agent) {
    EXPECT_EQ(agent.heap.get(0), 0);
    EXPECT_EQ(agent.heap.get(1), 0);
    EXPECT_EQ(agent.heap.get(2), 0.23);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(agent.ankleLeft.get(k), 0) << k;
        EXPECT_EQ(agent.ankleRight.get(k), 0) << k;
    }
}

TEST(AgentState, ConstructorSetsEverySkillToItsStart) {
    SkillTestBody<> body;
    Agent& agent = body.agent;
    for (const IntMember& m : kIntMembers) EXPECT_EQ(agent.*m.member, m.constructed) << m.name;
    for (const DoubleMember& m : kDoubleMembers) EXPECT_EQ(agent.*m.member, m.value) << m.name;
    EXPECT_EQ(agent.Goalie_State, goalkeeper::State::Playing);
    EXPECT_EQ(agent.ballPlay, BallPlayPhase::Approach);
    EXPECT_EQ(agent.seeBallState, 0);
    expectStandingTargets(agent);
    // Until the tuning file is read the gait has no forward motion.
    for (double coefficient : agent.Pos_Leg) EXPECT_EQ(coefficient, 0);
}

TEST(AgentState, ResetvalueRestartsEverySkillButKeepsScanAndTuning) {
    SkillTestBody<> body;
    Agent& agent = body.agent;
    // 37 and 3.5 differ from every expected value, so any member resetvalue leaves alone fails its
    // check.
    for (const IntMember& m : kIntMembers) agent.*m.member = 37;
    for (const DoubleMember& m : kDoubleMembers) agent.*m.member = 3.5;
    agent.Goalie_State = goalkeeper::State::Diving;
    agent.ballPlay = BallPlayPhase::Kick;
    agent.seeBallState = 3;
    // A different value per index, so a partly cleared or shifted array is caught.
    for (int i = 0; i < 10; ++i) agent.Pos_Leg[i] = 0.001 * i;
    // Moved off the standing targets so that expectStandingTargets shows resetvalue restores them.
    agent.heap = VecPosition(0.1, 0.2, 0.3);
    agent.ankleLeft = VecPosition(0.4, 0.5, 0.6);
    agent.ankleRight = VecPosition(0.7, 0.8, 0.9);

    agent.resetvalue();

    for (const IntMember& m : kIntMembers) EXPECT_EQ(agent.*m.member, m.afterReset) << m.name;
    for (const DoubleMember& m : kDoubleMembers) EXPECT_EQ(agent.*m.member, m.value) << m.name;
    EXPECT_EQ(agent.Goalie_State, goalkeeper::State::Playing);
    EXPECT_EQ(agent.ballPlay, BallPlayPhase::Approach);
    EXPECT_EQ(agent.seeBallState, 3);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(agent.Pos_Leg[i], 0.001 * i) << i;
    expectStandingTargets(agent);
}

TEST(AgentState, RestartingTheBallPlayStartsItsApproachAndLiningUpAfresh) {
    SkillTestBody<> body;
    Agent& agent = body.agent;
    agent.ballPlay = BallPlayPhase::QuickKick;
    agent.lineUpState = 2;
    // Checked before the restart so that the later false shows the call ended a kick that was
    // underway.
    EXPECT_TRUE(agent.ballKickUnderway());
    agent.restartBallPlay();
    EXPECT_EQ(agent.ballPlay, BallPlayPhase::Approach);
    EXPECT_EQ(agent.lineUpState, 0);
    EXPECT_FALSE(agent.ballKickUnderway());
}

}  // namespace
