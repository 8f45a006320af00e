#ifndef TESTS_AGENT_DECISIONTWIN_H
#define TESTS_AGENT_DECISIONTWIN_H

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>
#include <string>

#include "Agent/Player.h"
#include "SkillTestBody.h"
#include "WorldModel/WorldModel.h"

// Keeps what is written on std::cout while it lives (the navigation's "Walk Speed" lines) off
// the test output, for the test to read.
class CoutCapture {
  public:
    CoutCapture() : previous(std::cout.rdbuf(text.rdbuf())) {}
    ~CoutCapture() { std::cout.rdbuf(previous); }
    CoutCapture(const CoutCapture&) = delete;
    CoutCapture& operator=(const CoutCapture&) = delete;
    std::string str() const { return text.str(); }

  private:
    std::ostringstream text;
    std::streambuf* previous;
};

// What the world model tells the decision, set directly on its members.
struct Scene {
    PlayMode mode = PM_PLAY_ON;
    float meX = -3, meY = 0;
    double heading = 0;                         // degrees from the +x axis
    float ballX = 3, ballY = 0, ballZ = 0.02f;  // the ball's centre as the vision places it
    float ballDistance = -1;                    // below 0: the horizontal distance from the player
    float accX = 0, accY = 0, accZ = 9.81f;     // filtered torso acceleration: upright by default
};

inline void applyScene(WorldModel& wm, const Scene& s) {
    wm.playmode = s.mode;
    wm.AgentPos.setElements(s.meX, s.meY, 0.54f);
    double r = s.heading * 3.141592653589793 / 180;
    float c = static_cast<float>(std::cos(r)), n = static_cast<float>(std::sin(r));
    wm.GYRMatrix.setElements(c, -n, 0, n, c, 0, 0, 0, 1);
    wm.getBall()->setPosition(s.ballX, s.ballY, s.ballZ);
    // The latest sighting as the camera saw it, the head straight ahead: the robot's own
    // reading of where the ball lies, along its heading.
    const float dx = s.ballX - s.meX, dy = s.ballY - s.meY;
    wm.ballSighting.setElements(c * dx + n * dy, -n * dx + c * dy, s.ballZ - 0.54f);
    wm.ballSightingHead[0] = wm.ballSightingHead[1] = 0;
    wm.getBall()->setDistance(s.ballDistance >= 0 ? s.ballDistance
                                                  : std::hypot(s.ballX - s.meX, s.ballY - s.meY));
    wm.acctorso.setElements(s.accX, s.accY, s.accZ);
}

// The program-wide state of the skills and the decision. Each robot of a twin keeps its own
// copy, loaded before and saved after each of its cycles.
struct ProgramWideState {
    double legSolution[7] = {};
    bool kickInProgress = false, kickLeg = false, kickResult = false;
    bool falling = false, beamDue = true;

    void load() const {
        for (int k = 0; k < 7; ++k) L[k] = legSolution[k];
        ent = kickInProgress;
        si = kickLeg;
        kr = kickResult;
        isFall = falling;
        lastPM = beamDue;
    }
    void save() {
        for (int k = 0; k < 7; ++k) legSolution[k] = L[k];
        kickInProgress = ent;
        kickLeg = si;
        kickResult = kr;
        falling = isFall;
        beamDue = lastPM;
    }
};

// Everything a cycle of the decision can change on the player, as text for readable diffs.
inline std::string snapshot(SkillTestBody<Player>& body) {
    Player& p = body.agent;
    std::ostringstream out;
    for (bool left : {false, true}) {
        for (int k = 1; k <= 4; ++k) out << body.command(Limb::Arm, left, k) << " ";
        for (int k = 1; k <= 6; ++k) out << body.command(Limb::Leg, left, k) << " ";
    }
    out << body.command(Limb::Neck, false, 1) << " " << body.command(Limb::Neck, false, 2);
    auto signless = [](double x) { return x == 0 ? 0.0 : x; };  // -0 and 0 steer alike
    out << "\nwalk " << p.walkState << " " << p.walkPriode << " " << p.gain << " " << p.walkSpeed
        << " " << signless(p.walkDiv) << " go " << p.go_state << " turnball " << p.TurnbState << " "
        << p.TbState << " kick " << p.Shoot_State << " up " << p.StandUpBState << " "
        << p.StandupState << " " << p.flipState << " dive " << p.divestate << " scan "
        << p.seeBallState << " face " << p.turntonormstate << " side " << p.gotostate << " "
        << p.gotoposychs << " " << p.gotoposy << " " << p.gotoSpeed << " " << p.gotodspeed
        << " goalie " << static_cast<int>(p.Goalie_State) << " dste "
        << static_cast<int>(p.ballPlay) << " beam " << p.beam << " " << p.count << " "
        << p.Beam_Pos.get(0) << " " << p.Beam_Pos.get(1) << " " << p.Beam_Pos.get(2);
    return out.str();
}

// The ball's field point at the player's own height: where the ball play walks to.
inline Vector<float, 3> ballAtMyHeight(Player& p) {
    Vector<float, 3> target;
    target.setElements(p.Ball.get(0), p.Ball.get(1), p.wm->getAgent_Pos().get(2));
    return target;
}

// Two identical players in identical scenes: one runs the decision, the other the skill calls
// the decision is expected to make. After every cycle both must have sent the same commands and
// be in the same state.
class Twin {
  public:
    Twin(int number, const Scene& scene) {
        for (SkillTestBody<Player>* body : {&actual, &expected}) {
            body->agent.number = number;
            body->agent.RP = true;  // the tuning file has its own test
            applyScene(body->wm, scene);
        }
    }

    void setScene(const Scene& scene) {
        applyScene(actual.wm, scene);
        applyScene(expected.wm, scene);
    }

    // One cycle: newDecision on the one, `reference` on the other. False when they differ.
    template <class Reference>
    testing::AssertionResult cycle(Reference reference) {
        return compare([](Player& p) { p.newDecision(); }, reference);
    }

    // One cycle: `tested` on the one, `reference` on the other. False when they differ.
    template <class Tested, class Reference>
    testing::AssertionResult compare(Tested tested, Reference reference) {
        actualState.load();
        actual.cycle(tested);
        actualState.save();
        expectedState.load();
        expected.cycle(reference);
        expectedState.save();
        std::string a = snapshot(actual), e = snapshot(expected);
        if (a == e) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "decision:\n" << a << "\nexpected:\n" << e;
    }

    // `cycles` cycles of `cycle`, stopping at the first difference.
    template <class Reference>
    testing::AssertionResult cycles(int n, Reference reference) {
        for (int k = 1; k <= n; ++k) {
            testing::AssertionResult r = cycle(reference);
            if (!r) return r << "\nin cycle " << k;
        }
        return testing::AssertionSuccess();
    }

    SkillTestBody<Player> actual;
    SkillTestBody<Player> expected;
    ProgramWideState actualState;
    ProgramWideState expectedState;
};

#endif
