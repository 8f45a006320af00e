#include "WorldModel/WorldModel.h"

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
