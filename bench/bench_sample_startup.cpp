// Cost of the sample world and of the minimal fixture root, each against a
// plain baseline of the same run: loading what start-up loads (41 tilesets,
// "hard.dat", the "plux.ini" pass, "plux.dat") against reading those files'
// bytes, and building the minimal root against fwrite of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BgTilesetsManager.h"
#include "EditorMap.h"
#include "bench_ratio.h"
#include "fixtures.h"
#include "gfx.h"
#include "hardness_tiles.h"
#include "harness.h"
#include "paths.h"
#include "pluxini.h"
#include "sample_frames.h"
#include "sample_game.h"
#include "sample_writers.h"

namespace {

namespace fs = std::filesystem;

struct Sample {
  harness::TempDir root;
  std::vector<fs::path> startup_files;
  std::vector<std::vector<uint8_t>> minimal_tilesets;

  Sample() {
    SDL_LogSetAllPriority(SDL_LOG_PRIORITY_ERROR);
    sample::write_sample_game(root.path(), fs::path(QUODDLE_SOURCE_DIR) / "tools" / "story");
    if (!paths_init("bench", root.str().c_str(), nullptr)) std::abort();
    // Start-up reads a root written long before; a directory changed within
    // the last second is listed again on every case-insensitive miss.
    SDL_Delay(2100);
    if (gfx_init(true, true, "Tiles/Splash.bmp") != 0) std::abort();
    fs::path game = root / "plux";
    for (const char* name : {"hard.dat", "plux.ini", "plux.dat"}) startup_files.push_back(game / name);
    // The tilesets, and the frames the "plux.ini" pass loads at once.
    for (const auto& entry : fs::directory_iterator(game / "tiles"))
      if (entry.path().filename().string().starts_with("Ts")) startup_files.push_back(entry.path());
    for (const auto& entry : fs::directory_iterator(game / "graphics" / "status"))
      if (entry.path().filename().string().starts_with("bar-")) startup_files.push_back(entry.path());
    for (int sheet = 1; sheet <= 41; sheet++)
      minimal_tilesets.push_back(sample::bmp_bytes(sample::tileset_picture(sheet, 50, 50).get()));
  }
};

Sample& sample_game() {
  static Sample instance;
  return instance;
}

void BM_ReadStartupBytes(benchmark::State& state) {
  const std::vector<fs::path>& files = sample_game().startup_files;
  std::vector<uint8_t> buffer(4 << 20);
  for (auto _ : state)
    for (const fs::path& file : files) {
      FILE* in = std::fopen(file.c_str(), "rb");
      while (std::fread(buffer.data(), 1, buffer.size(), in) == buffer.size()) {
      }
      std::fclose(in);
      benchmark::DoNotOptimize(buffer.data());
    }
}

void BM_LoadSampleWorld(benchmark::State& state) {
  sample_game();
  BgTilesetsManager tilesets;
  for (auto _ : state) {
    if (!tilesets.loadDefault()) std::abort();
    load_hard();
    // A fresh correction queue each time, as at start-up.
    pluxini_init(1000);
    load_batch(false);
    pluxini_quit();
    EditorMap map("plux.dat", "map.dat");
    benchmark::DoNotOptimize(map.load());
  }
}

void BM_WriteMinimalBytesPlain(benchmark::State& state) {
  const auto& tilesets = sample_game().minimal_tilesets;
  for (auto _ : state) {
    harness::TempDir dir;
    fs::create_directories(dir / "plux" / "graphics");
    fs::create_directories(dir / "plux" / "tiles");
    for (std::size_t i = 0; i < tilesets.size(); i++) {
      std::string name = "Ts" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1) + ".BMP";
      FILE* out = std::fopen((dir / "plux" / "tiles" / name).c_str(), "wb");
      std::fwrite(tilesets[i].data(), 1, tilesets[i].size(), out);
      std::fclose(out);
    }
  }
}

void BM_BuildMinimalRoot(benchmark::State& state) {
  sample_game();
  for (auto _ : state) {
    fixtures::Root root;
    root.minimal();
  }
}

BENCHMARK(BM_ReadStartupBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSampleWorld)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteMinimalBytesPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildMinimalRoot)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_ratio::run(
      argc, argv,
      {{"BM_LoadSampleWorld", "BM_ReadStartupBytes", 3}, {"BM_BuildMinimalRoot", "BM_WriteMinimalBytesPlain", 5}});
}
