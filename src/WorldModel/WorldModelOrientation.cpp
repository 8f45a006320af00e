#include <cmath>

#include "WorldModel/Orientation.h"
#include "WorldModel/Rotation.h"
#include "WorldModel/WorldModel.h"

// The gyroscope alone loses the orientation in a fall and a get-up: it is corrected from gravity
// for the tilt and from the landmarks for the heading whenever the body turns slowly enough for
// the two to be trusted.

namespace {

// Above this turning rate (degrees per second) the references lag the gyroscope too much.
const double kSteadyRate = 100;
// Accelerations this far from gravity's 9.81 m/s^2 are mostly the body's own.
const double kGravityTolerance = 1.5;
// Errors larger than these are taken over at once (a fall, a beam); smaller ones are blended in
// to damp the vision noise (about 0.2 degrees per angle) and the accelerations of walking.
const double kResetTilt = 20;
const double kResetHeading = 15;
// Smaller heading errors are left alone: the gyroscope drifts far less between two vision
// messages, and chasing the vision noise would make the walk weave.
const double kHeadingDeadband = 1;
const double kTiltGain = 0.02;
const double kHeadingGain = 0.25;
// The torso's up axis less than 50 degrees from the vertical: the robot lies or falls.
const float kUprightCosine = 0.64f;
// After this many cycles (3 s) upright the gyroscope's heading is trusted again even unconfirmed.
const int kTrustAgainCycles = 150;

}  // namespace

bool WorldModel::turningSteadily() const {
    return GyroAngle.getMagnitude() / kCycleSeconds < kSteadyRate;
}

void WorldModel::levelWithGravity() {
    // The accelerometer reads gravity's opposite in the sensor's axes (x right, y forward, z
    // up); the model's torso axes are x forward, y left, z up.
    Vector<float, 3> up;
    up.setElements(acctorso.get(1), -acctorso.get(0), acctorso.get(2));
    const double g = up.getMagnitude();
    if (turningSteadily() && std::fabs(g - 9.81) < kGravityTolerance) {
        double tilt = 0;
        const Matrix<float, 3, 3> full = levelled(GYRMatrix, up, 1, tilt);
        GYRMatrix = tilt > kResetTilt ? full : levelled(GYRMatrix, up, kTiltGain, tilt);
    }
    if (GYRMatrix.get(2, 2) < kUprightCosine) {
        headingLost = true;
        uprightCycles = 0;
    } else if (headingLost && ++uprightCycles > kTrustAgainCycles) {
        headingLost = false;
    }
}

void WorldModel::correctHeadingFromLandmarks() {
    if (!turningSteadily()) return;
    Vector<float, 3> seen[8], table[8];
    int count = 0;
    for (int k = 0; k < 8; ++k) {
        if (!mFlag[k]->getView()) continue;
        seen[count] = mFlag[k]->getRelativePositionWithError(true);
        table[count] = mFlag[k]->getPosition();
        ++count;
    }
    neck = createRotationMatrixHead(head[0], -head[1], 0);
    double turn = 0;
    if (!landmarkHeadingError(neck * GYRMatrix, seen, table, count, turn)) return;
    // Confirmed; but a lying robot's camera sits beside its torso and every small tilt error
    // tips the landmarks' directions: its position waits until it stands.
    headingLost = GYRMatrix.get(2, 2) < kUprightCosine;
    if (std::fabs(turn) < kHeadingDeadband) return;
    const double gain = std::fabs(turn) > kResetHeading ? 1 : kHeadingGain;
    // Turning the torso rather than the view keeps the torso level; with the head turned the two
    // differ little and the next vision message corrects the rest.
    GYRMatrix = turnedAboutVertical(GYRMatrix, gain * turn);
    // The positions the landmarks imply follow the corrected orientation.
    for (int k = 0; k < 8; ++k) {
        if (mFlag[k]->getView()) pos[k] = LocalizeWithGyro(k);
    }
}
