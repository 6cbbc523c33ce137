// The debug interface drawn over the game inside the display's GUI frame:
// the frame procedure, the menu bar, the info overlay with the console lines,
// the hardness overlay and every tool window. Owns only the window-open flags
// and console buffers; it edits engine tables directly but never steps the
// game and never stores a window flag.
#include "debug_imgui.h"

#include <imgui.h>

#include "debug.h"
#include "game_state.h"
#include "log.h"
#include "pluxc_console.h"

// Window-open flags: all closed at start, never stored.
static bool ultcheat = false;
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
static void dbg_hardness_overlay();
static void dbg_window_help();
static void dbg_window_about();

void dbg_imgui_process_event(SDL_Event*) {}

void dbg_imgui() {
  if (!debug_mode || mode == 0) return;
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

  if (!console_active && dbg.debug_conpause) debug_paused = false;
  if (drawhard) dbg_hardness_overlay();
  dbg_sprite_previews();

  // The console line lives in the overlay: make sure it can be seen.
  if (console_active && !dbg.dswitch && !logwindow) dbg.dswitch = true;
}

// ---- Menu bar, overlay, Help and About ----

static void dbg_menu_bar() {}

static void dbg_info_overlay() {}

static void dbg_hardness_overlay() {}

static void dbg_window_help() {}

static void dbg_window_about() {}

// ---- Inspection windows ----

static void dbg_window_gamepad() {}

static void dbg_window_log() {}

static void dbg_window_ultimate_cheat() {}

static void dbg_window_scripts() {}

static void dbg_window_variables() {}

static void dbg_window_audio() {}

static void dbg_window_system_info() {}

// ---- Sprite windows ----

static void dbg_window_sprites() {}

static void dbg_sprite_previews() {}

// ---- World editors ----

static void dbg_window_map_screens() {}

static void dbg_window_screen_tiles() {}

static void dbg_window_pluxini() {}

static void dbg_window_hard_tiles() {}

static void dbg_window_magic_items() {}

static void dbg_window_sprite_overrides() {}

static void dbg_window_palette() {}
