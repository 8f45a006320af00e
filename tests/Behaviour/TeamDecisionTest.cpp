// The team's decision as a pure function of the team picture: the role, the place, whose ball it
// plays and the robots in the way, for a table of pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Behaviour/TeamPlay.h"
#include "WorldModel/WorldModel.h"

namespace {

struct Picture {
    const char* what;
    int number;      // this player
    float meX, meY;  // where it stands
    bool seesBall;   // it saw the ball itself in this cycle
    float ownBallX, ownBallY;
    bool mateSpeaks;  // player 9 says it stands at (mateX, mateY) with the ball at (3, 0)
    float mateX, mateY;
    // The decision.
    Role role;
    bool teammateBall;
    float ballX, ballY;
    int obstacles;
};

TEST(TeamDecision, FromThePicture) {
    const Picture pictures[] = {
        {"a teammate at the ball it saw, this player far and blind", 6, -4, 2, false, 0, 0, true,
         2.7f, 0, Role::Support, true, 3, 0, 1},
        {"this player at the ball it sees, nobody talking", 6, 2.8f, 0, true, 3, 0, false, 0, 0,
         Role::Ball, false, 3, 0, 0},
        {"this player nearer its own newer ball than the talking teammate", 6, 2.9f, 1, true, 3, 1,
         true, -3, 0, Role::Ball, false, 3, 1, 1},
        {"the goalkeeper keeps goal whoever is at the ball", 1, -10, 0, true, 3, 0, true, 2.7f, 0,
         Role::Goalie, false, 3, 0, 1},
    };
    for (const Picture& p : pictures) {
        TeamSettings settings;
        TeamPlay team(settings);
        WorldModel wm;
        wm.teamName = "Blue";
        wm.AgentPos.setElements(p.meX, p.meY, 0.5f);
        const float now = 40;
        char text[64];
        std::snprintf(text, sizeof text, "(time (now %.2f))(GS (t %.2f) (pm PlayOn))", now,
                      now - 10);
        std::string message = text;
        if (p.mateSpeaks) {
            TeamReport nine;
            nine.number = 9;
            nine.x = p.mateX;
            nine.y = p.mateY;
            nine.role = Role::Ball;
            nine.ballKnown = true;
            nine.ballX = 3;
            nine.ballY = 0;
            nine.ballAge = 0.4f;
            char said[kTeamMessageLength + 1];
            encodeTeamMessage(nine, "Blue", said);
            message += std::string("(hear Blue 39.00 -30 ") + said + ")";
        }
        wm.update(message, 0);
        wm.BallCheckTime2 = p.seesBall ? now - 10 : -100;
        wm.getBall()->getPosition().set(0, p.ownBallX);
        wm.getBall()->getPosition().set(1, p.ownBallY);
        char sayText[24] = {};
        team.listenAndSpeak(wm.teamView(), p.number, false, sayText);

        TeamDecisionInput input;
        input.mode = PM_PLAY_ON;
        input.side = SIDE_LEFT;
        input.number = p.number;
        for (int k = 0; k < kTeamSize; ++k) input.homeX[k] = -8.0f + k;
        const TeamDecision& d = team.decide(input);
        EXPECT_EQ(d.role, p.role) << p.what;
        EXPECT_EQ(d.role, team.role()) << p.what;
        EXPECT_EQ(d.teammateBall, p.teammateBall) << p.what;
        if (p.role != Role::Goalie) {
            EXPECT_NEAR(d.ballX, p.ballX, 0.06) << p.what;
            EXPECT_NEAR(d.ballY, p.ballY, 0.06) << p.what;
        }
        EXPECT_EQ(d.obstacleCount, p.obstacles) << p.what;
        EXPECT_FLOAT_EQ(d.clearance, static_cast<float>(settings.clearance)) << p.what;
        // The place is the one the roles gave this player.
        EXPECT_EQ(d.targetX, team.roles().targetX[p.number - 1]) << p.what;
        EXPECT_EQ(d.targetY, team.roles().targetY[p.number - 1]) << p.what;
    }
}

}  // namespace
