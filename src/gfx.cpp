// Placeholder display: starts SDL video (so events and quit signals work) and
// the frame-rate manager; no window yet.
#include "gfx.h"

IOGfxDisplay* g_display = nullptr;
IOGfxSurface* IOGFX_backbuffer = nullptr;
IOGfxSurface* IOGFX_background = nullptr;
IOGfxSurface* IOGFX_tmp1 = nullptr;
IOGfxSurface* IOGFX_tmp2 = nullptr;
SDL_Color GFX_ref_pal[256];
int abort_this_flip = 0;
FPSmanager framerate_manager;

static bool video_started = false;

int gfx_init(bool, bool, const char*) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Video initialization error: %s", SDL_GetError());
    return -1;
  }
  video_started = true;
  SDL_initFramerate(&framerate_manager);
  SDL_setFramerate(&framerate_manager, 60);
  return 0;
}

void gfx_quit() {
  if (video_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_started = false;
}

void gfx_log_meminfo() {}
void gfx_set_meminfo_counters(int (*)(), int (*)()) {}
void copy_bmp(const char*) {}
void show_bmp(const char*, int) {}
