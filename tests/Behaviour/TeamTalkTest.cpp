// Talking and the shared picture: who speaks when, what a listener makes of it, and what it
// ignores; players that hear each other agree on who goes to the ball.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "Behaviour/TeamPlay.h"
#include "WorldModel/WorldModel.h"

namespace {

TEST(TeamTalk, NineSpeakersTakeTurnsTwoCyclesApart) {
    int spoken[kTeamSize] = {};
    int lastSpeakerCycle = -10;
    for (int cycle = 0; cycle < 18 * 10; ++cycle) {
        const float now = 100.0f + cycle * 0.02f;  // the server's clock, in two decimals
        int speakers = 0;
        for (int number = 1; number <= kTeamSize; ++number) {
            if (!speaksNow(now, number)) continue;
            ++speakers;
            ++spoken[number - 1];
            // The server passes on a teammate's message every other cycle at most.
            EXPECT_GE(cycle - lastSpeakerCycle, 2);
            lastSpeakerCycle = cycle;
        }
        EXPECT_LE(speakers, 1);
    }
    for (int count : spoken) EXPECT_EQ(count, 10);
    EXPECT_FALSE(speaksNow(NAN, 1));
    EXPECT_FALSE(speaksNow(-1, 1));
    EXPECT_FALSE(speaksNow(0, 0));
    EXPECT_FALSE(speaksNow(0, 10));
}

TEST(TeamTalk, PlayModesAreTheTeamsPhases) {
    struct Case {
        PlayMode mode;
        TeamSide side;
        TeamPhase phase;
    };
    const Case cases[] = {
        {PM_PLAY_ON, SIDE_LEFT, TeamPhase::PlayOn},
        {PM_KICK_OFF_LEFT, SIDE_LEFT, TeamPhase::OwnSetPiece},
        {PM_KICK_OFF_LEFT, SIDE_RIGHT, TeamPhase::OpponentKickOff},
        {PM_KICK_OFF_RIGHT, SIDE_RIGHT, TeamPhase::OwnSetPiece},
        {PM_KICK_IN_RIGHT, SIDE_LEFT, TeamPhase::OpponentSetPiece},
        {PM_CORNER_KICK_LEFT, SIDE_LEFT, TeamPhase::OwnSetPiece},
        {PM_GOAL_KICK_RIGHT, SIDE_RIGHT, TeamPhase::OwnSetPiece},
        {PM_FREE_KICK_LEFT, SIDE_RIGHT, TeamPhase::OpponentSetPiece},
        // Offside of the left team: the right team kicks.
        {PM_OFFSIDE_LEFT, SIDE_LEFT, TeamPhase::OpponentSetPiece},
        {PM_OFFSIDE_LEFT, SIDE_RIGHT, TeamPhase::OwnSetPiece},
        {PM_GOAL_LEFT, SIDE_LEFT, TeamPhase::PlayOn},
    };
    for (const Case& c : cases)
        EXPECT_EQ(teamPhase(c.mode, c.side), c.phase)
            << PlayModeNames[c.mode] << " side " << c.side;
}

// One player's world model standing at (x, y) facing `heading`, the ball seen or not.
struct Listener {
    WorldModel wm;
    TeamSettings settings;
    TeamPicture picture{settings};
    int number;

    Listener(int number, float x, float y) : number(number) {
        wm.teamName = "Blue";
        wm.AgentPos.setElements(x, y, 0.5f);
    }
    // A cycle at server time `now` with game time `now` - 10 (the ball last seen at game time
    // `ballSeen`), hearing `hear` (a whole "(hear ...)" group or nothing).
    void cycle(float now, const std::string& hear = "", float ballSeen = -100) {
        wm.BallCheckTime2 = ballSeen;
        char text[64];
        std::snprintf(text, sizeof text, "(time (now %.2f))(GS (t %.2f) (pm PlayOn))", now,
                      now - 10);
        wm.update(std::string(text) + hear, 0);
        wm.BallCheckTime2 = ballSeen;
        picture.update(wm.teamView(), number, false, Role::Support);
    }
};

std::string said(const TeamReport& report, const char* team = "Blue") {
    char text[kTeamMessageLength + 1];
    encodeTeamMessage(report, team, text);
    return "(hear " + std::string(team) + " 1.00 -30 " + text + ")";
}

TeamReport standingAt(int number, float x, float y, bool ballKnown = false, float ballX = 0,
                      float ballY = 0) {
    TeamReport r;
    r.number = number;
    r.x = x;
    r.y = y;
    r.role = Role::Support;
    r.ballKnown = ballKnown;
    r.ballX = ballX;
    r.ballY = ballY;
    r.ballAge = 0.4f;
    return r;
}

TEST(TeamTalk, AListenerLearnsTeammatesAndABallItDoesNotSee) {
    Listener me(4, -5, 0);
    me.cycle(50, said(standingAt(7, 2.5f, -1.5f, true, 3.0f, -1.0f)));
    const TeamPicture::Mate& seven = me.picture.mate(7);
    ASSERT_TRUE(seven.known);
    EXPECT_NEAR(seven.x, 2.5, 0.06);
    EXPECT_NEAR(seven.y, -1.5, 0.06);
    ASSERT_TRUE(me.picture.ballKnown());
    EXPECT_TRUE(me.picture.ballFromTeammate());
    EXPECT_NEAR(me.picture.ballX(), 3.0, 0.06);

    // A teammate that stops talking is forgotten after the timeout, and so is its ball.
    me.cycle(50 + me.settings.teammate_timeout + 0.1f);
    EXPECT_FALSE(me.picture.mate(7).known);
    me.cycle(50 + me.settings.ball_timeout + 0.1f);
    EXPECT_FALSE(me.picture.ballKnown());
}

// What a teammate said about its fall and its ball role holds while it is fresh: a player whose
// later messages were lost neither stays down nor keeps the ball in the others' pictures.
TEST(TeamTalk, ClaimsToBeDownOrAtTheBallExpire) {
    struct Case {
        const char* what;
        bool fallen;
        Role role;
        float later;  // seconds after the message the roles are decided
        bool fallenThen;
        Role roleThen;
    };
    const float timeout = TeamPicture::kClaimTimeout;
    const Case cases[] = {
        {"down, just said", true, Role::Support, 0.3f, true, Role::Support},
        {"down, said just in time", true, Role::Support, timeout - 0.05f, true, Role::Support},
        {"down, said too long ago", true, Role::Support, timeout + 0.05f, false, Role::None},
        {"at the ball, just said", false, Role::Ball, 0.5f, false, Role::Ball},
        {"at the ball, said too long ago", false, Role::Ball, timeout + 0.3f, false, Role::None},
    };
    for (const Case& c : cases) {
        Listener me(4, -5, 0);
        TeamReport seven = standingAt(7, 2, 1, true, 2.5f, 1);
        seven.fallen = c.fallen;
        seven.role = c.role;
        me.cycle(50, said(seven));
        me.cycle(50 + c.later);
        ASSERT_TRUE(me.picture.mate(7).known) << c.what;
        RoleInput input;
        me.picture.fill(input);
        EXPECT_EQ(input.players[6].fallen, c.fallenThen) << c.what;
        EXPECT_EQ(input.players[6].reported, c.roleThen) << c.what;
        EXPECT_EQ(input.players[6].heard, c.roleThen != Role::None) << c.what;
        // Its own ball counts while its word does.
        EXPECT_EQ(input.players[6].ballKnown, c.roleThen != Role::None) << c.what;
    }
}

// A teammate heard lately counts as it said it is, down or standing, whatever this player sees
// of it; one not heard lately counts as seen.
TEST(TeamTalk, ATeammatesWordOnItsFallOutweighsTheSight) {
    struct Case {
        const char* what;
        bool saidDown, seenDown;
        float later;
        bool down;
    };
    const Case cases[] = {
        {"said down, seen standing", true, false, 0.2f, true},
        {"said standing, seen lying", false, true, 0.2f, false},
        {"not heard lately, seen lying", false, true, TeamPicture::kClaimTimeout + 0.2f, true},
    };
    for (const Case& c : cases) {
        Listener me(4, -5, 0);
        TeamReport seven = standingAt(7, 2, 1);
        seven.fallen = c.saidDown;
        me.cycle(50, said(seven));
        const float now = 50 + c.later;
        char text[64];
        std::snprintf(text, sizeof text, "(time (now %.2f))(GS (t %.2f) (pm PlayOn))", now,
                      now - 10);
        me.wm.update(text, 0);
        RobotSighting& sight = me.wm.teammates[6];
        sight.known = true;
        sight.x = 2;
        sight.y = 1;
        sight.fallen = c.seenDown;
        sight.seenAt = me.wm.serverTime;
        me.picture.update(me.wm.teamView(), 4, false, Role::Support);
        RoleInput input;
        me.picture.fill(input);
        EXPECT_EQ(input.players[6].fallen, c.down) << c.what;
    }
}

TEST(TeamTalk, WhatIsNotATeammatesWordIsIgnored) {
    struct Case {
        const char* what;
        std::string hear;
    };
    TeamReport offField = standingAt(7, 11.9f, 0);
    TeamReport impostor = standingAt(4, 0, 0);  // says it is the listener itself
    const Case cases[] = {
        {"an opponent with its own name", said(standingAt(7, 1, 1), "Red")},
        {"our code under the opponent's name, relabelled",
         "(hear Blue 1.00 -30 " + said(standingAt(7, 1, 1), "Red").substr(19)},
        {"a place off the field", said(offField)},
        {"a message in the listener's own number", said(impostor)},
        {"truncated", said(standingAt(7, 1, 1)).substr(0, 27) + ")"},
        {"not ours at all", "(hear Blue 1.00 -30 pass_to_me_now)"},
    };
    for (const Case& c : cases) {
        Listener me(4, -5, 0);
        me.cycle(50, c.hear);
        for (int number = 1; number <= kTeamSize; ++number) {
            if (number == 4) continue;
            EXPECT_FALSE(me.picture.mate(number).known) << c.what << ": " << c.hear;
        }
        EXPECT_FALSE(me.picture.ballFromTeammate()) << c.what;
    }
}

TEST(TeamTalk, PlayersThatHearEachOtherAgreeOnWhoGoesToTheBall) {
    // Four outfield players and the goalkeeper; only player 9 sees the ball. Each hears the
    // others in turn (one message every other cycle), then decides.
    const float places[][2] = {{-10, 0}, {-6, 2}, {-3, -2}, {1, 1}, {2.5f, 0}};
    const int numbers[] = {1, 2, 6, 7, 9};
    const float ballX = 3.5f, ballY = 0.5f;
    TeamSettings settings;
    RoleAssignment decided[5];
    for (int who = 0; who < 5; ++who) {
        Listener me(numbers[who], places[who][0], places[who][1]);
        float now = 200;
        for (int other = 0; other < 5; ++other) {
            if (other == who) continue;
            const bool sees = numbers[other] == 9;
            me.cycle(now, said(standingAt(numbers[other], places[other][0], places[other][1], sees,
                                          ballX, ballY)));
            now += 0.04f;
        }
        if (numbers[who] == 9) {
            me.wm.getBall()->setPosition(ballX, ballY, 0);
            me.cycle(now, "", now - 10);
        }
        RoleInput input;
        me.picture.fill(input);
        decided[who] = assignRoles(input, settings);
    }
    for (int who = 0; who < 5; ++who) {
        EXPECT_EQ(decided[who].ballPlayer, 9) << "player " << numbers[who];
        for (int k = 0; k < kTeamSize; ++k) EXPECT_EQ(decided[who].role[k], decided[0].role[k]);
    }
}

}  // namespace
