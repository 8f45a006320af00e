#ifndef WORLDMODEL_ROBOTS_H
#define WORLDMODEL_ROBOTS_H

// Players per side; robot arrays are indexed by player number - 1.
constexpr int kTeamSize = 9;

// What the vision last showed of one other robot, in the field frame of the own team.
struct RobotSighting {
    bool known = false;  // seen at least once
    float x = 0;         // metres, mean of the body parts in view
    float y = 0;
    float seenAt = -1;    // server time of that sighting
    bool fallen = false;  // its head was near the ground
};

// Below this height of the head above the lowest foot in view (or above the ground when no foot
// is in view) a robot counts as down: standing it is about 0.5 m, lying 0.1 to 0.2 m.
constexpr float kFallenHeadHeight = 0.3f;

#endif
