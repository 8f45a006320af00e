#ifndef BEHAVIOUR_ROLE_H
#define BEHAVIOUR_ROLE_H

// What a player does this cycle in the team's play; also said to teammates.
enum class Role {
    None = 0,      // team play off: the player keeps its area as it always has
    Goalie = 1,    // keeps goal
    Ball = 2,      // the one player going to the ball
    Support = 3,   // takes a supporting place of the formation shifted with the ball
    SetPiece = 4,  // takes the own team's set piece
    KeepAway = 5,  // keeps the server's distance at the opponent's set piece
    Waiting = 6,   // took a set piece and may not touch the ball before another player
};

constexpr int kRoleCount = 7;

// The role's name in the belief log and the report.
const char* roleName(Role role);

#endif
