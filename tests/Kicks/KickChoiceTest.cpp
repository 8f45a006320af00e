// How the ball play chooses its kick, as a table of situations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Kicks/KickChoice.h"
#include "Kicks/SeenRobots.h"
#include "WorldModel/WorldModel.h"

namespace {

// Infinity stands for "no opponent known": `at` uses it as the default distance, and
// `opponentSeconds` must turn it into infinite seconds rather than a finite time.
const double kNone = std::numeric_limits<double>::infinity();

// One row of the table: a situation with the play and aim point expected for it.
struct Case {
    const char* label;
    KickSituation situation;
    BallPlay play;
    double aimX;
    double aimY;
};

// gtest looks this overload up by argument-dependent lookup to print a parameter, so a failing row
// is reported by its label instead of as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

// Builds a situation from the ball's position with every other fact at its quiet default: no
// opponent, ball out of reach, the way to goal clear and no open teammate; the teammate's position
// matters only when `open` is true.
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

// The same at the own set piece.
KickSituation setPiece(KickSituation s) {
    // `s` is taken by value, so the situation passed in is left as it was and only the copy is
    // marked.
    s.setPiece = true;
    return s;
}

class KickChoiceTable : public ::testing::TestWithParam<Case> {};

// Each row runs as its own test. The aim is (10.5, 0), the goal, unless the row is a pass, which
// aims at the teammate's coordinates exactly as given.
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
        Case{"no robots known, centre spot: the ball is walked on", at(0, 0), BallPlay::Dribble,
             10.5, 0},
        Case{"no robots known, own half", at(-8, 5, kNone, true), BallPlay::Dribble, 10.5, 0},
        Case{"just beyond the long kick's reach, nobody near: dribble", at(6.4, 0),
             BallPlay::Dribble, 10.5, 0},
        Case{"within the long kick's reach: a shot", at(6.6, 0.5), BallPlay::LongKick, 10.5, 0},
        Case{"opponent on the way, later than the wind-up: long kick", at(0, 0, 4.0),
             BallPlay::LongKick, 10.5, 0},
        Case{"opponent far off: dribble", at(0, 0, 6.0), BallPlay::Dribble, 10.5, 0},
        Case{"near the goal: short kick", at(8, 1), BallPlay::ShortKick, 10.5, 0},
        Case{"just beyond the short kick's reach", at(7.4, 0), BallPlay::LongKick, 10.5, 0},
        Case{"opponent far enough to wind up", at(0, 0, 2.5), BallPlay::LongKick, 10.5, 0},
        Case{"opponent near: dribble", at(0, 0, 1.5), BallPlay::Dribble, 10.5, 0},
        Case{"set piece, opponents at their distance: long kick, no dribble",
             setPiece(at(0, 0, 2.0)), BallPlay::LongKick, 10.5, 0},
        Case{"set piece, the way blocked, nobody open: long kick, no dribble",
             setPiece(at(0, 0, 2.5, false, true, false)), BallPlay::LongKick, 10.5, 0},
        Case{"set piece near the goal: short kick", setPiece(at(8, 1, 2.0)), BallPlay::ShortKick,
             10.5, 0},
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
             at(0, 0, kNone, false, false, true, 5, 3), BallPlay::Dribble, 10.5, 0}));

// Inside `kOpponentReach` an opponent needs no time at all, and distance 0 is clamped to 0 as
// well. Beyond it, the extra distance is divided by `kOpponentSpeed`, so reach plus 1.5 speeds
// gives 1.5 s.
TEST(KickChoice, AnOpponentsSecondsToTheBall) {
    const struct {
        double distance, seconds;
    } cases[] = {{kOpponentReach, 0}, {0, 0}, {kOpponentReach + 1.5 * kOpponentSpeed, 1.5}};
    for (const auto& c : cases) EXPECT_NEAR(opponentSeconds(c.distance), c.seconds, 1e-9);
    EXPECT_TRUE(std::isinf(opponentSeconds(kNone)));
}

}  // namespace

namespace {

// Distances are measured from the ball at (5, 0). For an opponent at (8, 0.3) that is √(9 + 0.09)
// ≈ 3.015, at (6, 2) it is √5 ≈ 2.236, and at (8.5, 2.5) it is √18.5 ≈ 4.301, each checked to
// within 0.01.
TEST(SeenRobots, TheRobotsInViewFillTheKickSituation) {
    // The ball at (5, 0); the goal at (10.5, 0).
    struct Robot {
        bool mate;
        int number;
        float x, y;
        bool fallen;
        float seenAgo;
    };
    struct Case {
        const char* what;
        std::vector<Robot> robots;
        double opponentDistance;  // infinity: none
        bool blocked, open;
        // Checked only for rows where a teammate is open.
        double mateX;
    };
    const double none = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"nobody", {}, none, false, false, 0},
        {"an opponent on the way", {{false, 3, 8, 0.3f, false, 0.1f}}, 3.01, true, false, 0},
        {"an opponent aside", {{false, 3, 6, 2, false, 0.1f}}, 2.24, false, false, 0},
        {"a fallen opponent blocks nothing", {{false, 3, 8, 0, true, 0.1f}}, none, false, false, 0},
        {"one seen long ago is not there", {{false, 3, 8, 0, false, 5}}, none, false, false, 0},
        {"an open teammate ahead", {{true, 9, 8, 2, false, 0.1f}}, none, false, true, 8},
        {"a teammate behind the ball is no pass forward",
         {{true, 6, 3, 2, false, 0.1f}},
         none,
         false,
         false,
         0},
        {"a marked teammate is not open",
         {{true, 9, 8, 2, false, 0.1f}, {false, 2, 8.5f, 2.5f, false, 0.1f}},
         4.30,
         false,
         false,
         0},
        {"of two open, the one farther up",
         {{true, 7, 7, -3, false, 0.1f}, {true, 9, 9, 3, false, 0.1f}},
         none,
         false,
         true,
         9},
    };
    // A fresh world model per row, so no sighting carries over from an earlier case.
    for (const Case& c : cases) {
        WorldModel wm;
        wm.serverTime = 40;
        for (const Robot& r : c.robots) {
            // Shirt numbers start at 1, so number n fills slot n - 1 of the teammates or opponents
            // array.
            RobotSighting& s = (r.mate ? wm.teammates : wm.opponents)[r.number - 1];
            s.known = true;
            s.x = r.x;
            s.y = r.y;
            s.fallen = r.fallen;
            // With the server at 40 s, a robot seen 5 s ago has `seenAt` 35 and must count as
            // gone; 0.1 s ago gives 39.9.
            s.seenAt = 40 - r.seenAgo;
        }
        KickSituation situation;
        situation.ballX = 5;
        situation.ballY = 0;
        addSeenRobots(wm.teammates, wm.opponents, wm.serverTime, situation);
        // Infinity is checked on its own, because `EXPECT_NEAR` with two infinities computes inf -
        // inf, a NaN, and would fail.
        if (std::isinf(c.opponentDistance)) {
            EXPECT_TRUE(std::isinf(situation.opponentDistance)) << c.what;
        } else {
            EXPECT_NEAR(situation.opponentDistance, c.opponentDistance, 0.01) << c.what;
        }
        EXPECT_EQ(situation.goalBlocked, c.blocked) << c.what;
        EXPECT_EQ(situation.teammateOpen, c.open) << c.what;
        // `teammateX` carries meaning only when a teammate is open.
        if (c.open) {
            EXPECT_FLOAT_EQ(situation.teammateX, c.mateX) << c.what;
        }
    }
}

}  // namespace
