// Presenting a frame against a memcpy of one 640 x 480 x 4 frame: the fade
// into the presentation surface, the 8-bit conversion through the physical
// palette, and a whole flipStretch under the dummy driver.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "IOGfxPrimitivesSW.h"
#include "bench_graphics.h"
#include "bench_ratio.h"
#include "gfx.h"
#include "gfx_palette.h"

namespace {

// The first two surfaces are sources and stay as the constructor fills them. The presented one is
// overwritten by the copy, the fade and the conversion, so its contents depend on which ran last
// and none of them may rely on it.
struct Frames {
  SDL_Surface* truecolour = SDL_CreateRGBSurfaceWithFormat(0, GFX_SCREEN_W, GFX_SCREEN_H, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* indexed = SDL_CreateRGBSurfaceWithFormat(0, GFX_SCREEN_W, GFX_SCREEN_H, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_Surface* presented = SDL_CreateRGBSurfaceWithFormat(0, GFX_SCREEN_W, GFX_SCREEN_H, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Color palette[256];

  Frames() {
    for (int y = 0; y < GFX_SCREEN_H; y++) {
      auto* row32 = reinterpret_cast<Uint32*>(static_cast<Uint8*>(truecolour->pixels) + y * truecolour->pitch);
      auto* row8 = static_cast<Uint8*>(indexed->pixels) + y * indexed->pitch;
      for (int x = 0; x < GFX_SCREEN_W; x++) {
        // The largest value is 639 * 7 + 479 * 13 = 10700, below the 24-bit mask, so red stays 0
        // and only green and blue vary.
        row32[x] = static_cast<Uint32>(x * 7 + y * 13) & 0xFFFFFF;
        // The cast wraps at 256, so x = 200, y = 100 gives 300 - 256 = 44, and every row runs
        // through all palette indexes.
        row8[x] = static_cast<Uint8>(x + y);
      }
    }
    // The reset must come first, as the next call copies the physical palette as it stands then.
    gfx_palette_reset();
    gfx_palette_get_phys(palette);
  }
};

Frames& frames() {
  static Frames instance;
  return instance;
}

void BM_MemcpyFrame(benchmark::State& state) {
  Frames& f = frames();
  for (auto _ : state) {
    // One block including any row padding. It relies on both surfaces having the same pitch, which
    // follows from their equal width and format.
    std::memcpy(f.presented->pixels, f.truecolour->pixels, static_cast<size_t>(f.truecolour->pitch) * GFX_SCREEN_H);
    benchmark::ClobberMemory();
  }
}

void BM_Fade128(benchmark::State& state) {
  Frames& f = frames();
  for (auto _ : state) {
    gfx_primitives_fade(f.truecolour, f.presented, 128);
    benchmark::ClobberMemory();
  }
}

void BM_EightBitToPresentation(benchmark::State& state) {
  Frames& f = frames();
  for (auto _ : state) {
    gfx_primitives_index8_to_xrgb(f.indexed, f.palette, f.presented);
    benchmark::ClobberMemory();
  }
}

// Works on the display's own back buffer instead of Frames, and the clear is part of the measured
// time.
void BM_FlipStretch(benchmark::State& state) {
  for (auto _ : state) {
    g_display->clear();
    g_display->flipStretch(IOGFX_backbuffer);
  }
}

BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fade128)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EightBitToPresentation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlipStretch)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  bench_graphics::Session graphics;
  if (!graphics.ok()) return 1;
  frames();
  // All three share one baseline, so a change to BM_MemcpyFrame shifts every ratio.
  return bench_ratio::run(argc, argv,
                          {{"BM_Fade128", "BM_MemcpyFrame", 2.5},
                           {"BM_EightBitToPresentation", "BM_MemcpyFrame", 3},
                           {"BM_FlipStretch", "BM_MemcpyFrame", 5}});
}
