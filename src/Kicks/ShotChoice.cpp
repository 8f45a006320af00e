/*
 * Chooses a long kick at the goal or to a teammate. chooseShot tries shoot first, which keeps the
 * clear aim point farthest from the keeper, and otherwise pass, which keeps the lead point gaining
 * most ground; both test the ball's way against every opponent with wayClear. withShot then puts
 * that choice in place of the ball play's own when the long kick has time.
 */
#include "Kicks/ShotChoice.h"

#include <cmath>

#include "Kicks/SeenRobots.h"

namespace {

// Aim points across the goal, inside the posts.
constexpr int kAimPoints = 5;

bool wayClear(const ShotSituation& s, double toX, double toY) {
    for (int k = 0; k < s.opponentCount; ++k) {
        if (segmentDistance(s.opponents[k].x, s.opponents[k].y, s.ballX, s.ballY, toX, toY) <
            kClearWay)
            return false;
    }
    return true;
}

// The goalkeeper's index among the opponents, -1 when none stands near the goal.
int keeper(const ShotSituation& s) {
    int found = -1;
    double nearest = kKeeperReach;
    for (int k = 0; k < s.opponentCount; ++k) {
        const double d = std::hypot(s.opponents[k].x - kGoalX, s.opponents[k].y - kGoalY);
        // With <=, a later opponent at the same distance takes the place, and one exactly
        // kKeeperReach from the centre still counts as the keeper.
        if (d <= nearest) {
            nearest = d;
            found = k;
        }
    }
    return found;
}

bool shoot(const ShotSituation& s, ShotChoice& out) {
    const double farthestAim = kGoalHalfWidth - kShotInsidePost;
    const int goalkeeper = keeper(s);
    double best = -1;
    for (int k = 0; k < kAimPoints; ++k) {
        // The five points run evenly from farthestAim below the goal's centre (k = 0) to
        // farthestAim above it (k = 4), with k = 2 at the centre.
        const double y = kGoalY - farthestAim + 2 * farthestAim * k / (kAimPoints - 1);
        if (std::hypot(kGoalX - s.ballX, y - s.ballY) + kShotSpare > s.reach) continue;
        if (!wayClear(s, kGoalX, y)) continue;
        // Away from the keeper; with none, the centre (nearest the middle wins a tie).
        const double fromKeeper = goalkeeper >= 0 ? std::hypot(s.opponents[goalkeeper].x - kGoalX,
                                                               s.opponents[goalkeeper].y - y)
                                                  : -std::fabs(y - kGoalY);
        // The first clear point is taken whatever its score; after that only a strictly larger
        // score replaces it, so a tie keeps the earlier point.
        if (out.play == ShotPlay::None || fromKeeper > best) {
            best = fromKeeper;
            out.play = ShotPlay::Shoot;
            out.aimX = kGoalX;
            out.aimY = y;
            out.length = std::hypot(kGoalX - s.ballX, y - s.ballY);
        }
    }
    return out.play == ShotPlay::Shoot;
}

bool pass(const ShotSituation& s, ShotChoice& out) {
    double bestGain = kLeastGain;
    for (int m = 0; m < s.teammateCount; ++m) {
        const ShotSituation::Place& mate = s.teammates[m];
        const double toGoal = std::hypot(kGoalX - mate.x, kGoalY - mate.y);
        // The lead is capped at the teammate's distance to the goal's centre, so the end never
        // goes past it; a teammate standing on the centre keeps its own place.
        const double lead = toGoal > kPassLead ? kPassLead : toGoal;
        const double endX = toGoal > 0 ? mate.x + lead * (kGoalX - mate.x) / toGoal : mate.x;
        const double endY = toGoal > 0 ? mate.y + lead * (kGoalY - mate.y) / toGoal : mate.y;
        const double gain = endX - s.ballX;
        const double length = std::hypot(endX - s.ballX, endY - s.ballY);
        // gain < bestGain also skips teammates behind the best so far; an equal gain passes, so
        // the later teammate wins a tie.
        if (gain < bestGain || length < kShortestPass || length > s.reach) continue;
        if (!wayClear(s, endX, endY)) continue;
        const double mateToEnd = std::hypot(endX - mate.x, endY - mate.y);
        bool first = true;
        for (int k = 0; k < s.opponentCount && first; ++k)
            first = std::hypot(s.opponents[k].x - endX, s.opponents[k].y - endY) > mateToEnd;
        if (!first) continue;
        bestGain = gain;
        out.play = ShotPlay::Pass;
        out.aimX = endX;
        out.aimY = endY;
        out.length = length;
    }
    return out.play == ShotPlay::Pass;
}

}  // namespace

ShotChoice chooseShot(const ShotSituation& s) {
    ShotChoice choice;
    // A ball place that is not finite or a reach that is not positive (NaN included) gives None.
    if (!std::isfinite(s.ballX) || !std::isfinite(s.ballY) || !(s.reach > 0)) return choice;
    if (shoot(s, choice)) return choice;
    pass(s, choice);
    return choice;
}

KickChoice withShot(const KickChoice& choice, const KickSituation& s, const ShotChoice& shot) {
    if (shot.play == ShotPlay::None || s.setPiece) return choice;
    if (std::hypot(kGoalX - s.ballX, kGoalY - s.ballY) <= kShortKickReach) return choice;
    if (opponentSeconds(s.opponentDistance) < kLongKickSeconds) return choice;
    KickChoice out;
    out.play = BallPlay::LongKick;
    out.aimX = shot.aimX;
    out.aimY = shot.aimY;
    out.length = shot.play == ShotPlay::Pass ? shot.length : 0;
    return out;
}
