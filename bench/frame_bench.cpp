// Cost of one frame step on a sample-game screen, headless and not shown:
// N live sprites on looping four-frame 40 x 40 sequences at seeded places in
// the playfield, one in five scaled, all drawn, brain 0; 8-bit and true
// colour. Measured against the frame budget of 60 frames a second, against
// each other (300 vs 3000, no quadratic step) and, for an empty screen,
// against one copy of the 640 x 480 background made in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "QuestLet.h"
#include "app.h"
#include "bench_ratio.h"
#include "game_engine.h"
#include "game_state.h"
#include "gfx.h"
#include "gfx_sprites.h"
#include "live_screen.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "paths.h"
#include "scripting.h"
#include "update_frame.h"

// The large program's capacity; each measurement sizes the table itself.
extern const int MAX_LIVE_SPRITES = 3000;

namespace {

namespace fs = std::filesystem;

constexpr int LOOP_SEQUENCE = 40;
constexpr int FIRST_PICTURE = 100;
constexpr int PICTURE_SIZE = 40;
constexpr double FRAME_BUDGET_MS = 1000.0 / 60.0;

Uint32 bench_now = 1000;
Uint32 bench_ticks() { return bench_now; }

// The sample game's first screen with the graphics in one colour mode.
class Screen {
 public:
  explicit Screen(bool true_colour) {
    const fs::path root = fs::path(QUODDLE_BUILD_DIR) / "bin";
    truecolor = true_colour ? 1 : 0;
    ok_ = paths_init("frame_bench", root.c_str(), (root / "plux").c_str()) &&
          gfx_init(true, true, "Tiles/Splash.bmp") == 0;
    if (!ok_) return;
    g_questlet.load("");
    g_questlet.map.load();
    game_set_tick_source(bench_ticks);
    game_set_fixed_seed(1);
    game_init(108);
    attach();
    *pplayer_map = 1;
    game_load_screen(g_questlet.map.loc_at(1));
    draw_screen_game_background();
    make_sequence();
    mode = MODE_PLAY;
  }
  ~Screen() {
    for (int f = 0; f < 4; f++) {
      delete GFX_k[FIRST_PICTURE + f].k;
      GFX_k[FIRST_PICTURE + f].k = nullptr;
    }
    if (ok_) game_quit();
    g_questlet.unload();
    gfx_quit();
    paths_quit();
  }
  bool ok() const { return ok_; }

  // `count` sprites in a table of `capacity` slots.
  static void populate(int capacity, int count) {
    spr = std::vector<sp>(std::size_t(capacity));
    live_sprites_manager_init();
    std::mt19937 places(7);
    std::uniform_int_distribution<int> x(playl, playx - 1), y(0, playy - 1);
    for (int i = 0; i < count; i++) {
      int h = add_sprite(x(places), y(places), 0, LOOP_SEQUENCE, 1);
      if (h == 0) break;
      spr[h].seq = LOOP_SEQUENCE;
      spr[h].timing = 0;
      if (i % 5 == 0) spr[h].size = 150;
    }
  }

 private:
  static void make_sequence() {
    sequence& s = seq[LOOP_SEQUENCE];
    s = sequence{};
    for (int f = 1; f <= 4; f++) {
      // In the display's format, as the frame loader leaves pictures, with a
      // keyed white border as drawn frames have.
      const Uint32 format = g_display->getFormat();
      SDL_Surface* picture =
          SDL_CreateRGBSurfaceWithFormat(0, PICTURE_SIZE, PICTURE_SIZE, SDL_BITSPERPIXEL(format), format);
      if (picture->format->palette != nullptr) SDL_SetPaletteColors(picture->format->palette, GFX_ref_pal, 0, 256);
      const Uint32 white = SDL_MapRGB(picture->format, 255, 255, 255);
      SDL_FillRect(picture, nullptr, white);
      SDL_Rect body{4, 4, PICTURE_SIZE - 8, PICTURE_SIZE - 8};
      SDL_FillRect(picture, &body, SDL_MapRGB(picture->format, 60 * f, 255 - 50 * f, 90));
      SDL_SetColorKey(picture, SDL_TRUE, white);
      const int pic = FIRST_PICTURE + f - 1;
      GFX_k[pic].k = g_display->upload(picture);
      k[pic].box = {0, 0, PICTURE_SIZE, PICTURE_SIZE};
      k[pic].xoffset = PICTURE_SIZE / 2;
      k[pic].yoffset = PICTURE_SIZE - 5;
      s.frame[f] = int16_t(pic);
      s.delay[f] = 50;
    }
    s.frame[5] = -1;
    s.len = 4;
    s.is_active = 1;
  }

  bool ok_ = false;
};

void frames(benchmark::State& state, bool true_colour, int capacity, int count) {
  Screen screen(true_colour);
  if (!screen.ok()) {
    state.SkipWithError("the sample game or the graphics did not start");
    return;
  }
  Screen::populate(capacity, count);
  for (auto _ : state) {
    bench_now += 16;
    updateFrame();
  }
}

void background_copy(benchmark::State& state, bool true_colour) {
  Screen screen(true_colour);
  if (!screen.ok()) {
    state.SkipWithError("the graphics did not start");
    return;
  }
  for (auto _ : state) {
    IOGFX_backbuffer->blitNoColorKey(IOGFX_background, nullptr, nullptr);
    benchmark::ClobberMemory();
  }
}

void register_mode(const char* name, bool true_colour) {
  const std::string m = name;
  benchmark::RegisterBenchmark(("frame_300_" + m).c_str(), frames, true_colour, 300, 300)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("frame_3000_" + m).c_str(), frames, true_colour, 3000, 3000)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("frame_empty_" + m).c_str(), frames, true_colour, 300, 0)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("background_copy_" + m).c_str(), background_copy, true_colour)
      ->Unit(benchmark::kMicrosecond);
}

void print_share(const std::map<std::string, double>& s, const std::string& name, double limit_percent) {
  auto it = s.find(name);
  if (it == s.end()) return;
  double ms = it->second / 1000.0;  // the runs report microseconds
  double percent = ms / FRAME_BUDGET_MS * 100.0;
  std::printf("%-28s %8.3f ms = %5.1f%% of the frame budget (limit %.0f%%)%s\n", name.c_str(), ms, percent,
              limit_percent, percent <= limit_percent ? "" : "  OVER");
}

void print_ratio(const std::map<std::string, double>& s, const std::string& a, const std::string& b, double limit) {
  auto x = s.find(a), y = s.find(b);
  if (x == s.end() || y == s.end() || y->second <= 0) return;
  double value = x->second / y->second;
  std::printf("%-28s / %-24s = %6.2fx (limit %.0fx)%s\n", a.c_str(), b.c_str(), value, limit,
              value <= limit ? "" : "  OVER");
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  register_mode("8bit", false);
  register_mode("truecolour", true);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench_ratio::Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();
  const auto& s = recorder.seconds();
  for (const char* m : {"8bit", "truecolour"}) {
    const std::string mode = m;
    print_share(s, "frame_300_" + mode, 4);
    print_share(s, "frame_3000_" + mode, 25);
    print_ratio(s, "frame_3000_" + mode, "frame_300_" + mode, 12);
    print_ratio(s, "frame_empty_" + mode, "background_copy_" + mode, 3);
  }
  return 0;
}
