#include "Kicks/SeenShot.h"

#include <cmath>

#include "Kicks/SeenRobots.h"
#include "WorldModel/WorldModel.h"

ShotSituation seenShotSituation(const WorldModel& world, double ballX, double ballY, double reach) {
    ShotSituation s;
    s.ballX = ballX;
    s.ballY = ballY;
    s.reach = reach;
    const float now = world.serverTime;
    for (const RobotSighting& opponent : world.opponents) {
        if (!seenStanding(opponent, now) || s.opponentCount == ShotSituation::kMostRobots) continue;
        s.opponents[s.opponentCount++] = {opponent.x, opponent.y};
    }
    for (const RobotSighting& mate : world.teammates) {
        if (!seenStanding(mate, now) || s.teammateCount == ShotSituation::kMostRobots) continue;
        if (std::hypot(mate.x - ballX, mate.y - ballY) < kAtBall) continue;
        s.teammates[s.teammateCount++] = {mate.x, mate.y};
    }
    return s;
}
