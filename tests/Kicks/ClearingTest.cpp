// Where the challenger plays the ball it wins from an opponent.
#include <gtest/gtest.h>

#include "Kicks/Clearing.h"

namespace {

struct Case {
    const char* what;
    double ballX, ballY;
    BallPlay play;
    bool mateOpen;
    double aimX, aimY;
};

TEST(Clearing, AwayFromTheOpponentTowardsTheSideLineOrAnOpenTeammate) {
    const Case cases[] = {
        {"own half, left of the middle: 45 degrees forwards to the left line", -6, 1,
         BallPlay::ShortKick, false, -0.5, kClearanceSideLine},
        {"own half, right: to the right line", -6, -0.5, BallPlay::Dribble, false, 0,
         -kClearanceSideLine},
        {"near the line: at least 3 m forwards", -6, 5.5, BallPlay::Dribble, false, -3,
         kClearanceSideLine},
        {"on the middle line of the field: to the left", -2, 0, BallPlay::Dribble, false, 4.5,
         kClearanceSideLine},
        {"an open teammate gets it", -6, 1, BallPlay::ShortKick, true, -1, -4},
        {"the long kick keeps its aim", -6, 1, BallPlay::LongKick, false, 10.5, 0},
        {"in the other half the aim stays", 2, 1, BallPlay::ShortKick, false, 10.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KickSituation s;
        s.ballX = c.ballX;
        s.ballY = c.ballY;
        s.teammateOpen = c.mateOpen;
        s.teammateX = -1;
        s.teammateY = -4;
        KickChoice choice;
        choice.play = c.play;
        aimClearance(s, c.aimY < 0 ? -1 : 1, choice);
        EXPECT_EQ(choice.play, c.play);
        EXPECT_DOUBLE_EQ(choice.aimX, c.aimX);
        EXPECT_DOUBLE_EQ(choice.aimY, c.aimY);
    }
}

TEST(Clearing, TheSideLineThePlayerFacesSoItTurnsTheLeast) {
    struct Case {
        double heading, ballY;
        int side;
    } const cases[] = {
        {90, -3, 1},    // facing the left line
        {-170, 1, -1},  // facing the own goal, a little to the right
        {160, -1, 1},   // facing the own goal, a little to the left
        {0, -2, -1},    // facing along the field: the nearer line
        {180, 0.5, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clearanceSide(c.heading, c.ballY), c.side) << c.heading << " " << c.ballY;
}

}  // namespace
