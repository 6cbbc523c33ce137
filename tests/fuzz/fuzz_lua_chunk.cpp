// A Lua script ("name.lua") loaded through "init.lua" into its own sandboxed
// environment, which runs the chunk; its procedures looked up, then killed.
// The state gets an instruction and a memory budget, so a chunk that loops
// or grows for ever ends in a Lua error instead of stalling the run.
#include <lua.hpp>

#include <cstdlib>

#include "fuzz_world.h"
#include "game_state.h"
#include "pluxlua.h"
#include "scripting.h"

namespace {

constexpr int INSTRUCTION_BUDGET = 1'000'000;
constexpr std::size_t MEMORY_BUDGET = 64u << 20;

struct Budget {
  lua_Alloc real = nullptr;
  void* real_data = nullptr;
  std::size_t used = 0;
} budget;

void* budgeted_alloc(void*, void* block, std::size_t old_size, std::size_t new_size) {
  // For a new block `old_size` is a type tag, not a size.
  const std::size_t held = block != nullptr ? old_size : 0;
  if (new_size > held && budget.used + (new_size - held) > MEMORY_BUDGET) return nullptr;
  void* result = budget.real(budget.real_data, block, old_size, new_size);
  if (result != nullptr || new_size == 0) budget.used = budget.used - held + new_size;
  return result;
}

void out_of_instructions(lua_State* state, lua_Debug*) { luaL_error(state, "instruction budget spent"); }

void start_lua() {
  fuzz::start_world();
  dversion = 108;
  pluxc_enabled = 0;
  pluxlua_enabled = 1;
  scripting_set_lua_engine(pluxlua_initialize, pluxlua_quit);
  scripting_init();
  budget.real = lua_getallocf(luaVM, &budget.real_data);
  budget.used = static_cast<std::size_t>(lua_gc(luaVM, LUA_GCCOUNT, 0)) * 1024;
  lua_setallocf(luaVM, budgeted_alloc, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = (start_lua(), true);
  (void)started;
  fuzz::write_input("story/fuzz.lua", fuzz::input(data, size));
  lua_sethook(luaVM, out_of_instructions, LUA_MASKCOUNT, INSTRUCTION_BUDGET);
  const int slot = scripting_load_script("fuzz", 0, 0);
  if (slot != 0) {
    for (const char* proc : {"main", "talk"}) scripting_proc_exists(slot, proc);
    scripting_kill_script(slot);
  }
  lua_gc(luaVM, LUA_GCCOLLECT, 0);
  return 0;
}
