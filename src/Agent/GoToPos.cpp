#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "Agent/AdvancedAgent.h"
#include "Utilities/Clamp.h"
#include "Utilities/LiveOutput.h"
#include "WorldModel/WorldModel.h"

namespace {
// With the walk engine: a target this far off the heading is turned to on the spot, one this far
// off gets the top turning speed, and the speed eases off within this distance of the target.
constexpr double kEngineTurnOnlyAngle = 45;
constexpr double kEngineFullTurnAngle = 30;
// The navigation turns at most at this share of the engine's top turning speed: a full-speed turn
// begun right after circling the ball or a stop tipped the robot over.
constexpr double kEngineMostTurn = 0.6;
constexpr double kEngineSlowDownDistance = 0.8;
}  // namespace

bool AdvancedAgent::Go_To_Pos(Vector<float, 3> target, double error, bool hurry) {
    // Written at once (one write a cycle) for a person following the player live, but never
    // at the cost of the cycle: an output nobody reads drops lines instead (see LiveOutput).
    // The number in "%g" form (the stream's default form of a double), written by to_chars,
    // which gives the same text at a fraction of printf's cost.
    static constexpr char kPrefix[] = "Walk Speed : ";
    char line[64];
    std::memcpy(line, kPrefix, sizeof kPrefix - 1);
    char* const numberStart = line + sizeof kPrefix - 1;
    const auto written = std::to_chars(numberStart, line + sizeof line - 1, walkSpeed,
                                       std::chars_format::general, 6);
    if (written.ec == std::errc()) {
        *written.ptr = '\n';
        writeLiveLine(line, static_cast<std::size_t>(written.ptr + 1 - line));
    }

    agent = wm->getAgent_Pos();
    double distance = agent.getDistanceTo(target);
    if (error > distance) {
        go_state = 1;
        return true;
    }
    // Around robots in the way: steer for a point beside the nearest one.
    Vector<float, 3> heading;
    heading = target;
    if (obstacles != nullptr && obstacleCount > 0) {
        float nextX, nextY;
        detourPoint(agent.get(0), agent.get(1), target.get(0), target.get(1), obstacles,
                    obstacleCount, obstacleClearance, nextX, nextY);
        heading.set(0, nextX);
        heading.set(1, nextY);
    }
    double ang = wm->get_theta_vec(heading);

    if (walkEngine != nullptr) {
        // The engine walks and turns at once, easing off as the target comes near; it keeps
        // its own limits on how fast the velocity changes.
        // Forwards less the more the target lies aside: walking fast while turning hard falls.
        // In a hurry the top speed holds over a narrow cone; the engine itself shortens a step
        // that turns too much for its speed.
        const double fullSpeedAngle = hurry ? kHurryFullSpeedAngle : 0;
        const double ahead = clampTo(
            (kEngineTurnOnlyAngle - std::fabs(ang)) / (kEngineTurnOnlyAngle - fullSpeedAngle), 0.0,
            1.0);
        const double nearness = std::min(1.0, (distance - error) / kEngineSlowDownDistance + 0.2);
        walkSpeed = std::max(0.0, ahead * nearness);
        walkDiv = clampTo(-ang / kEngineFullTurnAngle, kEngineMostTurn) * kFullRotate;
        walk(walkSpeed, 0, walkDiv, 5);
        return false;
    }

    if (go_state == 1) {
        // Orienting: turn on the spot until the target lies roughly ahead, then start slowly.
        if (std::fabs(ang) > 10) {
            walkSpeed = 0;
            walkDiv = -10 * sign(ang);
            walk(0, 0, walkDiv, 5);
        } else {
            go_state = 2;
            walkSpeed = 0.1;
            walkDiv = 0;
            walk(0.1, 0, 0, 5.5);
        }
        return false;
    }

    // Walking: speed and steering change only between steps.
    if (!walk(walkSpeed, 0, walkDiv, walkSpeed * 5 + 5)) return false;
    if (std::fabs(ang) > 15) {
        // Off course: slow down in proportion to the angle so that the steering can act.
        walkSpeed -= (std::fabs(ang) - 10) * 0.01;
        if (walkSpeed < 0) walkSpeed = 0;
    } else {
        if (distance > error + 0.1)
            walkSpeed += 0.1;
        else
            walkSpeed -= 0.1;
        if (walkSpeed > 1.0) walkSpeed = 1.0;
        if (walkSpeed < 0.2) walkSpeed = 0.2;
    }
    walkDiv = (1 - walkSpeed) * (-10) * sign(ang);
    return false;
}
