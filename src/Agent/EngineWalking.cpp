// The motor skills' side of the walk engine: the wanted velocity in, the joint targets out.
#include <cmath>

#include "Agent/Agent.h"
#include "Geometry/Converter.h"
#include "Motion/WalkEngine.h"
#include "WorldModel/WorldModel.h"

namespace {

// The arms' other joints hold the standing posture's angles: index 0 right, 1 left.
const double kArmJoints[2][3] = {{-5, 90, 25}, {5, -90, -25}};

}  // namespace

bool Agent::engineWalk(double forward, double left, double turn) {
    walkEngine->setVelocity(forward, left, turn);
    if (engineCycle != cycles) {
        engineCycle = cycles;
        if (!walkEngine->walking()) {
            LegAngles current[2];
            for (int side = 0; side < 2; ++side)
                for (int j = 0; j < 6; ++j) current[side].joint[j] = leg[side][j].currentAngle;
            walkEngine->start(current);
        }
        WalkSensors sensors;
        sensors.pitchRate = wm->torsoPitchRate();
        sensors.rollRate = wm->torsoRollRate();
        sensors.pitchTilt = forwardLean();
        // Leaning left, the accelerometer reads gravity's opposite towards the torso's right.
        const double right = wm->acctorso.get(0);
        sensors.rollTilt =
            Converter::atan2Deg(right, std::hypot(wm->acctorso.get(1), wm->acctorso.get(2)));
        walkEngine->tick(sensors);
    }
    driveEngineJoints();
    // Callers that change speed only between steps read these.
    walkState = 2;
    walkPriode = walkEngine->stepEnded() ? 10 : 5;
    return walkEngine->stepEnded();
}

bool Agent::engineStop() {
    if (!walkEngine->walking()) {
        if (walkEngine->stood()) walkEngine->reset();
        return true;
    }
    walkEngine->stop();
    engineWalk(0, 0, 0);
    if (!walkEngine->stood()) return false;
    walkEngine->reset();
    return true;
}

void Agent::driveEngineJoints() {
    const WalkOutput& out = walkEngine->output();
    const WalkOutput& before = walkEngine->previousOutput();
    const double gain = walkEngine->parameters().joint_gain;
    const double lead = walkEngine->parameters().joint_lead;
    for (int side = 0; side < 2; ++side) {
        for (int j = 0; j < 6; ++j) {
            const double target = out.leg[side].joint[j];
            const double aim = target + lead * (target - before.leg[side].joint[j]);
            set_Leg(j + 1, side == 1, aim, gain, 0.01);
        }
        set_Hand(1, side == 1, out.shoulderPitch[side], gain, 0.01);
        for (int j = 0; j < 3; ++j) set_Hand(j + 2, side == 1, kArmJoints[side][j], gain, 0.5);
    }
}

bool Agent::settleUnaskedWalk() {
    if (walkEngine == nullptr || !walkEngine->walking() || engineCycle == cycles) return false;
    for (const auto& limb : leg)
        for (const Joint& joint : limb)
            if (joint.finalAngle != 0) return false;  // another skill has the legs
    engineStop();
    return true;
}
