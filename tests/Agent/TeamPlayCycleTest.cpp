// The team play inside the player's cycle: the message goes out with the effector message in
// the player's turn only, and what teammates say reaches the roles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>

#include "Agent/Player.h"
#include "Behaviour/TeamPlay.h"
#include "WorldModel/WorldModel.h"

namespace {

struct TeamPlayer {
    WorldModel wm;
    Player player{&wm, nullptr};
    TeamSettings settings;
    TeamPlay teamPlay{settings};

    explicit TeamPlayer(int number) {
        player.number = number;
        player.TeamName = "Blue";
        player.teamPlay = &teamPlay;
        wm.teamName = "Blue";
        wm.ownNumber = number;
    }
    // One cycle of play on at server time `now`; returns the effector message.
    std::string cycle(float now, const std::string& extra = "") {
        char text[96];
        std::snprintf(text, sizeof text, "(time (now %.2f))(GS (t %.2f) (pm PlayOn) (team left))",
                      now, now - 5);
        player.str = std::string(text) + extra;
        player.Update();
        player.newDecision();
        return player.getCommand();
    }
};

TEST(TeamPlayCycle, SaysItsReportInItsTurnOnly) {
    TeamPlayer seven(7);
    static const std::regex say("\\(say ([0-9A-Za-z+-]{12})\\)");
    int said = 0;
    std::string last;
    for (int k = 0; k < 36; ++k) {
        const float now = 20.0f + k * 0.02f;
        const std::string command = seven.cycle(now);
        std::smatch found;
        const bool says = std::regex_search(command, found, say);
        EXPECT_EQ(says, speaksNow(now, 7)) << "at " << now;
        if (says) {
            ++said;
            last = found[1];
        }
    }
    EXPECT_EQ(said, 2);
    TeamReport report;
    ASSERT_TRUE(decodeTeamMessage(last, "Blue", report));
    EXPECT_EQ(report.number, 7);
}

TEST(TeamPlayCycle, ATeammateNearerTheBallTakesItAndThisPlayerSupports) {
    TeamPlayer six(6);
    // Player 9 says it stands next to the ball at (3, 0); this player saw the ball long ago.
    TeamReport nine;
    nine.number = 9;
    nine.x = 2.7f;
    nine.y = 0;
    nine.role = Role::Ball;
    nine.ballKnown = true;
    nine.ballX = 3;
    nine.ballY = 0;
    char text[kTeamMessageLength + 1];
    encodeTeamMessage(nine, "Blue", text);
    six.cycle(30, std::string("(hear Blue 25.00 10 ") + text + ")");
    EXPECT_EQ(six.teamPlay.roles().ballPlayer, 9);
    EXPECT_EQ(six.teamPlay.role(), Role::Support);
    // Its place keeps the distance from the ball and from player 9.
    const float x = six.teamPlay.roles().targetX[5], y = six.teamPlay.roles().targetY[5];
    EXPECT_GE(std::hypot(x - 3, y), six.settings.spacing - 0.01);
    EXPECT_GE(std::hypot(x - 2.7f, y), six.settings.spacing - 0.01);
    // The ball the teammate saw stands in for the player's own.
    EXPECT_NEAR(six.wm.getBall()->getPosition().get(0), 3, 0.06);
}

}  // namespace

namespace {

// Two players that hear each other hand the ball on between them as one walks away from it or
// falls: in no cycle does neither go to it, and they do not both go for longer than a message
// takes.
TEST(TeamPlayCycle, TheBallIsHandedOnWithoutAGap) {
    for (const bool falls : {false, true}) {
        isFall = false;
        TeamPlayer four(4), seven(7);
        static const std::regex say("\\(say ([0-9A-Za-z+-]{12})\\)");
        std::string heardBy[2];
        const auto cycle = [&](TeamPlayer& p, std::string& hear, float now, float x, float y,
                               double heading) {
            char text[96];
            std::snprintf(text, sizeof text,
                          "(time (now %.2f))(GS (t %.2f) (pm PlayOn) (team left))", now, now - 5);
            p.player.str = std::string(text) + hear;
            hear.clear();
            p.player.Update();
            p.wm.AgentPos.setElements(x, y, 0.5f);
            const float r = static_cast<float>(heading * 3.141592653589793 / 180);
            p.wm.GYRMatrix.setElements(std::cos(r), -std::sin(r), 0, std::sin(r), std::cos(r), 0, 0,
                                       0, 1);
            p.wm.getBall()->setPosition(0, 0, 0.04f);
            p.wm.BallCheckTime2 = p.wm.Time;
            p.player.newDecision();
            std::smatch found;
            const std::string command = p.player.getCommand();
            if (!std::regex_search(command, found, say)) return std::string();
            char heard[64];
            std::snprintf(heard, sizeof heard, "(hear Blue %.2f -30 %s)", now - 5,
                          found[1].str().c_str());
            return std::string(heard);
        };
        int neither = 0, longestBoth = 0, run = 0, handovers = 0;
        Role fourBefore = Role::None;
        for (int k = 0; k < 500; ++k) {
            const float now = 30.0f + k * 0.02f;
            // Player 4 starts next to the ball; after two seconds it walks away from it at 0.5 m/s,
            // or falls where it stands.
            const float away = k < 100 || falls ? 0 : (k - 100) * 0.01f;
            if (falls && k >= 100) four.wm.Fback = true;
            const std::string fromFour = cycle(four, heardBy[0], now, -0.8f, -away, -90);
            const std::string fromSeven = cycle(seven, heardBy[1], now, -2.5f, 1, -20);
            heardBy[1] += fromFour;
            heardBy[0] += fromSeven;
            if (k < 50) continue;  // both have heard each other
            const bool fourHas = four.teamPlay.role() == Role::Ball;
            const bool sevenHas = seven.teamPlay.role() == Role::Ball;
            neither += !fourHas && !sevenHas;
            run = fourHas && sevenHas ? run + 1 : 0;
            longestBoth = std::max(longestBoth, run);
            if (fourBefore == Role::Ball && !fourHas) ++handovers;
            fourBefore = four.teamPlay.role();
        }
        const char* how = falls ? "falling" : "walking away";
        EXPECT_EQ(seven.teamPlay.role(), Role::Ball) << how << ": the ball was never handed on";
        EXPECT_EQ(handovers, 1) << how;
        EXPECT_EQ(neither, 0) << how << ": cycles in which neither went to the ball";
        // A message every 18 cycles each.
        EXPECT_LE(longestBoth, 18) << how << ": cycles in a row in which both went to the ball";
    }
}

// The server gives the other side a free kick when the set piece's taker touches the ball again
// before anyone else: the taker waits, and plays again once another robot is at the ball.
TEST(TeamPlayCycle, TheSetPieceTakerLeavesTheBallToOthersUntilAnotherRobotIsAtIt) {
    TeamPlayer eight(8);
    const auto at = [&](float now, const char* mode, const std::string& extra = "") {
        char text[128];
        std::snprintf(text, sizeof text, "(time (now %.2f))(GS (t %.2f) (pm %s) (team left))", now,
                      now - 5, mode);
        eight.player.str = std::string(text) + extra;
        eight.player.Update();
        // The robot stands just behind the ball, which it sees.
        eight.wm.AgentPos.setElements(-0.2f, 0, 0.5f);
        eight.wm.getBall()->setPosition(0, 0, 0.04f);
        eight.wm.BallCheckTime2 = eight.wm.Time;
        eight.player.newDecision();
        eight.player.getCommand();
        return eight.teamPlay.role();
    };
    const auto said = [](float x, float y, Role role) {
        TeamReport nine;
        nine.number = 9;
        nine.x = x;
        nine.y = y;
        nine.role = role;
        char text[kTeamMessageLength + 1];
        encodeTeamMessage(nine, "Blue", text);
        return std::string("(hear Blue 7.00 10 ") + text + ")";
    };
    EXPECT_EQ(at(10.00f, "KickOff_Left"), Role::SetPiece);
    // A teammate far from the ball: the ball has somebody else to go to it.
    EXPECT_EQ(at(10.02f, "KickOff_Left", said(-5, 3, Role::Support)), Role::SetPiece);
    // Its touch turned play on.
    EXPECT_EQ(at(10.04f, "PlayOn"), Role::Waiting);
    EXPECT_EQ(at(12.00f, "PlayOn"), Role::Waiting);
    // The teammate says it stands at the ball.
    at(12.02f, "PlayOn", said(0.25f, 0.1f, Role::Ball));
    EXPECT_NE(at(12.04f, "PlayOn"), Role::Waiting);
}

}  // namespace
