#ifndef AGENT_PLAYER_H
#define AGENT_PLAYER_H

#include "Agent/AdvancedAgent.h"
#include "Agent/BeliefLog.h"
#include "Geometry/Vector.h"

// Process-wide flags of the one player a process controls: a stand-up is in progress; the last
// decision ran outside the placement modes, so the next placement cycle must beam.
extern bool isFall;
extern bool lastPM;

// The complete agent: runs the receive-update-decide-send cycle, one pass per server message.
class TeamPlay;

class Player : public AdvancedAgent {
  public:
    Player(WorldModel* WorldM, Connection* connect);

    // Runs cycles for as long as the server is connected; returns only once the connection has
    // failed or been closed by the server.
    void run();

    // One pass of the cycle: receive one message, register in the first pass, update the world
    // model and the body, decide, and send one effector message. Even a failed receive is
    // answered. Returns false when the receive failed, i.e. the connection is gone.
    bool runCycle();

    // This cycle's decision by play mode, fall state and player number: sets joint commands
    // and may request a beam.
    void newDecision();
    // Play on for outfield players: keep the area, play a ball that is near or in the area.
    void newDecision2();
    // One ball play: approach the ball, face the opponent's goal around it, kick. True on the
    // cycle in which the kick completes.
    bool Decision();

    // The goalkeeper: chooses an action (dive, attack, face the field, side-step), then runs it
    // one step per cycle until it completes.
    void Goalie();
    bool GoalieAttack();
    // One cycle of side-stepping along the goal line until the own y is within 0.2 of `y`;
    // true once there and standing.
    bool Goalie_GoToPosy(float y);

    // Reads the gait's tuning file into Pos_Leg; false (with a message on standard error) when
    // it could not be read, Pos_Leg then unchanged.
    bool Read_File(const char* adrs);

    bool RP = false;                 // the tuning file has been read
    bool dive_side = false;          // goalkeeper: dive to the left (true) or right
    Vector<float, 2> targetplace;    // goalkeeper: side-step target on its line (x, y)
    BeliefLog* beliefLog = nullptr;  // when set, each cycle appends what the player believes
    TeamPlay* teamPlay = nullptr;    // when set, the player plays its role in the team; not owned
};

#endif
