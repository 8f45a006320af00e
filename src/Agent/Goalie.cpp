#include <algorithm>
#include <cmath>

#include "Agent/Player.h"
#include "Behaviour/Goalkeeper.h"
#include "Geometry/Angle.h"
#include "Geometry/Converter.h"
#include "Utilities/Clamp.h"
#include "WorldModel/WorldModel.h"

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
// Two sightings moving this fast are a kick already (the sightings' noise reads well under
// 1 m/s on a lying ball): a close shot arrives before a third sighting.
constexpr float kKickSpeed = 3.0f;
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
// The lost ball is sought straight up-field until this long after its last sighting, then this
// far to either side in turn, each for kSearchSwing (about the time the head takes to swing
// across): with the camera's 120 degrees the swing covers 105 degrees to either side. A ball put
// down beside the area, 60 degrees or more off the up-field line, was found only 2.5 s later with
// 1.5 s up-field and 70 degrees for 0.8 s a side.
constexpr float kSearchAhead = 0.6f;
constexpr float kSearchSide = 45;
constexpr float kSearchSwing = 0.4f;

float towards(goalkeeper::Point from, goalkeeper::Point to) {
    return static_cast<float>(std::atan2(to.y - from.y, to.x - from.x) *
                              Converter::kDegreesPerRadian);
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
        clearState = goalkeeper::ClearPhase::WalkBehind;
        goalieStanding = false;
    }
    goalieCycle = cycles;

    if (Goalie_State == goalkeeper::State::Diving) {
        if (goalieDive(dive_side)) Goalie_State = goalkeeper::State::Playing;
        return;
    }
    if (Goalie_State == goalkeeper::State::Blocking) {
        if (goalieBlock(dive_side)) Goalie_State = goalkeeper::State::Playing;
        return;
    }
    if (clearState == goalkeeper::ClearPhase::Kick) {
        // A kick once begun is finished, with the head still, as the ball play does.
        watchBall = true;
        set_Head(1, 0, 20, 2);
        set_Head(2, 0, 20, 2);
        if (Both_kick()) clearState = goalkeeper::ClearPhase::WalkBehind;
        return;
    }

    goalkeeper::Situation s;
    // The smoothed own position, as the ball's place is: a jump of the raw estimate would
    // otherwise shift the keeper sideways against the ball's path.
    s.me = goalieSelfKnown ? goalieSelf : me;
    s.ball = {Ball.get(0), Ball.get(1)};
    const bool recent = wm->Time - goalieTrack.latest() < kBallLost;
    const bool fitted = recent && goalieTrack.fit(s.ball, s.velocity);
    s.earlyRead = recent && !fitted && goalieTrack.fitEarly(s.ball, s.velocity, kKickSpeed);
    s.ballKnown = fitted || s.earlyRead;
    if (!s.ballKnown) s.ball = {Ball.get(0), Ball.get(1)};
    s.opponentCloser = opponentCloserToBall();
    s.clearing = goalkeeper::clearUnderway(clearState);
    const goalkeeper::Choice choice = goalkeeper::choose(s);
    targetplace.set(0, choice.target.x);
    targetplace.set(1, choice.target.y);

    if (choice.move != goalkeeper::Move::Clear && goalkeeper::clearUnderway(clearState)) {
        clearState = goalkeeper::ClearPhase::WalkBehind;
        lineUpState = 0;
    }
    switch (choice.move) {
        case goalkeeper::Move::DiveLeft:
        case goalkeeper::Move::DiveRight:
            dive_side = choice.move == goalkeeper::Move::DiveLeft;
            Goalie_State = goalkeeper::State::Diving;
            goalieStanding = false;
            goalieDiveCycles = 0;
            goalieDive(dive_side);
            break;
        case goalkeeper::Move::BlockLeft:
        case goalkeeper::Move::BlockRight:
            dive_side = choice.move == goalkeeper::Move::BlockLeft;
            Goalie_State = goalkeeper::State::Blocking;
            goalieStanding = false;
            goalieDiveCycles = 0;
            goalieBlock(dive_side);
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

bool Player::goalieBlock(bool left) {
    // Both legs straighten and roll out as far as the hips go: the feet slide apart over the
    // ground and the body drops between them, the legs across the ball's path 0.16 to 0.35 m to
    // either side within about 0.15 s. Both at once: a leg rolled out alone pushed the body
    // away from the ball. The side only turns the arms.
    const double s = left ? -1 : 1;
    set_Leg(2, true, 45, 100, 2);
    set_Leg(2, false, -45, 100, 2);
    for (bool leg : {true, false}) {
        set_Leg(3, leg, 0, 100, 2);
        set_Leg(4, leg, 0, 100, 2);
        set_Leg(5, leg, 0, 100, 2);
    }
    // The ankles roll back against the hips, towards flat feet (rolled the same way, to tip the
    // body towards the ball, they did no better in the drill: 3 of 10 close shots against 5).
    set_Leg(6, true, -25, 100, 2);
    set_Leg(6, false, 25, 100, 2);
    setBoth_Hand(1, 90, 100, 5);
    set_Hand(2, left, 60 * -s, 100, 5);
    return ++goalieDiveCycles >= kDiveCycles;
}

void Player::goalieLookAtBall() {
    const goalkeeper::Point me{agent.get(0), agent.get(1)};
    const goalkeeper::Point ball{Ball.get(0), Ball.get(1)};
    const float bearing =
        Angle::normalized(towards(me, ball) - static_cast<float>(wm->get_Theta()));
    // Down by the angle to a ball on the ground, seen from the camera's height.
    const float distance = std::hypot(ball.x - me.x, ball.y - me.y);
    const float pitch =
        -static_cast<float>(std::atan2(0.45f, distance) * Converter::kDegreesPerRadian);
    watchBall = true;
    set_Head(1, clampTo(bearing, -100.0f, 100.0f), 20, 1);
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
    set_Head(1, clampTo(yaw, -100.0f, 100.0f), 40, 1);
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
    const float h = heading * static_cast<float>(Converter::kRadiansPerDegree);
    const float ahead = dx * std::cos(h) + dy * std::sin(h);
    const float left = -dx * std::sin(h) + dy * std::cos(h);
    auto share = [](float v, float scale) { return clampTo(v / scale, -1.0f, 1.0f); };
    walk(share(ahead, kEaseDistance), -share(left, kEaseDistance),
         clampTo(turn / kEaseAngle, -kMostTurn, kMostTurn) * kFullRotate, 10);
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
        case goalkeeper::ClearPhase::WalkBehind:
            goalieLookAtBall();
            goalieStanding = false;
            goalieWalkTo(behind, aim);
            if (std::hypot(behind.x - me.x, behind.y - me.y) < 0.15f &&
                std::fabs(
                    Angle::normalized(towards(me, aim) - static_cast<float>(wm->get_Theta()))) < 15)
                clearState = goalkeeper::ClearPhase::Stop;
            return;
        case goalkeeper::ClearPhase::Stop:
            if (walkEngine == nullptr || engineStop())
                clearState = goalkeeper::ClearPhase::LineUpStart;
            return;
        case goalkeeper::ClearPhase::LineUpStart:
        case goalkeeper::ClearPhase::LineUp:
            clearState = goalkeeper::ClearPhase::LineUp;
            if (lineUpLost()) {
                lineUpState = 0;
                clearState = goalkeeper::ClearPhase::WalkBehind;
            } else if (lineUp()) {
                clearState = goalkeeper::ClearPhase::Kick;
            }
            return;
        case goalkeeper::ClearPhase::Kick:
            return;
    }
}
