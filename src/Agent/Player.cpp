#include "Agent/Player.h"

#include "Connection/Connection.h"

Player::Player(WorldModel* WorldM, Connection* connect) : BasicAgent(WorldM, connect) {}

void Player::run() {
    // The server's message rate sets the pace: no sleep and no timer here. A dead connection makes
    // every receive fail at once, so stop instead of looping on it.
    while (runCycle()) {
    }
}

bool Player::runCycle() {
    bool received = mConnection->receive(str);
    // Registration goes out once, in the first cycle, before the first effector message; it is
    // tried again only if the write itself failed.
    if (!init) init = initial();
    Update();
    newDecision();
    send();
    return received;
}
