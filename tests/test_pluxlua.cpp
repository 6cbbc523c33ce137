// The Lua engine: start-up from a Questlet that switches Lua on, scripts
// found as Lua before PluxC, procedures, waiting and resuming through the
// coroutines of "init.lua", the calling-script stack, error reports, killed
// scripts, the script environment and the ways out of it that scripts try,
// the console line, and the 1.07 rule set.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game_state.h"
#include "harness.h"
#include "live_sprites_manager.h"
#include "paths.h"
#include "pluxini.h"
#include "pluxlua.h"
#include "scripting.h"

using harness::LogCapture;

namespace {

namespace fs = std::filesystem;

// Everything the scripts report, in order, shared by all tests. LuaWorld empties it when its
// start-up ends, so a test sees only its own entries.
std::vector<std::string>& calls() {
  static std::vector<std::string> log;
  return log;
}

// The time the script engine sees, in ms. It moves only in LuaWorld::frames, which makes waits
// exact and independent of the machine's speed.
uint32_t now = 1000;
uint32_t test_clock() { return now; }

// Game functions for the tests, added to the game tables after start-up.
namespace game {
int record(lua_State* state) {
  // luaL_checkstring takes strings and numbers and raises a Lua error for other types. That is why
  // the scripts wrap booleans, nil and objects in tostring.
  calls().emplace_back(luaL_checkstring(state, 1));
  return 0;
}
int current(lua_State* state) {
  lua_pushinteger(state, current_lua_script);
  return 1;
}
int line(lua_State* state) {
  lua_pushinteger(state, pluxlua_get_current_line(state));
  return 1;
}
int run(lua_State* state) {
  const int slot = static_cast<int>(luaL_checkinteger(state, 1));
  // Enters the script engine again from inside a running script, which is how the nesting tests
  // stack one procedure on another. The result, 1 or 0, goes back to the calling script.
  lua_pushinteger(state, scripting_run_proc(slot, luaL_checkstring(state, 2)));
  return 1;
}
int kill(lua_State* state) {
  scripting_kill_script(static_cast<int>(luaL_checkinteger(state, 1)));
  return 0;
}
// Arms a one-time resume of the calling script, as the wait functions do.
int wait(lua_State* state) {
  // Pending callbacks of the script go first, so that it has one wake-up at most. The function
  // returns nothing to Lua, and the calling procedure then yields; no_wait below answers false and
  // keeps it running.
  scripting_kill_callbacks(current_lua_script);
  scripting_add_callback("", static_cast<int>(luaL_checkinteger(state, 1)), 0, current_lua_script);
  return 0;
}
// Answers false: nothing to wait for.
int no_wait(lua_State* state) {
  lua_pushboolean(state, 0);
  return 1;
}
// Stand-ins for the object table's property access and a waiting say.
int get_sprite_value(lua_State* state) {
  // The %d of lua_pushfstring reads an int, hence the cast from the wider lua_Integer.
  lua_pushfstring(state, "%s of %d", luaL_checkstring(state, 2), static_cast<int>(luaL_checkinteger(state, 1)));
  return 1;
}
int set_sprite_value(lua_State* state) {
  // luaL_tolstring converts any value, not just strings and numbers. It also pushes the text on
  // the stack, which needs no cleaning up because the function returns no results.
  calls().push_back(std::string("set ") + luaL_checkstring(state, 2) + " of " +
                    std::to_string(luaL_checkinteger(state, 1)) + " to " + luaL_tolstring(state, 3, nullptr));
  return 0;
}
// Makes text sprite 7, or none (0) when the text is "busy".
int say_stop_npc(lua_State* state) {
  const std::string text = luaL_checkstring(state, 1);
  calls().push_back("say " + text + " by " + std::to_string(luaL_checkinteger(state, 2)));
  // The number decides whether the caller waits: 7 suspends the procedure until it is resumed, 0
  // lets it go on at once.
  lua_pushinteger(state, text == "busy" ? 0 : 7);
  return 1;
}
}  // namespace game

// Adds the functions to an existing global table of the Lua state, so it can run only while the
// engine is up. It works from C and is not held back by the protection that stops scripts from
// changing these tables.
void add_functions(const char* table, std::initializer_list<std::pair<const char*, lua_CFunction>> functions) {
  lua_getglobal(luaVM, table);
  for (const auto& [name, f] : functions) {
    lua_pushcfunction(luaVM, f);
    // The function is on top and the table just below it, at -2. lua_setfield pops the function,
    // so the table is on top again for the next round.
    lua_setfield(luaVM, -2, name);
  }
  lua_pop(luaVM, 1);
}

// Which "init.lua" the engine finds at start-up: the real one from the source tree, none, one that
// does not compile, or a text given by the test.
enum class Init { package, missing, broken, custom };

// A data root with a base game and a Questlet "quest" whose "plux.ini" says
// "pluxlua_enable", the package data in "run/quoddle" of the root (the
// package-data directory while the world lives), and the script engines started.
class LuaWorld {
 public:
  explicit LuaWorld(int version = 108, Init init = Init::package, std::string_view custom_init = {}) {
    base_ = harness::make_data_root(dir_.path());
    quest_ = dir_ / "quest";
    fs::create_directories(quest_ / "story");
    fs::create_directories(base_ / "story");
    const fs::path package = dir_ / "run" / "quoddle";
    fs::create_directories(package);
    if (init == Init::package) fs::copy_file(fs::path(QUODDLE_SOURCE_DIR) / "share" / "init.lua", package / "init.lua");
    if (init == Init::broken) harness::write_file(package / "init.lua", "function load_script(\n");
    if (init == Init::custom) harness::write_file(package / "init.lua", custom_init);
    package_.emplace(package);
    // GoogleTest's ASSERT macros cannot be used in a constructor, so a failure is recorded here
    // and the set-up goes on.
    if (!paths_init(nullptr, dir_.str().c_str(), quest_.string().c_str())) ADD_FAILURE() << "paths_init failed";

    harness::write_file(quest_ / "plux.ini", "pluxlua_enable\r\n");
    pluxini_init(1000);
    // Reading the Questlet's "plux.ini" sets the Lua switch. This has to come before
    // scripting_init, which decides from it whether to start Lua.
    load_batch(false);
    pluxini_quit();

    // Also needed before scripting_init: with 107 the engine leaves Lua off in spite of the
    // switch.
    dversion = version;
    std::memset(&play, 0, sizeof play);
    live_sprites_manager_init();
    now = 1000;
    scripting_set_clock(test_clock);
    // Registers the functions that start and stop Lua. scripting_init calls the first, so the
    // registration has to come before it.
    scripting_set_lua_engine(pluxlua_initialize, pluxlua_quit);
    scripting_init();
    // There is no Lua state under the 1.07 rules. With a missing or broken "init.lua" there still
    // is one, and the functions are added as usual.
    if (luaVM != nullptr) {
      add_functions("plux", {{"record", game::record},
                             {"current", game::current},
                             {"line", game::line},
                             {"run", game::run},
                             {"kill", game::kill}});
      add_functions("yield", {{"test_wait", game::wait}, {"test_no_wait", game::no_wait}});
    }
    calls().clear();
  }
  ~LuaWorld() {
    // Scripts go while their engine is still running, then the engines stop. The real clock and
    // the paths are given back last, so the next world starts from a clean set-up.
    scripting_kill_all_scripts_for_real();
    scripting_quit();
    scripting_set_clock(nullptr);
    paths_quit();
  }
  // The world stands for global engine state and a directory on disk; a copy would shut both down
  // a second time.
  LuaWorld(const LuaWorld&) = delete;
  LuaWorld& operator=(const LuaWorld&) = delete;

  fs::path story(bool questlet = true) const { return (questlet ? quest_ : base_) / "story"; }

  // Writes `text` as story/`name`.lua of the Questlet and loads it: the slot, 0 when it failed.
  int load(const std::string& name, std::string_view text) const {
    // The file is written afresh on each call, so a name can be used again with another text. The
    // script is then loaded by its bare name, and the engine adds the extension.
    harness::write_file(story() / (name + ".lua"), text);
    return scripting_load_script(name, 0, 0);
  }

  // `count` frames of `step` ms each, with the callbacks processed.
  static void frames(int count, uint32_t step = 10) {
    for (int i = 0; i < count; i++) {
      // Time moves before the callbacks run, so the first frame after the start sees the clock at
      // 1010.
      now += step;
      scripting_process_callbacks();
    }
  }

  const fs::path& quest() const { return quest_; }

 private:
  // Members are destroyed in reverse order: the package-data redirection ends before the directory
  // it points into is removed.
  harness::TempDir dir_;
  fs::path base_;
  fs::path quest_;
  std::optional<harness::PackageDataDir> package_;
};

// The value of the Lua expression `expr` in the global state, as text.
std::string eval(const std::string& expr) {
  const int top = lua_gettop(luaVM);
  std::string text = "(error)";
  // tostring makes nil and booleans readable as text. A failing expression leaves "(error)", and
  // the copy into `text` is made before the stack is reset, because the Lua string may be
  // collected after that.
  if (luaL_dostring(luaVM, ("return tostring(" + expr + ")").c_str()) == LUA_OK) text = lua_tostring(luaVM, -1);
  lua_settop(luaVM, top);
  return text;
}

using Calls = std::vector<std::string>;

TEST(LuaEngine, AQuestletSwitchesLuaOnAheadOfPluxC) {
  LogCapture log;
  {
    // The inner block ends the world while the log still listens, so the closing message can be
    // checked after it.
    LuaWorld world;
    ASSERT_NE(luaVM, nullptr);
    EXPECT_TRUE(log.contains("Loaded Lua init script.")) << log.text();
    const script_engine* lua = scripting_engine(0);
    EXPECT_EQ(lua, lua_engine);
    EXPECT_EQ(lua->name, "Lua");
    EXPECT_EQ(lua->extensions, std::vector<std::string>{"lua"});
    EXPECT_EQ(scripting_engine(1)->name, "PluxC");
    EXPECT_EQ(scripting_engine(2)->active, 0);
    EXPECT_FALSE(log.contains("Closed Lua."));
  }
  EXPECT_TRUE(log.contains("Closed Lua.")) << log.text();
  EXPECT_EQ(luaVM, nullptr);
  EXPECT_EQ(lua_engine, nullptr);
}

// Each name has a PluxC file in the Questlet. In the second row the Lua file lies only in the base
// game and still wins: the engine order counts before the directory order.
TEST(LuaEngine, ScriptsAreFoundAsLuaBeforePluxC) {
  struct Case {
    const char* name;
    bool lua_in_questlet, lua_in_base;
    const char* engine;
  };
  const Case cases[] = {
      {"both_here", true, false, "Lua"},
      {"lua_in_base", false, true, "Lua"},
      {"pluxc_only", false, false, "PluxC"},
  };
  LuaWorld world;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::write_file(world.story() / (std::string(c.name) + ".c"), "void main()\n{\n}\n");
    if (c.lua_in_questlet) harness::write_file(world.story() / (std::string(c.name) + ".lua"), "");
    if (c.lua_in_base) harness::write_file(world.story(false) / (std::string(c.name) + ".lua"), "");
    const int slot = scripting_load_script(c.name, 0, 0);
    ASSERT_NE(slot, 0);
    EXPECT_EQ(scripting_slot(slot)->engine->name, c.engine);
  }
}

TEST(LuaEngine, ProceduresRunUnderLowerCasedNames) {
  LogCapture log;
  LuaWorld world;
  // Lookup turns the asked name into lower case but leaves the script's names alone. "TALK"
  // therefore finds talk, while a procedure defined as HIT cannot be reached, not even as "HIT".
  const int slot = world.load("talker",
                              "function talk() plux.record('talk') end\n"
                              "function HIT() plux.record('HIT') end\n");
  ASSERT_NE(slot, 0);
  for (const char* name : {"TALK", "Talk", "talk"}) EXPECT_EQ(scripting_proc_exists(slot, name), 1) << name;
  EXPECT_EQ(scripting_proc_exists(slot, "HIT"), 0) << "a procedure is looked up in lower case";
  EXPECT_EQ(scripting_proc_exists(slot, "print"), 0) << "the script's own functions only";
  EXPECT_EQ(scripting_run_proc(slot, "TALK"), 1);
  EXPECT_EQ(calls(), Calls{"talk"});
  // The run asks for hit, which does not exist; the report shows the lowered name and nothing is
  // recorded.
  EXPECT_EQ(scripting_run_proc(slot, "HIT"), 0);
  EXPECT_TRUE(log.contains("Error while executing lua function hit() in script talker.lua:")) << log.text();
  EXPECT_EQ(calls(), Calls{"talk"});
}

TEST(LuaEngine, AWaitingProcedureIsResumedWhereItYielded) {
  LogCapture log;
  LuaWorld world;
  const int slot = world.load("waiter",
                              "function main()\n"
                              "  plux.record('before')\n"
                              "  yield.test_wait(100)\n"
                              "  plux.record('after')\n"
                              "  plux.record(tostring(yield.test_no_wait()))\n"
                              "  yield.test_wait(50)\n"
                              "  plux.record('end')\n"
                              "end\n");
  ASSERT_EQ(scripting_run_proc(slot, "main"), 1);
  EXPECT_EQ(calls(), Calls{"before"});
  EXPECT_EQ(eval("coroutine.status(routine[" + std::to_string(slot) + "])"), "suspended");
  // The clock starts at 1000. The first frame arms the wait at 1010, so it is due once the clock
  // is past 1110. The eleventh frame stands at exactly 1110 and does nothing; the twelfth, at
  // 1120, resumes.
  world.frames(11);  // armed in the first frame, due once the clock is past 100 ms later
  EXPECT_EQ(calls(), Calls{"before"});
  world.frames(1);
  EXPECT_EQ(calls(), (Calls{"before", "after", "false"})) << "a function answering false does not wait";
  // The second wait was made at 1120. Armed in the next frame at 1130, it is due past 1180, and
  // the seventh frame stands at 1190.
  world.frames(7);
  EXPECT_EQ(calls(), (Calls{"before", "after", "false", "end"}));
  // A procedure that has run to its end leaves no coroutine behind for its slot.
  EXPECT_EQ(eval("routine[" + std::to_string(slot) + "]"), "nil");
  scripting_resume_script(slot);  // nothing waits: no effect, no report
  EXPECT_EQ(calls().size(), 4u);
  EXPECT_FALSE(log.contains("Error while resuming")) << log.text();
}

TEST(LuaEngine, NestedRunsKeepTheCallingScript) {
  LuaWorld world;
  // Both scripts report the slot that current_lua_script holds while they run. The outer one
  // reports before and after the inner run, so the test fails if the inner run does not restore
  // the caller.
  const int inner = world.load("inner", "function main() plux.record('inner ' .. plux.current()) end\n");
  const int outer = world.load("outer",
                               "function main()\n"
                               "  plux.record('outer ' .. plux.current())\n"
                               "  plux.run(" +
                                   std::to_string(inner) +
                                   ", 'MAIN')\n"
                                   "  plux.record('outer ' .. plux.current())\n"
                                   "end\n");
  EXPECT_EQ(current_lua_script, -1);
  ASSERT_EQ(scripting_run_proc(outer, "main"), 1);
  const std::string o = "outer " + std::to_string(outer);
  EXPECT_EQ(calls(), (Calls{o, "inner " + std::to_string(inner), o}));
  // -1 means that no script is running; it has to be back once the outermost run returns.
  EXPECT_EQ(current_lua_script, -1);
}

TEST(LuaEngine, DeepNestingIsContained) {
  LogCapture log;
  LuaWorld world;
  // The script runs itself through slot 1 without end, so the slot number is checked before the
  // run. Only the innermost call fails when a limit is reached; each outer call gets an answer
  // from plux.run and ends normally, so the first run returns 1.
  const int slot = world.load("deep", "depth = 0\nfunction main() depth = depth + 1; plux.run(1, 'main') end\n");
  ASSERT_EQ(slot, 1);
  EXPECT_EQ(scripting_run_proc(slot, "main"), 1);
  // Every nested level has to take its entry off the stack of calling scripts, the failed one
  // included.
  EXPECT_EQ(current_lua_script, -1);
  EXPECT_TRUE(log.contains("Error while executing lua function main() in script deep.lua:"))
      << "the innermost call failed";
  // The game goes on with the same state.
  EXPECT_EQ(scripting_run_proc(world.load("after", "function main() plux.record('ran') end\n"), "main"), 1);
  EXPECT_EQ(calls(), Calls{"ran"});
}

TEST(LuaEngine, ErrorsAreReportedAndTheGameGoesOn) {
  struct Case {
    const char* name;
    const char* text;
    int frames;  // run "main", then this many frames
    const char* intro;
    const char* message;
  };
  const Case cases[] = {
      {"raises", "function main()\n  error('boom')\nend\n", 0,
       "Error while executing lua function main() in script raises.lua:", "raises.lua:2: boom"},
      {"late", "function main()\n  yield.test_wait(10)\n  local x = nil + 1\nend\n", 3,
       "Error while resuming script late.lua:", "late.lua:3: attempt to perform arithmetic on a nil value"},
      {"table_error", "function main() error({}) end\n", 0,
       "Error while executing lua function main() in script table_error.lua:", "(error object is a table value)"},
      {"nothing", "function main() error() end\n", 0,
       "Error while executing lua function main() in script nothing.lua:", "(no message given)"},
  };
  LuaWorld world;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    const int slot = world.load(c.name, c.text);
    ASSERT_NE(slot, 0);
    // With 0 frames the error strikes within the run, which answers 0. In the "late" row the
    // procedure yields first, so the run counts as a success and the error comes with the resume.
    EXPECT_EQ(scripting_run_proc(slot, "main"), c.frames == 0 ? 0 : 1);
    // For the wait of 10 ms, the first frame arms it, the second reaches the due time exactly and
    // the third is past it.
    world.frames(c.frames);
    EXPECT_TRUE(log.contains(c.intro)) << log.text();
    EXPECT_TRUE(log.contains(c.message)) << log.text();
    EXPECT_NE(scripting_slot(slot), nullptr) << "a failed procedure leaves its script loaded";
  }
  const int healthy = world.load("healthy", "function main() plux.record('fine') end\n");
  EXPECT_EQ(scripting_run_proc(healthy, "main"), 1);
  EXPECT_EQ(calls(), Calls{"fine"});
}

TEST(LuaEngine, AFailedLoadIsReportedAndItsSlotFreed) {
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  };
  // The rows fail at three stages: the text does not compile, it compiles but raises while its top
  // level runs, or it is refused because it begins like a precompiled chunk.
  const Case cases[] = {
      {"syntax", "function main(\n", "syntax.lua:"},
      {"top_level", "error('at load')\n", "top_level.lua:1: at load"},
      {"binary", "\x1bLua", "attempt to load a binary chunk"},
  };
  LuaWorld world;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    EXPECT_EQ(world.load(c.name, c.text), 0);
    EXPECT_TRUE(log.contains(std::string("Error while executing lua script ") + c.name + ".lua:")) << log.text();
    EXPECT_TRUE(log.contains(c.message)) << log.text();
    EXPECT_EQ(scripting_slot(1), nullptr);
  }
  EXPECT_EQ(world.load("good", "function main() end\n"), 1) << "the freed slot is taken again";
}

TEST(LuaEngine, ReportsCutMessagesOfOneHundredCharacters) {
  struct Case {
    std::size_t length;
    std::string logged;
  };
  // 99 characters are the longest message logged whole. From 100 on the first 96 are kept and
  // three dots added, which makes 99 again.
  const Case cases[] = {
      {99, std::string(99, 'm')},
      {100, std::string(96, 'm') + "..."},
      {250, std::string(96, 'm') + "..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    LogCapture log;
    // The % sign shows that the intro is logged as plain text and not taken as a format string.
    lua_report_error("Intro with a % sign:", std::string(c.length, 'm'));
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "Intro with a % sign:");
    EXPECT_EQ(entries[0].priority, SDL_LOG_PRIORITY_ERROR);
    EXPECT_EQ(entries[1].message, c.logged);
    EXPECT_EQ(entries[1].priority, SDL_LOG_PRIORITY_ERROR);
  }
}

// A value whose collection is recorded as "released".
int new_marker(lua_State* state) {
  lua_newuserdatauv(state, 1, 0);
  lua_newtable(state);
  lua_pushcfunction(state, [](lua_State*) {
    calls().emplace_back("released");
    return 0;
  });
  // Lua registers an object for finalization only if __gc is already in the metatable when
  // lua_setmetatable is called, so the field is set first.
  lua_setfield(state, -2, "__gc");
  lua_setmetatable(state, -2);
  return 1;
}

TEST(LuaEngine, AKilledScriptReleasesItsState) {
  LuaWorld world;
  add_functions("plux", {{"marker", new_marker}});
  // The marker is held twice, as a local shared by the script's functions and on the stack of the
  // waiting coroutine. It can be collected only when both the environment and the coroutine are
  // let go.
  const int slot = world.load("doomed",
                              "local marker = plux.marker()\n"
                              "function main()\n"
                              "  local held = marker\n"
                              "  yield.test_wait(1000)\n"
                              "  plux.record('resumed ' .. tostring(held))\n"
                              "end\n");
  ASSERT_EQ(scripting_run_proc(slot, "main"), 1);
  ASSERT_NE(scripting_callback(1), nullptr);
  EXPECT_EQ(scripting_callback(1)->active, 1);
  const std::string entry = "[" + std::to_string(slot) + "]";
  EXPECT_EQ(eval("type(script" + entry + ") .. ' ' .. type(routine" + entry + ")"), "table thread");

  scripting_kill_script(slot);
  EXPECT_EQ(eval("type(script" + entry + ") .. ' ' .. type(routine" + entry + ")"), "nil nil");
  EXPECT_EQ(scripting_callback(1)->active, 0);
  // A full collection makes the test independent of when Lua would collect by itself.
  lua_gc(luaVM, LUA_GCCOLLECT);
  EXPECT_EQ(calls(), Calls{"released"}) << "the script's environment and coroutine are garbage";
  // 200 frames are 2000 ms, well past the wait of 1000 ms, so a wake-up that had survived the kill
  // would have fired.
  world.frames(200);
  EXPECT_EQ(calls(), Calls{"released"});
}

TEST(LuaEngine, AScriptKillingItselfIsNotResumed) {
  LogCapture log;
  LuaWorld world;
  // The script names its own slot as 1, which is checked before the run. It asks for a wait right
  // after killing itself, and that wait must not bring it back.
  const int slot = world.load("self",
                              "function main()\n"
                              "  plux.kill(1)\n"
                              "  yield.test_wait(10)\n"
                              "  plux.record('resumed')\n"
                              "end\n");
  ASSERT_EQ(slot, 1);
  scripting_run_proc(slot, "main");
  EXPECT_EQ(scripting_slot(slot), nullptr);
  world.frames(10);
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(eval("routine[1]"), "nil");
  EXPECT_EQ(current_lua_script, -1);
}

TEST(LuaEngine, CurrentLineIsThatOfTheOutermostLevel) {
  LuaWorld world;
  const int slot = world.load("lines",
                              "function helper()\n"
                              "  return plux.line()\n"
                              "end\n"
                              "function main()\n"
                              "  plux.record(tostring(plux.line()))\n"
                              "  plux.record(tostring(helper()))\n"
                              "end\n");
  ASSERT_EQ(scripting_run_proc(slot, "main"), 1);
  EXPECT_EQ(calls(), (Calls{"5", "6"}));

  EXPECT_EQ(pluxlua_get_current_line(luaVM), -9999) << "no calling level";
  // A C function calls plux.line here, so there is a calling level but no Lua line to report. That
  // gets another number than having no level at all.
  lua_pushcfunction(luaVM, [](lua_State* state) {
    lua_pushcfunction(state, game::line);
    lua_call(state, 0, 1);
    return 1;
  });
  ASSERT_EQ(lua_pcall(luaVM, 0, 1, 0), LUA_OK);
  EXPECT_EQ(lua_tointeger(luaVM, -1), -8888) << "the outermost level is a C function";
  lua_pop(luaVM, 1);
}

TEST(LuaEngine, ScriptsCannotRunCommandsOrReadOutsideTheirStory) {
  LuaWorld world;
  harness::write_file(world.story() / "helper.lua", "return 42\n");
  // This file lies in the directory above the story directory. If dofile could reach it, "escaped"
  // would be recorded and the list below would not match.
  harness::write_file(world.quest() / "outside.lua", "plux.record('escaped') return 1\n");
  const int slot = world.load("sandbox",
                              "function main()\n"
                              "  for _, name in ipairs({'io', 'require', 'package', 'debug', 'collectgarbage'}) do\n"
                              "    plux.record(name .. ' ' .. tostring(_G[name]))\n"
                              "  end\n"
                              "  plux.record('os.execute ' .. tostring(os.execute))\n"
                              "  plux.record('os.exit ' .. tostring(os.exit))\n"
                              "  plux.record('helper ' .. tostring(dofile('helper.lua')))\n"
                              "  plux.record('climb ' .. tostring(pcall(dofile, '../outside.lua')))\n"
                              "  plux.record('absolute ' .. tostring(loadfile('/etc/passwd')))\n"
                              "  plux.record('binary ' .. tostring(load('\\27Lua')))\n"
                              "  plux.record('dump ' .. tostring(pcall(string.dump, function() end)))\n"
                              "end\n");
  ASSERT_EQ(scripting_run_proc(slot, "main"), 1);
  EXPECT_EQ(calls(), (Calls{"io nil", "require nil", "package nil", "debug nil", "collectgarbage nil", "os.execute nil",
                            "os.exit nil", "helper 42", "climb false", "absolute nil", "binary nil", "dump false"}));
  // eval runs in the engine's global state and not in a script's environment, so this checks what
  // the state holds in itself. Lua's package library starts with four searchers; two are left.
  EXPECT_EQ(eval("os.execute == nil and io.popen == nil and package.loadlib == nil and #package.searchers == 2"),
            "true")
      << "the state itself holds no command runner";
}

// Each way out of the sandbox that scripts are known to try: it fails with
// a message the script can see, and the game, the engine's libraries and the
// next script go on as before.
TEST(LuaEngine, EscapeRoutesFailWithAMessage) {
  struct Case {
    const char* route;
    // The text is put inside a pcall function in a Lua file, so backslashes are doubled here:
    // '\\27Lua' reaches Lua as '\27Lua'.
    const char* attempt;  // a chunk whose failure pcall catches
    const char* message;  // a part of the message it fails with
  };
  const Case cases[] = {
      {"the string metatable", "local _ = getmetatable('').__index", "attempt to index a boolean value"},
      {"the string metatable replaced", "setmetatable('', {})", "bad argument #1 to 'setmetatable'"},
      {"a library function replaced", "string.gmatch = function() end", "the string table cannot be changed"},
      {"a library function set raw", "rawset(string, 'find', print)", "tables of the engine cannot be changed"},
      {"a library's metatable", "setmetatable(table, {})", "cannot change a protected metatable"},
      {"a library filled through another", "table.insert(math, 1)", "the math table cannot be changed"},
      {"a game table entry", "plux.say_xy = print", "the plux table cannot be changed"},
      {"a game table set raw", "rawset(yield, 'wait', print)", "tables of the engine cannot be changed"},
      {"a game table's metatable", "setmetatable(object, nil)", "cannot change a protected metatable"},
      {"a sprite object set raw", "rawset(plux.get_sprite(1), 'x', 5)", "tables of the engine cannot be changed"},
      {"a sprite object's metatable", "setmetatable(plux.get_sprite(1), {})", "cannot change a protected metatable"},
      {"a finalizer that loops", "setmetatable({}, {__gc = function() while true do end end})",
       "finalizers are not allowed"},
      {"a binary chunk", "assert(load('\\27Lua\\84\\0'))", "attempt to load a binary chunk"},
      {"a dumped function", "string.dump(print)", "attempt to call a nil value (field 'dump')"},
      {"a dumped function through a string", "('').dump(print)", "attempt to call a nil value (field 'dump')"},
      {"a climb to a system file", "assert(loadfile('../../../../etc/os-release', 't', _G))", "refused file name"},
      {"an absolute name", "dofile('/etc/passwd')", "refused file name '/etc/passwd'"},
      {"a climb", "dofile('../outside.lua')", "refused file name '../outside.lua'"},
      {"a climb with backslashes", "dofile('..\\\\outside.lua')", "refused file name"},
      {"a climb inside the name", "dofile('sub/../../outside.lua')", "refused file name"},
      {"a name cut by NUL", "dofile('helper.lua\\0/../../outside.lua')", "refused file name"},
      {"the story directory itself", "dofile('.')", "refused file name"},
      {"a file the story lacks", "dofile('passwd')", "cannot open passwd"},
  };
  LuaWorld world;
  harness::write_file(world.story() / "helper.lua", "return 42\n");
  harness::write_file(world.quest() / "outside.lua", "plux.record('escaped') return 1\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    // Each script records exactly two entries, the result of pcall and the message, so what an
    // earlier row recorded must go first.
    calls().clear();
    const int slot =
        world.load("escape", std::string("function main()\n  local ok, message = pcall(function() ") + c.attempt +
                                 " end)\n  plux.record(tostring(ok))\n"
                                 "  plux.record(tostring(message))\nend\n");
    ASSERT_NE(slot, 0);
    EXPECT_EQ(scripting_run_proc(slot, "main"), 1);
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0], "false");
    EXPECT_NE(calls()[1].find(c.message), std::string::npos) << calls()[1];
    // Frees the slot; otherwise the rows would fill one slot after another, all with the same file
    // name.
    scripting_kill_script(slot);
  }
  // The engine's own libraries and another script's view are untouched.
  EXPECT_EQ(eval("string.gmatch == ('').gmatch and string.find ~= print and getmetatable('') == false"), "true");
  // A plain search finds the dot at position 2. Taken as a pattern, '.' would match the first
  // character and give 1, so the result also shows that the real find is in place.
  const int next = world.load("next", "function main() plux.record(tostring(('a.b'):find('.', 1, true))) end\n");
  EXPECT_EQ(scripting_run_proc(next, "main"), 1);
  EXPECT_EQ(calls().back(), "2");
}

// What one script makes of its globals and of the tables it was handed
// stays its own: the next script sees the engine's tables unchanged.
TEST(LuaEngine, AScriptsGlobalsStayItsOwn) {
  LuaWorld world;
  // Assignments to globals land in the script's own environment. It sees its own string table and
  // loses print, while the tables of the engine and of later scripts keep theirs.
  const int first = world.load("first",
                               "function main()\n"
                               "  load_script = function() plux.record('hijacked') end\n"
                               "  string = { find = function() return 'mine' end }\n"
                               "  print = nil\n"
                               "  plux.record(string.find('x', 'x'))\n"
                               "end\n");
  ASSERT_EQ(scripting_run_proc(first, "main"), 1);
  const int second = world.load("second",
                                "function main()\n"
                                "  plux.record(tostring(string.find('xy', 'y')))\n"
                                "  plux.record(type(print))\n"
                                "end\n");
  ASSERT_NE(second, 0) << "the engine's load_script still loads";
  ASSERT_EQ(scripting_run_proc(second, "main"), 1);
  EXPECT_EQ(calls(), (Calls{"mine", "2", "function"}));
}

// A script killed while it runs (here from inside a coroutine of its own,
// which the kill does not stop) may go on in Lua, but can no longer act on
// the game: not as itself, and not as the script that takes its slot.
TEST(LuaEngine, AScriptKilledWhileRunningActsNoMore) {
  LogCapture log;
  LuaWorld world;
  harness::write_file(world.story() / "heir.lua", "function main() plux.record('heir runs') end\n");
  const int slot = world.load("ghost",
                              "function main()\n"
                              "  coroutine.wrap(function() yield.kill_this_task() end)()\n"
                              "  plux.record('still running')\n"
                              "  local ok, message = pcall(yield.wait, 10)\n"
                              "  plux.record(tostring(ok) .. ' ' .. message)\n"
                              "  plux.record(tostring(pcall(plux.spawn, 'heir')))\n"
                              "  yield.wait_for_button()\n"
                              "end\n");
  ASSERT_EQ(slot, 1);
  EXPECT_EQ(scripting_run_proc(slot, "main"), 0);
  EXPECT_EQ(scripting_slot(slot), nullptr);
  // There is no "heir runs", so the refused spawn did not start the other script.
  EXPECT_EQ(calls(),
            (Calls{"still running", "false ghost.lua:4: the script was killed: it can call no game function any more",
                   "false"}));
  EXPECT_TRUE(log.contains("ghost.lua:7: the script was killed")) << log.text();
  const call_back* wake_up = scripting_callback(1);
  EXPECT_TRUE(wake_up == nullptr || wake_up->active == 0) << "no wake-up was armed for the slot";
  // 200 ms, far more than the 10 ms the script asked for, so a wake-up armed in spite of the
  // refusal would have run by now.
  world.frames(20);
  EXPECT_EQ(current_lua_script, -1);
  // The game goes on: the slot is free for the next script.
  const int next = world.load("after", "function main() plux.record('after') end\n");
  EXPECT_EQ(next, 1);
  EXPECT_EQ(scripting_run_proc(next, "main"), 1);
  EXPECT_EQ(calls().back(), "after");
}

// Finalizers run with the instruction count off, so none may be set; a
// __gc added to a metatable once it is set makes no finalizer either.
TEST(LuaEngine, NoScriptObjectGetsAFinalizer) {
  LuaWorld world;
  // Lets the script force a full collection, which it cannot do itself because collectgarbage is
  // not in its environment.
  add_functions("plux", {{"collect", [](lua_State* state) {
                            lua_gc(state, LUA_GCCOLLECT);
                            return 0;
                          }}});
  // The metatable has no __gc when setmetatable is called, so Lua never registers the object for
  // finalization. If it did, the collection inside main would run the endless loop and the test
  // would hang.
  const int slot = world.load("late",
                              "local meta = {}\n"
                              "local kept = setmetatable({}, meta)\n"
                              "meta.__gc = function() while true do end end\n"
                              "function main() kept = nil plux.collect() plux.record('goes on') end\n");
  ASSERT_NE(slot, 0);
  ASSERT_EQ(scripting_run_proc(slot, "main"), 1);
  EXPECT_EQ(calls(), Calls{"goes on"});
}

TEST(LuaEngine, SpriteObjectsGoThroughTheObjectTable) {
  LuaWorld world;
  // Takes the place of the game functions behind sprite objects. Reading guard.x arrives as a call
  // with 3 and "x", an assignment carries the value as well, and the method passes the sprite
  // number after the text.
  add_functions("object", {{"get_sprite_value", game::get_sprite_value},
                           {"set_sprite_value", game::set_sprite_value},
                           {"yield_sprite_object_say_stop_npc", game::say_stop_npc}});
  const int slot = world.load("objects",
                              "function main()\n"
                              "  local guard = plux.get_sprite(3)\n"
                              "  plux.record(tostring(guard == plux.get_sprite(3)))\n"
                              "  plux.record(guard.x)\n"
                              "  guard.speed = 4\n"
                              "  plux.record('answer ' .. guard:say_stop_npc('busy'))\n"
                              "  guard:say_stop_npc('hello')\n"
                              "  plux.record('after the text')\n"
                              "end\n");
  ASSERT_EQ(scripting_run_proc(slot, "main"), 1);
  const Calls said{"true", "x of 3", "set speed of 3 to 4", "say busy by 3", "answer 0", "say hello by 3"};
  EXPECT_EQ(calls(), said) << "a say that made no text does not wait; one that did waits";
  scripting_resume_script(slot);
  Calls resumed = said;
  resumed.push_back("after the text");
  EXPECT_EQ(calls(), resumed);
}

TEST(LuaEngine, ConsoleLineSeesThePlayerObject) {
  LogCapture log;
  LuaWorld world;
  // player is ready for a console line and reads as sprite 1.
  pluxlua_execute_one_liner("plux.record(tostring(player))");
  EXPECT_EQ(calls(), Calls{"sprite 1"});
  pluxlua_execute_one_liner("this is not lua");
  EXPECT_TRUE(log.contains("🌒 Error in Lua invocation: ")) << log.text();
  // Covers both lines, the good and the failing one. Values left behind would pile up with each
  // line typed.
  EXPECT_EQ(lua_gettop(luaVM), 0) << "every value is discarded";
}

TEST(LuaEngine, Version107KeepsLuaOff) {
  LogCapture log;
  {
    // The Questlet still asks for Lua in its "plux.ini"; the rule set overrides that request with
    // a message.
    LuaWorld world(107);
    EXPECT_TRUE(log.contains("Lua support is disabled when running in 1.07 compatibility mode")) << log.text();
    EXPECT_EQ(luaVM, nullptr);
    EXPECT_EQ(scripting_engine(0)->name, "PluxC");
    harness::write_file(world.story() / "x.lua", "function main() end\n");
    harness::write_file(world.story() / "x.c", "void main()\n{\n}\n");
    // Both files exist, and the one that would win under the later rules is passed over, because
    // PluxC is the only engine here.
    const int slot = scripting_load_script("x", 0, 0);
    ASSERT_NE(slot, 0);
    EXPECT_EQ(scripting_slot(slot)->engine->name, "PluxC");
  }
  EXPECT_FALSE(log.contains("Closed Lua."));
}

TEST(LuaEngine, AMissingOrBrokenInitScriptFailsEachLoad) {
  struct Case {
    Init init;
    std::vector<const char*> start_messages;
  };
  const Case cases[] = {
      {Init::missing, {"Could not load init.lua script. File not found."}},
      {Init::broken, {"Could not load Lua init script. Lua error:", "init.lua:2:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start_messages[0]);
    LogCapture log;
    LuaWorld world(108, c.init);
    for (const char* message : c.start_messages) EXPECT_TRUE(log.contains(message)) << log.text();
    EXPECT_FALSE(log.contains("Loaded Lua init script."));
    EXPECT_EQ(scripting_engine(0)->name, "Lua") << "the engine stays registered";
    // Without a working "init.lua" there is no load_script to call. The engine starts all the
    // same, and each load fails with its own report.
    EXPECT_EQ(world.load("x", "function main() end\n"), 0);
    EXPECT_TRUE(log.contains("Error while executing load_script() in init.lua:")) << log.text();
    EXPECT_EQ(scripting_slot(1), nullptr) << "the script manager frees the slot";
    // The line itself still runs, since it needs only the Lua state. The error logged with it
    // comes from setting up the player object.
    pluxlua_execute_one_liner("plux.record('still here')");
    EXPECT_TRUE(log.contains("🌒 Error in Lua invocation: ")) << "no player object without init.lua";
    EXPECT_EQ(calls(), Calls{"still here"});
  }
}

// A start-up script that answers without messages, raises in its lookup
// and keeps no `script` or `routine` table.
TEST(LuaEngine, AnInitScriptGivingNoMessagesOrTablesIsContained) {
  LogCapture log;
  // Takes only slot 1, so the first load succeeds and the second is turned down without a reason.
  // Running gives no result and resuming gives false, while the lookup raises an error of its own.
  LuaWorld world(108, Init::custom,
                 "function load_script(slot) return slot == 1 end\n"
                 "function run_script() end\n"
                 "function resume_script() return false end\n"
                 "function proc_exists() error('lookup broke') end\n");
  ASSERT_EQ(world.load("first", ""), 1);
  EXPECT_EQ(world.load("second", ""), 0);
  EXPECT_TRUE(log.contains("Error while executing lua script second.lua:")) << log.text();
  EXPECT_EQ(scripting_run_proc(1, "main"), 0);
  EXPECT_TRUE(log.contains("Error while executing lua function main() in script first.lua:")) << log.text();
  scripting_resume_script(1);
  EXPECT_TRUE(log.contains("Error while resuming script first.lua:")) << log.text();
  int missing_messages = 0;
  for (const auto& entry : log.entries()) missing_messages += entry.message == "(no message given)";
  // One each from the failed load, the run and the resume. The lookup has a text of its own, and
  // the release below comes only after the count.
  EXPECT_EQ(missing_messages, 3) << log.text();
  EXPECT_EQ(scripting_proc_exists(1, "main"), 0);
  EXPECT_TRUE(log.contains("lookup broke")) << log.text();
  // Releasing clears the entries of the script and routine tables, which do not exist here, so it
  // fails inside Lua. The report is logged and the slot is freed all the same.
  scripting_kill_script(1);
  EXPECT_TRUE(log.contains("Error while releasing script first.lua:")) << log.text();
  EXPECT_EQ(scripting_slot(1), nullptr);
  EXPECT_EQ(current_lua_script, -1);
  EXPECT_EQ(lua_gettop(luaVM), 0);
}

}  // namespace
