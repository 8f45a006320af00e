#ifndef AGENT_PLAYER_H
#define AGENT_PLAYER_H

#include "Agent/BasicAgent.h"

// The complete agent: runs the receive-update-decide-send cycle, one pass per server message.
class Player : public BasicAgent {
  public:
    Player(WorldModel* WorldM, Connection* connect);

    // Runs cycles for as long as the server is connected; returns only once the connection has
    // failed or been closed by the server.
    void run();

    // One pass of the cycle: receive one message, register in the first pass, update the world
    // model and the body, decide, and send one effector message. Even a failed receive is
    // answered. Returns false when the receive failed, i.e. the connection is gone.
    bool runCycle();

    // This cycle's decision: sets joint commands and may request a beam.
    void newDecision();
};

#endif
