// Owns the display, the screen buffers and the frame-rate manager.
#pragma once

#include <SDL2/SDL2_framerate.h>
#include "IOGfxDisplay.h"
#include "IOGfxSurface.h"

extern IOGfxSurface* IOGFX_backbuffer;
extern bool abort_this_flip;
extern FPSmanager framerate_manager;

// 0 on success, -1 on failure (the reason was logged).
int gfx_init(bool pluxgl, bool windowed, const char* splash_path);
void gfx_quit();
