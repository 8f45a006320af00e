// Across half time: the server stops the clock at the half's end in BeforeKickOff, the players
// beam to their places, and the side that did not kick off the first half kicks off the second.
// One robot per side stands just behind the ball on the centre spot through the whole sequence.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Agent/DecisionTwin.h"
#include "Agent/Player.h"
#include "Behaviour/TeamPlay.h"
#include "WorldModel/WorldModel.h"

namespace {

struct SidePlayer {
    WorldModel wm;
    Player player{&wm, nullptr};
    TeamSettings settings;
    TeamPlay teamPlay{settings};
    const char* side;
    // Each robot is a process of its own: its program-wide decision state too.
    ProgramWideState programWide;

    SidePlayer(int number, const char* teamSide) : side(teamSide) {
        player.number = number;
        player.TeamName = "Blue";
        player.teamPlay = &teamPlay;
        player.RP = true;  // the tuning file has its own test
        wm.teamName = "Blue";
        wm.ownNumber = number;
    }
    // One cycle at server time `now` and game time `t` in `mode`; returns the effector message.
    std::string cycle(float now, float t, const char* mode) {
        char text[128];
        std::snprintf(text, sizeof text, "(time (now %.2f))(GS (t %.2f) (pm %s) (team %s))", now, t,
                      mode, side);
        player.str = text;
        player.Update();
        // In the team's own frame, the robot stands just behind the ball, which it sees.
        wm.AgentPos.setElements(-0.2f, 0, 0.5f);
        wm.getBall()->setPosition(0, 0, 0.04f);
        wm.BallCheckTime2 = wm.Time;
        programWide.load();
        player.newDecision();
        programWide.save();
        return player.getCommand();
    }
};

bool beams(const std::string& command) { return command.find("(beam ") != std::string::npos; }

struct Step {
    const char* what;
    float now, t;
    const char* mode;
    // What the left and the right team's player do: beam (the message leads with a beam) and,
    // outside the placement modes, its role.
    bool leftBeams, rightBeams;
    Role leftRole, rightRole;
};

const Role kAny = Role::None;  // placement modes play no role

TEST(HalfTime, PlacementThenTheOtherSidesKickOffThenPlayOnWithTheClockRunningOn) {
    // Cycles of BeforeKickOff after the first: the beam of the placement phase is repeated for
    // 21 messages, then the robot stands at its place.
    const std::vector<Step> steps = {
        {"first half, play on", 280.00f, 299.96f, "PlayOn", false, false, Role::Ball, Role::Ball},
        {"the half's end", 280.02f, 299.98f, "PlayOn", false, false, Role::Ball, Role::Ball},
        {"half time: placement", 280.04f, 300.00f, "BeforeKickOff", true, true, kAny, kAny},
        {"placement, beam repeated", 280.06f, 300.00f, "BeforeKickOff", true, true, kAny, kAny},
        {"placement, long after", 290.00f, 300.00f, "BeforeKickOff", false, false, kAny, kAny},
        {"the right team's kick-off", 300.00f, 300.00f, "KickOff_Right", false, false,
         Role::KeepAway, Role::SetPiece},
        {"its kick-off, clock running", 300.02f, 300.02f, "KickOff_Right", false, false,
         Role::KeepAway, Role::SetPiece},
        // The taker is alone on its side: with nobody else to go to the ball it goes on with it
        // rather than leave the ball lying.
        {"the taker's touch turned play on", 300.04f, 300.04f, "PlayOn", false, false, Role::Ball,
         Role::Ball},
        {"second half, play on", 320.00f, 320.00f, "PlayOn", false, false, Role::Ball, Role::Ball},
        {"later on the second half's clock", 361.00f, 361.00f, "PlayOn", false, false, Role::Ball,
         Role::Ball},
    };
    CoutCapture quiet;  // the walk's speed lines
    SidePlayer left(8, "left"), right(8, "right");
    int beamsSent[2] = {0, 0};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Repeated placement cycles up to this step's server time, as the server sends them.
        if (std::string(s.mode) == "BeforeKickOff" && s.now > 281) {
            for (float now = 280.08f; now < s.now - 0.01f; now += 0.02f) {
                beamsSent[0] += beams(left.cycle(now, s.t, s.mode));
                beamsSent[1] += beams(right.cycle(now, s.t, s.mode));
            }
        }
        const std::string l = left.cycle(s.now, s.t, s.mode), r = right.cycle(s.now, s.t, s.mode);
        EXPECT_EQ(beams(l), s.leftBeams) << l;
        EXPECT_EQ(beams(r), s.rightBeams) << r;
        beamsSent[0] += beams(l);
        beamsSent[1] += beams(r);
        if (s.leftRole != kAny) {
            EXPECT_EQ(left.teamPlay.role(), s.leftRole);
        }
        if (s.rightRole != kAny) {
            EXPECT_EQ(right.teamPlay.role(), s.rightRole);
        }
        if (s.leftRole == Role::KeepAway) {
            // It keeps to its own half at the other side's kick-off.
            EXPECT_LT(left.teamPlay.roles().targetX[7], 0);
        }
    }
    // One placement phase: the beam leads 21 messages, once.
    EXPECT_EQ(beamsSent[0], 21);
    EXPECT_EQ(beamsSent[1], 21);
    // The second half's clock: the ball, seen all through the break, stays known.
    EXPECT_TRUE(left.teamPlay.picture().ballKnown());
    EXPECT_FLOAT_EQ(left.wm.Time, 361.0f);
}

}  // namespace
