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
    // Heard from lately: what it said of itself (its role, a fall, its wait) is fresh. One that
    // is not may believe otherwise of itself than the others do.
    bool heard = true;
    // Known once, then neither heard nor seen for the teammate time-out: it has left the field.
    bool lost = false;
    // The ball as this player itself last saw it, when it did recently.
    bool ballKnown = false;
    float ballX = 0;
    float ballY = 0;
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

// Seconds the player needs to reach the ball it sees itself (the shared ball at
// (ballX, ballY) when it sees none): walking plus turning towards it, less the hysteresis when
// it already has the ball role.
double timeToBall(const RoleCandidate& player, float ballX, float ballY,
                  const TeamSettings& settings);

// Decides every player's role and place. While a ball is known and the set piece is not the
// opponent's, exactly one known player goes to it: the soonest of those standing and heard from
// lately, else of those down, else of those not heard from lately, else of those barred from
// the ball (Waiting), else the goalkeeper (ties: the lower number). The goalkeeper otherwise keeps
// goal; the rest take supporting places.
RoleAssignment assignRoles(const RoleInput& input, const TeamSettings& settings);

#endif
