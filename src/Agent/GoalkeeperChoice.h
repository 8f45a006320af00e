#ifndef AGENT_GOALKEEPERCHOICE_H
#define AGENT_GOALKEEPERCHOICE_H

// The goalkeeper's choices as pure functions of the situation (GoalkeeperChoice.cpp); Goalie.cpp
// links them to the world model and the joints.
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
// centre, a little in front of the goal, never inside it nor out of the area; farther out for a
// ball within a few metres, whose shot arrives before any dive.
Point guardPoint(Point ball);

// Where and when a ball rolling from `ball` with `velocity` crosses the line x = `lineX`, its
// speed decaying by kBallDrag; `reaches` false when it stops short or moves away.
struct Crossing {
    bool reaches = false;
    float y = 0;
    float time = 0;  // seconds from now
};
Crossing crossing(Point ball, Point velocity, float lineX);

// Block: a leg put out on that side, for a shot passing near the body too soon to step to.
enum class Move { Guard, Intercept, DiveLeft, DiveRight, BlockLeft, BlockRight, Clear };

struct Situation {
    Point me;
    Point ball;
    Point velocity;
    bool ballKnown = true;        // the ball's place and velocity come from recent sightings
    bool opponentCloser = false;  // an opponent is closer to the ball than the goalkeeper
    bool clearing = false;        // it was clearing the ball in the last cycle
    bool earlyRead = false;       // the velocity comes from the first two sightings of a kick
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
    // As fit, but from the latest two sightings already when they show a ball moving at least
    // `kickSpeed` (just kicked: too fast for the sightings' noise): a close shot arrives before
    // the third.
    bool fitEarly(Point& at, Point& velocity, float kickSpeed) const;
    int count() const { return used; }
    float latest() const { return used ? times[(next + kSize - 1) % kSize] : -1; }

  private:
    float times[kSize] = {};
    Point places[kSize];
    int next = 0;
    int used = 0;
};

}  // namespace goalkeeper

#endif
