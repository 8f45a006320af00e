#ifndef BEHAVIOUR_TEAMPLAY_H
#define BEHAVIOUR_TEAMPLAY_H

#include "Agent/Defending.h"
#include "Behaviour/Roles.h"
#include "Behaviour/TeamMessage.h"
#include "Behaviour/TeamPicture.h"
#include "Behaviour/TeamSettings.h"
#include "Utilities/Types.h"

class Player;

// Which part of the game a play mode is for the team playing on `side`.
TeamPhase teamPhase(PlayMode mode, TeamSide side);

// Whether a player speaks in the cycle of server time `serverTime`: the server passes on one
// teammate's message every other cycle to each listener, so the nine take turns, two cycles each.
bool speaksNow(float serverTime, int number);

// The team's play for one player, from its picture of the team: decides everybody's role each
// cycle, plays its own and says what it knows in its turn.
class TeamPlay {
  public:
    explicit TeamPlay(const TeamSettings& settings) : settings_(settings), picture_(settings_) {}

    // One cycle outside the placement modes, for a player that is not getting up: refreshes the
    // picture, decides the roles and acts on its own (the goalkeeper keeps goal).
    void play(Player& player);
    // The roles and places of `play` without acting on them: a player getting up still knows
    // who has the ball and says its own role.
    void decide(Player& player);
    // Every cycle, also while down or before kick-off: takes in what was heard and seen, and
    // says the own report in the player's turn.
    void listenAndSpeak(Player& player, bool down);

    Role role() const { return role_; }
    const RoleAssignment& roles() const { return roles_; }
    const TeamPicture& picture() const { return picture_; }
    const TeamSettings& settings() const { return settings_; }

  private:
    // Walks to a supporting place around other robots and faces the ball once there.
    void support(Player& player, float x, float y);
    void playBall(Player& player);
    // Starts the wait after this player's set piece and ends it once another robot is at the
    // ball, play stops or `no_second_touch` has passed.
    void updateWaiting(TeamPhase phase);

    TeamSettings settings_;
    TeamPicture picture_;
    RoleAssignment roles_;
    DefencePlan defence_;
    BallContact contact_;
    Challenge challenge_;
    Role role_ = Role::None;
    TeamPhase lastPhase_ = TeamPhase::PlayOn;
    // After taking a set piece: no second touch before another robot's.
    bool waiting_ = false;
    float waitingSince_ = 0;
    bool atPlace_ = false;
    Obstacle obstacles_[2 * kTeamSize];
    int obstacleCount_ = 0;
};

#endif
