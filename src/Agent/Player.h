#ifndef AGENT_PLAYER_H
#define AGENT_PLAYER_H

#include "Agent/AdvancedAgent.h"
#include "Agent/BeliefLog.h"
#include "Agent/MessageTally.h"
#include "Geometry/Vector.h"

// --- Goalkeeper: the choices as pure functions of the situation (Goalie.cpp) ---
namespace goalkeeper {

// The own goal and penalty area (the server's PenaltyLength and PenaltyWidth), field frame.
constexpr float kGoalLineX = -10.5f;
constexpr float kGoalHalfWidth = 1.05f;
constexpr float kAreaFrontX = kGoalLineX + 1.8f;
constexpr float kAreaHalfWidth = 1.95f;
// A rolling ball's speed decays as exp(-kBallDrag * t) (measured on the simulator: after a
// kick it soon rolls at 5/7 of its speed, then slows down at this rate).
constexpr float kBallDrag = 1.07f;

struct Point {
    float x = 0, y = 0;
};

// Where the goalkeeper guards for a ball at `ball`: on the line from the ball to the goal
// centre, a little in front of the goal, never inside it nor out of the area.
Point guardPoint(Point ball);

// Where and when a ball rolling from `ball` with `velocity` crosses the line x = `lineX`, its
// speed decaying by kBallDrag; `reaches` false when it stops short or moves away.
struct Crossing {
    bool reaches = false;
    float y = 0;
    float time = 0;  // seconds from now
};
Crossing crossing(Point ball, Point velocity, float lineX);

enum class Move { Guard, Intercept, DiveLeft, DiveRight, Clear };

struct Situation {
    Point me;
    Point ball;
    Point velocity;
    bool ballKnown = true;        // the ball's place and velocity come from recent sightings
    bool opponentCloser = false;  // an opponent is closer to the ball than the goalkeeper
    bool clearing = false;        // it was clearing the ball in the last cycle
};

// What to do, and the point to walk to for Guard, Intercept and Clear (the ball for Clear).
struct Choice {
    Move move = Move::Guard;
    Point target;
};
Choice choose(const Situation& s);

// The latest sightings of the ball, for its velocity: a straight-line fit over the last few.
class BallTrack {
  public:
    static constexpr int kSize = 8;
    // Sightings older than this are left out of the fit: the ball slows down meanwhile.
    static constexpr float kWindow = 0.25f;

    // Adds the sighting at `time`; one far off the line of the others (a ball put elsewhere, a
    // rebound) starts the track anew.
    void add(float time, Point at);
    // The fitted place at the latest sighting and the velocity; false with fewer than three
    // sightings in the window before `now`'s latest one.
    bool fit(Point& at, Point& velocity) const;
    int count() const { return used; }
    float latest() const { return used ? times[(next + kSize - 1) % kSize] : -1; }

  private:
    float times[kSize] = {};
    Point places[kSize];
    int next = 0;
    int used = 0;
};

}  // namespace goalkeeper
// --- end goalkeeper ---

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
    // up; then Goalie kicks (clearState 4).
    void goalieClear();
    void goalieLookAtBall();
    // No sighting for `lost` seconds: looks straight up-field, then to both sides.
    void goalieSearch(float lost);
    // One cycle of diving to the left (true) or right; true once the dive is over.
    bool goalieDive(bool left);
    int goalieDiveCycles = 0;
    goalkeeper::BallTrack goalieTrack;
    bool goalieStanding = false;  // stopped at its place, until it must move again
    int clearState = 0;  // goalieClear: 0 walk behind facing the aim, 1 stop, 2-3 line up, 4 kick
    long goalieCycle = -1;  // the cycle Goalie last ran in
    // The own position, smoothed, from which sightings are placed: the estimate from the
    // landmarks jumps by decimetres between messages, which would read as the ball's speed.
    goalkeeper::Point goalieSelf;
    bool goalieSelfKnown = false;
    // --- end goalkeeper ---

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
