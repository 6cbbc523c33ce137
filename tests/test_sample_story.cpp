// The sample's story scripts run by the real PluxC interpreter against
// stand-ins of the built-ins they call (real names, real call shapes), so
// every statement form they use (blocks, else, goto, returns, calls of other
// scripts' procedures) is read as the story means it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "pluxc_fixture.h"

namespace {

using namespace pluxc_test;

// The path starts at the source directory compiled into the test, so the scripts are found
// whatever the working directory is. "pig" becomes tools/story/pig.c below it.
fs::path story_file(const std::string& name) {
  return fs::path(QUODDLE_SOURCE_DIR) / "tools" / "story" / (name + ".c");
}

// Stand-ins: each records "name(arguments)" and answers what `answers`
// holds for that call, else for its name (the result is left alone
// otherwise); make_global_int
// creates the global and make_global_function registers the procedure. The
// fixture's own "wait" waits as the real one does.
namespace stand_in {
std::map<std::string, int>& answers() {
  static std::map<std::string, int> table;
  return table;
}
void record_call(const std::string& args, int* result) {
  std::string call = cur_funcname + "(" + args + ")";
  record(call);
  // The whole call is looked up before the bare name. With "sp_x" at 400 and "sp_x(5,-1)" at 300,
  // sprite 5 is read as 300 and any other sprite as 400.
  if (auto it = answers().find(call); it != answers().end())
    *result = it->second;
  else if (auto named = answers().find(cur_funcname); named != answers().end())
    *result = named->second;
}
// Of the built-ins registered with this shape, only kill_this_task does more than record: it kills
// the calling script's slot and sets *yield.
void none(int script, int* yield, int* result) {
  record_call("", result);
  if (cur_funcname == "kill_this_task") {
    scripting_kill_script(script);
    *yield = 1;
  }
}
void i(int, int*, int* result, int a) { record_call(n(a), result); }
// The text is copied and its variables are replaced before it is recorded, so an expectation shows
// what a player would read: debug("&now") is recorded as debug(6) when &now is 6.
void s(int script, int*, int* result, char* a) {
  std::string text = a;
  decipher_string(text, script);
  record_call(text, result);
}
void ii(int, int*, int* result, int a, int b) { record_call(n(a) + "," + n(b), result); }
// The string means two things here. For make_global_int it is the name of the variable to create
// and has to stay as written; for the other built-ins it is text whose variables are expanded.
void si(int script, int*, int* result, char* a, int b) {
  std::string text = a;
  if (cur_funcname == "make_global_int")
    scripting_make_int(a, b, 0);
  else
    decipher_string(text, script);
  record_call(text + "," + n(b), result);
}
// Both strings are names, a script and its procedure, so neither is expanded. The record reads
// make_global_function(lib,heal).
void ss(int, int*, int* result, char* a, char* b) {
  if (cur_funcname == "make_global_function") make_function(a, b);
  record_call(std::string(a) + "," + b, result);
}
// Only the text is expanded. The numbers follow, joined by commas without spaces, the exact form
// the expected lists compare against.
void sii(int script, int*, int* result, char* a, int b, int c) {
  std::string text = a;
  decipher_string(text, script);
  record_call(text + "," + n(b) + "," + n(c), result);
}
void iiii(int, int*, int* result, int a, int b, int c, int d) {
  record_call(n(a) + "," + n(b) + "," + n(c) + "," + n(d), result);
}
void iiiii(int, int*, int* result, int a, int b, int c, int d, int e) {
  record_call(n(a) + "," + n(b) + "," + n(c) + "," + n(d) + "," + n(e), result);
}
}  // namespace stand_in

// The story's built-ins by call shape, as the engine's table declares them.
void register_stand_ins() {
  using namespace stand_in;
  // The list after the entry gives the argument kinds: 1 is a number, 2 is a string, and {-1} goes
  // with the functions that take none. It has to agree with the parameters of the C++ function
  // registered.
  for (const char* name : {"draw_status", "kill_this_task", "kill_game", "restart_game", "draw_hard_map", "get_version",
                           "stopmidi", "scripts_used"})
    add_builtin(name, entry(none), {-1});
  for (const char* name : {"set_mode", "freeze", "unfreeze", "preload_seq", "sp_editor_num", "sp_kill_wait",
                           "sound_set_kill", "draw_hard_sprite", "loopmidi"})
    add_builtin(name, entry(i), {1});
  for (const char* name : {"copy_bmp_to_screen", "debug", "count_item"}) add_builtin(name, entry(s), {2});
  // No sprite state is kept behind these names. After sp_x(1,300) a read by sp_x(1,-1) still gives
  // whatever the answers table holds, so each test sets the positions and directions it needs.
  for (const char* name : {"sp_brain",
                           "sp_base_walk",
                           "sp_base_idle",
                           "sp_base_hit",
                           "sp_x",
                           "sp_y",
                           "sp_dir",
                           "sp_speed",
                           "sp_que",
                           "sp_active",
                           "editor_type",
                           "sp_seq",
                           "sp_frame",
                           "sp_nocontrol",
                           "sp_hard",
                           "sp_nohit",
                           "sp_pframe",
                           "sp_timing",
                           "sp_flying",
                           "sp_strength",
                           "sp_brain_parm",
                           "sp_attack_hit_sound",
                           "sp_attack_hit_sound_speed",
                           "add_exp",
                           "sound_set_vol",
                           "random",
                           "get_sprite_with_this_brain",
                           "sp_target",
                           "sp_attack_wait"})
    add_builtin(name, entry(ii), {1, 1});
  for (const char* name : {"make_global_int", "load_sound", "say", "say_stop"}) add_builtin(name, entry(si), {2, 1});
  add_builtin("make_global_function", entry(ss), {2, 2});
  for (const char* name : {"say_xy", "add_item", "add_magic", "set_callback_random"})
    add_builtin(name, entry(sii), {2, 1, 1});
  add_builtin("move_stop", entry(iiii), {1, 1, 1, 1});
  for (const char* name : {"playsound", "create_sprite"}) add_builtin(name, entry(iiiii), {1, 1, 1, 1, 1});
}

// Each test gets a fresh fixture with its own world. The usual order is start_game to create the
// globals, set or answers() to arrange the case, run to execute a procedure, then a comparison
// with calls().
class SampleStory : public ::testing::Test {
 protected:
  // All the scripts are copied into the world, not just the one under test, because they call each
  // other: the fountain heals through a procedure that lives in lib.
  void SetUp() override {
    register_stand_ins();
    for (const char* name : {"main", "start", "vale", "getsword", "lraise", "pxinfo", "pig", "rock", "fountain", "lib",
                             "button", "getmagic", "fireball", "house", "slime"})
      world_.write(name, harness::read_file(story_file(name)));
    // The values differ from each other so that their way through a script can be followed. The 42
    // answered for create_sprite, for example, turns up again as the first argument of
    // sp_brain_parm(42,5).
    stand_in::answers() = {{"sp_editor_num", 7}, {"sp_x", 400},         {"sp_y", 300},
                           {"sp_dir", 4},        {"create_sprite", 42}, {"playsound", 9},
                           {"random", 3},        {"get_version", 108},  {"get_sprite_with_this_brain", 6},
                           {"scripts_used", 5}};
  }
  // Loads `name` for `sprite` as the engine does and runs `proc`.
  int run(const char* name, const char* proc, int sprite = 0) {
    // A slot above 0 means that the script was loaded. The slot is returned so that a test can run
    // a second procedure of the same loaded script.
    int slot = scripting_load_script(name, sprite, 1);
    EXPECT_GT(slot, 0) << name;
    scripting_run_proc(slot, proc);
    return slot;
  }
  // The calls made by main are dropped, so the lists compared later hold only what the tested
  // script did.
  void start_game() {
    run("main", "main");
    calls().clear();
  }
  // The variable has to exist already, since its index is used without a check. The tests
  // therefore call start_game first.
  static void set(const char* name, int value) { play.var[var_exists(name, 0)].var = value; }
  // Lets `ms` of game time pass: the first pass arms the timers, the second
  // fires them.
  static void pass(uint32_t ms) {
    scripting_process_callbacks();
    // Tests pass one millisecond more than the script waits for, 3001 after wait(3000) and 201
    // after wait(200).
    clock_now() += ms;
    scripting_process_callbacks();
  }

  PluxcWorld world_;
};

// main is run directly here and not through start_game, which would clear the very calls that are
// checked.
TEST_F(SampleStory, MainCreatesTheStatisticsAndLoadsEverySlot) {
  run("main", "main");
  struct Case {
    const char* name;
    int value;
  };
  for (const Case& c : {Case{"&life", 10},
                        {"&lifemax", 10},
                        {"&strength", 1},
                        {"&level", 1},
                        {"&player_map", 1},
                        {"&update_status", 0},
                        {"&exp", 0},
                        {"&missle_source", 0},
                        {"&got_sword", 0}})
    EXPECT_EQ(global(c.name), c.value) << c.name;
  // The opening parenthesis belongs to the prefix, so only calls of load_sound itself are counted.
  int loads = static_cast<int>(std::count_if(calls().begin(), calls().end(),
                                             [](const std::string& call) { return call.starts_with("load_sound("); }));
  EXPECT_EQ(loads, 19);
  EXPECT_EQ(global("&rock_rolled"), 0);
  EXPECT_NE(std::find(calls().begin(), calls().end(), "make_global_function(lib,heal)"), calls().end());
  EXPECT_NE(std::find(calls().begin(), calls().end(), "loopmidi(1)"), calls().end()) << "the tunes loop";
  // Being the last call shows that main ran through to its end and gave its slot back.
  EXPECT_EQ(calls().back(), "kill_this_task()");
}

TEST_F(SampleStory, TheTitleWaitsThenStartsPlayByItself) {
  start_game();
  run("start", "MAIN", 1000);
  // The list ends at the wait: nothing after it may run before the clock moves. Each later pass
  // releases the statements up to the next wait.
  EXPECT_EQ(calls(), (std::vector<std::string>{"copy_bmp_to_screen(tiles\\title.bmp)",
                                               "say_xy(The vale wakes...,0,390)", "wait(3000)"}));
  calls().clear();
  pass(3001);
  EXPECT_EQ(calls(), (std::vector<std::string>{"sp_brain(1,1)", "sp_base_walk(1,70)", "sp_base_idle(1,10)",
                                               "sp_base_hit(1,100)", "sp_x(1,300)", "sp_y(1,270)", "sp_dir(1,2)",
                                               "sp_speed(1,3)", "sp_que(1,0)", "set_mode(2)", "wait(200)"}));
  EXPECT_EQ(global("&player_map"), 1);
  // main left this at 0, so the status bar is switched on only once the title is over.
  EXPECT_EQ(global("&update_status"), 1);
  calls().clear();
  pass(201);
  EXPECT_EQ(calls(), (std::vector<std::string>{"draw_status()", "kill_this_task()"}));
}

TEST_F(SampleStory, TheFirstScreenSwitchesTheVisionWhileTheSwordLies) {
  start_game();
  // With &got_sword still 0 the script sets &vision to 1. The 9 in the two volume and kill calls
  // is the handle that playsound answered.
  run("vale", "main");
  // The breeze at a quarter of full volume (volumes below 0 are silent).
  EXPECT_EQ(calls(), (std::vector<std::string>{"debug(sample: entered screen 1)", "playsound(17,11025,0,0,1)",
                                               "sound_set_vol(9,2500)", "sound_set_kill(9)",
                                               "set_callback_random(grunt,4000,3000)"}));
  EXPECT_EQ(global("&vision"), 1);
  // All scripts are removed before the second visit, and &vision goes back to 0 so that the 1 of
  // the first visit cannot be taken for a result of the second.
  scripting_kill_all_scripts_for_real();
  set("&vision", 0);
  set("&got_sword", 1);
  run("vale", "main");
  EXPECT_EQ(global("&vision"), 0) << "the else block runs";
}

TEST_F(SampleStory, ThePigGruntsWhereItIsAndOnlyWhileThereIsOne) {
  start_game();
  int slot = run("vale", "grunt");
  // The sound number 3 is what random answered, and the 6 is the sprite found by its brain, so the
  // grunt comes from the animal itself.
  EXPECT_EQ(calls(), (std::vector<std::string>{"get_sprite_with_this_brain(4,0)", "random(4,2)",
                                               "playsound(3,22050,3000,6,0)"}));
  calls().clear();
  // 0 means that no sprite has this brain. The script then stops after the lookup, without drawing
  // a random number or playing a sound.
  stand_in::answers()["get_sprite_with_this_brain"] = 0;
  scripting_run_proc(slot, "grunt");
  EXPECT_EQ(calls(), (std::vector<std::string>{"get_sprite_with_this_brain(4,0)"}));
}

TEST_F(SampleStory, ThePigCastsAShadowAndItsEndGivesExperience) {
  start_game();
  int slot = run("pig", "main", 5);
  // The shadow is created at the 400,300 answered for the pig. Its handle 42 is then given the
  // parameter 5, the pig's own sprite number, which ties it to its owner.
  EXPECT_EQ(calls(), (std::vector<std::string>{"sp_x(5,-1)", "sp_y(5,-1)", "create_sprite(400,300,15,67,1)",
                                               "sp_brain_parm(42,5)", "sp_nohit(42,1)", "sp_que(42,-500)"}));
  calls().clear();
  set("&level", 3);
  // The starting level 1 would give 1 x 6 / 2 = 3. The expected 9 shows that the level is read
  // when the pig dies.
  scripting_run_proc(slot, "die");
  EXPECT_EQ(calls(), (std::vector<std::string>{"add_exp(9,5)"})) << "level x 6 / 2";
}

TEST_F(SampleStory, TheRockRollsWestOnceWhenPushedFromTheEast) {
  start_game();
  // Direction 2 is not the westward 4, so the rock only answers with a line of text and none of
  // the moving calls appear.
  stand_in::answers()["sp_dir"] = 2;
  int slot = run("rock", "push", 5);
  EXPECT_EQ(calls(), (std::vector<std::string>{"sp_dir(1,-1)", "say(It will not budge from this side.,1)"}));
  calls().clear();
  stand_in::answers()["sp_dir"] = 4;
  scripting_run_proc(slot, "push");
  // The order matters: the hero is frozen before the hardness changes and released only after the
  // rock's new place is drawn. The target 340 lies 60 west of the 400 answered for sp_x.
  EXPECT_EQ(calls(), (std::vector<std::string>{"sp_dir(1,-1)", "freeze(1)", "sp_hard(5,1)", "draw_hard_map()",
                                               "sp_x(5,-1)", "sp_speed(5,1)", "move_stop(5,4,340,1)", "sp_hard(5,0)",
                                               "draw_hard_sprite(5)", "unfreeze(1)"}));
  calls().clear();
  scripting_run_proc(slot, "push");
  // The third push does not even ask for the direction, so the script checks whether the rock has
  // rolled before anything else.
  EXPECT_EQ(calls(), (std::vector<std::string>{"say(It has rolled as far as it will.,1)"}));
}

TEST_F(SampleStory, TheFountainHealsThroughTheSharedServiceUpToTheMaximum) {
  struct Case {
    int life, healed;
  };
  // The gain is 3: from 5 the life becomes 8, while from 9 it would be 12 and stops at the maximum
  // of 10. The text repeats the new value, so it is expanded after the healing.
  for (const Case& c : {Case{5, 8}, Case{9, 10}}) {
    start_game();
    set("&life", c.life);
    run("fountain", "talk", 5);
    EXPECT_EQ(global("&life"), c.healed);
    EXPECT_EQ(calls(), (std::vector<std::string>{"draw_status()", "say(Cool water. Life " + n(c.healed) + ".,1)"}))
        << "from life " << c.life;
    scripting_kill_all_scripts_for_real();
  }
}

TEST_F(SampleStory, TheHealingServiceIsAGlobalFunctionWithArgumentsAndAResult) {
  start_game();
  set("&life", 2);
  // A script written for this test calls heal by its bare name, which works only because main
  // registered it. The result arrives in &return: 2 + 4 gives 6, both as the life and as the value
  // printed.
  world_.write("patient", "void main( void )\n{\n  heal(4);\n  int &now = &return;\n  debug(\"&now\");\n}\n");
  run("patient", "main");
  EXPECT_EQ(global("&life"), 6);
  EXPECT_EQ(calls(), (std::vector<std::string>{"draw_status()", "debug(6)"}));
}

TEST_F(SampleStory, ThePlateSinksUnderTheHeroAndRises) {
  start_game();
  int slot = run("button", "buttonon", 5);
  // Sprite 5 is both the plate that changes its frame and the source of the click. Rising again
  // only restores frame 1, with no sound or text.
  EXPECT_EQ(calls(), (std::vector<std::string>{"sp_pframe(5,2)", "playsound(11,22050,0,5,0)", "say(*click*,5)"}));
  calls().clear();
  scripting_run_proc(slot, "buttonoff");
  EXPECT_EQ(calls(), (std::vector<std::string>{"sp_pframe(5,1)"}));
}

TEST_F(SampleStory, TheGemTeachesTheFireBallAndTheFireBallFlies) {
  start_game();
  run("getmagic", "touch", 5);
  EXPECT_EQ(calls(), (std::vector<std::string>{"sp_editor_num(5)", "editor_type(7,1)", "playsound(18,22050,0,0,0)",
                                               "add_magic(fireball,431,1)", "draw_status()", "sp_active(5,0)",
                                               "say(A fire ball!,1)"}));
  EXPECT_GT(global("&magic"), 0) << "the magic that charges the fire ball";
  calls().clear();
  // Arming sets the cost of a cast. The magic level is then raised to exactly that 100, and the
  // cast leaves 0.
  int slot = run("fireball", "arm", 1000);
  EXPECT_EQ(global("&magic_cost"), 100);
  calls().clear();
  set("&magic_level", 100);
  scripting_run_proc(slot, "use");
  // The ball starts 30 above the hero, at 270 for his 300, and takes over his direction 4. All the
  // calls that shape it go to 42, the sprite just created.
  EXPECT_EQ(calls(), (std::vector<std::string>{
                         "sp_x(1,-1)", "sp_y(1,-1)", "sp_dir(1,-1)", "create_sprite(400,270,11,500,1)",
                         "sp_base_walk(42,500)", "sp_dir(42,4)", "sp_speed(42,6)", "sp_timing(42,0)", "sp_flying(42,1)",
                         "sp_strength(42,4)", "sp_brain_parm(42,1)", "sp_attack_hit_sound(42,9)",
                         "sp_attack_hit_sound_speed(42,22050)", "playsound(19,22050,0,42,0)", "draw_status()"}));
  EXPECT_EQ(global("&magic_level"), 0);
}

TEST_F(SampleStory, TheHouseGreetsOnlyBeforeTheVillagerWasAsked) {
  for (int talked : {0, 1}) {
    start_game();
    set("&talked", talked);
    run("house", "main");
    // The engine version and script count in the text are the answers 108 and 5, which shows that
    // both results pass through variables into the message.
    std::vector<std::string> want = {"get_version()", "scripts_used()",
                                     "debug(sample: entered the house (engine 108, 5 scripts))"};
    if (talked == 0) want.push_back("say_xy(`4Home, quiet and dry.,0,380)");
    EXPECT_EQ(calls(), want) << "talked " << talked;
    scripting_kill_all_scripts_for_real();
  }
}

TEST_F(SampleStory, TouchingTheSwordTakesItForGood) {
  start_game();
  run("getsword", "touch", 5);
  // The 7 answered for sp_editor_num has to come back in editor_type(7,1): the change is made to
  // the sprite's entry on the screen and not to the live sprite 5.
  EXPECT_EQ(calls(), (std::vector<std::string>{"sp_editor_num(5)", "editor_type(7,1)", "playsound(32,22050,0,0,0)",
                                               "add_item(sword,430,1)", "sp_active(5,0)", "say(A sword!,1)"}));
  EXPECT_EQ(global("&got_sword"), 1);
}

// Life goes from 3 to 12, the new maximum. Adding only the 2 points the maximum grew by would have
// given 5.
TEST_F(SampleStory, ALevelRaisesStrengthAndHeals) {
  start_game();
  set("&life", 3);
  run("lraise", "raise", 1);
  EXPECT_EQ(global("&level"), 2);
  EXPECT_EQ(global("&strength"), 2);
  EXPECT_EQ(global("&lifemax"), 12);
  EXPECT_EQ(global("&life"), 12);
  EXPECT_EQ(calls(), (std::vector<std::string>{"say(I feel stronger!,1)", "draw_status()"}));
}

TEST_F(SampleStory, DeathRestartsAfterAPause) {
  start_game();
  set("&update_status", 1);
  run("pxinfo", "die", 1000);
  EXPECT_EQ(global("&update_status"), 0) << "the status update does not start the death again";
  // The size is asserted first because the list is indexed next. The call between the music stop
  // and the wait is left unchecked.
  ASSERT_EQ(calls().size(), 3u);
  EXPECT_EQ(calls()[0], "stopmidi()");
  EXPECT_EQ(calls()[2], "wait(3000)");
  calls().clear();
  pass(3001);
  EXPECT_EQ(calls(), (std::vector<std::string>{"restart_game()"}));
}

// A hit slime heads for its foe along the axis on which he is farther.
TEST_F(SampleStory, AHitSlimeTurnsOnItsFoeAlongTheFartherAxis) {
  struct Case {
    int dx, dy, dir;
  };
  start_game();
  for (const Case& c : {Case{100, 10, 6}, Case{-100, -10, 4}, Case{10, 80, 2}, Case{-10, -80, 8}}) {
    // The slime and its foe are read by the same built-ins but need different answers, so whole
    // calls are used as keys. Sprite 1 is the foe and sprite 5 the slime.
    stand_in::answers()["sp_target(5,-1)"] = 1;
    stand_in::answers()["sp_x(5,-1)"] = 300;
    stand_in::answers()["sp_y(5,-1)"] = 200;
    stand_in::answers()["sp_x(1,-1)"] = 300 + c.dx;
    stand_in::answers()["sp_y(1,-1)"] = 200 + c.dy;
    calls().clear();
    run("slime", "attack", 5);
    // Directions follow the number pad, with y growing downwards. For (100, 10) the horizontal
    // distance is larger and positive, giving 6; for (-10, -80) the vertical one is larger and
    // negative, giving 8.
    EXPECT_NE(std::find(calls().begin(), calls().end(), "sp_dir(5," + n(c.dir) + ")"), calls().end())
        << "foe at " << c.dx << ", " << c.dy;
    EXPECT_EQ(calls().back(), "sp_attack_wait(5,300)");
    scripting_kill_all_scripts_for_real();
  }
}

}  // namespace
