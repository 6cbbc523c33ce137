// Waiting in Lua: the yield table arms what wakes the calling script and the
// start-up script suspends it until then (timers, texts, buttons, pictures,
// fades, moves and the choice menu); calls with nothing to wait for let the
// script go on at once; a script that never gives control back is stopped.
// Also the choice menu table and the engine table's script lookup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brain_human.h"
#include "game_choice.h"
#include "game_engine.h"
#include "game_state.h"
#include "harness.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "lua_game_world.h"
#include "scripting.h"
#include "update_frame.h"

using harness::LogCapture;
using lua_game::eval;
using lua_game::live_sprite;
using lua_game::LuaGameWorld;
using lua_game::n;
using lua_game::notes;

namespace {

using Notes = std::vector<std::string>;

// The two runs of 20 frames bracket the wait: 500 must not have passed after 20 frames and must
// have after 40, so a frame counts for roughly 12.5 to 25 of the units wait() takes. Other tests
// here choose their frame counts on that footing.
TEST(LuaYield, WaitResumesAfterItsTime) {
  LuaGameWorld world;
  world.run("clock", "plux.note('before')\nyield.wait(500)\nplux.note('after')");
  EXPECT_EQ(notes(), Notes{"before"});
  LuaGameWorld::frames(20);
  EXPECT_EQ(notes(), Notes{"before"});
  LuaGameWorld::frames(20);
  EXPECT_EQ(notes(), (Notes{"before", "after"}));
}

TEST(LuaYield, SaidTextsResumeWhenTheyGo) {
  LuaGameWorld world;
  const int s = live_sprite();
  // The field waits says whether the call suspends the script. It is judged right after run(),
  // before any frame has passed, by whether 'done' has already been noted.
  struct Case {
    std::string body;
    bool waits;
  };
  // The first three lines put up a text and wait for it to go. Sprites 0 and 5000 give nobody to
  // speak, so there is no text to wait for and the script runs straight through.
  const Case cases[] = {
      {"plux.get_sprite(" + n(s) + "):say_stop('A line to wait for')", true},
      {"plux.get_sprite(" + n(s) + "):say_stop_npc('A line to wait for')", true},
      {"yield.say_stop_xy('A screen line', 40, 300)", true},
      {"plux.get_sprite(0):say_stop('nobody')", false},
      {"plux.get_sprite(5000):say_stop('nobody')", false},
  };
  for (const Case& c : cases) {
    notes().clear();
    const int slot = world.run("speaker", c.body + "\nplux.note('done')");
    EXPECT_EQ(notes().size(), c.waits ? 0u : 1u) << c.body;
    // The same frames run for both kinds of case: a waiting script has to finish within them, and
    // one that went on at once must not note 'done' a second time.
    LuaGameWorld::frames(300);
    EXPECT_EQ(notes(), Notes{"done"}) << c.body;
    // A script keeps its slot after its main has returned, so each case gives its slot back before
    // the next one starts.
    scripting_kill_script(slot);
  }
}

// A wait that nothing could wake would let a script's wait loop spin within
// one frame for ever: it stays suspended until the script is killed, told once.
TEST(LuaYield, AWaitWithNoFreeCallbackStaysSuspendedAndIsToldOnce) {
  LuaGameWorld world;
  // Takes MAX_CALLBACKS - 1 callbacks, each of which must be granted (0 means none was free). The
  // delay of 100000 is far longer than the 100 frames below, so none fires and frees a place for
  // the wait.
  for (int k = 1; k < MAX_CALLBACKS; k++) ASSERT_NE(scripting_add_callback("", 100000, 0, 0), 0);
  LogCapture log;
  const int slot = world.run("loop", "for i = 1, 3 do\n  yield.wait(1000)\n  plux.note('woke')\nend");
  LuaGameWorld::frames(100);
  EXPECT_TRUE(notes().empty());
  ASSERT_NE(scripting_slot(slot), nullptr) << "the waiting script was killed";
  const std::string line = "[Lua] loop.lua:3: wait(1000): no free callback, the script stays suspended";
  const std::string text = log.text();
  ASSERT_NE(text.find(line), std::string::npos) << text;
  // The first and the last match lie at the same position only when the line occurs once.
  EXPECT_EQ(text.find(line), text.rfind(line)) << "told more than once";
  // Nothing will wake this script, so the test has to end it itself.
  scripting_kill_script(slot);
}

// A screen text needs a sprite of its own. With none left there is no text whose end could wake
// the script, yet it must still give up control: it is asleep after one frame and goes on by the
// second.
TEST(LuaYield, WithTheSpriteTableFullAScreenSayStopGoesOnAfterTheNextFrame) {
  LuaGameWorld world;
  // add_sprite returns 0 once the table is full, which is what ends this loop.
  while (add_sprite(10, 10, 0, 0, 0) != 0) {
  }
  world.run("talk", "yield.say_stop_xy('No room', 5, 5)\nplux.note('went on')");
  EXPECT_TRUE(notes().empty()) << "went on at once";
  LuaGameWorld::frames(1);
  EXPECT_TRUE(notes().empty()) << "went on within the next frame";
  LuaGameWorld::frames(1);
  EXPECT_EQ(notes(), Notes{"went on"});
}

// say() comes first, in the same script, so the sprite already has a text when say_stop_npc() is
// called. The call then answers 0 and returns at once, which is why the note appears without a
// single frame.
TEST(LuaYield, ASayStopNpcOnATalkingSpriteDoesNotWait) {
  LuaGameWorld world;
  const int s = live_sprite();
  world.run("npc", "plux.get_sprite(" + n(s) +
                       "):say('busy now')\n"
                       "plux.note(plux.get_sprite(" +
                       n(s) + "):say_stop_npc('me too'))");
  EXPECT_EQ(notes(), Notes{"0"});
}

TEST(LuaYield, ButtonsAndPicturesResumeTheScriptThatWaits) {
  LuaGameWorld world;
  int slot = world.run("button", "yield.wait_for_button()\nplux.note('pressed')");
  EXPECT_TRUE(notes().empty());
  EXPECT_EQ(wait4b.active, 1);
  EXPECT_EQ(wait4b.script.slot, slot);
  // The test plays the engine's part here: it clears the active flag, then resumes the slot that
  // the wait recorded. No frames run, so only the arming and the resume are exercised.
  wait4b.active = 0;
  scripting_resume_script(slot);
  EXPECT_EQ(notes(), Notes{"pressed"});

  notes().clear();
  // The second argument, true, is what must arrive as showb.showdot.
  slot = world.run("picture", "yield.show_bmp('Tiles/none.bmp', true)\nplux.note('closed')");
  EXPECT_TRUE(notes().empty());
  EXPECT_EQ(showb.active, 1);
  EXPECT_EQ(showb.showdot, 1);
  EXPECT_EQ(showb.script.slot, slot);
  showb.active = 0;
  scripting_resume_script(slot);
  EXPECT_EQ(notes(), Notes{"closed"});
}

// The fade keeps the waiting slot in cycle_script, and the end of the fade resumes it. 100 frames
// have to be enough for the whole fade.
TEST(LuaYield, AFadeOutResumesWhenItEnds) {
  LuaGameWorld world;
  const int slot = world.run("dark", "yield.fade_down()\nplux.note('black')");
  EXPECT_TRUE(notes().empty());
  EXPECT_EQ(process_downcycle, 1);
  EXPECT_EQ(cycle_script.slot, slot);
  LuaGameWorld::frames(100);
  EXPECT_EQ(notes(), Notes{"black"});
}

TEST(LuaYield, AFadeOutDuringAFadeInArmsNothingAndDoesNotWait) {
  LuaGameWorld world;
  LogCapture log;
  process_upcycle = 1;
  // Emptied beforehand so that the check for slot 0 below shows that the ignored fade_down()
  // recorded no script.
  cycle_script = {};
  world.run("dark", "yield.fade_down()\nplux.note('went on')");
  EXPECT_EQ(notes(), Notes{"went on"});
  EXPECT_EQ(process_downcycle, 0);
  EXPECT_EQ(cycle_script.slot, 0);
  EXPECT_TRUE(log.contains("[Lua] dark.lua:2: fade_down() called during fade_up(), ignoring fade_down()"))
      << log.text();
}

// The opposite order is not treated alike: a fade-in wins over a running fade-out, clears
// process_downcycle, starts its own cycle and makes the script wait for it.
TEST(LuaYield, AFadeInDuringAFadeOutIsForced) {
  LuaGameWorld world;
  LogCapture log;
  process_downcycle = 1;
  const int slot = world.run("light", "yield.fade_up()\nplux.note('light')");
  EXPECT_TRUE(notes().empty());
  EXPECT_EQ(process_downcycle, 0);
  EXPECT_EQ(process_upcycle, 1);
  EXPECT_EQ(cycle_script.slot, slot);
  EXPECT_TRUE(log.contains("[Lua] light.lua:2: fade_up() called during fade_down(), forcing fade_up()")) << log.text();
}

// The one note of 'false' is the value playmidi() hands back, so the call returned to the script
// within the same run.
TEST(LuaYield, CallsWithNothingToWaitForGoOn) {
  LuaGameWorld world;
  world.run("music", "plux.note(yield.playmidi('none.mid'))\nplux.note('went on')");
  EXPECT_EQ(notes(), (Notes{"false", "went on"}));
}

TEST(LuaYield, DrawScreenWaitsOnlyForAScriptTheBuildKills) {
  LuaGameWorld world;
  // With 1000 as run()'s third argument the script outlives the redraw: draw_screen() returns
  // false and the next line runs.
  world.run("keeper", "plux.note(yield.draw_screen())\nplux.note('kept')", 1000);
  EXPECT_EQ(notes(), (Notes{"false", "kept"}));
  notes().clear();
  const int s = live_sprite();
  // Run for a live sprite, the script is killed by the redraw. draw_screen() does not return to
  // it, so not even its result is noted, and the slot is empty afterwards.
  const int slot = world.run("builder", "plux.note(yield.draw_screen())\nplux.note('never')", s);
  EXPECT_TRUE(notes().empty());
  EXPECT_EQ(scripting_slot(slot), nullptr);
}

TEST(LuaYield, AScriptedMoveResumesWhenItIsDone) {
  LuaGameWorld world;
  const int s = live_sprite(200, 200);
  spr[s].speed = 1;
  // Direction 6 raises x, here from 200 to 230 at speed 1. The sprite itself remembers the waiting
  // slot in move_script until the move is done.
  const int slot = world.run("walker", "plux.get_sprite(" + n(s) + "):move_stop(6, 230, true)\nplux.note('arrived')");
  EXPECT_TRUE(notes().empty());
  EXPECT_EQ(spr[s].move_script.slot, slot);
  LuaGameWorld::frames(200);
  EXPECT_EQ(notes(), Notes{"arrived"});
  // At least 230 rather than exactly 230, so a last step that passes the target is accepted too.
  EXPECT_GE(spr[s].x, 230);
}

// Unlike say_stop() on a sprite that is not there, which lets the script go on, a move raises an
// error, so the line after it is not reached.
TEST(LuaYield, AMoveOfNoSpriteEndsTheScriptWithAnError) {
  LuaGameWorld world;
  LogCapture log;
  world.run("walker", "plux.get_sprite(7000):move_stop(6, 230, true)\nplux.note('arrived')");
  EXPECT_TRUE(notes().empty());
  EXPECT_TRUE(log.contains("move_stop: invalid sprite 7000")) << log.text();
}

TEST(LuaYield, KillThisTaskEndsTheCallingScript) {
  LuaGameWorld world;
  const int slot = world.run("quitter", "plux.note('going')\nyield.kill_this_task()\nplux.note('still here')");
  EXPECT_EQ(notes(), Notes{"going"});
  EXPECT_EQ(scripting_slot(slot), nullptr);
  // Further frames show that nothing left behind wakes the killed script later.
  LuaGameWorld::frames(10);
  EXPECT_EQ(notes(), Notes{"going"});
}

TEST(LuaYield, KillGamePostsTheQuitEvent) {
  LuaGameWorld world;
  // Flushed before the run so that a quit event already in SDL's queue cannot satisfy the check,
  // and again at the end so that this one does not reach a later test.
  SDL_FlushEvent(SDL_QUIT);
  world.run("ender", "yield.kill_game()");
  EXPECT_TRUE(SDL_HasEvent(SDL_QUIT));
  SDL_FlushEvent(SDL_QUIT);
}

// Checks the arming: the bow is active and holds the slot of the script that drew it, which stays
// suspended.
TEST(LuaYield, TheBowResumesTheScriptThatDrewIt) {
  LuaGameWorld world;
  live_sprite();
  const int slot = world.run("archer", "yield.activate_bow()\nplux.note('shot')");
  EXPECT_TRUE(notes().empty());
  EXPECT_EQ(bow.active, 1);
  EXPECT_EQ(bow.script.slot, slot);
}

TEST(LuaYield, RestartGameStartsAgainFromMain) {
  LuaGameWorld world;
  // Has to exist before the restart, because the new start runs this main. Its note arrives within
  // the run() call, while the script that asked for the restart does not get to 'after'.
  harness::write_file(world.base() / "story" / "main.lua", "function main() plux.note('main again') end\n");
  world.run("reset", "plux.note('before')\nyield.restart_game()\nplux.note('after')");
  EXPECT_EQ(notes(), (Notes{"before", "main again"}));
  EXPECT_EQ(mode, MODE_START);
}

// Slot 3 has just been saved and slot 4 has not. Loading 4 fails, yet the calling script is gone
// all the same: neither the result of load_game() nor 'after' is noted, and the log tells that its
// slot was found empty.
TEST(LuaYield, LoadGameEndsEveryScriptAndAnswersTheLoad) {
  LuaGameWorld world;
  LogCapture log;
  live_sprite();
  const int slot = world.run("saver",
                             "plux.save_game(3)\nplux.note(plux.game_exist(3), plux.game_exist(4))\n"
                             "plux.note(yield.load_game(4))\nplux.note('after')");
  // note() joins its arguments with a space, so the two answers make one entry.
  EXPECT_EQ(notes(), Notes{"true false"});
  EXPECT_EQ(scripting_slot(slot), nullptr);
  EXPECT_TRUE(log.contains("Couldn't load save game 4")) << log.text();
  EXPECT_TRUE(log.contains("load completed.")) << log.text();
  EXPECT_TRUE(log.contains("[Lua] Script " + n(slot) + " is suddenly null!")) << log.text();
}

// ---- The choice menu ----

TEST(LuaChoiceMenu, PreparedOptionsAreShownAndTheAnswerResumesTheScript) {
  LuaGameWorld world;
  const int slot = world.run("menu",
                             "choice_menu.prepare('Which way?', 120, 4)\n"
                             "choice_menu.add_choice(7, 'North')\n"
                             "choice_menu.add_choice(9, 'South')\n"
                             "choice_menu.show()\n"
                             "plux.note('answered')");
  EXPECT_TRUE(notes().empty());
  EXPECT_EQ(game_choice.active, 1);
  EXPECT_EQ(game_choice.script.slot, slot);
  // Options count from 1. After show(), last is the position of the last option, and line_return
  // holds the number given to add_choice(): position 1 answers 7 and position 2 answers 9.
  EXPECT_EQ(game_choice.last, 2);
  EXPECT_STREQ(game_choice.buffer, "Which way?");
  EXPECT_EQ(game_choice.newy, 120);
  EXPECT_EQ(game_choice.color, 4);
  EXPECT_STREQ(game_choice.line[1], "North");
  EXPECT_STREQ(game_choice.line[2], "South");
  EXPECT_EQ(game_choice.line_return[1], 7);
  EXPECT_EQ(game_choice.line_return[2], 9);
  EXPECT_EQ(game_choice.cur, 1);
  // Closes the menu as an answer would, then wakes the script by hand.
  game_choice_stop();
  scripting_resume_script(slot);
  EXPECT_EQ(notes(), Notes{"answered"});
}

TEST(LuaChoiceMenu, OptionTextsNameButtonsAndSaveSlots) {
  LuaGameWorld world;
  struct Case {
    int number;
    const char* text;
    const char* shown;
  };
  // &buttoninfo is replaced wherever it stands in the text, by the name of the action with the
  // option's number, or by an error text for a number like 11. &savegameinfo is filled in when it
  // is the whole text, but stays as written after 'Load '.
  const Case cases[] = {
      {3, "Press &buttoninfo now", "Press Magic now"},
      {1, "&buttoninfo", "Attack"},
      {18, "&buttoninfo", "Up"},
      {11, "&buttoninfo", "Error: not mapped"},
      {5, "&savegameinfo", "Slot 5 - Empty"},
      {5, "Load &savegameinfo", "Load &savegameinfo"},
  };
  eval("choice_menu.prepare(nil, 0, 0)");
  EXPECT_STREQ(game_choice.buffer, "");
  int position = 1;
  for (const Case& c : cases) {
    eval("choice_menu.add_choice(" + n(c.number) + ", '" + c.text + "')");
    EXPECT_STREQ(game_choice.line[position], c.shown) << c.text;
    position++;
  }
}

TEST(LuaChoiceMenu, LongTextsAreCutAndTheMenuHoldsTwentyOptions) {
  LuaGameWorld world;
  LogCapture log;
  eval("choice_menu.prepare(string.rep('t', 4000), 0, 0)");
  // A title of 4000 characters is cut to 2999, and option texts of 150 are cut to 100 below.
  EXPECT_EQ(std::string(game_choice.buffer).size(), 2999u);
  eval("for i = 1, 21 do choice_menu.add_choice(i, string.rep('o', 150)) end");
  // The 21st option is refused and logged. Read here before show(), last is 21 with 20 options
  // held, whereas after show() two options gave 2.
  EXPECT_EQ(game_choice.last, 21);
  EXPECT_EQ(std::string(game_choice.line[20]).size(), 100u);
  EXPECT_TRUE(log.contains("the menu holds 20 options")) << log.text();
}

// ---- Scripts that never give control back ----

// The error line of a script stopped at LINE of NAME.
std::string runaway_line(const std::string& name, int line) {
  // Holds the instruction limit as text, so a change of the engine's limit or wording has to be
  // made here as well.
  return "❗ [Lua] " + name + ".lua:" + n(line) +
         ": ran 100000000 instructions without yielding, script stopped as a runaway";
}

// A script that runs on without giving control back to the engine (its own
// coroutines' yields and pcalls included) is stopped with an error naming
// its line, its slot is killed, and the frames and other scripts go on.
TEST(LuaRunaway, AScriptThatNeverGivesControlBackIsStopped) {
  struct Case {
    const char* how;
    std::string body;  // the main of "spin", whose first line is line 2
    int stopped_line;
    const char* report;
    Notes noted;  // before it ran away
  };
  const char* in_main = "Error while executing lua function main() in script spin.lua:";
  const Case cases[] = {
      {"a loop in main", "plux.note('spin')\nwhile true do end", 3, in_main, {"spin"}},
      {"a loop after a wait",
       "yield.wait(1)\nplux.note('spin')\nrepeat until false",
       4,
       "Error while resuming script spin.lua:",
       {"spin"}},
      {"a coroutine of its own",
       "local co = coroutine.create(function()\n  while true do end\nend)\n"
       "plux.note('spin', coroutine.resume(co))",
       3,
       in_main,
       {}},
      {"a wrapped coroutine of its own", "coroutine.wrap(function()\n  repeat until false\nend)()", 3, in_main, {}},
      {"a coroutine yielding to its script",
       "local next = coroutine.wrap(function() while true do coroutine.yield() end end)\n"
       "while true do\n  next()\n  for i = 1, 1000 do end\nend",
       5,
       in_main,
       {}},
      {"a loop in a pcall, in a loop", "while true do\n  pcall(function() while true do end end)\nend", 3, in_main, {}},
      {"a loop in xpcall, in a loop",
       "local function spin() while true do end end\nwhile true do\n  xpcall(spin, tostring)\n  plux.note('spin')\nend",
       2,
       in_main,
       {}},
      // The handler of an error the guard raises runs without the count.
      {"a loop in xpcall whose handler loops too",
       "local function spin() while true do end end\nwhile true do\n  xpcall(spin, spin)\nend",
       2,
       in_main,
       {}},
      {"short scripts run in a loop",
       "local short = plux.spawn('short')\nwhile true do plux.run_script_by_number(short, 'main') end",
       3,
       in_main,
       {}},
  };
  LuaGameWorld world;
  harness::write_file(world.base() / "story" / "short.lua", "function main() for i = 1, 100000 do end end\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    notes().clear();
    // A fresh capture for each case, so a line logged by an earlier one cannot satisfy the checks.
    LogCapture log;
    const int other = world.run("other", "yield.wait(100)\nplux.note('other goes on')");
    const int spinner = world.run("spin", c.body);
    // The case that waits first needs a few frames to wake and run away. Three are still too few
    // for the wait(100) of the other script, so its note must not show up yet.
    LuaGameWorld::frames(3);
    EXPECT_TRUE(log.contains(runaway_line("spin", c.stopped_line))) << log.text().substr(0, 2000);
    EXPECT_TRUE(log.contains(c.report)) << log.text().substr(0, 2000);
    EXPECT_EQ(scripting_slot(spinner), nullptr) << "the runaway's slot is killed";
    EXPECT_EQ(notes(), c.noted) << "it did nothing after it was stopped";
    notes().clear();
    LuaGameWorld::frames(20);
    EXPECT_EQ(notes(), Notes{"other goes on"});
    scripting_kill_script(other);
  }
}

TEST(LuaRunaway, ARunawayAtTheTopLevelFailsItsLoad) {
  LuaGameWorld world;
  LogCapture log;
  harness::write_file(world.base() / "story" / "spin.lua", "local n = 0\nwhile true do n = n + 1 end\n");
  EXPECT_EQ(scripting_load_script("spin", 0, 1), 0);
  EXPECT_TRUE(log.contains(runaway_line("spin", 2))) << log.text();
  EXPECT_TRUE(log.contains("Error while executing lua script spin.lua:")) << log.text();
  EXPECT_EQ(scripting_slot(1), nullptr);
}

// The caller of a runaway goes on: the work the stopped script did is not
// counted against it.
TEST(LuaRunaway, TheCallerOfARunawayGoesOn) {
  LuaGameWorld world;
  LogCapture log(SDL_LOG_PRIORITY_ERROR);
  harness::write_file(world.base() / "story" / "spin.lua", "function main()\n  while true do end\nend\n");
  // Both spawned scripts use up a full limit within a single turn of the caller. Were that work
  // counted against it, the caller would be stopped too. spawn() still gives a number above 0 for
  // a script that was stopped.
  const int caller = world.run("caller",
                               "for i = 1, 2 do\n  plux.note(plux.spawn('spin') > 0)\nend\n"
                               "yield.wait(1)\nplux.note('caller goes on')");
  EXPECT_EQ(notes(), (Notes{"true", "true"}));
  EXPECT_TRUE(log.contains(runaway_line("spin", 2))) << log.text().substr(0, 2000);
  LuaGameWorld::frames(3);
  EXPECT_EQ(notes().back(), "caller goes on");
  EXPECT_FALSE(log.contains("caller.lua")) << log.text().substr(0, 2000);
  EXPECT_NE(scripting_slot(caller), nullptr);
}

// Only work without a yield counts: a script that gives control back every
// round runs as long as it likes.
TEST(LuaRunaway, AScriptThatYieldsEveryRoundIsNeverStopped) {
  LuaGameWorld world;
  LogCapture log(SDL_LOG_PRIORITY_ERROR);
  // 40 rounds of 4000000 make 160000000 loop steps, more than the limit of 100000000 in all but
  // far below it in one round. The script survives only because the count starts afresh after a
  // yield.
  world.run("patient", "for round = 1, 40 do\n  for i = 1, 4000000 do end\n  yield.wait(1)\nend\nplux.note('done')");
  LuaGameWorld::frames(200);
  EXPECT_EQ(notes(), Notes{"done"});
  EXPECT_FALSE(log.contains("runaway")) << log.text();
}

// ---- The engine table ----

TEST(LuaEngineTable, FindScriptFindsLuaFilesOnly) {
  LuaGameWorld world;
  harness::write_file(world.base() / "story" / "found.lua", "");
  harness::write_file(world.base() / "story" / "plain.c", "void main() { }\n");
  const std::string path = eval("return engine.find_script('found')");
  EXPECT_NE(path.find("story/found.lua"), std::string::npos) << path;
  // Counting the results tells an explicit nil from no result at all: the lookup must return one
  // value even when it finds no Lua file.
  EXPECT_EQ(eval("return select('#', engine.find_script('plain'))"), "1");
  EXPECT_EQ(eval("return engine.find_script('plain')"), "nil");
  EXPECT_EQ(eval("return engine.find_script('missing')"), "nil");
}

}  // namespace
