#ifndef GEOMETRY_DETOUR_H
#define GEOMETRY_DETOUR_H

// A robot in the way, by the centre of its body on the field.
struct Obstacle {
    float x = 0;
    float y = 0;
};

// Where to walk next on the way from (fromX, fromY) to (toX, toY) so as to pass every obstacle
// at least `clearance` from its centre: the target itself when the way is free, otherwise a
// point beside the nearest robot in the way, on the side away from it. Robots within
// `clearance` of the target are not in the way (the target is next to them on purpose: the ball
// at an opponent's feet).
void detourPoint(float fromX, float fromY, float toX, float toY, const Obstacle* obstacles,
                 int count, float clearance, float& nextX, float& nextY);

#endif
