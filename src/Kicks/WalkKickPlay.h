#ifndef KICKS_WALKKICKPLAY_H
#define KICKS_WALKKICKPLAY_H

#include "Kicks/BallPlay.h"
#include "Kicks/KickChoice.h"

class Agent;

// The kick from the walk's part of the ball play, for an agent with walkkick.conf and the walk
// engine. startWalkKick: when there is no time for the long kick (noTimeForLongKick), the choice
// is not to walk the ball past a blocked goal and the ball lies set up in front of the robot
// (WalkKickSkill::canStart), starts the kick towards the choice's aim (state kWalkKickState) and
// says so. continueWalkKick: one cycle of the kick under way; back to the usual play (state 0)
// when the ball is no longer set up for it, or farther than `nearBall`, before the kick was asked
// for, or when the kick is done (Kicked; the robot walks on).
bool startWalkKick(Agent& agent, int& state, double ballDistance, const KickChoice& choice);
BallPlayStep continueWalkKick(Agent& agent, int& state, double ballDistance, double nearBall);

#endif
