// Placeholder module: the Lua engine's global tables of game functions
// (`plux`, `object`, `yield`, `choice_menu`, `engine`). Until they land the
// tables exist empty, so "init.lua" and scripts find them.
#pragma once

struct lua_State;

// Registers the game tables as globals of `state`, before "init.lua" runs.
void pluxlua_bind_init(lua_State* state);
