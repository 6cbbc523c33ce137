// The debug interface drawn over the game inside the display's GUI frame: its
// menu bar with the actions behind each item, the info overlay with the two
// console lines, the hardness overlay and the tool windows. Never steps the
// game itself; the display back ends call dbg_imgui once per shown frame.
#pragma once

#include <SDL.h>

#include <string>

struct ImGuiInputTextCallbackData;

// Gives one SDL event to the GUI's SDL binding; a no-op until it is bound.
void dbg_imgui_process_event(SDL_Event* ev);
// Draws the debug interface into the current GUI frame (debug mode, and only
// once the game has started).
void dbg_imgui();
// Closes every window and empties the console histories, selections and
// edit fields: the state of a fresh start, for a new GUI session.
void dbg_imgui_reset();

// Every item of the main menu bar. The menus call dbg_menu_choose when an
// item is picked; a greyed-out item does nothing.
enum class DebugMenuItem {
  // File
  HideInterface,
  Pause,
  Restart,
  Quit,
  // Debug
  DeveloperMode,
  InfoOverlay,
  DebugLog,
  GamePopout,
  UltimateCheat,
  ConsolePause,
  LogErrorsOnly,
  LogStandard,
  LogVerbose,
  RenderGame,
  PinkSquares,
  HardnessOverlay,
  DrawInvisibleSprites,
  IgnoreVisions,
  // Display
  TextureFiltering,
  IgnoreAspectRatio,
  ScreenTransition,
  SmoothShadows,
  SmoothFade,
  Window640,
  Window1280,
  Window1920,
  ToggleFullScreen,
  Borderless,
  // System
  Gamepad,
  Audio,
  SystemInformation,
  // Engine Data
  Sprites,
  Variables,
  Scripts,
  EditorOverrides,
  Tiles,
  MagicAndItems,
  MapIndex,
  HardDat,
  PluxIni,
  ColourPalette,
  // Speed
  NormalSpeed,
  HighSpeed,
  SlowSpeed,
  // Quick Save/Load
  QuickSave1,
  QuickSave2,
  QuickSave3,
  QuickLoad1,
  QuickLoad2,
  QuickLoad3,
  // Help
  HelpContents,
  About,
  // Console warning
  DeactivateConsole,
};

void dbg_menu_choose(DebugMenuItem item);
// A toggle item's check mark; false for plain actions.
bool dbg_menu_checked(DebugMenuItem item);
bool dbg_menu_enabled(DebugMenuItem item);

// The info overlay's text lines, top to bottom, without the console lines.
struct DbgOverlayColour {
  float r, g, b;
};
const char* dbg_overlay_title();
// "Application average ..." for a GUI frame rate of `fps`, and its colour.
std::string dbg_overlay_frame_text(float fps);
DbgOverlayColour dbg_overlay_frame_colour(float fps);
// "Sprites: ..." from the sprite table and the player's map square.
std::string dbg_overlay_sprite_text();

// The console lines (at most 127 characters each) and what Enter does in
// them: run the line, remember it, empty it.
extern char debugbuf[128];
extern char luabuf[128];
void dbg_console_submit_pluxc(bool remember);
void dbg_console_submit_lua();
// History browsing of the two lines (Up and Down); both return 0.
int PluxcConsoleCallback(ImGuiInputTextCallbackData* data);
int LuaConsoleCallback(ImGuiInputTextCallbackData* data);

// Paints the screen hardness map into the back buffer's playfield.
void dbg_draw_hardness_overlay();

// ---- Inspection windows ----
// What the controls of the Gamepad and Joystick, Log, Ultimate Cheat,
// Scripts, Variables, Audio Settings and System Information windows do.
#include <array>
#include <string>
#include <vector>

// Gamepad and Joystick: input started again with the joystick enabled; the
// test rumble; the mappings of "gamecontrollerdb.txt" in the working
// directory added (their count, -1 when the file cannot be read).
void dbg_gamepad_reinitialise();
void dbg_gamepad_test_rumble();
int dbg_gamepad_reload_button_map();

// Log: the last message, or the whole debug log text, to the clipboard.
void dbg_log_copy_last();
void dbg_log_copy_all();

// Ultimate Cheat.
void dbg_cheat_refill_health();
void dbg_cheat_unlock_screen();
// The current map square's screen loaded and drawn; false, with the screen
// left as it is, when the square has no readable screen record.
bool dbg_cheat_load_draw_screen();
// Every sprite but the player with hitpoints gets them as pending damage.
void dbg_cheat_kill_enemies();
void dbg_cheat_unfreeze_player();
// The values of the cheat sliders; a value is clamped to its slider's range
// (Life's ends at the current lifemax).
enum class DbgCheatValue { Gold, Attack, Defense, Magic, Life, Lifemax, Level, MapScreen, WalkSpeed, ScreenX, ScreenY };
void dbg_cheat_set(DbgCheatValue value, int wanted);

// Scripts: occupied slots; the interpreter position shown in the Data
// column ("" for a slot that is not PluxC); the loaded PluxC text of a
// slot ("" when there is none); the slot whose text is shown.
int dbg_scripts_in_use();
std::string dbg_script_data_text(int script);
// The text stays valid until the next call.
const std::string& dbg_script_text(int script);
void dbg_scripts_select(int script);
int dbg_scripts_selected();

// Variables: active entries 1..249; whether entry `index` has a row.
int dbg_vars_in_use();
bool dbg_variable_listed(int index, bool hide_globals);
void dbg_variables_hide_globals(bool hide);

// Audio Settings. The sliders show the volumes in force: the settings
// follow them before each drawing.
void dbg_audio_follow_volumes();
void dbg_audio_set_sfx_volume(float volume);
void dbg_audio_set_music_volume(int volume);
void dbg_audio_set_speech_params(int frequency, int declination, int speed, int waveform);
// The text under the distance model, null for a model that has none.
const char* dbg_audio_model_text(int model);
inline constexpr int DBG_FFT_BARS = 128;
std::array<float, DBG_FFT_BARS> dbg_audio_fft_bars();
// The music library here has one MIDI player set at start-up and no OPL
// emulators: choosing one is logged and changes nothing.
void dbg_audio_choose_midi_player(int player);
void dbg_audio_choose_opl_emulator(int emulator);

// System Information: the bullet lines before the graphics mode.
std::vector<std::string> dbg_system_info_lines();

// ---- Sprite windows ----
// What the controls of the Sprites window do. The live sprite edited is one
// of 1..MAX_LIVE_SPRITES - 1 (initially 2), the map sprite one of 1..99
// (initially 1); numbers outside those are refused or stopped at the ends.
#include <string>

int dbg_sprites_live();
int dbg_sprites_map();
// "Edit" buttons: false, selection kept, for a number outside the range.
bool dbg_sprites_select_live(int sprite);
bool dbg_sprites_select_map(int num);
// The repeating arrow buttons: one step, stopping at the ends.
void dbg_sprites_step_live(int delta);
void dbg_sprites_step_map(int delta);
// "Kill": the sprite expires on the next frame.
void dbg_sprites_kill(int sprite);
// A left click at (clicked_x, clicked_y) in a positioning plot: Ctrl takes
// only x, Shift only y, otherwise both, truncated.
void dbg_sprites_place_by_click(int* x, int* y, double clicked_x, double clicked_y, bool ctrl, bool shift);

// The live sprite's editable values copied into the map sprite it was
// placed from (nothing for a sprite without one).
void livesprtomap(int sprite);
// "Copy and save live sprite data to map sprite" of the edited live sprite.
void dbg_sprites_save_live_to_map();
// "Save changes to MAP.DAT": cur_ed_screen into the record of the player's
// map square.
void dbg_sprites_save_screen();

// Trimming and picture values of the edited live sprite's picture; nothing
// when it shows none. Plot coordinates are truncated.
void dbg_sprites_trim_to_box();
void dbg_sprites_set_trim(double left, double top, double right, double bottom);
void dbg_sprites_zero_picture();
// The rectangle dragged in "Box and dot" (hard box moved by the offsets).
void dbg_sprites_set_hardbox_from_plot(double left, double top, double right, double bottom);
void dbg_sprites_move_dot(double x, double y);
// One "SET_SPRITE_INFO" line for the edited sprite's picture appended to the
// Questlet's "plux.ini"; false (reason on stderr) when nothing was written.
bool add_text();

// The clipboard texts of the copy buttons ("" without a sprite or picture).
std::string dbg_sprites_position_text(int x, int y);
std::string dbg_sprites_box_text();
std::string dbg_sprites_create_text();

// Map sprite editor: every entry cleared; a copy of the edited sprite in
// the first inactive entry of 1..98, which becomes the edited one (false,
// nothing changed, when none is free); whether the saved game overrides it.
void dbg_sprites_remove_all_map_sprites();
bool dbg_sprites_duplicate_map_sprite();
bool dbg_sprites_map_overridden();

// The drawing aids painted into the back buffer while the window is open.
extern bool spoutline;
extern bool hboxprev;
extern bool ddotprev;
extern bool sprplotedit;

// Brings a tab of the window forward (its content shows from the next
// frame on), optionally with every tree node of it opened.
inline constexpr int DBG_SPRITES_TAB_LIST = 0;
inline constexpr int DBG_SPRITES_TAB_LIVE = 1;
inline constexpr int DBG_SPRITES_TAB_MAP = 2;
inline constexpr int DBG_SPRITES_TAB_PLOT = 3;
void dbg_sprites_show_tab(int tab, bool open_nodes);

// ---- World editors ----
// What the controls of the Map Screens, Screen tiles, Plux.ini, Hard.dat
// Tile Viewer, Magic and Items, Editor sprite overrides and Colour Palette
// windows do. Files are written to the Questlet directory by the world
// writers, which report their failures on stderr.
#include <SDL.h>

#include <array>
#include <string>

#include "game_state.h"

// Map Screens. The square edited is the player's (0 when &player_map names
// none). "New" on an empty square: the current screen written as the record
// after the highest one in use, the square pointed at it and the map index
// saved; false, nothing changed, when the square is not empty or record 768
// is already in use.
int dbg_map_square();
bool dbg_map_new_screen(int square);
std::string dbg_map_cell_tooltip(int square);

// Screen tiles: every tile index, or every alternative hardness, of
// cur_ed_screen becomes 0.
void dbg_tiles_reset_indices();
void dbg_tiles_reset_althard();

// Plux.ini: whether sequence `number` has a row.
bool dbg_pluxini_listed(int number, bool freeslots);

// Hard.dat Tile Viewer. Both write "hard.dat" at once and answer whether it
// was saved; a tilescreen outside 1..41 changes and writes nothing.
bool dbg_hard_clear_tilescreen(int tilescreen);
bool dbg_hard_reset_bogus();

// Magic and Items: "Kill current ..." with the status bar redrawn. A slot is
// armed with inventory_arm_slot.
void dbg_items_kill_current(item_type type);

// Editor sprite overrides and save data: usable only while playing. The
// entry edited is one of 1..99 (initially 1).
bool dbg_overrides_editable();
double dbg_overrides_game_minutes();
void dbg_overrides_reset_game_timer();
void dbg_overrides_reset_screen_timer();
bool dbg_overrides_select(int entry);
int dbg_overrides_selected();
void dbg_overrides_reset_selected();
void dbg_overrides_reset_all();
bool dbg_overrides_listed(int entry, bool only_modified);
std::string dbg_override_type_text(int type);

// Colour Palette, View tab: the background filled with palette index
// `index` (0..255) through the reference palette, which becomes the one
// clicked; the clipboard text of that fill.
void dbg_palette_fill_background(int index);
int dbg_palette_clicked();
std::string dbg_palette_fill_command();
void dbg_palette_reset_background();
void dbg_palette_reset();
// Edit tab: the palette being edited and what its buttons do to it.
std::array<SDL_Color, 256>& dbg_palette_edited();
void dbg_palette_copy_from_screen();
void dbg_palette_select(int index);
int dbg_palette_selected();
// The colour picker's change of the selected entry (channels 0..1).
void dbg_palette_pick(float r, float g, float b, float a);
void dbg_palette_greyscale();
void dbg_palette_invert();
inline constexpr int DBG_HSV_HUE = 0;
inline constexpr int DBG_HSV_SATURATION = 1;
inline constexpr int DBG_HSV_VALUE = 2;
// Shifts one 8-bit HSV component of every edited colour by `amount`,
// wrapping around; `model` is not used.
void changehsv(int component, int amount, int model);
// An arrow button: the shift, then the edited palette shown at once.
void dbg_palette_shift(int component, int amount);
void dbg_palette_apply();
std::string dbg_palette_jasc_text();

// Brings a tab of the world editors forward on the next frame, and opens
// the colour picker's node.
enum class DbgWorldTab { HardSquares, HardIndex, Magic, Items, PaletteView, PaletteEdit };
void dbg_world_show_tab(DbgWorldTab tab);
