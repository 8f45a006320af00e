#include <cmath>

#include "Agent/Agent.h"
#include "WorldModel/WorldModel.h"

bool Agent::seeBall(bool k) {
    if (!k) return false;
    // Joint 1 sweeps to -90 and back, joint 2 dips and back, then joint 1 swings to +90; from
    // there the next scan takes it straight to -90.
    static const struct {
        int joint;
        double target;
    } scan[5] = {{1, -90}, {1, 0}, {2, -20}, {2, 0}, {1, 90}};
    if (seeBallState < 0 || seeBallState > 4) return false;
    if (!set_Head(scan[seeBallState].joint, scan[seeBallState].target, 20, 2)) return false;
    seeBallState = (seeBallState + 1) % 5;
    return true;
}

bool Agent::turntonormal(float error) {
    if (error > std::abs(wm->get_Theta())) {
        if (reset(10)) return true;
        turntonormstate = 0;
        return false;
    }
    switch (turntonormstate) {
        case 0:
            turntonormstate = wm->get_Theta() < 0 ? 2 : 1;  // a direction, no motion yet
            break;
        case 1:
            if (turn(false)) turntonormstate = 0;
            break;
        case 2:
            if (turn(true)) turntonormstate = 0;
            break;
        default:
            break;
    }
    return false;
}

bool Agent::turntonormalaball(float error) {
    Vector<float, 3> goalCentre;
    goalCentre.setElements(kickAimX, kickAimY, 0);
    if (error > std::abs(wm->get_theta_vec(goalCentre))) {
        turntonormstate = 0;
        return true;
    }
    if (turntonormstate == 0) {
        // Round the short way to face the goal: by the goal's direction, which near the goal
        // differs much from the field's long axis.
        turntonormstate = wm->get_theta_vec(goalCentre) < 0 ? 1 : 2;
        return false;
    }
    // Around the ball the mapping is the opposite of turntonormal's.
    if (turnball(turntonormstate != 1)) turntonormstate = 0;
    return false;
}
