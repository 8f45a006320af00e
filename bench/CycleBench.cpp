// Time of one agent cycle without the network: world-model update and body update from a
// recorded message, the decision, and the effector message; the same for a player that walks
// with the walk engine (walk.conf read as the player reads it).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "Agent/Player.h"
#include "Behaviour/TeamPlay.h"
#include "MessageLoop.h"
#include "Motion/WalkEngine.h"
#include "NaiveParse.h"
#include "SilencedStdout.h"
#include "WorldModel/WorldModel.h"

namespace {

// Allocations of the cycles that start a placement phase, where the formation file is read
// anew from disk, apart from those of all other cycles.
struct CycleAllocations {
    int64_t steadyCycles = 0;
    int64_t steadyAllocations = 0;
    int64_t placementStarts = 0;
    int64_t placementAllocations = 0;
    int64_t walkEngineCycles = 0;  // cycles in which the walk engine ran
};

// Whole cycles of player 7 over `messages`, walking with `walkEngine` and playing in the team
// with `teamPlay` when they are set.
void cycles(benchmark::State& state, WalkEngine* walkEngine, TeamPlay* teamPlay,
            const std::vector<std::string>& messages) {
    const SilencedStdout silenced;  // the walking line of every cycle
    WorldModel wm;
    Player player(&wm, nullptr);  // the cycle's middle part never touches the connection
    player.number = 7;
    player.walkEngine = walkEngine;
    player.teamPlay = teamPlay;
    wm.teamName = "Moravelkin";
    wm.ownNumber = player.number;
    CycleAllocations counts;
    const auto cycle = [&](const std::string& message) {
        const int64_t before = allocationsSoFar();
        player.str = message;  // as the connection's receive fills it
        player.Update();
        const bool placementStart = wm.isBeforeKickOff() && lastPM;  // newDecision beams now
        player.newDecision();
        benchmark::DoNotOptimize(player.getCommand().data());
        const int64_t made = allocationsSoFar() - before;
        if (walkEngine != nullptr && player.engineCycle == player.cycles) ++counts.walkEngineCycles;
        if (placementStart) {
            ++counts.placementStarts;
            counts.placementAllocations += made;
        } else {
            ++counts.steadyCycles;
            counts.steadyAllocations += made;
        }
    };
    overMessages(state, messages, cycle, [&counts] { counts = CycleAllocations(); });
    if (counts.steadyCycles > 0) {
        state.counters["steady_allocs_per_cycle"] =
            static_cast<double>(counts.steadyAllocations) / counts.steadyCycles;
    }
    if (counts.placementStarts > 0) {
        state.counters["allocs_per_placement"] =
            static_cast<double>(counts.placementAllocations) / counts.placementStarts;
    }
    if (walkEngine != nullptr) {
        state.counters["walking_share"] = static_cast<double>(counts.walkEngineCycles) /
                                          (counts.steadyCycles + counts.placementStarts);
    }
}

void BM_Cycle(benchmark::State& state) {
    // Run where a player runs: beside the shipped formation.conf and pso.in.
    if (chdir(CONFIG_DIR) != 0) {
        state.SkipWithError("config folder missing");
        return;
    }
    cycles(state, nullptr, nullptr, recordedMessages(state.range(0) != 0));
}
BENCHMARK(BM_Cycle)->Arg(0)->Arg(1);

// The same with the walk engine of the shipped walk.conf, as the player starts it.
void BM_CycleWalkEngine(benchmark::State& state) {
    if (chdir(CONFIG_DIR) != 0) {
        state.SkipWithError("config folder missing");
        return;
    }
    WalkParameters parameters;
    std::string problem;
    if (loadWalkFile("walk.conf", parameters, problem) != WalkFile::Read) {
        state.SkipWithError(("walk.conf: " + problem).c_str());
        return;
    }
    WalkEngine engine(parameters);
    cycles(state, &engine, nullptr, recordedMessages(state.range(0) != 0));
}
BENCHMARK(BM_CycleWalkEngine)->Arg(0)->Arg(1);

// A full match's cycle: the walk engine and the team play of the shipped files, eight teammates
// and nine opponents in every vision message, a teammate heard every other cycle.
void BM_CycleTeamPlay(benchmark::State& state) {
    if (chdir(CONFIG_DIR) != 0) {
        state.SkipWithError("config folder missing");
        return;
    }
    WalkParameters parameters;
    TeamSettings settings;
    std::string problem;
    if (loadWalkFile("walk.conf", parameters, problem) != WalkFile::Read ||
        loadTeamFile("team.conf", settings, problem) != TeamFile::Read) {
        state.SkipWithError(problem.c_str());
        return;
    }
    WalkEngine engine(parameters);
    TeamPlay teamPlay(settings);
    cycles(state, &engine, &teamPlay, crowdedMessages(state.range(0) != 0));
}
BENCHMARK(BM_CycleTeamPlay)->Arg(0)->Arg(1);

// The naive parse of the same crowded messages, the measure the cycle's cost is held against.
void BM_NaiveParseCrowded(benchmark::State& state) {
    overMessages(
        state, crowdedMessages(state.range(0) != 0),
        [](const std::string& message) {
            NaiveNode root = naiveParse(message);
            benchmark::DoNotOptimize(root.children.data());
        },
        [] {});
}
BENCHMARK(BM_NaiveParseCrowded)->Arg(0)->Arg(1);

// The effector message alone, with a beam pending and every joint commanded.
void BM_GetCommand(benchmark::State& state) {
    WorldModel wm;
    Player player(&wm, nullptr);
    player.Beam_Pos.set(0, -3.25);
    player.Beam_Pos.set(1, 0.5);
    for (auto _ : state) {
        player.beam = true;
        player.count = 0;
        for (int k = 0; k < 6; ++k)
            player.leg[0][k].finalAngle = player.leg[1][k].finalAngle = 1.234567 * k;
        benchmark::DoNotOptimize(player.getCommand().data());
    }
}
BENCHMARK(BM_GetCommand);

}  // namespace
