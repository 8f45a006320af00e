// The defence's link to the team picture: the opponents this player saw and who was at the ball.
#include <cmath>
#include <limits>

#include "Behaviour/Defence.h"
#include "Behaviour/TeamPicture.h"

// Builds the defence's input from the shared team picture, keeps the record of who touched the
// ball last up to date, plans the defence, then lets the plan rewrite the roles.
DefencePlan defend(const RoleInput& team, RoleAssignment& roles, const TeamPicture& picture,
                   BallContact& contact) {
    DefenceInput in;
    for (int k = 0; k < kTeamSize; ++k) {
        in.players[k] = team.players[k];
        in.opponents[k] = picture.opponentSightings()[k];
    }
    in.goalie = team.goalie;
    in.ballPlayer = roles.ballPlayer;
    // Outside play-on the ball counts as unknown here, so set pieces leave the contact record
    // untouched.
    in.ballKnown = team.ballKnown && team.phase == TeamPhase::PlayOn;
    in.ballX = team.ballX;
    in.ballY = team.ballY;
    in.now = picture.now();

    // Infinity stands for nobody close: it stays when no usable standing robot exists.
    constexpr float kNone = std::numeric_limits<float>::infinity();
    float own = kNone, opponent = kNone;
    for (const RoleCandidate& p : in.players) {
        if (p.known && !p.fallen) own = std::fmin(own, std::hypot(p.x - in.ballX, p.y - in.ballY));
    }
    for (const RobotSighting& o : in.opponents) {
        if (usableOpponent(o, in.now) && !o.fallen)
            opponent = std::fmin(opponent, std::hypot(o.x - in.ballX, o.y - in.ballY));
    }
    if (in.ballKnown) contact.update(own, opponent);
    in.opponentTouchedLast = contact.opponentLast();
    in.opponentHadBall = contact.opponentHadBall;

    const DefencePlan plan = planDefence(in);
    // Written back so the next cycle reads this plan's verdict as opponentHadBall.
    contact.opponentHadBall = plan.opponentHasBall;
    applyDefence(plan, roles);
    return plan;
}
