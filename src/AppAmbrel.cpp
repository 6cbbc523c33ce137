// The game's application object: its start, event handling and frame, and the
// legacy directory file "pluxtamberly.ini" (in the per-user directory here,
// since this platform has no Windows directory).
#include "AppAmbrel.h"

#include <imgui.h>
#include <libintl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "bgm.h"
#include "debug.h"
#include "debug_imgui.h"
#include "game_choice.h"
#include "game_state.h"
#include "gfx.h"
#include "input.h"
#include "io_util.h"
#include "live_sprite.h"
#include "log.h"
#include "paths.h"
#include "pluxc_console.h"
#include "pluxlua.h"
#include "scripting.h"
#include "update_frame.h"

static bool frame_wait = true;

void app_set_frame_wait(bool on) { frame_wait = on; }

// The fixed-step clock starts from a constant, so two runs see the same times.
static constexpr Uint32 FIXED_CLOCK_START = 1000;
static Uint32 fixed_step = 0;
static Uint32 fixed_now = FIXED_CLOCK_START;
static bool present_frames = true;

static Uint32 fixed_ticks() { return fixed_now; }

void app_set_fixed_step(Uint32 step_ms, bool present) {
  fixed_step = step_ms;
  fixed_now = FIXED_CLOCK_START;
  present_frames = step_ms == 0 || present;
  game_set_tick_source(step_ms > 0 ? fixed_ticks : nullptr);
}

AppAmbrel::AppAmbrel() {
  description = gettext("Starts the Plux Tamberly game or one of its Questlets.");
  pluxini_playmidi = true;
  splash_path = "Tiles/Splash.bmp";
  scripting_set_lua_engine(pluxlua_initialize, pluxlua_quit);
}

AppAmbrel::~AppAmbrel() {
  bgm_quit();
  game_quit();
  writePluxtamberlyIni(false);
}

void AppAmbrel::init() {
  writePluxtamberlyIni(true);
  game_init(opt_version);
  if (sound_on) bgm_init();
  spr[1].timing = 33;
  last_sprite_created = 1;
  set_mode(0);
  int script = scripting_load_script("main", 0, 1);
  scripting_run_proc(script, "main");
  attach();
}

// The menu key and the application-control back key of touch devices.
static const int SCANCODE_SCREEN_KEYBOARD = 118;
static const int SCANCODE_BACK = 270;
// The pointer brain: the mouse drives the sprite directly.
static const int BRAIN_POINTER = 13;
static const int MODE_TITLE = 1;
static const int MODE_PLAYING = 3;

static void push_quit() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

// The GUI's wishes come from its last frame. An open menu counts as wanting
// the keyboard too: the GUI closes it on Escape, which must not also open the
// game's own menu.
static bool debug_interface_wants_keyboard() {
  return ImGui::GetCurrentContext() != nullptr &&
         (ImGui::GetIO().WantCaptureKeyboard || ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopup));
}

static bool debug_interface_wants_mouse() {
  return ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().WantCaptureMouse;
}

static bool is_keyboard_event(const SDL_Event* ev) {
  return ev->type == SDL_KEYDOWN || ev->type == SDL_KEYUP || ev->type == SDL_TEXTINPUT || ev->type == SDL_TEXTEDITING;
}

static bool is_mouse_event(const SDL_Event* ev) {
  return ev->type == SDL_MOUSEMOTION || ev->type == SDL_MOUSEBUTTONDOWN || ev->type == SDL_MOUSEBUTTONUP ||
         ev->type == SDL_MOUSEWHEEL;
}

static bool is_key_event(const SDL_Event* ev) { return ev->type == SDL_KEYDOWN || ev->type == SDL_KEYUP; }

// A release of a key the tables hold down must always reach them, or the
// player walks on after the key came up.
static bool is_held_key_release(const SDL_Event* ev) {
  if (ev->type != SDL_KEYUP) return false;
  int sc = input_event_scancode(ev);
  return sc >= 0 && sc < INPUT_SCANCODE_COUNT && input_getscancodestate(static_cast<SDL_Scancode>(sc)) == 1;
}

// Window coordinates to the 640 x 480 screen: the display letterboxes (or
// stretches) the frame itself, so the inverse of its own mapping is taken.
// It maps pixel centres: the frame's edge lies half a screen pixel before
// the centre of pixel 0.
static void window_to_screen(int& x, int& y) {
  if (g_display == nullptr || IOGFX_backbuffer == nullptr) return;
  int left = 0, top = 0, right = GFX_SCREEN_W, bottom = GFX_SCREEN_H;
  g_display->surfToDisplayCoords(IOGFX_backbuffer, left, top);
  g_display->surfToDisplayCoords(IOGFX_backbuffer, right, bottom);
  int width = right - left, height = bottom - top;
  if (width <= 0 || height <= 0) return;
  int frame_x = left - width / (2 * GFX_SCREEN_W);
  int frame_y = top - height / (2 * GFX_SCREEN_H);
  x = (x - frame_x) * GFX_SCREEN_W / width;
  y = (y - frame_y) * GFX_SCREEN_H / height;
}

// The mouse drives the pointer sprite on the title screen (or when a script
// keeps it) and moves the selection of an open choice menu.
static void ambrel_update_mouse(SDL_Event* ev) {
  if (ev->type != SDL_MOUSEMOTION) return;
  bool pointer_mode = mode == MODE_TITLE || keep_mouse;
  if (pointer_mode && spr.size() > 1 && spr[1].active && spr[1].brain == BRAIN_POINTER && !debug_mode) {
    int x = ev->motion.x;
    int y = ev->motion.y;
    window_to_screen(x, y);
    spr[1].x = std::clamp(x, 0, GFX_SCREEN_W - 1);
    spr[1].y = std::clamp(y, 0, GFX_SCREEN_H - 1);
  }
  if (game_choice.active) play.mouse += ev->motion.yrel;
}

// Alt + key, on the press only: a held key's repeats never fire again.
static void hot_key(const SDL_Event* ev) {
  const SDL_KeyboardEvent& key = ev->key;
  if (key.repeat) return;
  if (input_event_scancode(ev) == SDL_SCANCODE_RETURN) {
    if (g_display != nullptr) g_display->toggleFullScreen();
    return;
  }
  switch (key.keysym.sym) {
    case SDLK_c:
      if (console_active || !debug_mode)
        pluxc_console_hide();
      else
        pluxc_console_show();
      break;
    case SDLK_d:
      log_debug_toggle();
      break;
    case SDLK_h:
      drawhard = true;
      break;
    case SDLK_m:
      StopMidi();
      break;
    case SDLK_q:
      push_quit();
      break;
    case SDLK_u:
      if (spr.size() > 1) spr[1].freeze = 0;
      break;
    default:
      break;
  }
}

// A keyboard or mouse event the debug interface has taken: the game sees only
// the release of a key it holds (or the player walks on) and the Alt hot keys.
static void debug_interface_input(SDL_Event* ev) {
  if (!is_keyboard_event(ev)) return;
  pluxc_console_process_key(ev);
  if (is_held_key_release(ev))
    input_update(ev);
  else if (ev->type == SDL_KEYDOWN && (ev->key.keysym.mod & KMOD_ALT))
    hot_key(ev);
}

void AppAmbrel::input(SDL_Event* ev) {
  // Whoever has the input, the picture follows the window's size.
  if (ev->type == SDL_WINDOWEVENT && ev->window.event == SDL_WINDOWEVENT_SIZE_CHANGED && g_display != nullptr)
    g_display->onSizeChange(ev->window.data1, ev->window.data2);

  bool wants_keyboard = debug_interface_wants_keyboard();
  // The GUI's text fields need text events, which input start-up turns off.
  if (wants_keyboard) SDL_EventState(SDL_TEXTINPUT, SDL_ENABLE);
  if ((wants_keyboard && is_keyboard_event(ev)) || (is_mouse_event(ev) && debug_interface_wants_mouse())) {
    debug_interface_input(ev);
    return;
  }

  if (ev->type == SDL_KEYDOWN) {
    int sc = input_event_scancode(ev);
    if (sc == SCANCODE_SCREEN_KEYBOARD && g_display != nullptr) g_display->toggleScreenKeyboard();
    if (sc == SCANCODE_BACK) push_quit();
  }
  log_touch(ev);
  touchConv.convertInput(ev);

  if (is_held_key_release(ev)) {
    input_update(ev);
  } else if (is_key_event(ev) && (ev->key.keysym.mod & KMOD_ALT)) {
    if (ev->type == SDL_KEYDOWN) hot_key(ev);
  } else if (is_key_event(ev)) {
    if (console_active)
      pluxc_console_process_key(ev);
    else
      input_update(ev);
  } else if (console_active) {
    pluxc_console_process_key(ev);
  } else {
    if (ev->type == SDL_JOYDEVICEREMOVED && mode == MODE_PLAYING) {
      show_inventory = 1;
      SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🎮 Controller removed!");
    }
    if (ev->type == SDL_JOYDEVICEADDED && joystick == 1) {
      input_init();
      SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🎮 Controller added, attempting to initialise input");
    }
    input_update(ev);
  }

  ambrel_update_mouse(ev);
}

void AppAmbrel::logic() {
  if (fixed_step > 0)
    fixed_now += fixed_step;
  else if (frame_wait)
    SDL_framerateDelay(&framerate_manager);
  if (!debug_paused) updateFrame();
  if (present_frames && !abort_this_flip && g_display != nullptr) {
    g_display->clear();
    g_display->flipStretch(IOGFX_backbuffer);
  }
}

void AppAmbrel::writePluxtamberlyIni(bool playing) {
  if (g_b_no_write_ini) return;
  const char* userdir = paths_getuserappdir();
  if (userdir == nullptr) return;
  std::string target = br_build_path(userdir, "pluxtamberly.ini");
  std::string text = "[Plux Tamberly Directory Information for the CD to read]\n";
  char* base = SDL_GetBasePath();
  if (base != nullptr) {
    text += base;
    SDL_free(base);
  }
  text += "\n\n";
  text += playing ? "TRUE\n" : "FALSE\n";
  if (!io_make_directories(userdir) ||
      !io_write_file_atomic(target, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}))
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Couldn't write pluxtamberly.ini: %s", std::strerror(errno));
}
