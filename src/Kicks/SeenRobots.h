#ifndef KICKS_SEENROBOTS_H
#define KICKS_SEENROBOTS_H

#include "Kicks/KickChoice.h"

class WorldModel;

// Fills the other robots' part of `situation` (opponentDistance, goalBlocked, teammateOpen and
// the teammate's place) from what the world model knows of them, around the ball at
// situation.ballX, ballY. The world model holds no other robots yet: this says "no robots
// known" (nearest opponent at infinity, the way clear, no open teammate) until it does.
void addSeenRobots(const WorldModel& world, KickSituation& situation);

#endif
