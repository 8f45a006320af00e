// The kicks' share of a cycle: one tick of the long kick's key postures from the torso's sensors
// and the joints driven to its targets (KickSkills::kick), played over and over; the kick's
// goal is the walk engine's: a few microseconds and no allocation per cycle.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "Agent/Agent.h"
#include "Agent/KickSkills.h"
#include "AllocationCounter.h"
#include "WorldModel/WorldModel.h"

namespace {

void BM_LongKickCycle(benchmark::State& state) {
    KickParameters parameters;
    std::string problem;
    if (!readKickParameters(std::string(CONFIG_DIR) + "/kicks.conf", parameters, problem)) {
        state.SkipWithError(problem.c_str());
        return;
    }
    KickSkills kicks(parameters);
    WorldModel wm;
    Agent agent(&wm, nullptr);
    long cycle = 0;
    const auto kickOneCycle = [&] {
        wm.GyroAngle.setElements(static_cast<float>(0.2 * std::sin(cycle * 0.3)),
                                 static_cast<float>(0.2 * std::cos(cycle * 0.3)), 0);
        ++agent.cycles;  // a new server cycle, as Update counts them
        benchmark::DoNotOptimize(kicks.kick(agent, KickKind::Long));
        benchmark::DoNotOptimize(agent.leg[0][2].finalAngle);
        ++cycle;
    };
    for (int k = 0; k < 500; ++k) kickOneCycle();  // whole kicks first
    const AllocationsPerIteration allocations;
    for (auto _ : state) kickOneCycle();
    allocations.report(state);
}
BENCHMARK(BM_LongKickCycle)->Unit(benchmark::kMicrosecond);

}  // namespace
