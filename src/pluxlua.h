// Lua engine: owns the game's one Lua state, the Lua engine record and the
// stack of script slots that are inside a Lua call. It does not know how a
// Lua script is laid out: the start-up file "init.lua" loads, runs, resumes
// and looks procedures up, this module only calls it. Never lets a Lua error
// reach the program unprotected.
#pragma once

#include <string_view>

struct lua_State;
struct script_engine;

// The game's Lua state, null before start-up and after shutdown.
extern lua_State* luaVM;
// The engine record that start-up filled, null after shutdown.
extern script_engine* lua_engine;
// The slot of the Lua script running now, -1 when none: the calling script
// of every game function a Lua script calls.
extern int current_lua_script;

// Fills `engine`, creates the state, registers the game tables and runs "init.lua".
void pluxlua_initialize(script_engine* engine);
void pluxlua_quit();

// The current line of the outermost of the first ten calling levels of
// `state`; -8888 when that level has no line information, -9999 when the
// state has no calling level.
int pluxlua_get_current_line(lua_State* state);

// Runs one line typed into the debug interface's Lua console, with the
// global `player` set to the player's sprite object first.
void pluxlua_execute_one_liner(std::string_view text);

// Pushes FUNCTION as the game function scripts call: what it raises names
// the calling script's line, and a script killed during its own call can no
// longer call it.
void pluxlua_push_game_function(lua_State* state, int (*function)(lua_State*));

// Logs `intro`, then `message` (cut to 96 characters and "..." from 100 on).
void lua_report_error(std::string_view intro, std::string_view message);
