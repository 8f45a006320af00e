#include <algorithm>
#include <cmath>

#include "Agent/Agent.h"
#include "Motion/WalkEngine.h"
#include "Utilities/InverseKinematic.h"

double L[7] = {0, 0, 0, 0, 0, 0, 0};

bool Agent::Set_IK(VecPosition hip, VecPosition leftAnkle, VecPosition rightAnkle, double zarib,
                   bool side, double speed, double error) {
    InverseKinematic kinematic;
    kinematic.Inverse(hip, leftAnkle, rightAnkle, zarib);

    bool arrived = true;
    bool steady = false;  // only the last row (ankle roll) decides
    bool reachable = true;
    for (int i = 2; i <= 6; ++i) {
        const double rightSolution = kinematic.getJoint(i, false);
        steady = std::abs(L[i] - rightSolution) <= 6;
        L[i] = rightSolution;
        const double solution = kinematic.getJoint(i, side);
        // A target out of the leg's reach has no angle: the joint is left idle, and the
        // posture must not count as reached.
        reachable &= std::isfinite(solution);
        arrived &= set_Leg(i, side, solution, speed, error);
    }
    return arrived && steady && reachable;
}

bool Agent::reset(double zarib) {
    // A walking engine first slows to a stop on its own feet; the standing posture follows.
    if (walkEngine != nullptr && !engineStop()) return false;
    bool held = setBoth_Hand(1, -90, 10, 1.5);
    held &= set_Hand(2, false, -5, 10, 1.5);
    held &= set_Hand(2, true, 5, 10, 1.5);
    held &= set_Hand(3, false, 90, 10, 1.5);
    held &= set_Hand(3, true, -90, 10, 1.5);
    held &= set_Hand(4, false, 25, 10, 1.5);
    held &= set_Hand(4, true, -25, 10, 1.5);
    held &= setBoth_Leg(1, 0, 10, 1.5);

    heap = VecPosition(0, 0, 0.23);
    ankleRight = VecPosition(0, 0, 0);
    ankleLeft = VecPosition(0, 0, 0);
    // These targets end any step in progress. Resumed half way from them, a step would lower its
    // foot by the height it never rose, up to 2.5 cm into the ground, and throw the robot over
    // sideways: the next walk starts from the standing posture, with a half step.
    walkState = 1;
    walkPriode = 0;
    held &= Set_IK(heap, ankleLeft, ankleRight, zarib, false, 8, 1.5);
    held &= Set_IK(heap, ankleLeft, ankleRight, zarib, true, 8, 1.5);
    return held;
}

namespace {

// Height change of the swinging foot in each phase: it rises 0.0255 over phases 0 to 4 and comes
// back down over phases 5 to 9.
double liftOfPhase(int phase) {
    if (phase <= 2) return 0.0065;
    if (phase <= 4) return 0.003;
    if (phase <= 6) return -0.003;
    return -0.0065;
}

}  // namespace

bool Agent::step(double forwardGain, double sideGain, bool side, double rotate, double zarib) {
    const int phase = walkPriode;
    VecPosition swing(0, 0, 0);
    if (phase >= 0 && phase <= 9) {
        swing = VecPosition(forwardGain * Pos_Leg[phase], 0.01 * sideGain, liftOfPhase(phase));
    }
    walkPriode = phase + 1;

    // A turn yaws the hips in one kind of step only, and never to a positive angle.
    double rightStepYaw = 0;
    double leftStepYaw = 0;
    if (rotate < -1) {
        rightStepYaw = rotate;
    } else if (rotate > 1) {
        leftStepYaw = -rotate;
    }

    VecPosition& swinging = side ? ankleLeft : ankleRight;
    VecPosition& standing = side ? ankleRight : ankleLeft;
    swinging += swing;

    if (walkPriode == 5) {
        // Mid-step: the swinging foot passes level with the standing one.
        swinging.set(0, standing.get(0));
        if (side) {
            setBoth_Leg(1, leftStepYaw, 100, 0.5);
        } else {
            setBoth_Leg(1, rightStepYaw, 100, 1);
        }
    } else if (walkPriode > 8) {
        // A foot stepping away from the side of travel catches up with the other one sideways.
        if (!side && sideGain < 0) ankleRight.set(1, ankleLeft.get(1));
        if (side && sideGain > 0) ankleLeft.set(1, ankleRight.get(1));
    }

    heap.set(0, (ankleLeft.get(0) + ankleRight.get(0)) / 2);
    heap.set(1, (ankleLeft.get(1) + ankleRight.get(1)) / 2);
    heap.set(2, heap.get(2) + swing.get(2) / 2);

    Set_IK(heap, ankleLeft, ankleRight, zarib, false, 100, 1.5);
    Set_IK(heap, ankleLeft, ankleRight, zarib, true, 100, 1.5);
    return walkPriode == 10;
}

bool Agent::walk(double ForwardGain, double SideGain, double rotate, double zarib) {
    if (walkEngine != nullptr) {
        const WalkParameters& p = walkEngine->parameters();
        return engineWalk(ForwardGain * (ForwardGain >= 0 ? p.max_forward : p.max_backward),
                          -SideGain * p.max_sideways, rotate / kFullRotate * p.max_turn);
    }
    switch (walkState) {
        case 1:
            if (reset(zarib)) {
                walkPriode = 0;
                walkState = SideGain < 0 ? 3 : 2;
                gain = ForwardGain * 0.5;  // the first step is a half step
                return false;
            }
            return walkPriode == 10;
        case 2:
            if (walkPriode == 10) {
                // Switching cycle: the forward gain is only taken between steps.
                gain = ForwardGain;
                walkState = 3;
                walkPriode = 0;
                return false;
            }
            return step(gain, SideGain, true, rotate, zarib);
        case 3:
            if (walkPriode == 10) {
                gain = ForwardGain;
                walkState = 2;
                walkPriode = 0;
                return false;
            }
            return step(gain, SideGain, false, rotate, zarib);
        default:
            return walkPriode == 10;
    }
}

bool Agent::walkFine(double ForwardGain, double SideGain, double rotate, double zarib) {
    if (walkEngine == nullptr) return walk(ForwardGain, SideGain, rotate, zarib);
    // The engine's steps of a few millimetres are lost to the feet's slipping: any step is at
    // least a minimum.
    auto fine = [](double gain, double top, double least) {
        if (std::fabs(gain) < kFineDeadGain) return 0.0;
        return std::copysign(std::max(least, std::fabs(gain) * top), gain);
    };
    return engineWalk(fine(ForwardGain, kFineForwardSpeed, kFineLeastForwardSpeed),
                      -fine(SideGain, kFineSideSpeed, kFineLeastSideSpeed),
                      rotate / kFullRotate * kFineTurnSpeed);
}
