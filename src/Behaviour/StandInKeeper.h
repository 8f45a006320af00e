#ifndef BEHAVIOUR_STANDINKEEPER_H
#define BEHAVIOUR_STANDINKEEPER_H

#include "Behaviour/Roles.h"

// The player that keeps goal: the goalkeeper `goalkeeper` unless the team has lost it (known
// once, then neither heard nor seen for the teammate time-out); then the known player whose
// formation home point lies nearest the own goal, the last defender (ties: the lower number), so
// that a dead goalkeeper leaves no empty goal; 0 when nobody is known. Every player with the
// same picture and formation picks the same one, and the goalkeeper takes the goal back once it
// is heard again. A goalkeeper never heard is not taken for lost: a player that has just started
// has heard nobody yet.
int keeperOf(const RoleInput& input, int goalkeeper);

#endif
