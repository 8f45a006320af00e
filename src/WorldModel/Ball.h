/*
 * Declares Ball as an Object that adds no members of its own.
 */
#ifndef WORLDMODEL_BALL_H
#define WORLDMODEL_BALL_H

#include "WorldModel/Object.h"

class Ball : public Object {};

#endif
