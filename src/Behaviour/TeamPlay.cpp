#include "Behaviour/TeamPlay.h"

#include <cmath>

#include "Agent/Player.h"
#include "Behaviour/StandInKeeper.h"
#include "Kicks/BallPlay.h"
#include "WorldModel/WorldModel.h"

namespace {

constexpr double kCycleSeconds = 0.02;
// Another robot this near the ball has touched it or is about to: the set-piece taker may play
// again.
constexpr float kAtBallDistance = 0.4f;
// A supporter at its place turns to the ball when it lies more than this far off its heading.
constexpr double kFacingTolerance = 20;
// The turn towards the ball, as a share of the walk's top turning speed.
constexpr double kFacingTurn = 0.5;
// A supporter this far from its place hurries there (the walk's top speed).
constexpr double kHurryDistance = 2.0;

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

void TeamPlay::listenAndSpeak(Player& player, bool down) {
    picture_.update(*player.wm, player.number, down, role_);
    if (speaksNow(player.wm->serverTime, player.number)) {
        encodeTeamMessage(picture_.report(), player.wm->teamName, player.sayText);
        // As the teammates read it, rounded to the message's steps.
        TeamReport said;
        if (decodeTeamMessage(player.sayText, player.wm->teamName, said)) picture_.spoke(said);
    }
}

void TeamPlay::decide(Player& player) {
    WorldModel& wm = *player.wm;
    const TeamPhase phase = teamPhase(wm.getPlayMode(), wm.teamside);
    updateWaiting(phase);

    // A ball a teammate saw more recently than this player stands in for its own.
    if (picture_.ballKnown() && picture_.ballFromTeammate()) {
        wm.getBall()->getPosition().set(0, picture_.ballX());
        wm.getBall()->getPosition().set(1, picture_.ballY());
    }

    RoleInput input;
    picture_.fill(input);
    input.phase = phase;
    for (int k = 0; k < kTeamSize; ++k) {
        input.homeX[k] = player.formation.PointX[k];
        input.homeY[k] = player.formation.PointY[k];
    }
    input.goalie = keeperOf(input, 1);
    // Only the player itself knows when its wait is over; others learn it from what it says.
    // Otherwise it keeps the ball with the hysteresis its teammates grant it, that of the role
    // they last heard from it: timed by its newer role, it would leave the ball on handing it on
    // while the one taking it over still deferred to it, until its next message.
    Role& own = input.players[player.number - 1].reported;
    if (waiting_)
        own = Role::Waiting;
    else
        own = picture_.saidRole() == Role::Waiting ? Role::Support : picture_.saidRole();
    roles_ = assignRoles(input, settings_);
    role_ = roles_.role[player.number - 1];

    obstacleCount_ = picture_.obstacles(obstacles_, 2 * kTeamSize);
    player.obstacles = obstacles_;
    player.obstacleCount = obstacleCount_;
    player.obstacleClearance = static_cast<float>(settings_.clearance);
}

void TeamPlay::play(Player& player) {
    decide(player);

    // A kick once begun is finished, whatever the roles say now.
    if ((player.dste == 4 || player.dste == kQuickKickState) && role_ != Role::Goalie) {
        player.Decision();
        return;
    }
    switch (role_) {
        case Role::Goalie:
            player.Goalie();
            break;
        case Role::Ball:
        case Role::SetPiece:
            atPlace_ = false;
            player.Decision();
            break;
        default:
            // The ball play starts afresh when this player next gets the ball.
            player.dste = 0;
            player.lineUpState = 0;
            support(player, roles_.targetX[player.number - 1], roles_.targetY[player.number - 1]);
            break;
    }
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

void TeamPlay::support(Player& player, float x, float y) {
    WorldModel& wm = *player.wm;
    const Vector<float, 3> me = wm.getAgent_Pos();
    const float dx = x - me.get(0), dy = y - me.get(1);
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (atPlace_ && distance > 2 * settings_.place_tolerance) atPlace_ = false;
    if (!atPlace_ && distance < settings_.place_tolerance) atPlace_ = true;
    if (!atPlace_) {
        Vector<float, 3> target;
        target.setElements(x, y, me.get(2));
        player.Go_To_Pos(target, 0.05, distance > kHurryDistance);
        return;
    }
    // At the place: face the ball, so that a pass or a loose ball finds it ready.
    const double angle = wm.get_theta_vec(wm.getBall()->getPosition());
    if (std::fabs(angle) > kFacingTolerance) {
        player.walk(0, 0, (angle > 0 ? -1 : 1) * kFacingTurn * Agent::kFullRotate, 5);
    } else if (player.walkEngine != nullptr) {
        player.engineStop();
    } else {
        player.reset(5);
    }
}
