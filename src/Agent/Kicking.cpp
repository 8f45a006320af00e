#include <cmath>

#include "Agent/Agent.h"
#include "WorldModel/WorldModel.h"

bool ent = false;
bool si = false;
bool kr = false;

bool Agent::Kick(bool side, int taghsim) {
    const bool kicking = side;
    const bool standing = !side;
    const double s = side ? 1 : -1;
    // A divisor below 1 would divide by zero or turn the gains negative.
    const int t = taghsim < 1 ? 1 : taghsim;

    bool arrived = true;
    switch (Shoot_State) {
        case 1:
            arrived &= setBoth_Leg(2, 0, 10, 2);
            arrived &= setBoth_Leg(6, 0, 10, 2);
            arrived &= setBoth_Leg(1, 0, 10, 2);
            arrived &= setBoth_Leg(4, -60, 10, 2);
            arrived &= setBoth_Leg(3, 30, 10, 2);
            arrived &= setBoth_Leg(5, 30, 10, 2);
            if (arrived) Shoot_State = 2;
            return false;
        case 2:
            arrived &= setBoth_Leg(4, -10, 10, 2);
            arrived &= setBoth_Leg(2, 15 * s, 10, 2);
            arrived &= setBoth_Leg(5, 5, 10, 2);
            arrived &= setBoth_Leg(3, 5, 10, 2);
            arrived &= setBoth_Leg(6, -15 * s, 5, 2);
            if (arrived) Shoot_State = 3;
            return false;
        case 3:
            arrived &= set_Leg(3, kicking, 35, 10, 1.5);
            arrived &= set_Leg(4, kicking, -70, 10, 1.5);
            arrived &= set_Leg(5, kicking, 35, 10, 1.5);
            arrived &= set_Leg(3, standing, 5, 10, 1.5);
            arrived &= set_Leg(4, standing, -10, 10, 1.5);
            arrived &= set_Leg(5, standing, 5, 10, 1.5);
            arrived &= set_Hand(2, standing, -90 * s, 100, 2);
            if (arrived) Shoot_State = 4;
            return false;
        case 4:
            arrived &= set_Leg(3, standing, 5, 30, 1.5);
            arrived &= set_Leg(3, kicking, 5, 30, 1.5);
            arrived &= set_Leg(4, kicking, -100, 30, 1.5);
            arrived &= set_Leg(5, kicking, 50, 30, 1.5);
            if (arrived) Shoot_State = 5;
            return false;
        case 5:
            // The strike. Gains are integer quotients except 36.5 / t.
            arrived &= set_Leg(5, kicking, -38, 100 / t, 2);
            arrived &= set_Leg(5, standing, 40, 58 / t, 2);
            arrived &= set_Leg(4, standing, -52, 36.5 / t, 2);
            arrived &= set_Leg(3, standing, -17.8735, 47 / t, 2);
            arrived &= set_Leg(4, kicking, -22, 80 / t, 2);
            arrived &= set_Leg(3, kicking, 40, 100 / t, 2);
            if (arrived) Shoot_State = 6;
            return false;
        case 6:
            arrived &= set_Hand(2, standing, 0, 100, 2);
            arrived &= setBoth_Leg(2, 0, 10 / t, 2);
            arrived &= setBoth_Leg(6, 0, 10 / t, 2);
            arrived &= setBoth_Leg(1, 0, 10 / t, 2);
            arrived &= setBoth_Leg(4, -60 / t, 10 / t, 2);
            arrived &= setBoth_Leg(3, 30 / t, 10 / t, 2);
            arrived &= setBoth_Leg(5, 30 / t, 10 / t, 2);
            if (!arrived) return false;
            Shoot_State = 7;
            [[fallthrough]];  // the recovery starts in the same call
        case 7:
            if (reset(5)) {
                Shoot_State = 1;
                return true;
            }
            return false;
        default:
            return false;
    }
}

bool Agent::Both_kick() {
    if (!ent) {
        ent = true;
        // The left leg kicks a ball on the robot's left. Measured against the heading, not along
        // the field: a robot facing the opponent's goal would otherwise kick with the wrong foot
        // as soon as its heading is a little off.
        si = wm->getBallInBody().get(1) > 0;
    }
    kr = Kick(si, 1);
    if (kr) {
        si = false;
        ent = false;
        kr = false;
        return true;
    }
    return false;
}
