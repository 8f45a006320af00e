#ifndef AGENT_DEFENDING_H
#define AGENT_DEFENDING_H

#include "Behaviour/Defence.h"

class Player;

// The challenger's way to the ball: round to the goal side first, then the ball play.
class Challenge {
  public:
    // Called each cycle the player has the ball role. Walks the player towards the plan's
    // goal-side point and returns true while it challenges and is not goal-side yet; false when
    // the ball play goes on. Once goal-side it plays the ball, clearing it (Agent::clearingSide,
    // chosen once), until it is 1.2 m from the ball or has the ball role no more.
    bool walkToGoalSide(Player& player, const DefencePlan& plan);

  private:
    // Calls further apart than this are two ball plays.
    static constexpr float kNextCall = 0.1f;
    bool ready_ = false;
    float lastCall_ = -1;
};

#endif
