// The walk engine's optional balance settings: left out, the engine walks exactly as it did
// before they existed (its outputs over a scripted walk with the walk.conf of then,
// tests/data/walk_engine_outputs.conf, recorded in tests/data/walk_engine_outputs.txt by
// tests/support/ScriptedWalk.h); given, the torso leans
// with the speed, the torso's rate of tipping moves the footholds and the hips rise over the
// supporting foot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Motion/WalkEngine.h"
#include "Motion/WalkParameters.h"
#include "support/ScriptedWalk.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The shipped walk without the optional balance settings, which each test sets as it needs.
WalkParameters shippedParameters() {
    WalkParameters p;
    std::string error;
    EXPECT_TRUE(readWalkParameters(std::string(CONFIG_DIR) + "/walk.conf", p, error)) << error;
    p.speed_lean = p.step_pitch_rate_gain = p.step_roll_rate_gain = p.stance_rise = 0;
    return p;
}

std::vector<double> numbersOf(const std::string& text) {
    std::vector<double> values;
    std::istringstream in(text);
    for (double value; in >> value;) values.push_back(value);
    return values;
}

std::vector<double> recordedOutputs() {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/walk_engine_outputs.txt");
    std::ostringstream text;
    text << in.rdbuf();
    return numbersOf(text.str());
}

// The largest difference between two runs' joint targets, degrees (infinite when their lengths
// differ).
double largestDifference(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return std::numeric_limits<double>::infinity();
    double most = 0;
    for (std::size_t i = 0; i < a.size(); ++i) most = std::max(most, std::fabs(a[i] - b[i]));
    return most;
}

void startInPlace(WalkEngine& engine) {
    LegAngles standing[2];
    for (int side = 0; side < 2; ++side) standing[side] = engine.output().leg[side];
    engine.start(standing);
}

}  // namespace

TEST(WalkBalance, WithoutTheOptionalSettingsTheEngineWalksAsRecorded) {
    const std::vector<double> recorded = recordedOutputs();
    ASSERT_EQ(recorded.size(), 450u * 14u) << "tests/data/walk_engine_outputs.txt";
    WalkParameters p;
    std::string error;
    ASSERT_TRUE(
        readWalkParameters(std::string(TEST_DATA_DIR) + "/walk_engine_outputs.conf", p, error))
        << error;
    // Beyond rounding (the compiler may order a sum differently), nothing changed.
    EXPECT_LT(largestDifference(numbersOf(scriptedWalkOutputs(p)), recorded), 1e-9);

    // Each setting given changes the walk, so the recording shows a change when there is one.
    struct Case {
        const char* name;
        double WalkParameters::*member;
        double value;
    };
    const Case cases[] = {{"speed_lean", &WalkParameters::speed_lean, 5},
                          {"step_pitch_rate_gain", &WalkParameters::step_pitch_rate_gain, 0.0002},
                          {"step_roll_rate_gain", &WalkParameters::step_roll_rate_gain, 0.0002},
                          {"stance_rise", &WalkParameters::stance_rise, 1}};
    for (const Case& c : cases) {
        WalkParameters given = p;
        given.*c.member = c.value;
        EXPECT_GT(largestDifference(numbersOf(scriptedWalkOutputs(given)), recorded), 0.1)
            << c.name;
    }
}

// At a steady speed v the walk leans as one with torso_lean + speed_lean * v would, and stands
// as one without speed_lean. The footholds' tilt correction is off: it measures the tilt
// against the lean, which the two walks reach differently while speeding up.
TEST(WalkBalance, TheTorsoLeansMoreWithTheSpeed) {
    WalkParameters base = shippedParameters();
    base.step_pitch_gain = 0;
    const double kLean = 6;
    struct Case {
        const char* label;
        double forward;  // m/s
    };
    const Case cases[] = {{"at the top speed forwards", base.max_forward},
                          {"at the top speed backwards", -base.max_backward},
                          {"standing still", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WalkParameters leaning = base;
        leaning.speed_lean = kLean;
        WalkParameters fixed = base;
        fixed.torso_lean += kLean * c.forward;
        WalkEngine a(leaning), b(fixed), without(base);
        for (WalkEngine* engine : {&a, &b, &without}) {
            startInPlace(*engine);
            engine->setVelocity(c.forward, 0, 0);
        }
        double most = 0, fromWithout = 0;
        for (int tick = 0; tick < 150; ++tick) {
            WalkSensors s;
            s.pitchTilt = base.torso_lean;
            a.tick(s);
            b.tick(s);
            without.tick(s);
            if (tick < 60) continue;  // speeding up
            for (int side = 0; side < 2; ++side)
                for (int j = 0; j < 6; ++j) {
                    const double angle = a.output().leg[side].joint[j];
                    most = std::max(most, std::fabs(angle - b.output().leg[side].joint[j]));
                    fromWithout = std::max(fromWithout,
                                           std::fabs(angle - without.output().leg[side].joint[j]));
                }
        }
        EXPECT_LT(most, 1e-9);
        if (c.forward == 0)
            EXPECT_LT(fromWithout, 1e-9);
        else
            EXPECT_GT(fromWithout, 1.0);
    }
}

// A torso tipping at a steady rate r puts the next foothold step_*_rate_gain * r farther
// (within 4 cm): the body then starts the next step that much farther behind it or beside it.
TEST(WalkBalance, TheRateOfTippingMovesTheFootholds) {
    WalkParameters base = shippedParameters();
    base.step_pitch_gain = base.step_roll_gain = 0;  // the tilt, which the rate builds up, is out
    struct Case {
        const char* label;
        double pitchGain, rollGain, pitchRate, rollRate;
        double ahead, left;  // metres the foothold moves
    };
    const Case cases[] = {{"tipping forwards", 0.0002, 0, 40, 0, 0.008, 0},
                          {"tipping backwards", 0.0002, 0, -25, 0, -0.005, 0},
                          {"tipping to the left", 0, 0.0002, 0, 20, 0, 0.004},
                          {"tipping fast: the most correction", 0.002, 0, 100, 0, 0.04, 0},
                          {"no gains", 0, 0, 40, 20, 0, 0},
                          {"rates not known", 0.0002, 0.0002, kNaN, kNaN, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WalkParameters given = base;
        given.step_pitch_rate_gain = c.pitchGain;
        given.step_roll_rate_gain = c.rollGain;
        WalkEngine a(given), b(base);
        startInPlace(a);
        startInPlace(b);
        WalkSensors s;
        s.pitchTilt = base.torso_lean;
        s.pitchRate = c.pitchRate;
        s.rollRate = c.rollRate;
        int checked = 0;
        for (int tick = 0; tick < 120; ++tick) {
            a.tick(s);
            b.tick(s);
            for (int side = 0; side < 2; ++side)
                for (double angle : a.output().leg[side].joint) ASSERT_TRUE(std::isfinite(angle));
            if (tick < 40 || !a.stepEnded()) continue;  // the smoothed rate has settled
            ASSERT_TRUE(b.stepEnded());
            ++checked;
            // The foot just put down now supports: the body stands behind it by the correction,
            // and (supporting on either side) beside it, away from it.
            EXPECT_NEAR(b.bodyX() - a.bodyX(), c.ahead, 2e-4);
            EXPECT_NEAR(b.bodyY() - a.bodyY(), c.left, 2e-4);
        }
        EXPECT_GE(checked, 3);
    }
}

// Walking forwards or backwards at the top speed with stance_rise 1, the knees bend and stretch
// less over a step than with the hips level; stepping in place nothing rises. The knee is the
// leg's fourth joint.
TEST(WalkBalance, TheHipsRiseOverTheSupportingFootSoThatTheKneesBendLess) {
    WalkParameters level = shippedParameters();
    level.stance_rise = 0;
    WalkParameters rising = level;
    rising.stance_rise = 1;
    struct Case {
        const char* label;
        double forward;
    };
    const Case cases[] = {
        {"forwards", level.max_forward}, {"backwards", -level.max_backward}, {"in place", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The knees' largest and smallest bends over the steps at speed: supporting, swinging.
        struct Range {
            double low = 1e9, high = -1e9;
            void add(double v) { low = std::min(low, v), high = std::max(high, v); }
            double span() const { return high - low; }
        };
        Range ranges[2][2];  // [rising][swinging]
        for (int r = 0; r < 2; ++r) {
            WalkEngine engine(r ? rising : level);
            startInPlace(engine);
            engine.setVelocity(c.forward, 0, 0);
            for (int tick = 0; tick < 200; ++tick) {
                WalkSensors s;
                s.pitchTilt = level.torso_lean;
                engine.tick(s);
                if (tick < 80) continue;
                const int support = engine.leftSupport() ? 1 : 0;
                ranges[r][0].add(engine.output().leg[support].joint[3]);
                ranges[r][1].add(engine.output().leg[1 - support].joint[3]);
            }
        }
        if (c.forward == 0) {
            EXPECT_NEAR(ranges[1][0].span(), ranges[0][0].span(), 1e-9);
            EXPECT_NEAR(ranges[1][1].span(), ranges[0][1].span(), 1e-9);
            continue;
        }
        // The sway over the foot still changes the leg's length a little (the rise follows the
        // foot's distance ahead only), most at the long steps forwards.
        EXPECT_LT(ranges[1][0].span(), 0.8 * ranges[0][0].span());
        EXPECT_LT(ranges[1][1].span(), 0.95 * ranges[0][1].span());
    }
}
