// Script manager: owns the engine list, the script slots, the script variable
// table's discipline, the engine's bindings into it and the timed callbacks.
// The single door between engine and scripts; never interprets script text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Program-wide switches set while the game data loads.
extern int pluxc_enabled;
extern int pluxlua_enabled;

inline constexpr int MAX_SCRIPTS = 200;    // slots 1..199
inline constexpr int MAX_CALLBACKS = 100;  // callbacks 1..99
inline constexpr int MAX_VARS = 250;       // variables 1..249
inline constexpr int SCRIPT_SPRITE_PERSISTENT = 1000;

// One script engine: its name, file extensions and operations.
struct script_engine {
  int active = 0;
  std::string name;
  std::vector<std::string> extensions;
  int (*allocate_data)(void** data) = nullptr;  // nonzero on success
  void (*free_data)(void* data) = nullptr;
  int (*load_script)(const std::string& path, int script) = nullptr;  // nonzero on success
  void (*kill_script)(int script) = nullptr;
  int (*script_proc_exists)(int script, const char* proc) = nullptr;
  int (*run_script_proc)(int script, const char* proc) = nullptr;
  void (*resume_script)(int script) = nullptr;
};

// One loaded script. `generation` tells successive loads of one slot apart.
struct scriptinfo {
  std::string name;  // lower-cased
  int sprite = 0;    // 0 none, a live sprite, or SCRIPT_SPRITE_PERSISTENT
  script_engine* engine = nullptr;
  void* data = nullptr;
  unsigned generation = 0;
};

// One script variable, stored in the player record.
struct varman {
  int var;
  char name[20];  // with its "&", at most 19 characters
  int scope;      // 0 global, else the owning slot
  char active;
};

// One timer.
struct call_back {
  int owner;
  int active;
  int type;
  char name[20];  // procedure to run; empty resumes the owner once
  int offset;
  int min;
  int max;
  int lifespan;
  uint32_t timer;  // due time; 0 while not armed
};

void scripting_init();
void scripting_quit();
// Lets the Lua engine take the first entry when it is switched on.
void scripting_set_lua_engine(void (*initialize)(script_engine* engine), void (*quit)());
const script_engine* scripting_engine(int index);

// "" when the engine has no file for the script.
std::string scripting_find_script_for_engine(const script_engine& engine, std::string_view filename);
int scripting_load_script(std::string_view filename, int sprite, int set_sprite);
int scripting_proc_exists(int script, const char* proc);
int scripting_run_proc(int script, const char* proc);
void scripting_resume_script(int script);

// The script in slot `script`, null when the slot is empty or out of range.
scriptinfo* scripting_slot(int script);
// True while `script` still holds the load that had `generation`.
bool scripting_slot_is(int script, unsigned generation);

// A script kept to be resumed later (by a text, a button or picture wait, a
// fade, the bow, a scripted move, the choice menu): its slot and the load it
// held, so that a script loaded into the slot meanwhile is never resumed.
struct script_ticket {
  int slot = 0;  // 0: nobody waits
  unsigned generation = 0;
  bool operator==(const script_ticket&) const = default;
};
// The ticket of the load now in `script`; one that resumes nothing for an
// empty slot.
script_ticket scripting_ticket(int script);
// Resumes the ticket's script when its slot still holds that load; false
// when nothing was resumed.
bool scripting_resume_ticket(script_ticket ticket);
// Resumes it in the callback pass of the next frame instead: for wake-ups
// that come from inside another script's work, and for waits that had
// nothing to wait on, which would otherwise spin within one frame.
void scripting_resume_next_frame(script_ticket ticket);
// True the first time a wait at line `line` of script `name` found no free
// callback to wake it: the error is told once per line, not once per pass
// of the script's loop.
bool scripting_first_unwakeable_wait(std::string_view name, int line);

void scripting_kill_script(int script);
void scripting_kill_scripts_owned_by(int sprite);
void kill_scripts_with_inactive_sprites();
void scripting_kill_all_scripts();
void scripting_kill_all_scripts_for_real();

// Variables.
extern std::string scripting_error;
int scripting_make_int(std::string_view name, int value, int scope);
int var_exists(std::string_view name, int scope);
int search_var_with_this_scope(std::string_view name, int scope);  // -1 when none is visible
void var_replace(std::string& line, int scope);
void attach();
void kill_all_vars();
// Writers of `play.var` outside this module call this after they activate,
// rename or rescope entries (a loaded game, a debug editor), so that kept
// lookups are redone; clearing or removing entries is noticed without it.
void scripting_vars_changed();

// Callbacks.
int scripting_add_callback(std::string_view name, int min, int max, int script);
void scripting_process_callbacks();
void scripting_kill_callback(int cb);
void scripting_kill_callbacks(int script);
void kill_returning_stuff(int script);
void scripting_kill_callbacks_owned_by_script(int script);
// Null outside 1..99.
const call_back* scripting_callback(int cb);
// The clock the callbacks measure against (null: the game clock).
void scripting_set_clock(uint32_t (*clock)());
