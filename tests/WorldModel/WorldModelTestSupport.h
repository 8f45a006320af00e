#ifndef TESTS_WORLDMODEL_WORLDMODELTESTSUPPORT_H
#define TESTS_WORLDMODEL_WORLDMODELTESTSUPPORT_H

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Geometry/Vector.h"
#include "Utilities/Matrix.h"

namespace wmtest {

// Rows of the identity and of the rotation by 90 degrees about z.
const std::vector<float> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const std::vector<float> kRz90 = {0, -1, 0, 1, 0, 0, 0, 0, 1};

// The messages of a capture file under the test data, one per line.
inline std::vector<std::string> readMessages(const std::string& file) {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/" + file);
    std::vector<std::string> messages;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) messages.push_back(line);
    }
    return messages;
}

// Double-precision rotations for building the readings of known poses.
using Mat = std::array<std::array<double, 3>, 3>;
using Vec = std::array<double, 3>;

const double kPi = 3.141592653589793;

inline Mat multiply(const Mat& a, const Mat& b) {
    Mat r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
    return r;
}

// Rotation about axis 0 (x), 1 (y) or 2 (z) by an angle in degrees.
inline Mat rotation(int axis, double degrees) {
    const double c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
    if (axis == 0) return Mat{{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
    if (axis == 1) return Mat{{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
    return Mat{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

// The transpose applied to v: from field axes back into body or head axes.
inline Vec applyTransposed(const Mat& m, const Vec& v) {
    Vec r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i] += m[j][i] * v[j];
    return r;
}

inline Vector<float, 3> vec(float x, float y, float z) {
    Vector<float, 3> v;
    v.setElements(x, y, z);
    return v;
}

// Text of a number precise enough to survive the round trip through the message.
inline std::string num(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// The polar reading "(NAME (pol d h v))" of an object at the head-frame offset (x, y, z).
inline std::string polar(const std::string& name, double x, double y, double z) {
    const double pi = 3.141592653589793;
    const double d = std::sqrt(x * x + y * y + z * z);
    const double h = std::atan2(y, x) * 180 / pi;
    const double v = d > 0 ? std::asin(z / d) * 180 / pi : 0;
    return "(" + name + " (pol " + num(d) + " " + num(h) + " " + num(v) + "))";
}

inline void expectVector(const Vector<float, 3>& v, double x, double y, double z,
                         double tolerance) {
    EXPECT_NEAR(v.get(0), x, tolerance);
    EXPECT_NEAR(v.get(1), y, tolerance);
    EXPECT_NEAR(v.get(2), z, tolerance);
}

inline void expectMatrix(const Matrix<float, 3, 3>& m, const std::vector<float>& rows,
                         double tolerance) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(m.get(r, c), rows[3 * r + c], tolerance) << "element " << r << "," << c;
        }
    }
}

}  // namespace wmtest

#endif
