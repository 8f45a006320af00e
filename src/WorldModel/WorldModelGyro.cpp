#include "WorldModel/Orientation.h"
#include "WorldModel/Rotation.h"
#include "WorldModel/WorldModel.h"

void WorldModel::setGyro(float gyrtx, float gyrty, float gyrtz) {
    // Rates are degrees per second; GyroAngle holds the turn of one cycle.
    GyroAngle.setElements(gyrtx * kCycleSeconds, gyrty * kCycleSeconds, gyrtz * kCycleSeconds);
    GyroRotationMatrix();
}

void WorldModel::GyroRotationMatrix() {
    // The robot stands still and upright while play is stopped before a kick-off; its heading is
    // the one it was beamed with, which the landmarks tell.
    if (isBeforeKickOff()) GYRMatrix = upright(GYRMatrix);
    // The sensor's y rate turns the torso about its x axis, the negated x rate about its y axis.
    gx = GyroAngle.get(1);
    gy = -GyroAngle.get(0);
    gz = GyroAngle.get(2);
    const Matrix<float, 3, 3> increment = rotationX(gx) * rotationY(gy) * rotationZ(gz);
    GYRMatrix = GYRMatrix * increment;
}

Matrix<float, 3, 3> WorldModel::createRotationMatrixHead(float theta, float phi, float) {
    return rotationX(0) * rotationZ(theta) * rotationY(phi);
}
