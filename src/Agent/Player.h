#ifndef AGENT_PLAYER_H
#define AGENT_PLAYER_H

#include "Agent/AdvancedAgent.h"
#include "Agent/BeliefLog.h"
#include "Agent/Defending.h"
#include "Agent/MessageTally.h"
#include "Behaviour/Goalkeeper.h"
#include "Geometry/Vector.h"

// Process-wide flags of the one player a process controls: a stand-up is in progress; the last
// decision ran outside the placement modes, so the next placement cycle must beam.
extern bool isFall;
extern bool lastPM;

// The complete agent: runs the receive-update-decide-send cycle, one pass per server message.
class TeamPlay;
struct TeamDecision;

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
    MessageTally tally;

    // This cycle's decision by play mode, fall state and player number: sets joint commands
    // and may request a beam.
    void newDecision();
    // The server's placement (a beam before the kick-off) stands a fallen robot up: a get-up or
    // a dive under way would throw it over again at the kick-off, so both end.
    void placedUpright();
    // Play on for outfield players: keep the area, play a ball that is near or in the area.
    void newDecision2();
    // One ball play: approach the ball, face the opponent's goal around it, kick. True on the
    // cycle in which the kick completes.
    bool Decision();

    // --- Goalkeeper (Goalie.cpp) ---
    // The goalkeeper: each cycle chooses (goalkeeper::choose) to guard, intercept, dive or
    // clear, and takes one step of it; a dive or a kick once begun is finished.
    void Goalie();
    // Is an opponent, standing and seen in the last 2 s, closer to the ball than this player?
    bool opponentCloserToBall();
    // One cycle of walking to `to` while turning to face `face`; true while there and standing.
    bool goalieWalkTo(goalkeeper::Point to, goalkeeper::Point face);
    // One cycle of clearing the ball out to the side: walk behind it facing the aim, stop, line
    // up; then Goalie kicks (ClearPhase::Kick).
    void goalieClear();
    void goalieLookAtBall();
    // No sighting for `lost` seconds: looks straight up-field, then to both sides.
    void goalieSearch(float lost);
    // One cycle of diving to the left (true) or right; true once the dive is over.
    bool goalieDive(bool left);
    // One cycle of blocking with both legs rolled out, the arms to the left (true) or right;
    // true once it is over.
    bool goalieBlock(bool left);
    int goalieDiveCycles = 0;
    goalkeeper::BallTrack goalieTrack;
    bool goalieStanding = false;  // stopped at its place, until it must move again
    goalkeeper::ClearPhase clearState = goalkeeper::ClearPhase::WalkBehind;
    long goalieCycle = -1;  // the cycle Goalie last ran in
    // The own position, smoothed, from which sightings are placed: the estimate from the
    // landmarks jumps by decimetres between messages, which would read as the ball's speed.
    goalkeeper::Point goalieSelf;
    bool goalieSelfKnown = false;
    // --- end goalkeeper ---

    // --- Team play (TeamPlaying.cpp), with teamPlay set ---
    // Takes in what teammates said and saw, and says the own report in its turn.
    void listenToTeam(bool down);
    // This cycle's team decision, its teammate's ball put in the world model and its robots in
    // the way given to the walk. Also while down: the role it says is this cycle's.
    const TeamDecision& decideTeamRole();
    // Decides and plays the own role: the goalkeeper keeps goal, the ball's player plays it,
    // the others support.
    void playTeamRole();
    // Walks to the supporting place (x, y) around other robots and faces the ball once there.
    void support(float x, float y);
    Challenge challenge;          // the ball player's challenge from the goal side
    bool supportAtPlace = false;  // at the supporting place, until it is twice the tolerance off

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
