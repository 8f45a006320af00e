/*
 * Reads the torso's heading from GYRMatrix, the orientation kept by the gyroscope and its
 * corrections: the forward axis is the first column of GYRMatrix times i, and both methods take
 * that column's direction.
 */
#include "Geometry/Angle.h"
#include "WorldModel/WorldModel.h"

namespace {

// The torso's forward axis in field axes: the first column of the orientation.
Vector<float, 3> forwardAxis(const Matrix<float, 3, 3>& orientation,
                             const Matrix<float, 3, 3>& selector) {
    const Matrix<float, 3, 3> g = orientation * selector;
    Vector<float, 3> o;
    o.setElements(g.get(0, 0), g.get(1, 0), g.get(2, 0));
    return o;
}

}  // namespace

double WorldModel::get_Theta() {
    const Vector<float, 3> o = forwardAxis(GYRMatrix, i);
    return Angle::normalized(o.getDirection());
}

double WorldModel::get_theta_vec(Vector<float, 3> target) {
    const Vector<float, 3> o = forwardAxis(GYRMatrix, i);
    const Vector<float, 3> d = target - AgentPos;
    // Zero when the forward axis points along the line from AgentPos to the target.
    return Angle::normalized(o.getDirection() - d.getDirection());
}
