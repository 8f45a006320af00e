// The kick from the walk's timing: when it is chosen, when it asks for the kick step and how fast
// it walks at the ball.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Kicks/WalkKickTiming.h"

namespace {

const double kNone = std::numeric_limits<double>::infinity();

TEST(WalkKickChoice, OnlyWhenAnOpponentWouldBeThereFirst) {
    struct Case {
        const char* label;
        double opponent;  // its distance from the ball
        double own;       // this robot's
        bool setPiece;
        bool noTime;
    } cases[] = {
        {"nobody near", kNone, 0.5, false, false},
        {"an opponent far, this robot at the ball", 4, 0.3, false, false},
        {"an opponent nearer the ball", 0.8, 0.9, false, true},
        {"an opponent within 2 m but well behind this robot", 1.5, 0.3, false, false},
        {"an opponent farther than that but nearer than this robot", 3, 3.5, false, true},
        {"an opponent only a little farther than this robot", 3, 2.8, false, true},
        {"an opponent clearly farther than this robot", 3, 2.0, false, false},
        {"a set piece: the opponents keep their distance", 1.0, 0.3, true, false},
        {"an opponent already at the ball", 0.4, 0.3, false, false},
    };
    for (const Case& c : cases) {
        KickSituation s;
        s.opponentDistance = c.opponent;
        s.setPiece = c.setPiece;
        EXPECT_EQ(noTimeForLongKick(s, c.own), c.noTime) << c.label;
    }
}

TEST(WalkKickWindow, TheBallMustLieInFrontOfTheFootWhenItsStepBegins) {
    struct Case {
        const char* label;
        double ahead, left, speed, seconds;
        bool ask;
    } cases[] = {
        {"in front of the right foot as the step begins", 0.22, -0.055, 0.4, 0, true},
        {"in front of the left foot", 0.22, 0.055, 0.4, 0, true},
        {"between the feet", 0.22, 0.0, 0.4, 0, false},
        {"out beside the foot", 0.22, -0.12, 0.4, 0, false},
        {"too near already", 0.12, -0.055, 0.4, 0, false},
        {"too far", 0.4, -0.055, 0.4, 0, false},
        {"far now, right when the step begins", 0.34, -0.055, 0.4, 0.3, true},
        {"right now, too near when the step begins", 0.22, -0.055, 0.4, 0.3, false},
        {"a negative speed or time counts as none", 0.22, -0.055, -1, -1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(walkKickWindow(c.ahead, c.left, c.speed, c.seconds), c.ask) << c.label;
}

// The speed that brings the ball into the window as a step of the kicking foot begins.
TEST(WalkKickWindow, SpeedMeetsAStepOfTheKickingFoot) {
    const double period = 0.36, usual = 0.4, lowest = 0.24, highest = 0.52;
    for (double ahead : {0.3, 0.45, 0.6, 0.75, 0.9, 1.2}) {
        for (double toStep : {0.0, 0.05, 0.18, 0.3, 0.36}) {
            const double v = walkKickSpeed(ahead, toStep, period, usual, lowest, highest);
            EXPECT_GE(v, lowest);
            EXPECT_LE(v, highest);
            // Within its bounds it meets a step: the way over the speed is a step's time.
            const double time = (ahead - kWalkKickAhead) / v;
            const double steps = (time - toStep) / period;
            if (v > lowest && v < highest) {
                EXPECT_NEAR(steps, std::round(steps), 1e-9) << ahead << " " << toStep;
                EXPECT_GE(std::round(steps), 0) << ahead << " " << toStep;
                // The nearest such speed to the usual one: the next count either way is
                // farther off.
                for (double k : {std::round(steps) - 1, std::round(steps) + 1}) {
                    if (toStep + k * period <= 0) continue;
                    const double other = (ahead - kWalkKickAhead) / (toStep + k * period);
                    EXPECT_GE(std::fabs(other - usual), std::fabs(v - usual) - 1e-12);
                }
            }
        }
    }
    // The ball already that near, or no period: the usual speed.
    EXPECT_EQ(walkKickSpeed(kWalkKickAhead - 0.01, 0.1, period, usual, lowest, highest), usual);
    EXPECT_EQ(walkKickSpeed(0.6, 0.1, 0, usual, lowest, highest), usual);
}

TEST(WalkKickWindow, OnlyABallInFrontWithTheAimAheadIsSetUp) {
    struct Case {
        const char* label;
        double ahead, left, off;
        bool setUp;
    } cases[] = {
        {"ahead, the aim straight on", 0.6, -0.05, 0, true},
        {"right in the window now", kWalkKickAhead, 0.05, 10, true},
        {"nearer than the window", 0.1, 0.0, 0, false},
        {"behind", -0.2, 0.0, 0, false},
        {"far ahead", 1.5, 0.0, 0, false},
        {"aside", 0.5, 0.4, 0, false},
        {"the aim well off to the right", 0.6, 0.0, 50, false},
        {"the aim well off to the left", 0.6, 0.0, -50, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(walkKickSetUp(c.ahead, c.left, c.off), c.setUp) << c.label;
}

TEST(WalkKickWindow, SecondsToTheStepOfAFoot) {
    // 0.05 s into a step of 0.18 s with the left foot supporting: the left foot swings next.
    EXPECT_NEAR(secondsToStepOf(true, true, 0.05, 0.18, 0.18), 0.13, 1e-12);
    EXPECT_NEAR(secondsToStepOf(false, true, 0.05, 0.18, 0.18), 0.31, 1e-12);
    EXPECT_NEAR(secondsToStepOf(false, false, 0.05, 0.216, 0.18), 0.166, 1e-12);
    // Past the step's end (a step made longer under way) counts from its end.
    EXPECT_NEAR(secondsToStepOf(true, true, 0.3, 0.18, 0.18), 0, 1e-12);
}

}  // namespace
