// Drawing a spoken text each frame from the picture kept on its sprite,
// against drawing it anew (five wrapped renderings merged into one picture)
// as a text would without the kept picture.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench_graphics.h"
#include "bench_ratio.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "text.h"

namespace {

constexpr const char* LINE = "`4Welcome, traveller. The bridge to the north has been out since the storm.";

int spoken_text() {
  static const int n = [] {
    const int speaker = add_sprite(300, 250, 0, 0, 0);
    return say_text(LINE, speaker, 0);
  }();
  return n;
}

void BM_KeptPicture(benchmark::State& state) {
  const int n = spoken_text();
  text_draw(n, 256.0);
  for (auto _ : state) text_draw(n, 256.0);
}

void BM_DrawnAnew(benchmark::State& state) {
  const int n = spoken_text();
  for (auto _ : state) {
    spr[n].text_cache.reset();
    text_draw(n, 256.0);
  }
}

BENCHMARK(BM_KeptPicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawnAnew)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  bench_graphics::Session graphics;
  if (!graphics.ok()) return EXIT_FAILURE;
  return bench_ratio::run(argc, argv, {{"BM_KeptPicture", "BM_DrawnAnew", 0.1}});
}
