#include "Kicks/SeenRobots.h"

#include <cmath>
#include <limits>

namespace {

// Robots seen longer ago than this may be anywhere by now; fallen ones block nothing.
constexpr float kMemory = 2.0f;
// An opponent this close to the way from the ball to the goal blocks the shot.
constexpr double kBlockingDistance = 0.5;
// A teammate with no opponent this close is open for a pass.
constexpr double kOpenDistance = 1.5;

bool current(const RobotSighting& robot, float now) {
    return robot.known && !robot.fallen && now - robot.seenAt <= kMemory;
}

// The distance from (px, py) to the segment from (ax, ay) to (bx, by).
double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

}  // namespace

void addSeenRobots(const RobotSighting (&teammates)[kTeamSize],
                   const RobotSighting (&opponents)[kTeamSize], float now,
                   KickSituation& situation) {
    situation.opponentDistance = std::numeric_limits<double>::infinity();
    situation.goalBlocked = false;
    situation.teammateOpen = false;
    for (const RobotSighting& opponent : opponents) {
        if (!current(opponent, now)) continue;
        const double distance =
            std::hypot(opponent.x - situation.ballX, opponent.y - situation.ballY);
        if (distance < situation.opponentDistance) situation.opponentDistance = distance;
        if (segmentDistance(opponent.x, opponent.y, situation.ballX, situation.ballY, kGoalX,
                            kGoalY) < kBlockingDistance)
            situation.goalBlocked = true;
    }
    // The open teammate farthest up the field, ahead of the ball.
    for (const RobotSighting& mate : teammates) {
        if (!current(mate, now) || mate.x <= situation.ballX) continue;
        bool open = true;
        for (const RobotSighting& opponent : opponents) {
            if (current(opponent, now) &&
                std::hypot(opponent.x - mate.x, opponent.y - mate.y) < kOpenDistance)
                open = false;
        }
        if (open && (!situation.teammateOpen || mate.x > situation.teammateX)) {
            situation.teammateOpen = true;
            situation.teammateX = mate.x;
            situation.teammateY = mate.y;
        }
    }
}
