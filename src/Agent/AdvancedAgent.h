#ifndef AGENT_ADVANCEDAGENT_H
#define AGENT_ADVANCEDAGENT_H

#include "Agent/Agent.h"
#include "Geometry/Detour.h"
#include "Geometry/Vector.h"

// Navigation on top of the motor skills: walking to a point of the field.
class AdvancedAgent : public Agent {
  public:
    AdvancedAgent(WorldModel* WorldM, Connection* connect);

    // One cycle of going to `target` (field coordinates, metres): turn on the spot until the
    // target lies within 10 degrees of the heading, then walk, ramping the speed up while the
    // target is far and ahead and steering towards it. True on the cycle in which the distance
    // (over all three components) is below `error`. Writes the current walking speed to
    // standard output on every call. In a `hurry` (when time matters) the walk engine goes at
    // its top speed while the target lies within kHurryFullSpeedAngle of the heading, instead
    // of slowing for any angle.
    bool Go_To_Pos(Vector<float, 3> target, double error, bool hurry = false);
    static constexpr double kHurryFullSpeedAngle = 15;

    // Robots to walk around on the way (none unless the team play sets them each cycle): the
    // walk heads for a point beside the nearest one in the way, passing it `obstacleClearance`
    // from its centre.
    const Obstacle* obstacles = nullptr;
    int obstacleCount = 0;
    float obstacleClearance = 0;

    // Own copies (not handles on the world model's storage), refreshed by the behaviours.
    Vector<float, 3> Ball;   // the ball position as last read
    Vector<float, 3> agent;  // the own position as last read
    int go_state;            // 1 orienting on the spot, 2 walking
};

#endif
