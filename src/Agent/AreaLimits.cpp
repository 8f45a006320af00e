/*
 * Derives a player's area from the formation and the ball, moves its target point with the ball,
 * and tests whether the player or the ball lies inside that area. setLimit must run first: it
 * fills the four Limit fields and resets Point to the home point. updateLimitPoint then shifts
 * Point, and isInLimit and isBallInLimit read the limits.
 */
#include <cmath>

#include "Agent/BasicAgent.h"
#include "Geometry/Field.h"
#include "WorldModel/WorldModel.h"

void BasicAgent::setLimit() {
    Vector<float, 4> area = formation.getLimitArea(number);
    LimitMinY = area.get(2);
    LimitMaxY = area.get(3);

    // The outfield bands move forward as the ball does; neighbouring bands overlap by 0.5 m.
    float bx = wm->getBall()->getPosition().get(0);
    // The band width grows with the ball's x. At bx = 0, w = 3, so players 2-3 get -11..-8, 4-6
    // get -11.5..-5, 7-8 get -5.5..-2 and 9 gets -2.5..1. At bx = 4, w = 4, so player 9 gets
    // 0.5..5.
    float w = 0.25f * bx + 3;
    // A number outside 1-9 keeps its previous X limits.
    switch (number) {
        case 1:
            LimitMinX = -kFieldHalfLength;
            LimitMaxX = -8;
            break;
        case 2:
        case 3:
            LimitMinX = -11;
            LimitMaxX = w - 11;
            break;
        case 4:
        case 5:
        case 6:
            LimitMinX = (w - 11) - 0.5f;
            LimitMaxX = 2 * w - 11;
            break;
        case 7:
        case 8:
            LimitMinX = (2 * w - 11) - 0.5f;
            LimitMaxX = 3 * w - 11;
            break;
        case 9:
            LimitMinX = (3 * w - 11) - 0.5f;
            LimitMaxX = 4 * w - 11;
            break;
    }

    Vector<float, 2> home = formation.getPoint(number);
    Point = home;
    PrimeryPoint = home;
}

bool BasicAgent::updateLimitPoint() {
    float minX = LimitMinX, maxX = LimitMaxX, minY = LimitMinY, maxY = LimitMaxY;
    // Widened to the field's edge on the player's side.
    switch (number) {
        case 2:
            minX = -kFieldHalfLength;
            maxY = kFieldHalfWidth;
            break;
        case 3:
            minX = -kFieldHalfLength;
            minY = -kFieldHalfWidth;
            break;
        case 4:
        case 6:
            maxY = kFieldHalfWidth;
            break;
        case 5:
        case 7:
            minY = -kFieldHalfWidth;
            break;
        case 8:
            maxX = kFieldHalfLength;
            maxY = kFieldHalfWidth;
            break;
        case 9:
            maxX = kFieldHalfLength;
            minY = -kFieldHalfWidth;
            break;
    }
    float midX = (maxX + minX) * 0.5f;
    float midY = (maxY + minY) * 0.5f;

    // The ball's place on the field mapped linearly into the box, piecewise about its middle.
    Vector<float, 3> ball = wm->getBall()->getPosition();
    float bx = ball.get(0), by = ball.get(1);
    const double halfLength = kFieldHalfLength;
    // A ball at x = 0 maps to midX, at +kFieldHalfLength to maxX and at -kFieldHalfLength to minX.
    // Each half is scaled on its own, so both ends of the box are reached even when midX is not at
    // the box's centre of use.
    float tx =
        bx >= 0 ? midX + (maxX - midX) * bx / halfLength : midX + (midX - minX) * bx / halfLength;
    float ty = by >= 0 ? midY + (maxY - midY) * by / kFieldHalfWidth
                       : midY + (midY - minY) * by / kFieldHalfWidth;

    float dx = std::fabs(tx - Point.get(0));
    float dy = std::fabs(ty - Point.get(1));
    // The point moves only on an axis whose target lies more than 0.5 m from Point, so small ball
    // movements leave it in place. False means Point did not change.
    if (dx < 0.5f && dy < 0.5f) return false;
    if (dx > 0.5f) Point.set(0, tx);
    if (dy > 0.5f) Point.set(1, ty);
    return true;
}

namespace {
// Strict comparisons: a point lying exactly on the boundary counts as outside.
bool strictlyInside(float x, float y, float minX, float maxX, float minY, float maxY) {
    return minX < x && x < maxX && minY < y && y < maxY;
}
}  // namespace

bool BasicAgent::isInLimit() {
    Vector<float, 3> me = wm->getAgent_Pos();
    return strictlyInside(me.get(0), me.get(1), LimitMinX, LimitMaxX, LimitMinY, LimitMaxY);
}

bool BasicAgent::isBallInLimit() {
    Vector<float, 3> ball = wm->getBall()->getPosition();
    return strictlyInside(ball.get(0), ball.get(1), LimitMinX, LimitMaxX, LimitMinY, LimitMaxY);
}
