// A playable world for the Lua game table tests: the built-in tests' script
// game world (graphics on the dummy driver, a hand-moved clock, the game
// started, frames stepped by hand) with the real Lua engine and the staged
// "init.lua" in front of PluxC, Lua scripts written into its base game, and
// a `plux.note`, called as the game's own functions are, that records what a
// script hands it.
#pragma once

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "pluxlua.h"
#include "script_game_world.h"
#include "scripting.h"

namespace lua_game {

// What scripts passed to `plux.note`, one entry per call, values joined by " ".
inline std::vector<std::string>& notes() {
  static std::vector<std::string> kept;
  return kept;
}

inline int note(lua_State* state) {
  std::string line;
  for (int i = 1; i <= lua_gettop(state); i++) {
    if (i > 1) line += ' ';
    line += luaL_tolstring(state, i, nullptr);
    lua_pop(state, 1);
  }
  notes().push_back(line);
  return 0;
}

class LuaGameWorld : public script_game::ScriptGameWorld {
 public:
  LuaGameWorld() : ScriptGameWorld(108) {
    // The game started with the recording engine; start the manager again
    // with the real Lua engine first.
    scripting_kill_all_scripts_for_real();
    scripting_quit();
    scripting_set_lua_engine(pluxlua_initialize, pluxlua_quit);
    scripting_init();
    EXPECT_NE(luaVM, nullptr);
    if (luaVM != nullptr) {
      lua_getglobal(luaVM, "plux");
      pluxlua_push_game_function(luaVM, note);
      lua_setfield(luaVM, -2, "note");
      lua_pop(luaVM, 1);
    }
    notes().clear();
  }

  // Writes story/NAME.lua of the base game and loads it for SPRITE: its slot.
  int load(const std::string& name, std::string_view text, int sprite = 0) const {
    harness::write_file(base() / "story" / (name + ".lua"), text);
    const int slot = scripting_load_script(name, sprite, 1);
    EXPECT_NE(slot, 0) << "script " << name << " did not load";
    return slot;
  }
  // Loads a script whose "main" is BODY (its first line is line 2) and runs it.
  int run(const std::string& name, std::string_view body, int sprite = 0) const {
    const int slot = load(name, "function main()\n" + std::string(body) + "\nend\n", sprite);
    scripting_run_proc(slot, "main");
    return slot;
  }
};

// The values CHUNK returns when run in the game's state outside any script,
// each as tostring gives it, joined by ", "; "" for no value; "error: " and
// the message when it raised one.
inline std::string eval(const std::string& chunk) {
  const int top = lua_gettop(luaVM);
  std::string text;
  if (luaL_loadstring(luaVM, chunk.c_str()) != LUA_OK || lua_pcall(luaVM, 0, LUA_MULTRET, 0) != LUA_OK) {
    text = std::string("error: ") + lua_tostring(luaVM, -1);
  } else {
    for (int i = top + 1; i <= lua_gettop(luaVM); i++) {
      if (i > top + 1) text += ", ";
      text += luaL_tolstring(luaVM, i, nullptr);
      lua_pop(luaVM, 1);
    }
  }
  lua_settop(luaVM, top);
  return text;
}

inline std::string n(int value) { return std::to_string(value); }

// An active sprite at (x, y) with brain 0: its number.
inline int live_sprite(int x = 200, int y = 200) {
  const int n = add_sprite(x, y, 0, 0, 0);
  EXPECT_NE(n, 0);
  return n;
}

}  // namespace lua_game
