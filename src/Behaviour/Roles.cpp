#include "Behaviour/Roles.h"

#include <algorithm>
#include <cmath>

#include "Geometry/Field.h"

namespace {

constexpr double kDegrees = 180.0 / 3.14159265358979323846;
// Supporting places stay this far inside the touch and goal lines.
constexpr float kInsideMargin = 0.7f;
// At the opponent's kick-off the players stay this far inside the own half.
constexpr float kOwnHalfMargin = 0.3f;
constexpr int kSpacingRounds = 12;

double angleBetween(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return std::fabs(d);
}

bool hasBallRole(Role role) { return role == Role::Ball || role == Role::SetPiece; }

// Who may go to the ball, best first: the ball must never lie without a player while somebody
// could go, so a player that is down, barred by its set piece or keeping goal is taken when
// nobody better is known. One not heard from lately comes after those down: it may think itself
// barred or down, and the others must not all leave the ball to it. Larger is worse; kNoTier:
// not at all.
constexpr int kNoTier = 5;

int ballTier(const RoleCandidate& p, bool goalie) {
    if (!p.known) return kNoTier;
    if (goalie) return 4;
    if (p.reported == Role::Waiting) return 3;
    if (p.fallen) return 1;
    return p.heard ? 0 : 2;
}

void clampToField(float& x, float& y, float maxX) {
    x = std::clamp(x, -kFieldHalfLength + kInsideMargin, maxX);
    y = std::clamp(y, -kFieldHalfWidth + kInsideMargin, kFieldHalfWidth - kInsideMargin);
}

bool insideField(float x, float y, float maxX) {
    return x >= -kFieldHalfLength + kInsideMargin && x <= maxX &&
           std::fabs(y) <= kFieldHalfWidth - kInsideMargin;
}

// Moves (x, y) out to `distance` from (cx, cy) when nearer: radially where that stays on the
// field, otherwise to the nearest direction round the centre that does; a point on the centre
// goes towards the own goal.
void keepOut(float& x, float& y, float cx, float cy, float distance, float maxX) {
    float dx = x - cx, dy = y - cy;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d >= distance) return;
    const double start = d < 1e-3f ? 3.14159265358979 : std::atan2(dy, dx);
    constexpr int kDirections = 24;
    constexpr double kStep = 2 * 3.14159265358979 / kDirections;
    for (int k = 0; k <= kDirections / 2; ++k) {
        for (int side : {1, -1}) {
            const double a = start + side * k * kStep;
            const float nx = cx + static_cast<float>(std::cos(a)) * distance;
            const float ny = cy + static_cast<float>(std::sin(a)) * distance;
            if (insideField(nx, ny, maxX)) {
                x = nx;
                y = ny;
                return;
            }
        }
    }
    x = cx + static_cast<float>(std::cos(start)) * distance;
    y = cy + static_cast<float>(std::sin(start)) * distance;
}

}  // namespace

double timeToBall(const RoleCandidate& player, float ballX, float ballY,
                  const TeamSettings& settings) {
    // Each player is timed to the ball it sees itself: that is the ball it walks to, and every
    // teammate times it from the same report.
    if (player.ballKnown) {
        ballX = player.ballX;
        ballY = player.ballY;
    }
    const double dx = ballX - player.x, dy = ballY - player.y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    // Close to the ball the direction hardly matters: it circles the ball anyway.
    const double turn =
        distance < 0.3 ? 0 : angleBetween(std::atan2(dy, dx) * kDegrees, player.heading);
    double time = distance / settings.walk_speed + turn / settings.turn_speed;
    if (hasBallRole(player.reported)) time -= settings.hysteresis;
    return time;
}

namespace {

bool opponentsPiece(TeamPhase phase) {
    return phase == TeamPhase::OpponentSetPiece || phase == TeamPhase::OpponentKickOff;
}

// How far forwards the supporting places may lie.
float mostForward(TeamPhase phase) {
    return phase == TeamPhase::OpponentKickOff ? -kOwnHalfMargin : kFieldHalfLength - kInsideMargin;
}

// The number of the player that goes to the ball, 0 for none: the best tier first, then the
// soonest; on a tie the lower number, so that players with the same picture never both take the
// ball or both leave it.
int pickBallPlayer(const RoleInput& in, const TeamSettings& settings) {
    if (!in.ballKnown || opponentsPiece(in.phase)) return 0;
    int ballPlayer = 0;
    int bestTier = kNoTier;
    double best = 0;
    for (int k = 0; k < kTeamSize; ++k) {
        const int number = k + 1;
        const int tier = ballTier(in.players[k], number == in.goalie);
        if (tier > bestTier || tier == kNoTier) continue;
        const double t = timeToBall(in.players[k], in.ballX, in.ballY, settings);
        if (!std::isfinite(t)) continue;
        if (tier < bestTier || t < best) {
            bestTier = tier;
            best = t;
            ballPlayer = number;
        }
    }
    return ballPlayer;
}

// Every player's role, and the supporting places: home points moved forwards and with the ball.
// `placed` gets the indices of the players with a supporting place; returns their count.
int homePlaces(const RoleInput& in, const TeamSettings& settings, RoleAssignment& out,
               int placed[kTeamSize]) {
    const bool theirs = opponentsPiece(in.phase);
    const float ballX = in.ballKnown ? in.ballX : 0;
    const float ballY = in.ballKnown ? in.ballY : 0;
    const float maxX = mostForward(in.phase);
    int count = 0;
    for (int k = 0; k < kTeamSize; ++k) {
        const int number = k + 1;
        if (number == out.ballPlayer) {
            out.role[k] = in.phase == TeamPhase::OwnSetPiece ? Role::SetPiece : Role::Ball;
            out.targetX[k] = in.ballX;
            out.targetY[k] = in.ballY;
            continue;
        }
        if (number == in.goalie) {
            out.role[k] = Role::Goalie;
            continue;
        }
        if (theirs)
            out.role[k] = Role::KeepAway;
        else
            out.role[k] = in.players[k].reported == Role::Waiting ? Role::Waiting : Role::Support;
        float x = in.homeX[k] + static_cast<float>(settings.advance + settings.shift_x * ballX);
        float y = in.homeY[k] + static_cast<float>(settings.shift_y * ballY);
        clampToField(x, y, maxX);
        out.targetX[k] = x;
        out.targetY[k] = y;
        placed[count++] = k;
    }
    return count;
}

// Moves the `count` supporting places `placed` apart from the ball, the ball player, the
// goalkeeper and each other; a few rounds settle it.
void spreadPlaces(const RoleInput& in, const TeamSettings& settings, const int placed[], int count,
                  RoleAssignment& out) {
    const float ballX = in.ballKnown ? in.ballX : 0;
    const float ballY = in.ballKnown ? in.ballY : 0;
    const float maxX = mostForward(in.phase);
    const float keepFromBall = static_cast<float>(
        opponentsPiece(in.phase) ? settings.set_piece_distance : settings.spacing);
    const RoleCandidate* ballPlayer =
        out.ballPlayer != 0 ? &in.players[out.ballPlayer - 1] : nullptr;
    const float spacing = static_cast<float>(settings.spacing);
    const RoleCandidate* goalie =
        in.goalie >= 1 && in.goalie <= kTeamSize && in.players[in.goalie - 1].known
            ? &in.players[in.goalie - 1]
            : nullptr;
    // Keeping away from the ball is the server's rule and the ball player's room: it goes last.
    const auto keepRules = [&](float& x, float& y) {
        clampToField(x, y, maxX);
        if (in.ballKnown) keepOut(x, y, ballX, ballY, keepFromBall, maxX);
        if (ballPlayer != nullptr) keepOut(x, y, ballPlayer->x, ballPlayer->y, spacing, maxX);
        // Defenders crowding the goalkeeper knocked it over: it gets the same room.
        if (goalie != nullptr) keepOut(x, y, goalie->x, goalie->y, spacing, maxX);
        if (in.phase == TeamPhase::OpponentKickOff)
            keepOut(x, y, 0, 0, static_cast<float>(settings.centre_circle), maxX);
    };
    for (int round = 0; round < kSpacingRounds; ++round) {
        for (int a = 0; a < count; ++a) {
            float& x = out.targetX[placed[a]];
            float& y = out.targetY[placed[a]];
            for (int b = a + 1; b < count; ++b) {
                float& x2 = out.targetX[placed[b]];
                float& y2 = out.targetY[placed[b]];
                float dx = x2 - x, dy = y2 - y;
                const float d = std::sqrt(dx * dx + dy * dy);
                if (d >= spacing) continue;
                if (d < 1e-3f) {
                    dx = 0;
                    dy = 1;
                } else {
                    dx /= d;
                    dy /= d;
                }
                const float push = (spacing - d) / 2;
                x -= dx * push;
                y -= dy * push;
                x2 += dx * push;
                y2 += dy * push;
            }
        }
        for (int a = 0; a < count; ++a) keepRules(out.targetX[placed[a]], out.targetY[placed[a]]);
    }
}

}  // namespace

RoleAssignment assignRoles(const RoleInput& in, const TeamSettings& settings) {
    RoleAssignment out;
    out.ballPlayer = pickBallPlayer(in, settings);
    int placed[kTeamSize];
    const int count = homePlaces(in, settings, out, placed);
    spreadPlaces(in, settings, placed, count, out);
    return out;
}
