#include "Motion/LegKinematics.h"

#include <algorithm>
#include <cmath>

#include "Geometry/Converter.h"
#include "Motion/LegGeometry.h"
#include "Utilities/Clamp.h"

namespace {

// The hip yaw-pitch axis lies in the plane of y and z, 45 degrees from each: it is the z axis
// turned about x by -45 degrees for the right leg and by +45 degrees (and reversed) for the left.
constexpr double kYawAxisTilt = 45 * Converter::kRadiansPerDegree;

struct Vec3 {
    double x, y, z;
};

struct Mat3 {
    double m[3][3];
    Vec3 operator*(const Vec3& v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    Mat3 operator*(const Mat3& o) const {
        Mat3 r{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) r.m[i][j] += m[i][k] * o.m[k][j];
        return r;
    }
    Mat3 transposed() const {
        Mat3 r{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r.m[i][j] = m[j][i];
        return r;
    }
};

Mat3 rotX(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}
Mat3 rotY(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}
Mat3 rotZ(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}
// The leg's pitch joints turn about -y: a positive angle swings the part below forwards.
Mat3 pitch(double a) { return rotY(-a); }

// The hip yaw-pitch rotation of one leg by angle a.
Mat3 hipYawPitch(double a, bool left) {
    const double tilt = left ? kYawAxisTilt : -kYawAxisTilt;
    const double sense = left ? -1 : 1;
    return rotX(tilt) * rotZ(sense * a) * rotX(-tilt);
}

Mat3 soleRotation(const FootPose& pose) {
    return rotZ(pose.yaw * Converter::kRadiansPerDegree) *
           pitch(pose.pitch * Converter::kRadiansPerDegree) *
           rotX(pose.roll * Converter::kRadiansPerDegree);
}

// Direction of a vector in the x-z plane: 0 straight down, positive leaning forwards.
double downAngle(const Vec3& v) { return std::atan2(v.x, -v.z); }

}  // namespace

namespace {
// The Euler angles of a sole rotation: sole = Rz(yaw) * pitch(p) * Rx(roll), pitch(p) = Ry(-p).
void soleAngles(const Mat3& sole, FootPose& pose) {
    pose.pitch = std::asin(clampTo(sole.m[2][0], 1.0)) * Converter::kDegreesPerRadian;
    pose.yaw = std::atan2(sole.m[1][0], sole.m[0][0]) * Converter::kDegreesPerRadian;
    pose.roll = std::atan2(sole.m[2][1], sole.m[2][2]) * Converter::kDegreesPerRadian;
}
}  // namespace

FootPose inLeaningTorso(const FootPose& level, double leanDegrees) {
    const Mat3 back = pitch(leanDegrees * Converter::kRadiansPerDegree);
    const Vec3 ankle = back * Vec3{level.x, level.y, level.z};
    FootPose pose;
    pose.x = ankle.x;
    pose.y = ankle.y;
    pose.z = ankle.z;
    soleAngles(back * soleRotation(level), pose);
    return pose;
}

bool solveLeg(const FootPose& target, bool left, LegAngles& angles) {
    bool exact = true;
    const Mat3 sole = soleRotation(target);
    // The ankle seen from the sole's frame fixes the ankle roll, knee and ankle pitch.
    Vec3 v = sole.transposed() * Vec3{target.x, target.y, target.z};
    if (!(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))) v = {0, 0, -kLegLength};
    const double ankleRoll = std::atan2(-v.y, -v.z);
    Vec3 w = rotX(ankleRoll) * v;
    double reach = std::sqrt(w.x * w.x + w.z * w.z);
    const double longest = kLegLength - 1e-6;
    const double shortest = 0.05;
    if (reach > longest || reach < shortest) {
        exact = false;
        const double wanted = clampTo(reach, shortest, longest);
        if (reach < 1e-9) {
            w = {0, 0, -wanted};
        } else {
            w = {w.x * wanted / reach, 0, w.z * wanted / reach};
        }
        reach = wanted;
    }
    const double knee = -std::acos(
        clampTo((reach * reach - kThighLength * kThighLength - kShankLength * kShankLength) /
                    (2 * kThighLength * kShankLength),
                1.0));
    const Vec3 bent{kShankLength * std::sin(knee), 0,
                    -kThighLength - kShankLength * std::cos(knee)};
    const double anklePitch = downAngle(bent) - downAngle(w) - knee;

    // What is left for the three hip joints.
    const Mat3 hip = sole * rotX(-ankleRoll) * pitch(-(knee + anklePitch));
    const double tilt = left ? kYawAxisTilt : -kYawAxisTilt;
    const Mat3 k = rotX(-tilt) * hip;
    const double a = std::atan2(-k.m[0][1], k.m[1][1]);
    const double b = std::asin(clampTo(k.m[2][1], 1.0));
    const double c = std::atan2(-k.m[2][0], k.m[2][2]);

    const double radians[6] = {left ? -a : a, b + tilt, -c, knee, anklePitch, ankleRoll};
    const int side = left ? 1 : 0;
    for (int j = 0; j < 6; ++j) {
        double degrees = radians[j] * Converter::kDegreesPerRadian;
        if (!std::isfinite(degrees)) degrees = 0;
        const double limited = clampTo(degrees, kLegJointMin[side][j], kLegJointMax[side][j]);
        if (limited != degrees) exact = false;
        angles.joint[j] = limited;
    }
    return exact;
}

FootPose legForward(const LegAngles& angles, bool left) {
    const double* q = angles.joint;
    const Mat3 hip = hipYawPitch(q[0] * Converter::kRadiansPerDegree, left) *
                     rotX(q[1] * Converter::kRadiansPerDegree) *
                     pitch(q[2] * Converter::kRadiansPerDegree);
    const Vec3 knee{0, 0, -kThighLength};
    const Vec3 shank = pitch(q[3] * Converter::kRadiansPerDegree) * Vec3{0, 0, -kShankLength};
    const Vec3 ankle = hip * Vec3{knee.x + shank.x, knee.y + shank.y, knee.z + shank.z};
    const Mat3 sole = hip * pitch((q[3] + q[4]) * Converter::kRadiansPerDegree) *
                      rotX(q[5] * Converter::kRadiansPerDegree);
    FootPose pose;
    pose.x = ankle.x;
    pose.y = ankle.y;
    pose.z = ankle.z;
    soleAngles(sole, pose);
    return pose;
}
