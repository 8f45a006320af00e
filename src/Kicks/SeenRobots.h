#ifndef KICKS_SEENROBOTS_H
#define KICKS_SEENROBOTS_H

#include "Kicks/KickChoice.h"
#include "WorldModel/Robots.h"

// Fills the other robots' part of `situation` (opponentDistance, goalBlocked, teammateOpen and
// the teammate's place) from the sightings of them at server time `now`, around the ball at
// situation.ballX, ballY: robots seen standing in the last 2 s; an opponent within 0.5 m of the
// way from the ball to the goal blocks it; the open teammate is the one farthest up the field,
// ahead of the ball, with no opponent within 1.5 m.
void addSeenRobots(const RobotSighting (&teammates)[kTeamSize],
                   const RobotSighting (&opponents)[kTeamSize], float now,
                   KickSituation& situation);

#endif
