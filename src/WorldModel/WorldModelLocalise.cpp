#include <cmath>

#include "Geometry/Converter.h"
#include "Geometry/Field.h"
#include "WorldModel/Percept.h"
#include "WorldModel/Rotation.h"
#include "WorldModel/WorldModel.h"

namespace {

// The camera's height above the ground while the robot stands: the height the own position
// is given at.
const float kCameraHeight = 0.54f;

}  // namespace

void WorldModel::setFLAGs() {
    // The field frame is the same on both sides: for the right side the table is mirrored so
    // that the own goal always lies at negative x.
    static const float table[8][3] = {
        {-kFieldHalfLength, kFieldHalfWidth, 0},
        {-kFieldHalfLength, kGoalHalfWidth, kGoalPostHeight},
        {-kFieldHalfLength, -kGoalHalfWidth, kGoalPostHeight},
        {-kFieldHalfLength, -kFieldHalfWidth, 0},
        {kFieldHalfLength, kFieldHalfWidth, 0},
        {kFieldHalfLength, kGoalHalfWidth, kGoalPostHeight},
        {kFieldHalfLength, -kGoalHalfWidth, kGoalPostHeight},
        {kFieldHalfLength, -kFieldHalfWidth, 0},
    };
    if (teamside != SIDE_LEFT && teamside != SIDE_RIGHT) return;
    const float mirror = teamside == SIDE_LEFT ? 1.0f : -1.0f;
    for (int k = 0; k < 8; ++k) {
        mFlag[k]->setPosition(mirror * table[k][0], mirror * table[k][1], table[k][2]);
    }
}

Vector<float, 3> WorldModel::parsPosition(Node* object) {
    Node* pol = object->getNode("pol");
    if (pol == nullptr) {
        Vector<float, 3> zero;
        zero.setElements(0, 0, 0);
        return zero;
    }
    const double d = pol->getAtomic(0).to<double>();
    const double h = pol->getAtomic(1).to<double>();
    const double v = pol->getAtomic(2).to<double>();
    return Converter::sphericalToCartesian(d, h, v);
}

bool WorldModel::parsFlag(const char* name, Node* see, int index) {
    Node* object = see->getNode(name);
    if (object == nullptr) return false;
    // A reading that is not a finite number, or farther than anything on the field, counts as
    // not seen: one "nan" from the server must not poison the position estimate.
    const Vector<float, 3> r = parsPosition(object);
    if (!isPlausibleSighting(r)) return false;
    mFlag[index]->setView(true);
    mFlag[index]->setRelativePositionWithError(r, true);
    pos[index] = LocalizeWithGyro(index);
    if (!isFinite(pos[index])) {
        mFlag[index]->setView(false);
        return false;
    }
    return true;
}

Vector<float, 3> WorldModel::LocalizeWithGyro(int index) {
    const Vector<float, 3> r = mFlag[index]->getRelativePositionWithError(true);
    neck = createRotationMatrixHead(head[0], -head[1], 0);
    const Matrix<float, 3, 3> m = neck * GYRMatrix;
    Vector<float, 3> offset = applyTo(m, r);
    // The distance along the ground comes from the measured distance and the known heights, not
    // from the orientation: a torso tilt the model has not caught up with yet (a lean of 20
    // degrees, a dip of the head) shortens every far landmark's distance by metres when taken
    // from the rotated reading. The orientation gives the direction only.
    const Vector<float, 3> landmark = mFlag[index]->getPosition();
    const double rise = static_cast<double>(landmark.get(2) - kCameraHeight);
    const double distance = static_cast<double>(r.getMagnitude());
    const double ground = std::sqrt(std::fmax(0.0, distance * distance - rise * rise));
    const double rotatedGround =
        std::hypot(static_cast<double>(offset.get(0)), static_cast<double>(offset.get(1)));
    if (rotatedGround > 1e-6) {
        const double scale = ground / rotatedGround;
        offset.set(0, static_cast<float>(offset.get(0) * scale));
        offset.set(1, static_cast<float>(offset.get(1) * scale));
    }
    return landmark - offset;
}

void WorldModel::fusePosition() {
    lastpos = AgentPos;
    Vector<float, 3> sum;
    sum.setElements(0, 0, 0);
    int count = 0;
    for (int k = 0; k < 8; ++k) {
        if (!mFlag[k]->getView()) continue;
        // The torso stands at a known height; only x and y come from the landmarks.
        pos[k].set(2, kCameraHeight);
        sum += pos[k];
        ++count;
    }
    if (count > 0) {
        AgentPos = sum / count;
    } else {
        AgentPos = lastpos;
    }

    // Keep only the estimates that agree with the mean; if none does, the mean stands.
    Vector<float, 3> closeSum;
    closeSum.setElements(0, 0, 0);
    int closeCount = 0;
    for (int k = 0; k < 8; ++k) {
        if (!mFlag[k]->getView()) continue;
        if (static_cast<double>((AgentPos - pos[k]).getMagnitude()) < 0.1) {
            closeSum += pos[k];
            ++closeCount;
        }
    }
    if (closeCount > 0) AgentPos = closeSum / closeCount;

    // Move a quarter of the way towards the new estimate to damp the vision noise.
    AgentPos = ((lastpos *= 3) + AgentPos) / 4.0;
    // Finite readings can still overflow in the sums; never let that stick.
    if (!isFinite(AgentPos)) AgentPos = lastpos;
}
