// The text, picture and waiting built-ins run from PluxC scripts: which say
// forms wait and for what, the speaker checks, translation past the colour
// mark and variable expansion, the timer, button, picture and fade waits and
// what resumes each of them, and the frozen world.
#include <SDL.h>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <string>

#include "IOGfxSurfaceSW.h"
#include "brain_human.h"
#include "game_choice.h"
#include "game_engine.h"
#include "gfx.h"
#include "i18n.h"
#include "io_util.h"
#include "paths.h"
#include "sample_frames.h"
#include "script_game_world.h"
#include "text.h"
#include "update_frame.h"

namespace fs = std::filesystem;
using harness::LogCapture;
using script_game::global;
using script_game::make_global;
using script_game::ScriptGameWorld;

namespace {

// Text sprites owned by `owner`.
int texts_of(int owner) {
  // Counting starts at 1 because slot 0 is never handed out; add_sprite returns 0 to say that the
  // table is full.
  int n = 0;
  for (int i = 1; i < static_cast<int>(spr.size()); i++)
    n += spr[i].active && spr[i].brain == BRAIN_TEXT && spr[i].text_owner == owner ? 1 : 0;
  return n;
}

int texts() {
  int n = 0;
  for (const sp& s : spr) n += s.active && s.brain == BRAIN_TEXT ? 1 : 0;
  return n;
}

// The variable must already exist, as var_exists is used directly as the index; SetUp makes &step
// for each test.
void set_step(int value) { play.var[var_exists("&step", 0)].var = value; }

// Callback numbers start at 1, and a number may have no callback behind it, hence the null check
// before the owner is compared.
bool has_callback_of(int script) {
  for (int k = 1; k < MAX_CALLBACKS; k++) {
    const call_back* cb = scripting_callback(k);
    if (cb != nullptr && cb->active && cb->owner == script) return true;
  }
  return false;
}

// The search goes on behind the inserted text, so a replacement that contains the pattern cannot
// loop forever. The pattern must not be empty. with_speaker replaces each capital S this way, also
// inside quoted words, so a text that is compared afterwards should hold no other capital S.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The copy takes in whole rows with their padding, so two results are equal only for surfaces with
// the same pitch and height. It reads the software surface directly, which the cast takes for
// granted.
std::string pixels(IOGfxSurface* surface) {
  const SDL_Surface* image = static_cast<IOGfxSurfaceSW*>(surface)->image;
  return {static_cast<const char*>(image->pixels), static_cast<std::size_t>(image->pitch) * image->h};
}

// The attack button held for one frame.
void press_attack() {
  // The release is set after the frame has run, so the game notices it in the following one. Two
  // presses in a row need a frame between them to count as two.
  frame_test::key(SDL_SCANCODE_LCTRL, true);
  ScriptGameWorld::frames(1);
  frame_test::key(SDL_SCANCODE_LCTRL, false);
}

class TextBuiltins : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<ScriptGameWorld>();
    // Scripts and tests name the player as sprite 1, so the slot must be filled before the speaker
    // is added, or the speaker would take it.
    if (!spr[1].active) {
      ASSERT_EQ(add_sprite(320, 200, 0, 0, 0), 1) << "the player's slot";
    }
    speaker_ = add_sprite(300, 300, 0, 0, 0);
    ASSERT_NE(speaker_, 0);
    make_global("&step");
    // -7 is a value none of the tested calls is expected to give, so a test can tell a result of 0
    // from no result at all.
    make_global("&got", -7);
    // Scripts run inside frames, where the frame's clock is already read.
    ScriptGameWorld::frames(1);
  }
  void TearDown() override { world_.reset(); }

  // `call` with S standing for the speaker's number.
  std::string with_speaker(const std::string& call) const { return replaced(call, "S", std::to_string(speaker_)); }

  std::unique_ptr<ScriptGameWorld> world_;
  int speaker_ = 0;
};

}  // namespace

struct SayCase {
  const char* call;
  bool waits;
  bool speaker_owns;    // else the screen (1000) owns it
  bool result_is_text;  // checked on the forms that do not wait
  bool live;
};

// Test names may hold only letters, digits and underscores, so the call is cut at its bracket:
// say_xy("Hi there", 40, 50) becomes say_xy. Each function can therefore appear only once in the
// list.
std::string say_case_name(const ::testing::TestParamInfo<SayCase>& info) {
  const std::string call = info.param.call;
  return call.substr(0, call.find('('));
}

class SayForms : public TextBuiltins, public ::testing::WithParamInterface<SayCase> {};

TEST_P(SayForms, EachMakesItsTextAndWaitsOnlyWhenItShould) {
  const SayCase& c = GetParam();
  // An assignment takes the result but never suspends, so waiting forms are plain calls.
  const std::string call = (c.waits ? "" : "&got = ") + with_speaker(c.call);
  // &step shows how far the script came: 1 while it is suspended in the call, 2 once it has gone
  // past it.
  const int slot = world_->run("talk", "&step = 1;\n" + call + ";\n&step = 2;\n");
  const int owner = c.speaker_owns ? speaker_ : 1000;
  ASSERT_EQ(texts_of(owner), 1);
  const int text = global("&last_text");
  EXPECT_STREQ(spr[text].text, "Hi there");
  EXPECT_EQ(spr[text].text_owner, owner);
  EXPECT_EQ(spr[text].script, slot);
  if (c.result_is_text) {
    EXPECT_EQ(global("&got"), text);
  }
  if (!c.speaker_owns) {
    EXPECT_EQ(spr[text].x, 40);
    EXPECT_EQ(spr[text].y, 50);
  }
  // Of the five forms only say_stop_xy marks its text as live.
  EXPECT_EQ(spr[text].live, c.live ? 1 : 0);
  EXPECT_EQ(global("&step"), c.waits ? 1 : 2);
  // A form that does not wait must leave the ticket empty, with slot 0, or the end of its text
  // would resume a script that is not waiting for it.
  EXPECT_EQ(spr[text].say_stop_callback.slot, c.waits ? slot : 0);
  if (!c.waits) return;
  // A text of 8 characters lives 2700 ms; its end resumes the script.
  ScriptGameWorld::frames(150);
  EXPECT_EQ(global("&step"), 1) << "still waiting after 2.4 s";
  ScriptGameWorld::frames(40);
  EXPECT_EQ(global("&step"), 2) << "resumed once the text went";
  EXPECT_EQ(texts(), 0);
}

INSTANTIATE_TEST_SUITE_P(Say, SayForms,
                         ::testing::Values(SayCase{"say(\"Hi there\", S)", false, true, true, false},
                                           SayCase{"say_stop(\"Hi there\", S)", true, true, false, false},
                                           SayCase{"say_stop_npc(\"Hi there\", S)", true, true, false, false},
                                           SayCase{"say_xy(\"Hi there\", 40, 50)", false, false, true, false},
                                           SayCase{"say_stop_xy(\"Hi there\", 40, 50)", true, false, false, true}),
                         say_case_name);

TEST_F(TextBuiltins, SayStopRemembersTheTalkerAndClearsThePlayersText) {
  ASSERT_TRUE(lsm_isValidSprite(1));
  // Both texts are made directly, without a script, so their removal can only come from the
  // say_stop call under test.
  say_text("old words", 1, 0);
  say_text("older words", speaker_, 0);
  // Used in an assignment, say_stop does not suspend the script, so its result can be read as soon
  // as run returns.
  const int slot = world_->run("talk", with_speaker("&got = say_stop(\"Now\", S);\n"));
  EXPECT_EQ(play.last_talk, slot);
  EXPECT_EQ(global("&got"), global("&last_text")) << "the result is the text";
  EXPECT_EQ(texts_of(1), 0) << "the player's text went";
  EXPECT_EQ(texts_of(speaker_), 1) << "only the new text";
  EXPECT_STREQ(spr[global("&last_text")].text, "Now");
}

class SpriteZero : public TextBuiltins, public ::testing::WithParamInterface<const char*> {};

TEST_P(SpriteZero, SaysNothingAndTheScriptGoesOn) {
  LogCapture log;
  // random(1, 77) has a single possible value and leaves 77 as the last result. A refused say sets
  // no result, so &got takes over that 77; any other number would mean that the call returned
  // something.
  world_->run("talk", std::string("random(1, 77);\n&got = ") + GetParam() + "(\"Hello\", 0);\n&step = 2;\n");
  // The message names say_stop for both functions, so the same text is expected for say.
  EXPECT_TRUE(log.contains("💬 [PluxC] say_stop: Sprite 0 can talk? Yeah, didn't think so.")) << log.text();
  EXPECT_EQ(texts(), 0);
  EXPECT_EQ(global("&got"), 77) << "the result is left as it was";
  EXPECT_EQ(global("&step"), 2);
}

INSTANTIATE_TEST_SUITE_P(Say, SpriteZero, ::testing::Values("say", "say_stop"));

TEST_F(TextBuiltins, WithTheSpriteTableFullTheWaitingFormsGoOnAfterTheNextFrame) {
  // Fills the table, player and speaker included, until no slot is left for a text.
  while (add_sprite(10, 10, 0, 0, 0) != 0) {
  }
  for (const char* call :
       {"say_stop(\"No room\", S)", "say_stop_npc(\"No room\", S)", "say_stop_xy(\"No room\", 5, 5)"}) {
    set_step(0);
    LogCapture log;
    world_->run("talk", with_speaker(call) + ";\n&step = 2;\n");
    EXPECT_TRUE(log.contains("Couldn't say something, out of sprites.")) << call;
    EXPECT_EQ(global("&step"), 0) << call << ": went on at once";
    // No text means no expiry that could wake the script, so the call has to arrange its own
    // wake-up. It comes in the second frame: going on at once would let a script that says in a
    // loop spin without end, as ALoopOfSaysThatFindNoRoomRunsOncePerFrame shows.
    ScriptGameWorld::frames(1);
    EXPECT_EQ(global("&step"), 0) << call << ": went on within the next frame";
    ScriptGameWorld::frames(1);
    EXPECT_EQ(global("&step"), 2) << call << ": never went on";
  }
}

// Texts that go before their time: each resumes its waiting script, once,
// after the next frame.
TEST_F(TextBuiltins, ATextThatGoesEarlyResumesItsWaitingScriptOnce) {
  struct Case {
    const char* name;
    const char* wait;                    // the waiting line, S the speaker
    std::function<void(int)> take_text;  // removes the text, given the speaker
  };
  const Case cases[] = {
      {"a second say on the same speaker", "say_stop(\"First\", S)",
       [this](int) { world_->run("other", with_speaker("say(\"Second\", S);\n")); }},
      {"the speaker is gone", "say_stop(\"Bye\", S)", [](int speaker) { lsm_remove_sprite(speaker); }},
      {"the speaker is inactive", "say_stop_npc(\"Bye\", S)", [](int speaker) { spr[speaker].active = false; }},
      {"a speaker that is no sprite", "say_stop(\"Lost\", -1)", [](int) {}},
      {"a screen change", "say_stop(\"Here\", S)", [](int) { lsm_kill_all_nonlive_sprites(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Some cases remove or deactivate the speaker, so a new one is made, possibly under another
    // number. The lines below must therefore insert speaker_ afresh.
    if (!spr[speaker_].active) speaker_ = add_sprite(300, 300, 0, 0, 0);
    set_step(0);
    // The script adds to &step instead of setting it, so a second resume would show as 2.
    world_->run("sign", with_speaker(std::string(c.wait) + ";\n&step += 1;\n"), SCRIPT_SPRITE_PERSISTENT);
    c.take_text(speaker_);
    ScriptGameWorld::frames(3);
    EXPECT_EQ(global("&step"), 1) << "the script stayed stranded or went on twice";
    // 250 frames are 4000 ms, well past the 2700 ms the text would have lived. A wake-up left
    // behind by the removed text would have fired by then.
    ScriptGameWorld::frames(250);
    EXPECT_EQ(global("&step"), 1) << "resumed again when the text would have expired";
    // Ends this case's scripts so that none of them can touch &step in the next case.
    scripting_kill_all_scripts_for_real();
  }
}

TEST_F(TextBuiltins, TheNobodyToTalkToRemarkResumesTheSignScript) {
  // The player needs its own brain to react to the key: pressing space with nobody near makes it
  // speak a remark. That remark replaces the sign's text, which is owned by sprite 1 as well, and
  // the replaced text must still resume its script.
  spr[1].brain = 1;
  make_global("&got_key");
  world_->run("sign", "say_stop(\"You found the key...\", 1);\n&got_key = 1;\n", SCRIPT_SPRITE_PERSISTENT);
  ScriptGameWorld::frames(1);
  EXPECT_EQ(global("&got_key"), 0);
  frame_test::key(SDL_SCANCODE_SPACE, true);
  ScriptGameWorld::frames(1, 50);  // past the player's brain timing
  frame_test::key(SDL_SCANCODE_SPACE, false);
  ScriptGameWorld::frames(2);
  EXPECT_EQ(global("&got_key"), 1) << "the remark took the sign's text and stranded its script";
}

// A script that took over a killed script's slot is never resumed by what
// the killed one waited for.
TEST_F(TextBuiltins, AWakeUpReachesOnlyTheScriptThatWaited) {
  struct Case {
    const char* name;
    const char* wait;
    std::function<void()> wake;
    std::function<bool()> woken;  // the wake-up came
  };
  const Case cases[] = {
      {"a text", "say_stop_xy(\"hi there\", 100, 100)", [] { ScriptGameWorld::frames(250); },
       [] { return texts() == 0; }},
      {"a button", "wait_for_button()", [] { press_attack(); }, [] { return wait4b.active == 0; }},
      {"a picture", "show_bmp(\"missing.bmp\", 0, 0)", [] { press_attack(); }, [] { return showb.active == 0; }},
      {"a fade", "fade_down()", [] { ScriptGameWorld::frames(100); }, [] { return cycle_script.slot == 0; }},
      {"the choice menu", "choice_start()\n\"Yes\"\nchoice_end()", [] { press_attack(); },
       [] { return game_choice.active == 0; }},
      {"the bow", "activate_bow()",
       [] {
         spr[1].brain = 1;  // the player brain releases it, attack not held
         ScriptGameWorld::frames(3, 50);
       },
       [] { return bow.active == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptGameWorld::frames(1);  // the last case's press is let go
    make_global("&bres");
    // Script a is suspended in its waiting line when run returns. The procedure die then kills it
    // from inside, which frees its slot while the text, button or fade it waited for is still
    // pending.
    const int a = world_->run("a", std::string(c.wait) + ";\n&step = 1;\n", 0, "void die()\n{\nkill_this_task();\n}\n");
    scripting_run_proc(a, "die");
    ASSERT_EQ(scripting_slot(a), nullptr);
    // Ten minutes is far longer than the test runs, so only a wake-up meant for script a could set
    // &bres.
    const int b = world_->run("b", "wait(600000);\n&bres = 1;\n");
    ASSERT_EQ(b, a) << "the new script takes the freed slot";
    c.wake();
    // Without this check the case would also pass when the awaited event never happened, and would
    // prove nothing.
    EXPECT_TRUE(c.woken()) << "the wake-up never came";
    EXPECT_EQ(global("&bres"), 0) << "the wake-up of the killed script resumed its successor";
    scripting_kill_all_scripts_for_real();
  }
}

TEST_F(TextBuiltins, AKilledTextWaitersSlotTakenOverDoesNotGoOnWithoutItsButton) {
  make_global("&bres");
  const int a = world_->run("a", "say_stop_xy(\"hi there\", 100, 100);\n", 0, "void die()\n{\nkill_this_task();\n}\n");
  scripting_run_proc(a, "die");
  const int b = world_->run("b", "wait_for_button();\n&bres = 1;\n");
  ASSERT_EQ(b, a);
  // 4000 ms pass, so the text of the killed script expires while the new script holds the same
  // slot and waits for a button.
  ScriptGameWorld::frames(250);
  EXPECT_EQ(global("&bres"), 0) << "the expired text resumed the script that waits for a button";
  // The press shows that the new script was still waiting properly and had not been lost along
  // with the text's wake-up.
  press_attack();
  EXPECT_EQ(global("&bres"), 1);
}

TEST_F(TextBuiltins, ALoopOfSaysThatFindNoRoomRunsOncePerFrame) {
  while (add_sprite(10, 10, 0, 0, 0) != 0) {
  }
  make_global("&passes");
  world_->run("chatter", with_speaker("loop:\n&passes += 1;\nsay_stop(\"No room\", S);\ngoto loop;\n"));
  EXPECT_EQ(global("&passes"), 1);
  ScriptGameWorld::frames(10);
  // The first pass ran inside run. The first frame adds none and each of the other nine adds one,
  // so 1 + 9 = 10.
  EXPECT_EQ(global("&passes"), 10) << "one pass per frame after the first frame's wait";
}

TEST_F(TextBuiltins, AnInvalidSpeakerIsReportedAndStillGetsItsText) {
  LogCapture log;
  world_->run("talk", "say(\"Lost\", 5000);\n");
  EXPECT_TRUE(log.contains("❌ [PluxC] talk:3:say(\"Lost\", 5000): 5000 is not a valid sprite")) << log.text();
  // The text keeps the bad number as its owner instead of being handed to the screen.
  EXPECT_EQ(texts_of(5000), 1);
}

TEST_F(TextBuiltins, SayStopNpcOnATalkingSpriteGivesZeroAndGoesOn) {
  world_->run("first", with_speaker("say(\"Busy\", S);\n"));
  // &got starts at -7, so the 0 checked below was really given by the call. The script is not
  // suspended, since no new text was made that could resume it.
  world_->run("second", with_speaker("&got = say_stop_npc(\"Me too\", S);\n&step = 2;\n"));
  EXPECT_EQ(global("&got"), 0);
  EXPECT_EQ(global("&step"), 2);
  EXPECT_EQ(texts_of(speaker_), 1);
  EXPECT_STREQ(spr[global("&last_text")].text, "Busy");
}

TEST_F(TextBuiltins, ASecondSayStopReplacesTheSpeakersText) {
  world_->run("first", with_speaker("say_stop(\"One\", S);\n"));
  world_->run("second", with_speaker("say_stop(\"Two\", S);\n"));
  ASSERT_EQ(texts_of(speaker_), 1);
  EXPECT_STREQ(spr[global("&last_text")].text, "Two");
}

TEST_F(TextBuiltins, ASayXyCancelsThePendingWaitOfItsScript) {
  // main is suspended in its wait when hello runs in the same slot. say_xy drops the slot's
  // pending callback, so nothing is left to bring main back.
  const int slot = world_->run("chat", "wait(500);\n&step = 9;\n", 0, "void hello()\n{\nsay_xy(\"x\", 1, 1);\n}\n");
  ASSERT_TRUE(has_callback_of(slot));
  scripting_run_proc(slot, "hello");
  EXPECT_FALSE(has_callback_of(slot));
  // 60 frames are 960 ms, almost twice the 500 ms main asked for.
  ScriptGameWorld::frames(60);
  EXPECT_EQ(global("&step"), 0) << "the cancelled wait never resumed main";
}

TEST_F(TextBuiltins, VariablesAreExpandedAndTheColourMarkStaysOutOfTheTranslation) {
  setenv("LC_ALL", "C.UTF-8", 1);
  setenv("LANGUAGE", "xx", 1);
  ASSERT_NE(std::setlocale(LC_MESSAGES, ""), nullptr);
  const fs::path messages = world_->base() / "l10n" / "xx" / "LC_MESSAGES";
  fs::create_directories(messages);
  const std::string domain = paths_getquestletname();
  // The msgid holds the variable's name and no colour mark. The lookup must therefore come after
  // the mark is taken off and before &coins is replaced by 12; in any other order the catalogue
  // has no matching entry.
  harness::write_file(messages / (domain + ".po"),
                      "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                      "msgid \"&coins coins\"\nmsgstr \"&coins pieces\"\n");
  const std::vector<std::string> msgfmt = {"msgfmt", "-o", (messages / (domain + ".mo")).string(),
                                           (messages / (domain + ".po")).string()};
  const auto built = io_run_tool(msgfmt);
  ASSERT_TRUE(built && built->exit_status == 0);
  i18n_bind_questlet(domain.c_str(), paths_questletfile("l10n").c_str());
  make_global("&coins", 12);

  world_->run("talk", with_speaker("say(\"`4&coins coins\", S);\nsay_xy(\"&coins coins\", 0, 0);\n"));
  EXPECT_STREQ(spr[global("&last_text")].text, "12 pieces");
  ASSERT_EQ(texts_of(speaker_), 1);
  // &last_text names the text of say_xy, so the speaker's own text has to be found by its owner.
  // It shows the mark put back in front of the translated words.
  for (int i = 1; i < static_cast<int>(spr.size()); i++) {
    if (spr[i].active && spr[i].text_owner == speaker_) {
      EXPECT_STREQ(spr[i].text, "`412 pieces");
    }
  }
}

TEST_F(TextBuiltins, WaitResumesOnceWhenItsTimeHasPassed) {
  const int slot = world_->run("pause", "&step = 1;\nwait(500);\n&step = 2;\n");
  EXPECT_EQ(global("&step"), 1);
  // 25 frames are 400 ms, and the ten that follow make 560, so the wait of 500 ms must end in
  // between.
  ScriptGameWorld::frames(25);
  EXPECT_EQ(global("&step"), 1) << "400 ms in";
  ScriptGameWorld::frames(10);
  EXPECT_EQ(global("&step"), 2) << "560 ms in";
  EXPECT_FALSE(has_callback_of(slot));
}

TEST_F(TextBuiltins, AWaitWithNoFreeCallbackStaysSuspendedAndIsReportedOnce) {
  make_global("&filled");
  make_global("&passes");
  // The script takes callbacks until set_callback_random no longer gives a positive number.
  // &filled confirms that the loop ended because the table is full.
  world_->run("hog",
              "int &cb = 1;\nfill:\n&cb = set_callback_random(\"nothing\", 100000, 0);\nif (&cb > 0) goto fill;\n"
              "&filled = 1;\n");
  ASSERT_EQ(global("&filled"), 1);
  LogCapture log;
  world_->run("looper", "loop:\n&passes += 1;\nwait(1000);\ngoto loop;\n");
  // 1600 ms would be enough for one wait(1000) to end. Without a callback nothing can resume the
  // script, and it must stay suspended instead of running through its loop unchecked.
  ScriptGameWorld::frames(100);
  EXPECT_EQ(global("&passes"), 1) << "the loop went past its wait";
  int reports = 0;
  for (const LogCapture::Entry& e : log.entries())
    reports += e.message.find("❗ [PluxC] looper:5: wait(1000): no free callback") != std::string::npos ? 1 : 0;
  // A single report also shows that the wait is not tried again in each frame.
  EXPECT_EQ(reports, 1) << log.text();
}

TEST_F(TextBuiltins, WaitForButtonResumesAtTheNextPressWithTheButton) {
  LogCapture log;
  // The number of the pressed button reaches the script through &result, which is copied to &got
  // so that the test can read it.
  const int slot = world_->run("ask", "wait_for_button();\n&step = 1;\n&got = &result;\n");
  EXPECT_TRUE(log.contains("👇 waiting for button with script " + std::to_string(slot))) << log.text();
  EXPECT_EQ(wait4b.active, 1);
  EXPECT_EQ(wait4b.script.slot, slot);
  ScriptGameWorld::frames(5);
  EXPECT_EQ(global("&step"), 0);
  press_attack();
  EXPECT_EQ(global("&step"), 1);
  EXPECT_EQ(global("&got"), 1) << "the attack button";
}

TEST_F(TextBuiltins, StopWaitForButtonLeavesTheWaitingScriptWaiting) {
  world_->run("ask", "wait_for_button();\n&step = 1;\n");
  world_->run("other", "stop_wait_for_button();\n");
  // Clearing the wait also forgets who was waiting, so the press below has no script to resume and
  // the first one stays suspended for good.
  EXPECT_EQ(wait4b.active, 0);
  press_attack();
  EXPECT_EQ(global("&step"), 0);
}

TEST_F(TextBuiltins, ShowBmpWaitsForAButtonEvenWhenThePictureIsMissing) {
  // Set by hand to stand for a button wait that is still open; show_bmp must drop it, so that one
  // press does not serve two waits.
  wait4b.active = 1;
  LogCapture log;
  const int slot = world_->run("look", "show_bmp(\"missing.bmp\", 1, 0);\n&step = 1;\n");
  EXPECT_TRUE(log.contains("🖼️ showing BMP"));
  EXPECT_EQ(wait4b.active, 0) << "a button wait is dropped";
  EXPECT_EQ(showb.active, 1);
  // This comes from the second argument of show_bmp, which is 1 in the script.
  EXPECT_EQ(showb.showdot, 1);
  EXPECT_EQ(showb.script.slot, slot);
  ScriptGameWorld::frames(3);
  EXPECT_EQ(global("&step"), 0);
  press_attack();
  EXPECT_EQ(global("&step"), 1);
  EXPECT_EQ(showb.active, 0);
}

TEST_F(TextBuiltins, CopyBmpToScreenDrawsOntoTheBackgroundAndGoesOn) {
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(picture, nullptr);
  SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, 255, 255, 255));
  sample::write_bmp(world_->base() / "white.bmp", picture);
  SDL_FreeSurface(picture);
  // The background is made black and the picture is white, so the copy is certain to change
  // pixels.
  IOGFX_background->fillRect(nullptr, 0, 0, 0);
  const std::string before = pixels(IOGFX_background);
  LogCapture log;
  world_->run("paint", "copy_bmp_to_screen(\"white.bmp\");\n&step = 2;\n");
  EXPECT_TRUE(log.contains("🎨 copying BMP"));
  EXPECT_NE(pixels(IOGFX_background), before);
  EXPECT_EQ(global("&step"), 2);
}

TEST_F(TextBuiltins, FadeDownEndsByTimeAndFadeUpWhenThePictureIsBack) {
  world_->run("dusk", "fade_down();\n&step = 1;\nfade_up();\n&step = 2;\n");
  EXPECT_EQ(process_downcycle, 1);
  // The fade-out has a fixed end, 1000 ms after its start: 55 frames reach 880 ms and 65 frames
  // reach 1040.
  EXPECT_EQ(cycle_clock, thisTickCount + 1000);
  ScriptGameWorld::frames(55);
  EXPECT_EQ(global("&step"), 0) << "880 ms in";
  ScriptGameWorld::frames(10);
  EXPECT_EQ(global("&step"), 1) << "the fade-out ended";
  // The script went straight on to fade_up within the same stretch of frames, so the fade-in is
  // already running and holds the script again.
  EXPECT_EQ(process_upcycle, 1);
  ScriptGameWorld::frames(200);
  EXPECT_EQ(global("&step"), 2) << "the fade-in ended";
}

TEST_F(TextBuiltins, FadeDownDuringAFadeInStartsNothingButWaitsForIt) {
  // Set by hand in place of a real fade_up, so no script is waiting for this fade-in yet.
  process_upcycle = 1;
  LogCapture log;
  const int slot = world_->run("dusk", "fade_down();\n&step = 1;\n");
  EXPECT_TRUE(log.contains("🌙 [PluxC] dusk:3: fade_down() called during fade_up(), ignoring fade_down()"))
      << log.text();
  EXPECT_EQ(process_downcycle, 0);
  // The fade-down is ignored, but the script is still entered as the one to resume when the
  // running fade-in ends. Otherwise it would be suspended with nothing to wake it.
  EXPECT_EQ(cycle_script.slot, slot);
  EXPECT_EQ(global("&step"), 0);
  ScriptGameWorld::frames(200);
  EXPECT_EQ(global("&step"), 1);
}

TEST_F(TextBuiltins, FadeUpDuringAFadeOutForcesTheFadeIn) {
  process_downcycle = 1;
  LogCapture log;
  world_->run("dawn", "fade_up();\n");
  EXPECT_TRUE(log.contains("🌙 [PluxC] dawn:3: fade_up() called during fade_down(), forcing fade_up()")) << log.text();
  // Both fades must not run at once, so the fade-out flag is cleared when the fade-in takes over.
  EXPECT_EQ(process_downcycle, 0);
  EXPECT_EQ(process_upcycle, 1);
}

TEST_F(TextBuiltins, StopEntireGameFreezesTheWorldOverTheLastFrame) {
  // The two surfaces start in different colours, so they can only be equal afterwards if the last
  // frame was copied to the background.
  IOGFX_backbuffer->fillRect(nullptr, 200, 30, 30);
  IOGFX_background->fillRect(nullptr, 0, 0, 0);
  world_->run("freeze", "stop_entire_game(1);\n&step = 2;\n");
  EXPECT_EQ(stop_entire_game, 1);
  EXPECT_EQ(pixels(IOGFX_background), pixels(IOGFX_backbuffer));
  // Freezing the world does not suspend the script that asked for it, so it can go on and later
  // unfreeze it.
  EXPECT_EQ(global("&step"), 2);
}
