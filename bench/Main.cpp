// Runs the benchmarks, then prints the ratios that tell how the agent's cycle compares with a
// naive parse of the same messages and with one pass over their bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Results kept for one run name, such as "BM_Cycle/1", so the ratio and counter lines can be
// printed after all benchmarks have finished.
struct Measured {
    double cpuTime = 0;      // per iteration, in the run's time unit
    // Dividing cpuTime by this gives seconds, so runs with different time units compare: 250 at
    // 1e9 (nanoseconds) and 0.25 at 1e6 (microseconds) are both 2.5e-7 seconds.
    double perSecond = 1e9;  // time units per second
    std::map<std::string, double> counters;
    // Set once a median aggregate is stored, so later plain runs of the same name cannot replace
    // it.
    bool median = false;
};

// Keeps each benchmark's CPU time (the median when repeated) while printing the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Records each run's numbers first, then forwards the runs unchanged so the usual console
    // table still appears.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Failed or skipped runs are never stored, so their lines later print "-".
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Aggregates other than the median, such as mean or stddev, are dropped; plain
            // repetitions overwrite one another until a median arrives.
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            Measured& m = measured[run.run_name.str()];
            if (m.median && !median) continue;
            // This is the CPU time per iteration in the run's own time unit, not yet in seconds.
            m.cpuTime = run.GetAdjustedCPUTime();
            m.perSecond = benchmark::GetTimeUnitMultiplier(run.time_unit);
            m.median = median;
            for (const auto& counter : run.counters)
                m.counters[counter.first] = counter.second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // A / B for the benchmarks with argument 0 (all messages) and 1 (vision messages).
    void printRatio(const char* what, const std::string& a, const std::string& b,
                    const char* goal) const {
        // The label is padded to 34 columns and each value takes 12, which lines them up under the
        // "all" and "vision" headers.
        std::printf("%-34s", what);
        for (const char* arg : {"/0", "/1"}) {
            const auto x = measured.find(a + arg);
            const auto y = measured.find(b + arg);
            // A zero denominator or a missing run of either name prints "-" instead of dividing.
            // Example: A at 2000 ns and B at 1 µs gives (2000/1e9)/(1/1e6) = 2.
            if (x == measured.end() || y == measured.end() || y->second.cpuTime <= 0)
                std::printf("%12s", "-");
            else
                std::printf("%12.3f", (x->second.cpuTime / x->second.perSecond) /
                                          (y->second.cpuTime / y->second.perSecond));
        }
        std::printf("   %s\n", goal);
    }

    // A counter of the benchmarks with argument 0 and 1.
    void printCounter(const char* what, const std::string& name, const char* counter,
                      const char* goal) const {
        std::printf("%-34s", what);
        for (const char* arg : {"/0", "/1"}) {
            const auto x = measured.find(name + arg);
            // The default iterator is only chosen when the run is missing, and the test below
            // checks that case first, so it is never compared or read.
            const auto value = x == measured.end() ? std::map<std::string, double>::const_iterator()
                                                   : x->second.counters.find(counter);
            if (x == measured.end() || value == x->second.counters.end())
                std::printf("%12s", "-");
            else
                std::printf("%12.3g", value->second);
        }
        std::printf("   %s\n", goal);
    }

    // CPU microseconds per iteration and a counter of a benchmark without arguments.
    void printMicroseconds(const char* what, const std::string& name, const char* counter,
                           const char* goal) const {
        std::printf("%-34s", what);
        const auto x = measured.find(name);
        if (x == measured.end()) {
            std::printf("%12s%12s", "-", "-");
        } else {
            // Seconds times 1e6 gives microseconds: 3.2 in microsecond units is 3.2/1e6*1e6 = 3.2.
            std::printf("%12.3f", x->second.cpuTime / x->second.perSecond * 1e6);
            const auto value = x->second.counters.find(counter);
            if (value == x->second.counters.end())
                std::printf("%12s", "-");
            else
                std::printf("%12.3g", value->second);
        }
        std::printf("   %s\n", goal);
    }

  private:
    // Keyed by the full run name, argument suffix included, which is why the print methods append
    // "/0" and "/1".
    std::map<std::string, Measured> measured;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv, so anything left over is unknown and ends
    // the program with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    // The ratio lines can only be printed after this returns, because each one needs two
    // benchmarks that have both run.
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nRatios of CPU time per message         all      vision\n");
    reporter.printRatio("naive parse / one-pass floor", "BM_NaiveParse", "BM_OnePassFloor", "");
    reporter.printRatio("tree parse / one-pass floor", "BM_TreeParse", "BM_OnePassFloor",
                        "goal: at most 10 (vision)");
    reporter.printRatio("tree parse / naive parse", "BM_TreeParse", "BM_NaiveParse", "");
    reporter.printRatio("world-model update / naive parse", "BM_WorldModelUpdate", "BM_NaiveParse",
                        "");
    reporter.printRatio("whole cycle / naive parse", "BM_Cycle", "BM_NaiveParse",
                        "goal: at most 0.2 (vision)");
    std::printf("Allocations per message\n");
    reporter.printCounter("  naive parse", "BM_NaiveParse", "allocs_per_cycle", "");
    reporter.printCounter("  tree parse", "BM_TreeParse", "allocs_per_cycle", "");
    reporter.printCounter("  world-model update", "BM_WorldModelUpdate", "allocs_per_cycle", "");
    reporter.printCounter("  whole cycle, steady", "BM_Cycle", "steady_allocs_per_cycle",
                          "goal: 0");
    reporter.printCounter("  whole cycle, placement start", "BM_Cycle", "allocs_per_placement",
                          "formation file read from disk");
    std::printf("\nWalk engine                             all      vision\n");
    reporter.printRatio("whole cycle, engine / without", "BM_CycleWalkEngine", "BM_Cycle", "");
    reporter.printCounter("  share of cycles walking", "BM_CycleWalkEngine", "walking_share", "");
    reporter.printCounter("  allocations, steady", "BM_CycleWalkEngine", "steady_allocs_per_cycle",
                          "goal: 0");
    std::printf("\nTeam play, 17 robots in view            all      vision\n");
    reporter.printRatio("whole cycle / naive parse", "BM_CycleTeamPlay", "BM_NaiveParseCrowded",
                        "goal: at most 0.2 (vision)");
    reporter.printCounter("  allocations, steady", "BM_CycleTeamPlay", "steady_allocs_per_cycle",
                          "goal: 0");
    // This header replaces the all/vision columns with microseconds and allocations, the two
    // values printMicroseconds prints.
    std::printf("%-34s%12s%12s\n", "Walk engine's share of a cycle", "microseconds", "allocations");
    reporter.printMicroseconds("  tick and joints", "BM_WalkEngineCycle", "allocs_per_cycle",
                               "goal: at most 10 microseconds, 0 allocations");
    reporter.printMicroseconds("  with kicks from the walk", "BM_WalkKickCycle", "allocs_per_cycle",
                               "goal: at most 10 microseconds, 0 allocations");
    benchmark::Shutdown();
    return 0;
}
