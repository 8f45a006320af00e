#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Agent/Player.h"
#include "DecisionTwin.h"
#include "TempFolder.h"

namespace {

// Runs in a folder of its own holding the shipped formation, as a player is started; the
// "Walk Speed" lines of the navigation are kept off the test output.
class PlayerDecision : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.valid());
        ASSERT_TRUE(folder.copyConfig("formation.conf"));
        folder.enter();
    }

    TempFolder folder;
    CoutCapture walkSpeedLines;
};

int countBeams(const std::vector<std::string>& messages, const std::string& beam) {
    int n = 0;
    for (const std::string& m : messages) {
        if (m.rfind("(beam ", 0) == 0) {
            EXPECT_EQ(m.rfind(beam, 0), 0u) << m;
            ++n;
        }
    }
    return n;
}

TEST_F(PlayerDecision, BeamsOncePerPlacementPhaseInTwentyOneMessages) {
    SkillTestBody<Player> body;
    body.agent.number = 5;
    body.agent.RP = true;
    isFall = false;
    lastPM = true;
    struct Phase {
        PlayMode mode;
        int cycles;
        int beams;
    };
    const Phase phases[] = {
        {PM_BEFORE_KICK_OFF, 30, 21}, {PM_KICK_OFF_LEFT, 2, 0}, {PM_PLAY_ON, 3, 0},
        {PM_GOAL_LEFT, 25, 21},       // after a goal: placed again
        {PM_BEFORE_KICK_OFF, 25, 0},  // straight on from the goal: no second beam
        {PM_PLAY_ON, 1, 0},           {PM_GOAL_RIGHT, 22, 21},  {PM_GOAL_LEFT, 5, 0}};
    for (const Phase& phase : phases) {
        Scene scene;
        scene.mode = phase.mode;
        applyScene(body.wm, scene);
        std::vector<std::string> sent;
        for (int k = 0; k < phase.cycles; ++k) {
            body.cycle([&](Player& p) {
                p.newDecision();
                sent.push_back(p.getCommand());
            });
        }
        // Player 5's place in the shipped formation.
        EXPECT_EQ(countBeams(sent, "(beam -6 -3.5 0)(lae1 "), phase.beams) << phase.mode;
        if (phase.beams > 0) {
            for (int k = 0; k < phase.beams; ++k) EXPECT_EQ(sent[k].rfind("(beam ", 0), 0u) << k;
        }
    }
}

TEST_F(PlayerDecision, PlacementOnlyHoldsTheStandingPosture) {
    Scene scene;
    scene.mode = PM_BEFORE_KICK_OFF;
    scene.accY = -8;  // even lying on its front: no fall handling before kick-off
    Twin twin(3, scene);
    EXPECT_TRUE(twin.cycle([](Player& p) {
        p.setLimit();
        p.beamplace();
        p.reset(10);
    }));
    EXPECT_TRUE(twin.cycles(40, [](Player& p) {
        p.setLimit();
        p.reset(10);
    }));
    EXPECT_FALSE(twin.actualState.falling);
    EXPECT_EQ(twin.actual.wm.ffcount, 0);
}

// A robot that fell just before a goal is stood up by its beam; a get-up (or the goalkeeper's
// dive) still under way at the kick-off would throw it over again. One still lying while its
// beams go out keeps its fall (and, once they are sent, gets up: see the next test).
TEST_F(PlayerDecision, PlacementUprightEndsAGetUpUnderWay) {
    struct Case {
        const char* name;
        float accX, accY, accZ;  // the torso before the kick-off
        bool fallKept;
    };
    const Case cases[] = {{"stood up by the beam", 0.2f, -0.3f, 9.8f, false},
                          {"tilted by 20 degrees", 0, 3.3f, 9.2f, false},
                          {"still on its back", 0, 8.5f, 4.5f, true},
                          {"still on its side", -9.0f, 0, 3.0f, true}};
    for (const Case& c : cases) {
        SkillTestBody<Player> body;
        body.agent.number = 1;
        body.agent.RP = true;
        isFall = false;
        lastPM = true;
        Scene lying;
        lying.meX = -10;
        lying.ballX = -5;
        lying.accY = 8.5f;  // on its back
        lying.accZ = 4.5f;
        applyScene(body.wm, lying);
        for (int k = 0; k < 40; ++k) body.cycle([](Player& p) { p.newDecision(); });
        ASSERT_TRUE(isFall) << c.name;
        ASSERT_GT(body.agent.StandUpBState, 0) << c.name << ": the get-up did not begin";
        body.agent.Goalie_State = goalkeeper::State::Diving;  // as if a dive had begun

        Scene placed = lying;
        placed.mode = PM_GOAL_RIGHT;
        placed.accX = c.accX;
        placed.accY = c.accY;
        placed.accZ = c.accZ;
        applyScene(body.wm, placed);
        for (int k = 0; k < 25; ++k) body.cycle([](Player& p) { p.newDecision(); });

        EXPECT_EQ(isFall, c.fallKept) << c.name;
        EXPECT_EQ(body.wm.Fback, c.fallKept) << c.name;
        // The standing posture held through the placement undid the get-up's work: it starts
        // again from lying.
        EXPECT_EQ(body.agent.StandUpBState, 0) << c.name;
        EXPECT_EQ(body.agent.Goalie_State,
                  c.fallKept ? goalkeeper::State::Diving : goalkeeper::State::Playing)
            << c.name;
    }
}

// A robot that topples at its place once its beams are sent (at half time, after a goal) gets up
// there before the kick-off; one lying while its beams still go out is left to them, which set
// its torso upright.
TEST_F(PlayerDecision, PlacementLyingAfterItsBeamsGetsUpThere) {
    struct Case {
        const char* name;
        PlayMode mode;
        int uprightCycles, lyingCycles;
        bool getsUp;
    };
    const Case cases[] = {{"topples at half time", PM_BEFORE_KICK_OFF, 30, 30, true},
                          {"topples after a goal", PM_GOAL_LEFT, 30, 30, true},
                          {"lies while its beams go out", PM_BEFORE_KICK_OFF, 0, 15, false},
                          {"stands at its place", PM_BEFORE_KICK_OFF, 60, 0, false}};
    for (const Case& c : cases) {
        SkillTestBody<Player> body;
        body.agent.number = 5;
        body.agent.RP = true;
        isFall = false;
        lastPM = true;
        Scene placed;
        placed.mode = c.mode;
        placed.meX = -6;
        placed.meY = -3.5f;
        applyScene(body.wm, placed);
        std::vector<std::string> sent;
        auto run = [&](int cycles) {
            for (int k = 0; k < cycles; ++k) {
                body.cycle([](Player& p) { p.newDecision(); });
                sent.push_back(body.agent.getCommand());
            }
        };
        run(c.uprightCycles);
        Scene lying = placed;
        lying.accY = 8.5f;  // on its back
        lying.accZ = 4.5f;
        applyScene(body.wm, lying);
        run(c.lyingCycles);
        EXPECT_EQ(body.agent.StandUpBState > 0, c.getsUp) << c.name;
        EXPECT_EQ(isFall, c.getsUp) << c.name;
        // The beams of the one placement phase, whatever the robot did after them.
        EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                                [](const std::string& m) { return m.rfind("(beam ", 0) == 0; }),
                  std::min<long>(21, c.uprightCycles + c.lyingCycles))
            << c.name;
    }
}

struct SetPieceCase {
    int number;
    PlayMode mode;
};

class SetPiece : public PlayerDecision, public testing::WithParamInterface<SetPieceCase> {};

// Player 8 kicks at every set piece, wherever it stands and whichever side the mode belongs
// to; the goalkeeper keeps goal; everybody else stands and scans.
TEST_P(SetPiece, RoleByNumber) {
    Scene scene;
    scene.mode = GetParam().mode;
    scene.meX = 2;
    scene.meY = -4;
    scene.ballX = -6;
    const int number = GetParam().number;
    Twin twin(number, scene);
    int kicksDone = 0;
    for (int k = 0; k < 400; ++k) {
        int before = twin.actual.agent.Shoot_State;
        ASSERT_TRUE(twin.cycle([number](Player& p) {
            p.setLimit();
            // As newDecision: the scan only while the goalkeeper has not taken the head.
            const bool follow = p.watchBall;
            p.watchBall = false;
            p.seeBall(!follow);
            if (number == 1) p.Goalie();
            if (number == 8) p.Kick(false, 1);
        })) << "cycle "
            << k;
        if (before == 7 && twin.actual.agent.Shoot_State == 1) ++kicksDone;
    }
    if (number == 8) {
        EXPECT_GE(kicksDone, 2) << "the kick is started over each time it completes";
    } else {
        EXPECT_EQ(twin.actual.agent.Shoot_State, 1);
        if (number != 1) {
            for (int k = 1; k <= 6; ++k) EXPECT_EQ(twin.actual.command(Limb::Leg, false, k), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetPiece,
    testing::Values(SetPieceCase{8, PM_KICK_OFF_LEFT}, SetPieceCase{8, PM_CORNER_KICK_RIGHT},
                    SetPieceCase{8, PM_FREE_KICK_RIGHT}, SetPieceCase{8, PM_ILLEGAL},
                    SetPieceCase{2, PM_KICK_OFF_LEFT}, SetPieceCase{7, PM_CORNER_KICK_RIGHT},
                    SetPieceCase{9, PM_GOAL_KICK_LEFT}, SetPieceCase{1, PM_KICK_IN_RIGHT},
                    SetPieceCase{1, PM_PLAY_ON}));

// Player 8 takes the own kick-off by playing the ball on the centre spot; at the opponent's
// kick-off (or without a side) it kicks where it stands, as at every other set piece.
TEST_F(PlayerDecision, KickOffTakerPlaysTheBallOnlyAtTheOwnKickOff) {
    struct Case {
        TeamSide side;
        PlayMode mode;
        bool playsTheBall;
    };
    const Case cases[] = {{SIDE_LEFT, PM_KICK_OFF_LEFT, true},
                          {SIDE_LEFT, PM_KICK_OFF_RIGHT, false},
                          {SIDE_RIGHT, PM_KICK_OFF_RIGHT, true},
                          {SIDE_RIGHT, PM_KICK_OFF_LEFT, false},
                          {SIDE_NONE, PM_KICK_OFF_LEFT, false}};
    for (const Case& c : cases) {
        SkillTestBody<Player> body;
        body.agent.number = 8;
        body.agent.RP = true;
        isFall = false;
        lastPM = true;
        Scene scene;
        scene.mode = c.mode;
        scene.meX = -0.3f;  // just behind the ball, facing it
        scene.meY = 0.05f;
        scene.ballX = 0;
        scene.ballY = 0;
        applyScene(body.wm, scene);
        body.wm.teamside = c.side;
        bool approached = false, kickedInPlace = false;
        for (int k = 0; k < 300; ++k) {
            body.cycle([](Player& p) { p.newDecision(); });
            approached |= body.agent.ballPlay != BallPlayPhase::Approach;
            kickedInPlace |= body.agent.Shoot_State != 1;
        }
        // Playing the ball gets past the approach to turning and lining up; kicking in place
        // runs the kick's states where the robot stands.
        EXPECT_EQ(approached, c.playsTheBall) << c.side << " " << c.mode;
        EXPECT_EQ(kickedInPlace, !c.playsTheBall) << c.side << " " << c.mode;
    }
}

// Play on for an outfield player. Player 4's area with the ball near the centre is x -8.5 .. -5
// and y 1 .. 7; player 9's with the ball at x = 2 is x -0.5 .. 3 and y -4 .. 4.
struct PlayOnCase {
    const char* name;
    int number;
    Scene scene;
    enum { Play, GoBack, Wait, Face } action;
};

void PrintTo(const PlayOnCase& c, std::ostream* os) { *os << c.name; }

class PlayOn : public PlayerDecision, public testing::WithParamInterface<PlayOnCase> {};

TEST_P(PlayOn, ChoosesByBallDistanceAndArea) {
    const PlayOnCase& c = GetParam();
    Twin twin(c.number, c.scene);
    auto action = c.action;
    EXPECT_TRUE(twin.cycles(80, [action](Player& p) {
        p.setLimit();
        p.seeBall(true);
        switch (action) {
            case PlayOnCase::Play:
                p.Decision();
                break;
            case PlayOnCase::GoBack: {
                p.updateLimitPoint();
                Vector<float, 3> target;
                target.setElements(p.Point.get(0), p.Point.get(1), 0);
                p.Go_To_Pos(target, 1.0);
                break;
            }
            case PlayOnCase::Face:
                p.turntonormal(10);
                break;
            case PlayOnCase::Wait:
                break;
        }
    }));
}

Scene playOn(float meX, float meY, float ballX, float ballY, float distance, double heading) {
    Scene s;
    s.meX = meX;
    s.meY = meY;
    s.ballX = ballX;
    s.ballY = ballY;
    s.ballDistance = distance;
    s.heading = heading;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayOn,
    testing::Values(
        PlayOnCase{"NearBallOutsideArea", 4, playOn(-3, -3, -2.2f, -3, 0.9f, 0), PlayOnCase::Play},
        PlayOnCase{"BallJustTooFarOutsideArea", 4, playOn(-3, -3, -2, -3, 1.1f, 0),
                   PlayOnCase::GoBack},
        PlayOnCase{"FarBallOutsideArea", 4, playOn(-9, 0, 4, 5, -1, 40), PlayOnCase::GoBack},
        PlayOnCase{"InsideWithBallInside", 9, playOn(1, 0, 2, 1, -1, 0), PlayOnCase::Play},
        PlayOnCase{"InsideOnTheBall", 4, playOn(-6, 3, -5.9f, 3, -1, 10), PlayOnCase::Play},
        PlayOnCase{"InsideBallOutsideHeading25", 4, playOn(-6, 3, 3, 0, -1, 25), PlayOnCase::Wait},
        PlayOnCase{"InsideBallOutsideHeading35", 4, playOn(-6, 3, 3, 0, -1, 35), PlayOnCase::Face},
        PlayOnCase{"InsideBallOutsideHeadingMinus35", 4, playOn(-6, 3, 3, 0, -1, -35),
                   PlayOnCase::Face}),
    [](const testing::TestParamInfo<PlayOnCase>& info) { return std::string(info.param.name); });

// The ball play's phases, each advancing when its skill reports completion.
TEST_F(PlayerDecision, BallPlayRunsItsPhasesInOrder) {
    // On the ball, facing the goal, the ball already in front of the right foot.
    Scene scene = playOn(-1, 0, -0.805f, -0.05f, -1, 0);
    Twin twin(9, scene);
    struct PhaseCase {
        BallPlayPhase phase;
        BallPlayPhase next;
        std::function<bool(Player&)> skill;
    };
    const PhaseCase phases[] = {
        {BallPlayPhase::Approach, BallPlayPhase::Stop,
         [](Player& p) { return p.Go_To_Pos(ballAtMyHeight(p), 0.49); }},
        {BallPlayPhase::Stop, BallPlayPhase::TurnRound, [](Player& p) { return p.reset(2); }},
        {BallPlayPhase::TurnRound, BallPlayPhase::LineUp,
         [](Player& p) { return p.turntonormalaball(10); }},
        {BallPlayPhase::LineUp, BallPlayPhase::Kick, [](Player& p) { return p.lineUp(); }},
        {BallPlayPhase::Kick, BallPlayPhase::Recover,
         [](Player& p) {
             p.watchBall = true;
             p.set_Head(1, 0, 20, 2);
             p.set_Head(2, 0, 20, 2);
             return p.Both_kick();
         }},
        {BallPlayPhase::Recover, BallPlayPhase::Approach, [](Player& p) { return p.reset(2); }},
    };
    for (const PhaseCase& phase : phases) {
        ASSERT_EQ(twin.actual.agent.ballPlay, phase.phase);
        bool done = false;
        for (int k = 0; k < 600 && !done; ++k) {
            bool result = false;
            ASSERT_TRUE(twin.compare([&](Player& p) { result = p.Decision(); },
                                     [&](Player& p) {
                                         p.Ball = p.wm->getBall()->getPosition();
                                         done = phase.skill(p);
                                         if (done) p.ballPlay = phase.next;
                                     }))
                << "phase " << static_cast<int>(phase.phase) << " cycle " << k;
            // The ball play reports success only in the cycle the kick completes.
            EXPECT_EQ(result, done && phase.phase == BallPlayPhase::Kick)
                << "phase " << static_cast<int>(phase.phase);
        }
        EXPECT_TRUE(done) << "phase " << static_cast<int>(phase.phase) << " never completed";
    }
}

// The ball lies on the ground and the own position is at head height: the approach still
// arrives when the ball is within 0.49 m along the field.
TEST_F(PlayerDecision, ApproachMeasuresAlongTheField) {
    struct Case {
        float ahead;
        BallPlayPhase phase;
    };
    for (const Case& c :
         {Case{0.3f, BallPlayPhase::Stop}, Case{0.48f, BallPlayPhase::Stop},
          Case{0.5f, BallPlayPhase::Approach}, Case{0.7f, BallPlayPhase::Approach}}) {
        SkillTestBody<Player> body;
        applyScene(body.wm, playOn(-1, 0, -1 + c.ahead, 0, -1, 0));
        body.cycle([](Player& p) { EXPECT_FALSE(p.Decision()); });
        EXPECT_EQ(body.agent.ballPlay, c.phase) << c.ahead;
    }
}

TEST_F(PlayerDecision, BallPlayRestartsWhenPushedAwayFromTheBall) {
    Scene scene = playOn(-1, 0, 0.2f, 0, -1, 0);  // 1.2 m from the ball
    for (BallPlayPhase phase : {BallPlayPhase::Approach, BallPlayPhase::Recover}) {
        Twin twin(9, scene);
        twin.actual.agent.ballPlay = phase;
        twin.expected.agent.ballPlay = phase;
        EXPECT_TRUE(twin.compare([](Player& p) { EXPECT_FALSE(p.Decision()); },
                                 [](Player& p) {
                                     p.Ball = p.wm->getBall()->getPosition();
                                     p.ballPlay = BallPlayPhase::Approach;
                                     p.Go_To_Pos(ballAtMyHeight(p), 0.49);
                                 }))
            << static_cast<int>(phase);
        EXPECT_EQ(twin.actual.agent.ballPlay, BallPlayPhase::Approach);
    }
    // Lining up gives up by its own reading of the ball, which is as far.
    Twin liningUp(9, scene);
    liningUp.actual.agent.ballPlay = BallPlayPhase::LineUp;
    liningUp.actual.agent.lineUpState = 1;
    EXPECT_FALSE(liningUp.actual.cycle([](Player& p) { return p.Decision(); }));
    EXPECT_EQ(liningUp.actual.agent.ballPlay, BallPlayPhase::Approach);
    EXPECT_EQ(liningUp.actual.agent.lineUpState, 0);
}

// Once lining up or kicking, the own position estimate no longer breaks the ball play off: the
// ball's place comes from the latest sighting, and a kick once begun ends.
TEST_F(PlayerDecision, LiningUpAndKickingIgnoreAJumpOfTheOwnPosition) {
    Scene scene = playOn(-1, 0, 0.2f, 0, -1, 0);  // the estimate puts the ball 1.2 m away
    for (BallPlayPhase phase : {BallPlayPhase::LineUp, BallPlayPhase::Kick}) {
        Twin twin(9, scene);
        // ... but the robot saw it in front of its right foot.
        for (SkillTestBody<Player>* body : {&twin.actual, &twin.expected}) {
            body->wm.ballSighting.setElements(0.195f, -0.05f, -0.5f);
            body->agent.ballPlay = phase;
        }
        for (int k = 0; k < 5; ++k) {
            ASSERT_TRUE(twin.compare([](Player& p) { p.Decision(); },
                                     [phase](Player& p) {
                                         p.Ball = p.wm->getBall()->getPosition();
                                         if (phase == BallPlayPhase::LineUp) {
                                             if (p.lineUp()) p.ballPlay = BallPlayPhase::Kick;
                                         } else {
                                             p.watchBall = true;
                                             p.set_Head(1, 0, 20, 2);
                                             p.set_Head(2, 0, 20, 2);
                                             if (p.Both_kick()) p.ballPlay = BallPlayPhase::Recover;
                                         }
                                     }))
                << static_cast<int>(phase) << " cycle " << k;
        }
        EXPECT_NE(twin.actual.agent.ballPlay, BallPlayPhase::Approach) << static_cast<int>(phase);
    }
}

// The kicked ball is far away at once: the play on still finishes the kick before anything else.
TEST_F(PlayerDecision, PlayOnFinishesAKickOnceBegun) {
    Scene scene = playOn(-6, 3, 4, -5, -1, 0);  // the ball far, outside the player's area
    Twin twin(4, scene);
    twin.actual.agent.ballPlay = twin.expected.agent.ballPlay = BallPlayPhase::Kick;
    for (int k = 0; k < 5; ++k) {
        ASSERT_TRUE(twin.compare([](Player& p) { p.newDecision2(); },
                                 [](Player& p) {
                                     p.Ball = p.wm->getBall()->getPosition();
                                     p.watchBall = true;
                                     p.set_Head(1, 0, 20, 2);
                                     p.set_Head(2, 0, 20, 2);
                                     if (p.Both_kick()) p.ballPlay = BallPlayPhase::Recover;
                                 }))
            << "cycle " << k;
    }
}

// A fall is noted after the cycle's action; from the next cycle the robot gets up instead of
// playing, and plays again once it stands.
TEST_F(PlayerDecision, FallenRobotGetsUpBeforeAnythingElse) {
    Scene scene = playOn(-6, 3, 3, 0, -1, 35);
    scene.accY = -8;  // lying on its front
    Twin twin(4, scene);
    for (int k = 1; k <= 5; ++k) {
        ASSERT_TRUE(twin.cycle([](Player& p) {
            p.setLimit();
            p.seeBall(true);
            p.turntonormal(10);
            p.wm->IsFall();
        })) << k;
        // The world model reports the fall on its fifth reading.
        EXPECT_EQ(twin.actualState.falling, k == 5) << k;
    }
    ASSERT_TRUE(twin.cycles(30, [](Player& p) {
        p.setLimit();
        p.Standup();
        p.wm->IsFall();
    }));
    EXPECT_TRUE(twin.actualState.falling);

    // Up again: the getting up runs to its end, then the decision plays again.
    scene.accY = 0;
    twin.setScene(scene);
    int cycles = 0;
    while (twin.actualState.falling && cycles < 5000) {
        ++cycles;
        twin.actualState.load();
        twin.actual.cycle([](Player& p) { p.newDecision(); });
        twin.actualState.save();
    }
    EXPECT_FALSE(twin.actualState.falling) << "still getting up after " << cycles << " cycles";
    EXPECT_FALSE(twin.actual.wm.Ffront);
    int scan = twin.actual.agent.seeBallState;
    bool scanned = false;
    for (int k = 0; k < 100 && !scanned; ++k) {
        twin.actualState.load();
        twin.actual.cycle([](Player& p) { p.newDecision(); });
        twin.actualState.save();
        scanned = twin.actual.agent.seeBallState != scan;
    }
    EXPECT_TRUE(scanned) << "the head scan did not resume";
}

// However a fall ends, no fall stays noted afterwards: a player that stands and is not getting
// up must not tell its teammates it is down.
TEST_F(PlayerDecision, EveryWayOutOfAFallClearsTheFallsNoted) {
    struct Acceleration {
        float x, y, z;
    };
    const Acceleration upright{0.1f, -0.2f, 9.8f}, onBack{0, 8.5f, 4.5f}, onFront{0, -8.5f, 4.5f},
        onSide{-8.5f, 0, 4.5f};
    enum class Up { Caught, GetsUp, Beamed };
    struct Case {
        const char* name;
        Acceleration lying;
        bool alsoFront;  // a front fall noted beside the first
        Up up;
    };
    const Case cases[] = {
        {"caught before the get-up got far", onSide, false, Up::Caught},
        {"caught, noted on its back", onBack, false, Up::Caught},
        {"the back get-up finished", onBack, false, Up::GetsUp},
        {"the back get-up finished, a front fall noted beside", onBack, true, Up::GetsUp},
        {"the front get-up finished", onFront, false, Up::GetsUp},
        {"up from the side", onSide, false, Up::GetsUp},
        {"the beam stood it up", onFront, false, Up::Beamed},
    };
    for (const Case& c : cases) {
        SkillTestBody<Player> body;
        body.agent.number = 4;
        body.agent.RP = true;
        isFall = false;
        lastPM = true;
        Scene scene = playOn(-6, 3, 3, 0, -1, 0);
        const auto hold = [&](const Acceleration& a) {
            scene.accX = a.x;
            scene.accY = a.y;
            scene.accZ = a.z;
            applyScene(body.wm, scene);
        };
        hold(c.lying);
        for (int k = 0; k < 10 && !isFall; ++k) body.cycle([](Player& p) { p.newDecision(); });
        ASSERT_TRUE(isFall) << c.name;
        if (c.alsoFront) body.wm.Ffront = true;

        Player& p = body.agent;
        int cycles = 0;
        if (c.up == Up::Beamed) {
            scene.mode = PM_GOAL_LEFT;
            hold(upright);
            for (; cycles < 5; ++cycles) body.cycle([](Player& q) { q.newDecision(); });
            scene.mode = PM_PLAY_ON;
        }
        for (; isFall && cycles < 5000; ++cycles) {
            // The torso lies until the get-up has lifted it (sitting up, crouching on the feet),
            // unless the robot never really fell.
            const bool lifted = p.StandUpBState >= 3 || p.StandupState >= 9;
            if (c.up == Up::Caught || lifted)
                hold(upright);
            else if (p.flipState == 1 && c.lying.x != 0)
                hold(onBack);  // rolled over from the side
            else
                hold(c.lying);
            body.cycle([](Player& q) { q.newDecision(); });
        }
        ASSERT_FALSE(isFall) << c.name << ": still getting up after " << cycles << " cycles";
        if (c.up == Up::Caught) {
            EXPECT_LE(cycles, 2 * Agent::kCaughtFallCycles) << c.name;
        }
        // It now plays: nothing noted in the cycles after, and no get-up restarts.
        hold(upright);
        for (int k = 0; k < 20; ++k) {
            body.cycle([](Player& q) { q.newDecision(); });
            const WorldModel& wm = body.wm;
            ASSERT_FALSE(isFall || wm.Ffront || wm.Fback || wm.Fleft || wm.Fright)
                << c.name << ", cycle " << k << " after: " << wm.Ffront << wm.Fback << wm.Fleft
                << wm.Fright;
        }
        EXPECT_EQ(p.StandUpBState + p.StandupState + p.flipState, 0) << c.name;
    }
}

TEST_F(PlayerDecision, TuningFileIsReadOnceOnTheFirstCycle) {
    folder.write("pso.in", "0.01 0.01 0.01 0.01 0.01\n0.01 0.01 0.01 0.01 0.015\n");
    SkillTestBody<Player> body;
    body.agent.number = 6;
    isFall = false;
    lastPM = true;
    Scene scene;
    scene.mode = PM_BEFORE_KICK_OFF;
    applyScene(body.wm, scene);
    EXPECT_FALSE(body.agent.RP);
    body.cycle([](Player& p) { p.newDecision(); });
    EXPECT_TRUE(body.agent.RP);
    EXPECT_EQ(body.agent.Pos_Leg[0], 0.01);
    EXPECT_EQ(body.agent.Pos_Leg[9], 0.015);
    folder.write("pso.in", "1 1 1 1 1 1 1 1 1 1\n");
    scene.mode = PM_PLAY_ON;
    applyScene(body.wm, scene);
    body.cycle([](Player& p) { p.newDecision(); });
    EXPECT_EQ(body.agent.Pos_Leg[0], 0.01);
}

}  // namespace
