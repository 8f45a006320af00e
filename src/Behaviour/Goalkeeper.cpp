#include "Behaviour/Goalkeeper.h"

#include <algorithm>
#include <cmath>

#include "Utilities/Clamp.h"

namespace goalkeeper {

namespace {

// The goalkeeper guards this far out from the goal centre, towards the ball: far enough to
// narrow the angle of a shot (balls passed 0.2 to 0.6 m beyond the dived body from 0.7 m),
// near enough that a dive still covers the goal behind it.
constexpr float kGuardRadius = 1.0f;
// A shot from within a few metres arrives in 0.3 to 0.6 s, before a dive gets the body down:
// against a ball within kNearBall it stands halfway out, up to kNearGuardRadius (still in the
// area), where the shots that beat a standing keeper pass nearer its legs; beyond kFarBall it is
// back at kGuardRadius, in between on the way.
constexpr float kNearGuardRadius = 1.6f;
constexpr float kNearBall = 3.5f;
constexpr float kFarBall = 4.0f;
// Its torso stays this far in front of the goal line.
constexpr float kGuardMinX = kGoalLineX + 0.2f;
// A ball this fast is a shot; one slower, in the area, is cleared.
constexpr float kShotSpeed = 1.5f;
// A shot that crosses the goal line this far outside a post is let go.
constexpr float kWideMargin = 0.15f;
// Standing, the goalkeeper stops a ball within this of its torso's line; it side-steps at
// least this fast (the walk's top is 0.32 m/s).
constexpr float kBodyHalfWidth = 0.12f;
constexpr float kSideSpeed = 0.28f;
// A shot it cannot step to is dived at once it arrives within this many seconds. The body is
// down 0.8 to 1.5 s after the dive starts and shots from 4 to 8 m arrive within about 1.3 s,
// so in practice it dives as soon as the track fits; only a far shot is walked at first.
constexpr float kDiveLead = 1.5f;
// A shot it cannot step to that passes within this of its torso is blocked with the leg on
// that side: the hip rolls the leg 45 degrees out in about 0.15 s, the foot's edge 0.25 m out,
// the ball's radius beyond. A dive moves the body barely a decimetre in that time.
constexpr float kLegReach = 0.35f;
// Within this of the torso it stands: the legs rolled out open a gap between them that lets a
// ball through within about 0.11 m, and the feet standing stop one within 0.14 m.
constexpr float kBlockInner = 0.16f;
constexpr float kBlockLead = 0.4f;
// A velocity read from two sightings commits to a dive or a block only for a shot arriving within
// this: its direction is rough, and a farther shot leaves time for the fit of three.
constexpr float kEarlyCommit = 0.4f;
// While clearing it follows the ball this far out of the area before it gives up.
constexpr float kClearSlack = 0.5f;

bool inArea(Point p, float slack) {
    return p.x < kAreaFrontX + slack && std::fabs(p.y) < kAreaHalfWidth + slack;
}

}  // namespace

Point guardPoint(Point ball) {
    const Point centre{kGoalLineX, 0};
    const float dx = ball.x - centre.x, dy = ball.y - centre.y;
    const float distance = std::hypot(dx, dy);
    Point p{centre.x + kGuardRadius, 0};
    if (distance > 1e-3f && std::isfinite(distance)) {
        // Halfway to a near ball, so that it stays between ball and goal and narrows the angle.
        float r = std::min(kNearGuardRadius, distance / 2);
        if (distance > kFarBall)
            r = kGuardRadius;
        else if (distance > kNearBall)
            r = kNearGuardRadius +
                (kGuardRadius - kNearGuardRadius) * (distance - kNearBall) / (kFarBall - kNearBall);
        // Out beyond kGuardRadius only for a ball in front of the goal, less so from 60 degrees
        // off the field's axis on: from level with the goal line or behind it the angle of a
        // shot is already narrow, and standing out towards it would leave the goal.
        if (r > kGuardRadius)
            r = kGuardRadius + (r - kGuardRadius) * clampTo(2 * dx / distance, 0.0f, 1.0f);
        p = {centre.x + r * dx / distance, centre.y + r * dy / distance};
    }
    return {std::max(p.x, kGuardMinX), p.y};
}

Crossing crossing(Point ball, Point velocity, float lineX) {
    Crossing c;
    if (velocity.x == 0) return c;
    // Rolling with decaying speed, the ball has covered velocity * u after time t, where
    // u = (1 - exp(-kBallDrag * t)) / kBallDrag, and never more than velocity / kBallDrag.
    const float u = (lineX - ball.x) / velocity.x;
    if (!(u >= 0) || u * kBallDrag >= 1) return c;
    c.reaches = true;
    c.y = ball.y + velocity.y * u;
    c.time = -std::log(1 - u * kBallDrag) / kBallDrag;
    return c;
}

Choice choose(const Situation& s) {
    if (!s.ballKnown) return {Move::Guard, guardPoint(s.ball)};
    const float speed = std::hypot(s.velocity.x, s.velocity.y);
    const Crossing atGoal = crossing(s.ball, s.velocity, kGoalLineX);
    const bool onTarget = atGoal.reaches && std::fabs(atGoal.y) <= kGoalHalfWidth + kWideMargin;
    if (speed >= kShotSpeed && onTarget) {
        const Crossing atMe = crossing(s.ball, s.velocity, s.me.x);
        if (atMe.reaches) {
            const Point stop{s.me.x, clampTo(atMe.y, -kGoalHalfWidth, kGoalHalfWidth)};
            const float aside = stop.y - s.me.y;
            const float stepping = std::max(0.0f, std::fabs(aside) - kBodyHalfWidth);
            // How far the ball's path passes from the torso, across the path: a slanting shot
            // comes nearer than where it crosses the goalkeeper's line.
            const float missBy =
                std::fabs((s.me.x - s.ball.x) * s.velocity.y - (s.me.y - s.ball.y) * s.velocity.x) /
                speed;
            const bool left = aside > 0;
            if (stepping <= kSideSpeed * atMe.time || atMe.time > kDiveLead ||
                (s.earlyRead && atMe.time > kEarlyCommit))
                return {Move::Intercept, stop};
            // Soon and beside the body, out of a step's reach: the legs are there before a dive
            // gets the body down.
            if (atMe.time <= kBlockLead && missBy > kBlockInner && missBy <= kLegReach)
                return {left ? Move::BlockLeft : Move::BlockRight, stop};
            return {left ? Move::DiveLeft : Move::DiveRight, stop};
        }
        // Already behind the goalkeeper: get between it and the goal line if it can.
        return {Move::Intercept, {std::max(kGuardMinX, std::min(s.ball.x, s.me.x)), atGoal.y}};
    }
    const bool slow = speed < kShotSpeed;
    if (slow && !s.opponentCloser && inArea(s.ball, s.clearing ? kClearSlack : 0))
        return {Move::Clear, s.ball};
    return {Move::Guard, guardPoint(s.ball)};
}

void BallTrack::add(float time, Point at) {
    if (used > 0) {
        const int last = (next + kSize - 1) % kSize;
        const float dt = time - times[last];
        Point fitted, velocity;
        // Off the line of the earlier sightings (the ball was kicked, bounced off something or
        // put elsewhere): only the latest sighting before this one still belongs to its path.
        const bool fitted3 = fit(fitted, velocity);
        const float ex = fitted.x + velocity.x * dt - at.x, ey = fitted.y + velocity.y * dt - at.y;
        const float jump = std::hypot(at.x - places[last].x, at.y - places[last].y);
        if (dt <= 0 || dt > kWindow || jump > 0.5f + 12 * dt ||
            (fitted3 && std::hypot(ex, ey) > 0.15f + 0.5f * dt)) {
            const float keptTime = times[last];
            const Point kept = places[last];
            used = 0;
            next = 0;
            if (dt > 0 && dt <= kWindow && jump <= 0.5f + 12 * dt) add(keptTime, kept);
        }
    }
    times[next] = time;
    places[next] = at;
    next = (next + 1) % kSize;
    used = std::min(used + 1, kSize);
}

bool BallTrack::fit(Point& at, Point& velocity) const {
    if (used < 3) return false;
    const float newest = latest();
    float n = 0, st = 0, sx = 0, sy = 0, stt = 0, stx = 0, sty = 0;
    for (int k = 0; k < used; ++k) {
        const int i = (next + kSize - 1 - k) % kSize;
        const float t = times[i] - newest;
        if (t < -kWindow) break;
        n += 1;
        st += t;
        sx += places[i].x;
        sy += places[i].y;
        stt += t * t;
        stx += t * places[i].x;
        sty += t * places[i].y;
    }
    const float spread = n * stt - st * st;
    if (n < 3 || spread <= 1e-9f) return false;
    velocity = {(n * stx - st * sx) / spread, (n * sty - st * sy) / spread};
    // The fitted line at the newest sighting (t = 0).
    at = {(sx - velocity.x * st) / n, (sy - velocity.y * st) / n};
    return true;
}

bool BallTrack::fitEarly(Point& at, Point& velocity, float kickSpeed) const {
    if (fit(at, velocity)) return true;
    if (used < 2) return false;
    const int newest = (next + kSize - 1) % kSize, before = (next + kSize - 2) % kSize;
    const float dt = times[newest] - times[before];
    if (!(dt > 0) || dt > kWindow) return false;
    const Point v{(places[newest].x - places[before].x) / dt,
                  (places[newest].y - places[before].y) / dt};
    if (!(std::hypot(v.x, v.y) >= kickSpeed)) return false;
    at = places[newest];
    velocity = v;
    return true;
}

}  // namespace goalkeeper
