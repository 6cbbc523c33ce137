// Placeholder bodies until the Lua game tables land: each table is created
// empty as a global of the state.
#include "pluxlua_bindings.h"

#include <lua.hpp>

#include <initializer_list>

void pluxlua_bind_init(lua_State* state) {
  for (const char* table : {"plux", "object", "yield", "choice_menu", "engine"}) {
    lua_newtable(state);
    lua_setglobal(state, table);
  }
}
