#include <algorithm>
#include <cmath>

#include "Agent/Agent.h"
#include "Geometry/Converter.h"
#include "Motion/WalkEngine.h"
#include "WorldModel/WorldModel.h"

namespace {
// Circling the ball with the walk engine: sideways at this speed while turning the other way,
// so that a ball this far ahead stays in front.
constexpr double kCircleSideSpeed = 0.15;
constexpr double kCircleRadius = 0.35;
constexpr double kCircleBearingGain = 2;    // degrees/s of turn per degree of bearing
constexpr double kCircleDistanceGain = 1;   // m/s forwards per metre too far
constexpr double kCircleMostForward = 0.1;  // m/s
}  // namespace

bool Agent::turn(bool side) { return walk(0, 0, side ? 8 : -8, 5); }

bool Agent::turnball(bool side) {
    if (walkEngine != nullptr) {
        // Sideways round the ball, turning the other way as a circle of kCircleRadius needs,
        // and steering so that the ball stays in front at that distance: the ball's bearing
        // turns the body, its distance moves it forwards or back.
        const Vector<float, 3> ball = wm->getBallInBody();
        const double ahead = ball.get(0), beside = ball.get(1);
        const double left = side ? kCircleSideSpeed : -kCircleSideSpeed;
        const double bearing = Converter::atan2Deg(beside, std::max(0.05, ahead));
        const double turn =
            -left / kCircleRadius * Converter::kDegreesPerRadian + kCircleBearingGain * bearing;
        const double distance = std::hypot(ahead, beside);
        const double forward = std::max(
            -kCircleMostForward,
            std::min(kCircleMostForward, kCircleDistanceGain * (distance - kCircleRadius)));
        // Two steps make one pass, as the pattern below.
        const bool stepEnded = engineWalk(forward, left, turn);
        return stepEnded && !walkEngine->leftSupport();
    }
    const double v = side ? -0.02 : 0.02;
    VecPosition& firstFoot = side ? ankleLeft : ankleRight;
    VecPosition& secondFoot = side ? ankleRight : ankleLeft;

    VecPosition firstMove(0, 0, 0);
    VecPosition secondMove(0, 0, 0);

    // Each state's test is made before this call's displacements are applied; the call still
    // applies the displacements of the state it began in.
    auto advanceAfter = [this](int lastCount, int next) {
        if (TbState > lastCount) {
            TurnbState = next;
            TbState = 0;
        }
    };

    switch (TurnbState) {
        case 1:
            heap = VecPosition(0, 0, 0.23);
            ankleLeft = VecPosition(0, 0, 0);
            ankleRight = VecPosition(0, 0, 0);
            advanceAfter(2, 2);
            break;
        case 2:
            firstMove = VecPosition(0, v, 0.0035);
            advanceAfter(3, 3);
            break;
        case 3:
            setBoth_Leg(1, 15, 45, 1);  // commanded in every call, whatever its arrival
            advanceAfter(3, 4);
            break;
        case 4:
            firstMove = VecPosition(0, 0, -0.0035);
            advanceAfter(3, 5);
            break;
        case 5:
            secondMove = VecPosition(0, 0, 0.0035);
            advanceAfter(3, 6);
            break;
        case 6:
            advanceAfter(3, 7);  // a pause; the hip yaw is not commanded back
            break;
        case 7:
            if (TbState > 3) {
                TurnbState = 8;
                TbState = 0;
                return true;
            }
            secondMove = VecPosition(0, v, -0.004);
            break;
        case 8:
            advanceAfter(3, 1);
            break;
        default:
            break;  // 0 and anything above 8 hold
    }

    firstFoot += firstMove;
    secondFoot += secondMove;
    ++TbState;

    Set_IK(heap, ankleLeft, ankleRight, 5, false, 45, 1);
    Set_IK(heap, ankleLeft, ankleRight, 5, true, 45, 1);
    return false;
}
