/*
 * Checks how WorldModel::update reads the accelerometer, game state, team side and gyroscope from
 * server messages, and what a message without those parts leaves unchanged. Each test builds a
 * fresh WorldModel, sets its public fields directly where needed, feeds it one or more message
 * strings, and inspects the fields afterwards. Some tests depend on state carried from one update
 * to the next, so the order of their updates matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "WorldModel/WorldModel.h"
#include "WorldModelTestSupport.h"

using wmtest::expectMatrix;
using wmtest::expectVector;
using wmtest::kIdentity;
using wmtest::kRz90;
using wmtest::vec;

// The expected LASTacc equals the filtered value from before the message, so a torso reading first
// saves the old value and then filters. Take "first reading": z becomes 0.9*0 + 0.1*10 = 1. A
// missing atom, or a missing a child, is filtered as if it repeated the old value. A reading for
// another body, or one without n, changes neither vector.
TEST(Accelerometer, FilterCases) {
    // The filter as the agent forms it, in single precision.
    auto filter = [](float last, float raw) { return 0.9f * last + 0.1f * raw; };
    struct Case {
        const char* name;
        Vector<float, 3> before;  // filtered value before the message
        const char* percept;
        Vector<float, 3> after;
        Vector<float, 3> last;
    };
    const Case cases[] = {
        {"first reading", vec(0, 0, 0), "(ACC (n torso) (a 0 0 10))", vec(0, 0, 1), vec(0, 0, 0)},
        {"three atoms", vec(1, 2, 3), "(ACC (n torso) (a 11 -8 3))",
         vec(filter(1, 11), filter(2, -8), filter(3, 3)), vec(1, 2, 3)},
        {"two atoms keep z", vec(1, 2, 3), "(ACC (n torso) (a 11 12))",
         vec(filter(1, 11), filter(2, 12), filter(3, 3)), vec(1, 2, 3)},
        {"no a", vec(1, 2, 3), "(ACC (n torso))", vec(filter(1, 1), filter(2, 2), filter(3, 3)),
         vec(1, 2, 3)},
        {"other body", vec(1, 2, 3), "(ACC (n head) (a 50 50 50))", vec(1, 2, 3), vec(1, 2, 3)},
        {"no n", vec(1, 2, 3), "(ACC (a 50 50 50))", vec(1, 2, 3), vec(1, 2, 3)},
        {"text reads 0", vec(1, 2, 3), "(ACC (n torso) (a x 0 0))",
         vec(filter(1, 0), filter(2, 0), filter(3, 0)), vec(1, 2, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldModel wm;
        wm.acctorso = c.before;
        // The sentinel differs from every before value, so the check below shows whether update
        // copied the old value.
        wm.LASTacc = vec(-5, -5, -5);
        wm.update(c.percept, 0);
        // The tolerance is zero, so the lambda must round in single precision exactly as the agent
        // does.
        expectVector(wm.acctorso, c.after.get(0), c.after.get(1), c.after.get(2), 0);
        expectVector(wm.LASTacc, c.last.get(0), c.last.get(1), c.last.get(2), 0);
    }
    // The filtered value of a value with itself moves by rounding only.
    EXPECT_NEAR(filter(3, 3), 3, 1e-6);
}

// LASTacc is copied only when a torso accelerometer reading arrives, not on every message.
TEST(Accelerometer, NoPerceptLeavesBothValues) {
    WorldModel wm;
    wm.acctorso = vec(1, 2, 3);
    wm.LASTacc = vec(4, 5, 6);
    wm.update("(GS (t 1) (pm PlayOn))", 0);
    expectVector(wm.acctorso, 1, 2, 3, 0);
    expectVector(wm.LASTacc, 4, 5, 6, 0);
}

TEST(GameState, TimeAndPlayMode) {
    WorldModel wm;
    EXPECT_EQ(wm.getPlayMode(), PM_ILLEGAL);
    wm.update("(time (now 3.1))(GS (sl 0) (sr 0) (t 12.30) (pm PlayOn))", 0);
    EXPECT_FLOAT_EQ(wm.Time, 12.3f);
    EXPECT_EQ(wm.getPlayMode(), PM_PLAY_ON);
    EXPECT_TRUE(wm.isPlayOn());
    EXPECT_FALSE(wm.isBeforeKickOff());

    // Missing children or atoms keep the values.
    wm.update("(GS (t) (pm))", 0);
    wm.update("(GS (sl 0))", 0);
    EXPECT_FLOAT_EQ(wm.Time, 12.3f);
    EXPECT_EQ(wm.getPlayMode(), PM_PLAY_ON);

    // An unknown play-mode name does not keep the earlier mode; it sets PM_ILLEGAL.
    wm.update("(GS (t 13) (pm SomethingNew))", 0);
    EXPECT_FLOAT_EQ(wm.Time, 13);
    EXPECT_EQ(wm.getPlayMode(), PM_ILLEGAL);
}

// Mode names are matched case-sensitively, so "playon" gives PM_ILLEGAL. Both goal modes count as
// before kick-off.
TEST(GameState, PlayModeQueries) {
    struct Case {
        const char* text;
        PlayMode mode;
        bool beforeKickOff;
        bool playOn;
    };
    const Case cases[] = {
        {"BeforeKickOff", PM_BEFORE_KICK_OFF, true, false},
        {"Goal_Left", PM_GOAL_LEFT, true, false},
        {"Goal_Right", PM_GOAL_RIGHT, true, false},
        {"PlayOn", PM_PLAY_ON, false, true},
        {"KickOff_Left", PM_KICK_OFF_LEFT, false, false},
        {"goal_kick_right", PM_GOAL_KICK_RIGHT, false, false},
        {"playon", PM_ILLEGAL, false, false},
    };
    for (const Case& c : cases) {
        WorldModel wm;
        wm.update(std::string("(GS (t 0) (pm ") + c.text + "))", 0);
        EXPECT_EQ(wm.getPlayMode(), c.mode) << c.text;
        EXPECT_EQ(wm.isBeforeKickOff(), c.beforeKickOff) << c.text;
        EXPECT_EQ(wm.isPlayOn(), c.playOn) << c.text;
    }
}

// On the right side the landmarks are turned by 180 degrees. Landmark 1, at (-10.5, 1.05, 0.8) for
// the left side, is placed at (10.5, -1.05, 0.8). A later team child does not change the side.
TEST(TeamSide, TakenFromTheFirstTeamChildOnly) {
    WorldModel wm;
    wm.update("(GS (t 0) (pm BeforeKickOff))", 0);
    EXPECT_FALSE(wm.rorl);
    EXPECT_EQ(wm.teamside, SIDE_NONE);
    wm.update("(GS (unum 8) (team right) (t 0) (pm BeforeKickOff))", 0);
    EXPECT_TRUE(wm.rorl);
    EXPECT_EQ(wm.teamside, SIDE_RIGHT);
    expectVector(wm.mFlag[1]->getPosition(), 10.5, -1.05, 0.8, 1e-6);
    wm.update("(GS (unum 8) (team left) (t 0) (pm BeforeKickOff))", 0);
    EXPECT_EQ(wm.teamside, SIDE_RIGHT);
}

// A team child without an atom still sets rorl. That latches SIDE_NONE, so the later "left" is
// ignored and every landmark stays at the origin.
TEST(TeamSide, TeamWithoutAtomLatchesNoSide) {
    WorldModel wm;
    wm.update("(GS (team) (t 0) (pm BeforeKickOff))", 0);
    EXPECT_TRUE(wm.rorl);
    EXPECT_EQ(wm.teamside, SIDE_NONE);
    wm.update("(GS (team left) (t 0) (pm BeforeKickOff))", 0);
    EXPECT_EQ(wm.teamside, SIDE_NONE);
    for (Flag* flag : wm.mFlag) expectVector(flag->getPosition(), 0, 0, 0, 0);
}

// A z rate of 4500 becomes a 90-degree turn about z. The rates apply only for the torso and only
// with all three atoms. Any other reading leaves the identity.
TEST(GyroPercept, RatesReadOnlyForTheTorso) {
    struct Case {
        const char* percept;
        std::vector<float> rows;
    };
    const Case cases[] = {
        {"(GYR (n torso) (rt 0 0 4500))", kRz90}, {"(GYR (n head) (rt 0 0 4500))", kIdentity},
        {"(GYR (rt 0 0 4500))", kIdentity},       {"(GYR (n torso))", kIdentity},
        {"(GYR (n torso) (rt 0 0))", kIdentity},  {"", kIdentity},
    };
    for (const Case& c : cases) {
        WorldModel wm;
        wm.update("(GS (t 0) (pm PlayOn))", 0);
        wm.update(c.percept, 0);
        expectMatrix(wm.GYRMatrix, c.rows, 1e-6);
    }
}

TEST(GyroPercept, StoppedPlayKnownFromEarlierMessagesResetsWithoutGyro) {
    WorldModel wm;
    wm.update("(GS (t 0) (pm PlayOn))(GYR (n torso) (rt 0 0 4500))", 0);
    expectMatrix(wm.GYRMatrix, kRz90, 1e-6);
    // Tipped about the torso's forward axis by 20 degrees.
    wm.update("(GYR (n torso) (rt 0 1000 0))", 0);
    // The matrix is kRz90 times a 20-degree rotation about x, the y rate of 1000 giving 20
    // degrees. Row 0 is (0, -cos 20, sin 20).
    const std::vector<float> tipped = {0, -0.9396926f, 0.3420201f, 1,         0,
                                       0, 0,           0.3420201f, 0.9396926f};
    expectMatrix(wm.GYRMatrix, tipped, 1e-6);
    // The game state is read after the gyroscope: the reset waits for the next message.
    wm.update("(GS (t 0) (pm Goal_Left))", 0);
    expectMatrix(wm.GYRMatrix, tipped, 1e-6);
    // The reset stands the torso upright and keeps its heading.
    wm.update("", 0);
    expectMatrix(wm.GYRMatrix, kRz90, 1e-6);
}

// update returns true even for an empty message. The message clears the parse tree, the landmarks'
// seen marks and GyroAngle, and keeps the pose, ball, time, mode, head joint and filtered
// acceleration.
TEST(Update, EmptyMessageChangesOnlySeenMarksAndIncrements) {
    WorldModel wm;
    wm.update(
        "(GS (team left) (t 5) (pm PlayOn))(GYR (n torso) (rt 0 0 100))"
        "(ACC (n torso) (a 1 2 3))(HJ (n hj1) (ax 10))"
        "(See (G1L (pol 2 0 0)) (B (pol 1 0 0)))",
        0);
    ASSERT_TRUE(wm.mFlag[1]->getView());
    const float agentX = wm.AgentPos.get(0);
    const float ballX = wm.getBall()->getPosition().get(0);
    const float theta = wm.get_Theta();

    EXPECT_TRUE(wm.update("", 0));
    EXPECT_EQ(wm.bigTree.getSize(), 0);
    for (Flag* flag : wm.mFlag) EXPECT_FALSE(flag->getView());
    expectVector(wm.GyroAngle, 0, 0, 0, 0);
    EXPECT_EQ(wm.get_Theta(), theta);
    EXPECT_EQ(wm.AgentPos.get(0), agentX);
    EXPECT_EQ(wm.getBall()->getPosition().get(0), ballX);
    EXPECT_EQ(wm.Time, 5);
    EXPECT_EQ(wm.getPlayMode(), PM_PLAY_ON);
    EXPECT_EQ(wm.head[0], 10);
    // 0.1f exactly, because the filter gives 0.9*0 + 0.1*1 in float.
    EXPECT_EQ(wm.acctorso.get(0), 0.1f);
}

// Two sightings give the ball a position, a velocity and a distance. The third message carries no
// See, so all of these must survive it.
TEST(Update, MessageWithoutSeeKeepsPositionsAndBall) {
    WorldModel wm;
    wm.update("(GS (team left) (t 1) (pm PlayOn))(See (G1L (pol 2 0 0)) (B (pol 1 0 0)))", 0);
    wm.update("(GS (t 2) (pm PlayOn))(See (G1L (pol 2 0 0)) (B (pol 1 0 0)))", 0);
    Vector<float, 3> agent;
    agent = wm.AgentPos;
    Vector<float, 3> ball;
    ball = wm.getBall()->getPosition();
    Vector<float, 3> velocity;
    velocity = wm.velocity;
    const float distance = wm.getBall()->getDistance();

    wm.update("(GS (t 3) (pm PlayOn))(HJ (n hj1) (ax 0))", 0);
    for (Flag* flag : wm.mFlag) EXPECT_FALSE(flag->getView());
    expectVector(wm.AgentPos, agent.get(0), agent.get(1), agent.get(2), 0);
    expectVector(wm.getBall()->getPosition(), ball.get(0), ball.get(1), ball.get(2), 0);
    expectVector(wm.velocity, velocity.get(0), velocity.get(1), velocity.get(2), 0);
    EXPECT_EQ(wm.getBall()->getDistance(), distance);
    // These still hold the game times 1 and 2 of the two messages that saw the ball, so a message
    // without See does not advance them.
    EXPECT_EQ(wm.BallCheckTime1, 1);
    EXPECT_EQ(wm.BallCheckTime2, 2);
}
