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

// Every item of the main menu bar. The menus call dbg_menu_choose when an
// item is picked; a greyed-out item does nothing.
enum class DebugMenuItem {
  // File
  HideInterface, Pause, Restart, Quit,
  // Debug
  DeveloperMode, InfoOverlay, DebugLog, GamePopout, UltimateCheat, ConsolePause,
  LogErrorsOnly, LogStandard, LogVerbose,
  RenderGame, PinkSquares, HardnessOverlay, DrawInvisibleSprites, IgnoreVisions,
  // Display
  TextureFiltering, IgnoreAspectRatio, ScreenTransition, SmoothShadows, SmoothFade,
  Window640, Window1280, Window1920, ToggleFullScreen, Borderless,
  // System
  Gamepad, Audio, SystemInformation,
  // Engine Data
  Sprites, Variables, Scripts, EditorOverrides, Tiles, MagicAndItems,
  MapIndex, HardDat, PluxIni, ColourPalette,
  // Speed
  NormalSpeed, HighSpeed, SlowSpeed,
  // Quick Save/Load
  QuickSave1, QuickSave2, QuickSave3, QuickLoad1, QuickLoad2, QuickLoad3,
  // Help
  HelpContents, About,
  // Console warning
  DeactivateConsole,
};

void dbg_menu_choose(DebugMenuItem item);
// A toggle item's check mark; false for plain actions.
bool dbg_menu_checked(DebugMenuItem item);
bool dbg_menu_enabled(DebugMenuItem item);

// Quick save slots of the Quick Save/Load menu: #1 is this slot, #2 and #3
// the two after it.
inline constexpr int DBG_QUICK_SLOT = 1337;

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
