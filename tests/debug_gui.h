// Test helpers of the debug interface: the GUI's state reset before every
// test, a playing world on the dummy display whose GUI fonts are built (one
// shown frame), PluxC scripts ready to load, one GUI frame drawn by dbg_imgui
// alone, whether a window drew in it, and a click on an item placed directly
// in a window.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>

#include "IOGfxDisplay.h"
#include "debug_imgui.h"
#include "gfx.h"
#include "harness.h"
#include "log.h"
#include "pluxc_console.h"
#include "sample_writers.h"
#include "script_game_world.h"

namespace debug_gui {

inline constexpr int SQUARE = 5;
inline constexpr int RECORD = 1;

// Every test of the debug interface starts with the windows, histories and
// console lines of a fresh start, also those that draw no GUI frame.
inline const bool gui_reset_registered = (harness::register_reset([] {
                                            dbg_imgui_reset();
                                            pluxc_console_reset();
                                          }),
                                          true);

// Playing on map square SQUARE (an empty screen record RECORD), debug mode on.
class DebugGuiWorld : public script_game::ScriptGameWorld {
 public:
  DebugGuiWorld() {
    sample::write_tilesets(base(), 50, 50);
    add_screen(SQUARE, RECORD, editor_screen{});
    *pplayer_map = SQUARE;
    set_mode(MODE_PLAY);
    debug_mode = 0;
    g_display->flip(IOGFX_backbuffer, nullptr, false, false);
    debug_mode = 1;
  }
  ~DebugGuiWorld() { debug_mode = 0; }
};

// One GUI frame of a `display`-sized window drawn by dbg_imgui alone.
inline void frame(ImVec2 display = ImVec2(640, 480), ImVec2 mouse = ImVec2(-FLT_MAX, -FLT_MAX), bool down = false) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = display;
  io.DeltaTime = 1.0f / 60.0f;
  io.MousePos = mouse;
  io.MouseDown[0] = down;
  ImGui::NewFrame();
  dbg_imgui();
  ImGui::Render();
}

// True when the window titled `title` drew in the last frame.
inline bool window_shown(const char* title) {
  const ImGuiWindow* window = ImGui::FindWindowByName(title);
  return window != nullptr && window->Active;
}

// Moves the mouse over window `title` until the GUI reports its item
// `label` hovered, then clicks it; false when the item is never found.
inline bool click_item(const char* title, const char* label, ImVec2 display = ImVec2(640, 480)) {
  static constexpr float STEP = 4.0f;
  const ImGuiWindow* window = ImGui::FindWindowByName(title);
  if (window == nullptr) return false;
  const ImGuiID id = ImHashStr(label, 0, window->ID);
  const ImVec2 from = window->Pos;
  const ImVec2 size = window->Size;
  for (float y = from.y; y < from.y + size.y; y += STEP)
    for (float x = from.x; x < from.x + size.x; x += STEP) {
      frame(display, ImVec2(x, y));
      if (ImGui::GetCurrentContext()->HoveredId != id) continue;
      frame(display, ImVec2(x, y), true);
      frame(display, ImVec2(x, y), false);
      return true;
    }
  return false;
}

}  // namespace debug_gui
