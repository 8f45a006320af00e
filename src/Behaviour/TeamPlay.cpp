#include "Behaviour/TeamPlay.h"

#include <cmath>

#include "Utilities/SimulationCycle.h"

namespace {

// Another robot this near the ball has touched it or is about to: the set-piece taker may play
// again.
constexpr float kAtBallDistance = 0.4f;

bool ours(TeamSide side, bool leftMode) { return (side == SIDE_LEFT) == leftMode; }

}  // namespace

TeamPhase teamPhase(PlayMode mode, TeamSide side) {
    switch (mode) {
        case PM_KICK_OFF_LEFT:
        case PM_KICK_OFF_RIGHT:
            return ours(side, mode == PM_KICK_OFF_LEFT) ? TeamPhase::OwnSetPiece
                                                        : TeamPhase::OpponentKickOff;
        case PM_KICK_IN_LEFT:
        case PM_CORNER_KICK_LEFT:
        case PM_GOAL_KICK_LEFT:
        case PM_FREE_KICK_LEFT:
        // The other side offended: the left team kicks.
        case PM_OFFSIDE_RIGHT:
            return ours(side, true) ? TeamPhase::OwnSetPiece : TeamPhase::OpponentSetPiece;
        case PM_KICK_IN_RIGHT:
        case PM_CORNER_KICK_RIGHT:
        case PM_GOAL_KICK_RIGHT:
        case PM_FREE_KICK_RIGHT:
        case PM_OFFSIDE_LEFT:
            return ours(side, false) ? TeamPhase::OwnSetPiece : TeamPhase::OpponentSetPiece;
        default:
            return TeamPhase::PlayOn;
    }
}

bool speaksNow(float serverTime, int number) {
    if (!std::isfinite(serverTime) || serverTime < 0 || number < 1 || number > kTeamSize)
        return false;
    const long cycle = std::lround(serverTime / kCycleSeconds);
    return cycle % 2 == 0 && (cycle / 2) % kTeamSize == number - 1;
}

void TeamPlay::listenAndSpeak(const TeamView& view, int number, bool down, char* sayText) {
    picture_.update(view, number, down, role_);
    if (speaksNow(view.now, number)) {
        encodeTeamMessage(picture_.report(), view.teamName, sayText);
        // As the teammates read it, rounded to the message's steps.
        TeamReport said;
        if (decodeTeamMessage(sayText, view.teamName, said)) picture_.spoke(said);
    }
}

const TeamDecision& TeamPlay::decide(const TeamDecisionInput& in) {
    const TeamPhase phase = teamPhase(in.mode, in.side);
    updateWaiting(phase);

    decision_.teammateBall = picture_.ballKnown() && picture_.ballFromTeammate();
    decision_.ballX = picture_.ballX();
    decision_.ballY = picture_.ballY();

    RoleInput input;
    picture_.fill(input);
    input.goalie = 1;
    input.phase = phase;
    for (int k = 0; k < kTeamSize; ++k) {
        input.homeX[k] = in.homeX[k];
        input.homeY[k] = in.homeY[k];
    }
    // Only the player itself knows when its wait is over; others learn it from what it says.
    // Otherwise it keeps the ball with the hysteresis its teammates grant it, that of the role
    // they last heard from it: timed by its newer role, it would leave the ball on handing it on
    // while the one taking it over still deferred to it, until its next message.
    Role& own = input.players[in.number - 1].reported;
    if (waiting_)
        own = Role::Waiting;
    else
        own = picture_.saidRole() == Role::Waiting ? Role::Support : picture_.saidRole();
    roles_ = assignRoles(input, settings_);
    role_ = roles_.role[in.number - 1];

    obstacleCount_ = picture_.obstacles(obstacles_, 2 * kTeamSize);
    decision_.role = role_;
    decision_.targetX = roles_.targetX[in.number - 1];
    decision_.targetY = roles_.targetY[in.number - 1];
    decision_.obstacles = obstacles_;
    decision_.obstacleCount = obstacleCount_;
    decision_.clearance = static_cast<float>(settings_.clearance);
    return decision_;
}

void TeamPlay::updateWaiting(TeamPhase phase) {
    const float now = picture_.now();
    if (phase == TeamPhase::PlayOn && lastPhase_ == TeamPhase::OwnSetPiece &&
        role_ == Role::SetPiece) {
        waiting_ = true;
        waitingSince_ = now;
    }
    lastPhase_ = phase;
    if (!waiting_) return;
    bool otherAtBall = false;
    if (picture_.ballKnown()) {
        Obstacle others[2 * kTeamSize];
        const int count = picture_.obstacles(others, 2 * kTeamSize);
        for (int k = 0; k < count && !otherAtBall; ++k) {
            const float dx = others[k].x - picture_.ballX(), dy = others[k].y - picture_.ballY();
            otherAtBall = dx * dx + dy * dy < kAtBallDistance * kAtBallDistance;
        }
    }
    if (phase != TeamPhase::PlayOn || otherAtBall ||
        now - waitingSince_ > settings_.no_second_touch)
        waiting_ = false;
}
