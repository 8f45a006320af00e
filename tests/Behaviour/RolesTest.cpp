// Who goes to the ball and where the others stand, from one shared picture.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "Behaviour/Roles.h"

namespace {

// One player to place in a picture: its shirt number (from 1, stored at players[number - 1]),
// position, heading in degrees, whether it is down, and the role it last reported.
struct Placed {
    int number;
    float x, y, heading;
    bool fallen;
    Role reported;
};

// Builds a RoleInput with the ball known at (ballX, ballY) and home points for every slot. Only
// the listed players are marked known; every other slot keeps the RoleCandidate defaults. A number
// outside 1..kTeamSize would index past the array.
RoleInput picture(float ballX, float ballY, std::initializer_list<Placed> players,
                  TeamPhase phase = TeamPhase::PlayOn) {
    RoleInput in;
    in.ballKnown = true;
    in.ballX = ballX;
    in.ballY = ballY;
    in.phase = phase;
    // The shipped formation's home points.
    const float homeX[kTeamSize] = {-10, -8.5f, -8.5f, -6.5f, -6.5f, -6.5f, -3.5f, -3.5f, -1};
    const float homeY[kTeamSize] = {0, 2, -2, 3.5f, -3.5f, 0, -2.5f, 2.5f, 0};
    for (int k = 0; k < kTeamSize; ++k) {
        in.homeX[k] = homeX[k];
        in.homeY[k] = homeY[k];
    }
    for (const Placed& p : players) {
        // Shirt number 1 maps to slot 0, so the goalkeeper is always players[0] in these tests.
        RoleCandidate& c = in.players[p.number - 1];
        c.known = true;
        c.x = p.x;
        c.y = p.y;
        c.heading = p.heading;
        c.fallen = p.fallen;
        c.reported = p.reported;
    }
    return in;
}

// Straight-line field distance, used to check targets against the ball, the goalkeeper and each
// other.
float distance(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

// A picture and the player expected to go to the ball in it (0: nobody).
struct BallCase {
    const char* what;
    RoleInput in;
    int expected;
};

TEST(Roles, TheOneSoonestAtTheBallGoesToIt) {
    const TeamSettings settings;
    // Cases are judged one at a time with default settings. In "facing beats..." player 4 is 1.5 m
    // from the ball and faces it at heading 0, while 7 is 1.3 m off facing the same way, away from
    // the ball, so turning must cost 7 more than 0.2 m. In the hysteresis pair, the current Ball
    // reporter keeps the ball against a rival 0.5 m nearer but loses it to one 2.5 m nearer.
    const BallCase cases[] = {
        {"nearest",
         picture(0, 0,
                 {{1, -10, 0, 0, false, Role::Goalie},
                  {5, -2, 0, 0, false, Role::None},
                  {9, 3, 0, 180, false, Role::None}}),
         5},
        {"facing beats a little nearer but turned away",
         picture(0, 0, {{4, -1.5f, 0, 0, false, Role::None}, {7, 1.3f, 0, 0, false, Role::None}}),
         4},
        {"a fallen player cannot",
         picture(0, 0, {{4, -0.3f, 0, 0, true, Role::None}, {7, -3, 0, 0, false, Role::None}}), 7},
        {"the goalkeeper never does, however near",
         picture(-9.8f, 0,
                 {{1, -10, 0, 0, false, Role::Goalie}, {2, -6, 0, 180, false, Role::None}}),
         2},
        {"a player that took the set piece waits",
         picture(1, 0, {{8, 0.8f, 0, 0, false, Role::Waiting}, {9, -2, 0, 0, false, Role::None}}),
         9},
        {"hysteresis keeps the ball player",
         picture(0, 0, {{4, -1.5f, 0, 0, false, Role::Ball}, {7, -1.0f, 0, 0, false, Role::None}}),
         4},
        {"but not against one far sooner",
         picture(0, 0, {{4, -3, 0, 0, false, Role::Ball}, {7, -0.5f, 0, 0, false, Role::None}}), 7},
        {"unknown players are not counted", picture(0, 0, {{6, -5, 0, 0, false, Role::None}}), 6},
        {"nobody standing: the one down", picture(0, 0, {{6, -1, 0, 0, true, Role::None}}), 6},
        {"ties go to the lower number",
         picture(0, 0, {{6, -1, 0, 0, false, Role::None}, {3, -1, 0, 0, false, Role::None}}), 3},
    };
    for (const BallCase& c : cases) {
        const RoleAssignment roles = assignRoles(c.in, settings);
        EXPECT_EQ(roles.ballPlayer, c.expected) << c.what;
        // With nobody expected, c.expected - 1 would be -1, so the role is only checked when
        // someone is expected.
        if (c.expected != 0) {
            EXPECT_EQ(roles.role[c.expected - 1], Role::Ball) << c.what;
        }
    }
}

// Counts players given Ball or SetPiece, since both send a player to the ball. The invariant tests
// expect exactly one in play and none at the opponent's set piece.
int ballRoles(const RoleAssignment& roles) {
    int count = 0;
    for (Role role : roles.role) count += role == Role::Ball || role == Role::SetPiece;
    return count;
}

// The picture with player `number` not heard from lately.
RoleInput unheard(RoleInput in, int number) {
    // The picture is taken by value, so the caller gets a changed copy. Only heard is cleared; the
    // player stays known, with its position and its reported role.
    in.players[number - 1].heard = false;
    return in;
}

// However few can go, the ball never lies without exactly one player going to it.
TEST(Roles, ExactlyOnePlayerHasTheBallWhoeverIsLeft) {
    const TeamSettings settings;
    // Together the cases expect a fallback order. Standing, heard field players come first, then
    // fallen ones, then unheard ones, then waiting ones, and the goalkeeper only after a waiting
    // player. Within a tier the soonest wins, and ties go to the lower number.
    const BallCase cases[] = {
        {"all down: the soonest of them",
         picture(0, 0,
                 {{1, -10, 0, 0, true, Role::Goalie},
                  {4, -3, 0, 0, true, Role::Support},
                  {7, -1, 0, 0, true, Role::Support}}),
         7},
        {"one standing far beats one down at the ball",
         picture(0, 0, {{4, -0.2f, 0, 0, true, Role::Ball}, {7, -6, 0, 0, false, Role::Support}}),
         7},
        {"only the goalkeeper", picture(-2, 0, {{1, -10, 0, 0, false, Role::Goalie}}), 1},
        {"the goalkeeper down and alone", picture(-2, 0, {{1, -10, 0, 0, true, Role::Goalie}}), 1},
        {"the goalkeeper only after a waiting player",
         picture(-9, 0, {{1, -10, 0, 0, false, Role::Goalie}, {8, 0, 0, 0, false, Role::Waiting}}),
         8},
        {"a player down before a waiting one",
         picture(0, 0, {{5, -4, 0, 0, true, Role::None}, {8, 0.3f, 0, 0, false, Role::Waiting}}),
         5},
        {"one standing but unheard comes after one down",
         unheard(picture(0, 0,
                         {{4, -0.5f, 0, 0, false, Role::None}, {7, -3, 0, 0, true, Role::Support}}),
                 4),
         7},
        {"one unheard before a waiting one",
         unheard(picture(0, 0,
                         {{4, -3, 0, 0, false, Role::None}, {8, 0.3f, 0, 0, false, Role::Waiting}}),
                 4),
         4},
        {"two tied: the lower number",
         picture(0, 0, {{9, -2, 0, 0, false, Role::Ball}, {3, -2, 0, 0, false, Role::Ball}}), 3},
        {"two tied, both down",
         picture(0, 0, {{9, 0, 2, -90, true, Role::None}, {2, 0, -2, 90, true, Role::None}}), 2},
        {"all unknown but the goalkeeper, far from the ball",
         picture(8, 5, {{1, -10, 0, 0, false, Role::Goalie}}), 1},
    };
    for (const BallCase& c : cases) {
        const RoleAssignment roles = assignRoles(c.in, settings);
        EXPECT_EQ(roles.ballPlayer, c.expected) << c.what;
        EXPECT_EQ(ballRoles(roles), 1) << c.what;
        if (c.expected != 0) {
            EXPECT_EQ(roles.role[c.expected - 1], Role::Ball) << c.what;
        }
        // A known goalkeeper that is not sent to the ball must still be Goalie, so covering the
        // ball never pulls it out of goal.
        if (c.expected != 1 && c.in.players[0].known) {
            EXPECT_EQ(roles.role[0], Role::Goalie) << c.what;
        }
    }
}

// Random pictures: whoever is known, standing, down or waiting, exactly one goes to the ball in
// play and none at the opponent's set piece; nobody when nobody is known.
TEST(Roles, NoPictureLeavesTheBallWithoutAPlayer) {
    const TeamSettings settings;
    // A fixed seed draws the same 2000 pictures on every run, so a failing trial number can be
    // replayed.
    unsigned seed = 12345;
    const auto next = [&seed](int n) {
        // A linear congruential step with unsigned wrap-around. It keeps the high bits (seed >>
        // 16) and takes them modulo n, giving 0..n-1. So next(21) - 10 spans -10..10 and next(13)
        // - 6 spans -6..6.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    const Role reports[] = {Role::None, Role::Ball, Role::Support, Role::Waiting, Role::Goalie};
    for (int trial = 0; trial < 2000; ++trial) {
        // Trials 0, 10, 20, … are the opponent's set piece. The player list is empty, so the loop
        // below writes every slot directly, including heard, which picture never sets.
        RoleInput in =
            picture(static_cast<float>(next(21) - 10), static_cast<float>(next(13) - 6), {},
                    trial % 10 == 0 ? TeamPhase::OpponentSetPiece : TeamPhase::PlayOn);
        int known = 0;
        for (RoleCandidate& c : in.players) {
            // next(3) != 0 makes roughly two players in three known.
            c.known = next(3) != 0;
            c.x = static_cast<float>(next(21) - 10);
            c.y = static_cast<float>(next(13) - 6);
            c.heading = static_cast<float>(next(360) - 180);
            c.fallen = next(2) == 0;
            c.heard = next(2) == 0;
            c.reported = reports[next(5)];
            known += c.known;
        }
        const RoleAssignment roles = assignRoles(in, settings);
        const int expected = known == 0 || in.phase == TeamPhase::OpponentSetPiece ? 0 : 1;
        // ASSERT ends the test at the first failing trial rather than reporting all 2000.
        ASSERT_EQ(ballRoles(roles), expected) << "trial " << trial;
        if (expected == 1) {
            ASSERT_TRUE(in.players[roles.ballPlayer - 1].known) << "trial " << trial;
        }
    }
}

// Each player is timed to the ball it reports seeing: players that disagree on where the ball
// lies still agree on who goes.
TEST(Roles, EachPlayerIsTimedToTheBallItSees) {
    const TeamSettings settings;
    // Both players stand 4 m from the shared ball at the origin and both face it: 4 at heading 0
    // from x = -4, 7 at heading 180 from x = 4.
    RoleInput in =
        picture(0, 0, {{4, -4, 0, 0, false, Role::Support}, {7, 4, 0, 180, false, Role::Support}});
    // 4 saw the ball next to itself, 7 saw it at 3 m from itself.
    in.players[3].ballKnown = true;
    in.players[3].ballX = -3.5f;
    in.players[3].ballY = 0;
    in.players[6].ballKnown = true;
    in.players[6].ballX = 1;
    in.players[6].ballY = 0;
    EXPECT_EQ(assignRoles(in, settings).ballPlayer, 4);
    // Whichever shared ball the deciding player holds.
    in.ballX = 3.9f;
    EXPECT_EQ(assignRoles(in, settings).ballPlayer, 4);
    // One that sees no ball is timed to the shared one.
    in.players[3].ballKnown = false;
    EXPECT_EQ(assignRoles(in, settings).ballPlayer, 7);
}

TEST(Roles, NoBallPlayerAtTheOpponentsSetPieceOrWithoutABall) {
    const TeamSettings settings;
    RoleInput theirs =
        picture(3, 4, {{5, 2.5f, 4, 0, false, Role::None}}, TeamPhase::OpponentSetPiece);
    // Player 5 stands 0.5 m from the ball, yet at the opponent's set piece nobody goes to it and 5
    // gets KeepAway.
    EXPECT_EQ(assignRoles(theirs, settings).ballPlayer, 0);
    EXPECT_EQ(assignRoles(theirs, settings).role[4], Role::KeepAway);
    RoleInput lost = picture(3, 4, {{5, 2.5f, 4, 0, false, Role::None}});
    // With the ball unknown there is no ball player, even with a player 0.5 m from where it was.
    lost.ballKnown = false;
    EXPECT_EQ(assignRoles(lost, settings).ballPlayer, 0);
    RoleInput own = picture(3, 4, {{5, 2.5f, 4, 0, false, Role::None}}, TeamPhase::OwnSetPiece);
    // At the team's own set piece the nearest player gets SetPiece rather than Ball, which is why
    // ballRoles counts both.
    EXPECT_EQ(assignRoles(own, settings).role[4], Role::SetPiece);
}

// Nine players spread over the field, none fallen.
RoleInput fullTeam(float ballX, float ballY, TeamPhase phase) {
    return picture(ballX, ballY,
                   {{1, -10, 0, 0, false, Role::Goalie},
                    {2, -7, 2, 0, false, Role::None},
                    {3, -7, -2, 0, false, Role::None},
                    {4, -4, 3, 0, false, Role::None},
                    {5, -4, -3, 0, false, Role::None},
                    {6, -3, 0, 0, false, Role::None},
                    {7, -1, -2, 0, false, Role::None},
                    {8, -1, 2, 0, false, Role::None},
                    {9, 1, 0, 0, false, Role::None}},
                   phase);
}

TEST(Roles, SupportingPlacesKeepTheirDistanceWhereverTheBallIs) {
    const TeamSettings settings;
    // Some ball spots lie near edges and corners, such as (9.5, 0) and (2, -6.8), where the field
    // bounds checked below (|x| ≤ 10.5, |y| ≤ 7) squeeze the places.
    const float balls[][2] = {{0, 0}, {8, 5}, {-8, -5}, {9.5f, 0}, {-9, 6.5f}, {2, -6.8f}};
    const TeamPhase phases[] = {TeamPhase::PlayOn, TeamPhase::OwnSetPiece,
                                TeamPhase::OpponentSetPiece, TeamPhase::OpponentKickOff};
    for (const auto& ball : balls) {
        for (TeamPhase phase : phases) {
            // The opponent's kick-off is tried only with the ball on the centre spot.
            if (phase == TeamPhase::OpponentKickOff && (ball[0] != 0 || ball[1] != 0)) continue;
            const RoleInput in = fullTeam(ball[0], ball[1], phase);
            const RoleAssignment roles = assignRoles(in, settings);
            const bool theirs =
                phase == TeamPhase::OpponentSetPiece || phase == TeamPhase::OpponentKickOff;
            // At an opponent restart, supporters must keep set_piece_distance from the ball;
            // otherwise they keep the usual spacing.
            const float fromBall = theirs ? settings.set_piece_distance : settings.spacing;
            // a starts at 1, so the goalkeeper's own target is not checked. Each supporter is
            // instead checked against the goalkeeper's current position.
            for (int a = 1; a < kTeamSize; ++a) {
                if (a + 1 == roles.ballPlayer) continue;
                const float ax = roles.targetX[a], ay = roles.targetY[a];
                const std::string where =
                    "ball " + std::to_string(ball[0]) + "," + std::to_string(ball[1]) + " phase " +
                    std::to_string(static_cast<int>(phase)) + " player " + std::to_string(a + 1);
                EXPECT_LE(std::fabs(ax), 10.5f) << where;
                EXPECT_LE(std::fabs(ay), 7.0f) << where;
                // Near a corner the field's edge may squeeze the places a little.
                EXPECT_GE(distance(ax, ay, ball[0], ball[1]), fromBall - 0.35f) << where;
                EXPECT_GE(distance(ax, ay, in.players[0].x, in.players[0].y),
                          settings.spacing - 0.35f)
                    << where << ": the goalkeeper's room";
                // At the opponent's kick-off every supporter must be in its own half and outside
                // the centre circle, to within 0.05 m.
                if (phase == TeamPhase::OpponentKickOff) {
                    EXPECT_LT(ax, 0) << where;
                    EXPECT_GE(distance(ax, ay, 0, 0), settings.centre_circle - 0.05f) << where;
                }
                // Starting b above a checks each pair of supporters once.
                for (int b = a + 1; b < kTeamSize; ++b) {
                    if (b + 1 == roles.ballPlayer) continue;
                    EXPECT_GE(distance(ax, ay, roles.targetX[b], roles.targetY[b]),
                              settings.spacing - 0.35f)
                        << where << " and " << b + 1;
                }
            }
        }
    }
}

TEST(Roles, SomeSupportersAheadOfTheBallToReceiveAndSomeBehindToCover) {
    const TeamSettings settings;
    // Player 9 at (1, 0) is about 1.41 m from the ball at (2, 1), nearer than anyone else; player
    // 8 at (-1, 2), for example, is about 3.16 m away.
    const RoleInput in = fullTeam(2, 1, TeamPhase::PlayOn);
    const RoleAssignment first = assignRoles(in, settings);
    EXPECT_EQ(first.ballPlayer, 9);
    int ahead = 0, behind = 0;
    // Leaving out the goalkeeper and the ball player, seven supporters remain. One counts as ahead
    // when its target x is beyond the ball's x of 2.
    for (int k = 1; k < kTeamSize; ++k) {
        if (k + 1 == first.ballPlayer) continue;
        (first.targetX[k] > 2 ? ahead : behind)++;
    }
    EXPECT_GE(ahead, 1) << "someone ahead of the ball to receive";
    EXPECT_GE(behind, 3) << "some behind it to cover";
}

}  // namespace
