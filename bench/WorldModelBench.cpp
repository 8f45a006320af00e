#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "WorldModel/WorldModel.h"

namespace {

std::vector<std::string> readMessages(const std::string& file) {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/" + file);
    std::vector<std::string> messages;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) messages.push_back(line);
    }
    return messages;
}

// One update per iteration, cycling through a recorded run; one in three messages has vision.
void updateOverCapture(benchmark::State& state, const char* file) {
    const std::vector<std::string> messages = readMessages(file);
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
    for (const std::string& message : readMessages("playon.txt")) {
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
