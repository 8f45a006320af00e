#include "Behaviour/Defence.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Robots stand at most this far beyond the lines; a sighting farther out is a fault.
constexpr float kSightingMargin = 0.5f;
// Defenders are sent no nearer the lines than this.
constexpr float kInsideMargin = 0.3f;
// The challenge starts this far goal-side of the ball, close enough to play it from there.
constexpr float kChallengeDistance = 0.4f;
// The cover stands this far behind the ball on its way to the goal. With less room than
// kLeastCover before the goal there is nothing behind the ball to cover.
constexpr float kCoverDistance = 2.0f;
constexpr float kLeastCover = 0.5f;
// Defenders crowding the goal mouth knocked the goalkeeper over or the ball in: the cover and
// the markers stand no nearer the goal's centre, or the goalkeeper, than this.
constexpr float kKeeperRoom = 1.5f;
// A marker stands this far goal-side of its opponent.
constexpr float kMarkDistance = 0.8f;
// While an opponent has the ball, the opponents this near the own goal are marked; the nearest
// ones always, or the goalkeeper would face them alone.
constexpr float kMarkRange = 9.0f;
constexpr float kAlwaysMarkRange = 5.0f;
// An opponent that touched the ball last, or had it in the last cycle, still has it while no
// more than this farther from it than the nearest of ours.
constexpr float kTouchedLastLead = 1.0f;
// Goal-side means nearer the goal than the ball by this, within this of the ball-goal line.
constexpr float kGoalSideLead = 0.1f;
constexpr float kGoalSideWidth = 0.5f;

constexpr float kNowhere = std::numeric_limits<float>::infinity();

float distance(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

float goalDistance(float x, float y) { return distance(x, y, kOwnGoalX, kOwnGoalY); }

void keepOnField(float& x, float& y) {
    x = std::clamp(x, -kFieldHalfLength + kInsideMargin, kFieldHalfLength - kInsideMargin);
    y = std::clamp(y, -kFieldHalfWidth + kInsideMargin, kFieldHalfWidth - kInsideMargin);
}

bool usablePlayer(const RoleCandidate& p) {
    return p.known && !p.fallen && std::isfinite(p.x) && std::isfinite(p.y);
}

bool outfield(const DefenceInput& in, int number) {
    return number >= 1 && number <= kTeamSize && number != in.goalie &&
           usablePlayer(in.players[number - 1]);
}

// The standing outfield player nearest (x, y) that `taken` leaves free; 0 when none.
template <typename Taken>
int nearestFree(const DefenceInput& in, float x, float y, Taken taken) {
    int best = 0;
    float bestDistance = kNowhere;
    for (int number = 1; number <= kTeamSize; ++number) {
        if (!outfield(in, number) || taken(number)) continue;
        const RoleCandidate& p = in.players[number - 1];
        const float d = distance(p.x, p.y, x, y);
        if (d < bestDistance) {
            bestDistance = d;
            best = number;
        }
    }
    return best;
}

// Moves (x, y) out to kKeeperRoom from (cx, cy) when nearer, away from it (towards the field
// when on it), and keeps it on the field.
void keepRoom(float& x, float& y, float cx, float cy) {
    float dx = x - cx, dy = y - cy;
    const float d = std::hypot(dx, dy);
    if (d >= kKeeperRoom) return;
    if (d < 1e-3f) {
        dx = 1;
        dy = 0;
    } else {
        dx /= d;
        dy /= d;
    }
    x = cx + dx * kKeeperRoom;
    y = cy + dy * kKeeperRoom;
    keepOnField(x, y);
}

// The goalkeeper's room around the goal's centre and around the goalkeeper itself.
void leaveKeeperRoom(const DefenceInput& in, float& x, float& y) {
    keepRoom(x, y, kOwnGoalX, kOwnGoalY);
    if (in.goalie >= 1 && in.goalie <= kTeamSize && usablePlayer(in.players[in.goalie - 1]))
        keepRoom(x, y, in.players[in.goalie - 1].x, in.players[in.goalie - 1].y);
}

}  // namespace

bool usableOpponent(const RobotSighting& o, float now) {
    if (!o.known || !std::isfinite(o.x) || !std::isfinite(o.y) || !std::isfinite(o.seenAt))
        return false;
    const float age = now - o.seenAt;
    if (!(age >= 0 && age <= kOpponentMemory)) return false;
    return std::fabs(o.x) <= kFieldHalfLength + kSightingMargin &&
           std::fabs(o.y) <= kFieldHalfWidth + kSightingMargin;
}

void goalSidePoint(float x, float y, float away, float& outX, float& outY) {
    const float dx = kOwnGoalX - x, dy = kOwnGoalY - y;
    const float d = std::hypot(dx, dy);
    const float step = std::min(away, d);
    outX = d > 1e-3f ? x + dx / d * step : x;
    outY = d > 1e-3f ? y + dy / d * step : y;
    keepOnField(outX, outY);
}

bool goalSideOf(float px, float py, float ballX, float ballY) {
    const float ballToGoal = goalDistance(ballX, ballY);
    if (goalDistance(px, py) > ballToGoal - kGoalSideLead || ballToGoal < 1e-3f) return false;
    // The distance from the line through the ball and the goal.
    const float ux = (kOwnGoalX - ballX) / ballToGoal, uy = (kOwnGoalY - ballY) / ballToGoal;
    const float across = std::fabs((px - ballX) * uy - (py - ballY) * ux);
    return across <= kGoalSideWidth;
}

DefencePlan planDefence(const DefenceInput& in) {
    DefencePlan plan;
    if (!in.ballKnown || !std::isfinite(in.ballX) || !std::isfinite(in.ballY)) return plan;
    const float ballX = in.ballX, ballY = in.ballY;

    bool usable[kTeamSize];
    float nearestOpponent = kNowhere;
    for (int k = 0; k < kTeamSize; ++k) {
        usable[k] = usableOpponent(in.opponents[k], in.now);
        // A fallen opponent plays no ball.
        if (!usable[k] || in.opponents[k].fallen) continue;
        const float d = distance(in.opponents[k].x, in.opponents[k].y, ballX, ballY);
        if (d < nearestOpponent) {
            nearestOpponent = d;
            plan.holder = k;
        }
    }
    float nearestOwn = kNowhere;
    for (const RoleCandidate& p : in.players) {
        if (usablePlayer(p)) nearestOwn = std::min(nearestOwn, distance(p.x, p.y, ballX, ballY));
    }
    plan.opponentHasBall = plan.holder >= 0 && (nearestOpponent < nearestOwn ||
                                                ((in.opponentTouchedLast || in.opponentHadBall) &&
                                                 nearestOpponent <= nearestOwn + kTouchedLastLead));
    if (!plan.opponentHasBall) plan.holder = -1;

    if (plan.opponentHasBall) {
        if (outfield(in, in.ballPlayer)) {
            plan.challenger = in.ballPlayer;
            goalSidePoint(ballX, ballY, kChallengeDistance, plan.challengeX, plan.challengeY);
        }
        const float room = goalDistance(ballX, ballY) - kKeeperRoom;
        if (room >= kLeastCover) {
            plan.coverer = nearestFree(in, ballX, ballY,
                                       [&](int number) { return number == plan.challenger; });
        }
        if (plan.coverer != 0) {
            goalSidePoint(ballX, ballY, std::min(kCoverDistance, room), plan.coverX, plan.coverY);
            leaveKeeperRoom(in, plan.coverX, plan.coverY);
        }
    }

    // The opponents to mark, nearest the goal first (ties: the lower index).
    int order[kTeamSize];
    int count = 0;
    const float range = plan.opponentHasBall ? kMarkRange : kAlwaysMarkRange;
    for (int k = 0; k < kTeamSize; ++k) {
        if (!usable[k] || in.opponents[k].fallen || k == plan.holder) continue;
        if (goalDistance(in.opponents[k].x, in.opponents[k].y) <= range) order[count++] = k;
    }
    std::stable_sort(order, order + count, [&](int a, int b) {
        return goalDistance(in.opponents[a].x, in.opponents[a].y) <
               goalDistance(in.opponents[b].x, in.opponents[b].y);
    });
    for (int n = 0; n < count; ++n) {
        const RobotSighting& o = in.opponents[order[n]];
        float x, y;
        goalSidePoint(o.x, o.y, kMarkDistance, x, y);
        leaveKeeperRoom(in, x, y);
        const int marker = nearestFree(in, x, y, [&](int number) {
            return number == plan.challenger || number == plan.coverer || number == in.ballPlayer ||
                   plan.marks[number - 1] >= 0;
        });
        if (marker == 0) break;
        plan.marks[marker - 1] = order[n];
        plan.markX[marker - 1] = x;
        plan.markY[marker - 1] = y;
    }
    return plan;
}

void applyDefence(const DefencePlan& plan, RoleAssignment& roles) {
    for (int k = 0; k < kTeamSize; ++k) {
        const int number = k + 1;
        if (number == roles.ballPlayer || roles.role[k] == Role::Goalie) continue;
        if (number == plan.coverer) {
            roles.targetX[k] = plan.coverX;
            roles.targetY[k] = plan.coverY;
        } else if (plan.marks[k] >= 0) {
            roles.targetX[k] = plan.markX[k];
            roles.targetY[k] = plan.markY[k];
        }
    }
}

void BallContact::update(float ownDistance, float opponentDistance) {
    if (opponentDistance <= kTouchDistance && opponentDistance < ownDistance)
        opponentLast_ = true;
    else if (ownDistance <= kTouchDistance && ownDistance < opponentDistance)
        opponentLast_ = false;
}
