#ifndef KICKS_SEENSHOT_H
#define KICKS_SEENSHOT_H

#include "Kicks/ShotChoice.h"

class WorldModel;

// The shot's situation for the ball at (ballX, ballY) from what the world model knows of the
// other robots (those seenStanding), the long kick reaching `reach` metres. Teammates within
// kAtBall of the ball are taken for the robot playing it and left out.
ShotSituation seenShotSituation(const WorldModel& world, double ballX, double ballY, double reach);
constexpr double kAtBall = 0.6;

#endif
