// The world model's whole update from one recorded message: the parse and its interpretation.
#include <benchmark/benchmark.h>

#include <string>

#include "MessageLoop.h"
#include "WorldModel/WorldModel.h"

namespace {

void BM_WorldModelUpdate(benchmark::State& state) {
    WorldModel wm;
    overRecordedMessages(state, [&wm](const std::string& message) {
        benchmark::DoNotOptimize(wm.update(message, 0));
    });
    benchmark::DoNotOptimize(wm.AgentPos.get(0));
}
BENCHMARK(BM_WorldModelUpdate)->Arg(0)->Arg(1);

}  // namespace
