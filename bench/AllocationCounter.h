#ifndef BENCH_ALLOCATIONCOUNTER_H
#define BENCH_ALLOCATIONCOUNTER_H

#include <benchmark/benchmark.h>

#include <cstdint>

// Calls of the global operator new in this process so far (AllocationCounter.cpp replaces it
// for the benchmark executable only).
std::int64_t allocationsSoFar();

// Counts the allocations of the timed loop of one benchmark and reports them per iteration.
class AllocationsPerIteration {
  public:
    AllocationsPerIteration() : start(allocationsSoFar()) {}
    void report(benchmark::State& state) const {
        const double allocations = static_cast<double>(allocationsSoFar() - start);
        state.counters["allocs_per_cycle"] =
            benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
    }

  private:
    std::int64_t start;
};

#endif
