// Shooting at goal or passing with the long kick, as a table of situations, and the ball play's
// choice with the shot put in.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <utility>

#include "Kicks/ShotChoice.h"

namespace {

using Places = std::initializer_list<std::pair<double, double>>;

// Builds a situation in which each list fills its array from index 0, so the counts equal the
// lists' lengths. Left out, the lists give a situation with no other players.
ShotSituation at(double ballX, double ballY, double reach, Places opponents = {},
                 Places teammates = {}) {
    ShotSituation s;
    s.ballX = ballX;
    s.ballY = ballY;
    s.reach = reach;
    for (const auto& p : opponents) s.opponents[s.opponentCount++] = {p.first, p.second};
    for (const auto& p : teammates) s.teammates[s.teammateCount++] = {p.first, p.second};
    return s;
}

// The play expected, and, only when it is not None, the aim point and kick length it must carry.
struct Case {
    const char* label;
    ShotSituation situation;
    ShotPlay play;
    double aimX;
    double aimY;
    double length;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

class ChooseShot : public ::testing::TestWithParam<Case> {};

TEST_P(ChooseShot, ShootsWhenItCanElsePassesForward) {
    const Case& c = GetParam();
    const ShotChoice choice = chooseShot(c.situation);
    EXPECT_EQ(choice.play, c.play);
    // A None choice carries no aim, so those rows list zeros that are never compared.
    if (c.play == ShotPlay::None) return;
    EXPECT_NEAR(choice.aimX, c.aimX, 1e-6);
    EXPECT_NEAR(choice.aimY, c.aimY, 1e-6);
    EXPECT_NEAR(choice.length, c.length, 1e-6);
}

// Where a teammate at (x, y) will be: kPassLead on towards the goal's centre.
std::pair<double, double> led(double x, double y) {
    // Distance to the goal's centre, used to make the lead a unit direction scaled by kPassLead.
    // For example, a teammate at (4, 4) is moved kPassLead along the line towards the goal's
    // centre.
    const double d = std::hypot(kGoalX - x, kGoalY - y);
    return {x + kPassLead * (kGoalX - x) / d, y + kPassLead * (kGoalY - y) / d};
}

// How far inside a post the corner aims lie. A shot to a corner has length hypot(6, kInside) from
// a ball 6 m short of the goal line.
const double kInside = kGoalHalfWidth - kShotInsidePost;  // the outermost aim points' y
const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Table, ChooseShot,
    ::testing::Values(
        Case{"alone within reach: the goal's centre", at(4.5, 0, 8), ShotPlay::Shoot, 10.5, 0, 6},
        Case{"the goal just out of reach: no shot", at(2, 0, 9.4), ShotPlay::None, 0, 0, 0},
        Case{"the goal just within reach with the spare", at(2, 0, 9.5), ShotPlay::Shoot, 10.5, 0,
             8.5},
        Case{"a keeper on the left: the right corner", at(4.5, 0, 8, {{10.2, 0.4}}),
             ShotPlay::Shoot, 10.5, -kInside, std::hypot(6, kInside)},
        Case{"a keeper on the right: the left corner", at(4.5, 0, 8, {{10.2, -0.3}}),
             ShotPlay::Shoot, 10.5, kInside, std::hypot(6, kInside)},
        Case{"the keeper's far corner blocked by a defender: the nearer clear point",
             at(4.5, 0, 8, {{10.2, 0.6}, {7.5, -0.5}}), ShotPlay::Shoot, 10.5, 0, 6},
        Case{"every point blocked, a teammate ahead and free: a pass to where it goes",
             at(0, 0, 8, {{1, 0}}, {{4, 4}}), ShotPlay::Pass, led(4, 4).first, led(4, 4).second,
             std::hypot(led(4, 4).first, led(4, 4).second)},
        Case{"no shot: the teammate gaining most ground",
             at(0, 0, 7, {}, {{2, -3}, {5, 2}, {3, 0}}), ShotPlay::Pass, led(5, 2).first,
             led(5, 2).second, std::hypot(led(5, 2).first, led(5, 2).second)},
        Case{"an opponent nearer the pass's end than the teammate: the next one",
             at(0, 0, 7, {{5.7, 1.9}}, {{5, 2}, {3, -3}}), ShotPlay::Pass, led(3, -3).first,
             led(3, -3).second, std::hypot(led(3, -3).first, led(3, -3).second)},
        Case{"the pass's way blocked: none", at(0, 0, 7, {{2.5, 1}}, {{5, 2}}), ShotPlay::None, 0,
             0, 0},
        Case{"a teammate beyond the reach: none", at(-8, 0, 6, {}, {{0, 0}}), ShotPlay::None, 0, 0,
             0},
        Case{"a teammate too near for a kick: none", at(0, 0, 7, {}, {{1.5, 0}}), ShotPlay::None, 0,
             0, 0},
        Case{"a teammate behind: none", at(0, 0, 7, {}, {{-4, 0}}), ShotPlay::None, 0, 0, 0},
        Case{"no reach (no table): none", at(8, 0, 0), ShotPlay::None, 0, 0, 0},
        Case{"the ball's place not a number: none", at(kNaN, 0, 8), ShotPlay::None, 0, 0, 0}));

// A situation with only the ball's place, the nearest opponent's distance and the set-piece flag
// filled; everything else keeps its default.
KickSituation ballAt(double x, double y, double opponent, bool setPiece = false) {
    KickSituation s;
    s.ballX = x;
    s.ballY = y;
    s.opponentDistance = opponent;
    s.setPiece = setPiece;
    return s;
}

// Each row starts from a dribble. A shot or pass becomes a long kick carrying its aimY and length.
// A default ShotChoice, an opponent 1 m away, the ball at x 8 or a set piece must each leave the
// dribble as it was.
TEST(ShotChoice, ReplacesTheChoiceOnlyWhereTheLongKickHasTime) {
    ShotChoice shot;
    shot.play = ShotPlay::Shoot;
    shot.aimX = 10.5;
    shot.aimY = -0.7;
    ShotChoice pass;
    pass.play = ShotPlay::Pass;
    pass.aimX = 3;
    pass.aimY = 2;
    pass.length = 5;
    KickChoice dribble;
    dribble.play = BallPlay::Dribble;
    const double kFar = std::numeric_limits<double>::infinity();
    // Rows hold the shot by reference; shot, pass and none all outlive the loop.
    struct Row {
        const char* label;
        KickSituation situation;
        const ShotChoice& shot;
        BallPlay play;
        double aimY;
        double length;
    };
    const ShotChoice none;
    for (const Row& r : {
             Row{"a shot, nobody near", ballAt(4, 0, kFar), shot, BallPlay::LongKick, -0.7, 0},
             Row{"a pass, nobody near", ballAt(-2, 0, kFar), pass, BallPlay::LongKick, 2, 5},
             Row{"nothing to shoot or pass", ballAt(4, 0, kFar), none, BallPlay::Dribble, 0, 0},
             Row{"an opponent 1 m off: no time", ballAt(4, 0, 1.0), shot, BallPlay::Dribble, 0, 0},
             Row{"at the goal: the short kick's", ballAt(8, 0, kFar), shot, BallPlay::Dribble, 0,
                 0},
             Row{"a set piece keeps its kick", ballAt(4, 0, kFar, true), shot, BallPlay::Dribble, 0,
                 0},
         }) {
        // The dribble's own aimY and length are zero here, so the kept-dribble rows also expect
        // zeros.
        const KickChoice out = withShot(dribble, r.situation, r.shot);
        EXPECT_EQ(out.play, r.play) << r.label;
        EXPECT_NEAR(out.aimY, r.aimY, 1e-9) << r.label;
        EXPECT_NEAR(out.length, r.length, 1e-9) << r.label;
    }
}

}  // namespace
