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
    // Smooth the position; the velocity is its change over one 0.02 s cycle.
    Vector<float, 3> smoothed = ((old *= 3) + seen) / 4.0;
    Vector<float, 3> moved;
    for (int k = 0; k < 3; ++k) {
        const float change = smoothed.get(k) - old.get(k);
        moved.set(k, change / 0.02);
    }
    // Huge but finite readings can still overflow here; such a reading counts as not seen too.
    if (!isFinite(smoothed) || !isFinite(moved)) return;

    BallCheckTime1 = BallCheckTime2;
    BallCheckTime2 = Time;
    mBall->setPosition(smoothed);
    velocity = moved;
    ballOffset = offset;
    // The distance is horizontal and taken from this reading, before smoothing.
    const float x = offset.get(0);
    const float y = offset.get(1);
    mBall->setDistance(std::sqrt(x * x + y * y));
}

Vector<float, 3> WorldModel::getBallInBody() {
    const double heading = get_Theta() * M_PI / 180;
    const double x = ballOffset.get(0);
    const double y = ballOffset.get(1);
    Vector<float, 3> inBody;
    inBody.setElements(static_cast<float>(x * std::cos(heading) + y * std::sin(heading)),
                       static_cast<float>(-x * std::sin(heading) + y * std::cos(heading)), 0);
    return inBody;
}
