// The physical palette and its setters. Every setter ends by forcing entry 0
// to black and entry 255 to white (r, g, b only: the fourth byte is copied
// along and never shown). Files are reached only through the path layer.
#include "gfx_palette.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "ImageLoader.h"
#include "paths.h"

static SDL_Color phys_palette[GFX_PALETTE_SIZE];

static void force_black_and_white() {
  SDL_Color& first = phys_palette[0];
  SDL_Color& last = phys_palette[GFX_PALETTE_SIZE - 1];
  first.r = first.g = first.b = 0;
  last.r = last.g = last.b = 255;
}

void gfx_palette_get_phys(SDL_Color* out) {
  if (out == nullptr) {
    SDL_SetError("gfx_palette_get_phys: passed a NULL palette");
    return;
  }
  std::copy(phys_palette, phys_palette + GFX_PALETTE_SIZE, out);
}

void gfx_palette_set_phys(const SDL_Color* in) {
  if (in == nullptr) {
    SDL_SetError("gfx_palette_set_phys: passed a NULL palette");
    return;
  }
  std::copy(in, in + GFX_PALETTE_SIZE, phys_palette);
  force_black_and_white();
}

int gfx_palette_reset() {
  constexpr int CUBE_STEPS = 6;
  constexpr int CUBE_STEP = 51;
  for (int ri = 0; ri < CUBE_STEPS; ri++)
    for (int gi = 0; gi < CUBE_STEPS; gi++)
      for (int bi = 0; bi < CUBE_STEPS; bi++) {
        SDL_Color& c = phys_palette[36 * ri + 6 * gi + bi];
        c.r = static_cast<Uint8>(CUBE_STEP * ri);
        c.g = static_cast<Uint8>(CUBE_STEP * gi);
        c.b = static_cast<Uint8>(CUBE_STEP * bi);
        c.a = 255;
      }
  for (int i = CUBE_STEPS * CUBE_STEPS * CUBE_STEPS; i < GFX_PALETTE_SIZE; i++) phys_palette[i] = {0, 0, 0, 255};
  force_black_and_white();
  return 0;
}

int gfx_palette_set_from_surface(SDL_Surface* bmp) {
  if (bmp == nullptr || bmp->format->palette == nullptr) {
    SDL_SetError("the picture has no palette");
    return -1;
  }
  const SDL_Palette* pal = bmp->format->palette;
  int n = std::min(pal->ncolors, GFX_PALETTE_SIZE);
  std::copy(pal->colors, pal->colors + n, phys_palette);
  force_black_and_white();
  return 0;
}

int gfx_palette_set_from_bmp(const char* filename) {
  if (filename == nullptr) return -1;
  // The reason reported is that of a copy that exists: a broken Questlet
  // picture is not hidden behind the base game's lack of one.
  std::string reason;
  SDL_Surface* bmp = nullptr;
  for (auto open : {paths_questletfile_fopen, paths_fallbackfile_fopen}) {
    FILE* in = open(filename, "rb");
    bool found = in != nullptr;
    bmp = ImageLoader::decode(in);
    if (bmp != nullptr) break;
    if (found || reason.empty()) reason = SDL_GetError();
  }
  if (bmp == nullptr) {
    SDL_SetError("%s", reason.c_str());
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🚫 load_palette_from_bmp: couldn't open '%s': %s", filename,
                 reason.c_str());
    return -1;
  }
  int result = gfx_palette_set_from_surface(bmp);
  SDL_FreeSurface(bmp);
  return result;
}

SDL_PixelFormat* gfx_palette_get_phys_format() {
  SDL_PixelFormat* format = SDL_AllocFormat(SDL_PIXELFORMAT_INDEX8);
  if (format == nullptr) return nullptr;
  if (format->palette == nullptr) {
    SDL_Palette* palette = SDL_AllocPalette(GFX_PALETTE_SIZE);
    if (palette == nullptr) {
      SDL_FreeFormat(format);
      return nullptr;
    }
    // The format takes its own reference; dropping ours leaves it the owner.
    SDL_SetPixelFormatPalette(format, palette);
    SDL_FreePalette(palette);
  }
  SDL_SetPaletteColors(format->palette, phys_palette, 0, GFX_PALETTE_SIZE);
  return format;
}
