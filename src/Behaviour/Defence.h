#ifndef BEHAVIOUR_DEFENCE_H
#define BEHAVIOUR_DEFENCE_H

#include "Behaviour/Roles.h"
#include "Geometry/Field.h"
#include "WorldModel/Robots.h"

// The own goal's centre in the team's frame; defenders stand between it and the danger.
constexpr float kOwnGoalX = -kFieldHalfLength;
constexpr float kOwnGoalY = 0.0f;
// An opponent seen longer ago than this may be anywhere by now and is not defended against.
constexpr float kOpponentMemory = 2.0f;

// The picture the defence is decided from: the team (as the roles read it), the ball, the
// opponents in view lately and who went to the ball.
struct DefenceInput {
    RoleCandidate players[kTeamSize];  // by player number - 1
    int goalie = 1;
    int ballPlayer = 0;  // from assignRoles; 0: nobody
    bool ballKnown = false;
    float ballX = 0;
    float ballY = 0;
    RobotSighting opponents[kTeamSize];  // as this player last saw them
    float now = 0;
    // An opponent was the last robot at the ball (see BallContact).
    bool opponentTouchedLast = false;
    // The last cycle's plan had an opponent with the ball: it keeps it on the same terms as one
    // that touched it last, so that the defence does not flicker as distances wobble.
    bool opponentHadBall = false;
};

// Who defends how. Player numbers, 0 for nobody; opponents by their index in the input.
struct DefencePlan {
    bool opponentHasBall = false;
    int holder = -1;  // the opponent with the ball
    int challenger = 0;
    float challengeX = 0;  // goal-side of the ball, where the challenge starts
    float challengeY = 0;
    int coverer = 0;
    float coverX = 0;  // the space behind the challenger
    float coverY = 0;
    int marks[kTeamSize];  // per player: the opponent it marks, -1 none
    float markX[kTeamSize] = {};
    float markY[kTeamSize] = {};
    DefencePlan() {
        for (int& m : marks) m = -1;
    }
};

// Whether an opponent sighting can be defended against: seen within kOpponentMemory before
// `now`, finite and on the field (with the margin robots can stand in).
bool usableOpponent(const RobotSighting& opponent, float now);

// The point `distance` from (x, y) towards the own goal's centre, on the field; (x, y) itself
// on the field when it is nearer the goal than that.
void goalSidePoint(float x, float y, float distance, float& outX, float& outY);

// Whether (px, py) stands between the ball and the own goal: nearer the goal than the ball and
// within reach of the line from the ball to the goal.
bool goalSideOf(float px, float py, float ballX, float ballY);

// The defence for one cycle. When an opponent has the ball (the nearest robot to it is a
// standing opponent; or an opponent touched it last, or had it in the last cycle, and is at most
// 1 m farther from it than the nearest of ours), the ball player challenges from the goal
// side (unless it is the goalkeeper), the standing outfield player next nearest the ball covers
// the space behind (when there is room before the goal), and the other standing outfield
// players mark the opponents nearest the own goal, each the nearest free one to its opponent.
// The cover and the markers leave the goalkeeper room in front of the goal and around itself.
// Opponents within the always-marked range of the goal are marked also when nobody has the ball.
// Ties go to the lower number. Pure.
DefencePlan planDefence(const DefenceInput& input);

// Sends the coverer and the markers of `plan` to their points in `roles` (supporters only: the
// ball player and the goalkeeper keep theirs).
void applyDefence(const DefencePlan& plan, RoleAssignment& roles);

class BallContact;
class TeamPicture;

// The defence for this cycle from the team as the roles read it, the roles decided and the
// opponents in `picture`; sends the coverer and the markers to their points in `roles`.
// `contact` keeps who was at the ball last from cycle to cycle.
DefencePlan defend(const RoleInput& team, RoleAssignment& roles, const TeamPicture& picture,
                   BallContact& contact);

// Remembers which team was the last at the ball: a robot standing this near it with no robot of
// the other team nearer has touched it or is about to.
class BallContact {
  public:
    static constexpr float kTouchDistance = 0.35f;
    // The distances of the nearest own and opponent robot to the ball this cycle (infinite:
    // none known).
    void update(float ownDistance, float opponentDistance);
    bool opponentLast() const { return opponentLast_; }
    // Whether the last plan had an opponent with the ball.
    bool opponentHadBall = false;

  private:
    bool opponentLast_ = false;
};

#endif
