// Time of one agent cycle without the network: world-model update and body update from a
// recorded message, the decision, and the effector message.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "Agent/Player.h"
#include "MessageLoop.h"
#include "SilencedStdout.h"
#include "WorldModel/WorldModel.h"

namespace {

void BM_Cycle(benchmark::State& state) {
    // Run where a player runs: beside the shipped formation.conf and pso.in.
    if (chdir(CONFIG_DIR) != 0) {
        state.SkipWithError("config folder missing");
        return;
    }
    const SilencedStdout silenced;  // the walking line of every cycle
    WorldModel wm;
    Player player(&wm, nullptr);  // the cycle's middle part never touches the connection
    player.number = 7;
    overRecordedMessages(state, [&player](const std::string& message) {
        player.str = message;  // as the connection's receive fills it
        player.Update();
        player.newDecision();
        benchmark::DoNotOptimize(player.getCommand().data());
    });
}
BENCHMARK(BM_Cycle)->Arg(0)->Arg(1);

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
