// Owns the physical palette: the 256 colours that show 8-bit buffers on
// screen, with entry 0 black and entry 255 white after every change. Never
// touches pixels; main thread only.
#pragma once

#include <SDL.h>

inline constexpr int GFX_PALETTE_SIZE = 256;

// Copies the 256 entries into `out` (NULL: SDL error set, nothing done).
void gfx_palette_get_phys(SDL_Color* out);
// Takes 256 entries from `in` (NULL: SDL error set, no change), then forces
// 0 and 255.
void gfx_palette_set_phys(const SDL_Color* in);
// The default 6 x 6 x 6 colour cube, 216..254 black, 255 white; returns 0.
int gfx_palette_reset();
// The picture's n palette colours into entries 0..n-1 (n..254 keep theirs);
// -1 and no change for NULL or a picture without palette.
int gfx_palette_set_from_surface(SDL_Surface* bmp);
// Loads `filename` from the Questlet directory, else the fallback directory,
// and takes its palette as above; 0 or -1.
int gfx_palette_set_from_bmp(const char* filename);
// A new INDEX8 format holding the physical palette; free it with SDL_FreeFormat.
SDL_PixelFormat* gfx_palette_get_phys_format();
