// The shared fuzz world: built in a fresh temporary directory that is removed
// when the target exits; the sample game's large read-only folders are linked,
// never written.
#include "fuzz_world.h"

#include <SDL.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "app.h"
#include "debug.h"
#include "gfx.h"
#include "paths.h"

namespace fuzz {

namespace {

fs::path root;
fs::path game;
bool graphics_started = false;

void remove_root() {
  if (graphics_started) gfx_quit();
  paths_quit();
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

// Only what ends the program is worth printing: every input is a bad file,
// and the loaders' reports of them would drown the fuzzer's own output.
// QUODDLE_FUZZ_LOG=1 prints everything, to follow one input that failed.
SDL_LogPriority shown_priority = SDL_LOG_PRIORITY_CRITICAL;

void quiet_log(void*, int, SDL_LogPriority priority, const char* message) {
  if (priority >= shown_priority) std::fprintf(stderr, "%s\n", message);
}

// Starting SDL's video resets the priorities, so this runs again after it.
void quiet_logging() {
  SDL_LogSetOutputFunction(quiet_log, nullptr);
  SDL_LogSetAllPriority(shown_priority);
}

void build_game_tree() {
  const fs::path sample = QUODDLE_FUZZ_SAMPLE_GAME;
  for (const char* folder : {"graphics", "tiles", "sound"})
    fs::create_directory_symlink(sample / folder, game / folder);
  for (const char* file : {"plux.ini", "plux.dat", "map.dat", "hard.dat"}) fs::copy_file(sample / file, game / file);
  fs::copy(sample / "story", game / "story");
}

}  // namespace

void start_world(Graphics graphics) {
  if (root.empty()) {
    std::string pattern = (fs::temp_directory_path() / "quoddle-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    game = root / "plux";
    fs::create_directories(game);
    std::atexit(remove_root);
    build_game_tree();
    // Saves and settings go to the per-user folders, kept inside the world.
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (const char* log = std::getenv("QUODDLE_FUZZ_LOG"); log != nullptr && *log == '1')
      shown_priority = SDL_LOG_PRIORITY_VERBOSE;
    quiet_logging();
    sound_on = 0;
    joystick = 0;
    if (!paths_init(nullptr, root.c_str(), game.c_str())) throw std::runtime_error("paths_init failed");
    fs::create_directories(paths_getuserappdir());
  }
  if (graphics == Graphics::on && !graphics_started) {
    truecolor = 1;
    dbg.debug_goodshadows = true;
    if (gfx_init(true, true, "tiles/Splash.bmp") != 0) throw std::runtime_error("gfx_init failed");
    graphics_started = true;
    quiet_logging();
  }
}

const fs::path& game_dir() { return game; }

void write_input(const fs::path& relative, std::span<const uint8_t> bytes) {
  const fs::path file = game / relative;
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace fuzz
