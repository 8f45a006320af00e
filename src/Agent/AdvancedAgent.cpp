#include "Agent/AdvancedAgent.h"

#include "WorldModel/WorldModel.h"

AdvancedAgent::AdvancedAgent(WorldModel* WorldM, Connection* connect)
    : Agent(WorldM, connect), go_state(1) {
    Ball = wm->getBall()->getPosition();  // values copied: Ball stays the agent's own
    walkSpeed = 0.1;
}
