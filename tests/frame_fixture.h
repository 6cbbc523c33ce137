// A playable world for the game-state, screen and frame tests: a data root
// whose Questlet is the base game, graphics on the dummy driver, a map file
// written through the engine's own writer, a script engine that records what
// the manager asks of it, a clock the test moves by hand and key events.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "QuestLet.h"
#include "app.h"
#include "brain.h"
#include "editor_screen.h"
#include "game_engine.h"
#include "game_state.h"
#include "gfx.h"
#include "harness.h"
#include "input.h"
#include "inventory.h"
#include "live_screen.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "paths.h"
#include "recording_engine.h"
#include "scripting.h"
#include "str_util.h"
#include "update_frame.h"

namespace frame_test {

namespace fs = std::filesystem;

inline std::string lower(std::string text) {
  strtolower(text);
  return text;
}

// The first script engine: scripts are "story/NAME.lua" files, each with
// the procedures the test declared; every load, run and resume is recorded
// ("run screen main"), and a run may call a test action.
struct RecordingEngine {
  static inline std::vector<std::string> events;
  static inline std::map<std::string, std::set<std::string>> procs;            // script -> procedures, lower case
  static inline std::map<std::string, std::function<void(int slot)>> actions;  // "script proc"
  static inline int datum = 0;

  static std::string name_of(int slot) {
    const scriptinfo* s = scripting_slot(slot);
    return s != nullptr ? s->name : "?";
  }
  static int allocate(void** data) {
    *data = &datum;
    return 1;
  }
  static void free_data(void*) {}
  static int load(const std::string& path, int) {
    events.push_back("load " + fs::path(path).stem().string());
    return 1;
  }
  static void kill(int) {}
  static int exists(int slot, const char* proc) {
    auto it = procs.find(name_of(slot));
    return it != procs.end() && it->second.count(lower(proc)) ? 1 : 0;
  }
  static int run(int slot, const char* proc) {
    std::string key = name_of(slot) + " " + lower(proc);
    events.push_back("run " + key);
    if (auto it = actions.find(key); it != actions.end()) it->second(slot);
    return 1;
  }
  static void resume(int slot) { events.push_back("resume " + name_of(slot)); }
  static void initialize(script_engine* e) { harness::install_script_engine<RecordingEngine>(e, "Recorder"); }
  static void quit() {}
  static void clear() {
    events.clear();
    procs.clear();
    actions.clear();
  }
};

// The clock behind game_GetTicks.
inline Uint32& ticks() {
  static Uint32 now = 1000;
  return now;
}
inline Uint32 test_ticks() { return ticks(); }

inline void register_resets() {
  static const bool registered = [] {
    harness::register_reset(game_state_reset);
    harness::register_reset(game_engine_reset);
    harness::register_reset(update_frame_reset);
    harness::register_reset(brain_table_reset);
    harness::register_reset(inventory_reset);
    return true;
  }();
  (void)registered;
}

class GameWorld {
 public:
  explicit GameWorld(int version = 108) {
    register_resets();
    base_ = harness::make_data_root(root_.path());
    fs::create_directories(base_ / "story");
    fs::create_directories(base_ / "Tiles");
    EXPECT_TRUE(paths_init("quoddle", root_.str().c_str(), base_.c_str()));
    EXPECT_EQ(gfx_init(true, true, "Tiles/Splash.bmp"), 0);
    g_questlet.unload();
    std::ofstream(paths_questletfile(g_questlet.map.map_dat), std::ios::binary | std::ios::trunc);
    RecordingEngine::clear();
    pluxlua_enabled = 1;
    scripting_set_lua_engine(RecordingEngine::initialize, RecordingEngine::quit);
    ticks() = 1000;
    game_set_tick_source(test_ticks);
    game_set_fixed_seed(1);
    game_init(version);
    attach();
  }
  ~GameWorld() {
    game_quit();
    g_questlet.unload();
    gfx_quit();
    paths_quit();
    pluxlua_enabled = 0;
    game_set_tick_source(nullptr);
  }
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  const fs::path& base() const { return base_; }

  // A script file with these procedures.
  void script(const std::string& name, std::initializer_list<const char*> procedures) {
    harness::write_file(base_ / "story" / (name + ".lua"), "");
    auto& set = RecordingEngine::procs[lower(name)];
    for (const char* p : procedures) set.insert(lower(p));
  }
  static void on_run(const std::string& script_and_proc, std::function<void(int slot)> action) {
    RecordingEngine::actions[lower(script_and_proc)] = std::move(action);
  }

  // Writes `screen` as record `record` and puts it on map square `square`.
  static void add_screen(int square, int record, const editor_screen& screen) {
    editor_screen kept = cur_ed_screen;
    cur_ed_screen = screen;
    save_screen(g_questlet.map.map_dat.c_str(), record);
    cur_ed_screen = kept;
    g_questlet.map.loc[square] = record;
  }

 private:
  harness::TempDir root_;
  fs::path base_;
};

// A key event as the main loop hands it to the input module.
inline void key(SDL_Scancode sc, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
  input_update(&e);
}

// An editor sprite with the fields placement reads most.
inline editor_sprite editor(int x, int y, int type, const char* script = "") {
  editor_sprite e;
  e.x = x;
  e.y = y;
  e.type = type;
  e.active = 1;
  e.size = 100;
  e.seq = 0;
  e.frame = 1;
  e.hard = 1;
  std::snprintf(e.script, sizeof e.script, "%s", script);
  return e;
}

inline int active_count() {
  int n = 0;
  for (const sp& s : spr) n += s.active ? 1 : 0;
  return n;
}

// The live sprite made from editor sprite `j`, 0 when none.
inline int live_from(int j) {
  for (int i = 1; i < static_cast<int>(spr.size()); i++)
    if (spr[i].active && spr[i].sp_index == j) return i;
  return 0;
}

}  // namespace frame_test
