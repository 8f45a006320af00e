// Who challenges, who covers and who marks whom when the opponents have the ball.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>

#include "Behaviour/Defence.h"

namespace {

// The fixed clock time for every sighting: situation() stamps each opponent with seenAt = kNow -
// age, so an age of 0 means seen at this very moment.
constexpr float kNow = 100;
// Used to feed faulty places and times into the checks on opponents and in the random test.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A teammate given by its 1-based shirt number; situation() stores it in players[number - 1].
struct Mate {
    int number;
    float x, y;
    bool fallen;
};

// An opponent given by its 0-based slot in DefenceInput::opponents, which is also the value the
// plan reports in holder and marks.
struct Opp {
    int index;
    float x, y;
    bool fallen;
    float age;  // seconds since it was seen
};

// Builds an input with the ball known at (ballX, ballY), player 1 as goalkeeper and the clock at
// kNow. ballPlayer is handed through unchanged. Players and opponents that are not listed keep
// whatever a default DefenceInput gives them.
DefenceInput situation(float ballX, float ballY, int ballPlayer, std::initializer_list<Mate> mates,
                       std::initializer_list<Opp> opponents, bool touchedLast = false) {
    DefenceInput in;
    in.ballKnown = true;
    in.ballX = ballX;
    in.ballY = ballY;
    in.ballPlayer = ballPlayer;
    in.goalie = 1;
    in.now = kNow;
    in.opponentTouchedLast = touchedLast;
    for (const Mate& m : mates) {
        // Shirt numbers must lie in 1..kTeamSize, because the number is turned straight into an
        // array index.
        RoleCandidate& p = in.players[m.number - 1];
        p.known = true;
        p.x = m.x;
        p.y = m.y;
        p.fallen = m.fallen;
    }
    // The fields follow RobotSighting's order {known, x, y, seenAt, fallen}, the same order the
    // usability table below uses.
    for (const Opp& o : opponents)
        in.opponents[o.index] = RobotSighting{true, o.x, o.y, kNow - o.age, o.fallen};
    return in;
}

// Takes the input by value and returns the changed copy, so it can wrap a situation(...) call in
// place.
DefenceInput hadBall(DefenceInput in) {
    in.opponentHadBall = true;
    return in;
}

// The keeper in goal and four outfield players in the own half.
const std::initializer_list<Mate> kBackLine = {{1, -10, 0, false},
                                               {2, -6, 1, false},
                                               {3, -5, -1.5f, false},
                                               {4, -8, 3, false},
                                               {5, -7, -2, false}};

// holder is an opponent slot, or -1 when no opponent has the ball. challenger and coverer are
// shirt numbers, with 0 for nobody. marks[k] belongs to shirt k + 1.
struct Expected {
    bool opponentHasBall;
    int holder;
    int challenger;
    int coverer;
    int marks[kTeamSize];  // per player: the opponent it marks, -1 none
};

struct DefenceCase {
    const char* what;
    DefenceInput in;
    Expected expected;
};

// In the first case the ball is at (-5.5, 0.5). Player 2 at (-6, 1) is 0.71 m from it and player 3
// at (-5, -1.5) is 2.06 m away, so 2 challenges and 3 covers. Player 4 at (-8, 3) takes the
// opponent at (-7, 4), 1.41 m off. Player 5 at (-7, -2) takes the one at (-8.5, -1), 1.80 m off.
TEST(Defence, ChallengeCoverAndMarksFollowTheSituation) {
    const DefenceCase cases[] = {
        {"opponent at the ball in the own half: nearest challenges, next covers, rest mark",
         situation(-5.5f, 0.5f, 2, kBackLine,
                   {{0, -5.3f, 0.6f, false, 0}, {1, -8.5f, -1, false, 0}, {2, -7, 4, false, 0}}),
         {true, 0, 2, 3, {-1, -1, -1, 2, 1, -1, -1, -1, -1}}},
        {"own player nearest the ball: only opponents within 5 m of the goal are marked",
         situation(-5.5f, 0.5f, 2, kBackLine,
                   {{0, -4.5f, 0.6f, false, 0}, {1, -8.5f, -1, false, 0}, {2, -3, 4, false, 0}}),
         {false, -1, 0, 0, {-1, -1, -1, -1, 1, -1, -1, -1, -1}}},
        {"a fallen opponent at the ball has no ball and is not marked",
         situation(-8, 0, 4, kBackLine, {{0, -8.1f, 0.1f, true, 0}, {1, -9, 2, true, 0}}),
         {false, -1, 0, 0, {-1, -1, -1, -1, -1, -1, -1, -1, -1}}},
        {"behind a fallen opponent the standing one has the ball",
         situation(-5.5f, 0.5f, 2, kBackLine,
                   {{0, -5.4f, 0.5f, true, 0}, {3, -5.1f, 0.7f, false, 0}}),
         {true, 3, 2, 3, {-1, -1, -1, -1, -1, -1, -1, -1, -1}}},
        {"touched last: the opponent keeps the ball while barely farther than ours",
         situation(-5.5f, 0.5f, 2, kBackLine, {{0, -4.7f, 0.5f, false, 0}}, true),
         {true, 0, 2, 3, {-1, -1, -1, -1, -1, -1, -1, -1, -1}}},
        {"had the ball in the last cycle: keeps it while barely farther than ours",
         hadBall(situation(-5.5f, 0.5f, 2, kBackLine, {{0, -4.7f, 0.5f, false, 0}})),
         {true, 0, 2, 3, {-1, -1, -1, -1, -1, -1, -1, -1, -1}}},
        {"had the ball but is far from it now: ours has it",
         hadBall(situation(-5.5f, 0.5f, 2, kBackLine, {{0, -2, 0.5f, false, 0}})),
         {false, -1, 0, 0, {-1, -1, -1, -1, -1, -1, -1, -1, -1}}},
        {"touched last but far from the ball: ours has it",
         situation(-5.5f, 0.5f, 2, kBackLine, {{0, -2, 0.5f, false, 0}}, true),
         {false, -1, 0, 0, {-1, -1, -1, -1, -1, -1, -1, -1, -1}}},
        {"ball in their half: challenge and cover, forwards there unmarked, a lurker marked",
         situation(4, 2, 8,
                   {{1, -10, 0, false}, {2, -6, 1, false}, {7, 2, -1, false}, {8, 3, 2, false}},
                   {{0, 4.2f, 2, false, 0}, {1, 6, -1, false, 0}, {2, -4, 1, false, 0}}),
         {true, 0, 8, 7, {-1, 2, -1, -1, -1, -1, -1, -1, -1}}},
        {"the goalkeeper going to the ball does not count as the challenge",
         situation(-7.5f, 0.5f, 1, kBackLine, {{0, -7.3f, 0.6f, false, 0}}),
         {true, 0, 0, 2, {-1, -1, -1, -1, -1, -1, -1, -1, -1}}},
        {"ties for the cover and a mark go to the lower number",
         situation(-4, 0, 6,
                   {{1, -10, 0, false},
                    {6, -4.5f, 0, false},
                    {2, -4, 2, false},
                    {3, -4, -2, false},
                    {4, -8, 1, false},
                    {5, -8, -1, false}},
                   {{0, -3.8f, 0, false, 0}, {1, -8.8f, 0, false, 0}}),
         {true, 0, 6, 2, {-1, -1, -1, 1, -1, -1, -1, -1, -1}}},
        {"fallen teammates neither cover nor mark",
         situation(-5.5f, 0.5f, 2,
                   {{1, -10, 0, false}, {2, -6, 1, false}, {3, -5, -3, true}, {4, -8, 3, false}},
                   {{0, -5.3f, 0.6f, false, 0}, {1, -8.5f, -1, false, 0}}),
         {true, 0, 2, 4, {-1, -1, -1, -1, -1, -1, -1, -1, -1}}},
        {"more opponents than markers: the nearest the goal are marked",
         situation(-5.5f, 0.5f, 2, kBackLine,
                   {{0, -5.3f, 0.6f, false, 0},
                    {1, -9, 1, false, 0},
                    {2, -8, -2, false, 0},
                    {3, -3, -4, false, 0}}),
         {true, 0, 2, 3, {-1, -1, -1, 1, 2, -1, -1, -1, -1}}},
    };
    // SCOPED_TRACE attaches the case's text to every failure inside this loop body, so a failing
    // case can be told apart.
    for (const DefenceCase& c : cases) {
        SCOPED_TRACE(c.what);
        const DefencePlan plan = planDefence(c.in);
        EXPECT_EQ(plan.opponentHasBall, c.expected.opponentHasBall);
        EXPECT_EQ(plan.holder, c.expected.holder);
        EXPECT_EQ(plan.challenger, c.expected.challenger);
        EXPECT_EQ(plan.coverer, c.expected.coverer);
        // Streaming k + 1 into the message names the failing shirt number rather than the array
        // index.
        for (int k = 0; k < kTeamSize; ++k) EXPECT_EQ(plan.marks[k], c.expected.marks[k]) << k + 1;
    }
}

// Uses the same scene as the first table case.
TEST(Defence, PointsStandBetweenTheDangerAndTheGoal) {
    const DefencePlan plan = planDefence(situation(
        -5.5f, 0.5f, 2, kBackLine, {{0, -5.3f, 0.6f, false, 0}, {1, -8.5f, -1, false, 0}}));
    // A fatal assert, because the point checks below only mean something when player 2 challenges.
    ASSERT_EQ(plan.challenger, 2);
    // The challenge point 0.4 m from the ball towards the goal, the cover 2 m.
    EXPECT_NEAR(std::hypot(plan.challengeX + 5.5f, plan.challengeY - 0.5f), 0.4f, 1e-4f);
    // goalSideOf is the same test checked on its own in GoalSideOfTheBall: the point must lie on
    // the line from the ball towards the goal, nearer the goal.
    EXPECT_TRUE(goalSideOf(plan.challengeX, plan.challengeY, -5.5f, 0.5f));
    EXPECT_NEAR(std::hypot(plan.coverX + 5.5f, plan.coverY - 0.5f), 2.0f, 1e-4f);
    EXPECT_TRUE(goalSideOf(plan.coverX, plan.coverY, -5.5f, 0.5f));
    // The marker of the opponent at (-8.5, -1) stands goal-side of it, within 1.5 m.
    const int marker = 5;
    ASSERT_EQ(plan.marks[marker - 1], 1);
    const float mx = plan.markX[marker - 1], my = plan.markY[marker - 1];
    EXPECT_LT(std::hypot(mx + 8.5f, my + 1), 1.5f);
    // The marker must stand nearer the goal centre than the opponent it marks.
    EXPECT_LT(std::hypot(mx - kOwnGoalX, my - kOwnGoalY), std::hypot(-8.5f - kOwnGoalX, -1.0f));
}

// Each case puts the opponent with the ball 0.2 m upfield of the ball, plus a second opponent near
// the goal that must be marked.
TEST(Defence, CoverAndMarksLeaveTheGoalkeeperRoom) {
    struct Case {
        const char* what;
        float ballX, ballY;
        float markedX, markedY;  // a second opponent, to be marked
        bool cover;
    } const cases[] = {
        {"ball 2.7 m out: the cover stands short of the goal", -8, 1, -9.8f, -0.5f, true},
        {"ball at the goal mouth: nothing behind it to cover", -9, 1, -10.2f, 0.3f, false},
        {"opponent on the goalkeeper", -6, 2, -9.9f, 0.1f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DefencePlan plan = planDefence(situation(
            c.ballX, c.ballY, 2, kBackLine,
            {{0, c.ballX + 0.2f, c.ballY, false, 0}, {1, c.markedX, c.markedY, false, 0}}));
        ASSERT_TRUE(plan.opponentHasBall);
        const auto roomy = [](float x, float y) {
            // Both distances must be at least 1.5 m: one from the goal centre, one from the
            // goalkeeper's spot. The 1e-4 allowance keeps a point placed exactly 1.5 m away from
            // failing on float rounding.
            return std::hypot(x - kOwnGoalX, y - kOwnGoalY) >= 1.5f - 1e-4f &&
                   std::hypot(x + 10, y) >= 1.5f - 1e-4f;  // the goalkeeper at (-10, 0)
        };
        // A coverer of 0 means no cover was planned, which is what the goal-mouth case expects.
        EXPECT_EQ(plan.coverer != 0, c.cover);
        if (plan.coverer != 0) {
            EXPECT_TRUE(roomy(plan.coverX, plan.coverY)) << plan.coverX << "," << plan.coverY;
        }
        int markers = 0;
        for (int k = 0; k < kTeamSize; ++k) {
            // Only markers of opponent slot 1, the second opponent, are checked for room.
            if (plan.marks[k] != 1) continue;
            ++markers;
            EXPECT_TRUE(roomy(plan.markX[k], plan.markY[k]))
                << plan.markX[k] << "," << plan.markY[k];
        }
        // Exactly one player may mark that opponent, so it is neither left free nor doubled up on.
        EXPECT_EQ(markers, 1);
    }
}

// A point (x, y), the distance away to move it towards the goal, and where the result should land.
struct GoalSideCase {
    float x, y, away;
    float expectedX, expectedY;
};

// In the 3-4-5 row the step from (-6.5, 3) to (-7.3, 2.4) is (-0.8, -0.6), which is 1 m along a
// 4:3 slope. The last three rows show the result is clamped: it stays at x >= -10.2 and inside the
// side line.
TEST(Defence, GoalSidePointsForATableOfPlaces) {
    const GoalSideCase cases[] = {
        {0, 0, 0.4f, -0.4f, 0},           // straight towards the goal
        {-6.5f, 3, 1, -7.3f, 2.4f},       // a 3-4-5 triangle
        {-7.5f, 4, 6, -10.2f, 0},         // nearer the goal than `away`: on the goal line
        {-10.5f, 0, 1, -10.2f, 0},        // on the goal: kept on the field
        {-11, 7.4f, 0.2f, -10.2f, 6.7f},  // beyond the corner: clamped inside
    };
    for (const GoalSideCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " by " << c.away);
        float x, y;
        // Returns its result through the x and y out-parameters.
        goalSidePoint(c.x, c.y, c.away, x, y);
        EXPECT_NEAR(x, c.expectedX, 1e-4f);
        EXPECT_NEAR(y, c.expectedY, 1e-4f);
    }
}

// The row at -0.05 shows that being barely nearer the goal than the ball is not enough to count as
// goal side.
TEST(Defence, GoalSideOfTheBall) {
    struct Case {
        float px, py, ballX, ballY;
        bool goalSide;
    } const cases[] = {
        {-1, 0, 0, 0, true},         // on the line, nearer the goal
        {1, 0, 0, 0, false},         // behind the ball
        {-1, 1, 0, 0, false},        // nearer the goal, but off the line
        {-0.05f, 0, 0, 0, false},    // level with the ball
        {-10, 0, -10.5f, 0, false},  // a ball on the goal has no goal side
    };
    for (const Case& c : cases)
        EXPECT_EQ(goalSideOf(c.px, c.py, c.ballX, c.ballY), c.goalSide)
            << c.px << "," << c.py << " ball " << c.ballX << "," << c.ballY;
}

// Each sighting is checked twice: directly with usableOpponent, and by how planDefence treats it
// as the only opponent.
TEST(Defence, StaleOrImpossibleOpponentsAreIgnored) {
    struct Case {
        const char* what;
        RobotSighting opponent;
        bool usable;
    } const cases[] = {
        {"fresh, on the field", {true, -8, 1, kNow - 0.5f, false}, true},
        {"just beyond the line", {true, -10.9f, 7.4f, kNow, false}, true},
        {"never seen", {false, -8, 1, kNow, false}, false},
        {"stale", {true, -8, 1, kNow - 2.5f, false}, false},
        {"seen in the future", {true, -8, 1, kNow + 1, false}, false},
        {"off the field", {true, -14, 1, kNow, false}, false},
        {"off the side", {true, -8, -9, kNow, false}, false},
        {"NaN place", {true, kNaN, 1, kNow, false}, false},
        {"NaN time", {true, -8, 1, kNaN, false}, false},
        {"infinite place", {true, -8, std::numeric_limits<float>::infinity(), kNow, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(usableOpponent(c.opponent, kNow), c.usable);
        // As the only opponent, at the ball near the goal: it is defended against only when
        // usable, and nobody is sent after a faulty one.
        DefenceInput in = situation(-8, 1, 2, kBackLine, {});
        // The ball is placed on the opponent so that a usable one would be the holder. Non-finite
        // coordinates fall back to (-8, 1) so the ball itself stays valid.
        in.ballX = std::isfinite(c.opponent.x) ? c.opponent.x : -8;
        in.ballY = std::isfinite(c.opponent.y) ? c.opponent.y : 1;
        // Slot 4 is why a usable opponent is expected as holder 4.
        in.opponents[4] = c.opponent;
        const DefencePlan plan = planDefence(in);
        EXPECT_EQ(plan.opponentHasBall, c.usable);
        EXPECT_EQ(plan.holder, c.usable ? 4 : -1);
    }
}

// Random scenes with faulty opponents, including sightings from the future and stale ones.
// Whatever the plan picks, its points must be finite and within 10.5 by 7 m.
TEST(Defence, NoDefenderIsSentOffTheField) {
    // A fixed seed keeps every run of the 500 rounds the same, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> wide(-20, 20);
    // Ages from -1 to 4 s give some sightings stamped in the future and some stale ones.
    std::uniform_real_distribution<float> age(-1, 4);
    const float junk[] = {kNaN, std::numeric_limits<float>::infinity(), 1e30f, -1e30f};
    for (int round = 0; round < 500; ++round) {
        DefenceInput in =
            situation(wide(random) / 2, wide(random) / 3, 1 + round % kTeamSize, kBackLine, {});
        for (int k = 0; k < kTeamSize; ++k) {
            in.players[k].known = true;
            in.players[k].x = wide(random) / 2;
            in.players[k].y = wide(random) / 3;
            RobotSighting& o = in.opponents[k];
            o.known = true;
            // In each round, opponent round % 5 (when it is below kTeamSize) gets a junk x, chosen
            // from the four junk values by round % 4.
            o.x = round % 5 == k ? junk[round % 4] : wide(random);
            o.y = wide(random) / 2;
            o.seenAt = kNow - age(random);
            o.fallen = k % 4 == 0;
        }
        in.opponentTouchedLast = round % 2 == 0;
        const DefencePlan plan = planDefence(in);
        const auto onField = [](float x, float y) {
            return std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= 10.5f &&
                   std::fabs(y) <= 7.0f;
        };
        if (plan.challenger != 0) {
            EXPECT_TRUE(onField(plan.challengeX, plan.challengeY));
        }
        if (plan.coverer != 0) {
            EXPECT_TRUE(onField(plan.coverX, plan.coverY));
        }
        for (int k = 0; k < kTeamSize; ++k) {
            if (plan.marks[k] < 0) continue;
            EXPECT_TRUE(onField(plan.markX[k], plan.markY[k]));
            // A planned mark must point at an opponent that passes usableOpponent.
            EXPECT_TRUE(usableOpponent(in.opponents[plan.marks[k]], kNow));
            // The goalkeeper (shirt in.goalie) never marks.
            EXPECT_NE(k + 1, in.goalie);
        }
    }
}

// Checks which players applyDefence moves: only those the plan gives a cover or mark point get new
// targets.
TEST(Defence, TheCoverAndTheMarkersTakeTheirPointsTheOthersKeepTheirs) {
    const DefencePlan plan = planDefence(situation(
        -5.5f, 0.5f, 2, kBackLine, {{0, -5.3f, 0.6f, false, 0}, {1, -8.5f, -1, false, 0}}));
    RoleAssignment roles;
    roles.ballPlayer = 2;
    for (int k = 0; k < kTeamSize; ++k) {
        // Player 1 is goalkeeper, player 2 goes to the ball, and every other player supports.
        roles.role[k] = k == 0 ? Role::Goalie : (k == 1 ? Role::Ball : Role::Support);
        // Sentinel targets 100 + k and 200 + k show afterwards which entries were left untouched.
        roles.targetX[k] = 100 + k;
        roles.targetY[k] = 200 + k;
    }
    applyDefence(plan, roles);
    EXPECT_FLOAT_EQ(roles.targetX[2], plan.coverX);  // player 3 covers
    EXPECT_FLOAT_EQ(roles.targetY[2], plan.coverY);
    EXPECT_FLOAT_EQ(roles.targetX[4], plan.markX[4]);  // player 5 marks
    EXPECT_FLOAT_EQ(roles.targetY[4], plan.markY[4]);
    // Indices 0, 1, 3 and 5 are players 1, 2, 4 and 6. With only two opponents in this scene,
    // player 4 has no mark.
    for (int k : {0, 1, 3, 5}) {
        EXPECT_FLOAT_EQ(roles.targetX[k], 100 + k) << k + 1;
        EXPECT_FLOAT_EQ(roles.targetY[k], 200 + k) << k + 1;
    }
}

// BallContact keeps state between update calls: once an opponent is at the ball, it stays the last
// toucher until one of ours is nearer.
TEST(Defence, BallContactRemembersWhoWasAtTheBallLast) {
    // An infinite distance stands for a side of which no robot is known.
    constexpr float kFar = std::numeric_limits<float>::infinity();
    struct Step {
        float own, opponent;
        bool opponentLast;
    } const steps[] = {
        {2, 3, false},        // nobody at the ball
        {1, 0.3f, true},      // an opponent reaches it
        {1.5f, 2, true},      // it played the ball away: still theirs
        {0.3f, 0.2f, true},   // both near, the opponent nearer
        {0.2f, 0.3f, false},  // ours nearer
        {kFar, 0.1f, true},   // none of ours known
        {0.1f, kFar, false},
    };
    BallContact contact;
    for (const Step& s : steps) {
        // Called with our nearest distance to the ball first, then the opponents' nearest
        // distance.
        contact.update(s.own, s.opponent);
        EXPECT_EQ(contact.opponentLast(), s.opponentLast) << s.own << " " << s.opponent;
    }
}

}  // namespace
