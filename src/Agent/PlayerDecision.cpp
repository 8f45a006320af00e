#include "Agent/Player.h"

// No behaviour yet: every joint keeps the speed 0 that setBody gave it, so the robot stands still.
void Player::newDecision() {}
