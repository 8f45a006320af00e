/*
 * Maps each Role to the short name written for it, with every role not matched by a case, None
 * included, given "none".
 */
#include "Behaviour/Role.h"

const char* roleName(Role role) {
    switch (role) {
        case Role::Goalie:
            return "goalie";
        case Role::Ball:
            return "ball";
        case Role::Support:
            return "support";
        case Role::SetPiece:
            return "setpiece";
        case Role::KeepAway:
            return "keepaway";
        case Role::Waiting:
            return "waiting";
        // None breaks out to share the closing return with any out-of-range value.
        case Role::None:
            break;
    }
    return "none";
}
