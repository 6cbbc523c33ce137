// Lua engine: owns the game's one Lua state, the Lua engine record and the
// stack of script slots that are inside a Lua call. Script loading, running,
// resuming and procedure lookup are the functions that "init.lua" defines;
// this module calls them and reports what they answer. Every call into the
// state is protected, so no Lua error reaches the program's own frames, and
// the engine operations stay re-entrant: a Lua script may run, resume or
// kill scripts, its own included, from inside its call. What keeps scripts
// in their sandbox lives here, out of their reach: script files are
// confined and opened here, and every game function is called through here.
#include "pluxlua.h"

#include <SDL.h>

#include <lua.hpp>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "io_util.h"
#include "paths.h"
#include "pluxlua_bindings.h"
#include "scripting.h"
#include "str_util.h"

lua_State* luaVM = nullptr;
script_engine* lua_engine = nullptr;
int current_lua_script = -1;

// The per-script data of the engine record; nothing reads it.
struct luainfo {
  int script_loaded;
};

// One call into a script, from the engine entering it until it returns or yields.
struct ScriptCallRecord {
  int slot = 0;
  bool killed = false;  // its script was killed while the call was in progress
  // Run since the engine entered the script, those of the calls it made included.
  long long instructions = 0;
  std::string stopped_at;  // "NAME.lua:LINE" once it was stopped as a runaway
};

static constexpr int LUA_SCRIPT_STACK_SIZE = 200;
static std::array<ScriptCallRecord, LUA_SCRIPT_STACK_SIZE> lua_script_stack{};
static int lua_script_p = -1;

// About a second of work: a call that runs this many instructions without
// giving control back to the engine is taken to loop for ever and is stopped.
static constexpr long long MAX_INSTRUCTIONS_WITHOUT_YIELD = 100'000'000;
// How often the instruction count hook is called; cheap enough to keep on.
static constexpr int INSTRUCTIONS_PER_HOOK_CALL = 4096;

// Messages of 100 characters and more are cut to this many and "...".
static constexpr std::size_t REPORT_WHOLE_BELOW = 100;
static constexpr std::size_t REPORT_CUT_TO = 96;
// The call levels tried for a line number, outermost first.
static constexpr int CURRENT_LINE_LEVELS = 10;
static constexpr int NO_LINE_INFORMATION = -8888;
static constexpr int NO_CALLING_LEVEL = -9999;

// ---- The small layer over the C API ----------------------------------------

struct StateCloser {
  void operator()(lua_State* state) const { lua_close(state); }
};
static std::unique_ptr<lua_State, StateCloser> owned_vm;

// Puts the stack back to its height at construction, whatever a call left.
class StackGuard {
 public:
  explicit StackGuard(lua_State* state) : state_(state), top_(lua_gettop(state)) {}
  ~StackGuard() { lua_settop(state_, top_); }
  StackGuard(const StackGuard&) = delete;
  StackGuard& operator=(const StackGuard&) = delete;
  int base() const { return top_; }

 private:
  lua_State* state_;
  int top_;
};

// The value at `index` as text, without calling metamethods (which could
// raise an error of their own); a missing, nil or boolean value is no message
// and any other value is described.
static std::string value_text(lua_State* state, int index) {
  if (index == 0 || lua_isnoneornil(state, index) || lua_isboolean(state, index)) return "(no message given)";
  if (lua_type(state, index) == LUA_TSTRING) {
    std::size_t length = 0;
    const char* text = lua_tolstring(state, index, &length);
    return std::string(text, length);
  }
  if (lua_type(state, index) == LUA_TNUMBER) {
    lua_pushvalue(state, index);  // converting in place would change the caller's value
    std::string text = lua_tostring(state, -1);
    lua_pop(state, 1);
    return text;
  }
  return std::string("(error object is a ") + luaL_typename(state, index) + " value)";
}

static std::string slot_name(int slot) {
  const scriptinfo* info = scripting_slot(slot);
  return info != nullptr ? info->name : std::string();
}

// ---- Reports and the current line -------------------------------------------

void lua_report_error(std::string_view intro, std::string_view message) {
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%.*s", static_cast<int>(intro.size()), intro.data());
  if (message.size() < REPORT_WHOLE_BELOW)
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%.*s", static_cast<int>(message.size()), message.data());
  else
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%.*s...", static_cast<int>(REPORT_CUT_TO), message.data());
}

int pluxlua_get_current_line(lua_State* state) {
  lua_Debug level_info;
  for (int level = CURRENT_LINE_LEVELS; level >= 1; level--) {
    if (!lua_getstack(state, level, &level_info)) continue;
    lua_getinfo(state, "l", &level_info);
    return level_info.currentline >= 0 ? level_info.currentline : NO_LINE_INFORMATION;
  }
  return NO_CALLING_LEVEL;
}

// ---- Game functions -------------------------------------------------------------

// The source of "init.lua"'s chunk: its functions are the engine's own
// wrappers, never the place an error is reported at.
static std::string init_source;

// Whether the function described ("Sl") is a script's: neither a C function
// nor one of "init.lua".
static bool is_script_level(const lua_Debug& level_info) {
  return level_info.currentline > 0 && init_source != level_info.source;
}

// Fills LEVEL_INFO ("Sl") with the first calling level that is a script's.
static bool find_script_level(lua_State* state, lua_Debug& level_info) {
  for (int level = 1; lua_getstack(state, level, &level_info); level++) {
    lua_getinfo(state, "Sl", &level_info);
    if (is_script_level(level_info)) return true;
  }
  return false;
}

// Raises the message on top of the stack from the first calling level that
// is a script's.
static int raise_at_script_level(lua_State* state) {
  lua_Debug level_info;
  if (find_script_level(state, level_info)) {
    lua_pushfstring(state, "%s:%d: ", level_info.short_src, level_info.currentline);
    lua_insert(state, -2);
    lua_concat(state, 2);
  }
  return lua_error(state);
}

// ---- Runaway scripts --------------------------------------------------------------

// Counting runs in a count hook of every thread: a coroutine takes the hook
// of the thread that creates it (lua_newthread copies it), so the
// coroutines of "init.lua" and those scripts make themselves are all
// counted. The hook is never taken off: scripts have no debug library.
static void count_instructions(lua_State* state, lua_Debug* level_info);

static void hook_every(lua_State* state, int instructions) {
  lua_sethook(state, count_instructions, LUA_MASKCOUNT, instructions);
}

static bool out_of_budget(const ScriptCallRecord& call) { return call.instructions > MAX_INSTRUCTIONS_WITHOUT_YIELD; }

// Stops CALL as a runaway: raises its error from the script's level WHERE
// ("Sl", null when none is known), named after the place first stopped at.
// From now on every instruction of this thread raises it again, so neither
// a pcall nor a coroutine of the script lets it go on.
static int raise_runaway(lua_State* state, ScriptCallRecord& call, const lua_Debug* where) {
  hook_every(state, 1);
  if (call.stopped_at.empty())
    call.stopped_at = where != nullptr ? std::string(where->short_src) + ":" + std::to_string(where->currentline)
                                       : slot_name(call.slot) + ".lua";
  lua_pushfstring(state, "%s: ran %I instructions without yielding, script stopped as a runaway",
                  call.stopped_at.c_str(), static_cast<lua_Integer>(MAX_INSTRUCTIONS_WITHOUT_YIELD));
  return lua_error(state);
}

static void count_instructions(lua_State* state, lua_Debug* level_info) {
  ScriptCallRecord* call = lua_script_p >= 0 ? &lua_script_stack[lua_script_p] : nullptr;
  if (call != nullptr) call->instructions += lua_gethookcount(state);
  if (call == nullptr || !out_of_budget(*call)) {
    // A thread left raising by a stopped call counts as usual again.
    if (lua_gethookcount(state) != INSTRUCTIONS_PER_HOOK_CALL) hook_every(state, INSTRUCTIONS_PER_HOOK_CALL);
    return;
  }
  lua_getinfo(state, "Sl", level_info);
  // The engine's own wrappers pass the error on; the script's next
  // instruction raises it.
  if (!is_script_level(*level_info)) {
    hook_every(state, 1);
    return;
  }
  raise_runaway(state, *call, level_info);
}

// Runs the game function in upvalue 1 on the caller's values. Called from
// here, what it raises carries no place of its own and is given the
// script's. Only the running script acts on the game: not one killed inside
// its own call (which may go on running Lua), nor one stopped as a runaway.
static int call_game_function(lua_State* state) {
  if (lua_script_p >= 0 && lua_script_stack[lua_script_p].killed) {
    lua_pushliteral(state, "the script was killed: it can call no game function any more");
    return raise_at_script_level(state);
  }
  // (The calls a script makes count as its own work: one that keeps
  // running short scripts is out of budget here.)
  if (lua_script_p >= 0 && out_of_budget(lua_script_stack[lua_script_p])) {
    lua_Debug level_info;
    const bool found = find_script_level(state, level_info);
    return raise_runaway(state, lua_script_stack[lua_script_p], found ? &level_info : nullptr);
  }
  lua_pushvalue(state, lua_upvalueindex(1));
  lua_insert(state, 1);
  const int status = lua_pcall(state, lua_gettop(state) - 1, LUA_MULTRET, 0);
  if (status == LUA_OK) return lua_gettop(state);
  if (status == LUA_ERRRUN && lua_type(state, -1) == LUA_TSTRING) return raise_at_script_level(state);
  return lua_error(state);
}

void pluxlua_push_game_function(lua_State* state, lua_CFunction function) {
  lua_pushcfunction(state, function);
  lua_pushcclosure(state, call_game_function, 1);
}

// ---- Script files -----------------------------------------------------------------

// Pushes the text chunk read from FILE (closed here), named CHUNKNAME, with
// the value at ENV as its globals; or nil and a message naming SHOWN.
static int push_chunk(lua_State* state, FILE* file, const std::string& shown, const std::string& chunkname, int env) {
  std::optional<std::vector<uint8_t>> text;
  if (file != nullptr) {
    text = io_read_all(file);
    std::fclose(file);
  }
  if (!text) {
    lua_pushnil(state);
    lua_pushfstring(state, "cannot %s %s", file == nullptr ? "open" : "read", shown.c_str());
    return 2;
  }
  // Text only: a precompiled chunk can break the interpreter.
  if (luaL_loadbufferx(state, reinterpret_cast<const char*>(text->data()), text->size(), chunkname.c_str(), "t") !=
      LUA_OK) {
    lua_pushnil(state);
    lua_insert(state, -2);
    return 2;
  }
  lua_pushvalue(state, env);
  lua_setupvalue(state, -2, 1);  // a main chunk's one upvalue is its globals
  return 1;
}

// load_file(path, chunkname, env): the script file the engine found itself.
static int load_file(lua_State* state) {
  const std::string path = luaL_checkstring(state, 1);
  const std::string chunkname = luaL_checkstring(state, 2);
  return push_chunk(state, std::fopen(path.c_str(), "rb"), path, chunkname, 3);
}

// load_story_file(name, env): a file a script names. Only a relative name
// that stays inside the story directory is taken, and the file is looked
// up there as every data file is, in the Questlet before the base game.
static int load_story_file(lua_State* state) {
  std::size_t length = 0;
  const char* name = luaL_checklstring(state, 1, &length);
  const std::optional<std::string> confined = io_confine_relative(std::string_view(name, length));
  if (!confined || confined->empty()) {
    lua_pushnil(state);
    lua_pushfstring(state, "refused file name '%s': only files of the story directory can be loaded", name);
    return 2;
  }
  const std::string relative = "story/" + *confined;
  FILE* file = paths_questletfile_fopen(relative, "rb");
  if (file == nullptr) file = paths_fallbackfile_fopen(relative, "rb");
  return push_chunk(state, file, *confined, "=" + *confined, 2);
}

// ---- Engine operations ------------------------------------------------------------

static int lua_allocate_data(void** data) {
  *data = std::calloc(1, sizeof(luainfo));
  return *data != nullptr;
}

static void lua_free_data(void* data) { std::free(data); }

// The slot stack is pushed for the length of one call into a script. A call
// stopped as a runaway is logged and its script killed as it ends; the work
// of any other is its caller's too.
class ScriptCall {
 public:
  explicit ScriptCall(int slot) {
    lua_script_stack[++lua_script_p] = ScriptCallRecord{slot, false, 0, {}};
    current_lua_script = slot;
  }
  ~ScriptCall() {
    const ScriptCallRecord ended = std::move(lua_script_stack[lua_script_p--]);
    current_lua_script = lua_script_p >= 0 ? lua_script_stack[lua_script_p].slot : -1;
    if (ended.stopped_at.empty()) {
      if (lua_script_p >= 0) lua_script_stack[lua_script_p].instructions += ended.instructions;
      return;
    }
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                 "❗ [Lua] %s: ran %lld instructions without yielding, script stopped as a runaway",
                 ended.stopped_at.c_str(), MAX_INSTRUCTIONS_WITHOUT_YIELD);
    if (!ended.killed) scripting_kill_script(ended.slot);
  }
  ScriptCall(const ScriptCall&) = delete;
  ScriptCall& operator=(const ScriptCall&) = delete;
};

static int lua_load_script(const std::string& path, int slot) {
  const std::string name = slot_name(slot);
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Loading Lua script %s.lua", name.c_str());
  const scriptinfo* info = scripting_slot(slot);
  const int owner = info != nullptr ? info->sprite : 0;

  if (lua_script_p + 1 >= LUA_SCRIPT_STACK_SIZE) {
    lua_report_error("Error while executing lua script " + name + ".lua:", "too many Lua calls in progress");
    return 0;
  }
  lua_State* state = luaVM;
  StackGuard guard(state);
  int status = LUA_OK;
  {
    // The script's top level acts as the script itself, not as its loader.
    ScriptCall call(slot);
    lua_getglobal(state, "load_script");
    lua_pushinteger(state, slot);
    lua_pushlstring(state, path.data(), path.size());
    lua_pushinteger(state, owner);
    status = lua_pcall(state, 3, LUA_MULTRET, 0);
  }
  if (status == LUA_ERRRUN) {
    lua_report_error("Error while executing load_script() in init.lua:", value_text(state, -1));
    return 0;
  }
  if (status != LUA_OK) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Internal Lua error in lua_load_script()");
    return 0;
  }
  const int results = lua_gettop(state) - guard.base();
  if (results > 0 && lua_toboolean(state, guard.base() + 1)) return 1;
  lua_report_error("Error while executing lua script " + name + ".lua:", value_text(state, results > 0 ? -1 : 0));
  return 0;
}

// Calls `function`(slot[, proc]) of "init.lua" for the script in `slot`: true
// when it answered a true first value. A raised error is a failure too (its
// message would otherwise pass as a true value); failures are reported under
// `intro`, with the call's last value as the message.
static bool call_into_script(const char* function, int slot, const std::string* proc, const std::string& intro) {
  if (lua_script_p + 1 >= LUA_SCRIPT_STACK_SIZE) {
    lua_report_error(intro, "too many Lua calls in progress");
    return false;
  }
  lua_State* state = luaVM;
  StackGuard guard(state);
  int status = LUA_OK;
  {
    ScriptCall call(slot);
    lua_getglobal(state, function);
    lua_pushinteger(state, slot);
    if (proc != nullptr) lua_pushlstring(state, proc->data(), proc->size());
    status = lua_pcall(state, proc != nullptr ? 2 : 1, LUA_MULTRET, 0);
  }
  const int results = lua_gettop(state) - guard.base();
  if (status == LUA_OK && results > 0 && lua_toboolean(state, guard.base() + 1)) return true;
  lua_report_error(intro, value_text(state, results > 0 ? -1 : 0));
  return false;
}

static std::string lower_case(const char* proc) {
  std::string lower = proc != nullptr ? proc : "";
  strtolower(lower);
  return lower;
}

static int lua_run_script_proc(int slot, const char* proc) {
  const std::string lower = lower_case(proc);
  const std::string intro = "Error while executing lua function " + lower + "() in script " + slot_name(slot) + ".lua:";
  return call_into_script("run_script", slot, &lower, intro) ? 1 : 0;
}

static void lua_resume_script(int slot) {
  call_into_script("resume_script", slot, nullptr, "Error while resuming script " + slot_name(slot) + ".lua:");
}

static int lua_proc_exists(int slot, const char* proc) {
  const std::string lower = lower_case(proc);
  lua_State* state = luaVM;
  StackGuard guard(state);
  lua_getglobal(state, "proc_exists");
  lua_pushinteger(state, slot);
  lua_pushlstring(state, lower.data(), lower.size());
  if (lua_pcall(state, 2, 1, 0) != LUA_OK) {
    lua_report_error("Error while looking up lua function " + lower + "() in script " + slot_name(slot) + ".lua:",
                     value_text(state, -1));
    return 0;
  }
  return lua_toboolean(state, -1) ? 1 : 0;
}

// Sets entry `slot` (argument 1) of the tables `script` and `routine` to nil.
static int release_entries(lua_State* state) {
  const lua_Integer slot = luaL_checkinteger(state, 1);
  for (const char* table : {"script", "routine"}) {
    lua_getglobal(state, table);
    lua_pushnil(state);
    lua_seti(state, -2, slot);
    lua_pop(state, 1);
  }
  return 0;
}

static void lua_kill_script(int slot) {
  for (int i = 0; i <= lua_script_p; i++)
    if (lua_script_stack[i].slot == slot) lua_script_stack[i].killed = true;
  lua_State* state = luaVM;
  StackGuard guard(state);
  lua_pushcfunction(state, release_entries);
  lua_pushinteger(state, slot);
  if (lua_pcall(state, 1, 0, 0) != LUA_OK)
    lua_report_error("Error while releasing script " + slot_name(slot) + ".lua:", value_text(state, -1));
}

// ---- Start-up and shutdown ------------------------------------------------------

// Questlet scripts must not run commands or native code: the functions that
// do are taken out of the state before any script runs.
static void withhold_commands(lua_State* state) {
  struct Withheld {
    const char* library;
    const char* function;
  };
  // (A dumped function could only be loaded back as the precompiled chunk
  // that is refused.)
  static constexpr Withheld withheld[] = {
      {"os", "execute"}, {"io", "popen"}, {"package", "loadlib"}, {"string", "dump"}};
  for (const Withheld& w : withheld) {
    lua_getglobal(state, w.library);
    lua_pushnil(state);
    lua_setfield(state, -2, w.function);
    lua_pop(state, 1);
  }
  // The searchers after the first two load native libraries.
  lua_getglobal(state, "package");
  lua_getfield(state, -1, "searchers");
  for (lua_Integer i = static_cast<lua_Integer>(lua_rawlen(state, -1)); i > 2; i--) {
    lua_pushnil(state);
    lua_rawseti(state, -2, i);
  }
  lua_pop(state, 1);
  lua_pushliteral(state, "");
  lua_setfield(state, -2, "cpath");
  lua_pop(state, 1);
}

// Every string shares one metatable, whose __index is the string library the
// start-up script relies on: scripts may use it, never reach the metatable.
static void protect_string_metatable(lua_State* state) {
  lua_pushliteral(state, "");
  lua_getmetatable(state, -1);
  lua_pushboolean(state, 0);
  lua_setfield(state, -2, "__metatable");
  lua_pop(state, 2);
}

// runaway_stopped(): whether the running script's call was stopped as a
// runaway, for the message handlers of the start-up script's `xpcall`.
static int runaway_stopped(lua_State* state) {
  lua_pushboolean(state, lua_script_p >= 0 && out_of_budget(lua_script_stack[lua_script_p]));
  return 1;
}

// What "init.lua" alone receives, as its chunk's argument: the script file
// loaders, the runaway test and the property names of the objects.
static void push_init_argument(lua_State* state) {
  lua_createtable(state, 0, 4);
  lua_pushcfunction(state, runaway_stopped);
  lua_setfield(state, -2, "runaway_stopped");
  pluxlua_push_game_function(state, load_file);
  lua_setfield(state, -2, "load_file");
  pluxlua_push_game_function(state, load_story_file);
  lua_setfield(state, -2, "load_story_file");
  pluxlua_push_property_names(state);
  lua_setfield(state, -2, "properties");
}

static void run_init_script(lua_State* state) {
  const std::string path = paths_pkgdatafile("init.lua");
  if (path.empty() || !exist(path.c_str())) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Could not load init.lua script. File not found.");
    return;
  }
  StackGuard guard(state);
  init_source = "@" + path;  // as luaL_loadfilex names the chunk
  int status = luaL_loadfilex(state, path.c_str(), "t");
  if (status == LUA_OK) {
    push_init_argument(state);
    status = lua_pcall(state, 1, 0, 0);
  }
  if (status != LUA_OK) {
    lua_report_error("Could not load Lua init script. Lua error:", value_text(state, -1));
    return;
  }
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Loaded Lua init script.");
}

void pluxlua_initialize(script_engine* engine) {
  lua_engine = engine;
  engine->active = 1;
  engine->name = "Lua";
  engine->extensions = {"lua"};
  engine->allocate_data = lua_allocate_data;
  engine->free_data = lua_free_data;
  engine->load_script = lua_load_script;
  engine->kill_script = lua_kill_script;
  engine->script_proc_exists = lua_proc_exists;
  engine->run_script_proc = lua_run_script_proc;
  engine->resume_script = lua_resume_script;
  lua_script_p = -1;
  current_lua_script = -1;

  owned_vm.reset(luaL_newstate());
  if (!owned_vm) {
    std::fputs("Memory exhausted!\n", stderr);
    std::abort();
  }
  luaVM = owned_vm.get();
  hook_every(luaVM, INSTRUCTIONS_PER_HOOK_CALL);
  luaL_openlibs(luaVM);
  withhold_commands(luaVM);
  protect_string_metatable(luaVM);
  pluxlua_bind_init(luaVM);
  run_init_script(luaVM);
}

void pluxlua_quit() {
  owned_vm.reset();
  luaVM = nullptr;
  lua_engine = nullptr;
  lua_script_p = -1;
  current_lua_script = -1;
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Closed Lua.");
}

// ---- The debug console -------------------------------------------------------------

static void run_console_chunk(lua_State* state, std::string_view text) {
  StackGuard guard(state);
  if (luaL_loadbuffer(state, text.data(), text.size(), "=console") != LUA_OK ||
      lua_pcall(state, 0, LUA_MULTRET, 0) != LUA_OK)
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🌒 Error in Lua invocation: %s", value_text(state, -1).c_str());
}

void pluxlua_execute_one_liner(std::string_view text) {
  if (luaVM == nullptr) return;
  run_console_chunk(luaVM, "player = plux.get_sprite(1)");
  run_console_chunk(luaVM, text);
}
