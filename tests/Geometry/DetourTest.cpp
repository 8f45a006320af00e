// Walking around robots in the way.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Geometry/Detour.h"

namespace {

// The distance from point p to the segment a-b.
float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float t =
        std::fmax(0, std::fmin(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)));
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

TEST(Detour, HeadsBesideTheNearestRobotInTheWayOrStraightForTheTarget) {
    const float clearance = 0.6f;
    struct Case {
        const char* what;
        std::vector<Obstacle> robots;
        bool straight;
        float sideY;  // sign of the detour point's y when not straight (way along +x)
    };
    const Case cases[] = {
        {"nobody", {}, true, 0},
        {"a robot beside the way", {{2, 1}}, true, 0},
        {"a robot behind", {{-1, 0}}, true, 0},
        {"a robot beyond the target", {{5, 0}}, true, 0},
        {"a robot at the target (the ball at its feet)", {{4, 0.3f}}, true, 0},
        {"a robot just left of the way: pass right", {{2, 0.2f}}, false, -1},
        {"a robot just right of the way: pass left", {{2, -0.2f}}, false, 1},
        {"dead ahead: pass right", {{2, 0}}, false, -1},
        {"the nearer of two decides", {{3, -0.1f}, {1.5f, 0.3f}}, false, -1},
    };
    for (const Case& c : cases) {
        float x, y;
        detourPoint(0, 0, 4, 0, c.robots.data(), static_cast<int>(c.robots.size()), clearance, x,
                    y);
        if (c.straight) {
            EXPECT_FLOAT_EQ(x, 4) << c.what;
            EXPECT_FLOAT_EQ(y, 0) << c.what;
            continue;
        }
        EXPECT_GT(y * c.sideY, 0) << c.what;
        // The way to the detour point passes every robot in the way at the clearance.
        for (const Obstacle& o : c.robots) {
            if (std::hypot(o.x - 4, o.y) < clearance) continue;
            if (segmentDistance(o.x, o.y, 0, 0, 4, 0) >= clearance) continue;
            EXPECT_GE(std::hypot(x - o.x, y - o.y), clearance) << c.what;
        }
    }
}

TEST(Detour, WorksInAnyDirectionAndLeavesADegenerateWayAlone) {
    // The same situation turned by 135 degrees: the detour point turns with it.
    const float c = std::cos(2.356f), s = std::sin(2.356f);
    const Obstacle robot{2 * c - 0.2f * s, 2 * s + 0.2f * c};
    float x, y;
    detourPoint(0, 0, 4 * c, 4 * s, &robot, 1, 0.6f, x, y);
    const float along = x * c + y * s, aside = -x * s + y * c;
    EXPECT_NEAR(along, 2, 0.01);
    EXPECT_LT(aside, -0.5f);

    detourPoint(1, 1, 1, 1, &robot, 1, 0.6f, x, y);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, 1);
}

}  // namespace
