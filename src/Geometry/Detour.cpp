#include "Geometry/Detour.h"

#include <cmath>

namespace {
// The detour point lies this much beyond the clearance, so that the walk's sway stays clear.
constexpr float kDetourMargin = 0.15f;
}  // namespace

void detourPoint(float fromX, float fromY, float toX, float toY, const Obstacle* obstacles,
                 int count, float clearance, float& nextX, float& nextY) {
    nextX = toX;
    nextY = toY;
    const float dx = toX - fromX, dy = toY - fromY;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 1e-3f)) return;
    const float ux = dx / length, uy = dy / length;

    int nearest = -1;
    float nearestAlong = 0;
    float nearestAside = 0;
    for (int k = 0; k < count; ++k) {
        const float ox = obstacles[k].x - fromX, oy = obstacles[k].y - fromY;
        const float tx = obstacles[k].x - toX, ty = obstacles[k].y - toY;
        if (tx * tx + ty * ty < clearance * clearance) continue;
        const float along = ox * ux + oy * uy;
        const float aside = ux * oy - uy * ox;  // > 0: the robot is left of the way
        if (along <= 0 || along >= length || std::fabs(aside) >= clearance) continue;
        if (nearest < 0 || along < nearestAlong) {
            nearest = k;
            nearestAlong = along;
            nearestAside = aside;
        }
    }
    if (nearest < 0) return;
    // Pass on the side the robot leaves more room; one dead ahead is passed on the right.
    const float side = nearestAside >= 0 ? -1.0f : 1.0f;
    const float offset = clearance + kDetourMargin;
    // The left normal of the way is (-uy, ux).
    nextX = obstacles[nearest].x + side * -uy * offset;
    nextY = obstacles[nearest].y + side * ux * offset;
}
