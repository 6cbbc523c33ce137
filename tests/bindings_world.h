// World of the sprite, screen and table tests of the built-ins: the frame
// fixture's game under one rule set, PluxC scripts written as files and run
// by the real interpreter, and the one global `&r` that a script's
// "&r = call;" line leaves behind.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

#include "frame_fixture.h"
#include "pluxc.h"
#include "pluxc_bindings.h"

namespace bindings_test {

class ScriptWorld : public frame_test::GameWorld {
 public:
  static constexpr int RESULT_UNSET = 12345;

  explicit ScriptWorld(int version = 108) : GameWorld(version) { scripting_make_int("&r", RESULT_UNSET, 0); }

  void write(const std::string& name, std::string_view text) const {
    harness::write_file(base() / "story" / (name + ".c"), text);
  }

  // Writes `body` as the "main" of script "probe", loads it for `sprite`
  // and runs it; the slot it had (which may be free again by now).
  int run(std::string_view body, int sprite = 0) {
    write("probe", "void main()\n" + std::string(body));
    const int slot = scripting_load_script("probe", sprite, 0);
    EXPECT_NE(slot, 0) << "the probe script did not load";
    scripting_run_proc(slot, "main");
    return slot;
  }

  // `&r` after "&r = CALL;" run by a script of `sprite`. A `before` other
  // than RESULT_UNSET is the result the call finds (random(1, n) gives n),
  // so a call that leaves the result alone gives it back. The script is
  // killed afterwards.
  int result_of(std::string_view call, int sprite = 0, int before = RESULT_UNSET) {
    set_r(RESULT_UNSET);
    std::string body;
    if (before != RESULT_UNSET) body = "random(1, " + std::to_string(before) + ");\n";
    const int slot = run(body + "&r = " + std::string(call) + ";\n", sprite);
    if (scripting_slot(slot) != nullptr) scripting_kill_script(slot);
    return r();
  }

  static int r() {
    const int i = var_exists("&r", 0);
    return i != 0 ? play.var[i].var : INT_MIN;
  }
  static void set_r(int value) {
    if (const int i = var_exists("&r", 0)) play.var[i].var = value;
  }
};

}  // namespace bindings_test
