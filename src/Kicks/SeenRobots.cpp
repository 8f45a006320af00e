#include "Kicks/SeenRobots.h"

#include <limits>

void addSeenRobots(const WorldModel& /*world*/, KickSituation& situation) {
    // To connect: the nearest opponent to the ball, an opponent within about 0.5 m of the line
    // from the ball to the goal, and the teammate nearest the goal with no opponent within 1.5 m.
    situation.opponentDistance = std::numeric_limits<double>::infinity();
    situation.goalBlocked = false;
    situation.teammateOpen = false;
}
