#ifndef WORLDMODEL_ROBOTS_H
#define WORLDMODEL_ROBOTS_H

#include <cstddef>
#include <string_view>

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

// A teammate's message heard in this cycle.
constexpr int kMaxHeard = 2;
constexpr std::size_t kMaxHeardText = 32;
struct HeardMessage {
    char text[kMaxHeardText + 1] = {};
    int length = 0;
    float at = 0;  // server time it was heard
};

// What this robot knows of itself, the ball and the others this cycle, for the team play: views
// into the world model, valid until its next update.
struct TeamView {
    float now = 0;  // server time
    std::string_view teamName;
    float ballAge = -1;  // seconds since the own last sighting of the ball (negative: never)
    float ballX = 0, ballY = 0;
    float x = 0, y = 0, heading = 0;  // the own place and heading (degrees)
    const HeardMessage* heard = nullptr;
    int heardCount = 0;
    const RobotSighting* teammates = nullptr;  // kTeamSize of each
    const RobotSighting* opponents = nullptr;
};

#endif
