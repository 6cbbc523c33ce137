// Cost of the log hook: a message through the hook against a bare SDL log
// call into the same do-nothing output function, and filling the capped debug
// log text with ten times as many messages. Prints both ratios at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "debug.h"
#include "log.h"

namespace {

void null_output(void*, int, SDL_LogPriority, const char*) {}

void BM_BareSdlLogMessage(benchmark::State& state) {
  SDL_LogSetOutputFunction(null_output, nullptr);
  SDL_LogSetAllPriority(SDL_LOG_PRIORITY_VERBOSE);
  int i = 0;
  for (auto _ : state) SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO, "message number %d", i++);
}
BENCHMARK(BM_BareSdlLogMessage);

void BM_HookedLogMessage(benchmark::State& state) {
  SDL_LogSetOutputFunction(null_output, nullptr);
  log_init();
  dbg.debug_coltext = false;
  SDL_LogSetAllPriority(SDL_LOG_PRIORITY_VERBOSE);
  int i = 0;
  for (auto _ : state) SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO, "message number %d", i++);
  log_quit();
  log_clear_buffer();
}
BENCHMARK(BM_HookedLogMessage);

// Both sizes overflow the cap, so trimming is part of what is measured.
void BM_FillLogText(benchmark::State& state) {
  SDL_LogSetOutputFunction(null_output, nullptr);
  log_init();
  dbg.debug_coltext = false;
  for (auto _ : state) {
    state.PauseTiming();
    log_clear_buffer();
    state.ResumeTiming();
    for (int64_t i = 0; i < state.range(0); i++)
      log_output(nullptr, SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO,
                 "a message of about sixty bytes that fills the debug log text");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  log_quit();
  log_clear_buffer();
}
BENCHMARK(BM_FillLogText)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time so the ratios can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> times;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

void print_ratio(const RatioReporter& reporter, const char* what, const std::string& measured,
                 const std::string& baseline, double bound) {
  auto a = reporter.times.find(measured);
  auto b = reporter.times.find(baseline);
  if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0) return;
  std::printf("%s: %.2f (bound %.0f)\n", what, a->second / b->second, bound);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  print_ratio(reporter, "hooked / bare message", "BM_HookedLogMessage", "BM_BareSdlLogMessage", 4);
  print_ratio(reporter, "1,000,000 / 100,000 messages into the log text", "BM_FillLogText/1000000",
              "BM_FillLogText/100000", 12);
  benchmark::Shutdown();
  return 0;
}
