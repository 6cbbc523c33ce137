// Surfaces over an owned SDL_Surface: fills, keyed copies through SDL's
// blitters, the clipped stretch and the copy without key. Never presents;
// results are SDL's (0, or negative with SDL's error text set).
#include "IOGfxSurfaceSW.h"

#include <cmath>

#include "IOGfxPrimitivesSW.h"

IOGfxSurfaceSW::IOGfxSurfaceSW(SDL_Surface* image) : IOGfxSurface(image->w, image->h), image(image) {}

IOGfxSurfaceSW::~IOGfxSurfaceSW() { SDL_FreeSurface(image); }

int IOGfxSurfaceSW::fill_screen(int num, const SDL_Color* palette) {
  if (num < 0 || num > 255) num = 0;
  if (image->format->format == SDL_PIXELFORMAT_INDEX8) return SDL_FillRect(image, nullptr, static_cast<Uint32>(num));
  if (palette == nullptr) return SDL_SetError("IOGfxSurfaceSW::fill_screen: passed a NULL palette");
  const SDL_Color& c = palette[num];
  return SDL_FillRect(image, nullptr, SDL_MapRGB(image->format, c.r, c.g, c.b));
}

int IOGfxSurfaceSW::fillRect(const SDL_Rect* rect, Uint8 r, Uint8 g, Uint8 b) {
  return SDL_FillRect(image, rect, SDL_MapRGB(image->format, r, g, b));
}

static SDL_Surface* source_image(IOGfxSurface* src) {
  return src == nullptr ? nullptr : static_cast<IOGfxSurfaceSW*>(src)->image;
}

int IOGfxSurfaceSW::blit(IOGfxSurface* src, const SDL_Rect* srcrect, SDL_Rect* dstrect) {
  if (src == nullptr) return SDL_SetError("IOGfxSurfaceSW::blit: passed a NULL surface");
  return SDL_BlitSurface(source_image(src), srcrect, image, dstrect);
}

// A factor counts as scaling only beyond rounding noise.
static bool scaled(double factor) {
  constexpr double UNSCALED_TOLERANCE = 1e-10;
  return std::fabs(factor - 1.0) > UNSCALED_TOLERANCE;
}

int IOGfxSurfaceSW::blitStretch(IOGfxSurface* src, const SDL_Rect* srcrect, SDL_Rect* dstrect) {
  if (src == nullptr) return SDL_SetError("IOGfxSurfaceSW::blitStretch: passed a NULL surface");
  SDL_Surface* from = source_image(src);
  SDL_Rect area = srcrect != nullptr ? *srcrect : SDL_Rect{0, 0, from->w, from->h};
  if (area.w <= 0 || area.h <= 0) return 0;
  if (dstrect == nullptr) return SDL_BlitSurface(from, &area, image, nullptr);
  // A target of no size (or a mirrored one, from a script's size) shows nothing.
  if (dstrect->w <= 0 || dstrect->h <= 0) return 0;
  double fx = static_cast<double>(dstrect->w) / area.w;
  double fy = static_cast<double>(dstrect->h) / area.h;
  // Both, not either: a frame scaled on one axis only stays crisp and unscaled.
  if (!(scaled(fx) && scaled(fy))) return SDL_BlitSurface(from, &area, image, dstrect);
  // As in SDL's scaled blit, a source rectangle reaching past the picture is
  // cut to it and the target shrinks in proportion.
  SDL_Rect picture{0, 0, from->w, from->h};
  SDL_Rect inside;
  if (!SDL_IntersectRect(&area, &picture, &inside)) {
    dstrect->w = dstrect->h = 0;
    return 0;
  }
  SDL_Rect target{static_cast<int>(dstrect->x + std::lround((inside.x - area.x) * fx)),
                  static_cast<int>(dstrect->y + std::lround((inside.y - area.y) * fy)),
                  static_cast<int>(std::lround(inside.w * fx)), static_cast<int>(std::lround(inside.h * fy))};
  int result = gfx_primitives_blit_stretch(from, inside, image, target);
  *dstrect = target;
  return result;
}

int IOGfxSurfaceSW::blitNoColorKey(IOGfxSurface* src, const SDL_Rect* srcrect, SDL_Rect* dstrect) {
  if (src == nullptr) return SDL_SetError("IOGfxSurfaceSW::blitNoColorKey: passed a NULL surface");
  SDL_Surface* from = source_image(src);
  bool had_rle = SDL_HasSurfaceRLE(from);
  Uint32 key = 0;
  bool had_key = SDL_GetColorKey(from, &key) == 0;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetSurfaceBlendMode(from, &mode);

  if (had_key) SDL_SetColorKey(from, SDL_FALSE, 0);
  SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
  int result = SDL_BlitSurface(from, srcrect, image, dstrect);
  SDL_SetSurfaceBlendMode(from, mode);
  if (had_key) SDL_SetColorKey(from, SDL_TRUE, key);
  // Dropping the key dropped the run-length encoding with it.
  if (had_rle) SDL_SetSurfaceRLE(from, 1);
  return result;
}

SDL_Surface* IOGfxSurfaceSW::screenshot() { return SDL_ConvertSurface(image, image->format, 0); }

int IOGfxSurfaceSW::getMemUsage() { return image->h * image->pitch; }
