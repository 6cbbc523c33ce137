// Cost of the world files and of tile drawing, each against a plain baseline
// of the same run: every record of a full "map.dat" against one read of the
// file, "hard.dat" against reading its bytes, a screen of tiles against 96
// direct blits, and an animation step on a still screen against a draw.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "IOGfxSurfaceSW.h"
#include "bench_ratio.h"
#include "editor_screen.h"
#include "gfx.h"
#include "gfx_tiles.h"
#include "harness.h"
#include "hardness_tiles.h"
#include "paths.h"
#include "sample_writers.h"

namespace {

struct World {
  harness::TempDir root;
  harness::fs::path game;
  // Sheets are numbered from 1 to 41, so entry 0 stays null and a tile value finds its sheet at
  // value / 128 + 1.
  std::array<IOGfxSurface*, 42> slots{};
  std::array<SDL_Rect, SCREEN_TILES> sources{};
  editor_screen_tilerefs tiles[SCREEN_TILE_ENTRIES] = {};

  World() {
    game = harness::make_data_root(root.path());
    SDL_LogSetAllPriority(SDL_LOG_PRIORITY_ERROR);
    if (!paths_init("bench", root.str().c_str(), nullptr)) std::abort();
    // A full screen file: one written record, repeated 768 times.
    harness::write_file(game / "map.dat", "");
    for (int d = 0; d < SCREEN_TILES; d++) cur_ed_screen.t[d].square_full_idx0 = static_cast<int16_t>(d * 3);
    for (int s = 1; s <= SCREEN_LAST_SPRITE; s++) {
      cur_ed_screen.sprite[s].x = s;
      cur_ed_screen.sprite[s].y = s * 2;
      cur_ed_screen.sprite[s].active = 1;
    }
    // The file was just created empty, so after this save its whole content can be taken as the
    // one record to repeat.
    save_screen("map.dat", 1);
    std::string record = harness::read_file(game / "map.dat");
    std::string full;
    // Gives every record number from 1 to SCREEN_MAX_RECORD data of its own to load.
    for (int n = 1; n <= SCREEN_MAX_RECORD; n++) full += record;
    harness::write_file(game / "map.dat", full);
    // Sets one cell per block, in a varying place: block 50 marks [0][50] and block 51 marks
    // [1][0]. As 50 and 51 share no factor, a position recurs only after 2,550 blocks.
    for (int b = 0; b < HARD_BLOCKS; b++) hmap.htile[b].hm[b % 50][b % 51] = 1;
    if (!save_hard()) std::abort();

    // Background and sheets share one pixel format, so neither the direct blits nor the screen
    // drawing spend time converting pixels.
    IOGFX_background =
        new IOGfxSurfaceSW(SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_RGB888));
    for (int sheet = 1; sheet <= 41; sheet++) {
      SDLSurfacePtr picture = sample::tileset_picture(sheet);
      // The conversion makes a new surface that the slot's wrapper holds; the original picture is
      // released at the end of each turn.
      slots[sheet] = new IOGfxSurfaceSW(SDL_ConvertSurfaceFormat(picture.get(), SDL_PIXELFORMAT_RGB888, 0));
    }
    // Grass and walls only: nothing that animates.
    for (int d = 0; d < SCREEN_TILES; d++) {
      // A tile value is sheet * 128 + cell. For d = 14 it is 4 * 128 + 14 = 526: slot 5, cell 14,
      // source corner (100, 50) in rows of twelve 50-pixel cells. Cells stay below 96, so they
      // cannot spill into the next sheet's range.
      int tile = (d % 5) * 128 + d % 96;
      tiles[d].square_full_idx0 = static_cast<int16_t>(tile);
      sources[d] = {tile % 128 % 12 * 50, tile % 128 / 12 * 50, 50, 50};
    }
  }
};

// The first call comes from main(), which keeps writing the files and building the surfaces out of
// the timings.
World& world() {
  static World instance;
  return instance;
}

void BM_ReadMapDatOnce(benchmark::State& state) {
  std::string path = paths_questletfile("map.dat");
  for (auto _ : state) {
    FILE* in = std::fopen(path.c_str(), "rb");
    // Allocated and zero-filled inside the loop, so that cost is part of the baseline along with
    // opening the file.
    std::vector<uint8_t> bytes(static_cast<std::size_t>(SCREEN_MAX_RECORD) * SCREEN_RECORD_SIZE);
    benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);
  }
}

// One iteration loads all the records, the same amount of data BM_ReadMapDatOnce takes in a single
// read. A single screen on the heap receives them in turn.
void BM_LoadEveryScreen(benchmark::State& state) {
  auto screen = std::make_unique<editor_screen>();
  for (auto _ : state)
    for (int n = 1; n <= SCREEN_MAX_RECORD; n++) benchmark::DoNotOptimize(load_screen_to("map.dat", n, screen.get()));
}

void BM_ReadHardDatOnce(benchmark::State& state) {
  std::string path = paths_questletfile("hard.dat");
  for (auto _ : state) {
    FILE* in = std::fopen(path.c_str(), "rb");
    std::vector<uint8_t> bytes(2107776);
    benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);
  }
}

void BM_LoadHard(benchmark::State& state) {
  // Each read ends with a line end on stdout: send those to /dev/null.
  std::fflush(stdout);
  // Keeps a second descriptor for the real stdout, where the reporter prints its results
  // afterwards.
  int saved = dup(STDOUT_FILENO);
  int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  for (auto _ : state) load_hard();
  // Flushes while stdout still leads to /dev/null; otherwise buffered line ends would come out on
  // the real stdout once it is restored.
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  // The library may call this function several times while it settles the iteration count, so both
  // descriptors are closed each time.
  close(null);
  close(saved);
}

void BM_DirectBlits(benchmark::State& state) {
  World& w = world();
  SDL_Surface* target = static_cast<IOGfxSurfaceSW*>(IOGFX_background)->image;
  for (auto _ : state)
    for (int d = 0; d < SCREEN_TILES; d++) {
      SDL_Surface* sheet = static_cast<IOGfxSurfaceSW*>(w.slots[w.tiles[d].square_full_idx0 / 128 + 1])->image;
      // Built anew for each tile because SDL_BlitSurface writes the clipped rectangle back into
      // it. Twelve tiles make a row and the playfield starts 20 pixels in: d = 13 lands at (70,
      // 50).
      SDL_Rect dst = {d % 12 * 50 + 20, d / 12 * 50, 50, 50};
      SDL_BlitSurface(sheet, &w.sources[d], target, &dst);
    }
}

void BM_DrawScreen(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) gfx_tiles_draw_screen(w.slots.data(), w.tiles);
}

// World placed no animating tiles, so this times only finding out that nothing has to be redrawn.
// Its limit of 0.02 allows 2 microseconds if a full draw takes 100.
void BM_AnimateStillScreen(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) process_animated_tiles(w.slots.data(), w.tiles, 0);
}

BENCHMARK(BM_ReadMapDatOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadEveryScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadHardDatOnce)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadHard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectBlits)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimateStillScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  world();
  return bench_ratio::run(argc, argv,
                          {{"BM_LoadEveryScreen", "BM_ReadMapDatOnce", 2},
                           {"BM_LoadHard", "BM_ReadHardDatOnce", 2},
                           {"BM_DrawScreen", "BM_DirectBlits", 1.2},
                           {"BM_AnimateStillScreen", "BM_DrawScreen", 0.02}});
}
