// The sound, music, video and information built-ins run from PluxC scripts:
// effects on the offline effect engine and with sound off, the music names,
// the video player started from an argv array (a stand-in on PATH records
// what it got), the number built-ins at their edges, dates and play time,
// the facts, debug text and the dialog font.
#include <SDL.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "app.h"
#include "bgm.h"
#include "gfx_fonts.h"
#include "log.h"
#include "pluxc_bindings.h"
#include "pluxc_console.h"
#include "sample_audio.h"
#include "script_game_world.h"
#include "sfx.h"
#include "sound_recorder.h"

namespace fs = std::filesystem;
using harness::LogCapture;
using script_game::global;
using script_game::make_global;
using script_game::ScriptGameWorld;

namespace {

// The offline effect engine is opened at this rate; the test tone is written at 22050, half of it.
constexpr int RATE = 44100;

// Looks the name up first, with 0 meaning not found, so a loop can reset the same global every
// round instead of making it again.
void set_global(std::string_view name, int value) {
  if (const int i = var_exists(name, 0))
    play.var[i].var = value;
  else
    make_global(name, value);
}

// Each test gets its own world, and results come back through the global &got, which result_of
// fills and reads.
class SoundBuiltins : public ::testing::Test {
 protected:
  // The world has to exist before the globals are made in it. Version 108 is the default; a test
  // of other rules builds its own world.
  void start(int version = 108) {
    world_ = std::make_unique<ScriptGameWorld>(version);
    make_global("&step");
    make_global("&got", -7);
    ScriptGameWorld::frames(1);
  }
  void SetUp() override { start(); }
  // The effect engine is closed while the world is still there, and only then is the world
  // dropped. This also runs after tests that did not open the engine.
  void TearDown() override {
    sfx_quit();
    world_.reset();
  }

  // &got after `&got = CALL;` in a new script, the result before it being 77.
  int result_of(const std::string& call) {
    // A range of 1 leaves random no choice, so the result is 77 before the call under test. A
    // built-in that sets no result therefore shows up as 77 in &got. The counter gives each script
    // a name of its own: ask1, ask2 and so on.
    world_->run("ask" + std::to_string(++asked_), "random(1, 77);\n&got = " + call + ";\n");
    return global("&got");
  }

  // The effect engine on the offline device with a one-second tone in `slot`.
  void effects_with_tone(int slot) {
    // The helper returns void because a fatal gtest assertion returns from the function it stands
    // in. The engine must be open before the script at the end loads the tone.
    ASSERT_TRUE(sfx_open_offline(RATE));
    fs::create_directories(world_->base() / "sound");
    ASSERT_TRUE(sample::write_sound(world_->base() / "sound" / "tone.wav", sample::sine(440, 1.0, 22050), 1, 22050));
    // The tone goes in through the script built-in rather than a direct engine call, so the tests
    // that use this helper cover load_sound as well.
    world_->run("loader", "load_sound(\"tone.wav\", " + std::to_string(slot) + ");\n");
  }

  // Held by pointer so that start() can choose the version and TearDown can pick the moment the
  // world ends.
  std::unique_ptr<ScriptGameWorld> world_;
  int asked_ = 0;
};

struct NumberCase {
  const char* call;
  int expected;
};

// Joins the fixture with the parameter, so every case in the tables below runs in a fresh world.
class Numbers : public SoundBuiltins, public ::testing::WithParamInterface<NumberCase> {};

}  // namespace

// The call text is printed on failure because the generated test names do not tell which case it
// was.
TEST_P(Numbers, GiveTheirResult) { EXPECT_EQ(result_of(GetParam().call), GetParam().expected) << GetParam().call; }

// The edges of int decide most cases. The absolute value of -2147483648 does not fit, so INT_MAX
// is given. The root is taken of the size without its sign and rounded down: 17 gives 4, and 46340
// squared is 2147395600 while 46341 squared is above INT_MAX. The remainder has the sign of the
// first number, so -7 by 3 gives -1. Dividing -2147483648 by -1 overflows in C++, yet 0 is
// expected. A divisor of 0 leaves the earlier 77. The borders of the box count as inside: 20, 20
// is in, 21 is out.
INSTANTIATE_TEST_SUITE_P(Arithmetic, Numbers,
                         ::testing::Values(NumberCase{"random(1, 5)", 5}, NumberCase{"random(1, -2147483648)", INT_MIN},
                                           NumberCase{"math_abs(-5)", 5}, NumberCase{"math_abs(6)", 6},
                                           NumberCase{"math_abs(-2147483648)", INT_MAX},
                                           NumberCase{"math_sqrt(-17)", 4}, NumberCase{"math_sqrt(16)", 4},
                                           NumberCase{"math_sqrt(2147483647)", 46340},
                                           NumberCase{"math_sqrt(-2147483648)", 46340},
                                           NumberCase{"math_mod(-7, 3)", -1}, NumberCase{"math_mod(7, -3)", 1},
                                           NumberCase{"math_mod(-2147483648, -1)", 0}, NumberCase{"math_mod(7, 0)", 77},
                                           NumberCase{"inside_box(10, 10, 10, 10, 20, 20)", 1},
                                           NumberCase{"inside_box(20, 20, 10, 10, 20, 20)", 1},
                                           NumberCase{"inside_box(21, 15, 10, 10, 20, 20)", 0},
                                           NumberCase{"inside_box(15, 9, 10, 10, 20, 20)", 0}));

// get_version gives the version the world was started with, here the 108 of start(); the test of
// the older rules gets 107 from the same call.
INSTANTIATE_TEST_SUITE_P(Facts, Numbers,
                         ::testing::Values(NumberCase{"get_version()", 108}, NumberCase{"get_client_version()", 86},
                                           NumberCase{"get_client_fork()", 3}, NumberCase{"get_platform()", 0},
                                           NumberCase{"get_burn()", 1}, NumberCase{"get_truecolor()", 0}));

// The two ends of the range are the base and base + range - 1, also when the range is 0 or below:
// range 0 with base 5 gives 4 to 5, and range -2 gives 2 to 5. With 2147483647 and base 10 that
// sum passes INT_MAX, so the results must stay between 10 and INT_MAX.
TEST_F(SoundBuiltins, RandomDrawsEveryNumberOfItsRangeAndNoOther) {
  struct Case {
    int range, base, low, high;
  };
  for (const Case& c : {Case{10, 1, 1, 10}, Case{0, 5, 4, 5}, Case{-2, 5, 2, 5}, Case{2147483647, 10, 10, INT_MAX}}) {
    // Starting from the opposite limits makes the first draw replace both values.
    set_global("&lo", INT_MAX);
    set_global("&hi", INT_MIN);
    set_global("&draws", 0);
    // The script loops by itself until it has made 400 draws and keeps the lowest and highest it
    // saw.
    world_->run("dice" + std::to_string(c.range),
                "loop:\n&got = random(" + std::to_string(c.range) + ", " + std::to_string(c.base) +
                    ");\nif (&got < &lo)\n&lo = &got;\nif (&got > &hi)\n&hi = &got;\n&draws += 1;\n"
                    "if (&draws < 400)\ngoto loop;\n");
    // Without the full count the limits below would be judged on too few draws.
    ASSERT_EQ(global("&draws"), 400);
    EXPECT_GE(global("&lo"), c.low) << c.range << ", " << c.base;
    EXPECT_LE(global("&hi"), c.high) << c.range << ", " << c.base;
    // Both ends can be expected only in a small range. With ten equally likely numbers, the chance
    // that 400 draws miss one given end is 0.9 to the power 400, about 5 in 10^19.
    if (c.high - c.low < 20) {
      EXPECT_EQ(global("&lo"), c.low) << c.range << ", " << c.base;
      EXPECT_EQ(global("&hi"), c.high) << c.range << ", " << c.base;
    }
  }
}

TEST_F(SoundBuiltins, DividingByZeroWarnsAndKeepsTheResult) {
  LogCapture log;
  EXPECT_EQ(result_of("math_mod(7, 0)"), 77);
  EXPECT_TRUE(log.contains("🛑 [PluxC] math_mod() attempted to divide by zero"));
}

// The message holds the result and then the point that was tested: 1, then 15 and 12.
TEST_F(SoundBuiltins, InsideBoxTellsWhatItFound) {
  LogCapture log;
  result_of("inside_box(15, 12, 10, 10, 20, 20)");
  EXPECT_TRUE(log.contains("📦 Inbox is int is 1 and 15.  Nlist got 12.")) << log.text();
}

// Builds its own world because the fixture starts with version 108.
TEST(SoundBuiltinsRules, TheOlderRulesKnowNoneOfTheExtendedNames) {
  ScriptGameWorld world(107);
  make_global("&got", -7);
  world.run("ask", "&got = get_version();\n");
  EXPECT_EQ(global("&got"), 107);
  for (const char* name :
       {"loopmidi", "math_abs", "math_sqrt", "math_mod", "get_date_day", "get_date_month", "get_date_year",
        "get_time_real", "get_time_game", "get_platform", "get_truecolor", "set_font_color", "show_console"})
    EXPECT_EQ(pluxc_bindings_lookup(name), nullptr) << name;
  // The counter-check: a name that the older rules do know is still found, so the null results
  // above are not due to a lookup that finds nothing.
  EXPECT_NE(pluxc_bindings_lookup("random"), nullptr);
}

// The clock is read before four scripts run, so the minute may turn in between. Then the whole
// round is repeated once, and a second mismatch fails the test.
TEST_F(SoundBuiltins, DatesAndTheClockAreTheLocalTime) {
  for (int attempt = 0; attempt < 2; attempt++) {
    const time_t now = std::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    const int day = result_of("get_date_day()");
    const int month = result_of("get_date_month()");
    const int year = result_of("get_date_year()");
    const int minutes = result_of("get_time_real()");
    // This check covers the date too, since a day that changes also changes the minute count, from
    // 1439 to 0. As an example, 13:05 is 13 * 60 + 5 = 785.
    if (minutes != local.tm_hour * 60 + local.tm_min) continue;  // the minute turned meanwhile
    EXPECT_EQ(day, local.tm_mday);
    // The C library counts months from 0 and years from 1900, while the scripts get calendar
    // numbers.
    EXPECT_EQ(month, local.tm_mon + 1);
    EXPECT_EQ(year, local.tm_year + 1900);
    return;
  }
  ADD_FAILURE() << "get_time_real never matched the clock";
}

// 150 seconds are two whole minutes and a half, so 10 becomes 12. The spare 30 seconds keep a slow
// run from reaching a third minute.
TEST_F(SoundBuiltins, GameTimeAddsTheWholeMinutesNotYetCredited) {
  play.minutes = 10;
  time_start = std::time(nullptr) - 150;
  EXPECT_EQ(result_of("get_time_game()"), 12);
}

// The script holds the single byte e9, the Latin-1 e with an acute accent, and the log must hold
// its two UTF-8 bytes c3 a9. A space follows each hex escape, as a hex digit there would be read
// as part of it.
TEST_F(SoundBuiltins, DebugTextIsConvertedExpandedAndLogged) {
  make_global("&coins", 5);
  LogCapture log;
  world_->run("note", "debug(\"caf\xe9 has &coins coins\");\n");
  EXPECT_TRUE(log.contains("🐛 caf\xc3\xa9 has 5 coins")) << log.text();
}

TEST_F(SoundBuiltins, WithSoundOffNothingPlaysAndTheHandleIsZero) {
  effects_with_tone(3);
  // Switched off only after the tone is loaded, so that the 0 comes from the switch and not from
  // an empty slot.
  sound_on = 0;
  harness::SoundRecorder recorder;
  EXPECT_EQ(result_of("playsound(3, 22050, 0, 0, 0)"), 0);
  EXPECT_TRUE(recorder.plays().empty());
  // The checks above do not end the test when they fail, so the switch is put back in either case.
  sound_on = 1;
}

// The number 5000 names no sprite, so that sound is still played but recorded with sprite 0. Slots
// 100 and -1 give 0 and must not reach the recorder, which is why exactly two plays are expected.
TEST_F(SoundBuiltins, PlaysoundPlaysTheSlotAtTheSpriteOrUnpositioned) {
  effects_with_tone(3);
  const int near = add_sprite(100, 100, 0, 0, 0);
  ASSERT_NE(near, 0);
  harness::SoundRecorder recorder;
  EXPECT_GT(result_of("playsound(3, 22050, 0, " + std::to_string(near) + ", 0)"), 0);
  EXPECT_GT(result_of("playsound(3, 22050, 100, 5000, 0)"), 0);
  EXPECT_EQ(result_of("playsound(100, 22050, 0, 0, 0)"), 0);
  EXPECT_EQ(result_of("playsound(-1, 22050, 0, 0, 0)"), 0);
  using Play = harness::SoundRecorder::Play;
  EXPECT_EQ(recorder.plays(), (std::vector<Play>{{3, 22050, 0, near, 0}, {3, 22050, 100, 0, 0}}));
}

// The capture starts before the helper so that it sees the message of the first load. Playing slot
// 4 then proves that the tone arrived there.
TEST_F(SoundBuiltins, LoadSoundTellsWhatItGetsAndRefusesNamesOutsideTheData) {
  LogCapture log;
  effects_with_tone(4);
  EXPECT_TRUE(log.contains("🔊 getting tone.wav"));
  EXPECT_GT(result_of("playsound(4, 22050, 0, 0, 0)"), 0);
  world_->run("escape", "load_sound(\"../../outside.wav\", 5);\n");
  EXPECT_TRUE(log.contains("Refused file name")) << log.text();
}

// Scripts give the volume in hundredths: 5000 is read back as 50.
TEST_F(SoundBuiltins, HandlesAreStoppedAndChangedOnlyWhenAboveZero) {
  effects_with_tone(3);
  // The last argument makes the tone repeat, so the voice is still there when the later scripts
  // change and stop it.
  const int handle = result_of("playsound(3, 22050, 0, 0, 1)");
  ASSERT_GT(handle, 0);
  make_global("&h", handle);
  world_->run("knobs", "sound_set_vol(&h, 5000);\nsound_set_survive(&h, 1);\n");
  EXPECT_EQ(sound_get_vol(handle), 50);
  EXPECT_EQ(sound_get_survive(handle), 1);
  LogCapture log;
  world_->run("none", "sound_set_vol(0, 5000);\nsound_set_vol(-3, 100);\nsound_set_kill(0);\n");
  EXPECT_FALSE(log.contains("invalid voice handle")) << "handles of 0 or below are not passed on";
  world_->run("stop", "sound_set_kill(&h);\n");
  EXPECT_EQ(playing(handle), 0);
}

TEST_F(SoundBuiltins, KillAllSoundsStopsTheRepeatingOnes) {
  effects_with_tone(3);
  const int handle = result_of("playsound(3, 22050, 0, 0, 1)");
  ASSERT_GT(handle, 0);
  // Checked first so that the 0 at the end can be put down to kill_all_sounds.
  ASSERT_EQ(playing(handle), 1);
  world_->run("hush", "kill_all_sounds();\n");
  EXPECT_EQ(playing(handle), 0);
}

// The number above 1000 picks the track: 1003 - 1000 = 3, so 3.mid is started first and the name
// 1003 itself follows.
TEST_F(SoundBuiltins, ANumberAboveThousandAlsoPlaysItsNumberedTrack) {
  LogCapture log;
  world_->run("music", "playmidi(\"1003\");\n");
  const std::vector<std::string> wanted = {"🎵 Processing playmidi command.", "💿 playmidi - cd play command detected.",
                                           "🎶 Playing MIDI 3.mid.", "🎶 Playing MIDI 1003."};
  // Collects the wanted messages in the order they were logged and skips all others, so the
  // comparison checks the order and that each came once.
  std::vector<std::string> found;
  for (const LogCapture::Entry& e : log.entries())
    for (const std::string& w : wanted)
      if (e.message == w) found.push_back(e.message);
  EXPECT_EQ(found, wanted);
  // Cleared because the first script's message about the cd command would fail the next check.
  log.clear();
  world_->run("music2", "playmidi(\"town.ogg\");\n");
  EXPECT_FALSE(log.contains("cd play command"));
  EXPECT_TRUE(log.contains("🎶 Playing MIDI town.ogg."));
}

// midi_active is set to 1 beforehand so that turning it off is a visible change. play_mod_order is
// compared with what the engine function gives for the same number.
TEST_F(SoundBuiltins, MusicSwitchesAreStored) {
  midi_active = 1;
  world_->run("off", "turn_midi_off();\nloopmidi(1);\n");
  EXPECT_EQ(midi_active, 0);
  EXPECT_EQ(loop_midi, 1);
  world_->run("on", "turn_midi_on();\nloopmidi(0);\nstopmidi();\nstopcd();\n");
  EXPECT_EQ(midi_active, 1);
  EXPECT_EQ(loop_midi, 0);
  EXPECT_EQ(result_of("play_mod_order(3)"), play_modorder(3));
}

namespace {

// A stand-in video player early on PATH that writes each argument it got on
// a line of its own into `record`.
class VideoPlayerStandIn {
 public:
  // getenv gives null for an unset variable, from which no std::string may be built, so an empty
  // text is used instead.
  VideoPlayerStandIn() : record_(dir_ / "args.txt"), old_path_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    // The quoted "$@" keeps an argument with spaces whole, so a name that was split on the way
    // would show up as several lines.
    harness::write_file(dir_ / "ffplay",
                        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + record_.string() + "\"\n");
    // A file on PATH can be started only with the execute permission.
    fs::permissions(dir_ / "ffplay", fs::perms::owner_all);
    setenv("PATH", (dir_.str() + ":" + old_path_).c_str(), 1);
  }
  ~VideoPlayerStandIn() { setenv("PATH", old_path_.c_str(), 1); }
  // The shell creates the record when it opens the redirection, so the file exists even if the
  // player got no arguments.
  bool ran() const { return fs::exists(record_); }
  std::vector<std::string> args() const {
    // Takes the text up to each newline, so two lines give two arguments and no empty one after
    // the last newline.
    std::vector<std::string> lines;
    std::string text = harness::read_file(record_);
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(text.substr(at, end - at));
    return lines;
  }
  const harness::TempDir& dir() const { return dir_; }

 private:
  // Declared first because members are initialised in this order and record_ is built from dir_.
  harness::TempDir dir_;
  fs::path record_;
  std::string old_path_;
};

}  // namespace

TEST_F(SoundBuiltins, PlayaviStartsThePlayerWithItsOptionsAndTheQuestletPathAsOneArgument) {
  VideoPlayerStandIn player;
  // Spaces, quotes and a command substitution: a shell would split this name or run touch, while
  // an argv array hands it over unchanged.
  const std::string name = "movie $(touch pwned) 'x'.avi";
  world_->run("cinema", "playavi(\"" + name + "\");\n&step = 2;\n");
  // The record is looked at straight after the script, so playavi has to wait until the player has
  // ended.
  ASSERT_TRUE(player.ran());
  const std::vector<std::string> expected = {
      "-fs", "-autoexit", "-noborder", "-exitonkeydown", "-exitonmousedown", (world_->base() / name).string()};
  EXPECT_EQ(player.args(), expected);
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
  EXPECT_FALSE(fs::exists(player.dir() / "pwned"));
  EXPECT_EQ(global("&step"), 2) << "the game goes on after the player";
}

TEST_F(SoundBuiltins, PlayaviRefusesNamesOutsideTheQuestlet) {
  VideoPlayerStandIn player;
  LogCapture log;
  world_->run("cinema", "playavi(\"../../etc/passwd\");\n&step = 2;\n");
  EXPECT_FALSE(player.ran());
  EXPECT_TRUE(log.contains("Refused file name")) << log.text();
  EXPECT_EQ(global("&step"), 2);
}

TEST_F(SoundBuiltins, PlayaviWithoutAPlayerLeavesTheGameAsItWas) {
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  harness::TempDir empty;
  // With one empty directory as the whole PATH, no player can be found. The old value is put back
  // before the checks.
  setenv("PATH", empty.str().c_str(), 1);
  LogCapture log;
  world_->run("cinema", "playavi(\"intro.avi\");\n&step = 2;\n");
  setenv("PATH", old_path.c_str(), 1);
  EXPECT_TRUE(log.contains("🎥 Attempting to play a video file: intro.avi"));
  EXPECT_TRUE(log.contains("🎥 Could not start the video player")) << log.text();
  EXPECT_EQ(global("&step"), 2);
}

// One name has no font behind it and the other climbs out of its directory; neither may be
// announced.
TEST_F(SoundBuiltins, TheDialogFontIsAnnouncedOnlyWhenItLoaded) {
  LogCapture log;
  world_->run("font", "initfont(\"no-such-font-anywhere\");\ninitfont(\"../sneaky\");\n");
  EXPECT_FALSE(log.contains("✍🏻 Initted font")) << log.text();
}

// Entry 15 is watched because a 16 cut down to the end of the table would land there. A colour
// with one bad component is refused as a whole.
TEST_F(SoundBuiltins, FontColoursAreSetWithinTheirTable) {
  const SDL_Color old15 = font_colors[15];
  const SDL_Color old4 = font_colors[4];
  world_->run("paint", "set_font_color(3, 10, 20, 30);\nset_font_color(16, 1, 2, 3);\nset_font_color(4, 256, 0, 0);\n");
  EXPECT_EQ(font_colors[3].r, 10);
  EXPECT_EQ(font_colors[3].g, 20);
  EXPECT_EQ(font_colors[3].b, 30);
  EXPECT_EQ(font_colors[15].r, old15.r) << "there is no colour 16";
  EXPECT_EQ(font_colors[4].r, old4.r) << "a component of 256 is refused";
  EXPECT_EQ(font_colors[4].g, old4.g);
}

TEST_F(SoundBuiltins, ShowConsoleTurnsDebugLoggingOnAndShowsTheConsole) {
  // Turned off first so that the 1 found below comes from show_console. The last two lines put
  // console and logging back for later tests.
  log_debug_off();
  world_->run("console", "show_console();\n");
  EXPECT_EQ(debug_mode, 1);
  EXPECT_EQ(console_active, 1);
  pluxc_console_hide();
  log_debug_off();
}
