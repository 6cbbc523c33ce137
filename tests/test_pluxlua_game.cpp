// The Lua game table `plux`: its calling convention (parameters counted from
// the last value, strict integers, int0 and truth), the families of general
// game functions, and the differences from their PluxC twins.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "app.h"
#include "editor_screen.h"
#include "game_state.h"
#include "harness.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "lua_game_world.h"
#include "savegame.h"
#include "scripting.h"

using harness::LogCapture;
using lua_game::eval;
using lua_game::LuaGameWorld;
using lua_game::notes;

namespace {

// The answer is compared as text, so number answers are quoted too, and a boolean "true" cannot
// pass for the number "1".
struct Case {
  const char* chunk;
  const char* expected;
};

// Runs the chunks in the order given, against the same world, so a case may rely on what an
// earlier one stored. The chunk is printed on failure because the line number would be the same
// for each case.
void expect_cases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(eval(c.chunk), c.expected) << c.chunk;
}

TEST(LuaGameTable, TheFiveTablesHoldTheirGameFunctions) {
  LuaGameWorld world;
  // debug.getinfo reports 'C' for functions registered from C and 'Lua' for those written in Lua,
  // so helpers that a script adds to a table do not change the count. Registering or removing a C
  // function means changing the numbers below.
  const std::string count_c_functions =
      "local n = 0 for _, f in pairs(%s) do if debug.getinfo(f, 'S').what == 'C' then n = n + 1 end end return n";
  struct Count {
    const char* table;
    const char* functions;
  };
  // The game table also holds the test's `note`.
  for (const Count& c : {Count{"plux", "88"}, Count{"object", "38"}, Count{"yield", "15"}, Count{"choice_menu", "3"},
                         Count{"engine", "1"}}) {
    std::string chunk = count_c_functions;
    chunk.replace(chunk.find("%s"), 2, c.table);
    EXPECT_EQ(eval(chunk), c.functions) << c.table;
  }
  // type() answers "function" for C and Lua functions alike, so this check holds whichever side
  // defines the name.
  for (const char* name : {"get_sprite", "get_editor_sprite", "get_soundbank", "sneedler", "stopcd", "math_mod"})
    EXPECT_EQ(eval(std::string("return type(plux.") + name + ")"), "function") << name;
}

TEST(LuaGameTable, AnswersAsItsFunctionsSay) {
  LuaGameWorld world;
  // The remainder takes the sign of the dividend, as in C: math_mod(-17, 5) is -2, where Lua's own
  // % gives 3. The smallest integer with -1 must answer 0, a division that C itself leaves
  // undefined. math_sqrt cuts to a whole number (17 gives 4) and ignores the sign (-16 gives 4).
  // screenlock(7) is called while the lock is 1 and answers 1, not 7.
  expect_cases({
      {"return plux.get_client_fork()", "3"}, {"return plux.get_client_version()", "86"},
      {"return plux.get_version()", "108"},   {"return plux.get_burn()", "1"},
      {"return plux.get_platform()", "0"},    {"return plux.math_mod(17, 5)", "2"},
      {"return plux.math_mod(-17, 5)", "-2"}, {"return plux.math_mod(math.mininteger, -1)", "0"},
      {"return plux.math_abs(-12)", "12"},    {"return plux.math_sqrt(17)", "4"},
      {"return plux.math_sqrt(-16)", "4"},    {"return plux.free_items()", "16"},
      {"return plux.free_magic()", "8"},      {"return plux.count_item('sword')", "0"},
      {"return plux.get_magic('fire')", "0"}, {"return plux.scripts_used()", "0"},
      {"return plux.screenlock(1)", "1"},     {"return plux.screenlock(7)", "1"},
      {"return plux.screenlock(0)", "0"},     {"return plux.get_truecolor()", "0"},
  });
}

TEST(LuaGameTable, TruthValuesComeBackAsBooleans) {
  LuaGameWorld world;
  // The inventory arrays start at 0 but the current weapon and magic numbers start at 1: item[0]
  // is weapon 1, and mitem[1] is magic 2. The script asks for 'SWORD' against the stored "sword",
  // so the comparison must ignore case.
  std::strcpy(play.item[0].name, "sword");
  play.item[0].active = 1;
  *pcur_weapon = 1;
  std::strcpy(play.mitem[1].name, "fire");
  play.mitem[1].active = 1;
  *pcur_magic = 2;
  expect_cases({
      {"return plux.compare_weapon('SWORD')", "true"},
      {"return plux.compare_weapon('axe')", "false"},
      {"return plux.compare_magic('fire')", "true"},
      {"return plux.compare_magic('sword')", "false"},
      {"return plux.game_exist(4)", "false"},
      {"return plux.inside_box(5, 5, 0, 0, 10, 10)", "true"},
      {"return plux.inside_box(11, 5, 0, 0, 10, 10)", "false"},
      {"return plux.compare_sprite_script('x', 1)", "false"},
  });
}

TEST(LuaGameTable, ParametersAreCountedFromTheLastValue) {
  LuaGameWorld world;
  // A single draw could land in the range by luck, so the draw is repeated. random(10, 1) means
  // ten values from 1, that is 1 to 10. With three values, counting from the front would take 1
  // and 5 and answer 5, which fails the check for 7 to 11.
  for (int i = 0; i < 50; i++) {
    const int low = std::stoi(eval("return plux.random(10, 1)"));
    EXPECT_TRUE(low >= 1 && low <= 10) << low;
    // Only the last two values count: a range of 5 from 7.
    const int shifted = std::stoi(eval("return plux.random(1, 5, 7)"));
    EXPECT_TRUE(shifted >= 7 && shifted <= 11) << shifted;
  }
  // Method style: the table in front is ignored.
  EXPECT_EQ(eval("return plux:math_abs(-3)"), "3");
}

TEST(LuaGameTable, WrongArgumentKindsRaiseLuaErrorsOnlyWhereTheyCheck) {
  LuaGameWorld world;
  // Covers a string, a fraction, a missing value and a table where an integer or a text is needed.
  // In two of the chunks the bad value is not the last one, so a check of the final parameter
  // alone would miss it.
  for (const char* chunk : {"return plux.math_abs('x')", "return plux.math_abs(1.5)", "return plux.math_abs()",
                            "return plux.compare_sprite_script('x', 'y')", "return plux.count_item({})",
                            "return plux.set_callback_random('p', 'soon', 0)"}) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: eval hands a raised error back as text beginning with "error: ".
    EXPECT_EQ(eval(chunk).rfind("error: ", 0), 0u) << chunk;
  }
  // int0 and truth parameters take anything.
  expect_cases({
      {"plux.play_mod_order('x') return 1", "1"},
      {"plux.push_active(nil) return plux.get_version()", "108"},
  });
  // Truth follows Lua's rule: a string counts as true and is stored as 1, while false is stored as
  // 0. Both directions are tried so that a leftover value cannot satisfy the checks.
  eval("plux.push_active('yes')");
  EXPECT_EQ(push_active, 1);
  eval("plux.push_active(false)");
  EXPECT_EQ(push_active, 0);
}

TEST(LuaGameTable, ANoValueAnswerGivesNothingAtAll) {
  LuaGameWorld world;
  // select('#', ...) counts the returned values, which tells no value at all (0) from an explicit
  // nil (1). Tile numbers run from 1 to 96, so 0 and 97 are the nearest numbers on either side
  // that are refused.
  expect_cases({
      {"return select('#', plux.math_mod(7, 0))", "0"},
      {"return select('#', plux.map_tile(0, 5))", "0"},
      {"return select('#', plux.map_tile(97, 5))", "0"},
      {"return select('#', plux.map_hard_tile(0, 5))", "0"},
      {"return select('#', plux.reset_timer())", "0"},
      {"return select('#', plux.stopmidi())", "0"},
  });
}

TEST(LuaGameTable, MapTilesAreChangedWithinTheScreen) {
  LuaGameWorld world;
  LogCapture log;
  // The order matters: tile 1 is first set to 130, and the refused indexes 5344 and -1 then answer
  // that kept value. 5343 is the highest index accepted. For the hard tile, 0 changes nothing
  // either, so the answer stays 40.
  expect_cases({
      {"return plux.map_tile(1, 130)", "130"},
      {"return plux.map_tile(96, 5343)", "5343"},
      {"return plux.map_tile(1, 5344)", "130"},
      {"return plux.map_tile(1, -1)", "130"},
      {"return plux.map_hard_tile(2, 40)", "40"},
      {"return plux.map_hard_tile(2, 0)", "40"},
  });
  // Scripts number the tiles from 1 and the array from 0, so tile 1 is t[0] and tile 96 is t[95].
  EXPECT_EQ(cur_ed_screen.t[0].square_full_idx0, 130);
  EXPECT_EQ(cur_ed_screen.t[95].square_full_idx0, 5343);
  EXPECT_TRUE(log.contains("map_tile: invalid tile index '5344'")) << log.text();
}

TEST(LuaGameTable, MessagesNameTheCallingScriptAndLine) {
  LuaGameWorld world;
  LogCapture log;
  world.run("tiles", "plux.load_tile('Ts01.bmp', 0)\nplux.map_tile(3, 99999)");
  EXPECT_TRUE(log.contains("[Lua] tiles.lua:2: load_tile: invalid tileset index '0'")) << log.text();
  EXPECT_TRUE(log.contains("[Lua] tiles.lua:3: map_tile: invalid tile index '99999'")) << log.text();
}

TEST(LuaGameTable, DebugLogsTheTextUnchanged) {
  LuaGameWorld world;
  LogCapture log;
  // &gold exists with the value 7, so any replacement of variables in the debug text would show up
  // as a 7. The percent signs would likewise show if the text were used as a format.
  scripting_make_int("&gold", 7, 0);
  eval("plux.debug('100% of %s &gold %d')");
  // Compares the whole message and its priority, since a mere search in the log would also accept
  // extra text around it.
  bool found = false;
  for (const auto& entry : log.entries())
    found = found || (entry.message == "100% of %s &gold %d" && entry.priority == SDL_LOG_PRIORITY_DEBUG);
  EXPECT_TRUE(found) << log.text();
}

TEST(LuaGameTable, KeepMouseOnlyStoresTheFlag) {
  LuaGameWorld world;
  eval("plux.set_keep_mouse(true)");
  EXPECT_EQ(keep_mouse, 1);
  // Read between the two calls, so the last check compares the mouse mode before and after the
  // flag is cleared.
  SDL_bool grabbed = SDL_GetRelativeMouseMode();
  eval("plux.set_keep_mouse(false)");
  EXPECT_EQ(keep_mouse, 0);
  EXPECT_EQ(SDL_GetRelativeMouseMode(), grabbed);
}

TEST(LuaGameTable, CallbacksBelongToTheCallingScript) {
  LuaGameWorld world;
  // The script passes its callback number out through note, because run() itself returns the
  // script's slot. Both are needed to check the owner.
  const int slot = world.run("timer", "plux.note(plux.set_callback_random('later', 500, 0))");
  ASSERT_EQ(notes().size(), 1u);
  const int cb = std::stoi(notes()[0]);
  ASSERT_NE(scripting_callback(cb), nullptr);
  EXPECT_EQ(scripting_callback(cb)->owner, slot);
  EXPECT_STREQ(scripting_callback(cb)->name, "later");
  // The kill comes from an eval chunk and not from the script that owns the callback: the number
  // alone is enough. The entry can still be looked up afterwards, only its active flag is cleared.
  eval("plux.callback_kill(" + std::to_string(cb) + ")");
  EXPECT_EQ(scripting_callback(cb)->active, 0);
  // Numbers outside the table are ignored.
  eval("plux.callback_kill(100) plux.callback_kill(-1)");
}

TEST(LuaGameTable, ScreenTextsAreShownAsGivenAndCancelTheCallersCallbacks) {
  LuaGameWorld world;
  scripting_make_int("&gold", 7, 0);
  // load() does not run main, so the callback and the text are made by the explicit
  // scripting_run_proc call. The callback is set first, since it must exist when say_xy cancels
  // the caller's callbacks.
  const int slot = world.load("sign",
                              "function main()\n  plux.set_callback_random('tick', 5000, 0)\n"
                              "  plux.note(plux.say_xy('`2gold: &gold', 50, 60))\nend\n");
  scripting_run_proc(slot, "main");
  ASSERT_EQ(notes().size(), 1u);
  const int text = std::stoi(notes()[0]);
  ASSERT_GT(text, 0);
  EXPECT_EQ(spr[text].brain, 8);
  EXPECT_EQ(spr[text].text_owner, 1000);
  // The variable is set, yet its name must still stand in the stored text instead of the value 7.
  EXPECT_NE(std::string(spr[text].text).find("&gold"), std::string::npos) << spr[text].text;
  for (int cb = 1; cb < MAX_CALLBACKS; cb++) {
    const call_back* c = scripting_callback(cb);
    EXPECT_FALSE(c != nullptr && c->active && c->owner == slot) << cb;
  }
}

TEST(LuaGameTable, StopcdMakesThePlayerSayItsLine) {
  LuaGameWorld world;
  // The line is spoken by sprite 1, so the first live sprite of a fresh world has to get that
  // number.
  const int player = lua_game::live_sprite();
  ASSERT_EQ(player, 1);
  EXPECT_EQ(eval("plux.stopcd()"), "");
  const int text = does_sprite_have_text(1);
  ASSERT_NE(text, 0);
  EXPECT_STREQ(spr[text].text, "I do not have a CD player to stop :(");
  // Without the start-up script's sprite objects the line raises its error.
  eval("plux.get_sprite = nil");
  EXPECT_EQ(eval("plux.stopcd()").rfind("error: ", 0), 0u);
}

TEST(LuaGameTable, SpriteAndSquareNumbersOutsideTheTablesChangeNothing) {
  LuaGameWorld world;
  // Kept to prove that the two awards to sprite numbers 100000 and -3 add nothing, and that the
  // later award to a live sprite adds exactly 25.
  const int exp_before = *pexp;
  expect_cases({
      {"return plux.is_script_attached(100000)", "0"},
      {"return plux.is_script_attached(-1)", "0"},
      {"return plux.is_script_attached(0)", "0"},
      {"plux.add_exp(10, 100000) plux.add_exp(10, -3) return 1", "1"},
      {"return plux.playsound(1, 22050, 0, 100000, false)", "0"},
  });
  EXPECT_EQ(*pexp, exp_before);
  *pplayer_map = 5000;
  // The trailing "return 1" shows that the chunk ran to its end: an error raised by load_screen
  // would come back as text instead.
  EXPECT_EQ(eval("plux.load_screen() return 1"), "1");
  *pplayer_map = -2;
  EXPECT_EQ(eval("plux.load_screen() return 1"), "1");
  const int sprite = lua_game::live_sprite();
  eval("plux.add_exp(25, " + std::to_string(sprite) + ")");
  EXPECT_EQ(*pexp, exp_before + 25);
}

TEST(LuaGameTable, SoundIsQuietWithSoundOff) {
  LuaGameWorld world;
  sound_on = 0;
  expect_cases({
      {"return plux.playsound(1, 22050, 0, 0, true)", "0"},
      {"return plux.playsfx('none.wav', 0, 0)", "0"},
      {"plux.load_sound('none.wav', 3) plux.kill_all_sounds() plux.sneedler() return 1", "1"},
  });
  // expect_cases uses EXPECT, so a failed case does not skip this line and leave sound off for the
  // tests that follow.
  sound_on = 1;
}

TEST(LuaGameTable, APaletteThatCannotBeReadIsReportedAndItsNameKept) {
  LuaGameWorld world;
  LogCapture log;
  SDL_SetError("Invalid audio device ID");  // an earlier call's error must not be the reason
  eval("plux.load_palette('nothing.bmp')");
  // The reason is built with strerror because the wording of the system's message differs between
  // platforms.
  EXPECT_TRUE(log.contains(std::string("[Lua] Couldn't load palette from 'nothing.bmp': ") + std::strerror(ENOENT)))
      << log.text();
  EXPECT_STREQ(play.palette, "nothing.bmp");
}

TEST(LuaGameTable, SpawnRunsAPersistentScript) {
  LuaGameWorld world;
  world.load("helper", "function main() plux.note('helper runs') end\n");
  // Clears away the copy that load() made, so spawn has to bring the script in itself and
  // scripts_used below counts only the spawned one.
  scripting_kill_all_scripts_for_real();
  notes().clear();
  const int slot = std::stoi(eval("return plux.spawn('helper')"));
  ASSERT_NE(slot, 0);
  ASSERT_NE(scripting_slot(slot), nullptr);
  EXPECT_EQ(scripting_slot(slot)->sprite, 1000);
  EXPECT_EQ(notes(), std::vector<std::string>{"helper runs"});
  EXPECT_EQ(eval("return plux.scripts_used()"), "1");
  EXPECT_EQ(eval("return plux.spawn('nobody')"), "0");
}

TEST(LuaGameTable, ItemsAndTheArmedMagicGoThroughTheInventory) {
  LuaGameWorld world;
  world.load("item-fire", "function pickup() plux.note('picked') end\n");
  // The item takes the first magic slot, so get_magic answers 1 and the free slots drop from 8 to
  // 7. The later removal finds it by 'ITEM-FIRE', again without regard to case.
  eval("plux.add_magic('item-fire', 10, 1)");
  EXPECT_EQ(eval("return plux.count_magic('item-fire')"), "1");
  EXPECT_EQ(eval("return plux.get_magic('item-fire')"), "1");
  EXPECT_EQ(eval("return plux.free_magic()"), "7");
  eval("plux.kill_this_magic('ITEM-FIRE')");
  EXPECT_EQ(eval("return plux.count_magic('item-fire')"), "0");
}

TEST(LuaGameTable, SetSaveGameInfoKeepsTheTemplateOnly) {
  LuaGameWorld world;
  // Cleared first, so the check at the end shows that storing the text does not raise this flag.
  sginfo = false;
  eval("plux.set_save_game_info('At the mill')");
  EXPECT_STREQ(save_game_info, "At the mill");
  EXPECT_FALSE(sginfo);
}

}  // namespace
