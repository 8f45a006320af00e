#include <cmath>

#include "WorldModel/WorldModel.h"

namespace {

// Gravity's share along the torso's axis and across it, m/s^2, while it stands upright.
constexpr float kUprightAlong = 8.8f;
constexpr float kUprightAcross = 4.0f;

}  // namespace

bool WorldModel::torsoUpright() const {
    return acctorso.get(2) > kUprightAlong && std::fabs(acctorso.get(0)) < kUprightAcross &&
           std::fabs(acctorso.get(1)) < kUprightAcross;
}

void WorldModel::clearFalls() {
    Ffront = Fback = Fright = Fleft = false;
    frcount = flcount = fbcount = ffcount = 0;
}

bool WorldModel::IsFall() {
    // A direction reports on the fifth call in a row in which its condition holds; only a call
    // in which no direction's condition holds starts the counting again.
    const float x = acctorso.get(0);
    const float y = acctorso.get(1);
    bool result = false;
    bool any = false;
    struct Direction {
        bool holds;
        int& count;
        bool& flag;
    };
    Direction directions[3] = {
        {y < -7.5f, ffcount, Ffront},
        {y > 7.5f, fbcount, Fback},
        {x > 7.5f, flcount, Fleft},
    };
    for (Direction& direction : directions) {
        if (!direction.holds) continue;
        any = true;
        if (direction.count > 3) {
            direction.flag = true;
            result = true;
        } else {
            ++direction.count;
        }
    }
    if (x < -7.5f) {
        if (frcount > 3) {
            Fright = true;
            return true;
        }
        ++frcount;
        return result;
    }
    if (any) return result;
    ffcount = fbcount = flcount = frcount = 0;
    return false;
}
