// A teammate that dies: the others forget it and take over its job, the ball or the goal.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "Behaviour/StandInKeeper.h"
#include "Behaviour/TeamPlay.h"
#include "TeamListener.h"
#include "WorldModel/WorldModel.h"

namespace {

// The shipped formation's home points.
const float kHomeX[kTeamSize] = {-10, -8.5f, -8.5f, -6.5f, -6.5f, -6.5f, -3.5f, -3.5f, -1};
const float kHomeY[kTeamSize] = {0, 2, -2, 3.5f, -3.5f, 0, -2.5f, 2.5f, 0};
// Where each player stands in the table's pictures: near its home point, 9 nearest the ball.
const float kAtX[kTeamSize] = {-10, -8, -8, -6, -6, -5, -2, -2, 1};
const float kAtY[kTeamSize] = {0, 2, -2, 3, -3, 0, -2, 2, 0};

// Every player known except those gone; the ball at (2, 0).
RoleInput teamWithout(std::initializer_list<int> gone) {
    RoleInput in;
    in.ballKnown = true;
    in.ballX = 2;
    in.ballY = 0;
    for (int k = 0; k < kTeamSize; ++k) {
        in.homeX[k] = kHomeX[k];
        in.homeY[k] = kHomeY[k];
        RoleCandidate& c = in.players[k];
        c.known = true;
        c.x = kAtX[k];
        c.y = kAtY[k];
        c.reported = k == 0 ? Role::Goalie : Role::Support;
    }
    for (int number : gone) {
        in.players[number - 1] = RoleCandidate();
        in.players[number - 1].lost = true;
    }
    return in;
}

TEST(StandInKeeper, WhoIsGoneDecidesWhoKeepsGoalAndWhoHasTheBall) {
    struct Case {
        const char* what;
        std::initializer_list<int> gone;
        int keeper;
        int ballPlayer;
    };
    const Case cases[] = {
        {"nobody gone", {}, 1, 9},
        {"the ball player gone: the next nearest takes the ball", {9}, 1, 7},
        {"the goalkeeper gone: the last defender keeps goal (lower number on a tie)", {1}, 2, 9},
        {"goalkeeper and one last defender gone", {1, 2}, 3, 9},
        {"goalkeeper and both last defenders gone", {1, 2, 3}, 6, 9},
        {"goalkeeper and ball player gone", {1, 9}, 2, 7},
        {"only the goalkeeper left: it keeps goal and, nobody else there, takes the ball",
         {2, 3, 4, 5, 6, 7, 8, 9},
         1,
         1},
        {"only a forward left: it keeps goal and takes the ball", {1, 2, 3, 4, 5, 6, 7, 8}, 9, 9},
        {"everybody gone", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, 0},
    };
    const TeamSettings settings;
    for (const Case& c : cases) {
        RoleInput in = teamWithout(c.gone);
        in.goalie = keeperOf(in, 1);
        EXPECT_EQ(in.goalie, c.keeper) << c.what;
        const RoleAssignment roles = assignRoles(in, settings);
        EXPECT_EQ(roles.ballPlayer, c.ballPlayer) << c.what;
        for (int k = 0; k < kTeamSize; ++k) {
            if (!in.players[k].known) continue;
            if (k + 1 == c.ballPlayer) continue;
            EXPECT_EQ(roles.role[k], k + 1 == c.keeper ? Role::Goalie : Role::Support)
                << c.what << ", player " << k + 1;
        }
    }
}

TEST(StandInKeeper, AGoalkeeperNeverHeardIsNotLost) {
    // A player just started, or a team playing without a goalkeeper, has heard nobody yet.
    RoleInput in = teamWithout({});
    in.players[0] = RoleCandidate();
    EXPECT_EQ(keeperOf(in, 1), 1);
}

TEST(StandInKeeper, WithoutAGoalkeeperNumberTheHomePointNearestTheGoalDecides) {
    for (int goalkeeper : {0, -1, kTeamSize + 1}) {
        EXPECT_EQ(keeperOf(teamWithout({}), goalkeeper), 1) << goalkeeper;
        EXPECT_EQ(keeperOf(teamWithout({1}), goalkeeper), 2) << goalkeeper;
    }
}

// The roles as the listener decides them, with the shipped formation's home points.
RoleAssignment rolesOf(const Listener& listener) {
    RoleInput in;
    listener.picture.fill(in);
    for (int k = 0; k < kTeamSize; ++k) {
        in.homeX[k] = kHomeX[k];
        in.homeY[k] = kHomeY[k];
    }
    in.goalie = keeperOf(in, 1);
    return assignRoles(in, listener.settings);
}

std::string heardFrom(int number, Role role) {
    TeamReport r;
    r.number = number;
    r.x = kAtX[number - 1];
    r.y = kAtY[number - 1];
    r.role = role;
    char text[kTeamMessageLength + 1];
    encodeTeamMessage(r, "Blue", text);
    return "(hear Blue 1.00 -30 " + std::string(text) + ")";
}

TEST(StandInKeeper, TeammatesThatFallSilentAreForgottenAndTheirJobsTakenOver) {
    // Player 2 hears the goalkeeper and the ball player 9 (standing nearer the ball), then both
    // fall silent: 9's ball goes to 2 once its claim has expired, and 2 keeps goal once the
    // goalkeeper is forgotten, within the teammate time-out.
    Listener me(2, kAtX[1], kAtY[1]);
    me.wm.getBall()->setPosition(2, 0, 0);
    // Seeing the ball all along: game time is server time - 10.
    const auto cycle = [&me](float now, const std::string& hear = "") {
        me.cycle(now, hear, now - 10);
    };
    float now = 100;
    cycle(now, heardFrom(1, Role::Goalie));
    now += 0.04f;
    cycle(now, heardFrom(9, Role::Ball));
    RoleAssignment roles = rolesOf(me);
    ASSERT_EQ(roles.ballPlayer, 9);
    ASSERT_EQ(roles.role[0], Role::Goalie);
    ASSERT_EQ(roles.role[1], Role::Support);

    const float silentSince = now;
    float ballTakenAt = -1, goalTakenAt = -1;
    while (now < silentSince + 5 && (ballTakenAt < 0 || goalTakenAt < 0)) {
        now += 0.02f;
        cycle(now);
        roles = rolesOf(me);
        // 9, unheard, may still be taken for the ball; never both it and this player.
        if (ballTakenAt < 0 && roles.ballPlayer == 2) ballTakenAt = now - silentSince;
        if (goalTakenAt < 0 && me.picture.mate(1).known == false) {
            goalTakenAt = now - silentSince;
            EXPECT_EQ(roles.role[1], Role::Goalie);
        }
    }
    EXPECT_GT(ballTakenAt, 0);
    EXPECT_LE(ballTakenAt, me.settings.teammate_timeout + 0.05);
    EXPECT_GT(goalTakenAt, TeamPicture::kClaimTimeout);
    EXPECT_LE(goalTakenAt, me.settings.teammate_timeout + 0.05);
    now = silentSince + static_cast<float>(me.settings.teammate_timeout) + 0.1f;
    cycle(now);
    EXPECT_FALSE(me.picture.mate(9).known);

    // The goalkeeper back on the field (a restarted player): it keeps goal again at once.
    now += 0.02f;
    cycle(now, heardFrom(1, Role::Support));
    roles = rolesOf(me);
    EXPECT_EQ(roles.role[0], Role::Goalie);
    EXPECT_NE(roles.role[1], Role::Goalie);
}

}  // namespace
