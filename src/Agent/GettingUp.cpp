#include <algorithm>
#include <cmath>

#include "Agent/Agent.h"
#include "Geometry/Converter.h"
#include "WorldModel/WorldModel.h"

// In these skills a chain of && commands issues each command only when the earlier ones arrived
// in this call, so a posture is reached group by group; a chain of &= issues every command in
// every call.

namespace {

// The state of the front get-up that follows each one; states 2, 4 and 8 are not used.
int nextFrontState(int state) {
    static const int next[13] = {1, 3, 3, 5, 5, 6, 7, 9, 9, 10, 11, 12, 12};
    return state >= 0 && state <= 12 ? next[state] : 0;
}

}  // namespace

void Agent::watchGetUp() {
    getUpOverdue = false;
    const int states = StandUpBState * 10000 + StandupState * 100 + flipState;
    if (states != getUpWatchedState) {
        getUpWatchedState = states;
        getUpStateCycles = 0;
        return;
    }
    if (++getUpStateCycles < kGetUpStateCycles) return;
    getUpStateCycles = 0;
    if (wm->Fback || (!wm->Ffront && flipState == 1)) {
        if (StandUpBState < 6)
            ++StandUpBState;
        else
            getUpOverdue = true;
    } else if (wm->Ffront) {
        if (StandupState < 12)
            StandupState = nextFrontState(StandupState);
        else
            getUpOverdue = true;
    } else if (wm->Fright || wm->Fleft) {
        flipState = 1;
    }
}

void Agent::followSideLie() {
    // From the side the front get-up only rolls the robot onto its back, two seconds later.
    const bool sideFall = wm->Fright || wm->Fleft;
    const bool onSide = std::fabs(wm->acctorso.get(0)) > kSideLyingAcceleration;
    if (wm->Ffront && !wm->Fback && sideFall && onSide && StandupState == 0) wm->Ffront = false;
}

bool Agent::Standup() {
    followSideLie();
    watchGetUp();
    if (wm->Fback) return standUpBack();
    if (wm->Ffront) return standUp_Front();
    if (wm->Fright || wm->Fleft) return Flip();
    return false;
}

bool Agent::fallCaught() {
    // From the back, state 3 sits up; from the front, state 9 crouches on the feet: from there
    // on the torso is upright on the way up, not because the fall was caught.
    const bool lyingStage = StandUpBState < 3 && StandupState < 9;
    caughtCycles = lyingStage && wm->torsoUpright() ? caughtCycles + 1 : 0;
    return caughtCycles >= kCaughtFallCycles;
}

bool Agent::pitchedOntoHead() {
    const bool headDown = StandUpBState >= 3 && wm->acctorso.get(2) < kHeadDownAcceleration;
    headDownCycles = headDown ? headDownCycles + 1 : 0;
    return headDownCycles >= kHeadDownCycles;
}

bool Agent::bodySteady() {
    bool steady = true;
    for (int k = 0; k < 3; ++k) steady = steady && std::fabs(wm->GyroAngle.get(k)) < kSteadyRate;
    steadyCycles = steady ? steadyCycles + 1 : 0;
    return steadyCycles >= kSteadyCycles;
}

double Agent::forwardLean() const {
    // The accelerometer reads gravity's opposite in its axes: x right, y forward, z up.
    const double right = wm->acctorso.get(0);
    const double up = wm->acctorso.get(2);
    return Converter::atan2Deg(-wm->acctorso.get(1), std::sqrt(right * right + up * up));
}

bool Agent::squatToppled(double lean) {
    squatToppledCycles = lean > kSquatToppledLean ? squatToppledCycles + 1 : 0;
    if (squatToppledCycles < kSquatToppledCycles) return false;
    squatToppledCycles = 0;
    return true;
}

void Agent::resetGetUpStates() {
    StandUpBState = 0;
    StandupState = 0;
    flipState = 0;
    getUpWatchedState = 0;
    getUpStateCycles = 0;
    headDownCycles = 0;
    steadyCycles = 0;
    squatLeanCycles = 0;
    squatToppledCycles = 0;
    caughtCycles = 0;
}

void Agent::abandonGetUp() {
    resetGetUpStates();
    getUpOverdue = false;
    wm->clearFalls();
}

void Agent::turnToFrontGetUp() {
    headDownCycles = 0;
    StandUpBState = 0;
    StandupState = 0;
    flipState = 0;
    wm->Fback = false;
    wm->Ffront = true;
}

bool Agent::standUpBack() {
    // Once over its feet onto its head, the rest of the back get-up would only lay the robot on
    // its face after two more seconds: getting up from the front straight away saves them.
    if (pitchedOntoHead()) {
        turnToFrontGetUp();
        return false;
    }
    // Rising from the squat, the robot sometimes topples over onto its face or its back; the rest
    // of the rise and the standing posture would take another second before the fall is noticed
    // anew, so it starts again from lying at once.
    if (StandUpBState >= 5) {
        const double lean = forwardLean();
        if (squatToppled(std::fabs(lean))) {
            StandUpBState = 0;
            if (lean > 0) turnToFrontGetUp();
            return false;
        }
    }
    switch (StandUpBState) {
        case 0: {
            // Legs, arms and head straighten together: one after the other took 1.3 to 1.5 s
            // from the walking posture, which a get-up after landing on the head cannot spare.
            bool straight = setAll_Both_Leg(0, 30, 4);
            straight &= setAll_Both_Hand(0, 30, 4);
            straight &= setAll_Head(0, 100, 4);
            if (straight) StandUpBState = 1;
            return false;
        }
        case 1: {
            bool arrived = setBoth_Hand(1, -120, 30, 4);
            arrived &= set_Hand(4, false, 65, 30, 4);
            arrived &= set_Hand(4, true, -65, 30, 4);
            arrived &= set_Hand(2, false, -10, 30, 4);
            arrived &= set_Hand(2, true, 10, 30, 4);
            if (arrived) StandUpBState = 2;
            return false;
        }
        case 2:
            if (setBoth_Leg(3, 100, 100, 4)) StandUpBState = 3;
            return false;
        case 3: {
            // The shoulders stay rolled outwards; the squat's rise (state 5) brings them in.
            bool armsDown = setBoth_Hand(1, 0, 30, 4);
            armsDown &= set_Hand(2, false, -kSitUpShoulderRoll, 30, 4);
            armsDown &= set_Hand(2, true, kSitUpShoulderRoll, 30, 4);
            armsDown &= setBoth_Hand(3, 0, 30, 4);
            armsDown &= setBoth_Hand(4, 0, 30, 4);
            if (armsDown) StandUpBState = 4;
            // The legs start folding in the same call, whatever the arms did.
            [[fallthrough]];
        }
        case 4:
            if (setBoth_Leg(1, -90, 30, 4) && setBoth_Leg(4, -100, 30, 4) &&
                setBoth_Leg(5, -30, 30, 4)) {
                if (bodySteady()) StandUpBState = 5;
            } else {
                steadyCycles = 0;
            }
            return false;
        case 5:
            if (setAll_Both_Hand(0, 10, 4) && setAll_Both_Leg(0, 10, 4)) StandUpBState = 6;
            return false;
        case 6:
            if (!reset(10) && !getUpOverdue) return false;
            StandUpBState = 0;
            resetvalue();
            // A front fall recorded beside this one is kept for the next getting-up call.
            wm->Fback = false;
            wm->Fright = false;
            wm->Fleft = false;
            wm->frcount = 0;
            wm->flcount = 0;
            wm->fbcount = 0;
            wm->ffcount = 0;
            seeBall(true);
            ballPlay = BallPlayPhase::Approach;
            return true;
        default:
            return false;
    }
}

bool Agent::standUp_Front() {
    bool arrived = true;
    switch (StandupState) {
        case 0:
            // Legs, arms and head straighten together: one after the other took twice as long.
            arrived &= setAll_Both_Leg(0, 100, 4);
            arrived &= setAll_Both_Hand(0, 100, 4);
            arrived &= setAll_Head(0, 100, 4);
            if (arrived) StandupState = 1;
            return false;
        case 1:
            // Ankles, arms and hips move together: one group after the other took 1.1 s, which
            // a robot that first tried to get up from the back cannot spare.
            arrived &= setBoth_Leg(5, 75, 100, 10);
            arrived &= setBoth_Hand(1, 60, 30, 4);
            arrived &= set_Leg(2, false, -45, 100, 6);
            arrived &= set_Leg(2, true, 45, 100, 6);
            arrived &= set_Hand(2, false, -15, 10, 5);
            arrived &= set_Hand(2, true, 15, 10, 5);
            if (arrived) StandupState = 3;
            return false;
        case 3:
            // Arms push while the hips fold: one after the other took 1.4 s.
            arrived &= setBoth_Hand(1, 120, 30, 4);
            arrived &= setBoth_Leg(3, 80, 100, 4);
            arrived &= setBoth_Leg(4, -40, 30, 4);
            arrived &= set_Leg(6, false, 45, 30, 4);
            arrived &= set_Leg(6, true, -45, 30, 4);
            if (arrived) StandupState = 5;
            return false;
        case 5:
            arrived &= setBoth_Leg(3, 100, 30, 4);
            arrived &= setBoth_Leg(4, -65, 30, 4);
            arrived &= setBoth_Leg(5, 60, 30, 10);
            arrived &= setBoth_Leg(1, -50, 30, 4);
            if (arrived && set_Leg(6, false, 45, 30, 4) && set_Leg(6, true, -45, 30, 4)) {
                StandupState = 6;
            }
            return false;
        case 6:
            if (setBoth_Leg(3, 90, 30, 4) && setBoth_Leg(4, -85, 30, 4) &&
                setBoth_Leg(5, 60, 30, 10) && setBoth_Hand(1, -15, 30, 4)) {
                StandupState = 7;
            }
            return false;
        case 7:
            arrived &= setBoth_Leg(5, 70, 30, 4);
            arrived &= setBoth_Leg(4, -130, 30, 1);
            if (arrived && set_Leg(6, false, 10, 30, 4) && set_Leg(6, true, -10, 30, 4)) {
                StandupState = 9;
            }
            return false;
        case 9:
            arrived &= setBoth_Leg(1, 0, 30, 4);
            arrived &= set_Leg(2, false, -30, 30, 4);
            arrived &= set_Leg(2, true, 30, 30, 4);
            arrived &= setBoth_Leg(3, 80, 30, 4);
            if (arrived) StandupState = 10;
            return false;
        case 10:
            arrived &= set_Leg(2, false, -10, 30, 4);
            arrived &= set_Leg(2, true, 10, 30, 4);
            if (arrived) StandupState = 11;
            return false;
        case 11: {
            const double lean = forwardLean();
            if (squatToppled(lean)) {
                squatLeanCycles = 0;
                StandupState = 0;
                return false;
            }
            const double hipPitch =
                std::max(0.0, 50 - kSquatHipPerDegree * std::max(0.0, lean - kSquatLeanStart));
            arrived &= setBoth_Leg(4, -90, 30, 4);
            arrived &= setBoth_Leg(3, hipPitch, 30, 4);
            arrived &= setBoth_Leg(5, 50, 30, 4);
            const bool leansLittle = lean < kSquatMaxLean || ++squatLeanCycles > kSquatWaitCycles;
            if (arrived && leansLittle) {
                squatLeanCycles = 0;
                squatToppledCycles = 0;
                StandupState = 12;
            }
            return false;
        }
        case 12:
            if (!(reset(10) && reset(10) && reset(10)) && !getUpOverdue) return false;
            resetvalue();
            wm->clearFalls();
            StandupState = 0;
            ballPlay = BallPlayPhase::Approach;
            seeBall(true);
            return true;
        default:
            return false;  // 2, 4, 8 and anything above 12 are not used
    }
}

bool Agent::Flip() {
    switch (flipState) {
        case 0:
            // Roll onto the back, then get up as from the back.
            if (setBoth_Leg(1, -90, 30, 2) && setBoth_Leg(4, -100, 30, 2) &&
                setBoth_Leg(5, -30, 30, 2)) {
                flipState = 1;
            }
            return false;
        case 1:
            if (!standUpBack()) return false;
            flipState = 0;
            return true;
        default:
            return false;
    }
}

bool Agent::Dive(bool side) {
    const double roll = side ? -25 : 25;
    switch (divestate) {
        case 0: {
            bool arrived = set_Leg(6, side, roll, 100, 2);
            arrived &= set_Leg(2, side, roll, 100, 2);
            arrived &= setBoth_Hand(1, 90, 100, 5);
            if (arrived) divestate = 1;
            return false;
        }
        case 1:
            if (setAll_Both_Leg(0, 100, 2) && setBoth_Hand(2, 0, 100, 2) &&
                setBoth_Hand(3, 0, 100, 2) && setBoth_Hand(4, 0, 100, 2) &&
                setAll_Head(0, 100, 2)) {
                divestate = 0;
                return true;
            }
            return false;
        default:
            return false;
    }
}
