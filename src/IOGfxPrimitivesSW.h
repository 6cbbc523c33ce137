// Owns the pixel loops the software surfaces and display need beyond SDL's
// blitters: the fade, the padding-byte clear, the 8-bit to true-colour
// conversion, fills and plain copies with SDL's clipping, and the clipped
// stretch scaler. Never allocates pictures.
#pragma once

#include <SDL.h>

#include <cstddef>

// Row `y` of a picture. The offset is taken in 64 bits: y x pitch passes
// 2^31 in a tall picture well before its rows run out of address space.
inline Uint8* gfx_primitives_row(SDL_Surface* s, int y) {
  return static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
}
inline const Uint8* gfx_primitives_row(const SDL_Surface* s, int y) {
  return static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
}
// The value of pixel (x, y) as stored, whatever the depth.
Uint32 gfx_primitives_load_pixel(const SDL_Surface* s, int x, int y);

// dst = src with r, g, b scaled by brightness/256, pure white (r, g, b) kept.
// Both XRGB8888 of the same size; brightness is clamped to 0..255.
void gfx_primitives_fade(const SDL_Surface* src, SDL_Surface* dst, int brightness);
// Zeroes the unused fourth byte of a 32-bit picture without alpha mask.
void gfx_primitives_clear_padding(SDL_Surface* surface);
// dst (XRGB8888) = the 8-bit `src` shown through `palette` (256 entries).
void gfx_primitives_index8_to_xrgb(const SDL_Surface* src, const SDL_Color* palette, SDL_Surface* dst);
// SDL_FillRect(dst, rect, colour) with the same clipping and result; SDL's
// own fill bypasses the cache with streaming stores and is several times
// slower on pictures of screen size.
int gfx_primitives_fill(SDL_Surface* dst, const SDL_Rect* rect, Uint32 colour);
// Whether SDL's copy of src onto dst, its colour key ignored unless `keyed`,
// moves pixel values unchanged: equal formats without alpha (8-bit: palettes
// SDL takes as identical), no blending, no alpha or colour modulation,
// neither picture locked, src not dst.
bool gfx_primitives_plain_copy(SDL_Surface* src, SDL_Surface* dst, bool keyed);
// SDL_BlitSurface(src, srcrect, dst, dstrect) for a copy that
// gfx_primitives_plain_copy accepts, with the same clipping and pixels.
// `pixels` holds src's pixels: src itself, or its decoded copy while SDL
// keeps src run-length encoded.
void gfx_primitives_copy(SDL_Surface* src, const SDL_Surface* pixels, const SDL_Rect* srcrect, SDL_Surface* dst,
                         SDL_Rect* dstrect, bool keyed);
// Draws `srcrect` of `src` (inside the picture) scaled into `dstrect` of
// `dst`, computing only the destination pixels inside dst's clip rectangle.
// `pixels` holds src's pixels as for gfx_primitives_copy; key, palette and
// blend mode are src's. 8-bit sources scale nearest-neighbour, others
// bilinear; results equal to the source's colour key are not written.
// `dstrect` receives the part drawn (0 x 0 when none). Returns 0, or -1 when
// the destination cannot be locked.
int gfx_primitives_blit_stretch(SDL_Surface* src, const SDL_Surface* pixels, const SDL_Rect& srcrect, SDL_Surface* dst,
                                SDL_Rect& dstrect);
