// Runs the registered benchmarks and prints each measured case as a ratio
// against its baseline from the same run, with the ratio it should stay under.
// Timings differ between machines; ratios of one run do not.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_ratio {

struct Ratio {
  std::string measured;
  std::string baseline;
  double limit;
};

// Keeps the time per iteration of every run while printing as usual.
class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      // With --benchmark_repetitions the median stands for the case.
      if ((run.run_type == Run::RT_Iteration && run.repetitions <= 1 && run.iterations > 0) ||
          (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"))
        seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  const std::map<std::string, double>& seconds() const { return seconds_; }

 private:
  std::map<std::string, double> seconds_;
};

inline int run(int argc, char** argv, const std::vector<Ratio>& ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();
  for (const Ratio& ratio : ratios) {
    auto measured = recorder.seconds().find(ratio.measured);
    auto baseline = recorder.seconds().find(ratio.baseline);
    if (measured == recorder.seconds().end() || baseline == recorder.seconds().end() || baseline->second <= 0) continue;
    double value = measured->second / baseline->second;
    std::printf("%-28s / %-28s = %6.2fx (limit %gx)%s\n", ratio.measured.c_str(), ratio.baseline.c_str(), value,
                ratio.limit, value < ratio.limit ? "" : "  OVER");
  }
  return 0;
}

}  // namespace bench_ratio
