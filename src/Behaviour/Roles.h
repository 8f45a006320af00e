#ifndef BEHAVIOUR_ROLES_H
#define BEHAVIOUR_ROLES_H

#include "Behaviour/Role.h"
#include "Behaviour/TeamSettings.h"
#include "WorldModel/Robots.h"

// Which part of the game the roles are for.
enum class TeamPhase {
    PlayOn,
    OwnSetPiece,       // kick-off, kick-in, corner, goal kick or free kick of the own team
    OpponentSetPiece,  // the same of the other team
    OpponentKickOff,
};

// One player as the team knows it.
struct RoleCandidate {
    bool known = false;  // heard or seen recently enough
    float x = 0;
    float y = 0;
    float heading = 0;  // degrees
    bool fallen = false;
    Role reported = Role::None;  // the role it last said it had
};

// The shared picture every player decides from: given the same, every player gets the same.
struct RoleInput {
    RoleCandidate players[kTeamSize];  // by player number - 1
    bool ballKnown = false;
    float ballX = 0;
    float ballY = 0;
    int goalie = 1;
    float homeX[kTeamSize] = {};  // the formation's home points
    float homeY[kTeamSize] = {};
    TeamPhase phase = TeamPhase::PlayOn;
};

struct RoleAssignment {
    int ballPlayer = 0;  // 0: nobody goes to the ball
    Role role[kTeamSize] = {};
    float targetX[kTeamSize] = {};  // where a supporter or a player keeping away goes
    float targetY[kTeamSize] = {};
};

// Seconds player `number` needs to reach the ball: walking plus turning towards it, less the
// hysteresis when it already has the ball role.
double timeToBall(const RoleCandidate& player, float ballX, float ballY,
                  const TeamSettings& settings);

// Decides every player's role and place. The goalkeeper keeps goal; of the others that are
// known, standing and not barred from the ball (Waiting), the one soonest at the ball goes to it
// (ties: the lower number); the rest take supporting places.
RoleAssignment assignRoles(const RoleInput& input, const TeamSettings& settings);

#endif
