// World of the sprite, screen and table tests of the built-ins: the script
// game world, with every probe script run as "probe" and the one global
// `&r` that its "&r = call;" line leaves behind.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

#include "pluxc_bindings.h"
#include "script_game_world.h"

namespace bindings_test {

class ScriptWorld : public script_game::ScriptGameWorld {
 public:
  static constexpr int RESULT_UNSET = 12345;

  explicit ScriptWorld(int version = 108) : ScriptGameWorld(version) { script_game::make_global("&r", RESULT_UNSET); }

  // Runs `body` as the "main" of script "probe" loaded for `sprite`; the
  // slot it had (which may be free again by now). Its first line is line 3.
  int run(std::string_view body, int sprite = 0) { return ScriptGameWorld::run("probe", body, sprite); }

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

  static int r() { return script_game::global("&r"); }
  static void set_r(int value) {
    if (const int i = var_exists("&r", 0)) play.var[i].var = value;
  }
};

}  // namespace bindings_test
