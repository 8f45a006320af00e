#ifndef MOTION_LINEARINVERTEDPENDULUM_H
#define MOTION_LINEARINVERTEDPENDULUM_H

#include <cmath>

// The body's centre of mass as a point at constant height over the supporting foot: x'' = x / Tc^2
// with Tc = sqrt(height / g), along each horizontal axis. Closed form, no integration error.
class LinearInvertedPendulum {
  public:
    static constexpr double kGravity = 9.81;

    explicit LinearInvertedPendulum(double height) : tc_(std::sqrt(height / kGravity)) {}

    double timeConstant() const { return tc_; }

    // Position and velocity after `t` seconds from position x0 and velocity v0, both relative to
    // the supporting foot.
    double position(double x0, double v0, double t) const {
        return x0 * std::cosh(t / tc_) + tc_ * v0 * std::sinh(t / tc_);
    }
    double velocity(double x0, double v0, double t) const {
        return x0 / tc_ * std::sinh(t / tc_) + v0 * std::cosh(t / tc_);
    }

    // The step of one foot repeats itself when the body passes over the foot half way through
    // the step. Forwards: from -stride/2 to +stride/2 over a step of `duration`, fastest at its
    // ends. Its position at time t of the step:
    double stridePosition(double stride, double duration, double t) const {
        return stride / 2 * std::sinh((t - duration / 2) / tc_) / std::sinh(duration / (2 * tc_));
    }
    // Sideways: starting and ending `offset` beside the foot, closest to it half way.
    double swayPosition(double offset, double duration, double t) const {
        return offset * std::cosh((t - duration / 2) / tc_) / std::cosh(duration / (2 * tc_));
    }

  private:
    double tc_;
};

#endif
