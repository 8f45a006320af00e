// The defence as a player decides it from its own world model: the opponents its vision shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Behaviour/Defence.h"
#include "Behaviour/TeamPicture.h"
#include "WorldModel/WorldModel.h"

namespace {

constexpr int kMe = 4;

// Player 4 at (-6, 0) seeing the ball at (-7.4, 0.2); cycles at server time `now`.
struct Defender {
    WorldModel wm;
    TeamSettings settings;
    TeamPicture picture{settings};
    BallContact contact;

    Defender() {
        wm.teamName = "Blue";
        wm.AgentPos.setElements(-6, 0, 0.5f);
    }
    DefencePlan cycle(float now) {
        char text[64];
        std::snprintf(text, sizeof text, "(time (now %.2f))(GS (t %.2f) (pm PlayOn))", now,
                      now - 10);
        wm.update(text, 0);
        wm.getBall()->setPosition(-7.4f, 0.2f, 0.04f);
        wm.BallCheckTime2 = wm.Time;
        picture.update(wm.teamView(), kMe, false, Role::Ball);
        RoleInput input;
        picture.fill(input);
        RoleAssignment roles = assignRoles(input, settings);
        return defend(input, roles, picture, contact);
    }
    void sees(int number, float x, float y, bool fallen = false) {
        RobotSighting& o = wm.opponents[number - 1];
        o = RobotSighting{true, x, y, wm.serverTime, fallen};
    }
};

TEST(TeamDefence, TheOpponentAtTheBallIsChallengedUntilItsSightingIsStale) {
    Defender me;
    me.cycle(50);
    me.sees(9, -7.3f, 0.2f);
    DefencePlan plan = me.cycle(50.02f);
    EXPECT_TRUE(plan.opponentHasBall);
    EXPECT_EQ(plan.holder, 8);
    EXPECT_EQ(plan.challenger, kMe);
    // Not seen again: after 2 s it may be anywhere and nobody is sent after it.
    plan = me.cycle(51.5f);
    EXPECT_EQ(plan.holder, 8);
    plan = me.cycle(52.1f);
    EXPECT_FALSE(plan.opponentHasBall);
    EXPECT_EQ(plan.challenger, 0);
}

TEST(TeamDefence, ASightingOffTheFieldOrNotANumberSendsNobody) {
    const float places[][2] = {{-13, 0.2f}, {-7.3f, 9}, {NAN, 0.2f}};
    for (const auto& at : places) {
        Defender me;
        me.cycle(50);
        me.sees(9, at[0], at[1]);
        const DefencePlan plan = me.cycle(50.02f);
        EXPECT_FALSE(plan.opponentHasBall) << at[0] << "," << at[1];
        EXPECT_EQ(plan.challenger, 0);
        for (int mark : plan.marks) EXPECT_EQ(mark, -1);
    }
}

}  // namespace
