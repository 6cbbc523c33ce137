// The Lua engine's global tables of game functions: `plux` (the general game
// functions), `object` (sprite, editor-sprite and sound-voice properties and
// the sprite methods), `yield` (calls after which the script waits),
// `choice_menu` and `engine`. They only arm what resumes a waiting script;
// suspending the coroutine is the start-up script's job.
#pragma once

struct lua_State;

// Registers the game tables as globals of `state`, before "init.lua" runs.
void pluxlua_bind_init(lua_State* state);

// Pushes the names a script reads as properties of each kind of object
// ({sprite = {name = true, ...}, editor_sprite = ..., soundbank = ...}): the
// start-up script lets them win over methods of the same name.
void pluxlua_push_property_names(lua_State* state);
