// Surfaces over an owned SDL_Surface: fills, keyed copies, the clipped
// stretch and the copy without key. Copies that move pixel values unchanged
// run in own loops (SDL's are several times slower here), keyed copies of
// run-length encoded pictures and all others through SDL's blitters. Never
// presents; results are SDL's (0, or negative with SDL's error text set).
#include "IOGfxSurfaceSW.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "IOGfxPrimitivesSW.h"

IOGfxSurfaceSW::IOGfxSurfaceSW(SDL_Surface* image) : IOGfxSurface(image->w, image->h), image(image) {}

IOGfxSurfaceSW::~IOGfxSurfaceSW() { SDL_FreeSurface(image); }

int IOGfxSurfaceSW::fill_screen(int num, const SDL_Color* palette) {
  if (num < 0 || num > 255) num = 0;
  drawn_on();
  if (image->format->format == SDL_PIXELFORMAT_INDEX8)
    return gfx_primitives_fill(image, nullptr, static_cast<Uint32>(num));
  if (palette == nullptr) return SDL_SetError("IOGfxSurfaceSW::fill_screen: passed a NULL palette");
  const SDL_Color& c = palette[num];
  return gfx_primitives_fill(image, nullptr, SDL_MapRGB(image->format, c.r, c.g, c.b));
}

int IOGfxSurfaceSW::fillRect(const SDL_Rect* rect, Uint8 r, Uint8 g, Uint8 b) {
  drawn_on();
  return gfx_primitives_fill(image, rect, SDL_MapRGB(image->format, r, g, b));
}

const SDL_Surface* IOGfxSurfaceSW::readable_pixels() {
  if ((image->flags & SDL_RLEACCEL) == 0 || image->locked != 0) {
    decoded_.reset();
    return image->pixels != nullptr ? image : nullptr;
  }
  // Transparent pixels decode as the key, so a changed key decodes anew.
  Uint32 key = 0;
  bool keyed = SDL_HasColorKey(image) && SDL_GetColorKey(image, &key) == 0;
  if (decoded_ != nullptr && decoded_keyed_ == keyed && decoded_key_ == key &&
      decoded_->format->format == image->format->format)
    return decoded_.get();
  const SDL_PixelFormat* f = image->format;
  decoded_.reset(SDL_CreateRGBSurfaceWithFormat(0, image->w, image->h, f->BitsPerPixel, f->format));
  if (decoded_ == nullptr) return nullptr;
  // Locking decodes the runs in place; unlocking encodes them again.
  if (SDL_LockSurface(image) != 0) {
    decoded_.reset();
    return nullptr;
  }
  const std::size_t row_bytes = static_cast<std::size_t>(image->w) * f->BytesPerPixel;
  for (int y = 0; y < image->h; y++)
    std::memcpy(gfx_primitives_row(decoded_.get(), y), gfx_primitives_row(image, y), row_bytes);
  SDL_UnlockSurface(image);
  decoded_keyed_ = keyed;
  decoded_key_ = key;
  return decoded_.get();
}

int IOGfxSurfaceSW::blit(IOGfxSurface* src, const SDL_Rect* srcrect, SDL_Rect* dstrect) {
  if (src == nullptr) return SDL_SetError("IOGfxSurfaceSW::blit: passed a NULL surface");
  auto* from = static_cast<IOGfxSurfaceSW*>(src);
  drawn_on();
  // SDL's run-length copy skips transparent runs and beats a keyed loop, now
  // that the stretch no longer moves the source's blit mapping elsewhere.
  bool runs = SDL_HasSurfaceRLE(from->image) && SDL_HasColorKey(from->image);
  if (!runs && gfx_primitives_plain_copy(from->image, image, true)) {
    if (const SDL_Surface* pixels = from->readable_pixels()) {
      gfx_primitives_copy(from->image, pixels, srcrect, image, dstrect, true);
      return 0;
    }
  }
  return SDL_BlitSurface(from->image, srcrect, image, dstrect);
}

// A factor counts as scaling only beyond rounding noise.
static bool scaled(double factor) {
  constexpr double UNSCALED_TOLERANCE = 1e-10;
  return std::fabs(factor - 1.0) > UNSCALED_TOLERANCE;
}

int IOGfxSurfaceSW::blitStretch(IOGfxSurface* src, const SDL_Rect* srcrect, SDL_Rect* dstrect) {
  if (src == nullptr) return SDL_SetError("IOGfxSurfaceSW::blitStretch: passed a NULL surface");
  auto* source = static_cast<IOGfxSurfaceSW*>(src);
  SDL_Surface* from = source->image;
  SDL_Rect area = srcrect != nullptr ? *srcrect : SDL_Rect{0, 0, from->w, from->h};
  if (area.w <= 0 || area.h <= 0) return 0;
  if (dstrect == nullptr) return blit(src, &area, nullptr);
  // A target of no size (or a mirrored one, from a script's size) shows nothing.
  if (dstrect->w <= 0 || dstrect->h <= 0) return 0;
  double fx = static_cast<double>(dstrect->w) / area.w;
  double fy = static_cast<double>(dstrect->h) / area.h;
  // Both, not either: a frame scaled on one axis only stays crisp and unscaled.
  if (!(scaled(fx) && scaled(fy))) return blit(src, &area, dstrect);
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
  drawn_on();
  const SDL_Surface* pixels = source->readable_pixels();
  if (pixels == nullptr) return -1;
  int result = gfx_primitives_blit_stretch(from, pixels, inside, image, target);
  *dstrect = target;
  return result;
}

int IOGfxSurfaceSW::blitNoColorKey(IOGfxSurface* src, const SDL_Rect* srcrect, SDL_Rect* dstrect) {
  if (src == nullptr) return SDL_SetError("IOGfxSurfaceSW::blitNoColorKey: passed a NULL surface");
  auto* source = static_cast<IOGfxSurfaceSW*>(src);
  SDL_Surface* from = source->image;
  drawn_on();
  if (gfx_primitives_plain_copy(from, image, false)) {
    if (const SDL_Surface* pixels = source->readable_pixels()) {
      gfx_primitives_copy(from, pixels, srcrect, image, dstrect, false);
      return 0;
    }
  }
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

// Counted in 64 bits and capped, so a picture of over 2 GiB cannot wrap.
int IOGfxSurfaceSW::getMemUsage() {
  return static_cast<int>(std::min<int64_t>(static_cast<int64_t>(image->h) * image->pitch, INT_MAX));
}
