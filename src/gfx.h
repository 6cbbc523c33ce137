// Owns the graphics start-up and shutdown, the four 640 x 480 screen buffers,
// the reference palette, the frame-rate manager and the full-screen pictures
// of the script built-ins. Never draws game content itself. Graphics is
// main-thread only: the start-up loader threads must not use any of this.
#pragma once

#include <SDL.h>
#include <SDL2/SDL2_framerate.h>

#include "IOGfxDisplay.h"
#include "IOGfxSurface.h"

inline constexpr int GFX_SCREEN_W = 640;
inline constexpr int GFX_SCREEN_H = 480;

// The frame being composed, shown by the display.
extern IOGfxSurface* IOGFX_backbuffer;
// The screen's background picture each frame starts from.
extern IOGfxSurface* IOGFX_background;
// The full-screen picture of show_bmp; the old screen while scrolling.
extern IOGfxSurface* IOGFX_tmp1;
// The new screen while scrolling.
extern IOGfxSurface* IOGFX_tmp2;

// The palette 8-bit pictures are created and converted with: the physical
// palette as taken after the start-up palette (and after each palette load).
extern SDL_Color GFX_ref_pal[256];

// Non-zero: the frame loop neither clears nor presents this frame.
extern int abort_this_flip;
// 60 frames a second from gfx_init on.
extern FPSmanager framerate_manager;

// `pluxgl` true: the SDL renderer display. 0 on success, -1 on failure
// (logged); a missing splash or start-up palette is only logged.
int gfx_init(bool pluxgl, bool windowed, const char* splash_path);
// Harmless twice or after a failed gfx_init.
void gfx_quit();
// Logs the memory held by buffers, frames and tiles (debug priority).
void gfx_log_meminfo();

// A Questlet picture onto IOGFX_background (copy_bmp) or the picture-show
// buffer IOGFX_tmp1 (show_bmp); in 8-bit mode its palette becomes the
// physical one. A failure is logged and changes nothing.
void copy_bmp(const char* name);
void show_bmp(const char* name, int script);
