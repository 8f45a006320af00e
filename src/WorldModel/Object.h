#ifndef WORLDMODEL_OBJECT_H
#define WORLDMODEL_OBJECT_H

#include "WorldModel/StaticObject.h"

// Base of the field objects that move.
class Object : public StaticObject {};

#endif
