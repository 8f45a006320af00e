#ifndef BEHAVIOUR_GOALKEEPER_H
#define BEHAVIOUR_GOALKEEPER_H

#include "Geometry/Field.h"

// The goalkeeper's choices as pure functions of the situation; the player acts on them
// (Agent/Goalie.cpp).
namespace goalkeeper {

// The goalkeeper's own state: playing (guarding, intercepting, clearing) or in a dive or a block,
// which is finished once begun. The values are the ones the belief log writes.
enum class State : int { Playing = 0, Diving = 5, Blocking = 6 };

// Clearing the ball: walk behind it facing the aim, stop, line up (its first cycle, then on),
// kick; a kick once begun is finished.
enum class ClearPhase : int { WalkBehind = 0, Stop = 1, LineUpStart = 2, LineUp = 3, Kick = 4 };
inline bool clearUnderway(ClearPhase phase) { return phase != ClearPhase::WalkBehind; }

// The own goal and penalty area, field frame.
constexpr float kGoalLineX = -kFieldHalfLength;
constexpr float kAreaFrontX = kGoalLineX + kPenaltyLength;
constexpr float kAreaHalfWidth = kPenaltyHalfWidth;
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
