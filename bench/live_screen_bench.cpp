// Live screen costs against plain baselines in the same run: ranking against
// std::sort of the same (key, number) pairs, the tile hardness rebuild
// against a memcpy of the hitmap, drawing sprites and one scroll step
// against memcpy of the same pixel bytes. Compare each pair's times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "IOGfxSurfaceSW.h"
#include "editor_screen.h"
#include "gfx.h"
#include "gfx_sprites.h"
#include "hardness_tiles.h"
#include "harness.h"
#include "live_screen.h"
#include "live_sprite.h"

namespace {

// Each benchmark starts from the modules' registered resets, as tests do;
// this also links the harness, which holds the programs' sprite capacity.
void random_sprites(int count) {
  harness::run_resets();
  spr.resize(count);
  // The fixed seed gives BM_Rank and its baseline the same table for the same count, so their
  // times can be compared.
  std::mt19937 random(99);
  // Both ranges include their ends: y takes 401 values, so 3000 sprites are bound to share some,
  // and a coin of 0 leaves about one slot in ten inactive.
  std::uniform_int_distribution<int> y(0, 400), coin(0, 9);
  for (int h = 1; h < count; h++) {
    spr[h] = sp{};
    spr[h].active = coin(random) != 0;
    spr[h].y = y(random);
  }
  // Slot 0 is left out, so 300 slots hold sprites 1 to 299. The baseline uses this value as its
  // loop bound.
  last_sprite_created = count - 1;
}

void BM_Rank(benchmark::State& state) {
  random_sprites(static_cast<int>(state.range(0)));
  // Sized to the whole table, so there is one entry for each slot, including slot 0 and the
  // inactive ones.
  std::vector<int> rank(spr.size());
  for (auto _ : state) {
    screen_rank_game_sprites(rank.data());
    benchmark::DoNotOptimize(rank.data());
  }
}
BENCHMARK(BM_Rank)->Arg(300)->Arg(3000);

void BM_RankBaselineSortPairs(benchmark::State& state) {
  random_sprites(static_cast<int>(state.range(0)));
  // The pairs are gathered once, untimed. Pairs compare by y and then by number, so (120, 7) sorts
  // before (120, 9) and ties have a fixed order.
  std::vector<std::pair<int, int>> pairs, work;
  for (int h = 1; h <= last_sprite_created; h++)
    if (spr[h].active) pairs.emplace_back(spr[h].y, h);
  // Reserving here keeps allocation out of the timed loop.
  work.reserve(pairs.size());
  for (auto _ : state) {
    // Restores the unsorted order each time; otherwise every iteration after the first would sort
    // data already in order.
    work.assign(pairs.begin(), pairs.end());
    std::sort(work.begin(), work.end());
    benchmark::DoNotOptimize(work.data());
  }
}
BENCHMARK(BM_RankBaselineSortPairs)->Arg(300)->Arg(3000);

void BM_FillWholeHard(benchmark::State& state) {
  harness::run_resets();
  // Gives every tile a nonzero value, cycling from 1 to 7: tile 0 gets 1, tile 6 gets 7 and tile 7
  // gets 1 again.
  for (int t = 0; t < SCREEN_TILES; t++) cur_ed_screen.t[t].althard = static_cast<int16_t>(1 + t % 7);
  for (auto _ : state) {
    fill_whole_hard();
    benchmark::DoNotOptimize(screen_hitmap);
  }
}
BENCHMARK(BM_FillWholeHard);

void BM_FillWholeHardBaselineMemcpy(benchmark::State& state) {
  // Static to keep the array off the stack. The byte count is taken from this array, so its
  // dimensions must match those of screen_hitmap.
  static unsigned char copy[HITMAP_W][HITMAP_H];
  for (auto _ : state) {
    std::memcpy(copy, screen_hitmap, sizeof copy);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_FillWholeHardBaselineMemcpy);

SDL_Surface* new_image(int w, int h, bool truecolor) {
  return SDL_CreateRGBSurfaceWithFormat(0, w, h, truecolor ? 32 : 8,
                                        truecolor ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_INDEX8);
}

constexpr int DRAWN_SPRITES = 300;
constexpr int PICTURE_SIZE = 40;

// 300 sprites of one 40 x 40 picture spread over the playfield.
void BM_DrawSprites(benchmark::State& state) {
  // Must come before the picture, sequence and sprite setup below, which it could otherwise undo.
  harness::run_resets();
  bool truecolor = state.range(0) != 0;
  int size = static_cast<int>(state.range(1));
  SDL_Surface* picture = new_image(PICTURE_SIZE, PICTURE_SIZE, truecolor);
  SDL_FillRect(picture, nullptr, 7);
  GFX_k[1].k = new IOGfxSurfaceSW(picture);
  k[1].box = {0, 0, PICTURE_SIZE, PICTURE_SIZE};
  k[1].xoffset = PICTURE_SIZE / 2;
  k[1].yoffset = PICTURE_SIZE / 2;
  seq[1].frame[1] = 1;
  // One extra slot because sprites are numbered from 1.
  spr.resize(DRAWN_SPRITES + 1);
  for (int h = 1; h <= DRAWN_SPRITES; h++) {
    spr[h] = sp{};
    spr[h].active = true;
    spr[h].pseq = 1;
    spr[h].pframe = 1;
    spr[h].size = size;
    // Positions stay within x 60 to 559 and y 40 to 359, so an unscaled picture centred there lies
    // wholly on the screen. Sprite 20 is at 60 + 740 % 500 = 300 and 40 + 1060 % 320 = 140.
    // BM_DrawSpritesBaselineRows repeats these formulas, so change both together.
    spr[h].x = 60 + (h * 37) % 500;
    spr[h].y = 40 + (h * 53) % 320;
  }
  IOGfxSurfaceSW screen(new_image(GFX_SCREEN_W, GFX_SCREEN_H, truecolor));
  for (auto _ : state)
    for (int h = 1; h <= DRAWN_SPRITES; h++) draw_sprite_game(&screen, h);
  // The picture was put into the global table by this benchmark, so it is removed here, and the
  // null keeps later code from finding a dangling pointer.
  delete GFX_k[1].k;
  GFX_k[1].k = nullptr;
}
BENCHMARK(BM_DrawSprites)->ArgNames({"truecolor", "size"})->Args({0, 100})->Args({1, 100});
// The same function under a second name, so that the runs at size 150 are reported apart from
// those at size 100.
BENCHMARK(BM_DrawSprites)->Name("BM_DrawSpritesScaled")->ArgNames({"truecolor", "size"})->Args({0, 150})->Args({1, 150});

void BM_DrawSpritesBaselineMemcpy(benchmark::State& state) {
  // 300 * 40 * 40 = 480,000 bytes in 8-bit and 1,920,000 in true colour, moved as one block
  // without any stepping between rows.
  std::size_t bytes = std::size_t{DRAWN_SPRITES} * PICTURE_SIZE * PICTURE_SIZE * (state.range(0) ? 4 : 1);
  std::vector<unsigned char> from(bytes, 7), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_DrawSpritesBaselineMemcpy)->ArgName("truecolor")->Arg(0)->Arg(1);

// The same bytes as the ideal blit moves them: one row at a time into a
// 640 x 480 screen at the sprites' positions.
void BM_DrawSpritesBaselineRows(benchmark::State& state) {
  int bpp = state.range(0) ? 4 : 1;
  std::vector<unsigned char> picture(std::size_t{PICTURE_SIZE} * PICTURE_SIZE * bpp, 7);
  std::vector<unsigned char> screen(std::size_t{GFX_SCREEN_W} * GFX_SCREEN_H * bpp);
  for (auto _ : state) {
    for (int h = 1; h <= DRAWN_SPRITES; h++) {
      // Subtracts half the picture, matching the offsets set in BM_DrawSprites. Sprite 20 starts
      // at left 280, top 120, so its first true colour row goes to byte (120 * 640 + 280) * 4 =
      // 308,320.
      int left = 60 + (h * 37) % 500 - PICTURE_SIZE / 2, top = 40 + (h * 53) % 320 - PICTURE_SIZE / 2;
      for (int row = 0; row < PICTURE_SIZE; row++)
        std::memcpy(&screen[(std::size_t(top + row) * GFX_SCREEN_W + left) * bpp],
                    &picture[std::size_t(row) * PICTURE_SIZE * bpp], std::size_t(PICTURE_SIZE) * bpp);
    }
    benchmark::DoNotOptimize(screen.data());
  }
}
BENCHMARK(BM_DrawSpritesBaselineRows)->ArgName("truecolor")->Arg(0)->Arg(1);

void BM_TransitionStep(benchmark::State& state) {
  harness::run_resets();
  bool truecolor = state.range(0) != 0;
  // The three surfaces are globals, so they are created after the resets and given the colour
  // depth under test.
  IOGFX_backbuffer = new IOGfxSurfaceSW(new_image(GFX_SCREEN_W, GFX_SCREEN_H, truecolor));
  IOGFX_tmp1 = new IOGfxSurfaceSW(new_image(GFX_SCREEN_W, GFX_SCREEN_H, truecolor));
  IOGFX_tmp2 = new IOGfxSurfaceSW(new_image(GFX_SCREEN_W, GFX_SCREEN_H, truecolor));
  for (auto _ : state) {
    // Both values are set before every call, so each iteration times the same step whatever
    // transition does to them.
    move_screen = 4;
    move_counter = 300;
    benchmark::DoNotOptimize(transition(16));
  }
  // Deletes and clears the globals, so the next run or reset does not meet pointers to freed
  // surfaces.
  for (IOGfxSurface** s : {&IOGFX_backbuffer, &IOGFX_tmp1, &IOGFX_tmp2}) {
    delete *s;
    *s = nullptr;
  }
}
BENCHMARK(BM_TransitionStep)->ArgName("truecolor")->Arg(0)->Arg(1);

void BM_TransitionStepBaselineMemcpy(benchmark::State& state) {
  // Two areas of 600 x 400 pixels: 480,000 bytes in 8-bit, 1,920,000 in true colour.
  std::size_t bytes = std::size_t{2} * 600 * 400 * (state.range(0) ? 4 : 1);
  std::vector<unsigned char> from(bytes, 3), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_TransitionStepBaselineMemcpy)->ArgName("truecolor")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
