// Shared by the two PluxC loading targets: the script file written as
// story/fuzz with the given extension, loaded by the script manager and its
// procedures looked up, then killed.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "fuzz_world.h"
#include "game_state.h"
#include "scripting.h"

namespace fuzz {

inline void load_pluxc_script(std::span<const uint8_t> bytes, const std::string& extension) {
  static const bool started = [] {
    start_world();
    dversion = 108;
    pluxc_enabled = 1;
    pluxlua_enabled = 0;
    scripting_init();
    return true;
  }();
  (void)started;
  write_input("story/fuzz" + extension, bytes);
  const int slot = scripting_load_script("fuzz", 0, 0);
  if (slot == 0) return;
  for (const char* proc : {"main", "talk", "no_such_procedure"}) scripting_proc_exists(slot, proc);
  scripting_kill_script(slot);
}

}  // namespace fuzz
