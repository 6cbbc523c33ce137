// Owns the pixel loops the software surfaces and display need beyond SDL's
// blitters: the fade, the padding-byte clear, the 8-bit to true-colour
// conversion and the clipped stretch scaler. Never allocates pictures.
#pragma once

#include <SDL.h>

// dst = src with r, g, b scaled by brightness/256, pure white (r, g, b) kept.
// Both XRGB8888 of the same size; brightness is clamped to 0..255.
void gfx_primitives_fade(const SDL_Surface* src, SDL_Surface* dst, int brightness);
// Zeroes the unused fourth byte of a 32-bit picture without alpha mask.
void gfx_primitives_clear_padding(SDL_Surface* surface);
// dst (XRGB8888) = the 8-bit `src` shown through `palette` (256 entries).
void gfx_primitives_index8_to_xrgb(const SDL_Surface* src, const SDL_Color* palette, SDL_Surface* dst);
// Draws `srcrect` of `src` (inside the picture) scaled into `dstrect` of
// `dst`, computing only the destination pixels inside dst's clip rectangle.
// 8-bit sources scale nearest-neighbour, others bilinear; results equal to
// the source's colour key are not written. `dstrect` receives the part drawn
// (0 x 0 when none). Returns 0, or -1 when a picture cannot be read.
int gfx_primitives_blit_stretch(SDL_Surface* src, const SDL_Rect& srcrect, SDL_Surface* dst, SDL_Rect& dstrect);
