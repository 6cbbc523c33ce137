// The game's application object: its start, event handling and frame, and the
// legacy directory file "pluxtamberly.ini" (in the per-user directory here,
// since this platform has no Windows directory).
#include "AppAmbrel.h"

#include <libintl.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "bgm.h"
#include "debug.h"
#include "game_state.h"
#include "gfx.h"
#include "io_util.h"
#include "live_sprite.h"
#include "paths.h"
#include "scripting.h"
#include "update_frame.h"

static bool frame_wait = true;

void app_set_frame_wait(bool on) { frame_wait = on; }

AppAmbrel::AppAmbrel() {
  description = gettext("Starts the Plux Tamberly game or one of its Questlets.");
  pluxini_playmidi = true;
  splash_path = "Tiles/Splash.bmp";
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
  if (spr.size() > 1) spr[1].timing = 33;
  last_sprite_created = 1;
  set_mode(0);
  int script = scripting_load_script("main", 0, 1);
  scripting_run_proc(script, "main");
  attach();
}

void AppAmbrel::input(SDL_Event*) {}

void AppAmbrel::logic() {
  if (frame_wait) SDL_framerateDelay(&framerate_manager);
  if (!debug_paused) updateFrame();
  if (!abort_this_flip && g_display != nullptr) {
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
