// Script manager: engine list and file lookup, loading and its undo paths,
// kill rules, the variable table with its two rule sets, attach, callbacks.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "pluxc_fixture.h"
#include "recording_engine.h"

using namespace pluxc_test;
using harness::LogCapture;

namespace {

// A Lua-like engine that records what the manager asks of it.
struct FakeEngine {
  // Shared by every test in the process, and a world that shuts down adds its own "quit", so a
  // test clears the list right before the step whose calls it wants to compare.
  static inline std::vector<std::string> events;
  static inline bool fail_allocate = false;
  static inline bool fail_load = false;
  static inline int datum = 0;

  static int allocate(void** data) {
    events.push_back("allocate");
    // A refused allocation leaves *data untouched. The manager has nothing to give back then,
    // which is why the failed-load test expects no "free" after it.
    if (fail_allocate) return 0;
    *data = &datum;
    return 1;
  }
  static void free_data(void*) { events.push_back("free"); }
  static int load(const std::string& path, int slot) {
    // Recorded before the outcome is decided, so a load that fails still leaves its event.
    events.push_back("load " + std::to_string(slot) + " " + path);
    return fail_load ? 0 : 1;
  }
  static void kill(int slot) { events.push_back("kill " + std::to_string(slot)); }
  static int exists(int, const char*) { return 1; }
  static int run(int slot, const char* proc) {
    events.push_back("run " + std::to_string(slot) + " " + proc);
    return 1;
  }
  static void resume(int slot) { events.push_back("resume " + std::to_string(slot)); }
  static void initialize(script_engine* e) { harness::install_script_engine<FakeEngine>(e, "Lua"); }
  static void quit() { events.push_back("quit"); }
};

// A world whose first engine is the fake one (PluxC follows it).
struct FakeEngineOn {
  // The failure switches are static and outlive a test, so they are reset here. A test that wants
  // a failure must therefore set its switch after building this object. The event list is left as
  // it is.
  FakeEngineOn() {
    FakeEngine::fail_allocate = false;
    FakeEngine::fail_load = false;
    scripting_set_lua_engine(FakeEngine::initialize, FakeEngine::quit);
  }
};
struct FakeWorld {
  FakeEngineOn engine_on;  // before the world starts the engines
  PluxcWorld world{108, true};

  // An empty file is enough: the lookup needs x.lua to exist, but the fake load never opens it.
  FakeWorld() { harness::write_file(world.story(Where::questlet) / "x.lua", ""); }
  // Loads the fake engine's script "x"; the slot, 0 when the load failed.
  int load() { return scripting_load_script("x", 0, 0); }
};

// Checks both directions: a listed slot must be in use and an unlisted one empty, so
// only_slots({}) means that nothing is loaded. Slot 0 is left out because it stands for "no
// script".
bool only_slots(std::initializer_list<int> slots) {
  for (int k = 1; k < MAX_SCRIPTS; k++)
    if ((scripting_slot(k) != nullptr) != (std::find(slots.begin(), slots.end(), k) != slots.end())) return false;
  return true;
}

}  // namespace

TEST(ScriptingEngines, LuaTakesTheFirstEntryOnlyIn108) {
  // Registered once for both rounds; whether the engine is then taken up depends on the version
  // the world is started with.
  scripting_set_lua_engine(FakeEngine::initialize, FakeEngine::quit);
  for (int version : {107, 108}) {
    FakeEngine::events.clear();
    LogCapture log;
    {
      PluxcWorld world(version, true);
      EXPECT_EQ(scripting_engine(0)->name, version == 108 ? "Lua" : "PluxC");
      EXPECT_EQ(scripting_engine(version == 108 ? 1 : 0)->name, "PluxC");
      // The entry after the last engine must be inactive: entry 2 when Lua and PluxC are both
      // present, entry 1 when PluxC stands alone.
      EXPECT_EQ(scripting_engine(version == 108 ? 2 : 1)->active, 0);
    }
    EXPECT_EQ(log.contains("Lua support is disabled when running in 1.07 compatibility mode"), version == 107);
    // The inner block has ended, so the world is already shut down. Under 1.08 that leaves exactly
    // one "quit"; under 1.07 the fake engine was never taken up, so it must not be told to quit
    // either.
    EXPECT_EQ(FakeEngine::events, version == 108 ? std::vector<std::string>{"quit"} : std::vector<std::string>{});
  }
}

TEST(ScriptingLookup, EnginesFirstThenDirectories) {
  // An empty found means the load must fail with the list of engines and extensions; otherwise it
  // names the one file that must win.
  struct Case {
    bool lua;
    std::vector<std::pair<Where, const char*>> files;
    std::optional<std::pair<Where, const char*>> found;
    const char* engine;
  };
  // The engine outranks the directory, and the directory outranks the extension. With Lua on,
  // x.lua in the base story beats x.c in the questlet; without it, x.d in the questlet beats x.c
  // in the base, and .c beats .d only within one directory.
  const Case cases[] = {
      {false, {{Where::questlet, "x.c"}, {Where::questlet, "x.d"}}, {{Where::questlet, "x.c"}}, "PluxC"},
      {false, {{Where::questlet, "x.d"}, {Where::base, "x.c"}}, {{Where::questlet, "x.d"}}, "PluxC"},
      {false, {{Where::base, "x.c"}, {Where::base, "x.d"}}, {{Where::base, "x.c"}}, "PluxC"},
      {false, {{Where::base, "x.d"}}, {{Where::base, "x.d"}}, "PluxC"},
      {false, {{Where::base, "x.lua"}}, std::nullopt, nullptr},
      {true, {{Where::base, "x.lua"}, {Where::questlet, "x.c"}}, {{Where::base, "x.lua"}}, "Lua"},
      {true, {{Where::questlet, "x.c"}}, {{Where::questlet, "x.c"}}, "PluxC"},
      {true, {}, std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    FakeEngineOn engine_on;
    PluxcWorld world(108, c.lua);
    // All candidates get the same PluxC text, x.lua too, as the fake engine ignores the content.
    for (const auto& [where, file] : c.files) harness::write_file(world.story(where) / file, "void main()\n");
    LogCapture log;
    int slot = scripting_load_script("x", 0, 0);
    if (!c.found) {
      EXPECT_EQ(slot, 0);
      EXPECT_TRUE(log.contains("Could not load script x, no candidate file(s) found for available script engines."));
      EXPECT_TRUE(
          log.contains(c.lua ? "\t- Lua, supported extensions: .lua" : "\t- PluxC, supported extensions: .c, .d"))
          << log.text();
      continue;
    }
    std::string path = (world.story(c.found->first) / c.found->second).string();
    EXPECT_NE(slot, 0);
    // A new world per case starts with an empty table, so the winner is always reported in slot 1.
    EXPECT_TRUE(log.contains("Found script " + path + ", using engine " + c.engine + ", script slot 1")) << log.text();
  }
}

TEST(ScriptingLookup, ConfinementRefusesEscapingNames) {
  PluxcWorld world;
  world.write("inside", "void main()\n");
  // The target really is written outside the story directory, so that the refusal below is not
  // merely the answer for a file that does not exist.
  harness::write_file(world.quest() / "outside.c", "void main()\n");
  for (const char* name : {"../outside", "../../quest/outside"}) {
    LogCapture log;
    EXPECT_EQ(scripting_load_script(name, 0, 0), 0) << name;
    EXPECT_TRUE(log.contains(std::string("Could not load script ") + name)) << log.text();
  }
  // The explicit length of 8 keeps the zero byte and the "x" behind it in the name. If the name
  // were cut at the zero byte it would read "inside", which exists and would load.
  EXPECT_EQ(scripting_load_script(std::string_view("inside\0x", 8), 0, 0), 0);
}

TEST(ScriptingLookup, NoEngines) {
  PluxcWorld world(108, false, false);
  LogCapture log;
  EXPECT_EQ(scripting_load_script("main", 0, 0), 0);
  EXPECT_TRUE(log.contains("No script engines enabled!"));
}

TEST(ScriptingLoad, NamesAreLowerCasedAndSpritesBoundOnlyWhenAsked) {
  PluxcWorld world;
  world.write("Guard", "void main()\n");
  spr[3].active = true;
  // The last argument is 0, so sprite 3 becomes the owner but its script field stays 0. Only the
  // second load, with 1, writes its slot there.
  int slot = scripting_load_script("GUARD", 3, 0);
  ASSERT_NE(slot, 0);
  EXPECT_EQ(scripting_slot(slot)->name, "guard");
  EXPECT_EQ(spr[3].script, 0);
  int second = scripting_load_script("guard", 3, 1);
  // Loading the same script again does not share the first slot; each load gets its own.
  EXPECT_NE(second, slot);
  EXPECT_EQ(spr[3].script, second);
  // These ask for binding with owners that are not the sprite under test: 1000, the persistent
  // owner of the kill tests, 0 for none, and 5000. Each load must leave the binding of sprite 3
  // alone.
  scripting_load_script("guard", 1000, 1);
  scripting_load_script("guard", 0, 1);
  scripting_load_script("guard", 5000, 1);
  EXPECT_EQ(spr[3].script, second);
}

TEST(ScriptingLoad, FailedLoadsAreUndoneWhole) {
  struct Case {
    bool fail_allocate;
    std::vector<std::string> events;
    const char* message;
  };
  // A failed allocation stops before the engine's load and frees nothing; a failed load must hand
  // the allocated data back. The second case has no message to check.
  const Case cases[] = {
      {true, {"allocate"}, "Couldn't allocate data for script 1."},
      {false, {"allocate", "load 1 ", "free"}, nullptr},
  };
  for (const Case& c : cases) {
    FakeWorld fake;
    // Set after FakeWorld, whose constructor resets both switches. The second is the opposite of
    // the first, so each case fails at exactly one step.
    FakeEngine::fail_allocate = c.fail_allocate;
    FakeEngine::fail_load = !c.fail_allocate;
    FakeEngine::events.clear();
    LogCapture log;
    EXPECT_EQ(fake.load(), 0);
    std::vector<std::string> events = FakeEngine::events;
    // The path after the slot lies in a temporary directory, so only "load 1 ", the first 7
    // characters, can be compared.
    if (events.size() > 1) events[1] = events[1].substr(0, 7);
    EXPECT_EQ(events, c.events);
    if (c.message) {
      EXPECT_TRUE(log.contains(c.message)) << log.text();
    }
    // The slot taken for the attempt must be released as well, or failed loads would gradually
    // fill the table.
    EXPECT_TRUE(only_slots({}));
  }
}

TEST(ScriptingLoad, TheTwoHundredthLoadFails) {
  PluxcWorld world;
  world.write("x", "void main()\n");
  // Slots are handed out from 1 upwards, so load k gets slot k. Slot 0 is never given out, which
  // leaves 199 usable ones and makes the next load the two hundredth.
  for (int k = 1; k < MAX_SCRIPTS; k++) ASSERT_EQ(scripting_load_script("x", 0, 0), k);
  LogCapture log;
  EXPECT_EQ(scripting_load_script("x", 0, 0), 0);
  EXPECT_TRUE(log.contains("Couldn't find unused buffer for script.")) << log.text();
}

TEST(ScriptingForwarding, EmptyAndOutOfRangeSlotsAnswerZero) {
  PluxcWorld world;
  // Covers a negative slot, the reserved 0, valid but empty slots (5 and the last, 199), the first
  // slot past the end and one far past it. Resume and kill return nothing to compare; they only
  // have to come back without harm.
  for (int slot : {-1, 0, 5, 199, 200, 100000}) {
    EXPECT_EQ(scripting_proc_exists(slot, "main"), 0);
    EXPECT_EQ(scripting_run_proc(slot, "main"), 0);
    scripting_resume_script(slot);
    scripting_kill_script(slot);
  }
}

TEST(ScriptingKill, KillingASlotTakesItsCallbacksAndLocals) {
  FakeWorld fake;
  int slot = fake.load();
  int other = fake.load();
  // The scope of a local is the slot of its script, so the two variables belong to different
  // owners and only the first may go.
  scripting_make_int("&mine", 1, slot);
  scripting_make_int("&theirs", 2, other);
  int cb = scripting_add_callback("tick", 10, 0, slot);
  FakeEngine::events.clear();
  scripting_kill_script(slot);
  // The engine's kill comes before its free, so the script's data still exists while the engine
  // shuts the script down.
  EXPECT_EQ(FakeEngine::events, (std::vector<std::string>{"kill " + std::to_string(slot), "free"}));
  EXPECT_EQ(scripting_callback(cb)->active, 0);
  EXPECT_EQ(var_exists("&mine", slot), 0);
  EXPECT_NE(var_exists("&theirs", other), 0);
  EXPECT_TRUE(only_slots({other}));
}

TEST(ScriptingKill, ScreenChangeSparesPersistentScriptsAndDropsOrphanedCallbacks) {
  PluxcWorld world;
  world.write("x", "void main()\n");
  int screen = scripting_load_script("x", 0, 0);
  int kept = scripting_load_script("x", 1000, 0);
  // An owner of 0 means that no script stands behind the callback. Such a callback is swept away
  // by the screen change too, while the one owned by the persistent script stays.
  int ownerless = scripting_add_callback("", 10, 0, 0);
  int of_screen = scripting_add_callback("", 10, 0, screen);
  int of_kept = scripting_add_callback("", 10, 0, kept);
  scripting_kill_all_scripts();
  EXPECT_TRUE(only_slots({kept}));
  EXPECT_EQ(scripting_callback(ownerless)->active, 0);
  EXPECT_EQ(scripting_callback(of_screen)->active, 0);
  EXPECT_EQ(scripting_callback(of_kept)->active, 1);
  // The stronger variant ignores the persistent mark, and the callback that survived the first
  // sweep goes with its script.
  scripting_kill_all_scripts_for_real();
  EXPECT_TRUE(only_slots({}));
  EXPECT_EQ(scripting_callback(of_kept)->active, 0);
}

TEST(ScriptingKill, OwnerGoneRule) {
  PluxcWorld world;
  world.write("x", "void main()\n");
  spr[5].active = true;
  int live = scripting_load_script("x", 5, 0);
  int persistent = scripting_load_script("x", 1000, 0);
  int none = scripting_load_script("x", 0, 0);
  // Owner 5000 is neither the persistent 1000 nor a live sprite, so it counts as dead, just like
  // sprite 6, which was never made active.
  int bogus = scripting_load_script("x", 5000, 0);
  int dead = scripting_load_script("x", 6, 0);
  LogCapture log;
  kill_scripts_with_inactive_sprites();
  EXPECT_TRUE(only_slots({live, persistent, none}));
  EXPECT_TRUE(log.contains("🥀 Killing script x, owner sprite 6 is dead.")) << log.text();
  EXPECT_TRUE(log.contains("🥀 Killing script x, owner sprite 5000 is dead.")) << log.text();
  (void)bogus;
  (void)dead;
  spr[5].active = false;
  // A persistent script is spared by the dead-owner rule and has to be killed by its owner number.
  // The callback pass then takes the script whose sprite 5 has just become inactive; owner 0
  // survives both.
  scripting_kill_scripts_owned_by(1000);
  scripting_process_callbacks();
  EXPECT_TRUE(only_slots({none}));
}

TEST(ScriptingVariables, Creation) {
  PluxcWorld world;
  struct Case {
    const char* name;
    int value;
    int scope;
    int result;
    const char* error;
  };
  // The rows run in order in one world and build on each other: "&G" is refused because "&g" is
  // already there, compared without regard to case, while scopes 3 and 4 may each have their own
  // "&g" beside the global.
  const Case cases[] = {
      {"&abcdefghijklmnopqr", 1, 0, 1, ""},  // 19 characters
      {"&abcdefghijklmnopqrs", 1, 0, 0, "varname &abcdefghijklmnopqrs is too long"},
      {"&g", 5, 0, 1, ""},
      {"&G", 6, 0, 0, "var &G is already a global, not changing value"},
      {"&g", 7, 3, 1, ""},
      {"&g", 8, 3, 0, "Local var &g already used in this procedure"},
      {"&g", 9, 4, 1, ""},
  };
  for (const Case& c : cases) {
    scripting_error.clear();
    EXPECT_EQ(scripting_make_int(c.name, c.value, c.scope), c.result) << c.name;
    EXPECT_EQ(scripting_error, c.error) << c.name;
  }
  EXPECT_EQ(global("&g"), 5);
  // A repeated declaration answers 0 in both scopes but differs in effect: the global keeps its 5,
  // while the local takes the new value and goes from 7 to 8.
  EXPECT_EQ(local("&g", 3), 8);
  EXPECT_EQ(local("&g", 4), 9);
}

TEST(ScriptingVariables, FullTableRefusesThe250th) {
  PluxcWorld world;
  // Entry 0 is never used, so 249 variables fill the table although the message speaks of 250.
  for (int k = 1; k < MAX_VARS; k++) ASSERT_EQ(scripting_make_int("&v" + std::to_string(k), k, 0), 1);
  EXPECT_EQ(scripting_make_int("&one_more", 1, 0), 0);
  EXPECT_EQ(scripting_error, "out of var space, all 250 used");
  EXPECT_EQ(play.var[0].active, 0);
}

TEST(ScriptingVariables, VisibleVariableByRuleSet) {
  struct Case {
    int version;
    bool global_first;
    int expected;  // value seen by script 5
  };
  // Under 1.07 the match that stands first in the table wins, so a global declared first gives 1
  // and a local declared first gives 2. Under 1.08 the script's own local wins in either order.
  const Case cases[] = {{107, true, 1}, {107, false, 2}, {108, true, 2}, {108, false, 2}};
  for (const Case& c : cases) {
    PluxcWorld world(c.version);
    if (c.global_first) {
      scripting_make_int("&x", 1, 0);
      scripting_make_int("&x", 2, 5);
    } else {
      scripting_make_int("&x", 2, 5);
      scripting_make_int("&x", 1, 0);
    }
    // Asked in upper case on purpose: the lookup ignores case under both rule sets.
    int index = search_var_with_this_scope("&X", 5);
    ASSERT_GT(index, 0);
    EXPECT_EQ(play.var[index].var, c.expected) << c.version << " " << c.global_first;
    // Script 6 does not own the local, so it gets the global's 1 wherever the two entries stand.
    EXPECT_EQ(play.var[search_var_with_this_scope("&x", 6)].var, 1);
    EXPECT_EQ(search_var_with_this_scope("&y", 5), -1);
  }
}

TEST(ScriptingVariables, ReplacementInTexts) {
  struct Case {
    int version;
    bool short_first;
    const char* text;
    const char* expected;
  };
  // Under 1.07 names are tried in table order: with "&a" first, "&ab" becomes "5b". Under 1.08 the
  // longer name wins whatever the order. No word boundary is needed, so "&abc" gives "7c". Under
  // 1.08 "&AB" alone stays as it is, but once the exact "&ab" occurs in the same text both
  // spellings are replaced; 1.07 ignores case throughout.
  const Case cases[] = {
      {108, true, "&ab then &a", "7 then 5"},
      {108, false, "&ab then &a", "7 then 5"},
      {107, true, "&ab then &a", "5b then 5"},
      {107, false, "&ab then &a", "7 then 5"},
      {108, true, "&AB", "&AB"},
      {108, true, "&AB &ab", "7 7"},
      {107, true, "&AB", "5B"},
      {108, true, "&abc", "7c"},
      {108, true, "none here", "none here"},
  };
  for (const Case& c : cases) {
    PluxcWorld world(c.version);
    // Declaring "&a" before or after "&ab" is what decides which of them gets the lower entry.
    if (c.short_first) scripting_make_int("&a", 5, 0);
    scripting_make_int("&ab", 7, 0);
    if (!c.short_first) scripting_make_int("&a", 5, 0);
    std::string text = c.text;
    var_replace(text, 3);
    EXPECT_EQ(text, c.expected) << c.version << " " << c.short_first << " " << c.text;
  }
}

TEST(ScriptingVariables, ANameFormedByAReplacedValueIsReplacedToo) {
  for (int version : {107, 108}) {
    PluxcWorld world(version);
    scripting_make_int("&y", 1, 0);
    scripting_make_int("&x1", 7, 0);
    scripting_make_int("&z", -4, 0);
    scripting_make_int("-4b", 9, 0);
    // Replacing "&y" turns "&x&y" into "&x1", itself a variable worth 7. Replacing "&z" turns
    // "&zb" into "-4b", worth 9, which also shows that a name needs no leading "&" to be replaced.
    std::string text = "&x&y and &zb";
    var_replace(text, 3);
    EXPECT_EQ(text, "7 and 9") << version;
  }
}

TEST(ScriptingVariables, LocalReplacesAndHidesGlobalIn108) {
  PluxcWorld world;
  scripting_make_int("&x", 1, 0);
  scripting_make_int("&x", 2, 3);
  std::string text = "&x";
  var_replace(text, 3);
  EXPECT_EQ(text, "2");
  // var_replace edits the string in place, so the name has to be restored before script 4 is
  // asked.
  text = "&x";
  var_replace(text, 4);
  EXPECT_EQ(text, "1");
}

// Lookups and replacements keep their answers between statements; an entry
// removed, a name declared again, or a table cleared or rewritten behind them
// must never be answered from what was kept.
TEST(ScriptingVariables, KeptAnswersFollowTheTableBehindThem) {
  PluxcWorld world;
  // INT_MIN stands for "no visible variable", a result that none of the values stored in this test
  // can be mistaken for.
  const auto seen = [](int scope) {
    int i = search_var_with_this_scope("&x", scope);
    return i > 0 ? play.var[i].var : INT_MIN;
  };
  const auto replaced = [](int scope) {
    std::string text = "&x";
    var_replace(text, scope);
    return text;
  };
  // Writes the table directly, without telling the manager. The name field is cleared first so
  // that nothing of a longer earlier name remains.
  const auto write_entry = [](int i, const char* name, int value, int scope) {
    varman& v = play.var[i];
    std::memset(v.name, 0, sizeof v.name);
    std::strcpy(v.name, name);
    v.var = value;
    v.scope = scope;
    v.active = 1;
  };
  scripting_make_int("&x", 1, 0);
  scripting_make_int("&x", 2, 5);
  ASSERT_EQ(seen(5), 2);
  ASSERT_EQ(replaced(5), "2");
  // var_exists answers with the entry number, not the value. Here both happen to be 2, since the
  // local is the second variable made; further down they differ, with entry 7 holding 9.
  ASSERT_EQ(var_exists("&x", 5), 2);

  // The local dies behind the index: the global shows again.
  play.var[2].active = 0;
  EXPECT_EQ(seen(5), 1);
  EXPECT_EQ(replaced(5), "1");
  EXPECT_EQ(var_exists("&x", 5), 0);

  // Declared again, now in a later entry.
  scripting_make_int("&y", 0, 0);
  scripting_make_int("&x", 3, 5);
  EXPECT_EQ(var_exists("&x", 5), 3);
  EXPECT_EQ(seen(5), 3);
  EXPECT_EQ(replaced(5), "3");

  // The whole table cleared behind the index, as a restart clears it.
  std::memset(play.var, 0, sizeof play.var);
  // Neither the clearing above nor the earlier change of active was reported, so a kept answer
  // must be checked against the entry itself before it is used.
  EXPECT_EQ(seen(5), INT_MIN);
  EXPECT_EQ(seen(0), INT_MIN);
  EXPECT_EQ(replaced(5), "&x");
  EXPECT_EQ(var_exists("&x", 0), 0);

  // Rewritten entry by entry by a writer that reports it, as a loaded game is.
  write_entry(4, "&x", 8, 0);
  write_entry(7, "&x", 9, 5);
  // New names have appeared in entries that were empty, so this writer has to report the change
  // before the first lookup.
  scripting_vars_changed();
  EXPECT_EQ(seen(5), 9);
  EXPECT_EQ(replaced(5), "9");
  EXPECT_EQ(seen(6), 8);
  EXPECT_EQ(replaced(6), "8");
  EXPECT_EQ(var_exists("&x", 5), 7);

  // The same question under the other rule set: table order decides.
  dversion = 107;
  // The table has not changed, only the rules: 1.07 takes the global in entry 4 before the local
  // in entry 7. A kept answer therefore has to depend on the version as well, in both directions.
  EXPECT_EQ(seen(5), 8);
  EXPECT_EQ(replaced(5), "8");
  dversion = 108;
  EXPECT_EQ(seen(5), 9);

  // Killing the owning script removes its locals through the manager.
  kill_all_vars();
  // Had only the local gone, script 5 would now see the global's 8; the whole table is emptied.
  EXPECT_EQ(seen(5), INT_MIN);
  EXPECT_EQ(replaced(5), "&x");
}

TEST(ScriptingAttach, BindsTheStatisticsToActiveGlobals) {
  const char* names[] = {"&life",       "&vision",       "&result",        "&speed",          "&timing",
                         "&lifemax",    "&exp",          "&strength",      "&defense",        "&gold",
                         "&magic",      "&level",        "&player_map",    "&cur_weapon",     "&cur_magic",
                         "&last_text",  "&magic_level",  "&update_status", "&missile_target", "&enemy_sprite",
                         "&magic_cost", "&missle_source"};
  {
    PluxcWorld world;
    attach();
    // In an empty table the statistics are created in exactly this order, so name k lands in entry
    // k + 1.
    for (int k = 0; k < 22; k++) {
      EXPECT_STREQ(play.var[k + 1].name, names[k]);
      EXPECT_EQ(play.var[k + 1].scope, 0);
    }
    EXPECT_EQ(pgold, &play.var[10].var);
    EXPECT_EQ(pmissle_source, &play.var[22].var);
  }
  {
    PluxcWorld world;
    scripting_make_int("&gold", 55, 0);
    attach();
    // A variable that exists already is adopted with its value; the pointer goes to its entry and
    // 55 is not reset.
    EXPECT_EQ(*pgold, 55);
    EXPECT_EQ(pgold, &play.var[1].var);
  }
  {
    // A dead local of the same name later in the table never takes the pointer.
    PluxcWorld world;
    scripting_make_int("&x", 0, 0);
    scripting_make_int("&gold", 99, 7);
    // The dead entry still carries the name "&gold" and the value 99, so a search that looked at
    // the name alone would find it.
    play.var[2].active = 0;
    attach();
    EXPECT_NE(pgold, &play.var[2].var);
    EXPECT_EQ(*pgold, 0);
    *pgold = 12;
    // The value written through the pointer is read back by name, which proves that the pointer
    // leads into the table and not to a copy.
    EXPECT_EQ(global("&gold"), 12);
  }
  {
    PluxcWorld world;
    for (int k = 1; k < MAX_VARS; k++) scripting_make_int("&v" + std::to_string(k), k, 0);
    LogCapture log;
    attach();
    // With no entry left for "&life" the pointer must still lead to writable memory, because code
    // elsewhere uses these pointers directly. The shortage shows only in the log.
    ASSERT_NE(plife, nullptr);
    *plife = 3;
    EXPECT_EQ(*plife, 3);
    EXPECT_TRUE(log.contains("&life")) << log.text();
  }
}

TEST(ScriptingCallbacks, OneTimeResumeFiresStrictlyLaterAndFrees) {
  FakeWorld fake;
  int slot = fake.load();
  FakeEngine::events.clear();
  clock_now() = 5000;
  int cb = scripting_add_callback("", 100, 0, slot);
  scripting_process_callbacks();  // the creating frame arms it
  // The delay counts from the first pass that sees the callback, not from its creation: 5000 +
  // 100.
  EXPECT_EQ(scripting_callback(cb)->timer, 5100u);
  clock_now() = 5100;
  scripting_process_callbacks();
  // At exactly 5100 nothing happens yet; the clock has to be past the timer, so 5101 is the first
  // moment that fires.
  EXPECT_TRUE(FakeEngine::events.empty());
  clock_now() = 5101;
  scripting_process_callbacks();
  // A callback without a name resumes its script and is freed afterwards; one with a name runs
  // that procedure and stays.
  EXPECT_EQ(FakeEngine::events, std::vector<std::string>{"resume " + std::to_string(slot)});
  EXPECT_EQ(scripting_callback(cb)->active, 0);
}

TEST(ScriptingCallbacks, RepeatingProcedureRearmsNextFrame) {
  FakeWorld fake;
  int slot = fake.load();
  FakeEngine::events.clear();
  clock_now() = 0;
  int cb = scripting_add_callback("tick", 1000, 0, slot);
  scripting_process_callbacks();
  // In steps of 16 the first time past 1000 is 1008. The frame at 1024 arms it again for 2024,
  // which 2032 passes; the next arming at 2048 aims for 3048, beyond the loop. That makes two
  // runs; arming at the moment of firing would shift these times.
  for (uint32_t t = 16; t <= 2100; t += 16) {
    clock_now() = t;
    scripting_process_callbacks();
  }
  EXPECT_EQ(FakeEngine::events.size(), 2u);
  EXPECT_EQ(FakeEngine::events[0], "run " + std::to_string(slot) + " tick");
  EXPECT_EQ(scripting_callback(cb)->active, 1);
}

TEST(ScriptingCallbacks, RandomExtraDelayComesFromTheSeededGenerator) {
  FakeWorld fake;
  int slot = fake.load();
  std::srand(77);
  std::vector<uint32_t> extra;
  for (int k = 0; k < 3; k++) extra.push_back(static_cast<uint32_t>(std::rand() % 500));
  // Seeded again so that the callbacks draw the same three numbers just predicted. Every arming
  // takes one number, and any other call of rand in between would shift the sequence.
  std::srand(77);
  clock_now() = 100;
  int cb = scripting_add_callback("tick", 200, 500, slot);
  for (uint32_t delay : extra) {
    scripting_process_callbacks();
    EXPECT_EQ(scripting_callback(cb)->timer, clock_now() + 200 + delay);
    // One past the timer, as an equal time does not fire yet.
    clock_now() = scripting_callback(cb)->timer + 1;
    scripting_process_callbacks();  // fires
    // A timer of 0 marks a callback that waits to be armed, which the next round of the loop does
    // with the next random delay.
    EXPECT_EQ(scripting_callback(cb)->timer, 0u);
  }
}

TEST(ScriptingCallbacks, ACallbackAddedDuringThePassIsSeenWhenNumberedHigher) {
  PluxcWorld world;
  world.write("x", "void tick()\nlater(5);\n");
  int slot = scripting_load_script("x", 0, 0);
  int tick = scripting_add_callback("tick", 0, 0, slot);
  scripting_process_callbacks();  // arms it at 1000
  clock_now() = 1001;
  scripting_process_callbacks();  // runs "tick", which adds the next one
  const call_back* added = scripting_callback(tick + 1);
  ASSERT_EQ(added->active, 1);
  // The new entry is numbered higher, so the pass that created it still reaches it and arms it at
  // 1001 + 5. Had the pass stopped at the entries it started with, the timer would still be 0.
  EXPECT_EQ(added->timer, 1006u);
}

TEST(ScriptingCallbacks, OwnerRulesAndNames) {
  PluxcWorld world;
  world.write("x", "void main()\n");
  int slot = scripting_load_script("x", 0, 0);
  // Slot 42 is valid but empty and 500 lies outside the table; both count as a dead owner. Owner 0
  // is no owner at all and survives the pass.
  int gone = scripting_add_callback("", 10, 0, 42);
  int outside = scripting_add_callback("", 10, 0, 500);
  int none = scripting_add_callback("", 10, 0, 0);
  int named = scripting_add_callback("a_procedure_name_longer_than_the_field", 10, 0, slot);
  LogCapture log;
  scripting_process_callbacks();
  EXPECT_EQ(scripting_callback(gone)->active, 0);
  EXPECT_EQ(scripting_callback(outside)->active, 0);
  EXPECT_EQ(scripting_callback(none)->active, 1);
  // The name is cut to its first 19 characters.
  EXPECT_STREQ(scripting_callback(named)->name, "a_procedure_name_lo");
  // The two spaces enclose the callback's empty name.
  EXPECT_TRUE(log.contains("Killed callback  because script 42 is dead.")) << log.text();
  EXPECT_EQ(scripting_callback(0), nullptr);
  EXPECT_EQ(scripting_callback(100), nullptr);
  // Numbers outside 1 to 99 must be ignored quietly, as the lookups above answer them with null.
  scripting_kill_callback(-1);
  scripting_kill_callback(100);
  scripting_kill_callback(none);
  EXPECT_EQ(scripting_callback(none)->active, 0);
}

TEST(ScriptingCallbacks, FullTable) {
  PluxcWorld world;
  for (int k = 1; k < MAX_CALLBACKS; k++) ASSERT_EQ(scripting_add_callback("", 1, 0, 0), k);
  LogCapture log;
  // Callback numbers start at 1, so 0 is free to mean failure.
  EXPECT_EQ(scripting_add_callback("", 1, 0, 0), 0);
  EXPECT_TRUE(log.contains("Couldn't add callback, all out of space"));
}

TEST(ScriptingCallbacks, RemovingWakeUpsTakesCallbacksAndTextSprites) {
  struct Case {
    void (*kill)(int);
    const char* callback_message;
    const char* sprite_message;
  };
  // Both functions must have the same effect and differ only in the wording of their log lines.
  const Case cases[] = {
      {scripting_kill_callbacks, "killed a returning callback, ha!", "Killed sprites callback command"},
      {kill_returning_stuff, "🤡 killed a returning callback, ha!", "☠️ Killed sprites callback command"},
  };
  for (const Case& c : cases) {
    PluxcWorld world;
    world.write("x", "void main()\n");
    int slot = scripting_load_script("x", 0, 0);
    int once = scripting_add_callback("", 10, 0, slot);
    int repeating = scripting_add_callback("tick", 10, 0, slot);
    // Owned by the neighbouring slot, to show that removal goes by owner and does not clear the
    // whole table.
    int other = scripting_add_callback("", 10, 0, slot + 1);
    spr[2].active = true;
    spr[2].brain = 8;
    // The text sprite would wake the script when its text ends, so its ticket has to be withdrawn
    // too; slot 0 in the ticket means that nobody is waiting.
    spr[2].say_stop_callback = scripting_ticket(slot);
    last_sprite_created = 2;
    LogCapture log;
    c.kill(slot);
    EXPECT_EQ(scripting_callback(once)->active, 0);
    EXPECT_EQ(scripting_callback(repeating)->active, 0);
    EXPECT_EQ(scripting_callback(other)->active, 1);
    EXPECT_EQ(spr[2].say_stop_callback.slot, 0);
    EXPECT_TRUE(log.contains(c.callback_message)) << log.text();
    EXPECT_TRUE(log.contains(c.sprite_message)) << log.text();
  }
}
