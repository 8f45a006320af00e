#include <cmath>

#include "WorldModel/Percept.h"
#include "WorldModel/Rotation.h"
#include "WorldModel/WorldModel.h"

void WorldModel::findBall(const char* name, Node* see) {
    Node* object = see->getNode(name);
    if (object == nullptr) return;
    // A reading that is not a finite number, or farther than anything on the field, counts as
    // not seen (see parsFlag).
    const Vector<float, 3> r = parsPosition(object);
    if (!isPlausibleSighting(r)) return;
    const Matrix<float, 3, 3> m = neck * GYRMatrix;
    const Vector<float, 3> offset = applyTo(m, r);
    Vector<float, 3> seen = offset + AgentPos;
    if (!isFinite(seen)) return;

    Vector<float, 3> old;
    old = mBall->getPosition();
    // Smooth the position; the velocity is its change over one cycle.
    Vector<float, 3> smoothed = ((old *= 3) + seen) / 4.0;
    Vector<float, 3> moved;
    for (int k = 0; k < 3; ++k) {
        const float change = smoothed.get(k) - old.get(k);
        moved.set(k, change / kCycleSeconds);
    }
    // Huge but finite readings can still overflow here; such a reading counts as not seen too.
    if (!isFinite(smoothed) || !isFinite(moved)) return;

    BallCheckTime1 = BallCheckTime2;
    BallCheckTime2 = Time;
    mBall->setPosition(smoothed);
    velocity = moved;
    ballOffset = offset;
    ballSighting = r;
    ballSightingHead[0] = head[0];
    ballSightingHead[1] = head[1];
    // The distance is horizontal and taken from this reading, before smoothing.
    const float x = offset.get(0);
    const float y = offset.get(1);
    mBall->setDistance(std::sqrt(x * x + y * y));
}

Vector<float, 3> WorldModel::getBallInBody() {
    // Only the head's joints turn the reading into the torso's frame: the torso is taken as
    // upright, which it is while the robot stands or steps, and the orientation estimate's tilt
    // (a few degrees off after walking) would shift a ball at the feet by decimetres.
    const Matrix<float, 3, 3> headToTorso =
        createRotationMatrixHead(ballSightingHead[0], -ballSightingHead[1], 0);
    const Vector<float, 3> inTorso = applyTo(headToTorso, ballSighting);
    Vector<float, 3> inBody;
    inBody.setElements(inTorso.get(0), inTorso.get(1), 0);
    return inBody;
}
