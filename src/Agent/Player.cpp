#include "Agent/Player.h"

#include "Connection/Connection.h"

Player::Player(WorldModel* WorldM, Connection* connect) : AdvancedAgent(WorldM, connect) {
    // The goalkeeper's line in front of the goal, on the long axis until a ball is seen.
    targetplace.set(0, -10);
    targetplace.set(1, 0);
}

void Player::run() {
    // The server's message rate sets the pace: no sleep and no timer here. A dead connection makes
    // every receive fail at once, so stop instead of looping on it.
    while (runCycle()) {
    }
}

bool Player::runCycle() {
    bool received = mConnection->receive(str);
    if (received) tally.received(mConnection->waiting());
    // Registration goes out once, in the first cycle, before the first effector message; it is
    // tried again only if the write itself failed.
    if (!init) init = initial();
    Update();
    newDecision();
    if (beliefLog != nullptr) beliefLog->write(*this);
    if (received) {
        tally.answered(send());
        tally.reportNowAndThen(stderr);
    } else {
        send();
    }
    return received;
}
