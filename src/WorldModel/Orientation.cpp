#include "WorldModel/Orientation.h"

#include <cmath>

#include "WorldModel/Rotation.h"

namespace {

const double kDegrees = 180 / 3.14159265358979323846;

struct Vec3 {
    double x, y, z;
};

Vec3 toVec3(const Vector<float, 3>& v) { return {v.get(0), v.get(1), v.get(2)}; }

Vec3 times(const Matrix<float, 3, 3>& m, const Vec3& v) {
    return {m.get(0, 0) * v.x + m.get(0, 1) * v.y + m.get(0, 2) * v.z,
            m.get(1, 0) * v.x + m.get(1, 1) * v.y + m.get(1, 2) * v.z,
            m.get(2, 0) * v.x + m.get(2, 1) * v.y + m.get(2, 2) * v.z};
}

// Rotation by `angle` (radians) about the unit axis (x, y, 0), Rodrigues' formula.
Matrix<float, 3, 3> rotationAboutHorizontal(double x, double y, double angle) {
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    Matrix<float, 3, 3> r;
    r.setElements(t * x * x + c, t * x * y, s * y,   //
                  t * x * y, t * y * y + c, -s * x,  //
                  -s * y, s * x, c);
    return r;
}

}  // namespace

bool landmarkHeadingError(const Matrix<float, 3, 3>& view, const Vector<float, 3>* seen,
                          const Vector<float, 3>* landmarks, int count, double& turn) {
    if (count < 2) return false;
    Vec3 seenCentre{0, 0, 0}, tableCentre{0, 0, 0};
    for (int k = 0; k < count; ++k) {
        const Vec3 s = times(view, toVec3(seen[k]));
        const Vec3 t = toVec3(landmarks[k]);
        seenCentre = {seenCentre.x + s.x / count, seenCentre.y + s.y / count, 0};
        tableCentre = {tableCentre.x + t.x / count, tableCentre.y + t.y / count, 0};
    }
    // The two-dimensional fit of the seen spread onto the table's: the sums of the cross and dot
    // products of the offsets from the centres give the turn's sine and cosine, weighted by the
    // offsets' lengths so that far-apart landmarks count most.
    double cross = 0, dot = 0, spread = 0;
    for (int k = 0; k < count; ++k) {
        const Vec3 s = times(view, toVec3(seen[k]));
        const double sx = s.x - seenCentre.x, sy = s.y - seenCentre.y;
        const double tx = landmarks[k].get(0) - tableCentre.x;
        const double ty = landmarks[k].get(1) - tableCentre.y;
        cross += sx * ty - sy * tx;
        dot += sx * tx + sy * ty;
        spread += tx * tx + ty * ty;
    }
    // Landmarks less than a metre apart (in total) give too uncertain a direction.
    if (!std::isfinite(cross) || !std::isfinite(dot) || spread < 0.5 ||
        std::hypot(cross, dot) < 0.25) {
        return false;
    }
    turn = std::atan2(cross, dot) * kDegrees;
    return true;
}

Matrix<float, 3, 3> turnedAboutVertical(const Matrix<float, 3, 3>& orientation, double degrees) {
    return rotationZ(degrees) * orientation;
}

Matrix<float, 3, 3> levelled(const Matrix<float, 3, 3>& orientation, const Vector<float, 3>& up,
                             double fraction, double& tilt) {
    tilt = 0;
    const Vec3 u = times(orientation, toVec3(up));
    const double length = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    if (!(length > 0) || !std::isfinite(length)) return orientation;
    // The measured up direction in field axes must become the vertical: turn it about the
    // horizontal axis perpendicular to both, which leaves the heading alone.
    const double horizontal = std::hypot(u.x, u.y);
    const double angle = std::atan2(horizontal, u.z);
    tilt = angle * kDegrees;
    // Axis u x z, normalised: (u.y, -u.x, 0) / horizontal. Upside down exactly, any horizontal
    // axis will do.
    if (horizontal < 1e-9 * length) {
        return u.z > 0 ? orientation
                       : rotationAboutHorizontal(1, 0, fraction * angle) * orientation;
    }
    return rotationAboutHorizontal(u.y / horizontal, -u.x / horizontal, fraction * angle) *
           orientation;
}

Matrix<float, 3, 3> upright(const Matrix<float, 3, 3>& orientation) {
    return rotationZ(std::atan2(orientation.get(1, 0), orientation.get(0, 0)) * kDegrees);
}
