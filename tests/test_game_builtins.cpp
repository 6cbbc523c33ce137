// The player, inventory, script and game-control built-ins run from PluxC
// scripts: the inventory lookups and their rule-set differences, arming,
// experience, the bow, the player switches, spawning, attaching, ending and
// calling scripts, callbacks and variables, and saving, loading, restarting
// and quitting the game.
#include <SDL.h>

#include <cstring>
#include <ctime>
#include <functional>
#include <string>

#include "brain.h"
#include "brain_human.h"
#include "input.h"
#include "inventory.h"
#include "paths.h"
#include "sample_writers.h"
#include "savegame.h"
#include "script_bindings.h"
#include "script_game_world.h"

using harness::LogCapture;
using script_game::global;
using script_game::make_global;
using script_game::ScriptGameWorld;

namespace {

// Runs small scripts inside a headless game world and checks what each built-in leaves behind:
// script globals, the player record, script slots, log lines and the shared result value. The
// fixture builds a world for one rule set, and most tests then set up state in C++, run a script
// and read the globals back. &step tells how far a script came, and &got holds the result of the
// call under test. Tests for the older rules must tear the first world down before they start
// another.
void put_item(item_struct& slot, const char* name) {
  slot = item_struct{};
  slot.active = 1;
  std::snprintf(slot.name, sizeof slot.name, "%s", name);
}

// The error messages of `log`, one a line.
std::string errors(const LogCapture& log) {
  // Critical entries rank above errors in SDL's priorities, so they are included.
  std::string text;
  for (const LogCapture::Entry& e : log.entries())
    if (e.priority >= SDL_LOG_PRIORITY_ERROR) text += e.message + "\n";
  return text;
}

void set_global(std::string_view name, int value) {
  // An index of 0 means that the name is unknown; the call then changes nothing and reports
  // nothing, so a mistyped name shows up only in the checks that follow.
  if (const int i = var_exists(name, 0)) play.var[i].var = value;
}

// Gives each test a running 1.08 world with the player as sprite 1. The world lives behind a
// pointer so that a test can drop it and start one with other rules.
class GameBuiltins : public ::testing::Test {
 protected:
  void start(int version = 108) {
    world_ = std::make_unique<ScriptGameWorld>(version);
    // Sprite 1 is the player to the scripts and to the checks here. If the world has not made it,
    // the first sprite added has to land in that slot, or the tests would watch the wrong sprite.
    if (!spr[1].active) {
      ASSERT_EQ(add_sprite(320, 200, 0, 0, 0), 1) << "the player's slot";
    }
    make_global("&step");
    // -7 is a result that no call here gives, so a script that never reached its assignment can be
    // told from one that stored 0.
    make_global("&got", -7);
    ScriptGameWorld::frames(1);
  }
  void SetUp() override { start(); }
  void TearDown() override { world_.reset(); }

  // &got after `&got = CALL;` in a new script, the result before it being 77.
  int result_of(const std::string& call) {
    // The counter gives each script a new name, ask1, ask2 and so on, which the log checks rely
    // on. random(1, 77) leaves 77 as the last result, so a call that sets none hands 77 to &got.
    world_->run("ask" + std::to_string(++asked_), "random(1, 77);\n&got = " + call + ";\n");
    return global("&got");
  }

  std::unique_ptr<ScriptGameWorld> world_;
  int asked_ = 0;
};

// The carried items of the lookup cases: weapons "axe" in slots 1 and 4 (and
// an emptied one in slot 6), "Bow" in slot 9; magic in slots 1 and 8.
void carry_the_lookup_items() {
  put_item(play.item[0], "axe");
  put_item(play.item[3], "AXE");
  put_item(play.item[5], "axe");
  // The name stays in the slot while the active flag is cleared: a lookup that compared names
  // alone would count three axes and not two.
  play.item[5].active = 0;
  put_item(play.item[8], "Bow");
  put_item(play.mitem[0], "fire");
  put_item(play.mitem[7], "ice");
}

// The armed numbers count from 1, so cur_weapon 4 means play.item[3]; 0 means that nothing is
// armed.
struct LookupCase {
  int version;
  const char* call;
  int cur_weapon;
  int cur_magic;
  int expected;
};

class Lookups : public GameBuiltins, public ::testing::WithParamInterface<LookupCase> {
 protected:
  // Left empty on purpose of order: the rule set is known only from the parameter, so the test
  // body calls start itself. TearDown is still the inherited one.
  void SetUp() override {}
};

}  // namespace

TEST_P(Lookups, AnswerFromTheCarriedItems) {
  const LookupCase& c = GetParam();
  start(c.version);
  carry_the_lookup_items();
  set_global("&cur_weapon", c.cur_weapon);
  set_global("&cur_magic", c.cur_magic);
  EXPECT_EQ(result_of(c.call), c.expected) << c.call << " under " << c.version;
}

// Three of 16 item slots and two of 8 magic slots are taken, which leaves 13 and 6. Armed numbers
// such as 17, 9 for magic or -3 lie outside the lists and must compare as 0. Under 1.07, magic
// number 4 is looked up among the weapons and finds "AXE" in slot 4, while number 8 finds an empty
// weapon slot although magic slot 8 holds "ice".
INSTANTIATE_TEST_SUITE_P(
    Inventory, Lookups,
    ::testing::Values(
        LookupCase{108, "free_items()", 0, 0, 13}, LookupCase{108, "free_magic()", 0, 0, 6},
        LookupCase{108, "count_item(\"Axe\")", 0, 0, 2}, LookupCase{108, "count_item(\"sword\")", 0, 0, 0},
        LookupCase{108, "count_magic(\"ICE\")", 0, 0, 1}, LookupCase{108, "get_item(\"bow\")", 0, 0, 9},
        LookupCase{108, "get_item(\"axe\")", 0, 0, 1}, LookupCase{108, "get_item(\"sword\")", 0, 0, 0},
        LookupCase{108, "get_magic(\"ice\")", 0, 0, 8}, LookupCase{108, "compare_weapon(\"AXE\")", 4, 0, 1},
        LookupCase{108, "compare_weapon(\"axe\")", 9, 0, 0}, LookupCase{108, "compare_weapon(\"axe\")", 0, 0, 0},
        LookupCase{108, "compare_weapon(\"axe\")", 17, 0, 0}, LookupCase{108, "compare_weapon(\"axe\")", -3, 0, 0},
        LookupCase{108, "compare_magic(\"ice\")", 0, 8, 1}, LookupCase{108, "compare_magic(\"fire\")", 0, 9, 0},
        // The older rules compare the weapon slot of the armed magic's number.
        LookupCase{107, "compare_magic(\"axe\")", 0, 4, 1}, LookupCase{107, "compare_magic(\"ice\")", 0, 8, 0},
        LookupCase{107, "compare_magic(\"axe\")", 0, 17, 0}));

TEST_F(GameBuiltins, AddedItemsTakeTheFirstFreeSlotAndRunTheirPickup) {
  // The two pickups add 1 and 10, so a total of 11 shows that each ran exactly once.
  make_global("&picked");
  world_->load("sword", "", 0, "void pickup()\n{\n&picked += 1;\n}\n");
  world_->load("spark", "", 0, "void pickup()\n{\n&picked += 10;\n}\n");
  put_item(play.item[0], "axe");
  world_->run("gift", "add_item(\"sword\", 438, 7);\nadd_magic(\"spark\", 437, 2);\n");
  EXPECT_STREQ(play.item[1].name, "sword");
  EXPECT_EQ(play.item[1].seq, 438);
  EXPECT_EQ(play.item[1].frame, 7);
  EXPECT_STREQ(play.mitem[0].name, "spark");
  EXPECT_EQ(global("&picked"), 11);

  // The names are matched without regard to case, and the list is not closed up afterwards: the
  // axe keeps slot 1.
  world_->run("take", "kill_this_item(\"SWORD\");\nkill_this_magic(\"spark\");\n");
  EXPECT_EQ(play.item[1].active, 0);
  EXPECT_EQ(play.mitem[0].active, 0);
  EXPECT_EQ(play.item[0].active, 1);
}

TEST_F(GameBuiltins, ArmingLoadsTheSlotsScriptAndRunsItsArm) {
  make_global("&armed");
  // The weapon's script assigns and the magic's adds, so 11 also proves the order. Run the other
  // way round, the result would be 1.
  world_->load("sword", "", 0, "void arm()\n{\n&armed = 1;\n}\n");
  world_->load("spark", "", 0, "void arm()\n{\n&armed += 10;\n}\n");
  put_item(play.item[2], "sword");
  put_item(play.mitem[1], "spark");
  set_global("&cur_weapon", 3);
  set_global("&cur_magic", 2);
  world_->run("hands", "arm_weapon();\narm_magic();\n");
  EXPECT_EQ(global("&armed"), 11);
  ASSERT_NE(scripting_slot(weapon_script), nullptr);
  EXPECT_EQ(scripting_slot(weapon_script)->name, "sword");
  EXPECT_EQ(scripting_slot(weapon_script)->sprite, SCRIPT_SPRITE_PERSISTENT);
  ASSERT_NE(scripting_slot(magic_script), nullptr);
  EXPECT_EQ(scripting_slot(magic_script)->name, "spark");
}

TEST_F(GameBuiltins, ArmingASlotNumberOutsideTheListLoadsNothing) {
  // A real sword with an arm procedure sits in slot 1, so a number wrongly pulled into the range
  // would load it and set &step.
  put_item(play.item[0], "sword");
  world_->load("sword", "", 0, "void arm()\n{\n&step = 1;\n}\n");
  for (int armed : {0, 17, -1}) {
    set_global("&cur_weapon", armed);
    world_->run("hands", "arm_weapon();\n");
    EXPECT_EQ(weapon_script, 0) << armed;
    EXPECT_EQ(global("&step"), 0) << armed;
  }
}

TEST_F(GameBuiltins, KillingTheArmedItemGivesZeroAndEndsTheScript) {
  struct Case {
    const char* call;
    const item_struct& armed;
  };
  // The case holds a reference into the global player record, so armed.active shows the state
  // after the script ran and not a copy taken before it.
  for (const Case& c : {Case{"kill_cur_item", play.item[0]}, Case{"kill_cur_magic", play.mitem[0]}}) {
    SCOPED_TRACE(c.call);
    put_item(play.item[0], "sword");
    put_item(play.mitem[0], "spark");
    set_global("&cur_weapon", 1);
    set_global("&cur_magic", 1);
    set_global("&step", 0);
    // The last result is 77 before the call, so a 0 in &got has to come from the call itself.
    // &step would become 2 if the script ran past the calls.
    world_->run(c.call, std::string("random(1, 77);\n&got = ") + c.call + "();\n" + c.call + "();\n&step = 2;\n");
    EXPECT_EQ(global("&got"), 0);
    EXPECT_EQ(global("&step"), 0) << "the script does not go on";
    EXPECT_EQ(c.armed.active, 0);
  }
}

TEST_F(GameBuiltins, ExperienceNeedsALiveSpriteNumber) {
  const int foe = add_sprite(100, 100, 0, 0, 0);
  ASSERT_NE(foe, 0);
  set_global("&exp", 0);
  LogCapture log;
  EXPECT_EQ(result_of("add_exp(50, 0)"), 77) << "the result is left as it was";
  EXPECT_TRUE(log.contains("⚠️ [PluxC] ask1:4:add_exp: invalid sprite 0 (offset")) << log.text();
  EXPECT_EQ(global("&exp"), 0);
  world_->run("reward", "add_exp(50, " + std::to_string(foe) + ");\n");
  EXPECT_EQ(global("&exp"), 50) << "every positive amount counts under 1.08";
}

TEST_F(GameBuiltins, UnderTheOlderRulesOnlyThePlayersKillGivesExperience) {
  // start alone would build the new world before the pointer let go of the old one. Resetting
  // first keeps the two from existing at the same time.
  TearDown();
  start(107);
  const int foe = add_sprite(100, 100, 0, 0, 0);
  ASSERT_NE(foe, 0);
  set_global("&exp", 0);
  world_->run("reward", "add_exp(50, " + std::to_string(foe) + ");\n");
  EXPECT_EQ(global("&exp"), 0);
  // last_hit names the sprite that struck last, and 1 is the player. The same call that gave
  // nothing before now counts.
  spr[foe].last_hit = 1;
  world_->run("reward2", "add_exp(50, " + std::to_string(foe) + ");\n");
  EXPECT_EQ(global("&exp"), 50);
}

TEST_F(GameBuiltins, TheBowPoseWaitsForTheRelease) {
  spr[1].dir = 6;
  bow.last_power = 321;
  // The script stops inside activate_bow, so &step stays 0 and the bow remembers the slot to
  // resume. The pose is sequence 100 plus the direction, here 106.
  const int slot = world_->run("archer", "activate_bow();\n&step = 2;\n");
  EXPECT_EQ(spr[1].seq, 0);
  EXPECT_EQ(spr[1].pseq, 106);
  EXPECT_EQ(spr[1].pframe, 1);
  EXPECT_EQ(bow.active, 1);
  EXPECT_EQ(bow.script.slot, slot);
  EXPECT_EQ(bow.time, 0);
  EXPECT_EQ(bow.hitme, 0);
  EXPECT_EQ(global("&step"), 0);
  // Asked while the bow is still drawn, the power is that of the last shot; drawing alone does not
  // overwrite it.
  EXPECT_EQ(result_of("get_last_bow_power()"), 321);
}

TEST_F(GameBuiltins, ReleasingTheDrawnBowResumesTheScriptWithItsPower) {
  // The release is noticed by the player's brain, so without this the script would wait for ever.
  spr[1].brain = BRAIN_PLAYER;
  spr[1].dir = 2;
  bow.last_power = 321;
  frame_test::key(SDL_SCANCODE_LCTRL, true);
  // The power is read after activate_bow returns, so &got shows that the new charge was stored
  // before the script was resumed.
  world_->run("archer", "activate_bow();\n&step = 2;\n&got = get_last_bow_power();\n");
  ScriptGameWorld::frames(30);
  EXPECT_EQ(global("&step"), 0) << "still drawn while attack is held";
  frame_test::key(SDL_SCANCODE_LCTRL, false);
  // The player's brain runs every 33 ms.
  ScriptGameWorld::frames(4);
  EXPECT_EQ(global("&step"), 2);
  EXPECT_EQ(bow.active, 0);
  EXPECT_NE(bow.last_power, 321) << "the release stored the charge";
  EXPECT_EQ(global("&got"), bow.last_power);
}

TEST(GameBuiltinsSpeed, ASpeedOfZeroCountsOnlyUnderTheOlderRules) {
  struct Case {
    int version;
    int speed;
    int expected;
  };
  for (const Case& c : {Case{108, 0, 3}, Case{108, 1, 1}, Case{107, 0, 0}, Case{107, 2, 2}}) {
    ScriptGameWorld world(c.version);
    // Starting from 3 tells a refused speed from a stored one: 0 leaves the 3 under 1.08 but
    // becomes 0 under 1.07.
    pluxspeed = 3;
    world.run("fast", "set_plux_speed(" + std::to_string(c.speed) + ");\n");
    EXPECT_EQ(pluxspeed, c.expected) << c.speed << " under " << c.version;
  }
}

TEST_F(GameBuiltins, PlayerSwitchesAreStored) {
  struct Case {
    const char* call;
    std::function<bool()> holds;
  };
  // Scripts count buttons from 1 and the input code from 0, so set_button(2, 3) is looked for at
  // index 1. set_mode also gives the new mode as its result.
  const Case cases[] = {
      {"set_plux_base_push(520)", [] { return plux_base_push == 520; }},
      {"push_active(0)", [] { return push_active == 0; }},
      {"set_keep_mouse(1)", [] { return keep_mouse == 1; }},
      {"set_button(2, 3)", [] { return input_get_button_action(1) == 3; }},
      {"show_inventory()", [] { return show_inventory == 1; }},
      {"set_mode(2)", [] { return mode == 2 && global("&got") == 2; }},
  };
  for (const Case& c : cases) {
    result_of(c.call);
    EXPECT_TRUE(c.holds()) << c.call;
  }
}

TEST_F(GameBuiltins, SetButtonRefusesButtonsOutsideOneToTwelve) {
  // These are the numbers just outside both ends, and the lowest int, from which 1 cannot be
  // subtracted without overflow.
  for (const char* call : {"set_button(0, 3)", "set_button(13, 3)", "set_button(-2147483648, 3)"}) {
    LogCapture log;
    result_of(call);
    EXPECT_TRUE(log.contains("Attempted to set invalid button")) << call;
  }
}

TEST_F(GameBuiltins, SpawnRunsTheNewScriptsMainAndGivesItsSlot) {
  world_->write("helper", "&step = 5;\n");
  // The helper's main has run by the time spawn returns, and its slot stays occupied afterwards. A
  // script that does not exist gives 0.
  const int got = result_of("spawn(\"helper\")");
  ASSERT_NE(got, 0);
  ASSERT_NE(scripting_slot(got), nullptr);
  EXPECT_EQ(scripting_slot(got)->name, "helper");
  EXPECT_EQ(scripting_slot(got)->sprite, SCRIPT_SPRITE_PERSISTENT);
  EXPECT_EQ(global("&step"), 5);
  EXPECT_EQ(result_of("spawn(\"nowhere\")"), 0);
}

TEST_F(GameBuiltins, ScriptsAreAttachedAndRunByNumber) {
  const int target = world_->load("target", "", 0, "void hello()\n{\n&step = 3;\n}\n");
  // The slot number is only known at run time, so it reaches the script through a global.
  make_global("&target", target);
  world_->run("caller", "run_script_by_number(&target, \"hello\");\nscript_attach(1000);\n");
  EXPECT_EQ(global("&step"), 3);
  // The caller's own owner changed; a run of a slot that holds nothing does nothing.
  int caller = 0;
  for (int i = 1; i < MAX_SCRIPTS; i++)
    if (scripting_slot(i) != nullptr && scripting_slot(i)->name == "caller") caller = i;
  ASSERT_NE(caller, 0);
  EXPECT_EQ(scripting_slot(caller)->sprite, SCRIPT_SPRITE_PERSISTENT);
  // Slot 150 is empty and -5 is no slot at all. Nothing is checked afterwards; the calls just have
  // to come back.
  world_->run("caller2", "run_script_by_number(150, \"hello\");\nrun_script_by_number(-5, \"hello\");\n");
}

TEST_F(GameBuiltins, KillThisTaskEndsTheScriptAndResumesItsCaller) {
  world_->write("worker", "", "void go()\n{\n&step = 1;\nkill_this_task();\n&step = 99;\n}\n");
  // The worker sets &step to 1 and ends, the boss copies that 1 into &got and then writes 2. Had
  // the worker gone on, &got would be 99.
  world_->run("boss", "external(\"worker\", \"go\");\n&got = &step;\n&step = 2;\n");
  EXPECT_EQ(global("&got"), 1);
  EXPECT_EQ(global("&step"), 2);
  for (int i = 1; i < MAX_SCRIPTS; i++) {
    const scriptinfo* s = scripting_slot(i);
    if (s != nullptr) {
      EXPECT_NE(s->name, "worker") << "slot " << i;
    }
  }
  // Without a caller to resume, the script simply ends, so &step keeps the 2 from before.
  const int alone = world_->run("alone", "kill_this_task();\n&step = 7;\n");
  EXPECT_EQ(scripting_slot(alone), nullptr);
  EXPECT_EQ(global("&step"), 2);
}

TEST_F(GameBuiltins, RepeatingCallbacksGiveTheirNumberUnder108) {
  const int got = result_of("set_callback_random(\"tick\", 100, 50)");
  const call_back* cb = scripting_callback(got);
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(cb->active, 1);
  EXPECT_EQ(cb->min, 100);
  // The maximum lies below the minimum here and is stored just as it was passed.
  EXPECT_EQ(cb->max, 50);
  EXPECT_STREQ(cb->name, "tick");
  // Capturing starts after the callback was set, so the message checked below comes from the
  // callback_kill call.
  LogCapture log;
  result_of("callback_kill(" + std::to_string(got) + ")");
  EXPECT_TRUE(log.contains("☎️ setting callback random"));
  EXPECT_EQ(cb->active, 0);
  // Numbers beyond both ends of the table must be ignored without harm to the run.
  result_of("callback_kill(500)");
  result_of("callback_kill(-1)");
}

TEST_F(GameBuiltins, UnderTheOlderRulesACallbackLeavesTheResult) {
  // The 1.08 world from SetUp has to go before the 1.07 one is built.
  TearDown();
  start(107);
  EXPECT_EQ(result_of("set_callback_random(\"tick\", 100, 50)"), 77);
}

TEST_F(GameBuiltins, GlobalsAndGlobalProceduresAreMade) {
  // The asking scripts make no globals of their own, so the count can grow only by the one that
  // the maker adds.
  const int before = result_of("var_used()");
  world_->run("maker", "make_global_int(\"&treasure\", 42);\nmake_global_function(\"lib\", \"helpme\");\n");
  EXPECT_EQ(global("&treasure"), 42);
  EXPECT_EQ(result_of("var_used()"), before + 1);
  bool found = false;
  for (const global_function& f : play.func)
    found = found || (std::strcmp(f.func, "helpme") == 0 && std::strcmp(f.file, "lib") == 0);
  EXPECT_TRUE(found);
}

TEST_F(GameBuiltins, ScriptsUsedCountsTheOccupiedSlots) {
  int used = 0;
  // Slot 0 is skipped because it stands for "no script". The count is taken before loading, so the
  // two loaded scripts and the asking one make the difference of 3.
  for (int i = 1; i < MAX_SCRIPTS; i++) used += scripting_slot(i) != nullptr ? 1 : 0;
  world_->load("one", "");
  world_->load("two", "");
  // The asking script is loaded as well.
  EXPECT_EQ(result_of("scripts_used()"), used + 3);
}

TEST_F(GameBuiltins, SavedSlotsExistAndLoadBack) {
  // A load puts the default tilesets back.
  sample::write_tilesets(world_->base(), 50, 50);
  EXPECT_EQ(result_of("game_exist(3)"), 0);
  set_global("&gold", 1234);
  world_->run("saver", "save_game(3);\n");
  EXPECT_EQ(result_of("game_exist(3)"), 1);
  // Changing the value after saving makes the load visible: without it, 1234 would be there
  // anyway.
  set_global("&gold", 5);
  LogCapture log;
  const int slot = world_->run("loader", "random(1, 77);\nload_game(3);\n&step = 2;\n");
  // The script is gone when the load returns, so no assignment could carry its result; the shared
  // result variable is read directly.
  EXPECT_EQ(returnint, 1);
  EXPECT_TRUE(log.contains("💾 load completed."));
  EXPECT_TRUE(log.contains("🚀 [PluxC] Script " + std::to_string(slot) + " is suddenly null!")) << log.text();
  EXPECT_EQ(global("&gold"), 1234);
  EXPECT_EQ(global("&update_status"), 1);
  EXPECT_EQ(global("&step"), 0) << "the loading script is gone";
}

TEST_F(GameBuiltins, LoadingASlotWithoutAFileGivesItsFailureAndStillEndsTheScript) {
  const int slot = world_->run("loader", "random(1, 77);\nload_game(4);\n&step = 2;\n");
  // The script is gone, so its result is read where the call left it.
  EXPECT_EQ(returnint, 0);
  EXPECT_EQ(scripting_slot(slot), nullptr);
  EXPECT_EQ(global("&step"), 0);
}

TEST_F(GameBuiltins, KillGamePostsAQuitAndWaits) {
  // Quit events left in the queue by earlier work would make the check pass without the script.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  LogCapture log;
  world_->run("bye", "kill_game();\n&step = 2;\n");
  EXPECT_TRUE(log.contains("😵 Was told to kill game, so doing it like a good boy."));
  SDL_PumpEvents();
  // Peeking counts the event without taking it out of the queue.
  EXPECT_EQ(SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 1);
  EXPECT_EQ(global("&step"), 0);
}

TEST_F(GameBuiltins, RestartGameStartsOverAndEndsTheCaller) {
  put_item(play.item[0], "axe");
  const int slot = world_->run("again", "restart_game();\n&step = 2;\n");
  EXPECT_EQ(scripting_slot(slot), nullptr);
  EXPECT_EQ(play.item[0].active, 0) << "the player state starts over";
  EXPECT_EQ(mode, MODE_START);
}

// START runs inside the building of the title screen; a mode it sets before
// its first wait is what the game goes on with.
TEST_F(GameBuiltins, AModeSetByTheTitleScriptBeforeItsFirstWaitStands) {
  struct Case {
    const char* call;
    int mode_after_the_frame;
  };
  for (const Case& c : {Case{"set_mode(2)", MODE_ENTER_PLAY}, Case{"restart_game()", MODE_START}}) {
    SCOPED_TRACE(c.call);
    world_->write("start", std::string("&player_map = 1;\n") + c.call + ";\n");
    // In this mode the next frame builds the title screen and with it runs the START script
    // written above.
    mode = MODE_START;
    ScriptGameWorld::frames(1);
    EXPECT_EQ(mode, c.mode_after_the_frame) << "the title mode was written over what START set";
  }
}

TEST_F(GameBuiltins, HeldKeysWhoseScriptsHaveNoMainLeakNoSlots) {
  spr[1].brain = 1;
  // 65 is the code of the letter A, the key held below. Both scripts load but lack MAIN, so each
  // press loads one for nothing, and a slot lost each time would add up over the frames.
  fixtures::write_script(world_->base() / "story" / "key-65", "void other()\n{\n}\n");
  fixtures::write_script(world_->base() / "story" / "pnotalk", "void other()\n{\n}\n");
  const int used = scripting_scripts_used();
  frame_test::key(SDL_SCANCODE_A, true);
  frame_test::key(SDL_SCANCODE_SPACE, true);
  ScriptGameWorld::frames(100, 50);
  frame_test::key(SDL_SCANCODE_SPACE, false);
  frame_test::key(SDL_SCANCODE_A, false);
  EXPECT_EQ(scripting_scripts_used(), used) << "a script loaded for its missing MAIN stayed";
}

TEST_F(GameBuiltins, NestedAssignmentsThatReenterTheirScriptStopAtTheDepthBudget) {
  make_global("&x");
  make_global("&after");
  world_->write("nest",
                "&x = &x = &x = &x = &x = &x = &x = &x = run_script_by_number(&current_script, \"main\");\n"
                "&after += 1;\n");
  LogCapture log;
  world_->run("starter", "spawn(\"nest\");\nwait(1);\n&step = 1;\n");
  // Every assignment in the chain adds nesting, and so does every re-entry of main. Either limit
  // may be reached first, so both messages are accepted.
  EXPECT_TRUE(log.contains("❗ [PluxC] nest:3: too many nested script runs, not running") ||
              log.contains("❗ [PluxC] nest:3: statements nested too deeply, line dropped"))
      << log.text().substr(0, 2000);
  EXPECT_GT(global("&after"), 0) << "the nested runs came back";
  ScriptGameWorld::frames(3);
  EXPECT_EQ(global("&step"), 1) << "the game went on";
}

// Scripts that loop for ever without yielding are stopped; the game goes on.
TEST_F(GameBuiltins, AScriptThatNeverYieldsIsStoppedAndKilled) {
  make_global("&n");
  LogCapture log(SDL_LOG_PRIORITY_ERROR);
  // The wait lets run return before the endless loop starts, so the spinning happens inside the
  // frames below. Label, addition and goto make three statements a round, so ten million of them
  // leave &n at more than three million.
  const int spinner = world_->run("spin", "wait(1);\nloop:\n&n += 1;\ngoto loop;\n");
  world_->run("other", "wait(200);\n&step = 1;\n");
  ScriptGameWorld::frames(2);
  EXPECT_TRUE(log.contains("❗ [PluxC] spin:6: ran 10000000 statements without yielding")) << errors(log);
  EXPECT_EQ(scripting_slot(spinner), nullptr);
  EXPECT_GT(global("&n"), 1000000);
  ScriptGameWorld::frames(20);
  EXPECT_EQ(global("&step"), 1) << "the other script was stopped too";
}

TEST_F(GameBuiltins, TheSaveDescriptionTemplateIsKept) {
  world_->run("label", "set_save_game_info(\"Day &gold\");\n");
  EXPECT_TRUE(sginfo);
  // The text is kept with &gold still in it and not replaced by its value.
  EXPECT_STREQ(save_game_info, "Day &gold");
}

static time_t fixed_wall_clock() { return 1'000'000; }

TEST_F(GameBuiltins, PlayTimeFollowsTheGamesWallClock) {
  // With a clock that stands still, the time since the start is exactly what the test subtracts.
  game_set_wall_clock(fixed_wall_clock);
  play.minutes = 33;
  time_start = 0;
  world_->run("clock", "reset_timer();\n");
  EXPECT_EQ(play.minutes, 0);
  EXPECT_EQ(time_start, fixed_wall_clock());
  play.minutes = 7;
  // 125 seconds hold two whole minutes, and the other 5 seconds are dropped: 7 + 2 = 9.
  time_start = fixed_wall_clock() - 125;
  world_->run("clock", "&gold = get_time_game();\n");
  EXPECT_EQ(global("&gold"), 7 + 2) << "minutes played plus the whole minutes since the start";
}
