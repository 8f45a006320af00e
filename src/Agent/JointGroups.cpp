// The joint-group operations of BasicAgent. Every joint of a group is commanded on every call,
// even when an earlier one is far from its target, and the results are combined afterwards.
#include "Agent/BasicAgent.h"

namespace {
// A joint number outside the limb commands nothing and counts as arrived, so a wrong number in a
// skill can neither write past the limb nor hold its state machine for ever.
bool setOne(Joint* limb, int size, int jointNo, double value, double gain, double error) {
    if (jointNo < 1 || jointNo > size) return true;
    return limb[jointNo - 1].setAngle(value, gain, error);
}

bool setLimb(Joint* limb, int size, double value, double gain, double error) {
    bool arrived = true;
    for (int k = 0; k < size; ++k) {
        // Not `arrived && ...`: that would stop commanding at the first joint still moving.
        bool jointArrived = limb[k].setAngle(value, gain, error);
        arrived = arrived && jointArrived;
    }
    return arrived;
}

const int kArmJoints = 4;
const int kLegJoints = 6;
const int kHeadJoints = 2;
}  // namespace

bool BasicAgent::set_Hand(int jointNo, bool jointSide, double value, double gain, double error) {
    return setOne(hand[jointSide], kArmJoints, jointNo, value, gain, error);
}

bool BasicAgent::setAll_Hand(double value, bool jointSide, double gain, double error) {
    return setLimb(hand[jointSide], kArmJoints, value, gain, error);
}

bool BasicAgent::setAll_Both_Hand(double value, double gain, double error) {
    bool right = setAll_Hand(value, false, gain, error);
    bool left = setAll_Hand(value, true, gain, error);
    return right && left;
}

bool BasicAgent::setBoth_Hand(int jointNo, double value, double gain, double error) {
    bool right = set_Hand(jointNo, false, value, gain, error);
    bool left = set_Hand(jointNo, true, value, gain, error);
    return right && left;
}

bool BasicAgent::set_Leg(int jointNo, bool jointSide, double value, double gain, double error) {
    return setOne(leg[jointSide], kLegJoints, jointNo, value, gain, error);
}

bool BasicAgent::setAll_Leg(double value, bool jointSide, double gain, double error) {
    return setLimb(leg[jointSide], kLegJoints, value, gain, error);
}

bool BasicAgent::setAll_Both_Leg(double value, double gain, double error) {
    bool right = setAll_Leg(value, false, gain, error);
    bool left = setAll_Leg(value, true, gain, error);
    return right && left;
}

bool BasicAgent::setBoth_Leg(int jointNo, double value, double gain, double error) {
    bool right = set_Leg(jointNo, false, value, gain, error);
    bool left = set_Leg(jointNo, true, value, gain, error);
    return right && left;
}

bool BasicAgent::set_Head(int jointNo, double value, double gain, double error) {
    return setOne(head, kHeadJoints, jointNo, value, gain, error);
}

bool BasicAgent::setAll_Head(double value, double gain, double error) {
    return setLimb(head, kHeadJoints, value, gain, error);
}
