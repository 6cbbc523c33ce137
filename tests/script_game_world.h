// A playable world for the text, game and sound built-in tests: the frame
// tests' world (graphics on the dummy driver, a hand-moved clock, the game
// started) with PluxC scripts written into its base game, run by the real
// interpreter against the whole built-in table, and frames stepped by hand.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

#include "fixtures.h"
#include "frame_fixture.h"
#include "harness.h"
#include "pluxc.h"
#include "scripting.h"

namespace script_game {

using frame_test::ticks;

class ScriptGameWorld : public frame_test::GameWorld {
 public:
  explicit ScriptGameWorld(int version = 108) : GameWorld(version) { mode = MODE_PLAY; }

  // Writes `body` as the "main" of script `name`; `procedures` follow main
  // in the file.
  void write(const std::string& name, std::string_view body, std::string_view procedures = "") const {
    std::string text = "void main()\n{\n";
    text.append(body);
    text += "}\n";
    text.append(procedures);
    fixtures::write_script(base() / "story" / name, text);
  }
  // Writes it and loads it for `sprite`: its slot.
  int load(const std::string& name, std::string_view body, int sprite = 0, std::string_view procedures = "") {
    write(name, body, procedures);
    const int slot = scripting_load_script(name, sprite, 0);
    EXPECT_NE(slot, 0) << "script " << name << " did not load";
    return slot;
  }
  // Loads it and runs its "main".
  int run(const std::string& name, std::string_view body, int sprite = 0, std::string_view procedures = "") {
    const int slot = load(name, body, sprite, procedures);
    scripting_run_proc(slot, "main");
    return slot;
  }

  // `count` frames of `step` ms of the game clock.
  static void frames(int count, Uint32 step = 16) {
    for (int i = 0; i < count; i++) {
      ticks() += step;
      updateFrame();
    }
  }
};

// The value of global `name`; INT_MIN when there is none.
inline int global(std::string_view name) {
  const int i = var_exists(name, 0);
  return i ? play.var[i].var : INT_MIN;
}

// A global a script writes, so the test sees how far it got and what it got.
inline void make_global(std::string_view name, int value = 0) { scripting_make_int(name, value, 0); }

}  // namespace script_game
