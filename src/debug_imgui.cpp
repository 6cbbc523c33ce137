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
