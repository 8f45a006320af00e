#ifndef KICKS_BALLPLAYCHOICE_H
#define KICKS_BALLPLAYCHOICE_H

#include "Kicks/KickChoice.h"

class Agent;

// This cycle's situation as the agent's world model has it (the ball's place, whether it lies
// in front of a foot, the other robots from addSeenRobots) and the kick chosen for it.
KickSituation currentKickSituation(Agent& agent);
KickChoice currentKickChoice(Agent& agent);

#endif
