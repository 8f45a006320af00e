// The kick from the walk on the pure walk engine: which step kicks, the swinging foot's path
// through the kick step, and the walk after it; and the walkkick.conf reader's faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Motion/LegGeometry.h"
#include "Motion/WalkEngine.h"
#include "Motion/WalkKick.h"
#include "Motion/WalkParameters.h"
#include "TempFolder.h"
#include "support/WalkFile.h"

namespace {

const std::string kShippedKick = std::string(CONFIG_DIR) + "/walkkick.conf";
const double kDt = kCycleSeconds;

WalkParameters shippedWalk() {
    WalkParameters p;
    std::string error;
    EXPECT_TRUE(readWalkParameters(std::string(CONFIG_DIR) + "/walk.conf", p, error)) << error;
    return p;
}

WalkKickParameters shippedKick() {
    WalkKickParameters p;
    std::string error;
    EXPECT_TRUE(readWalkKickParameters(kShippedKick, p, error)) << error;
    return p;
}

WalkSensors steady(const WalkParameters& p) {
    WalkSensors s;
    s.pitchTilt = p.torso_lean;
    return s;
}

// One step as the engine played it: the swinging foot, how long it took, the swinging ankle's
// forward speed against the supporting foot each cycle, and where the foot landed (as the next
// step starts: the foot that swung is the new support, the other foot lies at -landing).
struct Step {
    bool leftSwings = false;
    bool kicked = false;
    int cycles = 0;
    std::vector<double> forwardSpeed;
    std::vector<double> x;  // the swinging ankle ahead of the supporting one, each cycle
    double farthest = -1;   // the swinging ankle's farthest forwards
    double nextSwingX = 0, nextSwingY = 0;
};

// Walks `engine` forwards at `speed` until it is steady, then records `count` steps; `kickAt`
// (-1 for none) asks for a kick of the right foot in that recorded cycle.
std::vector<Step> walkSteps(WalkEngine& engine, double speed, int count, int kickAt = -1,
                            double strength = 1) {
    const WalkSensors sensors = steady(engine.parameters());
    LegAngles current[2];
    for (int side = 0; side < 2; ++side) current[side] = engine.output().leg[side];
    engine.setVelocity(speed, 0, 0);
    engine.start(current);
    // Blending, speeding up, and on to the start of a step.
    for (int n = 0; n < 150 || !engine.stepEnded(); ++n) engine.tick(sensors);
    std::vector<Step> steps(1);
    steps.back().leftSwings = !engine.leftSupport();
    steps.back().kicked = engine.kick().kickStep();
    double lastX = engine.swingX();
    for (int n = 0; static_cast<int>(steps.size()) <= count; ++n) {
        if (n == kickAt) engine.kick().request(false, strength);
        engine.tick(sensors);
        Step& step = steps.back();
        ++step.cycles;
        if (engine.stepEnded()) {
            step.nextSwingX = engine.swingX();
            step.nextSwingY = engine.swingY();
            steps.emplace_back();
            steps.back().leftSwings = !engine.leftSupport();
            steps.back().kicked = engine.kick().kickStep();
        } else {
            step.forwardSpeed.push_back((engine.swingX() - lastX) / kDt);
            step.x.push_back(engine.swingX());
            step.farthest = std::max(step.farthest, engine.swingX());
        }
        for (int side = 0; side < 2; ++side)
            for (int j = 0; j < 6; ++j) {
                const double angle = engine.output().leg[side].joint[j];
                EXPECT_TRUE(std::isfinite(angle));
                EXPECT_GE(angle, kLegJointMin[side][j] - 1e-9);
                EXPECT_LE(angle, kLegJointMax[side][j] + 1e-9);
            }
        lastX = engine.swingX();
    }
    steps.pop_back();  // begun, not finished
    return steps;
}

double peakSpeed(const Step& step) {
    return *std::max_element(step.forwardSpeed.begin(), step.forwardSpeed.end());
}
int peakCycle(const Step& step) {
    return static_cast<int>(std::max_element(step.forwardSpeed.begin(), step.forwardSpeed.end()) -
                            step.forwardSpeed.begin());
}

TEST(WalkKick, TheNextStepOfTheChosenFootKicksAndTheWalkGoesOnAsBefore) {
    const WalkParameters walk = shippedWalk();
    const WalkKickParameters kick = shippedKick();
    const int walkCycles = static_cast<int>(std::lround(walk.step_duration / kDt));
    // Asked in the first cycle of a step of either foot: the right foot's next step kicks, the
    // one it is in now (if it swings) does not.
    for (int askAt : {0, walkCycles}) {
        WalkEngine plain(walk), kicking(walk);
        kicking.kick().setParameters(kick);
        const std::vector<Step> normal = walkSteps(plain, 0.35, 6);
        const std::vector<Step> steps = walkSteps(kicking, 0.35, 6, askAt);
        ASSERT_EQ(normal.size(), steps.size());
        // The first step of the right foot after the request.
        int kickIndex = -1;
        for (std::size_t k = askAt == 0 ? 1 : 2; k < steps.size() && kickIndex < 0; ++k)
            if (!steps[k].leftSwings) kickIndex = static_cast<int>(k);
        ASSERT_GT(kickIndex, 0) << askAt;
        for (std::size_t k = 0; k < steps.size(); ++k) {
            EXPECT_EQ(steps[k].kicked, static_cast<int>(k) == kickIndex) << "step " << k;
            EXPECT_EQ(steps[k].leftSwings, normal[k].leftSwings) << "step " << k;
        }
        const Step& kickStep = steps[kickIndex];
        const Step& before = normal[kickIndex];
        // Longer as the settings say; the foot goes farther forwards, and faster, than in the
        // walking step, and its speed peaks inside the step, not at its ends.
        EXPECT_EQ(kickStep.cycles, std::lround(walk.step_duration * kick.duration / kDt));
        EXPECT_EQ(before.cycles, walkCycles);
        EXPECT_GT(kickStep.farthest, before.farthest + 0.5 * kick.reach);
        EXPECT_GT(peakSpeed(kickStep), 1.3 * peakSpeed(before));
        const int peak = peakCycle(kickStep);
        EXPECT_GT(peak, 0);
        EXPECT_LT(peak, static_cast<int>(kickStep.forwardSpeed.size()) - 1);
        // It comes back: moving backwards against the support before it lands.
        EXPECT_LT(
            *std::min_element(kickStep.forwardSpeed.begin() + peak, kickStep.forwardSpeed.end()),
            -0.3);
        // It lands where the walk would have put it, and the steps after are the walk's.
        for (std::size_t k = 0; k < steps.size(); ++k) {
            EXPECT_NEAR(steps[k].nextSwingX, normal[k].nextSwingX, 1e-6) << "step " << k;
            EXPECT_NEAR(steps[k].nextSwingY, normal[k].nextSwingY, 1e-6) << "step " << k;
            if (static_cast<int>(k) > kickIndex) {
                EXPECT_EQ(steps[k].cycles, normal[k].cycles) << "step " << k;
                EXPECT_NEAR(peakSpeed(steps[k]), peakSpeed(normal[k]), 1e-6) << "step " << k;
            }
        }
    }
}

TEST(WalkKick, StrengthScalesTheReachAndIsClamped) {
    const WalkParameters walk = shippedWalk();
    const WalkKickParameters kick = shippedKick();
    struct Case {
        double strength;
        double share;  // of the full reach
    } cases[] = {{1, 1}, {0.5, 0.5}, {0, 0},
                 {3, 1}, {-2, 0},    {std::numeric_limits<double>::quiet_NaN(), kick.strength}};
    // A kick step of strength 0 has the kick step's timing and the walk's path: the others lie
    // ahead of it by their share of the reach at most, at the peak.
    WalkEngine none(walk);
    none.kick().setParameters(kick);
    const std::vector<Step> base = walkSteps(none, 0.3, 4, 0, 0);
    for (const Case& c : cases) {
        WalkEngine engine(walk);
        engine.kick().setParameters(kick);
        const std::vector<Step> steps = walkSteps(engine, 0.3, 4, 0, c.strength);
        ASSERT_EQ(steps.size(), base.size());
        const auto kicked =
            std::find_if(steps.begin(), steps.end(), [](const Step& s) { return s.kicked; });
        ASSERT_NE(kicked, steps.end()) << c.strength;
        const Step& plain = base[kicked - steps.begin()];
        ASSERT_TRUE(plain.kicked);
        ASSERT_EQ(kicked->x.size(), plain.x.size());
        double most = 0;
        for (std::size_t k = 0; k < plain.x.size(); ++k) {
            EXPECT_GE(kicked->x[k] - plain.x[k], -1e-9);
            most = std::max(most, kicked->x[k] - plain.x[k]);
        }
        EXPECT_NEAR(most, c.share * kick.reach, 0.004) << c.strength;
    }
}

TEST(WalkKick, SwingIsAtRestAtBothEndsAndFarthestAtItsPeak) {
    WalkKickParameters p;
    p.reach = 0.1;
    p.lift = 0.02;
    for (double peak : {0.5, 0.65, 0.85}) {
        p.peak = peak;
        const double h = 1e-4;
        for (double s : {0.0, 1.0}) {
            EXPECT_EQ(kickSwing(p, 1, s).ahead, 0);
            EXPECT_EQ(kickSwing(p, 1, s).lift, 0);
        }
        // At rest at both ends: the offset grows less than linearly from there.
        EXPECT_LT(kickSwing(p, 1, h).ahead, 0.01 * h) << peak;
        EXPECT_LT(kickSwing(p, 1, 1 - h).ahead, 0.01 * h) << peak;
        double best = 0, at = 0;
        for (int k = 0; k <= 1000; ++k) {
            const double ahead = kickSwing(p, 1, k / 1000.0).ahead;
            if (ahead > best) best = ahead, at = k / 1000.0;
        }
        EXPECT_NEAR(at, peak, 0.002) << peak;
        EXPECT_NEAR(best, p.reach, 1e-6) << peak;
        EXPECT_NEAR(kickSwing(p, 1, 0.5).lift, p.lift, 1e-12);
    }
    // Outside the step and with shares not a number: no change to the walk's swing.
    for (double s : {-0.5, 1.5, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(kickSwing(p, 1, s).ahead, 0) << s;
}

TEST(WalkKick, ResetDropsTheRequestAndALaterRequestReplacesAnEarlierOne) {
    WalkKick kick;
    kick.request(true, 1);
    kick.request(false, 0.5);
    EXPECT_FALSE(kick.beginStep(true));  // the left foot swings: not the one asked for
    EXPECT_TRUE(kick.pending());
    EXPECT_TRUE(kick.beginStep(false));
    EXPECT_FALSE(kick.pending());
    EXPECT_EQ(kick.kicks(), 1);
    EXPECT_FALSE(kick.beginStep(false));  // spent
    kick.request(true, 1);
    kick.reset();
    EXPECT_FALSE(kick.pending());
    EXPECT_FALSE(kick.beginStep(true));
    EXPECT_EQ(kick.kicks(), 1);

    // The engine's reset (as after a fall) drops a request too.
    WalkEngine engine(shippedWalk());
    engine.kick().request(false, 1);
    engine.reset();
    EXPECT_FALSE(engine.kick().pending());
}

// --- walkkick.conf ---------------------------------------------------------------------------

struct Fault {
    const char* label;
    const char* setting;  // whose line is replaced
    const char* line;     // by this
    const char* message;  // after "PATH:LINE: " (or "PATH: " for a missing setting)
    bool namesLine;
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.label; }

class WalkKickFault : public ::testing::TestWithParam<Fault> {};

TEST_P(WalkKickFault, IsRefusedNamingFileLineAndSetting) {
    const Fault& f = GetParam();
    int number = 0;
    const std::string text = walkFileWith(kShippedKick, f.setting, f.line, number);
    ASSERT_GT(number, 0) << "the shipped walkkick.conf sets no " << f.setting;
    TempFolder folder;
    const std::string path = folder.write("walkkick.conf", text);
    WalkKickParameters p;
    p.reach = 1234.5;
    std::string error;
    EXPECT_FALSE(readWalkKickParameters(path, p, error));
    EXPECT_EQ(p.reach, 1234.5) << "the parameters were changed";
    const std::string where = f.namesLine ? path + ":" + std::to_string(number) : path;
    EXPECT_EQ(error, where + ": " + f.message);
    WalkKickParameters q;
    std::string loaderError;
    EXPECT_EQ(loadWalkKickFile(path, q, loaderError), WalkKickFile::Faulty);
    EXPECT_EQ(loaderError, error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WalkKickFault,
    ::testing::Values(
        Fault{"strength above its range", "strength", "strength 1.2",
              "strength: 1.2 is outside 0 to 1", true},
        Fault{"negative strength", "strength", "strength -0.1", "strength: -0.1 is outside 0 to 1",
              true},
        Fault{"reach too far", "reach", "reach 0.3", "reach: 0.3 is outside 0 to 0.15", true},
        Fault{"peak at the step's end", "peak", "peak 1", "peak: 1 is outside 0.5 to 0.85", true},
        Fault{"a shorter step", "duration", "duration 0.5", "duration: 0.5 is outside 1 to 2",
              true},
        Fault{"not a number", "lift", "lift high", "lift: 'high' is not a number", true},
        Fault{"unknown", "peak", "peek 0.6", "unknown setting 'peek'", true},
        Fault{"in play neither on nor off", "in_play", "in_play 0.5",
              "in_play: 0.5 is neither 0 nor 1", true},
        Fault{"in play beyond its range", "in_play", "in_play 2", "in_play: 2 is outside 0 to 1",
              true},
        Fault{"missing", "lift", "", "setting 'lift' is missing", false}));

TEST(WalkKickFile, ShippedFileIsReadAndAnAbsentOneLeavesTheKickOut) {
    WalkKickParameters p;
    p.reach = p.peak = p.lift = p.duration = p.strength = 1234.5;
    std::string error;
    EXPECT_EQ(loadWalkKickFile(kShippedKick, p, error), WalkKickFile::Read) << error;
    for (double v : {p.reach, p.peak, p.lift, p.duration, p.strength}) EXPECT_NE(v, 1234.5);
    TempFolder folder;
    EXPECT_EQ(loadWalkKickFile(folder.path + "/walkkick.conf", p, error), WalkKickFile::Absent);
}

}  // namespace
