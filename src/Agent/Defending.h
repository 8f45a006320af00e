#ifndef AGENT_DEFENDING_H
#define AGENT_DEFENDING_H

#include "Behaviour/Defence.h"

class Player;

// The challenger's way to the ball: round to the goal side first, then the ball play.
class Challenge {
  public:
    // Walks the player towards the plan's goal-side point and returns true while it is not
    // goal-side yet; false when the ball play goes on (also when this player does not
    // challenge). Once goal-side it plays the ball until it leaves it.
    bool walkToGoalSide(Player& player, const DefencePlan& plan);

  private:
    bool ready_ = false;
};

#endif
