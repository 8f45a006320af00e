// How the ball play chooses its kick, as a table of situations.
#include <gtest/gtest.h>

#include <limits>

#include "Kicks/KickChoice.h"

namespace {

const double kNone = std::numeric_limits<double>::infinity();

struct Case {
    const char* label;
    KickSituation situation;
    BallPlay play;
    double aimX;
    double aimY;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

KickSituation at(double x, double y, double opponent = kNone, bool inReach = false,
                 bool blocked = false, bool open = false, double mateX = 0, double mateY = 0) {
    KickSituation s;
    s.ballX = x;
    s.ballY = y;
    s.opponentDistance = opponent;
    s.ballInReach = inReach;
    s.goalBlocked = blocked;
    s.teammateOpen = open;
    s.teammateX = mateX;
    s.teammateY = mateY;
    return s;
}

class KickChoiceTable : public ::testing::TestWithParam<Case> {};

TEST_P(KickChoiceTable, ChoosesThePlayAndItsAim) {
    const Case& c = GetParam();
    const KickChoice choice = chooseKick(c.situation);
    EXPECT_EQ(choice.play, c.play);
    EXPECT_DOUBLE_EQ(choice.aimX, c.aimX);
    EXPECT_DOUBLE_EQ(choice.aimY, c.aimY);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KickChoiceTable,
    ::testing::Values(
        Case{"no robots known, centre spot: long kick at the goal", at(0, 0), BallPlay::LongKick,
             10.5, 0},
        Case{"no robots known, own half", at(-8, 5, kNone, true), BallPlay::LongKick, 10.5, 0},
        Case{"near the goal: short kick", at(8, 1), BallPlay::ShortKick, 10.5, 0},
        Case{"just beyond the short kick's reach", at(7.4, 0), BallPlay::LongKick, 10.5, 0},
        Case{"opponent far enough to wind up", at(0, 0, 2.5), BallPlay::LongKick, 10.5, 0},
        Case{"opponent near: dribble", at(0, 0, 1.5), BallPlay::Dribble, 10.5, 0},
        Case{"opponent at the ball, ball in reach: short kick", at(0, 0, 0.5, true),
             BallPlay::ShortKick, 10.5, 0},
        Case{"opponent at the ball, ball not in reach: dribble", at(0, 0, 0.5, false),
             BallPlay::Dribble, 10.5, 0},
        Case{"pressed near the goal: short kick", at(9, -1, 0.5), BallPlay::ShortKick, 10.5, 0},
        Case{"blocked, far teammate open: long pass", at(-2, 0, kNone, false, true, true, 5, 3),
             BallPlay::LongKick, 5, 3},
        Case{"blocked, near teammate open: short pass", at(0, 0, kNone, false, true, true, 2, -2),
             BallPlay::ShortKick, 2, -2},
        Case{"blocked and pressed, far teammate: short pass", at(0, 0, 1.0, true, true, true, 6, 4),
             BallPlay::ShortKick, 6, 4},
        Case{"blocked, nobody open: dribble", at(0, 0, kNone, false, true, false),
             BallPlay::Dribble, 10.5, 0},
        Case{"teammate open but the way is clear: at the goal",
             at(0, 0, kNone, false, false, true, 5, 3), BallPlay::LongKick, 10.5, 0}));

}  // namespace
