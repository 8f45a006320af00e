// The kick from the walk in the ball play: the first cycle of it on a player.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Agent/BallPlaying.h"
#include "Agent/DecisionTwin.h"
#include "Agent/KickSkills.h"
#include "Agent/Player.h"
#include "Agent/WalkKickSkill.h"
#include "Motion/WalkEngine.h"

namespace {

// Reads the shipped walk.conf from CONFIG_DIR. A failed read is a nonfatal test failure that
// carries the reader's message, and p is returned all the same.
WalkParameters shippedWalk() {
    WalkParameters p;
    std::string error;
    EXPECT_TRUE(readWalkParameters(std::string(CONFIG_DIR) + "/walk.conf", p, error)) << error;
    return p;
}

KickParameters shippedKicks() {
    KickParameters p;
    std::string error;
    EXPECT_TRUE(readKickParameters(std::string(CONFIG_DIR) + "/kicks.conf", p, error)) << error;
    return p;
}

WalkKickParameters shippedWalkKick() {
    WalkKickParameters p;
    std::string error;
    EXPECT_TRUE(readWalkKickParameters(std::string(CONFIG_DIR) + "/walkkick.conf", p, error))
        << error;
    return p;
}

// The ball 0.6 m ahead (or at ballX), an opponent at (opponentX, opponentY) seen just now, one
// cycle of the ball play: the state it goes into and whether the walk engine walks.
struct Case {
    const char* label;
    float opponentX;  // below -50: none
    float opponentY;
    PlayMode mode;
    bool walkKick;  // the player has the kick from the walk
    BallPlayPhase phase;
    // The ball is 0.6 m ahead unless a case sets ballX, as the ball-behind case does with -0.3.
    float ballX = 0.6f;
};

// Lets gtest print a case by its label in test names and failure messages.
void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

class WalkKickPlay : public ::testing::TestWithParam<Case> {};

TEST_P(WalkKickPlay, OneCycleOfTheBallPlay) {
    const Case& c = GetParam();
    CoutCapture walkSpeedLines;
    WalkEngine engine(shippedWalk());
    KickSkills skills(shippedKicks());
    WalkKickSkill walkKick(shippedWalkKick());
    SkillTestBody<Player> body;
    body.agent.number = 9;
    body.agent.RP = true;
    Scene scene;
    scene.mode = c.mode;
    scene.meX = 0;
    scene.ballX = c.ballX;
    scene.ballY = -0.05f;
    applyScene(body.wm, scene);
    // An opponent seen at 39.9 is 0.1 s old at server time 40, which counts as seen just now.
    body.wm.serverTime = 40;
    if (c.opponentX > -50) {
        // Only opponents[2] is filled in; the other sightings stay as applyScene left them.
        RobotSighting& opponent = body.wm.opponents[2];
        opponent.known = true;
        opponent.x = c.opponentX;
        opponent.y = c.opponentY;
        opponent.seenAt = 39.9f;
    }
    body.agent.walkEngine = &engine;
    body.agent.kickSkills = &skills;
    // Without this pointer the player must dribble (Approach) even with an opponent beside the
    // ball, as the second case checks.
    if (c.walkKick) body.agent.walkKickSkill = &walkKick;
    // Runs exactly one cycle of Decision, which must return false.
    body.cycle([](Player& p) { EXPECT_FALSE(p.Decision()); });
    EXPECT_EQ(body.agent.ballPlay, c.phase);
    // The walk engine is checked only for the kick phase, where it must be walking with a positive
    // forward speed.
    if (c.phase == BallPlayPhase::WalkKick) {
        EXPECT_TRUE(engine.walking());
        EXPECT_GT(engine.wanted().forward, 0);
    }
}

// The opponent at (0.6, 0.8) is beside the ball at (0.6, -0.05), the one at (1.2, 0) is beyond it
// on the way to the goal, and the one at (0.6, 5) is far away. An x of -100 means no opponent at
// all. Only the first case ends in WalkKick.
INSTANTIATE_TEST_SUITE_P(
    Table, WalkKickPlay,
    ::testing::Values(Case{"an opponent beside the ball: the kick from the walk", 0.6f, 0.8f,
                           PM_PLAY_ON, true, BallPlayPhase::WalkKick},
                      Case{"the same without walkkick.conf: dribbling", 0.6f, 0.8f, PM_PLAY_ON,
                           false, BallPlayPhase::Approach},
                      Case{"an opponent on the way to the goal: dribbling, no kick into it", 1.2f,
                           0, PM_PLAY_ON, true, BallPlayPhase::Approach},
                      Case{"nobody near: the usual approach", -100, 0, PM_PLAY_ON, true,
                           BallPlayPhase::Approach},
                      Case{"an opponent near but the ball behind: the usual play", 0.6f, 0.8f,
                           PM_PLAY_ON, true, BallPlayPhase::Approach, -0.3f},
                      Case{"an opponent far: the usual approach", 0.6f, 5, PM_PLAY_ON, true,
                           BallPlayPhase::Approach}));

}  // namespace
