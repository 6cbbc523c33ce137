// The inspection windows of the debug interface on the dummy display: each
// window drawn in a GUI frame, and the actions behind their controls driven
// directly (input restart and button maps, log copies, cheats and their
// clamped sliders, script and variable listings, audio settings, system
// information).
#include <SDL.h>
#include <SDL_mixer.h>
#include <imgui.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>

#include "IOGfxDisplay.h"
#include "app.h"
#include "debug.h"
#include "debug_gui.h"
#include "debug_imgui.h"
#include "gfx.h"
#include "input.h"
#include "live_sprite.h"
#include "log.h"
#include "pluxc.h"
#include "pluxc_console.h"
#include "sfx.h"

namespace fs = std::filesystem;
using debug_gui::DebugGuiWorld;
using debug_gui::frame;
using debug_gui::RECORD;
using debug_gui::SQUARE;
using debug_gui::window_shown;
using harness::LogCapture;
using harness::TempDir;
using Item = DebugMenuItem;

namespace {

// The tests choose every item here and then look for every title below, so an item added to this
// list needs its window's title added to the other. The order of the two lists does not matter.
const Item inspection_items[] = {Item::Gamepad,   Item::DebugLog, Item::UltimateCheat,    Item::Scripts,
                                 Item::Variables, Item::Audio,    Item::SystemInformation};
const char* const inspection_titles[] = {"Gamepad and Joystick", "Log",       "Ultimater Cheat",
                                         "Scrips in use",        "Variables", "Audio Settings",
                                         "System Information"};

// The working directory switched to `dir` for the scope.
class InDirectory {
 public:
  // saved_ is filled before the body changes directory, so it holds the previous one.
  // fs::current_path throws when dir cannot be entered, and the test then stops here. The working
  // directory belongs to the whole process, so relative paths in the tested code follow it.
  explicit InDirectory(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
  ~InDirectory() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

}  // namespace

// ---- Drawing ----------------------------------------------------------------

TEST(InspectWindows, EveryWindowDrawsInAGuiFrameWithEveryPartShown) {
  DebugGuiWorld world;
  const int slot = world.load("shown", "  int &here = 4;\n");
  // Selecting the slot makes the Scripts window draw the text part as well as the table, and the
  // global made next gives the Variables window an entry of owner 0.
  dbg_scripts_select(slot);
  scripting_make_int("&glob", 3, 0);
  dbg.devmode = true;
  pluxc_console_show();
  for (Item item : inspection_items) dbg_menu_choose(item);
  for (int i = 0; i < 3; i++) frame();
  for (const char* title : inspection_titles) EXPECT_TRUE(window_shown(title)) << title;
  // The same windows through the display's own GUI frame.
  for (int i = 0; i < 2; i++) g_display->flip(IOGFX_backbuffer, nullptr, false, false);
  pluxc_console_hide();
  // Choosing an item toggles its window: the first choice opened it, this one closes it, and the
  // next frame then draws none of them.
  for (Item item : inspection_items) dbg_menu_choose(item);
  frame();
  for (const char* title : inspection_titles) EXPECT_FALSE(window_shown(title)) << title;
}

TEST(InspectWindows, WindowsDrawWithoutDeveloperModeAndInTrueColour) {
  for (bool true_colour : {false, true}) {
    // Set before the world is built, so that the world starts in the colour mode of this round.
    truecolor = true_colour;
    DebugGuiWorld world;
    dbg.devmode = false;
    for (Item item : inspection_items) dbg_menu_choose(item);
    for (int i = 0; i < 2; i++) frame();
    for (const char* title : inspection_titles) EXPECT_TRUE(window_shown(title)) << title << " " << true_colour;
    // Closes the windows again, so the next round's choice opens them instead of closing them.
    for (Item item : inspection_items) dbg_menu_choose(item);
  }
  // truecolor is a global that outlives the world, so it goes back to 0 for the tests that follow.
  truecolor = 0;
}

TEST(InspectWindows, ControlsActWhenClicked) {
  DebugGuiWorld world;
  dbg_menu_choose(Item::SystemInformation);
  for (int i = 0; i < 2; i++) frame();
  ASSERT_TRUE(debug_gui::click_item("System Information", "Okay"));
  // The menu state is checked straight after the click, the drawn state only after one more frame,
  // because the frame that handled the click may still have drawn the window.
  EXPECT_FALSE(dbg_menu_checked(Item::SystemInformation)) << "Okay did not close the window";
  frame();
  EXPECT_FALSE(window_shown("System Information"));

  dbg_menu_choose(Item::DebugLog);
  for (int i = 0; i < 2; i++) frame();
  // Called directly with the arguments SDL gives a log callback: user data, category, priority and
  // message.
  log_output(nullptr, SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO, "to be cleared");
  ASSERT_TRUE(debug_gui::click_item("Log", "Clear"));
  std::string left;
  log_read_buffer([&left](std::string_view text) { left.assign(text); });
  // Only the marker text is searched for, so other lines logged while the click is handled do not
  // disturb the check.
  EXPECT_EQ(left.find("to be cleared"), std::string::npos) << left;

  dbg_menu_choose(Item::UltimateCheat);
  for (int i = 0; i < 2; i++) frame();
  spr[1].freeze = 1;
  ASSERT_TRUE(debug_gui::click_item("Ultimater Cheat", "Unfreeze Sprite 1"));
  EXPECT_EQ(spr[1].freeze, 0);
}

// ---- Gamepad and Joystick ---------------------------------------------------

TEST(InspectGamepad, ReinitialiseRunsInputStartUpWithTheJoystickOn) {
  DebugGuiWorld world;
  joystick = 0;
  // ACTION_MAP must differ from button 0's default action. Otherwise the last check could not tell
  // restored defaults from a binding that was left alone.
  input_set_button_action(0, ACTION_MAP);
  dbg_gamepad_reinitialise();
  EXPECT_EQ(jinfo, nullptr) << "no device exists on the dummy driver";
  EXPECT_NE(input_get_button_action(0), ACTION_MAP) << "the bindings were not set back to the defaults";
}

TEST(InspectGamepad, ReloadButtonMapReadsTheFileInTheWorkingDirectory) {
  DebugGuiWorld world;
  TempDir dir;
  // Declared after dir, so it is destroyed first: the process leaves the directory before
  // TempDir's own clean-up runs.
  InDirectory in(dir.path());
  {
    LogCapture log;
    // The directory is still empty here. A missing file gives -1, and the log must name the file
    // that was looked for.
    EXPECT_EQ(dbg_gamepad_reload_button_map(), -1);
    EXPECT_TRUE(log.contains("gamecontrollerdb.txt")) << log.text();
  }
  harness::write_file(dir / "gamecontrollerdb.txt",
                      "# one pad\n03000000aa1200003412000000010000,Test Pad,a:b0,b:b1,x:b2,y:b3,platform:Linux,\n");
  // The result counts the mappings added: the # line is a remark, which leaves one. SDL passes
  // over mappings for other platforms, so the 1 also depends on running on Linux, which the
  // platform field names.
  EXPECT_EQ(dbg_gamepad_reload_button_map(), 1);
}

TEST(InspectGamepad, TestRumbleWithoutADeviceDoesNothing) {
  DebugGuiWorld world;
  // Makes sure there really is no device, since the call below is only about that case. It has no
  // result to compare, so the test passes when the call returns normally.
  ASSERT_EQ(jinfo, nullptr);
  dbg_gamepad_test_rumble();
}

// ---- Log --------------------------------------------------------------------

TEST(InspectLog, CopiesTheLastMessageOrTheWholeLogToTheClipboard) {
  DebugGuiWorld world;
  // Starts from an empty log, so that the last message and the order of the lines come from the
  // two calls below.
  log_clear_buffer();
  log_output(nullptr, SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO, "first line");
  // The percent sign shows that the text is stored and copied as it stands. Used as a format
  // string, "%d" would be replaced by some number.
  log_output(nullptr, SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO, "%d second");
  dbg_log_copy_last();
  EXPECT_STREQ(ImGui::GetClipboardText(), "%d second");
  dbg_log_copy_all();
  const std::string all = ImGui::GetClipboardText();
  EXPECT_NE(all.find("first line"), std::string::npos) << all;
  EXPECT_NE(all.find("%d second"), std::string::npos) << all;
  // Also fixes the order of the copy: older messages come before newer ones.
  EXPECT_LT(all.find("first line"), all.find("%d second")) << all;
}

TEST(InspectLog, WindowShowsTheLogAfterItIsCleared) {
  DebugGuiWorld world;
  dbg_menu_choose(Item::DebugLog);
  // The window has to draw this as plain text. Taken as a format, the two %s and the %n would
  // reach for arguments that nobody passed.
  log_output(nullptr, SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO, "%s%s%n shown unformatted");
  frame();
  log_clear_buffer();
  frame();
  std::string left;
  log_read_buffer([&left](std::string_view text) { left.assign(text); });
  EXPECT_EQ(left, "");
  dbg_menu_choose(Item::DebugLog);
}

// ---- Ultimate Cheat ---------------------------------------------------------

TEST(InspectCheat, RefillUnlockUnfreeze) {
  DebugGuiWorld world;
  *plifemax = 40;
  *plife = 3;
  dbg_cheat_refill_health();
  EXPECT_EQ(*plife, 40);
  screenlock = 1;
  dbg_cheat_unlock_screen();
  EXPECT_EQ(screenlock, 0);
  spr[1].freeze = 5;
  dbg_cheat_unfreeze_player();
  EXPECT_EQ(spr[1].freeze, 0);
}

// Pending damage becomes the sprite's own hit points when these are above zero, so 7 gives 7,
// while 0 and -2 give 0. The player, sprite 1, keeps damage 0 in spite of its 20 hit points.
TEST(InspectCheat, KillEnemiesSetsPendingDamageOfEverySpriteButThePlayer) {
  DebugGuiWorld world;
  const int last = MAX_LIVE_SPRITES - 1;
  spr[1].hitpoints = 20;
  spr[2].hitpoints = 7;
  spr[3].hitpoints = 0;
  spr[4].hitpoints = -2;
  spr[last].hitpoints = 9;  // beyond last_sprite_created
  // Without this the last slot would not prove that the cheat walks the whole table instead of
  // stopping at last_sprite_created.
  ASSERT_LT(last_sprite_created, last);
  dbg_cheat_kill_enemies();
  struct Case {
    int sprite, damage;
  } cases[] = {{1, 0}, {2, 7}, {3, 0}, {4, 0}, {last, 9}};
  for (const Case& c : cases) EXPECT_EQ(spr[c.sprite].damage, c.damage) << "sprite " << c.sprite;
  EXPECT_EQ(spr[1].hitpoints, 20);
}

// Values beyond a range land on its nearest end: Level 33 gives 32 and 0 gives 1, Gold 100000
// gives 99000. The lower end is not 0 everywhere: ScreenY -2 gives -1. Values inside, such as
// Defense 12, pass unchanged.
TEST(InspectCheat, SliderValuesAreClampedToTheirRanges) {
  DebugGuiWorld world;
  struct Case {
    DbgCheatValue value;
    int wanted;
    int expected;
    // Points at the game variable itself, which is read after each set. Pointers such as pgold are
    // copied when the table is built, so the world has to exist before it.
    int* target;
  } cases[] = {
      {DbgCheatValue::Gold, 100000, 99000, pgold},
      {DbgCheatValue::Gold, -5, 0, pgold},
      {DbgCheatValue::Attack, 1000, 999, pstrength},
      {DbgCheatValue::Defense, 12, 12, pdefense},
      {DbgCheatValue::Magic, -1, 0, pmagic},
      {DbgCheatValue::Lifemax, 0, 1, plifemax},
      {DbgCheatValue::Lifemax, 501, 500, plifemax},
      {DbgCheatValue::Level, 33, 32, plevel},
      {DbgCheatValue::Level, 0, 1, plevel},
      {DbgCheatValue::MapScreen, 0, 1, pplayer_map},
      {DbgCheatValue::MapScreen, 769, 768, pplayer_map},
      {DbgCheatValue::MapScreen, 77, 77, pplayer_map},
      {DbgCheatValue::WalkSpeed, 6, 5, &pluxspeed},
      {DbgCheatValue::WalkSpeed, -1, 0, &pluxspeed},
      {DbgCheatValue::ScreenX, 700, 620, &spr[1].x},
      {DbgCheatValue::ScreenX, -1, 0, &spr[1].x},
      {DbgCheatValue::ScreenY, -2, -1, &spr[1].y},
      {DbgCheatValue::ScreenY, 401, 400, &spr[1].y},
  };
  for (const Case& c : cases) {
    dbg_cheat_set(c.value, c.wanted);
    EXPECT_EQ(*c.target, c.expected) << "slider " << int(c.value) << " given " << c.wanted;
  }
}

TEST(InspectCheat, LifeEndsAtTheCurrentLifemaxAndLoweringLifemaxLeavesLife) {
  DebugGuiWorld world;
  *plifemax = 30;
  // The upper end of the Life range is read from *plifemax at the time of the call: 50 becomes 30
  // here, and after the maximum drops to 10, a wanted 29 becomes 10.
  dbg_cheat_set(DbgCheatValue::Life, 50);
  EXPECT_EQ(*plife, 30);
  dbg_cheat_set(DbgCheatValue::Lifemax, 10);
  EXPECT_EQ(*plife, 30) << "life changes only when its own slider moves";
  dbg_cheat_set(DbgCheatValue::Life, 29);
  EXPECT_EQ(*plife, 10);
  *plifemax = -4;  // a script may leave it so
  // With a maximum of -4 the range from 0 to -4 is empty. The lower end wins, so life becomes 0
  // and not -4.
  dbg_cheat_set(DbgCheatValue::Life, 5);
  EXPECT_EQ(*plife, 0);
}

TEST(InspectCheat, LoadDrawScreenLoadsTheSquaresRecordOrLeavesTheScreen) {
  DebugGuiWorld world;
  editor_screen screen{};
  std::snprintf(screen.script, sizeof screen.script, "%s", "marked");
  world.add_screen(SQUARE + 1, RECORD + 1, screen);
  *pplayer_map = SQUARE + 1;
  EXPECT_TRUE(dbg_cheat_load_draw_screen());
  EXPECT_STREQ(cur_ed_screen.script, "marked");
  // A square to which this test gave no record, square 0, and a number far past the map: each must
  // return false and keep the screen loaded before.
  for (int square : {SQUARE + 2, 0, 9999}) {
    *pplayer_map = square;
    EXPECT_FALSE(dbg_cheat_load_draw_screen()) << "square " << square;
    EXPECT_STREQ(cur_ed_screen.script, "marked") << "square " << square;
  }
}

// ---- Scripts ----------------------------------------------------------------

TEST(InspectScripts, NoScriptShowsNothingBelowTheTable) {
  DebugGuiWorld world;
  EXPECT_EQ(dbg_scripts_in_use(), 0);
  // Selection 0 means that no script is chosen, and asking for its text gives an empty string.
  EXPECT_EQ(dbg_scripts_selected(), 0);
  EXPECT_EQ(dbg_script_text(dbg_scripts_selected()), "");
}

TEST(InspectScripts, ListsSlotsAndShowsTheSelectedText) {
  DebugGuiWorld world;
  const int first = world.load("one", "  int &a = 1;\n");
  // The body is wrapped in void main() and braces, and the last argument follows after the closing
  // brace, as the expected texts below show.
  const int second = world.load("two", "  int &b = 2;\n  wait(1);\n", 0, "void other()\n{\n}\n");
  EXPECT_EQ(dbg_scripts_in_use(), 2);
  // Taken by value, because pluxc_refinfo returns a pointer to the live record and a kept pointer
  // would show the later state in both copies.
  const refinfo before = *pluxc_refinfo(second);
  EXPECT_EQ(dbg_script_text(second), "void main()\n{\n  int &b = 2;\n  wait(1);\n}\nvoid other()\n{\n}\n");
  EXPECT_EQ(dbg_script_text(first), "void main()\n{\n  int &a = 1;\n}\n");
  const refinfo after = *pluxc_refinfo(second);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "reading the text moved the interpreter";
  EXPECT_NE(dbg_script_data_text(second), "");
  scripting_kill_script(first);
  EXPECT_EQ(dbg_scripts_in_use(), 1);
  // A killed slot, the numbers just outside the table on both sides, and INT_MAX, where adding to
  // the index before checking it would overflow. None of them may yield text.
  for (int slot : {first, 0, -1, MAX_SCRIPTS, INT_MAX}) {
    EXPECT_EQ(dbg_script_text(slot), "") << "slot " << slot;
    EXPECT_EQ(dbg_script_data_text(slot), "") << "slot " << slot;
  }
}

TEST(InspectScripts, AReloadedSlotShowsItsNewText) {
  DebugGuiWorld world;
  const int slot = world.load("again", "  int &a = 1;\n");
  EXPECT_NE(dbg_script_text(slot).find("&a"), std::string::npos);
  scripting_kill_script(slot);
  // The second load must land in the same slot, or the check below would pass even if a slot kept
  // showing the text of the script it held before.
  ASSERT_EQ(world.load("again", "  int &z = 1;\n"), slot);
  EXPECT_NE(dbg_script_text(slot).find("&z"), std::string::npos);
}

// ---- Variables --------------------------------------------------------------

TEST(InspectVariables, CountsActiveEntriesAndHidesGlobals) {
  DebugGuiWorld world;
  // Counted relative to the start, so variables that the world already defines do not matter. The
  // script loaded below has an empty body and adds none, which leaves the two made here.
  const int before = dbg_vars_in_use();
  scripting_make_int("&glob", 1, 0);
  const int slot = world.load("owner", "");
  scripting_make_int("&mine", 2, slot);
  EXPECT_EQ(dbg_vars_in_use(), before + 2);
  const int glob = var_exists("&glob", 0);
  const int mine = var_exists("&mine", slot);
  // var_exists gives 0 when nothing is found, and entry 0 is never listed, so a failed lookup has
  // to stop the test here.
  ASSERT_NE(glob, 0);
  ASSERT_NE(mine, 0);
  // Hiding globals removes only the entry of owner 0; the script's own variable stays listed
  // either way. Entry 0, negative numbers and MAX_VARS are refused whatever the switch says.
  struct Case {
    int index;
    bool hide, listed;
  } cases[] = {{glob, false, true}, {glob, true, false}, {mine, false, true},     {mine, true, true},
               {0, false, false},   {-1, false, false},  {MAX_VARS, false, false}};
  for (const Case& c : cases)
    EXPECT_EQ(dbg_variable_listed(c.index, c.hide), c.listed) << "entry " << c.index << " hide " << c.hide;
  play.var[mine].name[0] = 'x';
  EXPECT_FALSE(dbg_variable_listed(mine, false)) << "a name without & has no row";
}

TEST(InspectVariables, WindowWithUnterminatedNamesAndHiddenGlobalsDraws) {
  DebugGuiWorld world;
  scripting_make_int("&glob", 1, 0);
  const int glob = var_exists("&glob", 0);
  // Fills the whole array, leaving no terminating zero, so drawing must stop at the array's size.
  // The & put back next keeps the entry among those that get a row.
  std::memset(play.var[glob].name, 'g', sizeof play.var[glob].name);
  play.var[glob].name[0] = '&';
  dbg_menu_choose(Item::Variables);
  for (bool hide : {false, true}) {
    dbg_variables_hide_globals(hide);
    frame();
    frame();
    EXPECT_TRUE(window_shown("Variables"));
  }
  dbg_menu_choose(Item::Variables);
}

// ---- Audio Settings ---------------------------------------------------------

TEST(InspectAudio, VolumesFollowChangesMadeElsewhere) {
  DebugGuiWorld world;
  sfx_set_global_volume(0.25f);
  Mix_VolumeMusic(40);
  // Pulls the volumes from the mixer into dbg. Further down the open window does the same during a
  // frame, with no explicit call.
  dbg_audio_follow_volumes();
  EXPECT_FLOAT_EQ(dbg.sfxvol, 0.25f);
  EXPECT_EQ(dbg.musvol, 40);
  dbg_menu_choose(Item::Audio);
  sfx_set_global_volume(1.5f);
  frame();
  EXPECT_FLOAT_EQ(dbg.sfxvol, 1.5f);
  dbg_menu_choose(Item::Audio);
}

TEST(InspectAudio, VolumeSettersClampAndApply) {
  DebugGuiWorld world;
  struct Case {
    float sfx, sfx_expected;
    int music, music_expected;
  } cases[] = {{0.5f, 0.5f, 64, 64}, {3.0f, 2.0f, 200, 128}, {-1.0f, 0.0f, -3, 0}};
  for (const Case& c : cases) {
    dbg_audio_set_sfx_volume(c.sfx);
    dbg_audio_set_music_volume(c.music);
    EXPECT_FLOAT_EQ(dbg.sfxvol, c.sfx_expected) << c.sfx;
    EXPECT_FLOAT_EQ(sfx_get_global_volume(), c.sfx_expected) << c.sfx;
    EXPECT_EQ(dbg.musvol, c.music_expected) << c.music;
    // Mix_VolumeMusic with -1 only asks for the volume. Together with dbg.musvol it shows that the
    // clamped value was both stored and applied: 200 gives 128 in both places.
    EXPECT_EQ(Mix_VolumeMusic(-1), c.music_expected) << c.music;
  }
}

TEST(InspectAudio, SpeechParametersReachTheSynthesiser) {
  DebugGuiWorld world;
  dbg_audio_set_speech_params(3000, 4, 12, 5);
  const sfx_speech_params p = sfx_get_speech_params();
  EXPECT_FLOAT_EQ(p.base_frequency, 3000.0f);
  EXPECT_FLOAT_EQ(p.declination, 4.0f);
  EXPECT_FLOAT_EQ(p.base_speed, 12.0f);
  EXPECT_EQ(p.waveform, 5);
}

// Only models 0 to 2 have a text. Other numbers give a null pointer, which a caller must test for
// before printing.
TEST(InspectAudio, DistanceModelTexts) {
  struct Case {
    int model;
    const char* text;
  } cases[] = {{0, "No attenuation"}, {1, "Inverse distance model"}, {2, "Linear"}, {3, nullptr}, {-1, nullptr},
               {4, nullptr}};
  for (const Case& c : cases) {
    const char* text = dbg_audio_model_text(c.model);
    if (c.text == nullptr)
      EXPECT_EQ(text, nullptr) << c.model;
    else
      EXPECT_STREQ(text, c.text) << c.model;
  }
}

TEST(InspectAudio, FftBarsAreEverySecondSpectrumValue) {
  DebugGuiWorld world;
  const std::array<float, 256> spectrum = sfx_get_spectrum();
  const std::array<float, DBG_FFT_BARS> bars = dbg_audio_fft_bars();
  // Bar 3, for example, shows spectrum value 6, so there can be at most 128 bars for 256 values.
  // The comparison holds only while both calls see the same spectrum.
  for (int i = 0; i < DBG_FFT_BARS; i++) EXPECT_FLOAT_EQ(bars[i], spectrum[2 * i]) << "bar " << i;
}

TEST(InspectAudio, MidiPlayerAndEmulatorChoicesAreLoggedOnly) {
  DebugGuiWorld world;
  LogCapture log;
  const int before = midiplayer;
  dbg_audio_choose_midi_player(3);
  dbg_audio_choose_opl_emulator(2);
  // Choosing a player leaves midiplayer alone; the log line is the only effect checked for either
  // choice.
  EXPECT_EQ(midiplayer, before);
  EXPECT_TRUE(log.contains("MIDI player 3")) << log.text();
  EXPECT_TRUE(log.contains("OPL emulator 2")) << log.text();
}

// ---- System Information -----------------------------------------------------

TEST(InspectSystem, InformationLines) {
  DebugGuiWorld world;
  const std::vector<std::string> lines = dbg_system_info_lines();
  const char* const starts[] = {"SDL Revision: ", "Platform: Linux", "Video driver: dummy",
                                "Audio driver: ", "System RAM: "};
  // The loop indexes starts by the number of lines, so a different count has to stop the test
  // before it.
  ASSERT_EQ(lines.size(), std::size(starts));
  // rfind with position 0 can match only at the beginning, which makes this a test for the line's
  // start.
  for (std::size_t i = 0; i < lines.size(); i++) EXPECT_EQ(lines[i].rfind(starts[i], 0), 0u) << lines[i];
  EXPECT_EQ(lines[4].substr(lines[4].size() - 3), "MiB");
}
