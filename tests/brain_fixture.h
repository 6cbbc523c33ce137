// World of the brain, movement, combat, warp and player tests: the frame
// fixture's game (recording script engine, hand-moved clock, dummy display)
// plus in-memory pictures, sequences and hardness cells set directly.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "brain.h"
#include "brain_human.h"
#include "frame_fixture.h"
#include "game_choice.h"
#include "game_engine.h"
#include "game_state.h"
#include "gfx_sprites.h"
#include "input.h"
#include "inventory.h"
#include "live_screen.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "sound_recorder.h"

namespace brain_test {

// Sequence `n` becomes active with one frame showing picture `n`, whose hard
// box is `hardbox` (relative to the anchor).
inline void sequence_with_box(int n, rect hardbox = {}) {
  seq[n].is_active = 1;
  seq[n].len = 1;
  seq[n].frame[1] = static_cast<int16_t>(n);
  k[n].hardbox = hardbox;
}

inline void set_hard(int screen_x, int y, int value) {
  screen_hitmap[screen_x - playl][y] = static_cast<unsigned char>(value);
}

// A sprite showing sequence `pseq` (0: no picture).
inline int make_sprite(int x, int y, int brain = 0, int pseq = 0) {
  int n = add_sprite(x, y, brain, pseq, pseq != 0 ? 1 : 0);
  EXPECT_NE(n, 0);
  return n;
}

using frame_test::key;

inline void clear_buttons() { std::memset(&sjoy, 0, sizeof sjoy); }

class BrainWorld : public frame_test::GameWorld {
 public:
  explicit BrainWorld(int version = 108) : GameWorld(108) {
    static const bool registered = [] {
      harness::register_reset(brain_human_reset);
      return true;
    }();
    (void)registered;
    // The recording engine is only started under the 1.08 rules; the
    // other rule set is switched to afterwards.
    dversion = version;
    brain_human_reset();
    game_engine_rules_reset();
    game_choice.active = 0;
    weapon_script = magic_script = 0;
    std::memset(screen_hitmap, 0, sizeof screen_hitmap);
    clear_buttons();
    base_timing = 4;
    thisTickCount = 10000;
    lastTickCount = 9984;
    mode = MODE_PLAY;
  }
  // The slot of the last load of `name`, 0 when none.
  static int slot_of(const std::string& name) {
    for (int s = 1; s < MAX_SCRIPTS; s++)
      if (const scriptinfo* info = scripting_slot(s); info != nullptr && info->name == name) return s;
    return 0;
  }
  // Loads `name` (declared with `procedures`) and attaches it to `sprite`.
  int attach_script(int sprite, const std::string& name, std::initializer_list<const char*> procedures) {
    script(name, procedures);
    int slot = scripting_load_script(name, sprite, 1);
    EXPECT_NE(slot, 0) << name;
    return slot;
  }
  static std::vector<std::string>& events() { return frame_test::RecordingEngine::events; }
  static bool happened(const std::string& event) {
    const auto& e = events();
    return std::find(e.begin(), e.end(), event) != e.end();
  }
  static int count(const std::string& event) {
    const auto& e = events();
    return static_cast<int>(std::count(e.begin(), e.end(), event));
  }
};

}  // namespace brain_test
