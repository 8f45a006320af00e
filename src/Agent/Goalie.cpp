#include <algorithm>
#include <cmath>

#include "Agent/Player.h"
#include "WorldModel/WorldModel.h"

namespace {

constexpr float kGoalieLineX = -10;
constexpr float kGoalHalfWidth = 1.05f;

// Where the goalkeeper stands on its line for a ball off the long axis: on the line from the ball
// to the centre of the own goal (-10.5, 0), kept between the posts.
float goalLineY(float ballX, float ballY) {
    float toGoal = ballX + 10.5f;
    float y = toGoal > 0.5f ? ballY * (kGoalieLineX + 10.5f) / toGoal : ballY;
    if (std::isnan(y)) return 0;
    return std::clamp(y, -kGoalHalfWidth, kGoalHalfWidth);
}

}  // namespace

void Player::Goalie() {
    Ball = wm->getBall()->getPosition();
    agent = wm->getAgent_Pos();

    switch (Goalie_State) {
        case 0: {
            // Choose; no motion in this cycle. A fast ball near the goal, seen recently, is dived
            // at; a ball at the goal line is attacked.
            float bx = Ball.get(0), by = Ball.get(1);
            bool fresh =
                wm->BallCheckTime2 - wm->BallCheckTime1 < 3 && wm->Time - wm->BallCheckTime2 < 3;
            if (bx < -7 && std::fabs(wm->velocity.get(0)) > 8.5f && fresh) {
                dive_side = by > agent.get(1);
                Goalie_State = 5;
            } else if (bx < -8) {
                Goalie_State = 2;
            } else if (std::fabs(wm->get_Theta()) > 10) {
                Goalie_State = 1;
            } else {
                targetplace.set(0, kGoalieLineX);
                targetplace.set(1, std::fabs(by) < 0.3f ? 0 : goalLineY(bx, by));
                Goalie_State = 3;
            }
            break;
        }
        case 1:
            if (turntonormal(17)) Goalie_State = 0;
            break;
        case 2:
            if (GoalieAttack()) Goalie_State = 0;
            break;
        case 3:
            if (Goalie_GoToPosy(targetplace.get(1))) Goalie_State = 0;
            break;
        case 5:
            if (Dive(dive_side)) Goalie_State = 0;
            break;
    }
}

bool Player::GoalieAttack() { return Decision(); }

bool Player::Goalie_GoToPosy(float y) {
    agent = wm->getAgent_Pos();
    float myy = agent.get(1);
    if (std::fabs(myy - y) < 0.2) return reset(10);

    if (gotoposychs == 0) {
        // Choose the direction; a reversal skips the compensating turns of the last run. The
        // margins are compared in double: an offset of exactly 0.2f (just above 0.2) is not
        // "close", so it must choose a direction rather than stand still for ever.
        if (y - 0.2 > myy) {
            gotoposychs = 2;
            if (gotoposy == 1) gotostate = 5;
            gotoposy = 2;
        } else if (myy > y + 0.2) {
            gotoposychs = 1;
            if (gotoposy == 2) gotostate = 5;
            gotoposy = 1;
        }
        return false;
    }
    if (gotoposychs != 1 && gotoposychs != 2) return false;

    // Direction 2 steps towards larger y, direction 1 towards smaller y. A run of side steps is
    // followed by turns that undo the drift of the heading it caused.
    bool towardsLarger = gotoposychs == 2;
    int lastState = towardsLarger ? 5 : 6;
    if (gotostate == 0) {
        if (walk(0, towardsLarger ? -gotoSpeed : gotoSpeed, 0, 10)) {
            // The gain rises by 0.1 per step to above 1.0, then falls back; the run ends after
            // the step at 0.1.
            if (std::fabs(gotoSpeed) > 1.0) gotodspeed = -gotodspeed;
            gotoSpeed += gotodspeed;
            if (gotoSpeed < 0.1) {
                gotostate = 1;
                gotoposychs = 0;
                gotoposy = towardsLarger ? 2 : 1;
            }
        }
    } else if (gotostate == 1) {
        if (reset(10)) gotostate = 2;
    } else if (gotostate >= 2 && gotostate < lastState) {
        if (turn(towardsLarger)) ++gotostate;
    } else if (gotostate == lastState) {
        if (reset(10)) {
            gotostate = 0;
            gotoSpeed = 0.1;
            gotodspeed = 0.1;
        }
    }
    return false;
}
