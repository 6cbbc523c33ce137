// The Lua engine's global tables of game functions: `plux` (the general game
// functions), `object` (sprite, editor-sprite and sound-voice properties and
// the sprite methods), `yield` (calls after which the script waits),
// `choice_menu` and `engine`. They only arm what resumes a waiting script;
// suspending the coroutine is the start-up script's job.
#pragma once

struct lua_State;

// Registers the game tables as globals of `state`, before "init.lua" runs.
void pluxlua_bind_init(lua_State* state);
