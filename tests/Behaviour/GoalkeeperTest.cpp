// The goalkeeper's choices as pure functions: where it guards, where a ball crosses a line, what
// it does, and the track of the ball's sightings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Behaviour/Goalkeeper.h"

namespace {

using goalkeeper::Choice;
using goalkeeper::Move;
using goalkeeper::Point;
using goalkeeper::Situation;

const char* moveName(Move m) {
    switch (m) {
        case Move::Guard:
            return "Guard";
        case Move::Intercept:
            return "Intercept";
        case Move::DiveLeft:
            return "DiveLeft";
        case Move::DiveRight:
            return "DiveRight";
        case Move::BlockLeft:
            return "BlockLeft";
        case Move::BlockRight:
            return "BlockRight";
        case Move::Clear:
            return "Clear";
    }
    return "?";
}

// --- Where it guards ---

struct GuardCase {
    const char* name;
    Point ball;
    Point expected;
};

class GuardPoint : public testing::TestWithParam<GuardCase> {};

TEST_P(GuardPoint, OnTheLineFromBallToGoalCentre) {
    const GuardCase& c = GetParam();
    const Point p = goalkeeper::guardPoint(c.ball);
    EXPECT_NEAR(p.x, c.expected.x, 1e-4);
    EXPECT_NEAR(p.y, c.expected.y, 1e-4);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Table, GuardPoint,
    testing::Values(
        GuardCase{"StraightAhead", {0, 0}, {-9.5f, 0}},
        // 1 m from (-10.5, 0) towards the ball: (3, 4) / 5.
        GuardCase{"LeftOfTheAxis", {-7.5f, 4}, {-10.5f + 0.6f, 0.8f}},
        GuardCase{"RightOfTheAxis", {-7.5f, -4}, {-10.5f + 0.6f, -0.8f}},
        // Nearer than twice the radius: halfway to the ball, still between ball and goal.
        GuardCase{"NearBallHalfway", {-9.7f, 0.6f}, {-10.1f, 0.3f}},
        // Level with the goal line: kept 0.2 in front of it, not inside the goal.
        GuardCase{"BallBesideTheGoal", {-10.5f, 5}, {-10.3f, 1.0f}},
        GuardCase{"BallBehindTheLine", {-11, -3}, {-10.3f, -0.98639f}},
        GuardCase{"BallOnTheGoalCentre", {-10.5f, 0}, {-9.5f, 0}},
        GuardCase{"BallUnknownNaN", {kNaN, kNaN}, {-9.5f, 0}},
        // A ball within 3.5 m: halfway out to it, at most 1.6 m, narrowing the angle of a shot
        // that arrives before any dive; back at 1 m from 4 m on, in between on the way. Beyond
        // 1 m only in front: from 60 degrees off the axis less, level with the line not at all.
        GuardCase{"NearBallHalfwayOut", {-7.5f, 0}, {-9.0f, 0}},
        GuardCase{"NearBallAsideHalfwayOut", {-8.1f, -1.8f}, {-9.3f, -0.9f}},
        // 3 m out, 70 degrees off the axis: 1 + 0.5 * 2 * cos(70) = 1.342.
        GuardCase{"NearBallFarAsideLessFarOut", {-9.474f, -2.819f}, {-10.041f, -1.2611f}},
        GuardCase{"NearBallAtMostThisFarOut", {-7.25f, 0}, {-8.9f, 0}},
        GuardCase{"BetweenNearAndFar", {-6.75f, 0}, {-9.2f, 0}},
        GuardCase{"FarBallBackAtOneMetre", {-5.5f, 0}, {-9.5f, 0}}),
    [](const testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

// --- Where a rolling ball crosses a line ---

TEST(GoalkeeperCrossing, RollingBallSlowsDown) {
    struct Case {
        const char* name;
        Point ball, velocity;
        float lineX;
        bool reaches;
        float y, time;
    };
    // 8 m/s rolls 8 / k in all (7.5 m); 4 m of it takes -ln(1 - 4 k / 8) / k seconds.
    const float k = goalkeeper::kBallDrag;
    const float fourOfEight = -std::log(1 - 4 * k / 8) / k;
    const Case cases[] = {
        {"Straight", {-6, 0}, {-8, 0}, -10, true, 0, fourOfEight},
        {"Slanting", {-6, 1}, {-8, -2}, -10, true, 0, fourOfEight},
        {"StopsShort", {-4, 0}, {-5, 0}, -10, false, 0, 0},
        {"MovingAway", {-6, 0}, {3, 1}, -10, false, 0, 0},
        {"Across", {-6, 0}, {0, 5}, -10, false, 0, 0},
        {"AlreadyPast", {-10.2f, 0}, {-3, 0}, -10, false, 0, 0},
    };
    for (const Case& c : cases) {
        const goalkeeper::Crossing x = goalkeeper::crossing(c.ball, c.velocity, c.lineX);
        EXPECT_EQ(x.reaches, c.reaches) << c.name;
        if (c.reaches) {
            EXPECT_NEAR(x.y, c.y, 1e-4) << c.name;
            EXPECT_NEAR(x.time, c.time, 1e-4) << c.name;
        }
    }
}

// --- The choice ---

struct ChoiceCase {
    const char* name;
    Situation s;
    Move move;
    Point target;  // checked for Guard, Intercept and Clear
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

Situation at(Point me, Point ball, Point velocity) {
    Situation s;
    s.me = me;
    s.ball = ball;
    s.velocity = velocity;
    return s;
}

Situation unknown(Situation s) {
    s.ballKnown = false;
    return s;
}

Situation opponentNearer(Situation s) {
    s.opponentCloser = true;
    return s;
}

Situation clearing(Situation s) {
    s.clearing = true;
    return s;
}

Situation earlyRead(Situation s) {
    s.earlyRead = true;
    return s;
}

// The goalkeeper standing on the field's axis, 0.7 m out from the goal centre.
const Point kHome{-9.8f, 0};

class GoalkeeperChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(GoalkeeperChoice, Table) {
    const ChoiceCase& c = GetParam();
    const Choice choice = goalkeeper::choose(c.s);
    EXPECT_STREQ(moveName(choice.move), moveName(c.move));
    if (c.move == Move::Guard || c.move == Move::Intercept || c.move == Move::Clear) {
        EXPECT_NEAR(choice.target.x, c.target.x, 1e-3);
        EXPECT_NEAR(choice.target.y, c.target.y, 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, GoalkeeperChoice,
    testing::Values(
        // A ball lying upfield: guard on its line; it never goes out to it.
        ChoiceCase{"FarStillBallGuards", at(kHome, {-5, 0}, {0, 0}), Move::Guard, {-9.5f, 0}},
        ChoiceCase{"FarBallAsideGuards", at(kHome, {-7.5f, 4}, {0, 0}), Move::Guard, {-9.9f, 0.8f}},
        ChoiceCase{"SlowBallJustOutsideTheAreaGuards", at(kHome, {-8.6f, 0.5f}, {0, 0}),
                   Move::Guard, goalkeeper::guardPoint({-8.6f, 0.5f})},
        ChoiceCase{"UnknownBallGuardsItsLastPlace", unknown(at(kHome, {-9, 0.5f}, {-8, 0})),
                   Move::Guard, goalkeeper::guardPoint({-9, 0.5f})},
        // A slow ball in the area: cleared, unless an opponent is nearer to it.
        ChoiceCase{"SlowBallInTheAreaIsCleared",
                   at(kHome, {-9.2f, 0.8f}, {-0.5f, 0}),
                   Move::Clear,
                   {-9.2f, 0.8f}},
        ChoiceCase{"OpponentNearerGuards", opponentNearer(at(kHome, {-9.2f, 0.8f}, {0, 0})),
                   Move::Guard, goalkeeper::guardPoint({-9.2f, 0.8f})},
        ChoiceCase{"ClearingFollowsTheBallJustOut",
                   clearing(at(kHome, {-8.4f, 0.5f}, {0, 0})),
                   Move::Clear,
                   {-8.4f, 0.5f}},
        ChoiceCase{"ClearingGivesUpFartherOut", clearing(at(kHome, {-7.9f, 0.5f}, {0, 0})),
                   Move::Guard, goalkeeper::guardPoint({-7.9f, 0.5f})},
        // Shots. At the body: step into its path (here: stand, it is already there).
        ChoiceCase{"ShotAtTheBody", at(kHome, {-6, 0}, {-8, 0}), Move::Intercept, {-9.8f, 0}},
        // A little aside, with time to step there.
        ChoiceCase{"ShotSlightlyAside",
                   at(kHome, {-6.5f, 0}, {-7, -0.5f}),
                   Move::Intercept,
                   {-9.8f, -0.2357f}},
        // Far aside and close: no time to step, so dive to the side it will pass.
        ChoiceCase{"ShotToTheLeftDives", at(kHome, {-7, 0}, {-8, 2.2f}), Move::DiveLeft, {}},
        ChoiceCase{"ShotToTheRightDives", at(kHome, {-7, 0.5f}, {-8, -3}), Move::DiveRight, {}},
        // Far aside but still far off in time: walk there for now, decide again later.
        ChoiceCase{"DistantShotAsideWalksFirst",
                   at(kHome, {-2, 0}, {-10, 1}),
                   Move::Intercept,
                   {-9.8f, 0.78f}},
        // Close shots, from 2.5 to 4 m at 6 to 9 m/s: a step while it can still reach the
        // path, else a dive at once to the side it will pass (blocks: the table below).
        ChoiceCase{"CloseShotNearTheBodySteps",
                   at(kHome, {-7.5f, 0}, {-6.9845f, 0.4656f}),
                   Move::Intercept,
                   {-9.8f, 0.1533f}},
        ChoiceCase{"CloseShotAcrossFromTheSideSteps",
                   at(kHome, {-8.5f, 1.8f}, {-3.5714f, -4.8213f}),
                   Move::Intercept,
                   {-9.8f, 0.0450f}},
        ChoiceCase{"CloseFastShotToTheLeftCornerDives",
                   at(kHome, {-8, 0}, {-8.468f, 3.0485f}),
                   Move::DiveLeft,
                   {}},
        ChoiceCase{"CloseShotToTheRightPostDives",
                   at(kHome, {-7, -1}, {-7.987f, 0.4564f}),
                   Move::DiveRight,
                   {}},
        ChoiceCase{"CloseSlowShotHalfAMetreAsideDives",
                   at(kHome, {-6.6f, 0.5f}, {-6, 0}),
                   Move::DiveLeft,
                   {}},
        // Read from the first two sightings: a dive only for a shot arriving within 0.4 s.
        ChoiceCase{"EarlyReadOfAFartherShotWaits",
                   earlyRead(at(kHome, {-7, 0}, {-8, 2.2f})),
                   Move::Intercept,
                   {-9.8f, 0.77f}},
        ChoiceCase{"EarlyReadOfACloseShotDives",
                   earlyRead(at(kHome, {-8, 0}, {-8.468f, 3.0485f})),
                   Move::DiveLeft,
                   {}},
        // Going wide of a post: let go.
        ChoiceCase{"WideShotIsLetGo", at(kHome, {-7, 0}, {-8, 3.5f}), Move::Guard,
                   goalkeeper::guardPoint({-7, 0})},
        // A shot that stops short of the goal is no shot: a ball in front of the area.
        ChoiceCase{"ShotStoppingShortGuards", at(kHome, {-3, 0}, {-7, 0}), Move::Guard, {-9.5f, 0}},
        // Moving away from the goal fast, in the area: not slow, so not cleared.
        ChoiceCase{"FastBallLeavingGuards", at(kHome, {-9, 0}, {5, 0}), Move::Guard, {-9.75f, 0}}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// --- Close shots, at the goalkeeper in its guard place ---

// Shots from 2.5 to 4 m at 6 to 9 m/s arrive within 0.2 to 0.45 s: a shot passing 0.16 to 0.35 m
// beside the body is blocked with the legs, one beyond their reach dived at, one nearer the body
// stood in; a farther shot beside the body leaves time to step.
struct CloseShot {
    const char* name;
    Point ball, velocity;
    Move move;
    Point target;  // checked for Intercept
};

void PrintTo(const CloseShot& c, std::ostream* os) { *os << c.name; }

class GoalkeeperCloseShots : public testing::TestWithParam<CloseShot> {};

TEST_P(GoalkeeperCloseShots, Table) {
    const CloseShot& c = GetParam();
    const Choice choice =
        goalkeeper::choose(at(goalkeeper::guardPoint(c.ball), c.ball, c.velocity));
    EXPECT_STREQ(moveName(choice.move), moveName(c.move));
    if (c.move == Move::Intercept) {
        EXPECT_NEAR(choice.target.x, c.target.x, 1e-3);
        EXPECT_NEAR(choice.target.y, c.target.y, 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, GoalkeeperCloseShots,
    testing::Values(
        // From 3 m straight out at 7 m/s towards y = +-0.5: 0.25 m beside the torso in 0.25 s.
        CloseShot{"BesideToTheLeftBlocks", {-7.5f, 0}, {-6.9048f, 1.1508f}, Move::BlockLeft, {}},
        CloseShot{"BesideToTheRightBlocks", {-7.5f, 0}, {-6.9048f, -1.1508f}, Move::BlockRight, {}},
        // At 8 m/s towards the corners: 0.45 m aside, beyond the leg.
        CloseShot{"IntoTheLeftCornerDives", {-7.5f, 0}, {-7.6267f, 2.4151f}, Move::DiveLeft, {}},
        CloseShot{"IntoTheRightCornerDives", {-7.5f, 0}, {-7.6267f, -2.4151f}, Move::DiveRight, {}},
        CloseShot{"AtTheBodyStands", {-7.5f, 0}, {-8, 0}, Move::Intercept, {-9.0f, 0}},
        // 0.14 m aside: the feet standing stop it; legs rolled out would open a gap for it.
        CloseShot{"WithinTheFeetStands",
                  {-7.5f, 0},
                  {-6.9697f, 0.6505f},
                  Move::Intercept,
                  {-9.0f, 0.14f}},
        // 0.31 m aside: the outstretched foot still reaches it.
        CloseShot{"AtTheLegsReachBlocks", {-7.5f, 0}, {-6.8459f, 1.4605f}, Move::BlockLeft, {}},
        // Slanting in from the side: it crosses the keeper's line 0.15 m aside, but passes only
        // 0.1 m from the torso across its path.
        CloseShot{"SlantingAtTheBodyStands",
                  {-8.5f, -1.8f},
                  {-4.8276f, 5.069f},
                  Move::Intercept,
                  {-9.5f, -0.75f}},
        // From 4 m at 6 m/s, 0.24 m aside in 0.4 s: still too soon for a step.
        CloseShot{"SlowerFromFourMetresBlocks", {-7, 0}, {-5.951f, 0.7651f}, Move::BlockLeft, {}},
        // From 4 m, guarded 1 m out: 0.3 m aside in 0.59 s, beyond a step, too early for the legs.
        CloseShot{
            "FromFourMetresAsideDives", {-6.5f, 0.3f}, {-6.8952f, -1.2067f}, Move::DiveRight, {}},
        // From 6 m, 0.33 m aside a second away: time to step into it.
        CloseShot{"FarShotBesideTheBodySteps",
                  {-4.5f, 0},
                  {-7.9823f, 0.5322f},
                  Move::Intercept,
                  {-9.5f, 0.3333f}}),
    [](const testing::TestParamInfo<CloseShot>& info) { return std::string(info.param.name); });

// --- The ball's track ---

TEST(GoalkeeperBallTrack, FitsTheVelocityOfRecentSightings) {
    goalkeeper::BallTrack track;
    Point at, v;
    track.add(1.00f, {-4, 1});
    track.add(1.06f, {-4.42f, 1.06f});
    EXPECT_FALSE(track.fit(at, v)) << "two sightings are too few";
    track.add(1.12f, {-4.84f, 1.12f});
    ASSERT_TRUE(track.fit(at, v));
    EXPECT_NEAR(v.x, -7, 1e-2);
    EXPECT_NEAR(v.y, 1, 1e-2);
    EXPECT_NEAR(at.x, -4.84f, 1e-3);
    EXPECT_NEAR(at.y, 1.12f, 1e-3);
}

TEST(GoalkeeperBallTrack, AveragesNoise) {
    goalkeeper::BallTrack track;
    // +-2 cm alternating on a ball rolling at -6 m/s.
    for (int k = 0; k < 5; ++k)
        track.add(2 + 0.06f * k, {-5 - 0.36f * k + (k % 2 ? 0.02f : -0.02f), 0});
    Point at, v;
    ASSERT_TRUE(track.fit(at, v));
    EXPECT_NEAR(v.x, -6, 0.25);
    EXPECT_NEAR(v.y, 0, 1e-3);
}

TEST(GoalkeeperBallTrack, AShotFromRestStartsTheTrackAnew) {
    goalkeeper::BallTrack track;
    for (int k = 0; k < 5; ++k) track.add(1 + 0.06f * k, {-5, 0});
    // Kicked at 7 m/s towards the goal just after the last sighting at rest.
    track.add(1.30f, {-5.35f, 0});
    track.add(1.36f, {-5.77f, 0});
    track.add(1.42f, {-6.19f, 0});
    // Only the last sighting at rest, where the ball's path began, stays with the new ones: it
    // lies on the path, so the direction is right and the speed a little low. With all the
    // sightings at rest in it the fit would give less than -4 m/s.
    Point at, v;
    ASSERT_TRUE(track.fit(at, v));
    EXPECT_NEAR(v.x, -6.65, 0.1);
    EXPECT_NEAR(v.y, 0, 1e-3);
}

TEST(GoalkeeperBallTrack, ABallPutElsewhereIsNotFittedWithItsOldPlace) {
    goalkeeper::BallTrack track;
    for (int k = 0; k < 4; ++k) track.add(1 + 0.06f * k, {0, 0});
    track.add(1.24f, {-7, 3});
    Point at, v;
    EXPECT_FALSE(track.fit(at, v));
    track.add(1.30f, {-7, 3});
    track.add(1.36f, {-7, 3});
    ASSERT_TRUE(track.fit(at, v));
    EXPECT_NEAR(v.x, 0, 1e-3);
    EXPECT_NEAR(at.x, -7, 1e-3);
}

TEST(GoalkeeperBallTrack, OldSightingsDropOutOfTheFit) {
    goalkeeper::BallTrack track;
    track.add(1.0f, {-5, 0});
    track.add(1.06f, {-5, 0});
    track.add(1.12f, {-5, 0});
    // Half a second later: the earlier ones are out of the window, two are too few.
    track.add(1.62f, {-5, 0});
    track.add(1.68f, {-5, 0});
    Point at, v;
    EXPECT_FALSE(track.fit(at, v));
}

TEST(GoalkeeperBallTrack, ReadsAKickFromTwoSightings) {
    struct Case {
        const char* name;
        Point first, second;
        float dt;
        bool fits;
        Point velocity;
    };
    const Case cases[] = {
        // 0.42 m in a vision interval: a kick at 7 m/s.
        {"Kicked", {-7, 0}, {-7.42f, 0.06f}, 0.06f, true, {-7, 1}},
        // A lying ball's sightings 2 cm apart: noise, not a kick.
        {"LyingBallNoise", {-7, 0}, {-7.02f, 0.01f}, 0.06f, false, {}},
        // Just under the kick's speed.
        {"SlowRoll", {-7, 0}, {-7.17f, 0}, 0.06f, false, {}},
        // Farther apart in time than the window: no velocity from them.
        {"TooFarApart", {-7, 0}, {-8, 0}, 0.3f, false, {}},
    };
    for (const Case& c : cases) {
        goalkeeper::BallTrack track;
        track.add(1, c.first);
        track.add(1 + c.dt, c.second);
        Point at, v;
        EXPECT_FALSE(track.fit(at, v)) << c.name;
        ASSERT_EQ(track.fitEarly(at, v, 3), c.fits) << c.name;
        if (!c.fits) continue;
        EXPECT_NEAR(v.x, c.velocity.x, 1e-2) << c.name;
        EXPECT_NEAR(v.y, c.velocity.y, 1e-2) << c.name;
        EXPECT_NEAR(at.x, c.second.x, 1e-4) << c.name;
    }
}

TEST(GoalkeeperBallTrack, EarlyReadingIsTheFitOnceThreeSightingsAreIn) {
    goalkeeper::BallTrack track;
    // +-2 cm alternating on a ball rolling at -6 m/s: the fit over all, not the last two.
    for (int k = 0; k < 4; ++k)
        track.add(2 + 0.06f * k, {-5 - 0.36f * k + (k % 2 ? 0.02f : -0.02f), 0});
    Point fitAt, fitV, earlyAt, earlyV;
    ASSERT_TRUE(track.fit(fitAt, fitV));
    ASSERT_TRUE(track.fitEarly(earlyAt, earlyV, 3));
    EXPECT_FLOAT_EQ(earlyV.x, fitV.x);
    EXPECT_FLOAT_EQ(earlyAt.x, fitAt.x);
}

}  // namespace
