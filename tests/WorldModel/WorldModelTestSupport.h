#ifndef TESTS_WORLDMODEL_WORLDMODELTESTSUPPORT_H
#define TESTS_WORLDMODEL_WORLDMODELTESTSUPPORT_H

#include <gtest/gtest.h>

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
