#ifndef BENCH_MESSAGELOOP_H
#define BENCH_MESSAGELOOP_H

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "RecordedMessages.h"

// One iteration hands the next recorded message to handle; state.range(0) picks all messages
// or vision only. A first round over all of them reaches the steady state, in which the
// allocations of the timed loop are counted; atSteadyState runs when it is reached.
template <typename Handle, typename AtSteadyState>
inline void overMessages(benchmark::State& state, const std::vector<std::string>& messages,
                         Handle handle, AtSteadyState atSteadyState) {
    const bool vision = state.range(0) != 0;
    if (messages.empty()) {
        state.SkipWithError("no recorded messages");
        return;
    }
    for (const std::string& message : messages) handle(message);  // steady state first
    atSteadyState();
    const AllocationsPerIteration allocations;
    size_t next = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        const std::string& message = messages[next];
        handle(message);
        bytes += static_cast<int64_t>(message.size());
        next = (next + 1) % messages.size();
    }
    allocations.report(state);
    state.SetBytesProcessed(bytes);
    state.SetLabel(messagesLabel(vision));
}

template <typename Handle, typename AtSteadyState>
inline void overRecordedMessages(benchmark::State& state, Handle handle,
                                 AtSteadyState atSteadyState) {
    overMessages(state, recordedMessages(state.range(0) != 0), handle, atSteadyState);
}

template <typename Handle>
inline void overRecordedMessages(benchmark::State& state, Handle handle) {
    overRecordedMessages(state, handle, [] {});
}

#endif
