/*
 * Checks LinearInvertedPendulum's closed-form motion against independent references. The time
 * constant must satisfy Tc^2 * g = height. Position and velocity must match a Runge-Kutta
 * integration of x'' = x / Tc^2, keep v^2 - x^2 / Tc^2 constant, and agree with numerical
 * derivatives. The stride path must run from -stride/2 to +stride/2 odd about mid-step, and the
 * sway must start and end at the offset, symmetric about mid-step. Each case runs at three
 * heights, so short and long time constants are both covered.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Motion/LinearInvertedPendulum.h"

namespace {

// x'' = x / Tc^2 integrated with fourth-order Runge-Kutta in small steps: a reference that
// shares nothing with the closed form.
void integrate(double tc, double& x, double& v, double seconds) {
    // 20000 steps keep the fourth-order error far below the 1e-9 tolerance even over 0.5 s.
    const int steps = 20000;
    const double h = seconds / steps;
    const double k = 1 / (tc * tc);
    for (int n = 0; n < steps; ++n) {
        // Each stage pairs a position slope (a velocity) with a velocity slope (the acceleration x
        // / Tc^2), evaluated at the start, twice at mid-step, and at the end.
        const double x1 = v, v1 = k * x;
        const double x2 = v + h / 2 * v1, v2 = k * (x + h / 2 * x1);
        const double x3 = v + h / 2 * v2, v3 = k * (x + h / 2 * x2);
        const double x4 = v + h * v3, v4 = k * (x + h * x3);
        x += h / 6 * (x1 + 2 * x2 + 2 * x3 + x4);
        v += h / 6 * (v1 + 2 * v2 + 2 * v3 + v4);
    }
}

// Second difference of f around t.
template <class F>
double secondDerivative(F f, double t, double h = 1e-4) {
    // Central difference with error of order h^2. With h at 1e-4, rounding grows by about 1e8
    // times the machine epsilon, hence the 1e-4 tolerances where it is used.
    return (f(t + h) - 2 * f(t) + f(t - h)) / (h * h);
}

// A low, a walking-like and a tall height, giving short to long time constants.
const double kHeights[] = {0.05, 0.22, 1.0};

TEST(LinearInvertedPendulum, TimeConstantIsTheSquareRootOfHeightOverGravity) {
    for (double height : kHeights) {
        const LinearInvertedPendulum pendulum(height);
        const double tc = pendulum.timeConstant();
        // Checked as Tc^2 * g against the height, so the square root is never taken here.
        EXPECT_NEAR(tc * tc * LinearInvertedPendulum::kGravity, height, 1e-12) << height;
        EXPECT_GT(tc, 0);
    }
}

TEST(LinearInvertedPendulum, PositionAndVelocityFollowTheEquationOfMotion) {
    struct Start {
        double x0, v0;
    };
    const Start starts[] = {{0.03, 0}, {-0.05, 0.4}, {0, -0.3}, {0.02, -0.2}};
    for (double height : kHeights) {
        const LinearInvertedPendulum pendulum(height);
        const double tc = pendulum.timeConstant();
        for (const Start& s : starts) {
            SCOPED_TRACE(testing::Message()
                         << "height " << height << " x0 " << s.x0 << " v0 " << s.v0);
            EXPECT_DOUBLE_EQ(pendulum.position(s.x0, s.v0, 0), s.x0);
            EXPECT_DOUBLE_EQ(pendulum.velocity(s.x0, s.v0, 0), s.v0);
            // The orbital energy v^2 - x^2 / Tc^2 is kept.
            const double energy = s.v0 * s.v0 - s.x0 * s.x0 / (tc * tc);
            for (double t : {0.02, 0.1, 0.25, 0.5}) {
                const double x = pendulum.position(s.x0, s.v0, t);
                const double v = pendulum.velocity(s.x0, s.v0, t);
                double xr = s.x0, vr = s.v0;
                integrate(tc, xr, vr, t);
                // The motion grows exponentially, fastest at the lowest height, so tolerances
                // scale with the size of x and v.
                const double scale = 1 + std::fabs(x) + std::fabs(v);
                EXPECT_NEAR(x, xr, 1e-9 * scale) << t;
                EXPECT_NEAR(v, vr, 1e-9 * scale) << t;
                const auto position = [&](double u) { return pendulum.position(s.x0, s.v0, u); };
                EXPECT_NEAR(secondDerivative(position, t), x / (tc * tc), 1e-4 * scale) << t;
                const double slope = (position(t + 1e-6) - position(t - 1e-6)) / 2e-6;
                EXPECT_NEAR(slope, v, 1e-6 * scale) << t;
                // Energy is quadratic in x and v, so its tolerance scales with the square.
                EXPECT_NEAR(v * v - x * x / (tc * tc), energy, 1e-9 * scale * scale) << t;
            }
        }
    }
}

TEST(LinearInvertedPendulum, StrideRunsFromHalfBehindToHalfAheadOnAPendulumPath) {
    // A zero stride is included: its path stays at 0, and the direction check still passes because
    // the product is 0.
    const double strides[] = {0.1, -0.06, 0};
    const double durations[] = {0.08, 0.22, 0.6};
    for (double height : kHeights) {
        const LinearInvertedPendulum pendulum(height);
        const double tc = pendulum.timeConstant();
        for (double stride : strides) {
            for (double d : durations) {
                SCOPED_TRACE(testing::Message()
                             << "height " << height << " stride " << stride << " duration " << d);
                const auto x = [&](double t) { return pendulum.stridePosition(stride, d, t); };
                // Starts half a stride behind the foot, ends half ahead and crosses it exactly
                // half way.
                EXPECT_NEAR(x(0), -stride / 2, 1e-12);
                EXPECT_NEAR(x(d), stride / 2, 1e-12);
                EXPECT_NEAR(x(d / 2), 0, 1e-12);
                for (double share : {0.1, 0.3, 0.7, 0.9}) {
                    const double t = share * d;
                    EXPECT_NEAR(secondDerivative(x, t), x(t) / (tc * tc), 1e-4) << share;
                    // Odd about mid-step, and moving the stride's way throughout.
                    EXPECT_NEAR(x(d - t), -x(t), 1e-12) << share;
                    // A product with the stride of at least zero means the motion never turns back
                    // against the stride.
                    EXPECT_GE(stride * (x(t + 1e-3) - x(t)), 0) << share;
                }
            }
        }
    }
}

TEST(LinearInvertedPendulum, SwayStartsAndEndsAtTheOffsetClosestHalfWay) {
    const double offsets[] = {0.055, -0.07};
    const double durations[] = {0.08, 0.22, 0.6};
    for (double height : kHeights) {
        const LinearInvertedPendulum pendulum(height);
        const double tc = pendulum.timeConstant();
        for (double offset : offsets) {
            for (double d : durations) {
                SCOPED_TRACE(testing::Message()
                             << "height " << height << " offset " << offset << " duration " << d);
                const auto y = [&](double t) { return pendulum.swayPosition(offset, d, t); };
                EXPECT_NEAR(y(0), offset, 1e-12);
                EXPECT_NEAR(y(d), offset, 1e-12);
                // Closest to the foot half way, on the same side, by the pendulum's factor.
                EXPECT_NEAR(y(d / 2), offset / std::cosh(d / (2 * tc)), 1e-12);
                for (double share : {0.1, 0.3, 0.45, 0.7, 0.9}) {
                    const double t = share * d;
                    EXPECT_NEAR(secondDerivative(y, t), y(t) / (tc * tc), 1e-4) << share;
                    EXPECT_NEAR(y(d - t), y(t), 1e-12) << share;
                    // The -1e-15 slack lets share 0.45, close to half way, tie with the midpoint
                    // within rounding.
                    EXPECT_GT(std::fabs(y(t)), std::fabs(y(d / 2)) - 1e-15) << share;
                    EXPECT_LT(std::fabs(y(t)), std::fabs(offset)) << share;
                    // The body never crosses over the foot: y keeps the offset's sign throughout.
                    EXPECT_GT(y(t) * offset, 0) << share;
                }
            }
        }
    }
}

}  // namespace
