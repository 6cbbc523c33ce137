// The debug interface drawn over the game inside the display's GUI frame:
// the frame procedure, the menu bar, the info overlay with the console lines,
// the hardness overlay and every tool window. Owns only the window-open flags
// and console buffers; it edits engine tables directly but never steps the
// game and never stores a window flag.
#include "debug_imgui.h"

#include <backends/imgui_impl_sdl.h>
#include <fmt/format.h>
#include <imgui.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "IOGfxDisplay.h"
#include "QuestLet.h"
#include "app.h"
#include "debug.h"
#include "editor_screen.h"
#include "game_engine.h"
#include "game_state.h"
#include "gfx.h"
#include "live_screen.h"
#include "live_sprite.h"
#include "log.h"
#include "paths.h"
#include "pluxc_console.h"
#include "pluxlua.h"
#include "savegame.h"
#include "scripting.h"
#include "sfx.h"
#include "status.h"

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
static void dbg_window_help();
static void dbg_window_about();

void dbg_imgui_process_event(SDL_Event* ev) {
  // The SDL binding keeps its state in the GUI context; without it bound
  // there is nothing to feed.
  if (ev == nullptr || ImGui::GetCurrentContext() == nullptr || ImGui::GetIO().BackendPlatformUserData == nullptr)
    return;
  ImGui_ImplSDL2_ProcessEvent(ev);
}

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

  if (!console_active && dbg.debug_conpause) debug_paused = false;
  if (drawhard) dbg_draw_hardness_overlay();
  dbg_sprite_previews();

  // The console line lives in the overlay: make sure it can be seen.
  if (console_active && !dbg.dswitch && !logwindow) dbg.dswitch = true;
}

// ---- Menu bar, overlay, Help and About ----

namespace {

enum class Shown { Always, DeveloperMode };

// Label, shortcut label and what a toggle item flips (none for actions).
struct MenuEntry {
  DebugMenuItem item;
  const char* label;
  const char* shortcut;
  bool* toggles_switch;
  settings_flag* toggles_setting;
};

const MenuEntry menu_entries[] = {
    {DebugMenuItem::HideInterface, "Hide menubar and debug interface", "Alt+D", nullptr, nullptr},
    {DebugMenuItem::Pause, "Pause", nullptr, &debug_paused, nullptr},
    {DebugMenuItem::Restart, "Restart", nullptr, nullptr, nullptr},
    {DebugMenuItem::Quit, "Quit", "Alt+Q", nullptr, nullptr},
    {DebugMenuItem::DeveloperMode, "Developer mode", nullptr, nullptr, &dbg.devmode},
    {DebugMenuItem::InfoOverlay, "Info overlay", nullptr, nullptr, &dbg.dswitch},
    {DebugMenuItem::DebugLog, "Debug Log", nullptr, &logwindow, nullptr},
    {DebugMenuItem::GamePopout, "Game popout window", nullptr, &debug_gamewindow, nullptr},
    {DebugMenuItem::UltimateCheat, "Ultimate Cheat", nullptr, &ultcheat, nullptr},
    {DebugMenuItem::ConsolePause, "Pause while console activated", nullptr, nullptr, &dbg.debug_conpause},
    {DebugMenuItem::LogErrorsOnly, "Errors only", nullptr, nullptr, nullptr},
    {DebugMenuItem::LogStandard, "Standard", nullptr, nullptr, nullptr},
    {DebugMenuItem::LogVerbose, "Verbose", nullptr, nullptr, nullptr},
    {DebugMenuItem::RenderGame, "Render game in main window", nullptr, &debug_drawgame, nullptr},
    {DebugMenuItem::PinkSquares, "Pink squares", nullptr, nullptr, &dbg.debug_pinksquares},
    {DebugMenuItem::HardnessOverlay, "Hard.dat overlay", "Alt+H", &drawhard, nullptr},
    {DebugMenuItem::DrawInvisibleSprites, "Draw invisible sprites", nullptr, &debug_invspri, nullptr},
    {DebugMenuItem::IgnoreVisions, "Ignore sprite visions ", nullptr, &debug_vision, nullptr},
    {DebugMenuItem::TextureFiltering, "Texture filtering", nullptr, nullptr, &dbg.debug_interp},
    {DebugMenuItem::IgnoreAspectRatio, "Ignore aspect ratio", nullptr, nullptr, &dbg.debug_assratio},
    {DebugMenuItem::ScreenTransition, "Screen transition", nullptr, nullptr, &dbg.screentrans},
    {DebugMenuItem::SmoothShadows, "'Smooth' Shadows", nullptr, nullptr, &dbg.debug_goodshadows},
    {DebugMenuItem::SmoothFade, "Smooth fade down/up", nullptr, nullptr, &dbg.altfade},
    {DebugMenuItem::Window640, "640x480", nullptr, nullptr, nullptr},
    {DebugMenuItem::Window1280, "1280x960", nullptr, nullptr, nullptr},
    {DebugMenuItem::Window1920, "1920x1440", nullptr, nullptr, nullptr},
    {DebugMenuItem::ToggleFullScreen, "Toggle full screen display", nullptr, nullptr, nullptr},
    {DebugMenuItem::Borderless, "Make window borderless", nullptr, nullptr, nullptr},
    {DebugMenuItem::Gamepad, "Gamepad and Joystick", nullptr, &keeb, nullptr},
    {DebugMenuItem::Audio, "Audio", nullptr, &sfxinfo, nullptr},
    {DebugMenuItem::SystemInformation, "System Information", nullptr, &sysinfo, nullptr},
    {DebugMenuItem::Sprites, "Sprites", nullptr, &sprinfo, nullptr},
    {DebugMenuItem::Variables, "Variables", nullptr, &variableinfo, nullptr},
    {DebugMenuItem::Scripts, "Scripts", nullptr, &scripfo, nullptr},
    {DebugMenuItem::EditorOverrides, "Editor Overrides", nullptr, &sproverride, nullptr},
    {DebugMenuItem::Tiles, "Tiles", nullptr, &maptiles, nullptr},
    {DebugMenuItem::MagicAndItems, "Magic and Items", nullptr, &magicitems, nullptr},
    {DebugMenuItem::MapIndex, "Map Index", nullptr, &mapsquares, nullptr},
    {DebugMenuItem::HardDat, "Hard.dat", nullptr, &htiles, nullptr},
    {DebugMenuItem::PluxIni, "Plux.ini", nullptr, &pluxini, nullptr},
    {DebugMenuItem::ColourPalette, "Colour Palette", nullptr, &paledit, nullptr},
    {DebugMenuItem::NormalSpeed, "Normal Speed", nullptr, nullptr, nullptr},
    {DebugMenuItem::HighSpeed, "High speed", nullptr, nullptr, nullptr},
    {DebugMenuItem::SlowSpeed, "Slow speed", nullptr, nullptr, nullptr},
    {DebugMenuItem::QuickSave1, "QuickSave #1", nullptr, nullptr, nullptr},
    {DebugMenuItem::QuickSave2, "QuickSave #2", nullptr, nullptr, nullptr},
    {DebugMenuItem::QuickSave3, "QuickSave #3", nullptr, nullptr, nullptr},
    {DebugMenuItem::QuickLoad1, "Load #1", nullptr, nullptr, nullptr},
    {DebugMenuItem::QuickLoad2, "Load #2", nullptr, nullptr, nullptr},
    {DebugMenuItem::QuickLoad3, "Load #3", nullptr, nullptr, nullptr},
    {DebugMenuItem::HelpContents, "Contents", nullptr, &helpbox, nullptr},
    {DebugMenuItem::About, "About", nullptr, &aboutbox, nullptr},
    {DebugMenuItem::DeactivateConsole, "Deactivate Console", "Alt+C", nullptr, nullptr},
};

}  // namespace

static const MenuEntry& menu_entry(DebugMenuItem item) {
  for (const MenuEntry& entry : menu_entries)
    if (entry.item == item) return entry;
  // Every enumerator has a row; reaching here is a missing row.
  SDL_LogCritical(SDL_LOG_CATEGORY_APPLICATION, "Internal error: debug menu item %d has no entry", int(item));
  return menu_entries[0];
}

static void push_quit_event() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

// Leaves full screen, then sizes and centres the window on its desktop.
static void set_window_size(int w, int h) {
  if (g_display == nullptr || g_display->window == nullptr) return;
  SDL_SetWindowFullscreen(g_display->window, 0);
  SDL_SetWindowSize(g_display->window, w, h);
  SDL_SetWindowPosition(g_display->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// Scripts and looping sounds of the running game are dropped only once the
// slot is known to be readable: a missing slot would otherwise leave the
// game without any script.
static void quick_load(int slot) {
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

bool dbg_menu_enabled(DebugMenuItem item) {
  switch (item) {
    case DebugMenuItem::SmoothShadows:
    case DebugMenuItem::SmoothFade:
      return truecolor != 0;
    case DebugMenuItem::EditorOverrides:
    case DebugMenuItem::Tiles:
    case DebugMenuItem::MagicAndItems:
      return mode == MODE_PLAY;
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

bool dbg_menu_checked(DebugMenuItem item) {
  const MenuEntry& entry = menu_entry(item);
  if (entry.toggles_switch != nullptr) return *entry.toggles_switch;
  if (entry.toggles_setting != nullptr) return *entry.toggles_setting;
  return false;
}

void dbg_menu_choose(DebugMenuItem item) {
  if (!dbg_menu_enabled(item)) return;
  const MenuEntry& entry = menu_entry(item);
  if (entry.toggles_switch != nullptr) *entry.toggles_switch = !*entry.toggles_switch;
  if (entry.toggles_setting != nullptr) *entry.toggles_setting = !*entry.toggles_setting;
  switch (item) {
    case DebugMenuItem::HideInterface: log_debug_off(); break;
    case DebugMenuItem::Restart: game_restart(); break;
    case DebugMenuItem::Quit: push_quit_event(); break;
    case DebugMenuItem::LogErrorsOnly: log_debug_on(0); break;
    case DebugMenuItem::LogStandard: log_debug_on(1); break;
    case DebugMenuItem::LogVerbose: log_debug_on(2); break;
    case DebugMenuItem::DrawInvisibleSprites:
      game_place_sprites_background();
      draw_screen_game_background();
      break;
    case DebugMenuItem::Window640: set_window_size(640, 480); break;
    case DebugMenuItem::Window1280: set_window_size(1280, 960); break;
    case DebugMenuItem::Window1920: set_window_size(1920, 1440); break;
    case DebugMenuItem::ToggleFullScreen:
      if (g_display != nullptr) g_display->toggleFullScreen();
      break;
    case DebugMenuItem::Borderless:
      if (g_display != nullptr && g_display->window != nullptr) SDL_SetWindowBordered(g_display->window, SDL_FALSE);
      break;
    case DebugMenuItem::NormalSpeed: game_set_normal_speed(); break;
    case DebugMenuItem::HighSpeed: game_set_high_speed(); break;
    case DebugMenuItem::SlowSpeed: game_set_slow_speed(); break;
    case DebugMenuItem::QuickSave1: save_game(DBG_QUICK_SLOT); break;
    case DebugMenuItem::QuickSave2: save_game(DBG_QUICK_SLOT + 1); break;
    case DebugMenuItem::QuickSave3: save_game(DBG_QUICK_SLOT + 2); break;
    case DebugMenuItem::QuickLoad1: quick_load(DBG_QUICK_SLOT); break;
    case DebugMenuItem::QuickLoad2: quick_load(DBG_QUICK_SLOT + 1); break;
    case DebugMenuItem::QuickLoad3: quick_load(DBG_QUICK_SLOT + 2); break;
    case DebugMenuItem::DeactivateConsole: pluxc_console_hide(); break;
    default: break;
  }
}

static void menu_item(DebugMenuItem item) {
  const MenuEntry& entry = menu_entry(item);
  bool toggle = entry.toggles_switch != nullptr || entry.toggles_setting != nullptr;
  if (ImGui::MenuItem(entry.label, entry.shortcut, toggle && dbg_menu_checked(item), dbg_menu_enabled(item)))
    dbg_menu_choose(item);
}

static void menu_items(std::initializer_list<DebugMenuItem> items) {
  for (DebugMenuItem item : items) menu_item(item);
}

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
  menu_items({DebugMenuItem::Sprites, DebugMenuItem::Variables, DebugMenuItem::Scripts,
              DebugMenuItem::EditorOverrides, DebugMenuItem::Tiles, DebugMenuItem::MagicAndItems});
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
  if (console_active && ImGui::BeginMenu("Warning! Console Active!")) {
    menu_item(DebugMenuItem::DeactivateConsole);
    ImGui::EndMenu();
  }
  ImGui::EndMainMenuBar();
}

// ---- Console lines ----

char debugbuf[128];
char luabuf[128];

namespace {
// Lines in the order they ran; positions index it, -1 = not browsing.
struct ConsoleHistory {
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
  if (data == nullptr || data->EventFlag != ImGuiInputTextFlags_CallbackHistory) return 0;
  const int count = static_cast<int>(history.lines.size());
  int& position = history.position;
  if (data->EventKey == ImGuiKey_UpArrow)
    position = position == -1 ? count - 1 : position - 1;
  else if (data->EventKey == ImGuiKey_DownArrow && position != -1)
    position = position + 1 >= count ? -1 : position + 1;
  else if (data->EventKey == ImGuiKey_DownArrow && count > 0)
    position = 0;
  if (position < 0 || position >= count) position = -1;
  data->DeleteChars(0, data->BufTextLen);
  if (position != -1) data->InsertChars(0, history.lines[position].c_str());
  return 0;
}

int PluxcConsoleCallback(ImGuiInputTextCallbackData* data) { return browse_history(PluxcHistory, data); }
int LuaConsoleCallback(ImGuiInputTextCallbackData* data) { return browse_history(LuaHistory, data); }

void dbg_console_submit_pluxc(bool remember) {
  pluxc_execute_one_liner(debugbuf);
  if (remember) {
    PluxcHistory.position = -1;
    PluxcHistory.lines.emplace_back(debugbuf);
  }
  debugbuf[0] = '\0';
}

void dbg_console_submit_lua() {
  pluxlua_execute_one_liner(luabuf);
  LuaHistory.position = -1;
  LuaHistory.lines.emplace_back(luabuf);
  luabuf[0] = '\0';
}

// One console input line; true when Enter was pressed in it. Escape empties
// the line (the GUI alone would put back what it held before editing).
static bool console_line(const char* label, char* buffer, int size, ImGuiInputTextCallback callback) {
  const ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackHistory;
  bool entered = ImGui::InputText(label, buffer, static_cast<size_t>(size), flags, callback);
  if (ImGui::IsItemDeactivated() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
    buffer[0] = '\0';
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
    if (in_overlay && !pluxc_enabled) {
      ImGui::SameLine();
      if (ImGui::SmallButton("Off")) pluxc_console_hide();
    }
  }
}

// ---- Info overlay ----

const char* dbg_overlay_title() { return "Debug mode enabled. Alt+D to disable, Alt+C for console"; }

std::string dbg_overlay_frame_text(float fps) {
  return fmt::format("Application average {:.3f} ms/frame ({:.1f} FPS)", 1000.0f / fps, fps);
}

DbgOverlayColour dbg_overlay_frame_colour(float fps) {
  if (fps >= 50.0f) return {0.1f, 1.0f, 0.0f};
  if (fps < 30.0f) return {1.0f, 0.0f, 0.0f};
  return {1.0f, 1.0f, 0.0f};
}

std::string dbg_overlay_sprite_text() {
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
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                           ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                           ImGuiWindowFlags_NoNav;
  if (dbg.corner >= 0 && dbg.corner <= 3) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    bool right = (dbg.corner & 1) != 0;
    bool bottom = (dbg.corner & 2) != 0;
    ImVec2 position(right ? viewport->WorkPos.x + viewport->WorkSize.x - OVERLAY_MARGIN
                          : viewport->WorkPos.x + OVERLAY_MARGIN,
                    bottom ? viewport->WorkPos.y + viewport->WorkSize.y - OVERLAY_MARGIN
                           : viewport->WorkPos.y + OVERLAY_MARGIN);
    ImGui::SetNextWindowPos(position, ImGuiCond_Always, ImVec2(right ? 1.0f : 0.0f, bottom ? 1.0f : 0.0f));
    flags |= ImGuiWindowFlags_NoMove;
  }
  ImGui::SetNextWindowBgAlpha(0.35f);
  return flags;
}

static void overlay_context_menu() {
  if (!ImGui::BeginPopupContextWindow()) return;
  static const struct {
    const char* label;
    int corner;
  } corners[] = {{"Custom", -1}, {"Top-left", 0}, {"Top-right", 1}, {"Bottom-left", 2}, {"Bottom-right", 3}};
  for (const auto& choice : corners)
    if (ImGui::MenuItem(choice.label, nullptr, dbg.corner == choice.corner)) dbg.corner = choice.corner;
  if (ImGui::MenuItem("Close")) dbg.dswitch = false;
  ImGui::EndPopup();
}

static void dbg_info_overlay() {
  bool open = true;
  if (ImGui::Begin("Example: Simple overlay", &open, place_overlay())) {
    ImGui::TextUnformatted(dbg_overlay_title());
    ImGui::Separator();
    const float fps = ImGui::GetIO().Framerate;
    const DbgOverlayColour colour = dbg_overlay_frame_colour(fps);
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(colour.r, colour.g, colour.b, 1.0f));
    ImGui::TextUnformatted(dbg_overlay_frame_text(fps).c_str());
    ImGui::PopStyleColor();
    ImGui::TextUnformatted(dbg_overlay_sprite_text().c_str());
    ImGui::TextUnformatted(log_getLastLog().c_str());
    if (console_active) {
      if (dbg.debug_conpause) debug_paused = true;
      dbg_console_lines(true);
    }
    overlay_context_menu();
  }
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
  if (IOGFX_backbuffer == nullptr) return;
  for (int y = 0; y < playy; y++) {
    int x = 0;
    while (x < playx - playl) {
      int colour = hardness_colour(screen_hitmap[x][y]);
      int end = x + 1;
      while (end < playx - playl && hardness_colour(screen_hitmap[end][y]) == colour) end++;
      if (colour >= 0) {
        SDL_Rect cells{playl + x, y, end - x, 1};
        const SDL_Color& c = GFX_ref_pal[colour];
        IOGFX_backbuffer->fillRect(&cells, c.r, c.g, c.b);
      }
      x = end;
    }
  }
}

// ---- Help and About ----

namespace {
struct HelpSection {
  const char* heading;
  std::initializer_list<const char*> lines;
};
}  // namespace

static void dbg_window_help() {
  static const HelpSection sections[] = {
      {"File",
       {"Hide menubar and debug interface: leaves debug mode (Alt+D brings it back).",
        "Pause: stops the game step; the interface keeps running.", "Restart: starts the game over.",
        "Quit: ends the program."}},
      {"Debug",
       {"Developer mode: shows the developer menus and controls.",
        "Info overlay: frame time, sprite count, player trail, screen and the last log message.",
        "Debug Log: the log window with log level switches.",
        "Developer mode adds the game popout window, the cheat window, the console pause, the log level, "
        "visual options (pink squares, hardness overlay) and sprite rendering options."}},
      {"Display",
       {"Texture filtering, aspect ratio, screen transition, smooth shadows and fades.",
        "Windowed resolution, full screen and a borderless window."}},
      {"System", {"Gamepad and Joystick, Audio and System Information windows."}},
      {"Engine Data",
       {"Developer mode: live sprites, script variables, scripts, editor overrides, screen tiles, magic and "
        "items, the map index, tile hardness, the sequence list and the colour palette."}},
      {"Speed", {"Developer mode: normal, high and slow game speed."}},
      {"Quick Save/Load", {"Developer mode, while playing: three quick save slots and loading them back."}},
      {"Help", {"This text and the About window."}},
  };
  if (ImGui::Begin("A Brief Description of Quoddle", &helpbox)) {
    for (const HelpSection& section : sections) {
      ImGui::Separator();
      ImGui::TextUnformatted(section.heading);
      for (const char* line : section.lines) ImGui::BulletText("%s", line);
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
#include <SDL_mixer.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QuestLet.h"
#include "app.h"
#include "bgm.h"
#include "game_engine.h"
#include "input.h"
#include "live_sprite.h"
#include "pluxc.h"
#include "scripting.h"
#include "sfx.h"
#include "status.h"

// Window state, never stored.
static bool AutoScroll = true;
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

int dbg_gamepad_reload_button_map() {
  SDL_RWops* file = SDL_RWFromFile(DBG_CONTROLLER_DB, "rb");
  if (file == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🎮 Could not open %s: %s", DBG_CONTROLLER_DB, SDL_GetError());
    return -1;
  }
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
  log_read_buffer([&all](std::string_view text) { all.assign(text); });
  ImGui::SetClipboardText(all.c_str());
}

static void dbg_window_log() {
  if (!ImGui::Begin("Log", &logwindow)) {
    ImGui::End();
    return;
  }
  static constexpr std::pair<const char*, int> LEVELS[] = {
      {"Errors Only", 0}, {"All Debug and Application Info", 1}, {"Verbose", 2}};
  ImGui::TextUnformatted("Log Level:");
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
  if (ImGui::BeginChild("scrolling", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar)) {
    log_read_buffer([](std::string_view text) { ImGui::TextUnformatted(text.data(), text.data() + text.size()); });
    if (AutoScroll) ImGui::SetScrollHereY(1.0f);
  }
  ImGui::EndChild();
  ImGui::End();
}

// -- Ultimate Cheat

void dbg_cheat_refill_health() {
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
  const int end = std::min(MAX_LIVE_SPRITES, static_cast<int>(spr.size()));
  for (int i = 2; i < end; i++)
    if (spr[i].hitpoints > 0) spr[i].damage = spr[i].hitpoints;
}

void dbg_cheat_unfreeze_player() { spr[1].freeze = 0; }

namespace {

struct CheatSlider {
  DbgCheatValue value;
  const char* label;
  int min;
  int max;  // Life ends at the current lifemax instead
};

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
  switch (value) {
    case DbgCheatValue::Gold: return pgold;
    case DbgCheatValue::Attack: return pstrength;
    case DbgCheatValue::Defense: return pdefense;
    case DbgCheatValue::Magic: return pmagic;
    case DbgCheatValue::Life: return plife;
    case DbgCheatValue::Lifemax: return plifemax;
    case DbgCheatValue::Level: return plevel;
    case DbgCheatValue::MapScreen: return pplayer_map;
    case DbgCheatValue::WalkSpeed: return &pluxspeed;
    case DbgCheatValue::ScreenX: return &spr[1].x;
    case DbgCheatValue::ScreenY: return &spr[1].y;
  }
  return nullptr;
}

// A script may leave lifemax below 0; the range never ends below its start.
static int cheat_max(const CheatSlider& slider) {
  if (slider.value != DbgCheatValue::Life) return slider.max;
  return plifemax != nullptr ? std::max(slider.min, *plifemax) : slider.min;
}

static const CheatSlider& cheat_slider(DbgCheatValue value) {
  return *std::find_if(std::begin(cheat_sliders), std::end(cheat_sliders),
                       [value](const CheatSlider& s) { return s.value == value; });
}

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
    int shown = *target;
    if (ImGui::SliderInt(slider.label, &shown, slider.min, cheat_max(slider), "%d", DBG_CLAMPED))
      dbg_cheat_set(slider.value, shown);
  }
  ImGui::End();
}

// -- Scripts

int dbg_scripts_in_use() {
  int used = 0;
  for (int i = 0; i < MAX_SCRIPTS; i++) used += scripting_slot(i) != nullptr;
  return used;
}

std::string dbg_script_data_text(int script) {
  const refinfo* r = pluxc_refinfo(script);
  if (r == nullptr) return "";
  return fmt::format("line {}, offset {}/{}", r->debug_line, r->current, r->end);
}

// The interpreter keeps no reader for the whole text: it is read line by line
// from the top, as a procedure search does, with the position put back.
static std::string pluxc_loaded_text(int script) {
  refinfo* r = pluxc_refinfo(script);
  if (r == nullptr) return "";
  const refinfo saved = *r;
  r->current = 0;
  r->cur_line = 1;
  r->cur_col = 0;
  std::string text;
  while (std::optional<std::string> line = read_next_line(script)) text += *line;
  *r = saved;
  return text;
}

std::string dbg_script_text(int script) {
  // Read once per load of the slot, not once per frame.
  static int shown_script = -1;
  static unsigned shown_generation = 0;
  static std::string shown_text;
  const scriptinfo* info = scripting_slot(script);
  if (info == nullptr || pluxc_refinfo(script) == nullptr) return "";
  if (script != shown_script || info->generation != shown_generation) {
    shown_text = pluxc_loaded_text(script);
    shown_script = script;
    shown_generation = info->generation;
  }
  return shown_text;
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
  std::string text = dbg_script_text(myscript);
  if (!text.empty())
    ImGui::InputTextMultiline("##SelectedScript", text.data(), text.size() + 1, ImVec2(0, 0),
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
  for (int i = 1; i < MAX_VARS; i++) active += play.var[i].active == 1;
  return active;
}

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

void dbg_audio_follow_volumes() {
  dbg.sfxvol = sfx_get_global_volume();
  dbg.musvol = Mix_VolumeMusic(-1);
}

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

std::array<float, DBG_FFT_BARS> dbg_audio_fft_bars() {
  const std::array<float, 256> spectrum = sfx_get_spectrum();
  std::array<float, DBG_FFT_BARS> bars{};
  for (int i = 0; i < DBG_FFT_BARS; i++) bars[i] = spectrum[2 * i];
  return bars;
}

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
  ImGui::SliderFloat("Speech", &dbg.speevol, 0.5f, 6.0f, "%.3f", DBG_CLAMPED);
  dbg_checkbox("Speech synthesis narration of text", dbg.debug_speechsynth);
}

static void dbg_audio_music() {
  dbg_heading("Background Music");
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
  if (mus_type == MUS_MOD && ImGui::SliderInt("Set tracker pattern", &modorder, 0, PATTERN_ORDER_MAX, "%d", DBG_CLAMPED))
    play_modorder(modorder);
  if (playing_now) {
    if (ImGui::Button("Halt BGM")) bgm_quit();
    ImGui::SameLine();
    if (ImGui::Button("Rewind BGM")) Mix_RewindMusic();
    ImGui::SameLine();
    if (ImGui::Button("Pause BGM")) PauseMidi();
  }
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
  if (const char* fonts = Mix_GetSoundFonts()) {
    ImGui::Text("SoundFont in use: %s", fonts);
  } else {
    ImGui::InputText("SoundFont Path", sfbuf, sizeof sfbuf);
    ImGui::SameLine();
    if (ImGui::SmallButton("Set")) Mix_SetSoundFonts(sfbuf);
  }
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
