// Turning one recorded server message into its tree, beside the yardstick (a naive parse) and
// the floor (one pass over the bytes).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "MessageLoop.h"
#include "NaiveParse.h"
#include "Utilities/Node.h"

namespace {

// The change of nesting depth each byte makes.
struct DepthChanges {
    int8_t of[256];
    constexpr DepthChanges() : of() {
        of[static_cast<unsigned char>('(')] = 1;
        of[static_cast<unsigned char>(')')] = -1;
    }
};
constexpr DepthChanges kDepthChanges;

// The least any parse must do: look at every byte once, following the nesting depth.
void BM_OnePassFloor(benchmark::State& state) {
    overRecordedMessages(state, [](const std::string& message) {
        int64_t depth = 0;
        for (char c : message) depth += kDepthChanges.of[static_cast<unsigned char>(c)];
        benchmark::DoNotOptimize(depth);
    });
}
BENCHMARK(BM_OnePassFloor)->Arg(0)->Arg(1);

void BM_NaiveParse(benchmark::State& state) {
    overRecordedMessages(state, [](const std::string& message) {
        NaiveNode root = naiveParse(message);
        benchmark::DoNotOptimize(root.children.data());
    });
}
BENCHMARK(BM_NaiveParse)->Arg(0)->Arg(1);

void BM_TreeParse(benchmark::State& state) {
    Node root;
    overRecordedMessages(state, [&root](const std::string& message) {
        root.fParse(message);
        benchmark::DoNotOptimize(root.getSize());
    });
}
BENCHMARK(BM_TreeParse)->Arg(0)->Arg(1);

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
