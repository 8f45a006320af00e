/*
 * A flag starts unseen; mView is read and set directly.
 */
#include "WorldModel/Flag.h"

Flag::Flag() : mView(false) {}

void Flag::setView(bool a) { mView = a; }

bool Flag::getView() const { return mView; }
