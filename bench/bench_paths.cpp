// Case-insensitive lookup cost: 4,000 mixed-case names resolved in a
// 1,000-file directory against the same names spelt exactly, and a pass that
// starts from an empty listing cache against a warm one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "harness.h"
#include "io_util.h"
#include "paths.h"

namespace {

constexpr int FILES = 1000;
// The index wraps at FILES, so each pass looks up every file four times: name 1000 asks for
// Walk-0000.bmp again.
constexpr int NAMES = 4000;

struct World {
  harness::TempDir root;
  std::vector<std::string> exact;
  std::vector<std::string> mixed;

  World() {
    harness::fs::path base = harness::make_data_root(root.path());
    char name[64];
    for (int i = 0; i < FILES; i++) {
      std::snprintf(name, sizeof name, "Walk-%04d.bmp", i);
      harness::write_file(base / "graphics" / name, "");
    }
    for (int i = 0; i < NAMES; i++) {
      std::snprintf(name, sizeof name, "graphics/Walk-%04d.bmp", i % FILES);
      exact.emplace_back(name);
      // Directory, stem and extension all differ in case from the file on disk, so on a
      // case-sensitive file system no part of this path matches as spelt.
      std::snprintf(name, sizeof name, "Graphics/WALK-%04d.BMP", i % FILES);
      mixed.emplace_back(name);
    }
    SDL_LogSetAllPriority(SDL_LOG_PRIORITY_ERROR);
    if (!paths_init("bench", root.str().c_str(), nullptr)) std::abort();
  }
};

// Built on the first call, which main() makes before the run, so creating the files stays out of
// the timings.
World& world() {
  static World instance;
  return instance;
}

void resolve_all(const std::vector<std::string>& names) {
  for (const std::string& name : names) benchmark::DoNotOptimize(paths_fallbackfile(name));
}

// A mixed name needs two directories: the root to find "Graphics", and graphics to find the file.
// One path in each is invalidated; no file "x" is written.
void forget_listings() {
  ciconvert_invalidate(paths_fallbackfile("x"));
  ciconvert_invalidate(paths_fallbackfile("graphics/x"));
}

void BM_ExactNames(benchmark::State& state) {
  for (auto _ : state) resolve_all(world().exact);
}

// The untimed first pass fills the listing cache; otherwise the first iteration would pay for the
// listing.
void BM_MixedCaseWarm(benchmark::State& state) {
  resolve_all(world().mixed);
  for (auto _ : state) resolve_all(world().mixed);
}

void BM_MixedCaseCold(benchmark::State& state) {
  for (auto _ : state) {
    // Inside the timed loop, so the invalidation itself counts towards the cold time.
    forget_listings();
    resolve_all(world().mixed);
  }
}

BENCHMARK(BM_ExactNames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixedCaseWarm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixedCaseCold)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  world();
  return bench_ratio::run(argc, argv,
                          {{"BM_MixedCaseWarm", "BM_ExactNames", 3}, {"BM_MixedCaseCold", "BM_MixedCaseWarm", 5}});
}
