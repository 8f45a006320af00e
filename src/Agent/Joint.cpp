#include "Agent/Joint.h"

#include <cmath>

#include "Geometry/Vector.h"

namespace {
// The largest speed the agent ever sends to a joint.
const int kMaxSpeed = 6;
}  // namespace

Joint::Joint() : currentAngle(0), last_Angle(0), last_Angle2(0), Angle(0), finalAngle(0) {}

double Joint::getAngle() { return finalAngle; }

bool Joint::setAngle(double value, double gain, double error) {
    // The joint will already have moved by last cycle's command when this one takes effect.
    double prediction = currentAngle + last_Angle;
    Angle = (gain / 100) * (value - prediction);
    if (std::fabs(Angle) > kMaxSpeed) Angle = kMaxSpeed * sign(Angle);
    // Strictly greater: a joint exactly on the edge of its dead band counts as arrived. A NaN
    // target or angle compares false here, so such a joint is left idle.
    if (std::fabs(value - currentAngle - last_Angle) > error) {
        finalAngle = Angle;
        return false;
    }
    return true;
}

void Joint::adjustAngle(double cAngle) {
    last_Angle = finalAngle;
    currentAngle = cAngle;
    finalAngle = 0;
}
