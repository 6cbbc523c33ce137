// Plugs a test's stand-in script engine into the script manager: the
// stand-in keeps its operations as static members and its own record of what
// the manager asked, and this wires them up. Never loads or runs a script.
#pragma once

#include "scripting.h"

namespace harness {

// `Engine` has static allocate, free_data, load, kill, exists, run and
// resume; the engine takes "lua" files under `name`.
template <class Engine>
void install_script_engine(script_engine* e, const char* name) {
  e->active = 1;
  e->name = name;
  e->extensions = {"lua"};
  e->allocate_data = Engine::allocate;
  e->free_data = Engine::free_data;
  e->load_script = Engine::load;
  e->kill_script = Engine::kill;
  e->script_proc_exists = Engine::exists;
  e->run_script_proc = Engine::run;
  e->resume_script = Engine::resume;
}

}  // namespace harness
