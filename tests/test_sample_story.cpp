// The sample's story scripts run by the real PluxC interpreter against
// stand-ins of the built-ins they call (real names, real call shapes), so
// every statement form they use is read as the story means it.
#include <gtest/gtest.h>

#include <algorithm>

#include "pluxc_fixture.h"

namespace {

using namespace pluxc_test;

fs::path story_file(const std::string& name) {
  return fs::path(QUODDLE_SOURCE_DIR) / "tools" / "story" / (name + ".c");
}

// Stand-ins: each records "name(arguments)"; make_global_int creates the
// global. The fixture's own "wait" waits as the real one does.
namespace stand_in {
void record_call(const std::string& args) { record(cur_funcname + "(" + args + ")"); }
void none(int script, int* yield, int*) {
  record_call("");
  if (cur_funcname == "kill_this_task") {
    scripting_kill_script(script);
    *yield = 1;
  }
}
void i(int, int*, int* result, int a) {
  record_call(n(a));
  if (cur_funcname == "sp_editor_num") *result = 7;
}
void s(int script, int*, int*, char* a) {
  std::string text = a;
  decipher_string(text, script);
  record_call(text);
}
void ii(int, int*, int*, int a, int b) { record_call(n(a) + "," + n(b)); }
void si(int, int*, int*, char* a, int b) {
  record_call(std::string(a) + "," + n(b));
  if (cur_funcname == "make_global_int") scripting_make_int(a, b, 0);
}
void sii(int, int*, int*, char* a, int b, int c) { record_call(std::string(a) + "," + n(b) + "," + n(c)); }
void iiiii(int, int*, int*, int a, int b, int c, int d, int e) {
  record_call(n(a) + "," + n(b) + "," + n(c) + "," + n(d) + "," + n(e));
}
}  // namespace stand_in

void register_stand_ins() {
  using namespace stand_in;
  for (const char* name : {"draw_status", "kill_this_task", "kill_game", "restart_game"})
    add_builtin(name, entry(none), {-1});
  for (const char* name : {"set_mode", "freeze", "unfreeze", "preload_seq", "sp_editor_num", "sp_kill_wait"})
    add_builtin(name, entry(i), {1});
  for (const char* name : {"copy_bmp_to_screen", "debug"}) add_builtin(name, entry(s), {2});
  for (const char* name : {"sp_brain", "sp_base_walk", "sp_base_idle", "sp_base_hit", "sp_x", "sp_y", "sp_dir",
                           "sp_speed", "sp_que", "sp_active", "editor_type", "sp_seq", "sp_frame", "sp_nocontrol"})
    add_builtin(name, entry(ii), {1, 1});
  for (const char* name : {"make_global_int", "load_sound", "say", "say_stop"}) add_builtin(name, entry(si), {2, 1});
  for (const char* name : {"say_xy", "add_item"}) add_builtin(name, entry(sii), {2, 1, 1});
  add_builtin("playsound", entry(iiiii), {1, 1, 1, 1, 1});
}

class SampleStory : public ::testing::Test {
 protected:
  void SetUp() override {
    register_stand_ins();
    for (const char* name : {"main", "start", "vale", "getsword", "lraise", "pxinfo"})
      world_.write(name, harness::read_file(story_file(name)));
  }
  // Loads `name` for `sprite` as the engine does and runs `proc`.
  int run(const char* name, const char* proc, int sprite = 0) {
    int slot = scripting_load_script(name, sprite, 1);
    EXPECT_GT(slot, 0) << name;
    scripting_run_proc(slot, proc);
    return slot;
  }
  void start_game() {
    run("main", "main");
    calls().clear();
  }
  // Lets `ms` of game time pass: the first pass arms the timers, the second
  // fires them.
  static void pass(uint32_t ms) {
    scripting_process_callbacks();
    clock_now() += ms;
    scripting_process_callbacks();
  }

  PluxcWorld world_;
};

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
  int loads = static_cast<int>(std::count_if(calls().begin(), calls().end(),
                                             [](const std::string& call) { return call.starts_with("load_sound("); }));
  EXPECT_EQ(loads, 19);
  EXPECT_EQ(calls().back(), "kill_this_task()");
}

TEST_F(SampleStory, TheTitleWaitsThenStartsPlayByItself) {
  start_game();
  run("start", "MAIN", 1000);
  EXPECT_EQ(calls(), (std::vector<std::string>{"copy_bmp_to_screen(tiles\\title.bmp)",
                                               "say_xy(The vale wakes...,0,390)", "wait(3000)"}));
  calls().clear();
  pass(3001);
  EXPECT_EQ(calls(), (std::vector<std::string>{"sp_brain(1,1)", "sp_base_walk(1,70)", "sp_base_idle(1,10)",
                                               "sp_base_hit(1,100)", "sp_x(1,300)", "sp_y(1,270)", "sp_dir(1,2)",
                                               "sp_speed(1,3)", "sp_que(1,0)", "set_mode(2)", "wait(200)"}));
  EXPECT_EQ(global("&player_map"), 1);
  EXPECT_EQ(global("&update_status"), 1);
  calls().clear();
  pass(201);
  EXPECT_EQ(calls(), (std::vector<std::string>{"draw_status()", "kill_this_task()"}));
}

TEST_F(SampleStory, TheFirstScreenSwitchesTheVisionWhileTheSwordLies) {
  start_game();
  run("vale", "main");
  EXPECT_EQ(calls(), (std::vector<std::string>{"debug(sample: entered screen 1)"}));
  EXPECT_EQ(global("&vision"), 1);
  scripting_kill_all_scripts_for_real();
  play.var[var_exists("&vision", 0)].var = 0;
  play.var[var_exists("&got_sword", 0)].var = 1;
  run("vale", "main");
  EXPECT_EQ(global("&vision"), 0);
}

TEST_F(SampleStory, TouchingTheSwordTakesItForGood) {
  start_game();
  run("getsword", "touch", 5);
  EXPECT_EQ(calls(), (std::vector<std::string>{"sp_editor_num(5)", "editor_type(7,1)", "playsound(32,22050,0,0,0)",
                                               "add_item(sword,430,1)", "sp_active(5,0)", "say(A sword!,1)"}));
  EXPECT_EQ(global("&got_sword"), 1);
}

TEST_F(SampleStory, ALevelRaisesStrengthAndHeals) {
  start_game();
  play.var[var_exists("&life", 0)].var = 3;
  run("lraise", "raise", 1);
  EXPECT_EQ(global("&level"), 2);
  EXPECT_EQ(global("&strength"), 2);
  EXPECT_EQ(global("&lifemax"), 12);
  EXPECT_EQ(global("&life"), 12);
  EXPECT_EQ(calls(), (std::vector<std::string>{"say(I feel stronger!,1)", "draw_status()"}));
}

TEST_F(SampleStory, DeathRestartsAfterAPause) {
  start_game();
  run("pxinfo", "die", 1000);
  ASSERT_EQ(calls().size(), 2u);
  EXPECT_EQ(calls()[1], "wait(3000)");
  calls().clear();
  pass(3001);
  EXPECT_EQ(calls(), (std::vector<std::string>{"restart_game()"}));
}

}  // namespace
