#include <algorithm>
#include <cmath>

#include "Agent/Player.h"
#include "Geometry/Angle.h"
#include "WorldModel/WorldModel.h"

namespace goalkeeper {

namespace {

constexpr float kDegrees = 57.29578f;
// The goalkeeper guards this far out from the goal centre, towards the ball: far enough to
// narrow the angle of a shot (balls passed 0.2 to 0.6 m beyond the dived body from 0.7 m),
// near enough that a dive still covers the goal behind it.
constexpr float kGuardRadius = 1.0f;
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
// While clearing it follows the ball this far out of the area before it gives up.
constexpr float kClearSlack = 0.5f;

float clampf(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }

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
        // A ball nearer than twice the radius: halfway, so that it stays between ball and goal.
        const float r = std::min(kGuardRadius, distance / 2);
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
            const Point stop{s.me.x, clampf(atMe.y, -kGoalHalfWidth, kGoalHalfWidth)};
            const float aside = stop.y - s.me.y;
            const float stepping = std::max(0.0f, std::fabs(aside) - kBodyHalfWidth);
            if (stepping <= kSideSpeed * atMe.time || atMe.time > kDiveLead)
                return {Move::Intercept, stop};
            return {aside > 0 ? Move::DiveLeft : Move::DiveRight, stop};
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

}  // namespace goalkeeper

namespace {

// Sightings older than this leave the goalkeeper guarding the ball's last known place, and
// the head scanning for it.
constexpr float kBallLost = 0.5f;
// The smoothed own position follows each estimate by this share; farther off than kSelfReset
// (a beam, a fall) it starts again from the estimate.
constexpr float kSelfGain = 0.15f;
constexpr float kSelfReset = 1.0f;
// A dive holds its posture this many cycles, long enough to land.
constexpr int kDiveCycles = 50;
// Dive states.
constexpr int kPlaying = 0;
constexpr int kDiving = 5;
// The clear's aim: out of the area, towards the touch line on the ball's side.
constexpr float kClearAimX = goalkeeper::kAreaFrontX + 3;
constexpr float kClearAimY = 6;
// Walking: the speed falls off within this distance of the target, the turn within this
// angle; it stops within the first pair of margins and moves again outside the second.
constexpr float kEaseDistance = 0.25f;
constexpr float kEaseAngle = 30;
constexpr float kMostTurn = 0.6f;
constexpr float kStopDistance = 0.08f, kStopAngle = 10;
constexpr float kMoveDistance = 0.18f, kMoveAngle = 25;
// The lost ball is sought straight up-field this long (the camera's 120 degrees then cover
// every shot at the goal), then this far to either side in turn, each for kSearchSwing.
constexpr float kSearchAhead = 1.5f;
constexpr float kSearchSide = 70;
constexpr float kSearchSwing = 0.8f;

float towards(goalkeeper::Point from, goalkeeper::Point to) {
    return static_cast<float>(std::atan2(to.y - from.y, to.x - from.x) * 180 / M_PI);
}

}  // namespace

bool Player::opponentCloserToBall() {
    // Opponents seen within this long count; older sightings may be anywhere by now.
    constexpr float kOpponentMemory = 2.0f;
    const Vector<float, 3> ball = wm->getBall()->getPosition();
    const Vector<float, 3> me = wm->getAgent_Pos();
    const float mine = std::hypot(ball.get(0) - me.get(0), ball.get(1) - me.get(1));
    for (const RobotSighting& opponent : wm->opponents) {
        if (!opponent.known || opponent.fallen ||
            wm->serverTime - opponent.seenAt > kOpponentMemory)
            continue;
        if (std::hypot(ball.get(0) - opponent.x, ball.get(1) - opponent.y) < mine) return true;
    }
    return false;
}

void Player::Goalie() {
    Ball = wm->getBall()->getPosition();
    agent = wm->getAgent_Pos();
    const goalkeeper::Point me{agent.get(0), agent.get(1)};
    // A fresh sighting of the ball joins the track, placed from the smoothed own position.
    if (wm->BallCheckTime2 > goalieTrack.latest() && wm->BallCheckTime2 > 0) {
        if (!goalieSelfKnown || std::hypot(me.x - goalieSelf.x, me.y - goalieSelf.y) > kSelfReset) {
            goalieSelf = me;
            goalieSelfKnown = true;
        }
        goalieSelf.x += kSelfGain * (me.x - goalieSelf.x);
        goalieSelf.y += kSelfGain * (me.y - goalieSelf.y);
        goalieTrack.add(wm->BallCheckTime2, {goalieSelf.x + wm->ballOffset.get(0),
                                             goalieSelf.y + wm->ballOffset.get(1)});
    }

    // Cycles without a call were spent getting up: whatever it was doing is over.
    if (cycles != goalieCycle + 1) {
        clearState = 0;
        goalieStanding = false;
    }
    goalieCycle = cycles;

    if (Goalie_State == kDiving) {
        if (goalieDive(dive_side)) Goalie_State = kPlaying;
        return;
    }
    if (clearState == 4) {
        // A kick once begun is finished, with the head still, as the ball play does.
        watchBall = true;
        set_Head(1, 0, 20, 2);
        set_Head(2, 0, 20, 2);
        if (Both_kick()) clearState = 0;
        return;
    }

    goalkeeper::Situation s;
    // The smoothed own position, as the ball's place is: a jump of the raw estimate would
    // otherwise shift the keeper sideways against the ball's path.
    s.me = goalieSelfKnown ? goalieSelf : me;
    s.ball = {Ball.get(0), Ball.get(1)};
    s.ballKnown =
        wm->Time - goalieTrack.latest() < kBallLost && goalieTrack.fit(s.ball, s.velocity);
    if (!s.ballKnown) s.ball = {Ball.get(0), Ball.get(1)};
    s.opponentCloser = opponentCloserToBall();
    s.clearing = clearState != 0;
    const goalkeeper::Choice choice = goalkeeper::choose(s);
    targetplace.set(0, choice.target.x);
    targetplace.set(1, choice.target.y);

    if (choice.move != goalkeeper::Move::Clear && clearState != 0) {
        clearState = 0;
        lineUpState = 0;
    }
    switch (choice.move) {
        case goalkeeper::Move::DiveLeft:
        case goalkeeper::Move::DiveRight:
            dive_side = choice.move == goalkeeper::Move::DiveLeft;
            Goalie_State = kDiving;
            goalieStanding = false;
            goalieDiveCycles = 0;
            goalieDive(dive_side);
            break;
        case goalkeeper::Move::Clear:
            goalieClear();
            break;
        case goalkeeper::Move::Guard:
        case goalkeeper::Move::Intercept:
            // Also while the track is too short to fit (just after a kick): the head stays on
            // the ball's latest sighting rather than swinging away from it.
            if (wm->Time - goalieTrack.latest() < kBallLost)
                goalieLookAtBall();
            else
                goalieSearch(wm->Time - goalieTrack.latest());
            goalieWalkTo(choice.target, s.ball);
            break;
    }
}

bool Player::goalieDive(bool left) {
    // Both legs roll towards the side at once, the far one pushing off, the arms up over the
    // head to reach farther; the near knee folds, taking the support from under that side: with
    // both legs straight the body balanced on the near foot for a second before it fell.
    const double s = left ? -1 : 1;
    set_Leg(2, left, 25 * s, 100, 2);
    set_Leg(2, !left, 45 * s, 100, 2);
    set_Leg(6, left, 25 * s, 100, 2);
    set_Leg(6, !left, 25 * s, 100, 2);
    set_Leg(3, left, 50, 100, 2);
    set_Leg(4, left, -100, 100, 2);
    set_Leg(5, left, 50, 100, 2);
    setBoth_Hand(1, 90, 100, 5);
    set_Hand(2, left, 60 * -s, 100, 5);
    // Held until the body lies; the fall is then noticed and the get-up takes over.
    return ++goalieDiveCycles >= kDiveCycles;
}

void Player::goalieLookAtBall() {
    const goalkeeper::Point me{agent.get(0), agent.get(1)};
    const goalkeeper::Point ball{Ball.get(0), Ball.get(1)};
    const float bearing =
        Angle::normalized(towards(me, ball) - static_cast<float>(wm->get_Theta()));
    // Down by the angle to a ball on the ground, seen from the camera's height.
    const float distance = std::hypot(ball.x - me.x, ball.y - me.y);
    const float pitch = -static_cast<float>(std::atan2(0.45f, distance) * 180 / M_PI);
    watchBall = true;
    set_Head(1, std::max(-100.0f, std::min(100.0f, bearing)), 20, 1);
    set_Head(2, std::max(-40.0f, pitch), 20, 1);
}

void Player::goalieSearch(float lost) {
    // Up-field is heading 0; the head's yaw is relative to the body.
    float yaw = Angle::normalized(-static_cast<float>(wm->get_Theta()));
    if (lost > kSearchAhead) {
        // In floating point: the time since the ball was seen may be any size the clock gives.
        const float swing = std::floor((lost - kSearchAhead) / kSearchSwing);
        yaw += std::fmod(swing, 2.0f) == 0 ? kSearchSide : -kSearchSide;
    }
    watchBall = true;
    set_Head(1, std::max(-100.0f, std::min(100.0f, yaw)), 40, 1);
    set_Head(2, -10, 40, 1);
}

bool Player::goalieWalkTo(goalkeeper::Point to, goalkeeper::Point face) {
    const goalkeeper::Point me{agent.get(0), agent.get(1)};
    const float heading = static_cast<float>(wm->get_Theta());
    const float dx = to.x - me.x, dy = to.y - me.y;
    const float distance = std::hypot(dx, dy);
    const float turn = Angle::normalized(towards(me, face) - heading);
    if (goalieStanding && (distance > kMoveDistance || std::fabs(turn) > kMoveAngle))
        goalieStanding = false;
    if (!goalieStanding && distance < kStopDistance && std::fabs(turn) < kStopAngle)
        goalieStanding = true;
    if (goalieStanding) return reset(10);

    // The target in the robot's frame: ahead and to the left.
    const float h = heading * static_cast<float>(M_PI) / 180;
    const float ahead = dx * std::cos(h) + dy * std::sin(h);
    const float left = -dx * std::sin(h) + dy * std::cos(h);
    auto share = [](float v, float scale) { return std::max(-1.0f, std::min(1.0f, v / scale)); };
    walk(share(ahead, kEaseDistance), -share(left, kEaseDistance),
         std::max(-kMostTurn, std::min(kMostTurn, turn / kEaseAngle)) * kFullRotate, 10);
    return false;
}

void Player::goalieClear() {
    const goalkeeper::Point me{agent.get(0), agent.get(1)};
    const goalkeeper::Point ball{Ball.get(0), Ball.get(1)};
    const goalkeeper::Point aim{kClearAimX, ball.y >= 0 ? kClearAimY : -kClearAimY};
    const float toAim = std::hypot(aim.x - ball.x, aim.y - ball.y);
    // Behind the ball as seen from the aim, far enough not to touch it on the way.
    const goalkeeper::Point behind{ball.x - 0.3f * (aim.x - ball.x) / toAim,
                                   ball.y - 0.3f * (aim.y - ball.y) / toAim};
    switch (clearState) {
        case 0:
            goalieLookAtBall();
            goalieStanding = false;
            goalieWalkTo(behind, aim);
            if (std::hypot(behind.x - me.x, behind.y - me.y) < 0.15f &&
                std::fabs(
                    Angle::normalized(towards(me, aim) - static_cast<float>(wm->get_Theta()))) < 15)
                clearState = 1;
            return;
        case 1:
            if (walkEngine == nullptr || engineStop()) clearState = 2;
            return;
        case 2:
        case 3:
            clearState = 3;
            if (lineUpLost()) {
                lineUpState = 0;
                clearState = 0;
            } else if (lineUp()) {
                clearState = 4;
            }
            return;
        default:
            return;
    }
}
