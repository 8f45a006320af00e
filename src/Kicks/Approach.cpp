#include "Kicks/Approach.h"

#include <algorithm>
#include <cmath>

#include "Geometry/Converter.h"
#include "Utilities/Clamp.h"

namespace {

// Behind the ball by this much more than the spot, the ball is out of the way.
constexpr double kBehindMargin = 0.05;
// The path keeps the torso this far from the ball's centre until it is behind it: the feet
// reach about 0.1 m ahead and 0.1 m beside the torso, the ball's radius is 0.04 m.
constexpr double kClearance = 0.35;
// Behind the ball the path aims at a point on the line through the ball and the aim, this share
// of the distance still to go (at most kMostLead metres) short of the end: it joins the line
// smoothly and walks the last part along it, facing the aim.
constexpr double kLeadShare = 0.6;
constexpr double kMostLead = 1.0;
// The speed along the path is this much per metre still to go (capped by the walk's limits):
// full speed until the last half metre or so.
constexpr double kSlowPerMetre = 1.5;
// Far from the end the robot faces the way it walks (walking forwards is fastest); from
// kFaceAimFrom metres still to go it turns towards the aim, facing it from kFaceAimBy on.
constexpr double kFaceAimFrom = 1.2;
constexpr double kFaceAimBy = 0.3;
// The walk's steps share out forwards, sideways and turning: a robot far off the heading it
// wants slows down (to this share at most) so that the turn gets its share of the step.
constexpr double kTurnFirstDegrees = 60;
constexpr double kLeastWhileTurning = 0.1;
constexpr double kTurnGain = 2.5;  // degrees per second per degree off
// A foot once chosen is kept until the robot is this far on the other side of the line.
constexpr double kSwitchSide = 0.3;

double wrapDegrees(double a) {
    a = std::fmod(a + 180, 360);
    if (a < 0) a += 360;
    return a - 180;
}

struct Frame {
    // The aim's direction from the ball (unit) and the direction to its left.
    double ux = 1, uy = 0, nx = 0, ny = 1;
    // The robot's torso in the ball's frame: along the aim's direction, and to its left.
    double px = 0, py = 0;
};

Frame ballFrame(const ApproachTarget& t) {
    Frame f;
    const double dx = t.aimX - t.ballX, dy = t.aimY - t.ballY;
    const double length = std::hypot(dx, dy);
    if (length > 1e-6 && std::isfinite(length)) {
        f.ux = dx / length;
        f.uy = dy / length;
    }
    f.nx = -f.uy;
    f.ny = f.ux;
    f.px = -(t.ballX * f.ux + t.ballY * f.uy);
    f.py = -(t.ballX * f.nx + t.ballY * f.ny);
    return f;
}

// The point where a robot at (px, py) leaves a circle of radius r about the origin on its way
// round on side `side` (+1 passing the ball's left), or its way straight to (wx, wy) if the ball
// is not in between.
void aroundTheBall(double px, double py, double wx, double wy, double side, double& dx,
                   double& dy) {
    const double r = kClearance;
    const double d = std::hypot(px, py);
    if (d <= r) {
        // Inside the circle in front of the ball: out of it, round towards the back.
        const double cx = px / std::max(d, 1e-6), cy = py / std::max(d, 1e-6);
        const double out = 2 * (r - d) / r;
        dx = -side * cy + out * cx;
        dy = side * cx + out * cy;
        return;
    }
    // Whether the straight way to the waypoint passes within the circle.
    const double sx = wx - px, sy = wy - py;
    const double s2 = sx * sx + sy * sy;
    const double along = s2 > 0 ? clampTo(-(px * sx + py * sy) / s2, 0, 1) : 0;
    const double closest = std::hypot(px + along * sx, py + along * sy);
    if (closest >= r) {
        dx = sx;
        dy = sy;
        return;
    }
    const double tangent = std::atan2(py, px) + side * std::acos(r / d);
    dx = r * std::cos(tangent) - px;
    dy = r * std::sin(tangent) - py;
}

}  // namespace

ApproachEnd approachEnd(const ApproachTarget& target, const ApproachSpot& spot) {
    const Frame f = ballFrame(target);
    ApproachEnd end;
    end.x = target.ballX - f.ux * spot.ahead - f.nx * spot.beside;
    end.y = target.ballY - f.uy * spot.ahead - f.ny * spot.beside;
    end.heading = std::atan2(f.uy, f.ux) * Converter::kDegreesPerRadian;
    return end;
}

double approachSide(const ApproachTarget& target, double beside, double kept) {
    const Frame f = ballFrame(target);
    if (kept != 0 && std::fabs(f.py) < kSwitchSide) return std::copysign(std::fabs(beside), kept);
    return f.py < 0 ? std::fabs(beside) : -std::fabs(beside);
}

ApproachVelocity approachVelocity(const ApproachTarget& target, const ApproachSpot& spot,
                                  const ApproachLimits& limits) {
    ApproachVelocity v;
    if (!std::isfinite(target.ballX) || !std::isfinite(target.ballY) ||
        !std::isfinite(target.aimX) || !std::isfinite(target.aimY))
        return v;
    const Frame f = ballFrame(target);
    // The end in the ball's frame.
    const double ex = -spot.ahead, ey = -spot.beside;
    const double toEnd = std::hypot(f.px - ex, f.py - ey);
    const bool behind = f.px <= ex - kBehindMargin || toEnd <= kBehindMargin;

    double dx, dy, remaining;
    if (behind) {
        const double lead = std::min(kLeadShare * toEnd, kMostLead);
        dx = ex - lead - f.px;
        dy = ey - f.py;
        remaining = toEnd;
    } else {
        // Round the ball on the robot's side of the line, to a point behind it beside the line.
        const double side = f.py >= 0 ? 1 : -1;
        const double wx = -(spot.ahead + kClearance), wy = side * kClearance;
        aroundTheBall(f.px, f.py, wx, wy, side, dx, dy);
        remaining = std::hypot(f.px - wx, f.py - wy) + std::hypot(wx - ex, wy - ey);
    }
    const double length = std::hypot(dx, dy);

    // The way to walk, in the robot's frame.
    double wayX = 0, wayY = 0;
    if (length > 1e-9) {
        wayX = (dx * f.ux + dy * f.nx) / length;
        wayY = (dx * f.uy + dy * f.ny) / length;
    }
    const double aimHeading = std::atan2(f.uy, f.ux) * Converter::kDegreesPerRadian;
    const double wayHeading =
        length > 1e-9 ? std::atan2(wayY, wayX) * Converter::kDegreesPerRadian : aimHeading;
    const double facing = clampTo((kFaceAimFrom - remaining) / (kFaceAimFrom - kFaceAimBy), 0, 1);
    const double heading = wrapDegrees(wayHeading + facing * wrapDegrees(aimHeading - wayHeading));
    v.turn = clampTo(kTurnGain * heading, -limits.turn, limits.turn);

    // Along the way at the speed the distance left allows, scaled as a whole into the limits
    // so that the direction (round the ball) holds.
    const double turning =
        clampTo(1 - std::fabs(heading) / kTurnFirstDegrees, kLeastWhileTurning, 1.0);
    const double speed = std::min(limits.forward, kSlowPerMetre * remaining) * turning;
    double forward = speed * wayX, left = speed * wayY;
    double scale = 1;
    if (forward > limits.forward) scale = std::min(scale, limits.forward / forward);
    if (-forward > limits.backward) scale = std::min(scale, limits.backward / -forward);
    if (std::fabs(left) > limits.sideways)
        scale = std::min(scale, limits.sideways / std::fabs(left));
    v.forward = forward * scale;
    v.left = left * scale;
    return v;
}

bool approachArrived(const ApproachTarget& target, const ApproachSpot& spot, double distance,
                     double degrees) {
    const ApproachEnd end = approachEnd(target, spot);
    return std::hypot(end.x, end.y) <= distance && std::fabs(end.heading) <= degrees;
}
