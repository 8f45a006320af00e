#ifndef TESTS_BEHAVIOUR_TEAMLISTENER_H
#define TESTS_BEHAVIOUR_TEAMLISTENER_H

#include <cstdio>
#include <string>

#include "Behaviour/TeamPicture.h"
#include "WorldModel/WorldModel.h"

// One player's world model standing at (x, y) facing `heading`, the ball seen or not, and the
// picture of its team it keeps from what it hears.
struct Listener {
    WorldModel wm;
    TeamSettings settings;
    TeamPicture picture{settings};
    int number;

    Listener(int number, float x, float y) : number(number) {
        wm.teamName = "Blue";
        wm.AgentPos.setElements(x, y, 0.5f);
    }
    // A cycle at server time `now` with game time `now` - 10 (the ball last seen at game time
    // `ballSeen`), hearing `hear` (a whole "(hear ...)" group or nothing).
    void cycle(float now, const std::string& hear = "", float ballSeen = -100) {
        wm.BallCheckTime2 = ballSeen;
        char text[64];
        std::snprintf(text, sizeof text, "(time (now %.2f))(GS (t %.2f) (pm PlayOn))", now,
                      now - 10);
        wm.update(std::string(text) + hear, 0);
        wm.BallCheckTime2 = ballSeen;
        picture.update(wm.teamView(), number, false, Role::Support);
    }
};

#endif
