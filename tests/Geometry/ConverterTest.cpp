#include <gtest/gtest.h>

#include <cmath>

#include "Geometry/Converter.h"

namespace {

// The short pi makes conversions differ from exact ones by a factor of about 1.0000000171.
TEST(Converter, UsesTheShortPi) {
    EXPECT_EQ(Converter::PI, 3.1415926);
    EXPECT_NEAR(Converter::atan2Deg(0, -1), 180.00000307, 1e-8);
    EXPECT_NE(Converter::atan2Deg(0, -1), 180.0);
    EXPECT_EQ(Converter::atan2Deg(0, 0), 0);
    EXPECT_NEAR(Converter::atan2Deg(-1, 0), -90.0000015, 1e-7);  // not normalised, signed
    EXPECT_EQ(Converter::sinDeg(30), std::sin(30 * 3.1415926 / 180));
    EXPECT_EQ(Converter::cosDeg(60), std::cos(60 * 3.1415926 / 180));
    EXPECT_NE(Converter::cosDeg(90), 0.0);  // cos of slightly less than a right angle
    EXPECT_NEAR(Converter::cosDeg(90), 2.679e-8, 1e-10);
}

struct SphericalCase {
    double r, theta, phi;
    float x, y, z;
};

TEST(Converter, SphericalToCartesian) {
    const SphericalCase cases[] = {
        {2, 90, 0, 0, 2, 0},
        {1, 0, 90, 0, 0, 1},
        {1, 0, 0, 1, 0, 0},
        {2, 180, 0, -2, 0, 0},
        {2, 45, 30, 1.2247449f, 1.2247449f, 1},
    };
    for (const auto& c : cases) {
        const Vector<float, 3> v = Converter::sphericalToCartesian(c.r, c.theta, c.phi);
        EXPECT_NEAR(v.get(0), c.x, 1e-6) << c.theta << "," << c.phi;
        EXPECT_NEAR(v.get(1), c.y, 1e-6) << c.theta << "," << c.phi;
        EXPECT_NEAR(v.get(2), c.z, 1e-6) << c.theta << "," << c.phi;
    }
}

}  // namespace
