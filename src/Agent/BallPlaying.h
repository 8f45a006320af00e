#ifndef AGENT_BALLPLAYING_H
#define AGENT_BALLPLAYING_H

#include "Kicks/BallPlayPhase.h"
#include "Kicks/KickChoice.h"

class Agent;

// What the ball play does after the chosen play has had its cycle: go on with the usual
// approach, turn, line up and long kick; nothing more this cycle; or the ball was kicked.
enum class BallPlayStep { Usual, Busy, Kicked };

// One cycle of the play chosen by chooseKick for a ball `ballDistance` metres away, on an agent
// with kicks.conf: sets the aim, dribbles or plays the quick short kick, and otherwise leaves the
// long kick to the usual states. `phase` is the ball play's.
BallPlayStep playChosenBall(Agent& agent, BallPlayPhase& phase, double ballDistance);

// This cycle's situation as the agent's world model has it (the ball's place, whether it lies
// in front of a foot, the other robots from addSeenRobots) and the kick chosen for it.
KickSituation currentKickSituation(Agent& agent);
KickChoice currentKickChoice(Agent& agent);

// The kick from the walk within the ball play, for an agent with walkkick.conf and the walk
// engine. startWalkKick: when there is no time for the long kick (noTimeForLongKick), the choice
// is not to walk the ball past a blocked goal and the ball lies set up in front of the robot
// (WalkKickSkill::canStart), starts the kick towards the choice's aim (phase WalkKick) and
// says so. continueWalkKick: one cycle of the kick under way; back to the usual play (Approach)
// when the ball is no longer set up for it, or farther than `nearBall`, before the kick was asked
// for, or when the kick is done (Kicked; the robot walks on).
bool startWalkKick(Agent& agent, BallPlayPhase& phase, double ballDistance,
                   const KickChoice& choice);
BallPlayStep continueWalkKick(Agent& agent, BallPlayPhase& phase, double ballDistance,
                              double nearBall);

#endif
