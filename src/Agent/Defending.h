#ifndef AGENT_DEFENDING_H
#define AGENT_DEFENDING_H

#include "Behaviour/Defence.h"
#include "Behaviour/Roles.h"

class Player;
class WorldModel;

// The defence for this cycle from the team's picture, the roles and the opponents this player
// saw; sends the coverer and the markers to their points in `roles`. `contact` keeps who was at
// the ball last from cycle to cycle.
DefencePlan defend(const RoleInput& team, RoleAssignment& roles, const WorldModel& wm,
                   BallContact& contact);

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
