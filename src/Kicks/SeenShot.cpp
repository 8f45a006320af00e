/*
 * Builds the shot chooser's view of the field: the ball, the long kick's reach and the places of
 * the robots that seenStanding accepts, filling the fixed arrays in sighting order.
 */
#include "Kicks/SeenShot.h"

#include <cmath>

#include "Kicks/SeenRobots.h"

ShotSituation seenShotSituation(const RobotSighting (&teammates)[kTeamSize],
                                const RobotSighting (&opponents)[kTeamSize], float now,
                                double ballX, double ballY, double reach) {
    ShotSituation s;
    s.ballX = ballX;
    s.ballY = ballY;
    s.reach = reach;
    for (const RobotSighting& opponent : opponents) {
        // Sightings beyond kMostRobots are skipped, so the counts never overrun the arrays.
        if (!seenStanding(opponent, now) || s.opponentCount == ShotSituation::kMostRobots) continue;
        s.opponents[s.opponentCount++] = {opponent.x, opponent.y};
    }
    for (const RobotSighting& mate : teammates) {
        if (!seenStanding(mate, now) || s.teammateCount == ShotSituation::kMostRobots) continue;
        if (std::hypot(mate.x - ballX, mate.y - ballY) < kAtBall) continue;
        s.teammates[s.teammateCount++] = {mate.x, mate.y};
    }
    return s;
}
