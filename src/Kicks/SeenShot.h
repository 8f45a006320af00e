#ifndef KICKS_SEENSHOT_H
#define KICKS_SEENSHOT_H

#include "Kicks/ShotChoice.h"
#include "WorldModel/Robots.h"

// The shot's situation for the ball at (ballX, ballY) from the sightings of the other robots at
// server time `now` (those seenStanding), the long kick reaching `reach` metres. Teammates within
// kAtBall of the ball are taken for the robot playing it and left out.
ShotSituation seenShotSituation(const RobotSighting (&teammates)[kTeamSize],
                                const RobotSighting (&opponents)[kTeamSize], float now,
                                double ballX, double ballY, double reach);
constexpr double kAtBall = 0.6;

#endif
