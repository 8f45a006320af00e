// Cost of turning one recorded server message into its tree, as the world model does every cycle.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../tests/support/CaptureFile.h"
#include "Utilities/Node.h"

namespace {

// One message per iteration, cycling through a whole recording (vision comes every third one).
void BM_ParseRecordedMessage(benchmark::State& state) {
    const auto messages = readCapture("playon.txt");
    if (messages.empty()) {
        state.SkipWithError("no recorded messages");
        return;
    }
    Node root;
    size_t next = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        const std::string& message = messages[next];
        root.fParse(message);
        benchmark::DoNotOptimize(root.getSize());
        bytes += static_cast<int64_t>(message.size());
        next = (next + 1) % messages.size();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ParseRecordedMessage);

// The largest message the connection accepts, nested as deep as the parser builds.
void BM_ParseDeepestAcceptedMessage(benchmark::State& state) {
    std::string message;
    for (int i = 0; i < Node::kMaxDepth; ++i) message += "(a ";
    message += std::string(Node::kMaxDepth, ')');
    while (message.size() + 8 < 16384) message += " (b 1 2)";
    Node root;
    for (auto _ : state) {
        root.fParse(message);
        benchmark::DoNotOptimize(root.getSize());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(message.size()));
}
BENCHMARK(BM_ParseDeepestAcceptedMessage);

}  // namespace
