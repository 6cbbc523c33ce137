// A save game "save1.dat" loaded into the sample game, started once as the
// program starts it: what a load rebuilds (map index, palette, tilesets,
// items, the saved screen) is put back to the sample game's before the next
// input, and no script outlives the load.
#include <string>

#include "QuestLet.h"
#include "fuzz_world.h"
#include "game_state.h"
#include "hardness_tiles.h"
#include "paths.h"
#include "pluxini.h"
#include "savegame.h"
#include "scripting.h"

namespace {

constexpr int SLOT = 1;
constexpr int CORRECTIONS = 1000;

void start_game() {
  fuzz::start_world(fuzz::Graphics::on);
  g_questlet.load(paths_getquestletdir());
  pluxini_init(CORRECTIONS);
  load_batch(false);
  load_hard();
  g_questlet.map.load();
  pluxc_enabled = 1;
  pluxlua_enabled = 0;
  game_init(108);
  attach();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = (start_game(), true);
  (void)started;
  // The Questlet's copy of a slot, which loading finds when no per-user one exists.
  fuzz::write_input("save" + std::to_string(SLOT) + ".dat", fuzz::input(data, size));
  savegame_reset();
  last_saved_game = 0;  // else the load first credits play time to the input's file
  load_game(SLOT);
  scripting_kill_all_scripts_for_real();
  g_questlet.map = EditorMap("plux.dat", "map.dat");
  g_questlet.map.load();
  return 0;
}
