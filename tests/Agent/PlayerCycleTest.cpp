/*
 * Tests drive BasicAgent and Player against a ScriptedConnection that hands out scripted server
 * messages and records every text sent back. The handshake tests check the scene command and the
 * exact registration text. The cycle tests check that the first runCycle both registers and
 * answers, and that each later cycle adds exactly one effector message. They also check that
 * received joint angles reach the body, that a failed receive still answers, and that run ends
 * once receives fail. Each test builds its own WorldModel and connection, and sets the player's
 * number before the first cycle because the registration text carries it.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "Agent/Player.h"
#include "ScriptedConnection.h"
#include "WorldModel/WorldModel.h"
#include "support/CaptureFile.h"

namespace {

// An effector message: an optional beam, then the 22 joint speeds in their fixed order. What
// the speeds are depends on the decision, which has tests of its own.
bool isEffectorMessage(const std::string& text) {
    static const std::regex form(
        "(\\(beam [^()]*\\))?"
        "\\(lae1 [^()]*\\)\\(lae2 [^()]*\\)\\(lae3 [^()]*\\)\\(lae4 [^()]*\\)"
        "\\(rae1 [^()]*\\)\\(rae2 [^()]*\\)\\(rae3 [^()]*\\)\\(rae4 [^()]*\\)"
        "\\(rle1 [^()]*\\)\\(rle2 [^()]*\\)\\(rle3 [^()]*\\)\\(rle4 [^()]*\\)"
        "\\(rle5 [^()]*\\)\\(rle6 [^()]*\\)"
        "\\(lle1 [^()]*\\)\\(lle2 [^()]*\\)\\(lle3 [^()]*\\)\\(lle4 [^()]*\\)"
        "\\(lle5 [^()]*\\)\\(lle6 [^()]*\\)\\(he1 [^()]*\\)\\(he2 [^()]*\\)");
    // regex_match needs the whole text to match, so a missing joint, a joint out of order, a
    // nested parenthesis or trailing text all fail.
    return std::regex_match(text, form);
}

TEST(BasicAgentHandshake, SceneCommand) {
    WorldModel wm;
    ScriptedConnection connection;
    BasicAgent agent(&wm, &connection);
    EXPECT_TRUE(agent.sendRSG());
    EXPECT_EQ(std::vector<std::string>{"(scene rsg/agent/nao/nao.rsg)"}, connection.sent);
}

TEST(BasicAgentHandshake, RegistrationText) {
    struct Case {
        int number;
        const char* team;
        const char* text;
    };
    // The expected text keeps a space between the number and its closing parenthesis, so the
    // comparison is exact down to that space.
    const Case cases[] = {{1, "Moravelkin", "(init (unum 1 ) (teamname Moravelkin))"},
                          {7, "Blue", "(init (unum 7 ) (teamname Blue))"},
                          {11, "Blue", "(init (unum 11 ) (teamname Blue))"}};
    for (const Case& c : cases) {
        WorldModel wm;
        ScriptedConnection connection;
        BasicAgent agent(&wm, &connection);
        agent.number = c.number;
        agent.TeamName = c.team;
        EXPECT_TRUE(agent.initial());
        EXPECT_EQ(std::vector<std::string>{c.text}, connection.sent);
    }
}

TEST(PlayerCycle, RegistersOnceThenAnswersEveryMessageWithOneEffectorMessage) {
    const std::vector<std::string> capture = readCapture("standing.txt");
    ASSERT_GT(capture.size(), 100u);
    WorldModel wm;
    ScriptedConnection connection(capture);
    Player player(&wm, &connection);
    player.number = 7;

    // The first cycle sends two texts: the registration, then the answer to the first message.
    ASSERT_TRUE(player.runCycle());
    ASSERT_EQ(2u, connection.sent.size());
    // TeamName is never set in this test, so the text carries the default team name.
    EXPECT_EQ("(init (unum 7 ) (teamname Moravelkin))", connection.sent[0]);
    EXPECT_TRUE(isEffectorMessage(connection.sent[1])) << connection.sent[1];
    EXPECT_TRUE(player.init);

    // After cycle n there are n+1 sent texts; with 150 messages, the last cycle is 150 and leaves
    // 151.
    for (std::size_t cycle = 2; cycle <= capture.size(); ++cycle) {
        ASSERT_TRUE(player.runCycle()) << "cycle " << cycle;
        ASSERT_EQ(cycle + 1, connection.sent.size()) << "cycle " << cycle;
        EXPECT_TRUE(isEffectorMessage(connection.sent.back())) << "cycle " << cycle;
    }
    // next equals the capture size, so every message was taken once and none was skipped.
    EXPECT_EQ(capture.size(), connection.next);
}

TEST(PlayerCycle, ReceivedAnglesReachTheJoints) {
    WorldModel wm;
    ScriptedConnection connection(
        {"(time (now 1.5))(HJ (n raj1) (ax 12.5))(HJ (n hj2) (ax -7))"
         "(HJ (n llj6) (ax 3.25))"});
    Player player(&wm, &connection);
    player.number = 4;
    ASSERT_TRUE(player.runCycle());
    // The asserts tie raj1 to hand[0][0], hj2 to head[1] and llj6 to leg[1][5].
    EXPECT_EQ(12.5, player.hand[0][0].currentAngle);
    EXPECT_EQ(-7, player.head[1].currentAngle);
    EXPECT_EQ(3.25, player.leg[1][5].currentAngle);
}

TEST(PlayerCycle, FailedReceiveStillUpdatesAndAnswers) {
    WorldModel wm;
    ScriptedConnection connection;  // nothing to receive: every receive fails
    Player player(&wm, &connection);
    player.number = 2;
    player.str = "stale";
    wm.righthand[0] = 33;        // an empty message leaves the perceived angles alone
    wm.mFlag[0]->setView(true);  // and marks every landmark unseen
    player.hand[0][0].finalAngle = 4;

    // runCycle reports false for the failed receive, yet still answers.
    EXPECT_FALSE(player.runCycle());

    EXPECT_EQ("", player.str);
    EXPECT_FALSE(wm.mFlag[0]->getView()) << "the world model was not updated";
    EXPECT_EQ(33, player.hand[0][0].currentAngle) << "the body was not updated";
    // last_Angle takes the finalAngle that was set before the cycle.
    EXPECT_EQ(4, player.hand[0][0].last_Angle);
    ASSERT_EQ(2u, connection.sent.size());
    EXPECT_EQ("(init (unum 2 ) (teamname Moravelkin))", connection.sent[0]);
    EXPECT_TRUE(isEffectorMessage(connection.sent[1])) << connection.sent[1];
}

TEST(PlayerCycle, RunStopsOnceTheConnectionIsGone) {
    const std::vector<std::string> capture = readCapture("playon.txt");
    WorldModel wm;
    ScriptedConnection connection(capture);
    Player player(&wm, &connection);
    player.number = 9;
    // run keeps calling runCycle until a receive fails, so it ends only after the capture is used
    // up.
    player.run();
    // Every message, and the failed receive that ended the run, got one effector message.
    EXPECT_EQ(static_cast<int>(capture.size()) + 1, connection.receives);
    ASSERT_EQ(capture.size() + 2, connection.sent.size());
    // rfind with position 0 is a prefix test.
    EXPECT_EQ(0u, connection.sent[0].rfind("(init ", 0));
    for (std::size_t k = 1; k < connection.sent.size(); ++k)
        EXPECT_TRUE(isEffectorMessage(connection.sent[k])) << "message " << k;
}

}  // namespace
