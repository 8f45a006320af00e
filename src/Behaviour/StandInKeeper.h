#ifndef BEHAVIOUR_STANDINKEEPER_H
#define BEHAVIOUR_STANDINKEEPER_H

#include "Behaviour/Roles.h"

// The player that keeps goal: the goalkeeper `goalkeeper` while the team knows it (heard or seen
// within the teammate time-out), else the known player whose formation home point lies nearest
// the own goal, the last defender (ties: the lower number), so that a dead or disconnected
// goalkeeper leaves no empty goal; 0 when nobody is known. Every player with the same picture
// and formation picks the same one, and the goalkeeper takes the goal back once it is known again.
int keeperOf(const RoleInput& input, int goalkeeper);

#endif
