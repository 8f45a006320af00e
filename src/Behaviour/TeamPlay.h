#ifndef BEHAVIOUR_TEAMPLAY_H
#define BEHAVIOUR_TEAMPLAY_H

#include "Behaviour/Roles.h"
#include "Behaviour/TeamMessage.h"
#include "Behaviour/TeamPicture.h"
#include "Behaviour/TeamSettings.h"
#include "Utilities/Types.h"

// What the team's decision needs of this player besides the team picture.
struct TeamDecisionInput {
    PlayMode mode = PM_BEFORE_KICK_OFF;
    TeamSide side = SIDE_LEFT;
    int number = 1;
    float homeX[kTeamSize] = {};  // the formation's places
    float homeY[kTeamSize] = {};
};

// The team's decision for this player: its role and place, the ball it should play (its own
// sighting or a teammate's newer one) and the robots its walks go around.
struct TeamDecision {
    Role role = Role::None;
    float targetX = 0, targetY = 0;
    // A ball a teammate saw more recently than this player stands in for its own.
    bool teammateBall = false;
    float ballX = 0, ballY = 0;
    const Obstacle* obstacles = nullptr;
    int obstacleCount = 0;
    float clearance = 0;
};

// Which part of the game a play mode is for the team playing on `side`.
TeamPhase teamPhase(PlayMode mode, TeamSide side);

// Whether a player speaks in the cycle of server time `serverTime`: the server passes on one
// teammate's message every other cycle to each listener, so the nine take turns, two cycles each.
bool speaksNow(float serverTime, int number);

// The team's play for one player, from its picture of the team: decides everybody's role each
// cycle and says what it knows in its turn. The player acts on the decision
// (Agent/TeamPlaying.cpp).
class TeamPlay {
  public:
    explicit TeamPlay(const TeamSettings& settings) : settings_(settings), picture_(settings_) {}

    // One cycle's decision from the picture: the roles, the own role and place, the ball and
    // the robots in the way. Also while the player gets up: it still knows who has the ball and
    // says its own role.
    const TeamDecision& decide(const TeamDecisionInput& input);
    // Every cycle, also while down or before kick-off: takes in what was heard and seen, and
    // writes the own report into `sayText` in the player's turn (left alone otherwise).
    void listenAndSpeak(const TeamView& view, int number, bool down, char* sayText);

    Role role() const { return role_; }
    const TeamDecision& decision() const { return decision_; }
    const RoleAssignment& roles() const { return roles_; }
    const TeamPicture& picture() const { return picture_; }
    const TeamSettings& settings() const { return settings_; }

  private:
    // Starts the wait after this player's set piece and ends it once another robot is at the
    // ball, play stops or `no_second_touch` has passed.
    void updateWaiting(TeamPhase phase);

    TeamSettings settings_;
    TeamPicture picture_;
    RoleAssignment roles_;
    Role role_ = Role::None;
    TeamPhase lastPhase_ = TeamPhase::PlayOn;
    // After taking a set piece: no second touch before another robot's.
    bool waiting_ = false;
    float waitingSince_ = 0;
    TeamDecision decision_;
    Obstacle obstacles_[2 * kTeamSize];
    int obstacleCount_ = 0;
};

#endif
