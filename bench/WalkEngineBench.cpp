// The walk engine's share of a cycle: what a walking skill runs once per server cycle with the
// engine set, that is the wanted velocity, one tick of the engine from the torso's sensors and the
// joints driven to its targets (Agent::walk, hence engineWalk and driveEngineJoints); and the same
// with kicks from the walk asked for all along.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "Agent/Agent.h"
#include "AllocationCounter.h"
#include "Geometry/Converter.h"
#include "Motion/WalkEngine.h"
#include "WorldModel/WorldModel.h"

namespace {

// Gains as the navigation gives them, each held for a second: forwards, turning, sideways,
// reversals and stops, so that the engine speeds up, slows down, turns and stands.
const double kGains[][3] = {{1, 0, 0},   {0.5, 0.3, 5}, {0, 0, 10}, {-1, 0, 0},
                            {0, -1, -5}, {0.8, 0, -3},  {0, 0, 0}};
const int kGainCount = sizeof(kGains) / sizeof(kGains[0]);
const int kCyclesPerGain = 50;

// With `kicks`, a kick from the walk is asked for every kKickEvery cycles, alternating the feet,
// so that kick steps (see WalkKick) are a good share of the steps walked.
const int kKickEvery = 20;

void walkCycles(benchmark::State& state, bool kicks) {
    WalkParameters parameters;
    std::string problem;
    if (!readWalkParameters(std::string(CONFIG_DIR) + "/walk.conf", parameters, problem)) {
        state.SkipWithError(problem.c_str());
        return;
    }
    WalkEngine engine(parameters);
    WorldModel wm;
    Agent agent(&wm, nullptr);
    agent.walkEngine = &engine;
    // A torso leaning as the walk wants it and rocking a little.
    const double lean = parameters.torso_lean * Converter::kRadiansPerDegree;
    wm.acctorso.setElements(0, static_cast<float>(-9.81 * std::sin(lean)),
                            static_cast<float>(9.81 * std::cos(lean)));
    long cycle = 0;
    const auto walkOneCycle = [&] {
        const double* gains = kGains[(cycle / kCyclesPerGain) % kGainCount];
        if (kicks && cycle % kKickEvery == 0) engine.kick().request((cycle / kKickEvery) % 2, 1);
        wm.GyroAngle.setElements(static_cast<float>(0.2 * std::sin(cycle * 0.3)),
                                 static_cast<float>(0.2 * std::cos(cycle * 0.3)), 0);
        ++agent.cycles;  // a new server cycle, as Update counts them
        benchmark::DoNotOptimize(agent.walk(gains[0], gains[1], gains[2], 5));
        benchmark::DoNotOptimize(agent.leg[1][3].finalAngle);
        ++cycle;
    };
    for (int k = 0; k < kGainCount * kCyclesPerGain; ++k) walkOneCycle();  // every kind first
    const AllocationsPerIteration allocations;
    for (auto _ : state) walkOneCycle();
    allocations.report(state);
}

void BM_WalkEngineCycle(benchmark::State& state) { walkCycles(state, false); }
BENCHMARK(BM_WalkEngineCycle)->Unit(benchmark::kMicrosecond);

void BM_WalkKickCycle(benchmark::State& state) { walkCycles(state, true); }
BENCHMARK(BM_WalkKickCycle)->Unit(benchmark::kMicrosecond);

}  // namespace
