// Time of one agent cycle without the network: world-model update and body update from a
// recorded message, the decision, and the effector message.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../tests/support/CaptureFile.h"
#include "Agent/Player.h"
#include "WorldModel/WorldModel.h"

namespace {

const char* const kCaptures[] = {"standing.txt", "playon.txt", "kickoff_left.txt"};

// One iteration is one cycle on the next message of the recording, in recorded order.
void BM_Cycle(benchmark::State& state) {
    const std::vector<std::string> messages = readCapture(kCaptures[state.range(0)]);
    if (messages.empty()) {
        state.SkipWithError("capture file missing");
        return;
    }
    // Run where a player runs: beside the shipped formation.conf and pso.in.
    if (chdir(CONFIG_DIR) != 0) {
        state.SkipWithError("config folder missing");
        return;
    }
    WorldModel wm;
    Player player(&wm, nullptr);  // the cycle's middle part never touches the connection
    player.number = 7;
    std::size_t next = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        player.str = messages[next];
        bytes += messages[next].size();
        next = (next + 1) % messages.size();
        player.Update();
        player.newDecision();
        std::string command = player.getCommand();
        benchmark::DoNotOptimize(command);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.SetLabel(kCaptures[state.range(0)]);
}
BENCHMARK(BM_Cycle)->DenseRange(0, 2);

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
        std::string command = player.getCommand();
        benchmark::DoNotOptimize(command);
    }
}
BENCHMARK(BM_GetCommand);

}  // namespace
