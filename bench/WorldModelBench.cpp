#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../tests/support/CaptureFile.h"
#include "WorldModel/WorldModel.h"

namespace {

// One update per iteration, cycling through a recorded run; one in three messages has vision.
void updateOverCapture(benchmark::State& state, const char* file) {
    const std::vector<std::string> messages = readCapture(file);
    if (messages.empty()) {
        state.SkipWithError("capture not found");
        return;
    }
    WorldModel wm;
    size_t next = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        const std::string& message = messages[next];
        benchmark::DoNotOptimize(wm.update(message, 0));
        bytes += message.size();
        next = (next + 1) % messages.size();
    }
    benchmark::DoNotOptimize(wm.AgentPos.get(0));
    state.SetBytesProcessed(bytes);
}

// Only the messages with vision: the full localisation path.
void updateVisionMessages(benchmark::State& state) {
    std::vector<std::string> messages;
    for (const std::string& message : readCapture("playon.txt")) {
        if (message.find("(See ") != std::string::npos) messages.push_back(message);
    }
    if (messages.empty()) {
        state.SkipWithError("capture not found");
        return;
    }
    WorldModel wm;
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(wm.update(messages[next], 0));
        next = (next + 1) % messages.size();
    }
}

}  // namespace

BENCHMARK_CAPTURE(updateOverCapture, standing, "standing.txt");
BENCHMARK_CAPTURE(updateOverCapture, playon, "playon.txt");
BENCHMARK_CAPTURE(updateOverCapture, kickoff_left, "kickoff_left.txt");
BENCHMARK(updateVisionMessages);
