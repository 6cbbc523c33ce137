// The debug interface drawn over the game inside the display's GUI frame:
// the frame procedure, the menu bar, the info overlay with the console lines,
// the hardness overlay and every tool window. Owns only the window-open flags
// and console buffers; it edits engine tables directly but never steps the
// game and never stores a window flag.
#include "debug_imgui.h"

#include <SDL_mixer.h>
#include <backends/imgui_impl_sdl.h>
#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "EditorMap.h"
#include "IOGfxDisplay.h"
#include "QuestLet.h"
#include "app.h"
#include "bgm.h"
#include "brain.h"
#include "debug.h"
#include "editor_screen.h"
#include "game_engine.h"
#include "game_state.h"
#include "gfx.h"
#include "gfx_palette.h"
#include "gfx_sprites.h"
#include "hardness_tiles.h"
#include "input.h"
#include "inventory.h"
#include "live_screen.h"
#include "live_sprite.h"
#include "log.h"
#include "paths.h"
#include "pluxc.h"
#include "pluxc_console.h"
#include "pluxlua.h"
#include "savegame.h"
#include "scripting.h"
#include "sfx.h"
#include "status.h"

// Window-open flags: all closed at start, never stored.
static bool ultcheat = false;
// Each flag here decides in dbg_imgui() whether its window is drawn, and its address goes to the
// window's Begin call, so the window's close button clears the same flag that the menu item flips.
// A new window needs its flag in three more places: the menu table, dbg_imgui() and the list in
// dbg_imgui_reset().
static bool keeb = false;
static bool logwindow = false;
static bool scripfo = false;
static bool sprinfo = false;
static bool variableinfo = false;
static bool sfxinfo = false;
static bool sysinfo = false;
static bool mapsquares = false;
static bool maptiles = false;
static bool pluxini = false;
static bool htiles = false;
static bool magicitems = false;
static bool helpbox = false;
static bool aboutbox = false;
static bool sproverride = false;
static bool paledit = false;

// Inspection windows.
static void dbg_window_gamepad();
static void dbg_window_log();
static void dbg_window_ultimate_cheat();
static void dbg_window_scripts();
static void dbg_window_variables();
static void dbg_window_audio();
static void dbg_window_system_info();
// Sprite windows.
static void dbg_window_sprites();
static void dbg_sprite_previews();
// World editors.
static void dbg_window_map_screens();
static void dbg_window_screen_tiles();
static void dbg_window_pluxini();
static void dbg_window_hard_tiles();
static void dbg_window_magic_items();
static void dbg_window_sprite_overrides();
static void dbg_window_palette();
// Menu bar, overlays, help and about.
static void dbg_menu_bar();
static void dbg_info_overlay();
static void dbg_window_help();
static void dbg_window_about();

// ImGui fits a new window to its content, but a scrolling region that fills
// the rest of its window has none. A window holding one opens at a first size
// (these fit a 640 x 480 window from the GUI's default position), and the
// region is never shorter than FILLING_REGION_LINES lines.
static const ImVec2 LOG_WINDOW_SIZE(560.0f, 320.0f);
static const ImVec2 PLUXINI_WINDOW_SIZE(560.0f, 360.0f);
static constexpr int FILLING_REGION_LINES = 10;

// The first size counts only while ImGui has no size for the window, so a size the user drags is
// kept. As with a plain Begin, the caller must call ImGui::End() even when this returns false;
// both users do so in their early return.
static bool begin_window_with_filling_region(const char* title, bool* open, ImVec2 first_size) {
  ImGui::SetNextWindowSize(first_size, ImGuiCond_FirstUseEver);
  return ImGui::Begin(title, open);
}

// Width 0 means all the width that is left. The height is the larger of what is left and the given
// number of text lines: with lines of 17 pixels and 10 lines, 300 pixels left give 300, while 40
// pixels left give 170 and the window itself has to scroll.
static ImVec2 filling_region_size(int lines) {
  return ImVec2(0.0f, std::max(ImGui::GetContentRegionAvail().y, lines * ImGui::GetTextLineHeightWithSpacing()));
}

// The tests run from left to right for a reason: ImGui::GetIO() may only be called once a context
// exists, so the context is checked before the backend pointer is read from it.
void dbg_imgui_process_event(SDL_Event* ev) {
  // The SDL binding keeps its state in the GUI context; without it bound
  // there is nothing to feed.
  if (ev == nullptr || ImGui::GetCurrentContext() == nullptr || ImGui::GetIO().BackendPlatformUserData == nullptr)
    return;
  ImGui_ImplSDL2_ProcessEvent(ev);
}

// Builds the interface for one frame and must run between ImGui's NewFrame and Render calls. The
// menu bar comes first, so a window switched on by a click there is already drawn in the same
// frame. Outside debug mode and in MODE_START nothing is built, though the window flags keep their
// values.
void dbg_imgui() {
  if (!debug_mode || mode == MODE_START) return;
  ImGui::GetIO().MouseDrawCursor = true;

  dbg_menu_bar();
  if (dbg.dswitch) dbg_info_overlay();

  if (keeb) dbg_window_gamepad();
  if (logwindow) dbg_window_log();
  if (ultcheat) dbg_window_ultimate_cheat();
  if (scripfo) dbg_window_scripts();
  if (sprinfo) dbg_window_sprites();
  if (variableinfo) dbg_window_variables();
  if (sfxinfo) dbg_window_audio();
  if (sysinfo) dbg_window_system_info();
  if (mapsquares) dbg_window_map_screens();
  if (maptiles) dbg_window_screen_tiles();
  if (pluxini) dbg_window_pluxini();
  if (htiles) dbg_window_hard_tiles();
  if (magicitems) dbg_window_magic_items();
  if (helpbox) dbg_window_help();
  if (aboutbox) dbg_window_about();
  if (sproverride) dbg_window_sprite_overrides();
  if (paledit) dbg_window_palette();

  // Ends the pause that dbg_info_overlay() sets on each frame while the console is open. With the
  // setting off this line does nothing, and debug_paused is left to the Pause menu item.
  if (!console_active && dbg.debug_conpause) debug_paused = false;
  // The hardness overlay and the sprite previews are painted into the game's back buffer, not into
  // GUI windows. The previews come second, so their boxes lie over the hardness colours and not
  // beneath them.
  if (drawhard) dbg_draw_hardness_overlay();
  dbg_sprite_previews();

  // The console line lives in the overlay: make sure it can be seen.
  if (console_active && !dbg.dswitch && !logwindow) dbg.dswitch = true;
}

// ---- Menu bar, overlay, Help and About ----

namespace {

// Where an item stands, its label and shortcut label, what a toggle item
// flips (none for actions) and its line in the Help window. Rows are in the
// order of DebugMenuItem, so an item is its own row number.
struct MenuEntry {
  // The row's own index: menu_entry() looks rows up by position and never searches for this field.
  // The static_assert below the table refuses to compile when a row is out of place.
  DebugMenuItem item;
  // Only the Help window reads this, to group its lines under headings. The real menus are put
  // together in file_menu(), debug_menu() and the functions after them, so moving an item to
  // another menu means changing both places.
  const char* menu;
  const char* label;
  const char* shortcut;
  // A row sets this pointer, the next one, or neither, but not both. dbg_menu_choose() flips
  // whichever is set before it runs the item's action, and dbg_menu_checked() reads it for the
  // check mark.
  bool* toggles_switch;
  settings_flag* toggles_setting;
  const char* help;
};

using I = DebugMenuItem;
// A constant expression, which is possible because the rows hold only literals and addresses of
// objects with static storage. That is what lets the order of the rows be checked during
// compilation.
constexpr MenuEntry menu_entries[] = {
    {I::HideInterface, "File", "Hide menubar and debug interface", "Alt+D", nullptr, nullptr,
     "Leaves debug mode; Alt+D brings the interface back."},
    {I::Pause, "File", "Pause", nullptr, &debug_paused, nullptr, "Stops the game; the interface keeps running."},
    {I::Restart, "File", "Restart", nullptr, nullptr, nullptr, "Starts the game over from its main script."},
    {I::Quit, "File", "Quit", "Alt+Q", nullptr, nullptr, "Ends the program."},
    {I::DeveloperMode, "Debug", "Developer mode", nullptr, nullptr, &dbg.devmode,
     "Shows the developer menus and controls."},
    {I::InfoOverlay, "Debug", "Info overlay", nullptr, nullptr, &dbg.dswitch,
     "Frame time, sprites, the player's trail, the screen and the last log message; right-click to move it."},
    {I::DebugLog, "Debug", "Debug Log", nullptr, &logwindow, nullptr, "The log window."},
    {I::GamePopout, "Debug", "Game popout window", nullptr, &debug_gamewindow, nullptr,
     "Shows the game picture in a window of its own."},
    {I::UltimateCheat, "Debug", "Ultimate Cheat", nullptr, &ultcheat, nullptr,
     "Health, magic, statistics, position and screen of the player."},
    {I::ConsolePause, "Debug", "Pause while console activated", nullptr, nullptr, &dbg.debug_conpause,
     "The game stops while the console is open."},
    {I::LogErrorsOnly, "Debug", "Errors only", nullptr, nullptr, nullptr, "Log level: errors only."},
    {I::LogStandard, "Debug", "Standard", nullptr, nullptr, nullptr, "Log level: debug and information messages."},
    {I::LogVerbose, "Debug", "Verbose", nullptr, nullptr, nullptr, "Log level: everything, with traces."},
    {I::RenderGame, "Debug", "Render game in main window", nullptr, &debug_drawgame, nullptr,
     "Draws the game picture behind the interface."},
    {I::PinkSquares, "Debug", "Pink squares", nullptr, nullptr, &dbg.debug_pinksquares,
     "Marks touch damage, hits and missiles."},
    {I::HardnessOverlay, "Debug", "Hard.dat overlay", "Alt+H", &drawhard, nullptr,
     "Paints the screen's hardness over the playfield."},
    {I::DrawInvisibleSprites, "Debug", "Draw invisible sprites", nullptr, &debug_invspri, nullptr,
     "Shows sprites that are meant to be invisible."},
    {I::IgnoreVisions, "Debug", "Ignore sprite visions ", nullptr, &debug_vision, nullptr,
     "Places map sprites whatever their vision."},
    {I::TextureFiltering, "Display", "Texture filtering", nullptr, nullptr, &dbg.debug_interp,
     "Smooths the scaled game picture."},
    {I::IgnoreAspectRatio, "Display", "Ignore aspect ratio", nullptr, nullptr, &dbg.debug_assratio,
     "Stretches the picture over the whole window."},
    {I::ScreenTransition, "Display", "Screen transition", nullptr, nullptr, &dbg.screentrans,
     "Slides screens when the player crosses an edge."},
    {I::SmoothShadows, "Display", "'Smooth' Shadows", nullptr, nullptr, &dbg.debug_goodshadows,
     "Soft shadows on frames loaded from now on (true colour)."},
    {I::SmoothFade, "Display", "Smooth fade down/up", nullptr, nullptr, &dbg.altfade, "Tweened fades (true colour)."},
    {I::Window640, "Display", "640x480", nullptr, nullptr, nullptr, "A 640 x 480 window."},
    {I::Window1280, "Display", "1280x960", nullptr, nullptr, nullptr, "A 1280 x 960 window."},
    {I::Window1920, "Display", "1920x1440", nullptr, nullptr, nullptr, "A 1920 x 1440 window."},
    {I::ToggleFullScreen, "Display", "Toggle full screen display", nullptr, nullptr, nullptr, "Full screen or window."},
    {I::Borderless, "Display", "Make window borderless", nullptr, nullptr, nullptr, "Removes the window border."},
    {I::Gamepad, "System", "Gamepad and Joystick", nullptr, &keeb, nullptr, "The controller and its button map."},
    {I::Audio, "System", "Audio", nullptr, &sfxinfo, nullptr, "Volumes, music, sound effects and speech."},
    {I::SystemInformation, "System", "System Information", nullptr, &sysinfo, nullptr,
     "SDL, drivers, memory and graphics mode."},
    {I::Sprites, "Engine Data", "Sprites", nullptr, &sprinfo, nullptr, "Live and map sprites, with editors."},
    {I::Variables, "Engine Data", "Variables", nullptr, &variableinfo, nullptr, "The script variables."},
    {I::Scripts, "Engine Data", "Scripts", nullptr, &scripfo, nullptr, "Loaded scripts and their text."},
    {I::EditorOverrides, "Engine Data", "Editor Overrides", nullptr, &sproverride, nullptr,
     "Saved changes to map sprites (while playing)."},
    {I::Tiles, "Engine Data", "Tiles", nullptr, &maptiles, nullptr, "The tiles of this screen (while playing)."},
    {I::MagicAndItems, "Engine Data", "Magic and Items", nullptr, &magicitems, nullptr,
     "The player's magic and items (while playing)."},
    {I::MapIndex, "Engine Data", "Map Index", nullptr, &mapsquares, nullptr, "Screens, music and indoor flags."},
    {I::HardDat, "Engine Data", "Hard.dat", nullptr, &htiles, nullptr, "Tile hardness."},
    {I::PluxIni, "Engine Data", "Plux.ini", nullptr, &pluxini, nullptr, "Sequences and their definition lines."},
    {I::ColourPalette, "Engine Data", "Colour Palette", nullptr, &paledit, nullptr, "The palette."},
    {I::NormalSpeed, "Speed", "Normal Speed", nullptr, nullptr, nullptr, "The game at normal speed."},
    {I::HighSpeed, "Speed", "High speed", nullptr, nullptr, nullptr, "The game at high speed."},
    {I::SlowSpeed, "Speed", "Slow speed", nullptr, nullptr, nullptr, "The game at slow speed."},
    {I::QuickSave1, "Quick Save/Load", "QuickSave #1", nullptr, nullptr, nullptr, "Saves into quick slot 1."},
    {I::QuickSave2, "Quick Save/Load", "QuickSave #2", nullptr, nullptr, nullptr, "Saves into quick slot 2."},
    {I::QuickSave3, "Quick Save/Load", "QuickSave #3", nullptr, nullptr, nullptr, "Saves into quick slot 3."},
    {I::QuickLoad1, "Quick Save/Load", "Load #1", nullptr, nullptr, nullptr, "Loads quick slot 1."},
    {I::QuickLoad2, "Quick Save/Load", "Load #2", nullptr, nullptr, nullptr, "Loads quick slot 2."},
    {I::QuickLoad3, "Quick Save/Load", "Load #3", nullptr, nullptr, nullptr, "Loads quick slot 3."},
    {I::HelpContents, "Help", "Contents", nullptr, &helpbox, nullptr, "This window."},
    {I::About, "Help", "About", nullptr, &aboutbox, nullptr, "Version, credits and licence."},
    {I::DeactivateConsole, "Warning! Console Active!", "Deactivate Console", "Alt+C", nullptr, nullptr,
     "Closes the console (shown while it is open)."},
};

// Guards the direct indexing in menu_entry(). The loop finds rows that are swapped or missing in
// the middle; the count test after it finds rows missing at the end, which the loop alone would
// not notice.
constexpr bool rows_follow_the_items() {
  for (int i = 0; i < static_cast<int>(std::size(menu_entries)); i++)
    if (static_cast<int>(menu_entries[i].item) != i) return false;
  // DeactivateConsole has to stay the last enumerator. An item added after it in the enumeration
  // makes this count wrong for a table that has a row for it, and the build stops.
  return static_cast<int>(std::size(menu_entries)) == static_cast<int>(DebugMenuItem::DeactivateConsole) + 1;
}
static_assert(rows_follow_the_items(), "one row per menu item, in the enumeration's order");

}  // namespace

// There is no range check, so `item` must be a real enumerator; the static_assert above makes sure
// that each one up to DeactivateConsole has its row.
static const MenuEntry& menu_entry(DebugMenuItem item) { return menu_entries[static_cast<int>(item)]; }

// Save slots of the Quick Save/Load menu: #1 is this slot, #2 and #3 the
// two after it.
static constexpr int DBG_QUICK_SLOT = 1337;

// Posts the same event that closing the window produces instead of ending the program here. The
// GUI frame being built is finished normally, and the quit is dealt with when events are next
// read.
static void push_quit_event() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

// Leaves full screen, then sizes and centres the window on its desktop.
static void set_window_size(int w, int h) {
  // The order of the SDL calls matters. A full-screen window takes its size from the display, so
  // full screen is left first; the centre is worked out from the window's size, so the position is
  // set after the resize.
  if (g_display == nullptr || g_display->window == nullptr) return;
  SDL_SetWindowFullscreen(g_display->window, 0);
  SDL_SetWindowSize(g_display->window, w, h);
  SDL_SetWindowPosition(g_display->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// Scripts and looping sounds of the running game are dropped only once the
// slot is known to be readable: a missing slot would otherwise leave the
// game without any script.
static void quick_load(int slot) {
  // The test comes before anything is torn down, and a failed test returns with the running game
  // untouched. After it the old scripts and repeating sounds go first, then the slot is loaded,
  // and the status bar is drawn last from the loaded values.
  if (!game_exist(slot)) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "💾 Quick save slot %d cannot be read; the game goes on", slot);
    return;
  }
  scripting_kill_all_scripts_for_real();
  kill_repeat_sounds_all();
  load_game(slot);
  if (pupdate_status != nullptr) *pupdate_status = 1;
  draw_status_all();
}

// One rule for two users: menu_item() greys out what this refuses, and dbg_menu_choose() checks it
// again, so an item chosen by a direct call without any GUI obeys the same conditions.
bool dbg_menu_enabled(DebugMenuItem item) {
  switch (item) {
    // Both effects are described in the table as true colour only, so in the 256-colour mode the
    // items are greyed out.
    case DebugMenuItem::SmoothShadows:
    case DebugMenuItem::SmoothFade:
      return truecolor != 0;
    case DebugMenuItem::EditorOverrides:
    case DebugMenuItem::Tiles:
    case DebugMenuItem::MagicAndItems:
      return mode == MODE_PLAY;
    // Saving and loading need a game to act on, so the start and title modes are excluded. Unlike
    // the three items above, the quick slots are not limited to MODE_PLAY.
    case DebugMenuItem::QuickSave1:
    case DebugMenuItem::QuickSave2:
    case DebugMenuItem::QuickSave3:
    case DebugMenuItem::QuickLoad1:
    case DebugMenuItem::QuickLoad2:
    case DebugMenuItem::QuickLoad3:
      return mode != MODE_START && mode != MODE_TITLE_SCREEN;
    default:
      return true;
  }
}

// Action items have neither pointer set and always count as unchecked.
bool dbg_menu_checked(DebugMenuItem item) {
  const MenuEntry& entry = menu_entry(item);
  if (entry.toggles_switch != nullptr) return *entry.toggles_switch;
  if (entry.toggles_setting != nullptr) return *entry.toggles_setting;
  return false;
}

// Runs a menu item from start to finish and needs no GUI, so it can be called directly. A disabled
// item does nothing at all: its flag is not flipped and its action is not run. Items that only
// open a window or flip a setting are finished after the two toggle lines and end in the default
// case.
void dbg_menu_choose(DebugMenuItem item) {
  if (!dbg_menu_enabled(item)) return;
  const MenuEntry& entry = menu_entry(item);
  if (entry.toggles_switch != nullptr) *entry.toggles_switch = !*entry.toggles_switch;
  if (entry.toggles_setting != nullptr) *entry.toggles_setting = !*entry.toggles_setting;
  switch (item) {
    case DebugMenuItem::HideInterface:
      log_debug_off();
      break;
    case DebugMenuItem::Restart:
      game_restart();
      break;
    case DebugMenuItem::Quit:
      push_quit_event();
      break;
    case DebugMenuItem::LogErrorsOnly:
      log_debug_on(0);
      break;
    case DebugMenuItem::LogStandard:
      log_debug_on(1);
      break;
    case DebugMenuItem::LogVerbose:
      log_debug_on(2);
      break;
    // The flag has already been flipped above, so the sprites are placed and the background is
    // drawn again under the new value. Without this the picture would keep showing the old choice
    // until the screen is next built.
    case DebugMenuItem::DrawInvisibleSprites:
      game_place_sprites_background();
      draw_screen_game_background();
      break;
    case DebugMenuItem::Window640:
      set_window_size(640, 480);
      break;
    case DebugMenuItem::Window1280:
      set_window_size(1280, 960);
      break;
    case DebugMenuItem::Window1920:
      set_window_size(1920, 1440);
      break;
    case DebugMenuItem::ToggleFullScreen:
      if (g_display != nullptr) g_display->toggleFullScreen();
      break;
    // This is not a toggle: the border is taken away each time the item is chosen, and no item in
    // the table puts it back.
    case DebugMenuItem::Borderless:
      if (g_display != nullptr && g_display->window != nullptr) SDL_SetWindowBordered(g_display->window, SDL_FALSE);
      break;
    case DebugMenuItem::NormalSpeed:
      game_set_normal_speed();
      break;
    case DebugMenuItem::HighSpeed:
      game_set_high_speed();
      break;
    case DebugMenuItem::SlowSpeed:
      game_set_slow_speed();
      break;
    // Slot numbers are worked out from DBG_QUICK_SLOT, so menu entry #3 saves to 1337 + 2 = 1339.
    // The load cases below must use the same offsets, or an entry would load what another one
    // saved.
    case DebugMenuItem::QuickSave1:
      save_game(DBG_QUICK_SLOT);
      break;
    case DebugMenuItem::QuickSave2:
      save_game(DBG_QUICK_SLOT + 1);
      break;
    case DebugMenuItem::QuickSave3:
      save_game(DBG_QUICK_SLOT + 2);
      break;
    case DebugMenuItem::QuickLoad1:
      quick_load(DBG_QUICK_SLOT);
      break;
    case DebugMenuItem::QuickLoad2:
      quick_load(DBG_QUICK_SLOT + 1);
      break;
    case DebugMenuItem::QuickLoad3:
      quick_load(DBG_QUICK_SLOT + 2);
      break;
    case DebugMenuItem::DeactivateConsole:
      pluxc_console_hide();
      break;
    default:
      break;
  }
}

// ImGui draws the item and reports the click; the effect is left to dbg_menu_choose(). A disabled
// item never reports a click. The check mark is asked for only on rows with a toggle pointer.
static void menu_item(DebugMenuItem item) {
  const MenuEntry& entry = menu_entry(item);
  bool toggle = entry.toggles_switch != nullptr || entry.toggles_setting != nullptr;
  if (ImGui::MenuItem(entry.label, entry.shortcut, toggle && dbg_menu_checked(item), dbg_menu_enabled(item)))
    dbg_menu_choose(item);
}

static void menu_items(std::initializer_list<DebugMenuItem> items) {
  for (DebugMenuItem item : items) menu_item(item);
}

// The pattern shared by the menu functions below: BeginMenu() returns false while the menu is
// closed, and EndMenu() may be called only after it returned true, hence the early return.
static void file_menu() {
  if (!ImGui::BeginMenu("File")) return;
  menu_items({DebugMenuItem::HideInterface, DebugMenuItem::Pause, DebugMenuItem::Restart, DebugMenuItem::Quit});
  ImGui::EndMenu();
}

static void debug_menu() {
  if (!ImGui::BeginMenu("Debug")) return;
  menu_item(DebugMenuItem::DeveloperMode);
  ImGui::Separator();
  menu_items({DebugMenuItem::InfoOverlay, DebugMenuItem::DebugLog});
  // Read after the Developer mode item has been handled, so choosing that item changes the rest of
  // this menu, and the developer menus of the menu bar, within the same frame.
  if (dbg.devmode) {
    menu_items({DebugMenuItem::GamePopout, DebugMenuItem::UltimateCheat});
    ImGui::Separator();
    menu_item(DebugMenuItem::ConsolePause);
    if (ImGui::BeginMenu("Log Level")) {
      menu_items({DebugMenuItem::LogErrorsOnly, DebugMenuItem::LogStandard, DebugMenuItem::LogVerbose});
      ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Visual options")) {
      menu_items({DebugMenuItem::RenderGame, DebugMenuItem::PinkSquares, DebugMenuItem::HardnessOverlay});
      ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Sprite rendering")) {
      menu_items({DebugMenuItem::DrawInvisibleSprites, DebugMenuItem::IgnoreVisions});
      ImGui::EndMenu();
    }
  }
  ImGui::EndMenu();
}

static void display_menu() {
  if (!ImGui::BeginMenu("Display")) return;
  menu_items({DebugMenuItem::TextureFiltering, DebugMenuItem::IgnoreAspectRatio, DebugMenuItem::ScreenTransition,
              DebugMenuItem::SmoothShadows, DebugMenuItem::SmoothFade});
  ImGui::Separator();
  ImGui::TextDisabled("Windowed Resolution");
  menu_items({DebugMenuItem::Window640, DebugMenuItem::Window1280, DebugMenuItem::Window1920});
  ImGui::Separator();
  menu_items({DebugMenuItem::ToggleFullScreen, DebugMenuItem::Borderless});
  ImGui::EndMenu();
}

static void system_menu() {
  if (!ImGui::BeginMenu("System")) return;
  menu_items({DebugMenuItem::Gamepad, DebugMenuItem::Audio});
  ImGui::Separator();
  menu_item(DebugMenuItem::SystemInformation);
  ImGui::EndMenu();
}

static void engine_data_menu() {
  if (!ImGui::BeginMenu("Engine Data")) return;
  menu_items({DebugMenuItem::Sprites, DebugMenuItem::Variables, DebugMenuItem::Scripts, DebugMenuItem::EditorOverrides,
              DebugMenuItem::Tiles, DebugMenuItem::MagicAndItems});
  ImGui::Separator();
  menu_items({DebugMenuItem::MapIndex, DebugMenuItem::HardDat, DebugMenuItem::PluxIni, DebugMenuItem::ColourPalette});
  ImGui::EndMenu();
}

static void speed_menu() {
  if (!ImGui::BeginMenu("Speed")) return;
  menu_items({DebugMenuItem::NormalSpeed, DebugMenuItem::HighSpeed, DebugMenuItem::SlowSpeed});
  ImGui::EndMenu();
}

static void quick_save_menu() {
  if (!ImGui::BeginMenu("Quick Save/Load")) return;
  menu_items({DebugMenuItem::QuickSave1, DebugMenuItem::QuickSave2, DebugMenuItem::QuickSave3});
  ImGui::Separator();
  menu_items({DebugMenuItem::QuickLoad1, DebugMenuItem::QuickLoad2, DebugMenuItem::QuickLoad3});
  ImGui::EndMenu();
}

static void help_menu() {
  if (!ImGui::BeginMenu("Help")) return;
  menu_items({DebugMenuItem::HelpContents, DebugMenuItem::About});
  ImGui::EndMenu();
}

static void dbg_menu_bar() {
  if (!ImGui::BeginMainMenuBar()) return;
  file_menu();
  debug_menu();
  display_menu();
  system_menu();
  if (dbg.devmode) {
    engine_data_menu();
    speed_menu();
    quick_save_menu();
  }
  help_menu();
  // The console test comes first, so the extra menu takes no place in the bar while the console is
  // closed. Its only item calls pluxc_console_hide(), as the "Off" button of the console line
  // does.
  if (console_active && ImGui::BeginMenu("Warning! Console Active!")) {
    menu_item(DebugMenuItem::DeactivateConsole);
    ImGui::EndMenu();
  }
  ImGui::EndMainMenuBar();
}

// ---- Console lines ----

char debugbuf[128];
// Like debugbuf, this holds up to 127 characters and the terminator. The overlay and the Log
// window both edit these two buffers, so text begun in one of them shows up in the other. The
// submit functions take no text argument; they run what the buffer holds.
char luabuf[128];

namespace {
// Lines in the order they ran; positions index it, -1 = not browsing.
struct ConsoleHistory {
  // Entries are added as they were typed, repeated and empty lines included, and stay until
  // dbg_imgui_reset() replaces the whole history.
  std::vector<std::string> lines;
  int position = -1;
};
ConsoleHistory PluxcHistory;
ConsoleHistory LuaHistory;
}  // namespace

// Up walks from the newest entry to the oldest, then shows an empty line;
// Down walks back and shows an empty line after the newest. The position is
// kept within the history so that no step reads outside it.
static int browse_history(ConsoleHistory& history, ImGuiInputTextCallbackData* data) {
  // With three entries, Up goes to 2, 1, 0 and then -1, the empty line, from where the next Up
  // starts at 2 again. Down from the empty line goes to 0, the oldest entry. With no entries both
  // keys end at -1, because 0 is already past the count.
  if (data == nullptr || data->EventFlag != ImGuiInputTextFlags_CallbackHistory) return 0;
  const int count = static_cast<int>(history.lines.size());
  int& position = history.position;
  if (data->EventKey == ImGuiKey_UpArrow)
    position = position == -1 ? count - 1 : position - 1;
  else if (data->EventKey == ImGuiKey_DownArrow)
    position = position + 1;
  if (position < 0 || position >= count) position = -1;
  // While a field is being edited ImGui works on its own copy of the text, so the line has to be
  // changed through the callback data; a direct write to the console buffer would be overwritten.
  // The entries came from buffers of the same size, so a recalled line fits.
  data->DeleteChars(0, data->BufTextLen);
  if (position != -1) data->InsertChars(0, history.lines[position].c_str());
  return 0;
}

int PluxcConsoleCallback(ImGuiInputTextCallbackData* data) { return browse_history(PluxcHistory, data); }
int LuaConsoleCallback(ImGuiInputTextCallbackData* data) { return browse_history(LuaHistory, data); }

// The buffer is cleared last because both running the line and storing it read from it. Resetting
// the position makes the next Up start at the line just entered. `remember` is false for lines
// sent from the Log window.
void dbg_console_submit_pluxc(bool remember) {
  pluxc_execute_one_liner(debugbuf);
  if (remember) {
    PluxcHistory.position = -1;
    PluxcHistory.lines.emplace_back(debugbuf);
  }
  debugbuf[0] = '\0';
}

// Unlike the PluxC line there is no choice here: a Lua line goes into the history whether it came
// from the overlay or from the Log window.
void dbg_console_submit_lua() {
  pluxlua_execute_one_liner(luabuf);
  LuaHistory.position = -1;
  LuaHistory.lines.emplace_back(luabuf);
  luabuf[0] = '\0';
}

// One console input line; true when Enter was pressed in it. Escape empties
// the line (the GUI alone would put back what it held before editing).
static bool console_line(const char* label, char* buffer, int size, ImGuiInputTextCallback callback) {
  // EnterReturnsTrue makes InputText() report only the Enter key and not each edit, so a
  // half-typed line is never run. CallbackHistory sends the Up and Down keys to the callback,
  // which would otherwise not be called for them.
  const ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackHistory;
  bool entered = ImGui::InputText(label, buffer, static_cast<size_t>(size), flags, callback);
  // IsItemDeactivated() is true only on the frame in which the field stops being edited, so an
  // Escape pressed elsewhere leaves the buffer alone. This has to follow InputText() directly,
  // because it asks about the last item drawn.
  if (ImGui::IsItemDeactivated() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) buffer[0] = '\0';
  return entered;
}

// The console lines of the overlay, or of the Log window (`in_overlay`
// false), which has no "Off" button and keeps no PluxC history.
static void dbg_console_lines(bool in_overlay) {
  if (pluxc_enabled) {
    if (console_line("PluxC Console", debugbuf, sizeof debugbuf, PluxcConsoleCallback)) {
      ImGui::SetItemDefaultFocus();
      dbg_console_submit_pluxc(in_overlay);
    }
    if (in_overlay) {
      ImGui::SameLine();
      if (ImGui::SmallButton("Off")) pluxc_console_hide();
    }
  }
  if (pluxlua_enabled) {
    if (console_line("Lua Console", luabuf, sizeof luabuf, LuaConsoleCallback)) dbg_console_submit_lua();
    // The PluxC line already carries an "Off" button when it is shown, so the Lua line gets one
    // only when it stands alone. Two buttons with the same label in one window would also share
    // one ImGui ID.
    if (in_overlay && !pluxc_enabled) {
      ImGui::SameLine();
      if (ImGui::SmallButton("Off")) pluxc_console_hide();
    }
  }
}

// ---- Info overlay ----

const char* dbg_overlay_title() { return "Debug mode enabled. Alt+D to disable, Alt+C for console"; }

// The time per frame is the inverse of the rate: 60 FPS give "16.667 ms/frame (60.0 FPS)".
std::string dbg_overlay_frame_text(float fps) {
  return fmt::format("Application average {:.3f} ms/frame ({:.1f} FPS)", 1000.0f / fps, fps);
}

// The limits are checked from fast to slow: 50 and above is green, below 30 is red, and what
// remains is yellow. Exactly 30.0 is therefore yellow and exactly 50.0 is green.
DbgOverlayColour dbg_overlay_frame_colour(float fps) {
  if (fps >= 50.0f) return {0.1f, 1.0f, 0.0f};
  if (fps < 30.0f) return {1.0f, 0.0f, 0.0f};
  return {1.0f, 1.0f, 0.0f};
}

std::string dbg_overlay_sprite_text() {
  // Lets the line be made before the live sprite table has an entry 1; the default sprite's values
  // are shown then. In the same way a player map pointer that is not set counts as square 0.
  static const sp no_player;
  const sp& player = spr.size() > 1 ? spr[1] : no_player;
  int square = pplayer_map != nullptr ? *pplayer_map : 0;
  return fmt::format("Sprites: {} Moveman X{} X{}: Speed: {} Y{} Y{}, Screen: {} ({})", last_sprite_created,
                     player.lpx[0], player.lpy[0], player.moveman, player.lpx[1], player.lpy[1], square,
                     g_questlet.map.loc_at(square));
}

static constexpr float OVERLAY_MARGIN = 10.0f;

// A corner 0..3 pins the overlay inside the work area: bit 0 the right edge,
// bit 1 the bottom. -1 lets it stay where it was dragged.
static ImGuiWindowFlags place_overlay() {
  // Besides the flags this leaves a position and a background alpha for the next window, so it
  // must run before that window's Begin. dbg_info_overlay() calls it as an argument of Begin,
  // which guarantees the order.
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                           ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                           ImGuiWindowFlags_NoNav;
  if (dbg.corner >= 0 && dbg.corner <= 3) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    bool right = (dbg.corner & 1) != 0;
    bool bottom = (dbg.corner & 2) != 0;
    // For a work area at (0, 20) of 640 x 460 pixels, corner 3 has both bits set and gives (640 -
    // 10, 20 + 460 - 10) = (630, 470), while corner 0 gives (10, 30). The work area leaves out the
    // main menu bar, so a pinned overlay does not slide under it.
    ImVec2 position(
        right ? viewport->WorkPos.x + viewport->WorkSize.x - OVERLAY_MARGIN : viewport->WorkPos.x + OVERLAY_MARGIN,
        bottom ? viewport->WorkPos.y + viewport->WorkSize.y - OVERLAY_MARGIN : viewport->WorkPos.y + OVERLAY_MARGIN);
    // The last argument says which point of the window lands on the position: (1, 1) is its own
    // bottom right corner. An overlay that grows with its text then grows into the screen and not
    // past the edge. The position is forced on each frame, so dragging is switched off along with
    // it.
    ImGui::SetNextWindowPos(position, ImGuiCond_Always, ImVec2(right ? 1.0f : 0.0f, bottom ? 1.0f : 0.0f));
    flags |= ImGuiWindowFlags_NoMove;
  }
  ImGui::SetNextWindowBgAlpha(0.35f);
  return flags;
}

static void overlay_context_menu() {
  if (!ImGui::BeginPopupContextWindow()) return;
  // "Custom" stores -1, which unpins the overlay: it stays where the last corner put it and can be
  // dragged from there.
  static const struct {
    const char* label;
    int corner;
  } corners[] = {{"Custom", -1}, {"Top-left", 0}, {"Top-right", 1}, {"Bottom-left", 2}, {"Bottom-right", 3}};
  for (const auto& choice : corners)
    if (ImGui::MenuItem(choice.label, nullptr, dbg.corner == choice.corner)) dbg.corner = choice.corner;
  // Closing clears the same setting that the Info overlay menu item flips. With the console open
  // and the Log window closed, dbg_imgui() switches it on again at the end of the frame, since the
  // console line would otherwise be out of sight.
  if (ImGui::MenuItem("Close")) dbg.dswitch = false;
  ImGui::EndPopup();
}

static void dbg_info_overlay() {
  if (ImGui::Begin("Example: Simple overlay", nullptr, place_overlay())) {
    ImGui::TextUnformatted(dbg_overlay_title());
    ImGui::Separator();
    // ImGui's own average over recent frames, not the time of this single frame, so the number and
    // its colour do not flicker with one slow frame.
    const float fps = ImGui::GetIO().Framerate;
    const DbgOverlayColour colour = dbg_overlay_frame_colour(fps);
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(colour.r, colour.g, colour.b, 1.0f));
    ImGui::TextUnformatted(dbg_overlay_frame_text(fps).c_str());
    ImGui::PopStyleColor();
    ImGui::TextUnformatted(dbg_overlay_sprite_text().c_str());
    ImGui::TextUnformatted(log_getLastLog().c_str());
    if (console_active) {
      // Set again on each frame in which the overlay is drawn with the console open, so the game
      // stays stopped even if the Pause item is chosen meanwhile. dbg_imgui() lets it run again
      // once the console is closed.
      if (dbg.debug_conpause) debug_paused = true;
      dbg_console_lines(true);
    }
    overlay_context_menu();
  }
  // Begin and End always come in pairs, even when Begin returns false for a collapsed or hidden
  // window. The windows of this file keep End outside the if, or call it in their early return.
  ImGui::End();
}

// ---- Hardness overlay ----

// Reference palette entries the overlay paints each kind of hardness with.
static constexpr int HARD_COLOUR_HARD = 1;
static constexpr int HARD_COLOUR_LOW = 128;
static constexpr int HARD_COLOUR_THREE = 45;
static constexpr int HARD_COLOUR_WARP = 20;
static constexpr int HARD_COLOUR_SPRITE = 23;

// The palette entry of hardness value `v`, or -1 when it is not painted. A
// map sprite number past the screen's placed sprites counts as no warp.
static int hardness_colour(unsigned char v) {
  // Values 1 to 3 are kinds of hardness; values above 100 carry a map sprite number, so 107 stands
  // for sprite 7 of the current screen. The remaining values, 0 and 4 to 100, give -1 and are left
  // unpainted.
  if (v == 1) return HARD_COLOUR_HARD;
  if (v == 2) return HARD_COLOUR_LOW;
  if (v == 3) return HARD_COLOUR_THREE;
  if (v > 100) {
    const editor_sprite* sprite = cur_ed_screen.sprite_at(v - 100);
    return sprite != nullptr && sprite->is_warp == 1 ? HARD_COLOUR_WARP : HARD_COLOUR_SPRITE;
  }
  return -1;
}

// Runs of equal colour along a row are filled as one rectangle: the same
// pixels as one fill per cell, at a fraction of the calls.
void dbg_draw_hardness_overlay() {
  // Walks the rows of the hit map and gathers neighbours of equal colour. The unpainted colour -1
  // forms runs too, which are skipped as a whole.
  if (IOGFX_backbuffer == nullptr) return;
  for (int y = 0; y < playy; y++) {
    int x = 0;
    // The hit map's column 0 is the screen's column playl, so the walk covers playx - playl
    // columns and playl is added back when painting. With playl at 20, equal colours in columns 10
    // to 14 stop the inner loop at end = 15 and give a rectangle at x = 30 that is 5 wide.
    while (x < playx - playl) {
      int colour = hardness_colour(screen_hitmap[x][y]);
      // Starting one past x means that each turn moves on by at least one column, so the loop
      // always comes to an end.
      int end = x + 1;
      while (end < playx - playl && hardness_colour(screen_hitmap[end][y]) == colour) end++;
      if (colour >= 0) {
        SDL_Rect cells{playl + x, y, end - x, 1};
        // Looked up at drawing time, so a changed reference palette changes the overlay's colours
        // as well.
        const SDL_Color& c = GFX_ref_pal[colour];
        IOGFX_backbuffer->fillRect(&cells, c.r, c.g, c.b);
      }
      x = end;
    }
  }
}

// ---- Help and About ----

static void dbg_window_help() {
  if (ImGui::Begin("A Brief Description of Quoddle", &helpbox)) {
    const char* heading = nullptr;
    for (const MenuEntry& entry : menu_entries) {
      // The rows of one menu stand next to each other in the table, so comparing with the previous
      // heading is enough to print each heading once. The text is compared, not the pointer,
      // because equal string literals need not share an address.
      if (heading == nullptr || std::strcmp(heading, entry.menu) != 0) {
        heading = entry.menu;
        ImGui::Separator();
        ImGui::TextUnformatted(heading);
      }
      ImGui::BulletText("%s: %s", entry.label, entry.help);
    }
  }
  ImGui::End();
}

static void dbg_window_about() {
  if (ImGui::Begin("About", &aboutbox, ImGuiWindowFlags_AlwaysAutoResize)) {
    ImGui::TextUnformatted(APP_TITLE);
    ImGui::TextUnformatted(dversion_string);
    ImGui::Separator();
    ImGui::TextUnformatted("Written by the Quoddle developers.");
    ImGui::TextUnformatted("Built with SDL2, Dear ImGui, Lua, OpenAL Soft, spdlog and fmt.");
    ImGui::Separator();
    ImGui::TextUnformatted("This program is free software: you can redistribute it and/or modify it under the");
    ImGui::TextUnformatted("terms of the GNU General Public License, version 3 or later. It comes with");
    ImGui::TextUnformatted("ABSOLUTELY NO WARRANTY.");
    if (ImGui::SmallButton("Okay")) {
      // The window is still completed in this frame; dbg_imgui() sees the cleared flag on the next
      // one and no longer draws it.
      aboutbox = false;
      playsfx(paths_pkgdatafile("sneedle.mp3").c_str(), 0, 0);
    }
  }
  ImGui::End();
}

// ---- Inspection windows ----
// The Gamepad and Joystick, Log, Ultimate Cheat, Scripts, Variables, Audio
// Settings and System Information windows. Every control calls one small
// action (declared in the header), so the actions run without a GUI too.
// Nothing here writes a file; values typed into a field are clamped to the
// field's range before they reach an engine table.

// Window state, never stored.
static bool AutoScroll = true;
// The script slot whose text the Scripts window shows. The slot may have been emptied since it was
// chosen; dbg_script_text() then gives an empty string and the text box is left out.
static int myscript = 0;
static bool globinfo = false;
static int modorder = 0;
static char sfbuf[128];
static int spfreq = 0, spdec = 0, spspeed = 0, spwave = 0;

// Typing a number into a slider (Ctrl+click) stays inside the slider's range.
static constexpr ImGuiSliderFlags DBG_CLAMPED = ImGuiSliderFlags_AlwaysClamp;

// A check box on a stored flag: the flag's byte changes only when clicked.
// Shared by every tool window.
static bool dbg_checkbox(const char* label, settings_flag& flag) {
  // ImGui edits the local copy, and the flag is written only after a click. The result tells a
  // caller that the flag has just changed.
  bool on = flag;
  if (!ImGui::Checkbox(label, &on)) return false;
  flag = on;
  return true;
}

// SDL answers null for a driver or name it does not know.
static const char* dbg_text_or_none(const char* text) { return text != nullptr ? text : "none"; }

// A heading line of a window's part.
static void dbg_heading(const char* text) {
  ImGui::Spacing();
  ImGui::TextUnformatted(text);
  ImGui::Separator();
}

// -- Gamepad and Joystick

static constexpr const char* DBG_CONTROLLER_DB = "gamecontrollerdb.txt";

void dbg_gamepad_reinitialise() {
  joystick = 1;
  input_init();
}

void dbg_gamepad_test_rumble() {
  // The controller interface is preferred, and the plain joystick calls are used for a device that
  // SDL does not know as a game controller. The triggers run for 900 ms against 500 ms for the
  // motors, so the last 400 ms are felt in the triggers alone. Devices without trigger motors make
  // the second call fail, which is ignored.
  static constexpr Uint16 FULL = 0xFFFF;
  static constexpr Uint32 MOTORS_MS = 500;
  static constexpr Uint32 TRIGGERS_MS = 900;
  if (jcontroller != nullptr) {
    SDL_GameControllerRumble(jcontroller, FULL, FULL, MOTORS_MS);
    SDL_GameControllerRumbleTriggers(jcontroller, FULL, FULL, TRIGGERS_MS);
  } else if (jinfo != nullptr) {
    SDL_JoystickRumble(jinfo, FULL, FULL, MOTORS_MS);
    SDL_JoystickRumbleTriggers(jinfo, FULL, FULL, TRIGGERS_MS);
  }
}

// Returns how many mappings SDL added, or -1 when the file cannot be opened or read. A result of 0
// is no error. The name has no folder, so the file is looked for in the working directory.
int dbg_gamepad_reload_button_map() {
  SDL_RWops* file = SDL_RWFromFile(DBG_CONTROLLER_DB, "rb");
  if (file == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🎮 Could not open %s: %s", DBG_CONTROLLER_DB, SDL_GetError());
    return -1;
  }
  // The 1 hands the file over to SDL, which closes it whether or not the reading succeeds; closing
  // it here as well would free it twice.
  const int added = SDL_GameControllerAddMappingsFromRW(file, 1);
  if (added < 0)
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🎮 Could not read %s: %s", DBG_CONTROLLER_DB, SDL_GetError());
  return added;
}

static void dbg_window_gamepad() {
  if (ImGui::Begin("Gamepad and Joystick", &keeb)) {
    if (ImGui::Button("Reinitialise input")) dbg_gamepad_reinitialise();
    if (jinfo != nullptr) {
      ImGui::Text("Detected Name: %s", dbg_text_or_none(SDL_JoystickName(jinfo)));
      // SDL allocates this string for the caller, so it is freed right after it has been printed.
      // It is null when the joystick is not a game controller; the text then reads "none", and
      // SDL_free() accepts null.
      char* mapping = jcontroller != nullptr ? SDL_GameControllerMapping(jcontroller) : nullptr;
      ImGui::Text("Button map loaded: %s", dbg_text_or_none(mapping));
      SDL_free(mapping);
      if (SDL_JoystickHasRumble(jinfo)) {
        if (ImGui::Button("Test rumble")) dbg_gamepad_test_rumble();
        dbg_checkbox("Rumble when hurt", dbg.jrumble);
      }
      if (ImGui::Button("Reload button map")) dbg_gamepad_reload_button_map();
    } else {
      ImGui::TextUnformatted("Joystick/Gamepad could not be found");
    }
  }
  ImGui::End();
}

// -- Log

void dbg_log_copy_last() { ImGui::SetClipboardText(log_getLastLog().c_str()); }

void dbg_log_copy_all() {
  std::string all;
  // The text is copied inside the callback, so nothing points into the log's buffer once the call
  // has returned. The string also adds the terminating zero that the clipboard call needs and a
  // string_view does not promise.
  log_read_buffer([&all](std::string_view text) { all.assign(text); });
  ImGui::SetClipboardText(all.c_str());
}

static void dbg_window_log() {
  if (!begin_window_with_filling_region("Log", &logwindow, LOG_WINDOW_SIZE)) {
    ImGui::End();
    return;
  }
  static constexpr std::pair<const char*, int> LEVELS[] = {
      {"Errors Only", 0}, {"All Debug and Application Info", 1}, {"Verbose", 2}};
  ImGui::TextUnformatted("Log Level:");
  // The levels are the numbers that the Log Level menu passes to log_debug_on(): 0, 1 and 2.
  for (const auto& [label, level] : LEVELS) {
    ImGui::SameLine();
    if (ImGui::Button(label)) log_debug_on(level);
  }
  ImGui::SameLine();
  dbg_checkbox("Coloured stdout", dbg.debug_coltext);
  ImGui::Separator();

  const std::pair<const char*, settings_flag*> logged[] = {{"Meminfo", &dbg.debug_meminfo},
                                                           {"Boot", &dbg.debug_scripboot},
                                                           {"'Bad pic' warnings", &dbg.debug_badpic},
                                                           {"Returnint values", &dbg.debug_returnint}};
  ImGui::TextUnformatted("Log:");
  for (const auto& [label, flag] : logged) {
    ImGui::SameLine();
    dbg_checkbox(label, *flag);
  }
  // The false argument leaves out the "Off" button and keeps PluxC lines out of the history. An
  // open Log window is also the reason why dbg_imgui() does not force the overlay open for the
  // console.
  if (console_active) dbg_console_lines(false);

  ImGui::Separator();
  ImGui::Checkbox("Auto-scroll", &AutoScroll);
  ImGui::SameLine();
  if (ImGui::Button("Clear")) log_clear_buffer();
  ImGui::SameLine();
  if (ImGui::Button("Copy last message to clipboard")) dbg_log_copy_last();
  ImGui::SameLine();
  if (ImGui::Button("Copy all to clipboard")) dbg_log_copy_all();

  ImGui::Separator();
  if (ImGui::BeginChild("scrolling", filling_region_size(FILLING_REGION_LINES), false,
                        ImGuiWindowFlags_HorizontalScrollbar)) {
    // Both ends of the text are passed because a string_view need not end in a zero. Printing it
    // unformatted also keeps percent signs in log messages from being read as format codes.
    log_read_buffer([](std::string_view text) { ImGui::TextUnformatted(text.data(), text.data() + text.size()); });
    // Called after the text, so the current position is the end of the log, and 1.0 puts it at the
    // bottom of the region. It is repeated on each frame, so reading older messages needs the box
    // unticked first.
    if (AutoScroll) ImGui::SetScrollHereY(1.0f);
  }
  // Unlike a menu or a table, a child region must be ended whatever BeginChild returned.
  ImGui::EndChild();
  ImGui::End();
}

// -- Ultimate Cheat

void dbg_cheat_refill_health() {
  // Nothing is copied unless both pointers are set; the status bar is drawn in either case.
  if (plife != nullptr && plifemax != nullptr) *plife = *plifemax;
  draw_status_all();
}

void dbg_cheat_unlock_screen() { screenlock = 0; }

bool dbg_cheat_load_draw_screen() {
  if (pplayer_map == nullptr) return false;
  // A square without a screen record, or a record that cannot be read,
  // leaves the screen as it is rather than rebuilding it.
  if (game_load_screen(g_questlet.map.loc_at(*pplayer_map)) != 0) return false;
  draw_screen_game();
  return true;
}

void dbg_cheat_kill_enemies() {
  // Starts at 2, so the player in entry 1 is spared. The damage is set to exactly the remaining
  // hitpoints and left for the game to apply; nothing is removed here. What counts is hitpoints
  // above 0, so a sprite is hit whatever its brain is.
  const int end = std::min(MAX_LIVE_SPRITES, static_cast<int>(spr.size()));
  for (int i = 2; i < end; i++)
    if (spr[i].hitpoints > 0) spr[i].damage = spr[i].hitpoints;
}

void dbg_cheat_unfreeze_player() { spr[1].freeze = 0; }

namespace {

// One row gives a slider its label and its range. The same range limits dbg_cheat_set(), so a
// value set without the GUI obeys it too.
struct CheatSlider {
  DbgCheatValue value;
  const char* label;
  int min;
  int max;  // Life ends at the current lifemax instead
};

// The 0 given as the maximum for Life is never used, because cheat_max() works that one out from
// lifemax. Lifemax and Level start at 1, so neither can be set to 0 here.
const CheatSlider cheat_sliders[] = {
    {DbgCheatValue::Gold, "Gold", 0, 99000},
    {DbgCheatValue::Attack, "Attack", 0, 999},
    {DbgCheatValue::Defense, "Defense", 0, 999},
    {DbgCheatValue::Magic, "Magic", 0, 999},
    {DbgCheatValue::Life, "Life", 0, 0},
    {DbgCheatValue::Lifemax, "Lifemax", 1, 500},
    {DbgCheatValue::Level, "Level", 1, 32},
    {DbgCheatValue::MapScreen, "Map Screen", 1, 768},
    {DbgCheatValue::WalkSpeed, "Walk Speed (lower is faster)", 0, 5},
    {DbgCheatValue::ScreenX, "Screen X", 0, 620},
    {DbgCheatValue::ScreenY, "Screen Y", -1, 400},
};

}  // namespace

// Null while the engine variables are not bound.
static int* cheat_target(DbgCheatValue value) {
  // The stat cases hand back pointers that may still be null, while the walk speed and the two
  // coordinates are addresses of existing variables. Callers must test the result: the window
  // skips such a slider and dbg_cheat_set() does nothing.
  switch (value) {
    case DbgCheatValue::Gold:
      return pgold;
    case DbgCheatValue::Attack:
      return pstrength;
    case DbgCheatValue::Defense:
      return pdefense;
    case DbgCheatValue::Magic:
      return pmagic;
    case DbgCheatValue::Life:
      return plife;
    case DbgCheatValue::Lifemax:
      return plifemax;
    case DbgCheatValue::Level:
      return plevel;
    case DbgCheatValue::MapScreen:
      return pplayer_map;
    case DbgCheatValue::WalkSpeed:
      return &pluxspeed;
    case DbgCheatValue::ScreenX:
      return &spr[1].x;
    case DbgCheatValue::ScreenY:
      return &spr[1].y;
  }
  return nullptr;
}

// A script may leave lifemax below 0; the range never ends below its start.
static int cheat_max(const CheatSlider& slider) {
  // With lifemax at 30 the Life slider runs from 0 to 30; with lifemax at -5 it runs from 0 to 0.
  // An end below the start would also break std::clamp(), which requires an ordered range.
  if (slider.value != DbgCheatValue::Life) return slider.max;
  return plifemax != nullptr ? std::max(slider.min, *plifemax) : slider.min;
}

// The search result is used without a test for the end of the table, so each DbgCheatValue must
// have its row above. Adding a value means adding the row and a case in cheat_target().
static const CheatSlider& cheat_slider(DbgCheatValue value) {
  return *std::find_if(std::begin(cheat_sliders), std::end(cheat_sliders),
                       [value](const CheatSlider& s) { return s.value == value; });
}

// The wanted number is pulled into the row's range: Level 50 becomes 32 and Lifemax 0 becomes 1.
// For Life the limit is the lifemax of this moment; lowering lifemax afterwards does not lower
// life.
void dbg_cheat_set(DbgCheatValue value, int wanted) {
  const CheatSlider& slider = cheat_slider(value);
  if (int* target = cheat_target(value)) *target = std::clamp(wanted, slider.min, cheat_max(slider));
}

static void dbg_window_ultimate_cheat() {
  if (!ImGui::Begin("Ultimater Cheat", &ultcheat)) {
    ImGui::End();
    return;
  }
  if (ImGui::Button("Refill health")) dbg_cheat_refill_health();
  ImGui::SameLine();
  if (ImGui::Button("Redraw status bar")) draw_status_all();
  ImGui::SameLine();
  if (ImGui::Button("Unlock screen")) dbg_cheat_unlock_screen();
  ImGui::SameLine();
  if (ImGui::Button("Load/Draw screen")) dbg_cheat_load_draw_screen();
  if (ImGui::Button("Kill enemies (no exp)")) dbg_cheat_kill_enemies();
  if (ImGui::Button("Unfreeze Sprite 1")) dbg_cheat_unfreeze_player();

  const std::pair<const char*, bool*> cheats[] = {{"Infinite health", &debug_infhp},
                                                  {"Infinite magic", &debug_magcharge},
                                                  {"Noclip", &debug_noclip},
                                                  {"Walk off screen", &debug_walkoff}};
  for (std::size_t i = 0; i < std::size(cheats); i++) {
    if (i > 0) ImGui::SameLine();
    ImGui::Checkbox(cheats[i].first, cheats[i].second);
  }

  ImGui::Separator();
  for (const CheatSlider& slider : cheat_sliders) {
    const int* target = cheat_target(slider.value);
    if (target == nullptr) continue;
    // The slider works on a copy, so merely showing a value never changes it: gold of 120000 set
    // by a script is displayed and left alone, although the slider ends at 99000. Only a moved
    // slider writes, and then through the clamping setter.
    int shown = *target;
    if (ImGui::SliderInt(slider.label, &shown, slider.min, cheat_max(slider), "%d", DBG_CLAMPED))
      dbg_cheat_set(slider.value, shown);
  }
  ImGui::End();
}

// -- Scripts

int dbg_scripts_in_use() {
  int used = 0;
  // The comparison counts as 1 or 0, so the sum is the number of occupied slots.
  for (int i = 0; i < MAX_SCRIPTS; i++) used += scripting_slot(i) != nullptr;
  return used;
}

// A slot without script data gives an empty string, which leaves the cell of the table blank.
std::string dbg_script_data_text(int script) {
  const refinfo* r = pluxc_refinfo(script);
  if (r == nullptr) return "";
  return fmt::format("line {}, offset {}/{}", r->debug_line, r->current, r->end);
}

// Returns a reference to avoid copying a whole script on each frame. The static empty string
// exists so that there is something lasting to refer to when the slot has no text. The text
// belongs to the script engine, so the reference should not be kept beyond the current use.
const std::string& dbg_script_text(int script) {
  static const std::string none;
  const std::string* text = pluxc_script_text(script);
  return text != nullptr ? *text : none;
}

void dbg_scripts_select(int script) { myscript = script; }
int dbg_scripts_selected() { return myscript; }

static void dbg_window_scripts() {
  if (!ImGui::Begin("Scrips in use", &scripfo, ImGuiWindowFlags_AlwaysAutoResize)) {
    ImGui::End();
    return;
  }
  if (ImGui::BeginTable("table2", 4, ImGuiTableFlags_Borders)) {
    for (const char* column : {"No.", "Name", "Sprite", "Data"}) ImGui::TableSetupColumn(column);
    ImGui::TableHeadersRow();
    for (int i = 0; i < MAX_SCRIPTS; i++) {
      const scriptinfo* info = scripting_slot(i);
      if (info == nullptr) continue;
      // Several slots can run a script of the same name, and the name is the button's label. The
      // slot number on the ID stack keeps those buttons apart.
      ImGui::PushID(i);
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      ImGui::Text("%d", i);
      ImGui::TableNextColumn();
      if (ImGui::Button(info->name.c_str())) dbg_scripts_select(i);
      ImGui::TableNextColumn();
      ImGui::Text("%d", info->sprite);
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(dbg_script_data_text(i).c_str());
      ImGui::PopID();
    }
    ImGui::EndTable();
  }
  // Read-only: the GUI never writes into the kept text.
  if (const std::string& text = dbg_script_text(myscript); !text.empty())
    ImGui::InputTextMultiline("##SelectedScript", const_cast<char*>(text.c_str()), text.size() + 1, ImVec2(0, 0),
                              ImGuiInputTextFlags_ReadOnly);
  ImGui::Separator();
  ImGui::TextUnformatted("Scrips to show:");
  ImGui::SameLine();
  const int used = dbg_scripts_in_use();
  ImGui::ProgressBar(static_cast<float>(used) / MAX_SCRIPTS, ImVec2(0, 0),
                     fmt::format("{}/{}", used, MAX_SCRIPTS).c_str());
  ImGui::End();
}

// -- Variables

int dbg_vars_in_use() {
  int active = 0;
  // Slot 0 is left out here and in dbg_variable_listed(), so the count and the table cover the
  // same slots.
  for (int i = 1; i < MAX_VARS; i++) active += play.var[i].active == 1;
  return active;
}

// Goes by the name and not by the active field: a slot whose name still begins with '&' is listed
// even when it is inactive, which is why the table has an Active column. Scope 0 marks a global,
// and the filter drops just those.
bool dbg_variable_listed(int index, bool hide_globals) {
  if (index < 1 || index >= MAX_VARS) return false;
  const varman& v = play.var[index];
  return v.name[0] == '&' && !(hide_globals && v.scope == 0);
}

void dbg_variables_hide_globals(bool hide) { globinfo = hide; }

static void dbg_window_variables() {
  if (!ImGui::Begin("Variables", &variableinfo, ImGuiWindowFlags_AlwaysAutoResize)) {
    ImGui::End();
    return;
  }
  ImGui::TextUnformatted("Vars in use");
  const int active = dbg_vars_in_use();
  ImGui::ProgressBar(static_cast<float>(active) / MAX_VARS, ImVec2(0, 0),
                     fmt::format("{}/{}", active, MAX_VARS).c_str());
  ImGui::Checkbox("Hide globals", &globinfo);
  if (ImGui::BeginTable("table5", 5, ImGuiTableFlags_Borders)) {
    for (const char* column : {"No.", "Name", "Value", "Active", "Scope"}) ImGui::TableSetupColumn(column);
    ImGui::TableHeadersRow();
    for (int i = 1; i < MAX_VARS; i++) {
      if (!dbg_variable_listed(i, globinfo)) continue;
      // Not const, because the number field below writes straight into the variable. A change
      // takes effect at once and has no range. The field's label "##value" shows no text and is
      // the same in each row; the ID pushed next tells them apart.
      varman& v = play.var[i];
      ImGui::PushID(i);
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      ImGui::Text("%d", i);
      ImGui::TableNextColumn();
      // A name read from a save game may fill its field without an end.
      ImGui::Text("%.*s", static_cast<int>(strnlen(v.name, sizeof v.name)), v.name);
      ImGui::TableNextColumn();
      ImGui::SetNextItemWidth(100);
      ImGui::InputInt("##value", &v.var, 1, 100);
      ImGui::TableNextColumn();
      ImGui::Text("%d", v.active);
      ImGui::TableNextColumn();
      ImGui::Text("%d", v.scope);
      ImGui::PopID();
    }
    ImGui::EndTable();
  }
  ImGui::End();
}

// -- Audio Settings

static constexpr float DBG_SFX_VOLUME_MAX = 2.0f;
static constexpr int DBG_MUSIC_VOLUME_MAX = MIX_MAX_VOLUME;

// Run at the start of each frame of the audio window, so volumes changed elsewhere show up in the
// sliders. A volume of -1 makes SDL_mixer report the music volume without changing it.
void dbg_audio_follow_volumes() {
  dbg.sfxvol = sfx_get_global_volume();
  dbg.musvol = Mix_VolumeMusic(-1);
}

// The clamped number is stored and sent on, so the setting and the mixer agree: 3.5 becomes 2.0 in
// both, and a negative volume becomes 0.
void dbg_audio_set_sfx_volume(float volume) {
  dbg.sfxvol = std::clamp(volume, 0.0f, DBG_SFX_VOLUME_MAX);
  sfx_set_global_volume(dbg.sfxvol);
}

void dbg_audio_set_music_volume(int volume) {
  dbg.musvol = std::clamp(volume, 0, DBG_MUSIC_VOLUME_MAX);
  Mix_VolumeMusic(dbg.musvol);
}

void dbg_audio_set_speech_params(int frequency, int declination, int speed, int waveform) {
  sfx_speech_params params;
  params.base_frequency = static_cast<float>(frequency);
  params.declination = static_cast<float>(declination);
  params.base_speed = static_cast<float>(speed);
  params.waveform = waveform;
  sfx_set_speech_params(params);
}

const char* dbg_audio_model_text(int model) {
  static constexpr const char* TEXTS[] = {"No attenuation", "Inverse distance model", "Linear"};
  return model >= 0 && model < static_cast<int>(std::size(TEXTS)) ? TEXTS[model] : nullptr;
}

// Takes every second value of the spectrum: bar 5 shows value 10. With 256 values, DBG_FFT_BARS
// must not exceed 128, or the index would run past the end.
std::array<float, DBG_FFT_BARS> dbg_audio_fft_bars() {
  const std::array<float, 256> spectrum = sfx_get_spectrum();
  std::array<float, DBG_FFT_BARS> bars{};
  for (int i = 0; i < DBG_FFT_BARS; i++) bars[i] = spectrum[2 * i];
  return bars;
}

// Does nothing but log the request; the player in use stays as it is.
void dbg_audio_choose_midi_player(int player) {
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🎹 MIDI player %d cannot be chosen with this music library", player);
}

void dbg_audio_choose_opl_emulator(int emulator) {
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🎹 OPL emulator %d cannot be chosen with this music library", emulator);
}

static void dbg_audio_volumes() {
  dbg_heading("Volume");
  float sfx = dbg.sfxvol;
  if (ImGui::SliderFloat("SFX", &sfx, 0.0f, DBG_SFX_VOLUME_MAX, "%.3f", DBG_CLAMPED)) dbg_audio_set_sfx_volume(sfx);
  int music = dbg.musvol;
  if (ImGui::SliderInt("Music", &music, 0, DBG_MUSIC_VOLUME_MAX, "%d", DBG_CLAMPED)) dbg_audio_set_music_volume(music);
  // Written straight into the setting, without an action function as the two volumes above have.
  ImGui::SliderFloat("Speech", &dbg.speevol, 0.5f, 6.0f, "%.3f", DBG_CLAMPED);
  dbg_checkbox("Speech synthesis narration of text", dbg.debug_speechsynth);
}

static void dbg_audio_music() {
  dbg_heading("Background Music");
  // Asked once, so the title block and the buttons below it agree within a frame, even if the
  // pattern slider acts on the music in between.
  const bool playing_now = something_playing() != 0;
  if (playing_now) {
    ImGui::Text("Title: %s", tag_title.c_str());
    ImGui::Text("Artist: %s", tag_artist.c_str());
    ImGui::Text("Album: %s", tag_album.c_str());
    ImGui::Text("Duration: %1.2f seconds", mus_duration);
  } else {
    ImGui::TextUnformatted("Nothing is playing at the moment");
  }
  static constexpr int PATTERN_ORDER_MAX = 128;
  // The first half of the condition keeps the slider from being drawn at all unless the current
  // music is a tracker module.
  if (mus_type == MUS_MOD &&
      ImGui::SliderInt("Set tracker pattern", &modorder, 0, PATTERN_ORDER_MAX, "%d", DBG_CLAMPED))
    play_modorder(modorder);
  if (playing_now) {
    if (ImGui::Button("Halt BGM")) bgm_quit();
    ImGui::SameLine();
    if (ImGui::Button("Rewind BGM")) Mix_RewindMusic();
    ImGui::SameLine();
    if (ImGui::Button("Pause BGM")) PauseMidi();
  }
  // Stands outside the test for playing music and asks the mixer itself, so the button is there
  // whenever the music is paused.
  if (Mix_PausedMusic() && ImGui::Button("Resume BGM")) ResumeMidi();
}

static void dbg_audio_effects() {
  dbg_heading("Sound Effects");
  if (dbg.devmode && ImGui::TreeNode("Speech parameters")) {
    ImGui::SliderInt("Frequency", &spfreq, 100, 8000, "%d", DBG_CLAMPED);
    ImGui::SliderInt("Declination", &spdec, 1, 10, "%d", DBG_CLAMPED);
    ImGui::SliderInt("Speed", &spspeed, 1, 20, "%d", DBG_CLAMPED);
    ImGui::SliderInt("Waveform", &spwave, 0, 6, "%d", DBG_CLAMPED);
    if (ImGui::Button("Set parameters")) dbg_audio_set_speech_params(spfreq, spdec, spspeed, spwave);
    ImGui::TreePop();
  }
  dbg_checkbox("Direction-based positional audio", dbg.debug_audiopos);
  dbg_checkbox("Positional audio distance delay", dbg.audiodelay);
  if (dbg.devmode && ImGui::TreeNode("Distance attenuation parameters")) {
    // These four sliders change the engine's own attenuation variables directly, so the effect can
    // be heard while dragging. Model 3 has no text in dbg_audio_model_text(), and no line is shown
    // for it.
    ImGui::SliderFloat("Attenuation", &atten, 0.0001f, 2.0f, "%.4f", DBG_CLAMPED);
    ImGui::SliderFloat("Distance Minimum", &dist_min, 0.01f, 50.0f, "%.2f", DBG_CLAMPED);
    ImGui::SliderFloat("Distance Max", &dist_max, 1.0f, 700.0f, "%.1f", DBG_CLAMPED);
    ImGui::SliderInt("Model", &dist_model, 0, 3, "%d", DBG_CLAMPED);
    if (const char* text = dbg_audio_model_text(dist_model)) ImGui::TextUnformatted(text);
    ImGui::TreePop();
  }

  static constexpr float PLOT_HEIGHT = 80.0f;
  const float width = ImGui::GetContentRegionAvail().x;
  const std::array<float, 256> wave = sfx_get_wave();
  ImGui::PlotLines("##Wave", wave.data(), static_cast<int>(wave.size()), 0, "Wave", -1.0f, 1.0f,
                   ImVec2(width, PLOT_HEIGHT));
  const std::array<float, DBG_FFT_BARS> bars = dbg_audio_fft_bars();
  ImGui::PlotHistogram("##FFT", bars.data(), DBG_FFT_BARS, 0, "FFT", 0.0f, 10.0f, ImVec2(width, PLOT_HEIGHT));

  const int voices = sfx_active_voice_count();
  ImGui::ProgressBar(static_cast<float>(voices) / SFX_AUDIBLE_VOICES, ImVec2(0, 0),
                     fmt::format("{}/{} Active Voices", voices, SFX_AUDIBLE_VOICES).c_str());
  if (ImGui::Button("Halt all SFX")) sfx_stop_all();
}

static void dbg_audio_mixer() {
  if (dbg.devmode) {
    dbg_heading("Audio decoders currently in use");
    const int decoders = Mix_GetNumMusicDecoders();
    for (int i = 0; i < decoders; i++) {
      if (i > 0) ImGui::SameLine();
      ImGui::Text("%s ", dbg_text_or_none(Mix_GetMusicDecoder(i)));
    }
    if (decoders <= 0) ImGui::TextUnformatted("No music decoders enabled. Sound is probably switched off.");
  }

  dbg_heading("MixerX Settings");
  // The path field is offered only while the mixer reports no SoundFont. Once one has been set,
  // the mixer returns it and the field gives way to the plain text.
  if (const char* fonts = Mix_GetSoundFonts()) {
    ImGui::Text("SoundFont in use: %s", fonts);
  } else {
    ImGui::InputText("SoundFont Path", sfbuf, sizeof sfbuf);
    ImGui::SameLine();
    if (ImGui::SmallButton("Set")) Mix_SetSoundFonts(sfbuf);
  }
  // Each button carries its own number, so the order on screen does not follow the numbers; the
  // third button, FluidSynth, passes 4.
  static constexpr std::pair<const char*, int> PLAYERS[] = {
      {"ADLMIDI", 0}, {"OPNMIDI", 3}, {"FluidSynth", 4}, {"TiMidity", 2}, {"System", 1}};
  ImGui::TextUnformatted("MIDI Backend:");
  for (const auto& [label, player] : PLAYERS) {
    ImGui::SameLine();
    if (ImGui::Button(label)) dbg_audio_choose_midi_player(player);
  }
  dbg_heading("ADLMIDI Emulator");
  static constexpr const char* EMULATORS[] = {"Nuked 1.8", "Nuked 1.7.4", "DOSBox", "Opal", "Java"};
  for (int i = 0; i < static_cast<int>(std::size(EMULATORS)); i++) {
    if (i > 0) ImGui::SameLine();
    if (ImGui::Button(EMULATORS[i])) dbg_audio_choose_opl_emulator(i);
  }
}

static void dbg_window_audio() {
  // Comes before the window is begun, so it also runs while the window is collapsed and the
  // settings keep following the mixer.
  dbg_audio_follow_volumes();
  if (ImGui::Begin("Audio Settings", &sfxinfo, ImGuiWindowFlags_AlwaysAutoResize)) {
    dbg_audio_volumes();
    dbg_audio_music();
    dbg_audio_effects();
    dbg_audio_mixer();
  }
  ImGui::End();
}

// -- System Information

std::vector<std::string> dbg_system_info_lines() {
  return {
      fmt::format("SDL Revision: {}", dbg_text_or_none(SDL_GetRevision())),
      fmt::format("Platform: {}", dbg_text_or_none(SDL_GetPlatform())),
      fmt::format("Video driver: {}", dbg_text_or_none(SDL_GetCurrentVideoDriver())),
      fmt::format("Audio driver: {}", dbg_text_or_none(SDL_GetCurrentAudioDriver())),
      fmt::format("System RAM: {}MiB", SDL_GetSystemRAM()),
  };
}

static void dbg_window_system_info() {
  if (ImGui::Begin("System Information", &sysinfo, ImGuiWindowFlags_AlwaysAutoResize)) {
    // The line is passed as an argument and not as the format, because a driver or revision text
    // could contain a percent sign.
    for (const std::string& line : dbg_system_info_lines()) ImGui::BulletText("%s", line.c_str());
    if (truecolor)
      ImGui::BulletText("Truecolour 24-bit mode enabled");
    else
      ImGui::TextUnformatted("256 colour-paletted 8-bit graphics mode in use");
    if (ImGui::SmallButton("Okay")) sysinfo = false;
  }
  ImGui::End();
}

// ---- Sprite windows ----
// The Sprites window (live sprite list and editor, map sprite editor, plot)
// and the previews it paints into the back buffer. Each control calls one
// small action declared in the header. The only file written outside the
// world writers is the appended "plux.ini" line.

// Window state of the Sprites window, never stored. The selections only ever
// hold numbers inside their tables (see the select and step functions).
static int spriedit = 2;
static int mspried = 1;
// The first three are preview switches read by dbg_sprite_previews(): a box over the picture, the
// hard box and the depth dot. sprplotedit is different: it decides whether dragging in the "Box
// and dot" plot changes the hard box.
bool spoutline = false;
bool hboxprev = false;
bool ddotprev = false;
bool sprplotedit = false;
// A tab to bring forward (-1: none) until its content has been drawn once,
// and whether that drawing opens the tab's tree nodes.
static int sprites_tab_request = -1;
static bool sprites_open_nodes = false;
// The tab whose content is being drawn (-1: none).
static int sprites_tab_drawn = -1;

static constexpr ImU32 PLOT_BACKGROUND_COLOUR = IM_COL32(20, 20, 28, 255);
static constexpr ImU32 PLOT_BORDER_COLOUR = IM_COL32(140, 140, 150, 255);
static constexpr ImU32 PLOT_CROSSHAIR_COLOUR = IM_COL32(200, 200, 200, 120);
static constexpr ImU32 PLOT_RECT_COLOUR = IM_COL32(255, 0, 255, 255);
static constexpr ImU32 PLOT_POINT_COLOUR = IM_COL32(80, 200, 255, 255);
// How near a corner of a draggable rectangle a press must land to grab it.
static constexpr float PLOT_GRAB_PIXELS = 8.0f;
static constexpr int SPRITE_SIZE_NORMAL = 100;

// Live sprite `sprite`, null for a number outside 1..MAX_LIVE_SPRITES - 1.
static sp* live_at(int sprite) {
  // Checked against the constant and against the vector's real size, because `spr` may hold fewer
  // entries than MAX_LIVE_SPRITES. Entry 0 is refused as well. The pointer leads into the vector,
  // so it is fetched anew on each use and not stored.
  if (sprite < 1 || sprite >= MAX_LIVE_SPRITES || sprite >= static_cast<int>(spr.size())) return nullptr;
  return &spr[sprite];
}

static sp* edited_live() { return live_at(spriedit); }

static editor_sprite* edited_map() { return cur_ed_screen.sprite_at(mspried); }

// The picture entry a live sprite shows; null when its frame holds no
// picture or the loop marker, so the editors never index outside `k`.
static pic_info* shown_picture(int sprite) {
  // The tests go first because the number is used as an index into `k` right after them. The
  // result belongs to the picture and not to the sprite: changing it changes all sprites that show
  // this frame.
  int picture = getpic(sprite);
  return picture > 0 && picture_in_table(picture) ? &k[picture] : nullptr;
}

// The record the map index gives for the player's map square.
static int current_screen_record() { return g_questlet.map.loc_at(pplayer_map != nullptr ? *pplayer_map : 0); }

// A number typed into a slider stays inside the slider's range.
static bool slider(const char* label, int* value, int low, int high) {
  return ImGui::SliderInt(label, value, low, high, "%d", ImGuiSliderFlags_AlwaysClamp);
}

// Cuts towards zero: 12.9 becomes 12 and -0.5 becomes 0.
static int truncated(double v) { return static_cast<int>(v); }

// ImGui's text log gathers what is written between the first and last call and then puts it on the
// clipboard. Nothing may be drawn in between, or its text would be copied too.
static void copy_to_clipboard(const std::string& text) {
  ImGui::LogToClipboard();
  ImGui::LogText("%s", text.c_str());
  ImGui::LogFinish();
}

int dbg_sprites_live() { return spriedit; }
int dbg_sprites_map() { return mspried; }

// A refused number leaves the old selection in place, which is how `spriedit` stays within the
// table.
bool dbg_sprites_select_live(int sprite) {
  if (live_at(sprite) == nullptr) return false;
  spriedit = sprite;
  return true;
}

bool dbg_sprites_select_map(int num) {
  if (num < SCREEN_FIRST_SPRITE || num > SCREEN_LAST_SPRITE) return false;
  mspried = num;
  return true;
}

// Stops at the ends instead of wrapping: stepping back from sprite 1 stays at 1. The arrow buttons
// repeat while held, so they come to rest there.
void dbg_sprites_step_live(int delta) { spriedit = std::clamp(spriedit + delta, 1, MAX_LIVE_SPRITES - 1); }
void dbg_sprites_step_map(int delta) { mspried = std::clamp(mspried + delta, SCREEN_FIRST_SPRITE, SCREEN_LAST_SPRITE); }

// Only marks the sprite; taking it out of the game is left to the engine.
void dbg_sprites_kill(int sprite) {
  if (sp* s = live_at(sprite)) s->kill_ttl = 1;
}

void dbg_sprites_place_by_click(int* x, int* y, double clicked_x, double clicked_y, bool ctrl, bool shift) {
  // Ctrl is tested first and wins when both keys are held. A click at (123.7, 88.2) with Ctrl sets
  // x to 123 and leaves y; with Shift it sets y to 88 and leaves x; with neither it sets both.
  if (ctrl) {
    *x = truncated(clicked_x);
  } else if (shift) {
    *y = truncated(clicked_y);
  } else {
    *x = truncated(clicked_x);
    *y = truncated(clicked_y);
  }
}

void livesprtomap(int sprite) {
  // Works through the live sprite's own sp_index, not through the map sprite selected in the
  // editor. A live sprite that did not come from a map sprite has no target, and nothing is
  // changed.
  const sp* live = live_at(sprite);
  editor_sprite* e = live != nullptr ? cur_ed_screen.sprite_at(live->sp_index) : nullptr;
  if (e == nullptr) return;
  const sp& s = *live;
  e->x = s.x;
  e->y = s.y;
  // The shown picture, pseq and pframe, goes into the map sprite's sequence and frame, not the
  // animation that is playing. Fields missing from this list, such as script, type, vision and the
  // warp data, keep the map sprite's values.
  e->seq = s.pseq;
  e->frame = s.pframe;
  e->size = s.size;
  e->brain = s.brain;
  e->que = s.que;
  e->hitpoints = s.hitpoints;
  e->exp = s.exp;
  e->gold = s.gold;
  e->sound = s.sound;
  e->touch_damage = s.touch_damage;
  e->alt = s.alt;
}

void dbg_sprites_save_screen() { save_screen(g_questlet.map.map_dat.c_str(), current_screen_record()); }

void dbg_sprites_save_live_to_map() {
  const sp* s = edited_live();
  // Selecting also checks the index, so a sprite without a map sprite stops here, before anything
  // is copied or written to the file. Afterwards the map editor shows the sprite that was changed.
  if (s == nullptr || !dbg_sprites_select_map(s->sp_index)) return;
  livesprtomap(spriedit);
  dbg_sprites_save_screen();
}

void dbg_sprites_trim_to_box() {
  sp* s = edited_live();
  const pic_info* p = shown_picture(spriedit);
  if (s == nullptr || p == nullptr) return;
  // Only the far corner is set. A left or top trim made earlier stays.
  s->alt.right = p->box.right;
  s->alt.bottom = p->box.bottom;
}

void dbg_sprites_set_trim(double left, double top, double right, double bottom) {
  if (sp* s = edited_live()) s->alt = {truncated(left), truncated(top), truncated(right), truncated(bottom)};
}

void dbg_sprites_zero_picture() {
  if (pic_info* p = shown_picture(spriedit)) {
    p->hardbox = {};
    p->xoffset = 0;
    p->yoffset = 0;
  }
}

// The box plot shows the hard box around the depth dot; what is dragged
// there is stored back relative to the dot.
void dbg_sprites_set_hardbox_from_plot(double left, double top, double right, double bottom) {
  pic_info* p = shown_picture(spriedit);
  if (p == nullptr) return;
  // The plot counts from the picture's corner, the hard box from the dot. With the dot at (20,
  // 30), a box dragged to left 5 and top 10 is stored as -15 and -20; live_picture_properties()
  // adds the offset back before drawing.
  p->hardbox = {truncated(left) - p->xoffset, truncated(top) - p->yoffset, truncated(right) - p->xoffset,
                truncated(bottom) - p->yoffset};
}

void dbg_sprites_move_dot(double x, double y) {
  // The hard box is stored relative to the dot and is not touched here, so in the plot it moves
  // along with the dot.
  if (pic_info* p = shown_picture(spriedit)) {
    p->xoffset = truncated(x);
    p->yoffset = truncated(y);
  }
}

std::string dbg_sprites_position_text(int x, int y) { return fmt::format("{}, {}", x, y); }

std::string dbg_sprites_box_text() {
  const pic_info* p = shown_picture(spriedit);
  if (p == nullptr) return {};
  // The same order as the last six numbers of the SET_SPRITE_INFO line in add_text(): the dot
  // first, then left, top, right and bottom.
  return fmt::format("{} {} {} {} {} {}", p->xoffset, p->yoffset, p->hardbox.left, p->hardbox.top, p->hardbox.right,
                     p->hardbox.bottom);
}

std::string dbg_sprites_create_text() {
  const sp* s = edited_live();
  if (s == nullptr) return {};
  return fmt::format("create_sprite({}, {}, {}, {}, {})", s->x, s->y, s->brain, s->pseq, s->pframe);
}

// The line goes on a line of its own even when the file's last line lacks
// its newline, so that neither line is spoilt.
bool add_text() {
  const sp* s = edited_live();
  const pic_info* p = shown_picture(spriedit);
  if (s == nullptr || p == nullptr) return false;
  std::string line = fmt::format("SET_SPRITE_INFO {} {} {} {} {} {} {} {}\n", s->pseq, s->pframe, p->xoffset,
                                 p->yoffset, p->hardbox.left, p->hardbox.top, p->hardbox.right, p->hardbox.bottom);
  // Append mode creates a missing file, allows reading and puts each write at the end, so existing
  // lines cannot be overwritten. Binary mode makes the offset of -1 below mean exactly one byte.
  FILE* f = paths_questletfile_fopen("plux.ini", "a+b");
  if (f == nullptr) {
    std::perror("add_text");
    return false;
  }
  // Looks at the last byte of the file. In an empty file the seek to -1 fails, so no line break is
  // put in front and the file does not begin with a blank line.
  if (std::fseek(f, -1, SEEK_END) == 0 && std::fgetc(f) != '\n') line.insert(line.begin(), '\n');
  // C requires a repositioning between reading from a stream and writing to it, so this seek is
  // needed even though append mode would find the end by itself.
  std::fseek(f, 0, SEEK_END);
  bool written = std::fwrite(line.data(), 1, line.size(), f) == line.size();
  if (!written) std::perror("add_text");
  // Buffered data may reach the disk only here, so a full disk can show up in fclose() after a
  // successful fwrite(). The test for `written` avoids reporting the same failure twice.
  if (std::fclose(f) != 0 && written) {
    std::perror("add_text");
    written = false;
  }
  return written;
}

// Empties the whole table in memory. The file keeps the sprites until the screen is saved with
// dbg_sprites_save_screen().
void dbg_sprites_remove_all_map_sprites() { cur_ed_screen.sprite.fill(editor_sprite{}); }

// Only entries 1..98 take a duplicate; 99 is never overwritten by one.
bool dbg_sprites_duplicate_map_sprite() {
  const editor_sprite* e = edited_map();
  if (e == nullptr) return false;
  // Takes the lowest inactive entry. The copy has the same position as the original, so the two
  // lie on top of each other until one is moved; the selection goes to the copy so that it is the
  // one edited next. False means that no entry was free.
  for (int n = SCREEN_FIRST_SPRITE; n < SCREEN_LAST_SPRITE; n++) {
    if (cur_ed_screen.sprite[n].active == 0) {
      cur_ed_screen.sprite[n] = *e;
      mspried = n;
      return true;
    }
  }
  return false;
}

bool dbg_sprites_map_overridden() {
  const int square = pplayer_map != nullptr ? *pplayer_map : 0;
  // Accepts square 0, unlike dbg_map_square(). edited_map() is tested so that `mspried` is a valid
  // sprite number before it is used as an index below. The sequence override is not looked at.
  if (square < 0 || square > MAP_SQUARES || edited_map() == nullptr) return false;
  const editor_sprite_override& o = play.spmap[square];
  return o.type[mspried] != 0 || o.frame[mspried] != 0;
}

void dbg_sprites_show_tab(int tab, bool open_nodes) {
  sprites_tab_request = tab;
  sprites_open_nodes = open_nodes;
}

// ---- Sprite windows: plots ----

namespace {
// A plot drawn with the window's draw list: axes 0..x_max and 0..y_max,
// both locked, y growing downwards like the screen, no tick labels.
struct SpritePlot {
  // Taken from the title, it serves as the key under which plot_drag_rect() remembers the grabbed
  // corner. Two plots in the same window therefore need different titles.
  ImGuiID id;
  ImVec2 origin;
  ImVec2 size;
  double x_max;
  double y_max;
  bool hovered;
  bool pressed;  // left button went down in the plot this frame
  bool held;     // the left button that went down in the plot is still down

  // For a plot 310 pixels wide at screen x 100 with x_max 620, the value 310 lands on 100 + 0.5 *
  // 310 = 255. Values outside the axes are not held back here; clipping is the drawing code's
  // task.
  ImVec2 to_screen(double x, double y) const {
    return {origin.x + static_cast<float>(x / x_max) * size.x, origin.y + static_cast<float>(y / y_max) * size.y};
  }
  // The reverse of to_screen(), but held to the axis: a mouse that leaves the plot during a drag
  // gives the nearest edge.
  double to_x(float screen_x) const { return std::clamp((screen_x - origin.x) / size.x * x_max, 0.0, x_max); }
  double to_y(float screen_y) const { return std::clamp((screen_y - origin.y) / size.y * y_max, 0.0, y_max); }
  ImVec2 end() const { return {origin.x + size.x, origin.y + size.y}; }
};
}  // namespace

// Reserves the area, reads the mouse state and draws the frame, in that order. What the caller
// draws afterwards lies on top of the background.
static SpritePlot plot_begin(const char* title, float w, float h, double x_max, double y_max) {
  ImGui::TextUnformatted(title);
  SpritePlot plot{};
  plot.id = ImGui::GetID(title);
  plot.origin = ImGui::GetCursorScreenPos();
  plot.size = {w, h};
  // An empty picture still gets a usable scale.
  plot.x_max = std::max(x_max, 1.0);
  plot.y_max = std::max(y_max, 1.0);
  // An item without a look of its own. It takes up the space in the layout and catches the mouse,
  // so a drag inside the plot does not move the window.
  ImGui::InvisibleButton(title, plot.size);
  plot.hovered = ImGui::IsItemHovered();
  // True only on the frame of the press, while the active state below lasts until the button is
  // released, even when the mouse has left the plot. Clicks use the first, drags the second.
  plot.pressed = ImGui::IsItemActivated();
  plot.held = ImGui::IsItemActive();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(plot.origin, plot.end(), PLOT_BACKGROUND_COLOUR);
  draw->AddRect(plot.origin, plot.end(), PLOT_BORDER_COLOUR);
  if (plot.hovered) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    draw->AddLine({plot.origin.x, mouse.y}, {plot.end().x, mouse.y}, PLOT_CROSSHAIR_COLOUR);
    draw->AddLine({mouse.x, plot.origin.y}, {mouse.x, plot.end().y}, PLOT_CROSSHAIR_COLOUR);
  }
  return plot;
}

static ImVec2 plot_mouse(const SpritePlot& plot) {
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  return {static_cast<float>(plot.to_x(mouse.x)), static_cast<float>(plot.to_y(mouse.y))};
}

// `label` is shown as a tooltip over the point unless it starts with "##".
static void plot_point(const SpritePlot& plot, double x, double y, const char* label, bool clipped = true) {
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // The Plot tab passes false for `clipped`, so sprites standing beyond the playfield are still
  // drawn, outside the plot's frame.
  if (clipped) draw->PushClipRect(plot.origin, plot.end(), true);
  const ImVec2 at = plot.to_screen(x, y);
  draw->AddCircleFilled(at, 4.0f, PLOT_POINT_COLOUR);
  if (clipped) draw->PopClipRect();
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  if (plot.hovered && label[0] != '#' && std::abs(mouse.x - at.x) < 5 && std::abs(mouse.y - at.y) < 5)
    ImGui::SetTooltip("%s", label);
}

// A rectangle {left, top, right, bottom} in plot units whose corners follow
// the mouse while dragged; true when a corner moved this frame. A press
// with Ctrl held is left to the plot's own click.
static bool plot_drag_rect(const SpritePlot& plot, double box[4]) {
  // Plots are rebuilt on each frame, so the corner being dragged, 1 to 4 or 0 for none, is kept in
  // the window's storage between frames.
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const ImGuiIO& io = ImGui::GetIO();
  // Corners 1..4: (left, top), (right, top), (left, bottom), (right, bottom).
  const auto corner_at = [&](int corner) {
    // Odd corners lie on the left side and corners 1 and 2 on the top, so corner 3 reads box[0]
    // and box[3], left and bottom. The drag below uses the same rule to choose the two numbers it
    // changes.
    return plot.to_screen(box[corner % 2 == 1 ? 0 : 2], box[corner <= 2 ? 1 : 3]);
  };
  int dragged = storage->GetInt(plot.id, 0);
  if (plot.pressed && !io.KeyCtrl) {
    dragged = 0;
    // The loop goes on after a match, so the last matching corner wins. For an empty box, where
    // all four corners share one point, this is corner 4, the bottom right, and the box can be
    // pulled open.
    for (int corner = 1; corner <= 4; corner++) {
      const ImVec2 at = corner_at(corner);
      if (std::abs(io.MousePos.x - at.x) <= PLOT_GRAB_PIXELS && std::abs(io.MousePos.y - at.y) <= PLOT_GRAB_PIXELS)
        dragged = corner;
    }
  }
  if (!plot.held) dragged = 0;
  storage->SetInt(plot.id, dragged);
  // Changes only the caller's array, so the drag is visible at once but lost unless the caller
  // stores it. The callers do that on each frame while a corner is held, whether or not the mouse
  // moved.
  if (dragged != 0) {
    box[dragged % 2 == 1 ? 0 : 2] = plot.to_x(io.MousePos.x);
    box[dragged <= 2 ? 1 : 3] = plot.to_y(io.MousePos.y);
  }
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->PushClipRect(plot.origin, plot.end(), true);
  draw->AddRect(corner_at(1), corner_at(4), PLOT_RECT_COLOUR, 0.0f, 0, 2.0f);
  for (int corner = 1; corner <= 4; corner++) draw->AddCircleFilled(corner_at(corner), 3.0f, PLOT_RECT_COLOUR);
  draw->PopClipRect();
  return dragged != 0;
}

// The positioning plots of both editors: the point, and a left click that
// places it (Ctrl: only x, Shift: only y).
static void position_plot(const char* title, const char* point, int* x, int* y) {
  // Playfield coordinates are squeezed into 310 x 200 pixels, so one pixel of the plot can stand
  // for more than one playfield unit. The point is drawn before the click is handled and jumps to
  // its new place on the next frame.
  SpritePlot plot = plot_begin(title, 310, 200, playx, playy);
  plot_point(plot, *x, *y, point);
  if (plot.pressed) {
    const ImVec2 at = plot_mouse(plot);
    dbg_sprites_place_by_click(x, y, at.x, at.y, ImGui::GetIO().KeyCtrl, ImGui::GetIO().KeyShift);
  }
}

// ---- Sprite windows: tabs ----

namespace {
template <typename Record>
struct IntField {
  const char* label;
  // A pointer to member: the table names a field of the record type, and the record itself is
  // supplied when the inputs are drawn. This way one static table serves whichever sprite is
  // selected.
  int Record::*member;
};
using LiveField = IntField<sp>;
using MapField = IntField<editor_sprite>;
}  // namespace

template <typename Record, std::size_t N>
static void int_inputs(Record& record, const IntField<Record> (&fields)[N]) {
  // The arrows of each field step by 1, or by 100 with Ctrl held. The numbers are written into the
  // record without a range.
  for (const IntField<Record>& field : fields) ImGui::InputInt(field.label, &(record.*field.member), 1, 100);
}

static bool tree_node(const char* label) {
  // Forces the node open only while the requested tab is being drawn. The request is gone on the
  // next frame, after which the user can fold the node again.
  if (sprites_open_nodes && sprites_tab_drawn == sprites_tab_request) ImGui::SetNextItemOpen(true);
  return ImGui::TreeNode(label);
}

// A tab brought forward on request shows its content one frame later.
static void sprites_tab(const char* label, int index, void (*draw)()) {
  // Read before the content is drawn, as the request is to be cleared only when this very tab was
  // asked for. As long as BeginTabItem() returns false the function leaves early and the request
  // stays for the next frame.
  const bool requested = sprites_tab_request == index;
  if (!ImGui::BeginTabItem(label, nullptr, requested ? ImGuiTabItemFlags_SetSelected : 0)) return;
  // tree_node() compares this with the requested tab, so it must be set before the content is
  // drawn and put back to -1 afterwards.
  sprites_tab_drawn = index;
  draw();
  ImGui::EndTabItem();
  sprites_tab_drawn = -1;
  if (requested) {
    sprites_tab_request = -1;
    sprites_open_nodes = false;
  }
}

static void sprites_list_row(int n) {
  const sp& s = spr[n];
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  ImGui::PushID(n);
  ImGui::Text("%d", n);
  ImGui::SameLine();
  if (ImGui::SmallButton("Edit")) dbg_sprites_select_live(n);
  ImGui::SameLine();
  if (ImGui::SmallButton("Kill")) dbg_sprites_kill(n);
  // The cells are written in the order of the column titles in sprites_list_tab(), so a value
  // added here needs its title at the same place there.
  for (int value : {s.x, s.y, s.seq, s.frame, s.pseq, s.pframe, s.timing}) {
    ImGui::TableNextColumn();
    ImGui::Text("%d", value);
  }
  ImGui::TableNextColumn();
  if (s.script <= 0)
    ImGui::TextUnformatted("None");
  else
    ImGui::Text("%d", s.script);
  ImGui::TableNextColumn();
  ImGui::Text("%d/%d/%d", s.brain, s.brain_parm, s.brain_parm2);
  for (int value : {s.hitpoints, s.dir, s.que, s.freeze, s.size}) {
    ImGui::TableNextColumn();
    ImGui::Text("%d", value);
  }
  ImGui::TableNextColumn();
  // The search for the end is limited to the array, so a text that fills it completely is still
  // read only up to its last character.
  ImGui::TextUnformatted(s.text, std::find(s.text, s.text + sizeof s.text, '\0'));
  ImGui::TableNextColumn();
  if (s.sp_index > 0) {
    // The part after "##" is not shown but makes the ID differ from the other "Edit" button of the
    // row; with equal IDs ImGui could not tell the two apart.
    if (ImGui::SmallButton("Edit##map")) dbg_sprites_select_map(s.sp_index);
    ImGui::SameLine();
    ImGui::Text("%d", s.sp_index);
  }
  for (int value : {s.hard, s.nodraw}) {
    ImGui::TableNextColumn();
    ImGui::Text("%d", value);
  }
  ImGui::PopID();
}

static void sprites_list_tab() {
  static const char* const columns[] = {"Number", "x",      "y",           "Seq",  "Frame", "pSeq", "pFrame",
                                        "Timing", "Script", "Brain/parms", "HP",   "Dir",   "Cue",  "Freeze",
                                        "Size",   "Text",   "Editor No.",  "Hard", "Nodraw"};
  // The active sprites are gathered first because the clipper below needs the number of rows in
  // advance and asks for them by position.
  std::vector<int> active;
  for (int n = 1; n < MAX_LIVE_SPRITES && n < static_cast<int>(spr.size()); n++)
    if (spr[n].active) active.push_back(n);
  const int count = static_cast<int>(active.size());
  ImGui::ProgressBar(static_cast<float>(count) / static_cast<float>(MAX_LIVE_SPRITES), ImVec2(-1, 0),
                     fmt::format("{}/{}", count, MAX_LIVE_SPRITES).c_str());
  if (!ImGui::BeginTable("table1", IM_ARRAYSIZE(columns),
                         ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY |
                             ImGuiTableFlags_ScrollX | ImGuiTableFlags_SizingFixedFit,
                         ImVec2(900, 400)))
    return;
  ImGui::TableSetupScrollFreeze(1, 1);
  for (const char* column : columns) ImGui::TableSetupColumn(column);
  ImGui::TableHeadersRow();
  ImGuiListClipper clipper;
  // The clipper gives only the range of rows that can be seen, so the cost of a full table is that
  // of the visible part. It relies on all rows having the same height.
  clipper.Begin(count);
  while (clipper.Step())
    for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; row++) sprites_list_row(active[row]);
  ImGui::EndTable();
}

static void arrow_pair(const char* back, const char* forward, void (*step)(int)) {
  ImGui::PushButtonRepeat(true);
  if (ImGui::ArrowButton(back, ImGuiDir_Left)) step(-1);
  ImGui::SameLine();
  if (ImGui::ArrowButton(forward, ImGuiDir_Right)) step(1);
  ImGui::PopButtonRepeat();
}

static void radio_pair(const char* first, int first_value, const char* second, int second_value, int* field) {
  ImGui::RadioButton(first, field, first_value);
  ImGui::SameLine();
  ImGui::RadioButton(second, field, second_value);
}

static void live_trimming(sp& s, const pic_info* p) {
  if (!tree_node("Trimming")) return;
  if (p == nullptr) {
    ImGui::TextUnformatted("The sprite shows no picture.");
  } else {
    // With the picture at hand the sliders and the plot can be limited to the picture's size. They
    // write to the sprite's own trim, not to the picture, so other sprites with the same frame are
    // not affected.
    if (ImGui::Button("Set to bounding box")) dbg_sprites_trim_to_box();
    slider("Trim top", &s.alt.top, 0, p->box.bottom);
    slider("Trim left", &s.alt.left, 0, p->box.right);
    slider("Trim/show right", &s.alt.right, 0, p->box.right);
    slider("Trim/show bottom", &s.alt.bottom, 0, p->box.bottom);
    SpritePlot plot = plot_begin("Drag to trim", 320, 240, p->box.right, p->box.bottom);
    double box[4] = {double(s.alt.left), double(s.alt.top), double(s.alt.right), double(s.alt.bottom)};
    // The rectangle is handled in doubles and cut back to whole pixels when it is stored.
    if (plot_drag_rect(plot, box)) dbg_sprites_set_trim(box[0], box[1], box[2], box[3]);
  }
  ImGui::TreePop();
}

static void live_picture_properties(const sp& s, pic_info* p) {
  if (!tree_node("Plux.ini properties")) return;
  if (p == nullptr) {
    ImGui::TextUnformatted("The sprite shows no picture.");
    ImGui::TreePop();
    return;
  }
  ImGui::TextUnformatted("These values are not persistent after editing");
  ImGui::Checkbox("Hardbox preview", &hboxprev);
  ImGui::Checkbox("Dot preview", &ddotprev);
  if (ImGui::Button("Set all to zero")) dbg_sprites_zero_picture();
  ImGui::TextUnformatted("Hardbox");
  ImGui::TextWrapped("Be aware that these may have been edited by an init() line at some point.");
  // These fields write into the picture table, so the change applies to all sprites that show this
  // frame. It lasts only in memory unless the line is appended to Plux.ini with the button below.
  ImGui::InputInt("Left", &p->hardbox.left);
  ImGui::InputInt("Top", &p->hardbox.top);
  ImGui::InputInt("Right", &p->hardbox.right);
  ImGui::InputInt("Bottom", &p->hardbox.bottom);
  ImGui::TextUnformatted("Depth dot offset");
  ImGui::InputInt("X", &p->xoffset);
  ImGui::InputInt("Y", &p->yoffset);
  if (s.brain != BRAIN_TEXT) {
    ImGui::Checkbox("Interactive hardbox editing", &sprplotedit);
    ImGui::TextUnformatted("Ctrl+Click to adjust dot");
    SpritePlot plot = plot_begin("Box and dot", 320, 240, p->box.right, p->box.bottom);
    plot_point(plot, p->xoffset, p->yoffset, "Dot");
    double box[4] = {double(p->hardbox.left + p->xoffset), double(p->hardbox.top + p->yoffset),
                     double(p->hardbox.right + p->xoffset), double(p->hardbox.bottom + p->yoffset)};
    // The drag call stands first in the condition because it also draws the rectangle. With the
    // check box off the box can still be seen and pulled, but it jumps back as nothing is stored.
    if (plot_drag_rect(plot, box) && sprplotedit) dbg_sprites_set_hardbox_from_plot(box[0], box[1], box[2], box[3]);
    // plot_drag_rect() ignores a press with Ctrl held, so such a click moves the dot and never
    // grabs a corner as well.
    if (plot.pressed && ImGui::GetIO().KeyCtrl) {
      const ImVec2 at = plot_mouse(plot);
      dbg_sprites_move_dot(at.x, at.y);
    }
  }
  if (ImGui::Button("Copy depth dot and hardbox values to clipboard")) copy_to_clipboard(dbg_sprites_box_text());
  if (ImGui::Button("Append SET_SPRITE_INFO line to Plux.ini")) add_text();
  ImGui::TreePop();
}

static void live_editor_tab() {
  static const LiveField more_sequences[] = {{"Sequence", &sp::seq},
                                             {"Frame", &sp::frame},
                                             {"Blood Sequence", &sp::bloodseq},
                                             {"Blood number", &sp::bloodnum},
                                             {"Base Walk", &sp::base_walk},
                                             {"Base Idle", &sp::base_idle},
                                             {"Base Hit", &sp::base_hit},
                                             {"Base Attack", &sp::base_attack},
                                             {"Base Die", &sp::base_die}};
  static const LiveField enemy[] = {{"Hitpoints", &sp::hitpoints},
                                    {"Touch damage", &sp::touch_damage},
                                    {"Defence", &sp::defense},
                                    {"Strength", &sp::strength},
                                    {"Experience points", &sp::exp},
                                    {"Attack hit sound", &sp::attack_hit_sound},
                                    {"Hit sound Hz", &sp::attack_hit_sound_speed}};
  static const LiveField brain[] = {{"Brain", &sp::brain}, {"Parm 1", &sp::brain_parm}, {"Parm 2", &sp::brain_parm2}};

  ImGui::TextUnformatted("Activate the console to type directly into the boxes");
  ImGui::Text("Selected Sprite: %d", spriedit);
  ImGui::SameLine();
  arrow_pair("##left", "##right", dbg_sprites_step_live);
  ImGui::SameLine();
  ImGui::Checkbox("Highlight", &spoutline);
  // Fetched after the arrow buttons, so a step to another sprite already shows that sprite's
  // values in this frame. The reference below stays fixed for the rest of the tab.
  sp* live = edited_live();
  if (live == nullptr) return;
  sp& s = *live;

  if (s.active) {
    if (ImGui::Button("Deactivate sprite")) s.active = false;
  } else if (ImGui::Button("Activate sprite")) {
    s.active = true;
  }
  if (s.sp_index > 0) {
    if (ImGui::Button("Edit corresponding map sprite")) dbg_sprites_select_map(s.sp_index);
    if (ImGui::Button("Copy and save live sprite data to map sprite")) dbg_sprites_save_live_to_map();
  }

  slider("X", &s.x, 0, playx);
  slider("Y", &s.y, 0, playy);
  position_plot("Screen Positioning", "Selected sprite", &s.x, &s.y);
  if (ImGui::Button("Copy X and Y values to clipboard")) copy_to_clipboard(dbg_sprites_position_text(s.x, s.y));

  ImGui::Separator();
  radio_pair("Frozen", 1, "Thawed", 0, &s.freeze);
  radio_pair("Not nohit", 0, "Nohit active", 1, &s.nohit);
  radio_pair("Drawn", 0, "Nodraw", 1, &s.nodraw);
  radio_pair("Hard on", 0, "Hard off", 1, &s.hard);

  slider("pSequence", &s.pseq, 1, GFX_MAX_SEQUENCES - 1);
  slider("pFrame", &s.pframe, 1, GFX_FRAME_ENTRIES - 2);
  slider("Direction", &s.dir, 1, 8);
  slider("Size", &s.size, 1, 200);
  ImGui::SameLine();
  if (ImGui::SmallButton("Reset")) s.size = SPRITE_SIZE_NORMAL;
  ImGui::InputInt("Timing", &s.timing, 1, 100);
  ImGui::InputInt("Frame Delay", &s.frame_delay, 1, 100);
  slider("Depth Cue", &s.que, -1000, 1000);
  ImGui::InputInt("Sound", &s.sound);
  // The cached picture of a text is keyed on its colour only.
  if (ImGui::InputText("Text", s.text, sizeof s.text)) s.text_cache.reset();

  if (tree_node("More sequences")) {
    int_inputs(s, more_sequences);
    ImGui::TreePop();
  }
  if (tree_node("Enemy parameters")) {
    int_inputs(s, enemy);
    ImGui::TreePop();
  }
  if (tree_node("Brain and parms")) {
    int_inputs(s, brain);
    ImGui::TreePop();
  }
  // Looked up after the pSequence and pFrame sliders, which may just have moved to a frame without
  // a picture. The two functions below accept null and say so in their node.
  pic_info* p = shown_picture(spriedit);
  live_trimming(s, p);
  live_picture_properties(s, p);
  if (ImGui::Button("Copy create_sprite() command to clipboard")) copy_to_clipboard(dbg_sprites_create_text());
}

static void map_sprite_nodes(editor_sprite& e) {
  static const MapField enemy[] = {
      {"Hitpoints", &editor_sprite::hitpoints},       {"Strength", &editor_sprite::strength},
      {"Defence", &editor_sprite::defense},           {"Experience points", &editor_sprite::exp},
      {"Touch damage", &editor_sprite::touch_damage}, {"Gold", &editor_sprite::gold}};
  static const MapField bases[] = {{"Base walk", &editor_sprite::base_walk},
                                   {"Base attack", &editor_sprite::base_attack},
                                   {"Base idle", &editor_sprite::base_idle},
                                   {"Base die", &editor_sprite::base_die},
                                   {"Base hit (unused)", &editor_sprite::base_hit}};
  if (tree_node("Warp properties")) {
    radio_pair("Warp Off", 0, "Warp On", 1, &e.is_warp);
    ImGui::InputInt("Map screen", &e.warp_map, 1, 100);
    slider("X position", &e.warp_x, 0, playx);
    slider("Y position", &e.warp_y, 0, playy);
    ImGui::InputInt("Warp sequence", &e.parm_seq, 1, 100);
    ImGui::InputInt("Sound", &e.sound, 1, 100);
    ImGui::TreePop();
  }
  if (tree_node("Enemy properties")) {
    int_inputs(e, enemy);
    ImGui::TreePop();
  }
  if (tree_node("Base sequences")) {
    int_inputs(e, bases);
    ImGui::TreePop();
  }
  if (tree_node("Trimming")) {
    // Plain number fields, unlike the sliders of the live editor: no picture is looked up for a
    // map sprite, so there is no size to limit them to.
    ImGui::InputInt("Trim top", &e.alt.top, 1, 100);
    ImGui::InputInt("Trim left", &e.alt.left, 1, 100);
    ImGui::InputInt("Trim/show right", &e.alt.right, 1, 100);
    ImGui::InputInt("Trim/show bottom", &e.alt.bottom, 1, 100);
    ImGui::TreePop();
  }
}

static void map_sprite_values(editor_sprite& e) {
  // An override saved for this sprite can replace what is typed here when the screen is built, so
  // the warning stands above the fields.
  if (dbg_sprites_map_overridden())
    ImGui::TextColored(ImVec4(1, 0, 0, 1), "Warning: values overwritten by editor_frame() etc");
  ImGui::InputText("Script", e.script, sizeof e.script);
  slider("X position", &e.x, 0, playx);
  slider("Y position", &e.y, 0, playy);
  position_plot("Positioning", "Selected sprite", &e.x, &e.y);
  ImGui::RadioButton("Type 0: background", &e.type, 0);
  ImGui::SameLine();
  ImGui::RadioButton("1: normal", &e.type, 1);
  ImGui::SameLine();
  ImGui::RadioButton("2: invisible", &e.type, 2);
  radio_pair("Hard off", 1, "Hard on", 0, &e.hard);
  radio_pair("Nohit off", 0, "Nohit on", 1, &e.nohit);
  slider("Vision", &e.vision, 0, 9);
  ImGui::InputInt("Sequence", &e.seq);
  slider("Frame", &e.frame, 1, 50);
  slider("Size", &e.size, 1, 200);
  ImGui::SameLine();
  if (ImGui::SmallButton("Reset")) e.size = SPRITE_SIZE_NORMAL;
  ImGui::InputInt("Brain", &e.brain);
  slider("Depth Cue", &e.que, -100, 100);
  ImGui::InputInt("Speed", &e.speed);
  ImGui::InputInt("Timing", &e.timing);
  map_sprite_nodes(e);
}

static void map_editor_tab() {
  // Greys out the whole tab on the title screen but still draws it. BeginDisabled() must be
  // matched by EndDisabled() in either case, so nothing in this function returns early.
  ImGui::BeginDisabled(mode == MODE_TITLE_SCREEN);
  ImGui::InputText("Screen Script", cur_ed_screen.script, sizeof cur_ed_screen.script);
  if (ImGui::Button("Remove all sprites on this screen")) dbg_sprites_remove_all_map_sprites();
  ImGui::Text("Selected editor sprite: %d", mspried);
  ImGui::SameLine();
  arrow_pair("##back", "##forward", dbg_sprites_step_map);
  ImGui::SameLine();
  if (ImGui::Button("1")) dbg_sprites_select_map(SCREEN_FIRST_SPRITE);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Return to the first sprite index");
  ImGui::SameLine();
  if (ImGui::Button("Redraw screen")) draw_screen_game();
  // The pointer is good only for the buttons in this block, because "Make duplicate" moves the
  // selection to another entry.
  if (editor_sprite* e = edited_map()) {
    if (e->active == 0) {
      if (ImGui::Button("Activate Sprite")) e->active = 1;
    } else {
      if (ImGui::Button("Remove Sprite")) e->active = 0;
      ImGui::SameLine();
      if (ImGui::Button("Make duplicate")) dbg_sprites_duplicate_map_sprite();
    }
    // The duplicate became the selection: edit that one from here on.
    map_sprite_values(*edited_map());
  }
  if (ImGui::Button("Save changes to MAP.DAT")) dbg_sprites_save_screen();
  ImGui::EndDisabled();
}

static void plot_tab() {
  SpritePlot plot = plot_begin("Sprites", 640, 480, playx, playy);
  // Starts at 2, leaving the player out, and skips text sprites.
  for (int n = 2; n < MAX_LIVE_SPRITES && n < static_cast<int>(spr.size()); n++)
    if (spr[n].active && spr[n].brain != BRAIN_TEXT) plot_point(plot, spr[n].x, spr[n].y, "##sprite", false);
}

static void dbg_window_sprites() {
  // The tab bar is begun only when the window is open, and EndTabBar() may be called only if that
  // succeeded, while End() below runs in any case.
  if (ImGui::Begin("Sprites", &sprinfo, ImGuiWindowFlags_AlwaysAutoResize) && ImGui::BeginTabBar("spritab")) {
    sprites_tab("List", DBG_SPRITES_TAB_LIST, sprites_list_tab);
    sprites_tab("Live Sprite Editor", DBG_SPRITES_TAB_LIVE, live_editor_tab);
    sprites_tab("Map.dat Sprite Editor", DBG_SPRITES_TAB_MAP, map_editor_tab);
    sprites_tab("Plot", DBG_SPRITES_TAB_PLOT, plot_tab);
    ImGui::EndTabBar();
  }
  ImGui::End();
}

// Does not test the back buffer; dbg_sprite_previews() has done so before it calls.
static void preview_fill(int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
  SDL_Rect area{x, y, w, h};
  IOGFX_backbuffer->fillRect(&area, r, g, b);
}

static void dbg_sprite_previews() {
  const sp* s = edited_live();
  // Previews belong to the Sprites window: closing it removes them although the three switches
  // stay on. Without a back buffer, or when the selected sprite is not active, nothing is painted.
  if (!sprinfo || IOGFX_backbuffer == nullptr || s == nullptr || !s->active) return;
  // The two boxes need a picture; the dot does not.
  const pic_info* p = shown_picture(spriedit);
  // The picture's box counts from the picture's corner, so the dot offset is subtracted: a sprite
  // at x 100 with offset 20 and a box from 0 to 40 is painted from 80 to 120. The hard box below
  // already counts from the dot and needs no such step.
  if (spoutline && p != nullptr)
    preview_fill(s->x + p->box.left - p->xoffset, s->y + p->box.top - p->yoffset, p->box.right - p->box.left,
                 p->box.bottom - p->box.top, 255, 100, 0);
  if (hboxprev && p != nullptr)
    preview_fill(s->x + p->hardbox.left, s->y + p->hardbox.top, p->hardbox.right - p->hardbox.left,
                 p->hardbox.bottom - p->hardbox.top, 0, 100, 255);
  // Two by two pixels around the sprite's position, which is where the depth dot lies by
  // definition, so no picture data is needed.
  if (ddotprev) preview_fill(s->x - 1, s->y - 1, 2, 2, 255, 10, 0);
}

// ---- World editors ----
// The Map Screens, Screen tiles, Plux.ini, Hard.dat Tile Viewer, Magic and
// Items, Editor sprite overrides and Colour Palette windows. Each control
// calls one small action (declared in the header). Numbers typed into a
// field are clamped to the range of the table they index, and a map square
// outside 1..768 edits nothing.

// Window state, never stored.
static bool freeslots = false;
static int htile = 0;
static int tindexscr = 1;
static int sproversel = 1;
static bool sprovermod = false;
static int palcol = 0;
static char bmppal[100];
// A working copy. Edits change only this array until dbg_palette_apply() sends it to the screen,
// and it starts out all zero until it is filled from the screen palette.
static std::array<SDL_Color, GFX_PALETTE_SIZE> mypal{};
static int mycol = 0;
// The colour picker's own state, red, green, blue and alpha in 0 to 1. dbg_palette_select() fills
// it from the chosen entry; keeping it as floats saves the picker from being fed rounded bytes on
// each frame.
static float mypalcol[4] = {};
// The tab brought forward on the next frame, if any.
static std::optional<DbgWorldTab> world_tab_wanted;

static const ImVec4 DBG_GREEN{0.0f, 1.0f, 0.0f, 1.0f};
static constexpr int MAP_COLUMNS = 32;
static constexpr int TILE_COLUMNS = 12;
static constexpr int TILES_PER_TILESCREEN = 128;
static constexpr int TILESCREENS = 41;
// Tiles whose index the bogus-value reset looks at: those of the 41
// tilescreens.
static constexpr int INDEXED_TILES = TILESCREENS * TILES_PER_TILESCREEN;
static constexpr int HARD_SHOWN_CELLS = 50;
static constexpr int OVERRIDE_FIRST = 1;
static constexpr int OVERRIDE_LAST = 99;
static constexpr int PALETTE_ROW = 32;
static constexpr float SMALL_FIELD = 50.0f;
static constexpr float OVERRIDE_FIELD = 30.0f;

void dbg_world_show_tab(DbgWorldTab tab) { world_tab_wanted = tab; }

// A tab asked for is selected until its content has been drawn once.
static bool world_tab_begin(const char* label, DbgWorldTab tab) {
  const ImGuiTabItemFlags flags = world_tab_wanted == tab ? ImGuiTabItemFlags_SetSelected : ImGuiTabItemFlags_None;
  return ImGui::BeginTabItem(label, nullptr, flags);
}

static void world_tab_end(DbgWorldTab tab) {
  // Only the tab that was asked for clears the request, so another tab drawn first, as on the
  // frame before the switch takes effect, leaves it standing.
  if (world_tab_wanted == tab) world_tab_wanted.reset();
  ImGui::EndTabItem();
}

// Square 0 means "no square" throughout these windows, so valid numbers start at 1 and include
// MAP_SQUARES itself.
static bool square_valid(int square) { return square >= 1 && square <= MAP_SQUARES; }

// -- Map Screens

int dbg_map_square() {
  // Turns a missing player map pointer and a number off the map into 0, so callers have one value
  // to test before they index the map tables.
  const int square = pplayer_map != nullptr ? *pplayer_map : 0;
  return square_valid(square) ? square : 0;
}

// Finds the highest record in use and takes the next one: if the largest reference on the map is
// 412, the new screen becomes record 413. Gaps below are not filled again. A square that already
// has a screen is refused, as is a record past SCREEN_MAX_RECORD, and nothing is written in those
// cases.
bool dbg_map_new_screen(int square) {
  EditorMap& map = g_questlet.map;
  if (!square_valid(square) || map.loc[square] != 0) return false;
  int highest = 0;
  for (int i = 1; i <= MAP_SQUARES; i++) highest = std::max(highest, map.loc[i]);
  const int record = highest + 1;
  if (record > SCREEN_MAX_RECORD) return false;
  // The square points at the new record only once the record exists.
  if (!save_screen(map.map_dat.c_str(), record)) return false;
  map.loc[square] = record;
  map.save();
  return true;
}

std::string dbg_map_cell_tooltip(int square) {
  const EditorMap& map = g_questlet.map;
  return fmt::format("Screen: {} ({}), Indoor: {}, Music: {}", square, map.loc_at(square), map.indoor_at(square),
                     map.music_at(square));
}

static void map_current_square() {
  dbg_heading("Current Screen Data");
  const int n = dbg_map_square();
  if (n == 0) {
    ImGui::TextUnformatted("The player is on no map square");
    return;
  }
  EditorMap& map = g_questlet.map;
  // The fields of this part change the map index in memory at once; the file is written only by
  // the button at the end.
  ImGui::InputInt("MIDI Number", &map.music[n]);
  // The reference names a record of "map.dat": 0 (none) up to the last one
  // the editor can make.
  if (ImGui::InputInt("Screen reference (don't change this)", &map.loc[n]))
    map.loc[n] = std::clamp(map.loc[n], 0, SCREEN_MAX_RECORD);
  if (ImGui::RadioButton("Outdoors", map.indoor[n] == 0)) map.indoor[n] = 0;
  ImGui::SameLine();
  if (ImGui::RadioButton("Indoors", map.indoor[n] == 1)) map.indoor[n] = 1;
  if (ImGui::Button("Save to Plux.dat")) map.save();
}

static void map_grid() {
  static const ImVec4 USED{1.0f, 0.1f, 0.2f, 0.65f};
  static const ImVec4 EMPTY{0.0f, 0.1f, 1.0f, 0.65f};
  if (!ImGui::BeginTable("table3", MAP_COLUMNS, ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit)) return;
  // Taken once before the loop. The player's square is drawn in green ahead of the other cases, so
  // it has no "New" button even when it has no screen.
  const int current = dbg_map_square();
  for (int i = 1; i <= MAP_SQUARES; i++) {
    ImGui::TableNextColumn();
    const int loc = g_questlet.map.loc[i];
    ImGui::TableSetBgColor(ImGuiTableBgTarget_CellBg, ImGui::GetColorU32(loc > 0 ? USED : EMPTY));
    // All the "New" buttons share one label, so the square number on the ID stack is what tells
    // them apart.
    ImGui::PushID(i);
    if (i == current)
      ImGui::TextColored(DBG_GREEN, "%d", i);
    else if (loc != 0)
      ImGui::Text("%d", i);
    else if (ImGui::SmallButton("New"))
      dbg_map_new_screen(i);
    ImGui::PopID();
    // Asks about the last item drawn, which is the number or the button of this cell. Nothing may
    // be drawn between the two.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", dbg_map_cell_tooltip(i).c_str());
  }
  ImGui::EndTable();
}

static void dbg_window_map_screens() {
  if (ImGui::Begin("Map Screens", &mapsquares, ImGuiWindowFlags_AlwaysAutoResize)) {
    map_current_square();
    map_grid();
  }
  ImGui::End();
}

// -- Screen tiles

void dbg_tiles_reset_indices() {
  // Clears the screen in memory; "Save changes to MAP.DAT" writes it to the file. The alternative
  // hardness of the tiles has its own reset.
  for (int i = 0; i < SCREEN_TILES; i++) cur_ed_screen.t[i].square_full_idx0 = 0;
}

void dbg_tiles_reset_althard() {
  for (int i = 0; i < SCREEN_TILES; i++) cur_ed_screen.t[i].althard = 0;
}

// A 16-bit drag field held to [low, high], typed values too.
static void drag_int16(const char* label, int16_t* value, int16_t low, int16_t high) {
  // The width is meant for the next item only, so it is set again for each field. The flag extends
  // the limits to typed numbers, which a drag field would otherwise let through.
  ImGui::SetNextItemWidth(SMALL_FIELD);
  ImGui::DragScalar(label, ImGuiDataType_S16, value, 0.2f, &low, &high, "%d", DBG_CLAMPED);
}

static void dbg_window_screen_tiles() {
  static constexpr int16_t LAST_TILE_INDEX = INDEXED_TILES;
  static constexpr int16_t LAST_BLOCK = HARD_BLOCKS;
  if (ImGui::Begin("Screen tiles", &maptiles, ImGuiWindowFlags_AlwaysAutoResize)) {
    if (ImGui::Button("Reset all tiles")) dbg_tiles_reset_indices();
    ImGui::SameLine();
    if (ImGui::Button("Reset all alt-hard")) dbg_tiles_reset_althard();
    ImGui::TextUnformatted("Visible tile assignation and alt-hard");
    if (ImGui::BeginTable("table15", TILE_COLUMNS, ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit)) {
      for (int i = 0; i < SCREEN_TILES; i++) {
        ImGui::TableNextColumn();
        ImGui::PushID(i);
        drag_int16("##sneed", &cur_ed_screen.t[i].square_full_idx0, 0, LAST_TILE_INDEX);
        drag_int16("##chuck", &cur_ed_screen.t[i].althard, 0, LAST_BLOCK);
        ImGui::PopID();
      }
      ImGui::EndTable();
    }
    if (ImGui::Button("Save changes to MAP.DAT")) dbg_sprites_save_screen();
  }
  ImGui::End();
}

// -- Plux.ini

bool dbg_pluxini_listed(int number, bool shown_free) {
  // The table check comes first because `seq` is indexed with the number right after it. A free
  // slot is listed only when asked for.
  return sequence_in_table(number) && (shown_free || seq[number].is_active);
}

static void dbg_window_pluxini() {
  static constexpr float NARROW_COLUMN = 35.1f;
  if (!begin_window_with_filling_region("Plux.ini", &pluxini, PLUXINI_WINDOW_SIZE)) {
    ImGui::End();
    return;
  }
  ImGui::Checkbox("Show unused sequence slots", &freeslots);
  ImGui::Separator();
  if (ImGui::BeginTable("table9", 3, ImGuiTableFlags_Borders | ImGuiTableFlags_ScrollY,
                        filling_region_size(FILLING_REGION_LINES))) {
    ImGui::TableSetupColumn("Number", ImGuiTableColumnFlags_WidthFixed, NARROW_COLUMN);
    ImGui::TableSetupColumn("ini line or init() command", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn("Frames", ImGuiTableColumnFlags_WidthFixed, NARROW_COLUMN);
    ImGui::TableHeadersRow();
    std::vector<int> rows;
    // The wanted sequences are gathered before the clipper runs, since it needs the number of
    // rows. A row's position differs from its sequence number as soon as one slot is left out,
    // hence rows[row] below.
    for (int i = 1; i < GFX_MAX_SEQUENCES; i++)
      if (dbg_pluxini_listed(i, freeslots)) rows.push_back(i);
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(rows.size()));
    while (clipper.Step()) {
      for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; row++) {
        const sequence& s = seq[rows[row]];
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::Text("%d", rows[row]);
        ImGui::TableNextColumn();
        // A listed sequence need not have a definition line, for example a free slot shown on
        // request; the green "Empty" takes its place.
        if (s.ini != nullptr)
          ImGui::TextUnformatted(s.ini);
        else
          ImGui::TextColored(DBG_GREEN, "Empty");
        ImGui::TableNextColumn();
        ImGui::Text("%hi", s.len);
      }
    }
    ImGui::EndTable();
  }
  ImGui::End();
}

// -- Hard.dat Tile Viewer

bool dbg_hard_clear_tilescreen(int tilescreen) {
  if (tilescreen < 1 || tilescreen > TILESCREENS) return false;
  // Tilescreens count from 1 and tiles from 0, with 128 tiles to a screen: tilescreen 3 covers
  // tiles 256 to 383.
  const int first = (tilescreen - 1) * TILES_PER_TILESCREEN;
  for (int tile = first; tile < first + TILES_PER_TILESCREEN; tile++) hmap.btile_default[tile] = 0;
  // The result is that of the save. The cleared indices stay cleared in memory even when writing
  // the file fails.
  return save_hard();
}

bool dbg_hard_reset_bogus() {
  for (int tile = 0; tile < INDEXED_TILES; tile++) {
    int16_t& index = hmap.btile_default[tile];
    // A negative index read as unsigned is far past the last block.
    if (static_cast<uint16_t>(index) > HARD_BLOCKS) index = 0;
  }
  return save_hard();
}

static void hard_cell(uint8_t value) {
  static const ImVec4 COLOURS[] = {{0.97f, 0.86f, 0.38f, 1.0f}, {0.3f, 0.4f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.2f, 1.0f}};
  // Values the editor never draws with stand out in grey.
  static const ImVec4 OTHER{0.6f, 0.6f, 0.6f, 1.0f};
  // Zero is handled first, because the colour table starts at value 1 and is read with value - 1.
  if (value == 0)
    ImGui::TextUnformatted("0");
  else if (value <= std::size(COLOURS))
    ImGui::TextColored(COLOURS[value - 1], "%d", value);
  else
    ImGui::TextColored(OTHER, "%d", value);
}

static void hard_squares_tab() {
  ImGui::SliderInt("Tile", &htile, 0, HARD_BLOCKS - 1, "%d", DBG_CLAMPED);
  if (!ImGui::BeginTable("table9", HARD_SHOWN_CELLS, ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit)) return;
  const ts_block& block = hmap.htile[std::clamp(htile, 0, HARD_BLOCKS - 1)];
  // Tables fill from left to right and then downwards, so the outer loop is the row y, while the
  // block itself is indexed with x first.
  for (int y = 0; y < HARD_SHOWN_CELLS; y++)
    for (int x = 0; x < HARD_SHOWN_CELLS; x++) {
      ImGui::TableNextColumn();
      hard_cell(block.hm[x][y]);
    }
  ImGui::EndTable();
}

static void hard_index_tab() {
  static const ImVec4 ORANGE{1.0f, 0.5f, 0.0f, 1.0f};
  ImGui::SetNextItemWidth(SMALL_FIELD);
  ImGui::DragInt("Select Tilescreen", &tindexscr, 0.2f, 1, TILESCREENS, "%d", DBG_CLAMPED);
  ImGui::TextColored(ORANGE, "Warning: Will save to HARD.DAT");
  if (ImGui::Button("Clear indices from tilescreen")) dbg_hard_clear_tilescreen(tindexscr);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Be careful!");
  if (ImGui::Button("Reset bogus index values to zero")) dbg_hard_reset_bogus();
  // The other tab uses the same table name. They do not clash because each tab item puts its own
  // ID on the stack.
  if (!ImGui::BeginTable("table9", 2, ImGuiTableFlags_Borders | ImGuiTableFlags_Resizable)) return;
  ImGui::TableSetupColumn("Tile");
  ImGui::TableSetupColumn("Index");
  ImGui::TableHeadersRow();
  // The drag field already holds the number in range; clamping again here keeps the index into the
  // tile table valid whatever the variable contains.
  const int first = (std::clamp(tindexscr, 1, TILESCREENS) - 1) * TILES_PER_TILESCREEN;
  for (int tile = first; tile < first + TILES_PER_TILESCREEN; tile++) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::Text("%d", tile);
    ImGui::TableNextColumn();
    ImGui::Text("%hd", hmap.btile_default[tile]);
  }
  ImGui::EndTable();
}

static void dbg_window_hard_tiles() {
  if (ImGui::Begin("Hard.dat Tile Viewer", &htiles, ImGuiWindowFlags_AlwaysAutoResize) && ImGui::BeginTabBar("hdat")) {
    if (world_tab_begin("Hard.dat squares", DbgWorldTab::HardSquares)) {
      hard_squares_tab();
      world_tab_end(DbgWorldTab::HardSquares);
    }
    if (world_tab_begin("Tile Index", DbgWorldTab::HardIndex)) {
      hard_index_tab();
      world_tab_end(DbgWorldTab::HardIndex);
    }
    ImGui::EndTabBar();
  }
  ImGui::End();
}

// -- Magic and Items

void dbg_items_kill_current(item_type type) {
  // Draws the status bar again afterwards, because it would otherwise go on showing the magic or
  // item that was just removed.
  if (type == ITEM_MAGIC)
    kill_cur_magic();
  else
    kill_cur_item();
  draw_status_all();
}

// A saved name may fill its field without a terminator.
static std::string slot_name(const item_struct& slot) {
  return std::string(slot.name, strnlen(slot.name, sizeof slot.name));
}

static void item_table(const char* id, item_type type, const item_struct* slots, int count) {
  if (!ImGui::BeginTable(id, 4, ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit)) return;
  for (const char* column : {"Index", "Name", "Sequence", "Frame"}) ImGui::TableSetupColumn(column);
  ImGui::TableHeadersRow();
  // Slot numbers shown and passed to inventory_arm_slot() count from 1, the array from 0, so slot
  // 1 is slots[0]. Inside this loop `k` hides the picture table of the same name.
  for (int k = 1; k <= count; k++) {
    const item_struct& slot = slots[k - 1];
    ImGui::PushID(k);
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    if (slot.active)
      ImGui::TextColored(DBG_GREEN, "%d", k);
    else
      ImGui::Text("%d", k);
    ImGui::TableNextColumn();
    // The name becomes the label of the button below, and "###" makes ImGui take the ID from "arm"
    // alone, so the button keeps its identity when the item's name changes. An empty slot shows
    // its name as plain text and cannot be armed.
    const std::string name = slot_name(slot);
    if (!slot.active)
      ImGui::TextUnformatted(name.c_str());
    else if (ImGui::Button((name + "###arm").c_str()))
      inventory_arm_slot(type, k);
    ImGui::TableNextColumn();
    ImGui::Text("%d", slot.seq);
    ImGui::TableNextColumn();
    ImGui::Text("%d", slot.frame);
    ImGui::PopID();
  }
  ImGui::EndTable();
}

static void dbg_window_magic_items() {
  if (ImGui::Begin("Magic and Items", &magicitems, ImGuiWindowFlags_AlwaysAutoResize)) {
    ImGui::TextUnformatted("Green in the index column indicates the slot is in use");
    if (ImGui::BeginTabBar("magit")) {
      if (world_tab_begin("Magic", DbgWorldTab::Magic)) {
        if (ImGui::Button("Kill current magic")) dbg_items_kill_current(ITEM_MAGIC);
        item_table("magictable", ITEM_MAGIC, play.mitem, INVENTORY_MAGIC_SLOTS);
        world_tab_end(DbgWorldTab::Magic);
      }
      if (world_tab_begin("Items and/or Weapons", DbgWorldTab::Items)) {
        if (ImGui::Button("Kill current item/weapon")) dbg_items_kill_current(ITEM_REGULAR);
        item_table("itable", ITEM_REGULAR, play.item, INVENTORY_ITEM_SLOTS);
        world_tab_end(DbgWorldTab::Items);
      }
      ImGui::EndTabBar();
    }
  }
  ImGui::End();
}

// -- Editor sprite overrides and save data

bool dbg_overrides_editable() { return mode == MODE_PLAY; }

double dbg_overrides_game_minutes() {
  static constexpr double SECONDS_PER_MINUTE = 60.0;
  // Adds the stored minutes to the time passed since time_start: 10 stored minutes and 90 seconds
  // give 11.5. difftime() counts in seconds, hence the division.
  return play.minutes + std::difftime(game_wall_clock(), time_start) / SECONDS_PER_MINUTE;
}

void dbg_overrides_reset_game_timer() { play.minutes = 0; }

// The overrides of the player's square; null when the square is none.
static editor_sprite_override* square_overrides() {
  // The single place where the player's square becomes an override record. The functions below do
  // nothing on null, so they can be called while the player stands on no valid square.
  const int n = dbg_map_square();
  return n != 0 ? &play.spmap[n] : nullptr;
}

void dbg_overrides_reset_screen_timer() {
  if (editor_sprite_override* o = square_overrides()) o->last_time = 0;
}

// Entries run from 1 to 99. The selection changes only through a check with this function or the
// reset, so it can be used as an index without a new test.
static bool override_entry_valid(int entry) { return entry >= OVERRIDE_FIRST && entry <= OVERRIDE_LAST; }

bool dbg_overrides_select(int entry) {
  if (!override_entry_valid(entry)) return false;
  sproversel = entry;
  return true;
}

int dbg_overrides_selected() { return sproversel; }

static void reset_override(editor_sprite_override& o, int entry) {
  // The three values of an entry belong together and are cleared together. The square's timer is
  // separate and is not touched.
  o.type[entry] = 0;
  o.frame[entry] = 0;
  o.seq[entry] = 0;
}

void dbg_overrides_reset_selected() {
  if (editor_sprite_override* o = square_overrides()) reset_override(*o, sproversel);
}

void dbg_overrides_reset_all() {
  if (editor_sprite_override* o = square_overrides())
    for (int entry = OVERRIDE_FIRST; entry <= OVERRIDE_LAST; entry++) reset_override(*o, entry);
}

bool dbg_overrides_listed(int entry, bool only_modified) {
  const editor_sprite_override* o = square_overrides();
  // "Modified" looks at the type alone, so an entry that has only a frame or a sequence set is
  // hidden by the filter.
  return o != nullptr && override_entry_valid(entry) && (!only_modified || o->type[entry] != 0);
}

std::string dbg_override_type_text(int type) {
  static constexpr const char* TYPES[] = {"1: Killed completely",    "2: Drawn nohard",       "3: Background nohard",
                                          "4: Drawn hard",           "5: Background hard",    "6: Returns in 5 minutes",
                                          "7: Returns in 3 minutes", "8: Returns in 1 minute"};
  // Types count from 1 and the array from 0, so type 6 reads TYPES[5]. Type 0 and numbers past the
  // list come back as plain digits.
  if (type >= 1 && type <= static_cast<int>(std::size(TYPES))) return TYPES[type - 1];
  return std::to_string(type);
}

static void overrides_timers() {
  ImGui::BulletText("Game timer: %f min", dbg_overrides_game_minutes());
  ImGui::SameLine();
  if (ImGui::SmallButton("Reset##game")) dbg_overrides_reset_game_timer();
  if (const editor_sprite_override* o = square_overrides()) {
    // The stored time is in milliseconds and both divisions drop the rest: 150000 shows as 150
    // seconds / 2 min.
    ImGui::BulletText("Screen timer: %u seconds / %u min", o->last_time / 1000, o->last_time / 60000);
    ImGui::SameLine();
    if (ImGui::SmallButton("Reset##screen")) dbg_overrides_reset_screen_timer();
  }
  ImGui::InputText("Savegame Info", save_game_info, sizeof save_game_info);
}

// ImGui writes through the untyped pointer with the width given by `type`, so the two must match:
// 8 bits for type and frame, 16 bits for the sequence. A wider type would spill into the
// neighbouring entry.
static void override_field(const char* label, ImGuiDataType type, void* value) {
  ImGui::SetNextItemWidth(OVERRIDE_FIELD);
  ImGui::InputScalar(label, type, value);
}

static void overrides_table(const editor_sprite_override& o) {
  static const ImVec4 SELECTED{0.7f, 0.3f, 0.3f, 0.65f};
  if (!ImGui::BeginTable("table88", 4, ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit)) return;
  for (const char* column : {"Sprite", "Type", "Frame", "Sequence"}) ImGui::TableSetupColumn(column);
  ImGui::TableHeadersRow();
  for (int entry = OVERRIDE_FIRST; entry <= OVERRIDE_LAST; entry++) {
    if (!dbg_overrides_listed(entry, sprovermod)) continue;
    ImGui::PushID(entry);
    ImGui::TableNextRow();
    if (entry == sproversel) ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg0, ImGui::GetColorU32(SELECTED));
    ImGui::TableNextColumn();
    if (ImGui::SmallButton("Select")) dbg_overrides_select(entry);
    ImGui::SameLine();
    ImGui::Text("%d", entry);
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(dbg_override_type_text(o.type[entry]).c_str());
    ImGui::TableNextColumn();
    ImGui::Text("%d", o.frame[entry]);
    ImGui::TableNextColumn();
    ImGui::Text("%d", o.seq[entry]);
    ImGui::PopID();
  }
  ImGui::EndTable();
}

static void overrides_editor() {
  dbg_heading("Editor Sprite Overrides");
  // Fetched once for the frame and edited in place, so typed values count at once, without a
  // separate step to apply them.
  editor_sprite_override* o = square_overrides();
  if (o == nullptr) {
    ImGui::TextUnformatted("The player is on no map square");
    return;
  }
  ImGui::Text("Selected sprite: %d", sproversel);
  if (ImGui::Button("Reset this sprite's override values to zero")) dbg_overrides_reset_selected();
  override_field("Type", ImGuiDataType_U8, &o->type[sproversel]);
  ImGui::SameLine();
  override_field("Frame", ImGuiDataType_U8, &o->frame[sproversel]);
  ImGui::SameLine();
  override_field("Sequence", ImGuiDataType_U16, &o->seq[sproversel]);
  ImGui::Checkbox("Show only modified", &sprovermod);
  ImGui::SameLine();
  if (ImGui::Button("Reset all values to zero")) dbg_overrides_reset_all();
  overrides_table(*o);
}

static void dbg_window_sprite_overrides() {
  if (ImGui::Begin("Editor sprite overrides and save data", &sproverride)) {
    // Outside play the values are still shown but greyed out, and the fields take no input.
    ImGui::BeginDisabled(!dbg_overrides_editable());
    overrides_timers();
    overrides_editor();
    ImGui::EndDisabled();
  }
  ImGui::End();
}

// -- Colour Palette

void dbg_palette_fill_background(int index) {
  // The index is checked before it is stored, so `palcol` can later be used to read a palette
  // without another test. It is remembered even when there is no background surface to fill.
  if (index < 0 || index >= GFX_PALETTE_SIZE) return;
  palcol = index;
  if (IOGFX_background != nullptr) IOGFX_background->fill_screen(index, GFX_ref_pal);
}

int dbg_palette_clicked() { return palcol; }

std::string dbg_palette_fill_command() { return fmt::format("fill_screen({})", palcol); }

void dbg_palette_reset_background() {
  draw_screen_game_background();
  draw_status_all();
}

void dbg_palette_reset() { gfx_palette_set_from_bmp("TILES/SPLASH.BMP"); }

// Hands out the array itself, not a copy, so a caller can change the edited palette. The screen
// does not follow until dbg_palette_apply().
std::array<SDL_Color, GFX_PALETTE_SIZE>& dbg_palette_edited() { return mypal; }

void dbg_palette_copy_from_screen() { std::copy(std::begin(GFX_ref_pal), std::end(GFX_ref_pal), mypal.begin()); }

static constexpr float CHANNEL = 255.0f;

// Makes the entry the target of dbg_palette_pick() and loads the picker with its colour: a byte of
// 128 becomes 128 / 255, about 0.502. A number outside the palette keeps the old selection.
void dbg_palette_select(int index) {
  if (index < 0 || index >= GFX_PALETTE_SIZE) return;
  mycol = index;
  const SDL_Color& c = mypal[index];
  mypalcol[0] = c.r / CHANNEL;
  mypalcol[1] = c.g / CHANNEL;
  mypalcol[2] = c.b / CHANNEL;
  mypalcol[3] = c.a / CHANNEL;
}

int dbg_palette_selected() { return mycol; }

// The picker works in 0..1; a value outside it stops at the channel's end.
static Uint8 channel_of(float value) { return static_cast<Uint8>(std::clamp(value, 0.0f, 1.0f) * CHANNEL); }

void dbg_palette_pick(float r, float g, float b, float a) {
  // Writes to the entry selected last. The alpha is stored too, although the buttons and the JASC
  // text leave it out.
  mypal[mycol] = {channel_of(r), channel_of(g), channel_of(b), channel_of(a)};
}

void dbg_palette_greyscale() {
  // The three weights add up to 1000, so white stays 255, and adding 500 before the division
  // rounds to the nearest. Pure red gives (255 * 299 + 500) / 1000 = 76. Alpha is left as it is.
  for (SDL_Color& c : mypal) {
    // Rec. 601 luma weights, in thousandths, rounded.
    const auto grey = static_cast<Uint8>((c.r * 299 + c.g * 587 + c.b * 114 + 500) / 1000);
    c.r = c.g = c.b = grey;
  }
}

void dbg_palette_invert() {
  // Doing this twice brings the palette back exactly. Alpha is not inverted.
  for (SDL_Color& c : mypal) {
    c.r = static_cast<Uint8>(255 - c.r);
    c.g = static_cast<Uint8>(255 - c.g);
    c.b = static_cast<Uint8>(255 - c.b);
  }
}

namespace {
// Hue, saturation and value each in 0..255; the hue's 256 steps make the
// full circle, so step 255 is just short of red again.
struct Hsv8 {
  int h, s, v;
};
}  // namespace

static constexpr double HUE_STEPS = 256.0;
static constexpr double DEGREES = 360.0;

static Hsv8 to_hsv8(const SDL_Color& c) {
  const int high = std::max({c.r, c.g, c.b});
  const int low = std::min({c.r, c.g, c.b});
  const int delta = high - low;
  // Greys, black included, have no hue, so hue and saturation are 0. Leaving here also keeps the
  // divisions below from dividing by zero, since both `delta` and `high` are above 0 from now on.
  if (delta == 0) return {0, 0, high};
  double degrees;
  // Each channel that can be the highest owns a third of the circle, centred on 0, 120 or 240
  // degrees. For (255, 128, 0) red is highest: 60 * 128 / 255 is about 30.1 degrees, hue step 21,
  // with saturation and value at 255.
  if (high == c.r)
    degrees = 60.0 * (c.g - c.b) / delta;
  else if (high == c.g)
    degrees = 60.0 * (c.b - c.r) / delta + 120.0;
  else
    degrees = 60.0 * (c.r - c.g) / delta + 240.0;
  // Happens when red is highest and blue exceeds green: (255, 0, 128) gives about -30.1, which
  // becomes 329.9 degrees and hue step 235.
  if (degrees < 0) degrees += DEGREES;
  // Angles just short of the full circle round up to step 256, which the remainder turns into 0,
  // the same red.
  const int hue = static_cast<int>(std::lround(degrees * HUE_STEPS / DEGREES)) % static_cast<int>(HUE_STEPS);
  return {hue, static_cast<int>(std::lround(255.0 * delta / high)), high};
}

static void from_hsv8(const Hsv8& hsv, SDL_Color& c) {
  const double v = hsv.v;
  // Without saturation the hue does not matter, and the three channels take the value directly.
  // Alpha is not written in either branch.
  if (hsv.s == 0) {
    c.r = c.g = c.b = static_cast<Uint8>(hsv.v);
    return;
  }
  const double s = hsv.s / 255.0;
  // Splits the circle into six sectors; the whole part picks the case and the rest `f` says how
  // far into it the hue lies. Step 21 gives 0.492, sector 0, so with full saturation and value the
  // result is (255, 126, 0). The trip from (255, 128, 0) and back is therefore not exact.
  const double sector = hsv.h * 6.0 / HUE_STEPS;
  const int whole = static_cast<int>(sector);
  const double f = sector - whole;
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  double r, g, b;
  switch (whole) {
    case 0:
      r = v, g = t, b = p;
      break;
    case 1:
      r = q, g = v, b = p;
      break;
    case 2:
      r = p, g = v, b = t;
      break;
    case 3:
      r = p, g = q, b = v;
      break;
    case 4:
      r = t, g = p, b = v;
      break;
    // Sector 5. The largest hue step, 255, gives 255 * 6 / 256, about 5.98, so no higher sector
    // can occur.
    default:
      r = v, g = p, b = q;
      break;
  }
  c.r = static_cast<Uint8>(std::lround(r));
  c.g = static_cast<Uint8>(std::lround(g));
  c.b = static_cast<Uint8>(std::lround(b));
}

void changehsv(int component, int amount, int /*model*/) {
  // The mask makes each component wrap around: 255 plus 1 is 0, and 0 minus 1 is 255. For hue that
  // is the full circle; for saturation and value it jumps from one end to the other. A component
  // that is neither hue nor saturation is treated as value. Greys do not react to a hue shift, as
  // their saturation is 0.
  for (SDL_Color& c : mypal) {
    Hsv8 hsv = to_hsv8(c);
    int* shifted = component == DBG_HSV_HUE ? &hsv.h : component == DBG_HSV_SATURATION ? &hsv.s : &hsv.v;
    *shifted = (*shifted + amount) & 0xFF;
    from_hsv8(hsv, c);
  }
}

void dbg_palette_apply() { gfx_palette_set_phys(mypal.data()); }

// Shifts show on the screen immediately, unlike greyscale and invert, which wait for the button
// that applies the palette.
void dbg_palette_shift(int component, int amount) {
  changehsv(component, amount, 0);
  dbg_palette_apply();
}

std::string dbg_palette_jasc_text() {
  // The header promises 256 colours, so the number of entries in `mypal` must stay in step with
  // it. One line of red, green and blue follows for each entry; the format written here has no
  // alpha.
  std::string text = "JASC-PAL\n0100\n256\n";
  for (const SDL_Color& c : mypal) text += fmt::format("{} {} {}\n", c.r, c.g, c.b);
  return text;
}

// Alpha is fixed at 1, so an entry with a stored alpha of 0 is still visible as a button.
static ImVec4 colour_of(const SDL_Color& c) { return {c.r / CHANNEL, c.g / CHANNEL, c.b / CHANNEL, 1.0f}; }

// 256 colour buttons, 32 to a row; the index of the one clicked, or -1.
static int palette_buttons(const SDL_Color* colours) {
  int clicked = -1;
  for (int i = 0; i < GFX_PALETTE_SIZE; i++) {
    // Each button follows the previous one on the same line except at multiples of 32, where the
    // new row begins. The gap of one pixel keeps the grid narrow.
    if (i % PALETTE_ROW != 0) ImGui::SameLine(0.0f, 1.0f);
    ImGui::PushID(i);
    if (ImGui::ColorButton("##col", colour_of(colours[i]), ImGuiColorEditFlags_NoTooltip, ImVec2(12, 12))) clicked = i;
    ImGui::PopID();
  }
  return clicked;
}

static void palette_view_tab() {
  if (ImGui::InputText("Load palette from BMP", bmppal, sizeof bmppal, ImGuiInputTextFlags_EnterReturnsTrue))
    gfx_palette_set_from_bmp(bmppal);
  ImGui::SameLine();
  // The button does what Enter in the field does, and then empties the field as well.
  if (ImGui::SmallButton("Set")) {
    gfx_palette_set_from_bmp(bmppal);
    bmppal[0] = '\0';
  }
  ImGui::TextUnformatted("Click on a colour to fill the background layer with it, equivalent to fill_screen()");
  // Shows the colours the screen is using now, read anew on each frame, whereas the Edit tab shows
  // the working copy. The two differ until the edited palette is applied.
  SDL_Color physical[GFX_PALETTE_SIZE];
  gfx_palette_get_phys(physical);
  if (int clicked = palette_buttons(physical); clicked >= 0) dbg_palette_fill_background(clicked);
  ImGui::Text("Palette index number: %d", palcol);
  ImGui::ColorButton("Selected Palette Colour", colour_of(physical[palcol]));
  if (ImGui::Button("Copy fill_screen() command to clipboard"))
    ImGui::SetClipboardText(dbg_palette_fill_command().c_str());
  if (ImGui::Button("Reset background and status bar")) dbg_palette_reset_background();
  if (ImGui::Button("Reset palette")) dbg_palette_reset();
}

static void hsv_row(const char* label, const char* down, const char* up, int component) {
  ImGui::TextUnformatted(label);
  ImGui::SameLine();
  if (ImGui::ArrowButton(down, ImGuiDir_Left)) dbg_palette_shift(component, -1);
  ImGui::SameLine();
  if (ImGui::ArrowButton(up, ImGuiDir_Right)) dbg_palette_shift(component, 1);
}

static void palette_edit_tab(bool open_picker) {
  if (ImGui::Button("Copy from screen palette")) dbg_palette_copy_from_screen();
  if (int clicked = palette_buttons(mypal.data()); clicked >= 0) dbg_palette_select(clicked);
  dbg_heading("Palette operations");
  if (ImGui::Button("Convert to greyscale")) dbg_palette_greyscale();
  ImGui::SameLine();
  if (ImGui::Button("Invert")) dbg_palette_invert();
  ImGui::TextUnformatted("HSV/L/I of all colours");
  hsv_row("H: ", "hue-", "hue+", DBG_HSV_HUE);
  hsv_row("S: ", "S-", "S+", DBG_HSV_SATURATION);
  hsv_row("V: ", "V-", "V+", DBG_HSV_VALUE);
  // Lightness and intensity move the value, as the V row does.
  hsv_row("L: ", "L-", "L+", DBG_HSV_VALUE);
  hsv_row("I: ", "I-", "I+", DBG_HSV_VALUE);
  if (open_picker) ImGui::SetNextItemOpen(true);
  if (ImGui::TreeNode("Colour Picker")) {
    // Reports true only on frames in which the colour was changed, so just opening the picker
    // never writes to the palette.
    if (ImGui::ColorPicker4("Edit", mypalcol)) dbg_palette_pick(mypalcol[0], mypalcol[1], mypalcol[2], mypalcol[3]);
    ImGui::TreePop();
  }
  if (ImGui::Button("Apply palette to screen")) dbg_palette_apply();
  ImGui::SameLine();
  if (ImGui::Button("Copy JASC PAL to clipboard")) ImGui::SetClipboardText(dbg_palette_jasc_text().c_str());
}

static void dbg_window_palette() {
  if (ImGui::Begin("Colour Palette", &paledit, ImGuiWindowFlags_AlwaysAutoResize) && ImGui::BeginTabBar("colpal")) {
    if (world_tab_begin("View", DbgWorldTab::PaletteView)) {
      palette_view_tab();
      world_tab_end(DbgWorldTab::PaletteView);
    }
    // Has to be read before the tab is drawn, because world_tab_end() clears the request. It opens
    // the picker only on the frame that brings the tab forward by request.
    const bool open_picker = world_tab_wanted == DbgWorldTab::PaletteEdit;
    if (world_tab_begin("Edit", DbgWorldTab::PaletteEdit)) {
      palette_edit_tab(open_picker);
      world_tab_end(DbgWorldTab::PaletteEdit);
    }
    ImGui::EndTabBar();
  }
  ImGui::End();
}

// ---- A new GUI session --------------------------------------------------------

void dbg_imgui_reset() {
  // Brings the window state and console state of this file back to the starting values, so a new
  // session begins like a fresh program start. The settings in `dbg` and the engine's debug
  // switches are not touched. A static variable added above needs its line here, with the same
  // value as in its definition.
  for (bool* open : {&ultcheat, &keeb, &logwindow, &scripfo, &sprinfo, &variableinfo, &sfxinfo, &sysinfo, &mapsquares,
                     &maptiles, &pluxini, &htiles, &magicitems, &helpbox, &aboutbox, &sproverride, &paledit})
    *open = false;
  PluxcHistory = {};
  LuaHistory = {};
  debugbuf[0] = luabuf[0] = '\0';
  AutoScroll = true;
  myscript = 0;
  globinfo = false;
  modorder = 0;
  sfbuf[0] = '\0';
  spfreq = spdec = spspeed = spwave = 0;
  // The Sprites window starts with live sprite 2, the first one after the player, and with map
  // sprite 1.
  spriedit = 2;
  mspried = 1;
  spoutline = hboxprev = ddotprev = sprplotedit = false;
  sprites_tab_request = sprites_tab_drawn = -1;
  sprites_open_nodes = false;
  freeslots = sprovermod = false;
  htile = palcol = mycol = 0;
  tindexscr = sproversel = 1;
  bmppal[0] = '\0';
  mypal = {};
  std::fill(std::begin(mypalcol), std::end(mypalcol), 0.0f);
  // A request left over from the old session would otherwise pull its tab forward in the new one.
  world_tab_wanted.reset();
}
