// The one surface kind both displays create: an IOGfxSurface over an owned
// SDL_Surface. The sources of its copies must be IOGfxSurfaceSW too. Never
// presents anything; main thread only.
#pragma once

#include "IOGfxSurface.h"

class IOGfxSurfaceSW : public IOGfxSurface {
 public:
  // Owned: freed with the surface object.
  SDL_Surface* image;

  // Takes ownership of `image` (not NULL).
  explicit IOGfxSurfaceSW(SDL_Surface* image);
  ~IOGfxSurfaceSW() override;

  int fill_screen(int num, const SDL_Color* palette) override;
  int fillRect(const SDL_Rect* rect, Uint8 r, Uint8 g, Uint8 b) override;
  int blit(IOGfxSurface* src, const SDL_Rect* srcrect, SDL_Rect* dstrect) override;
  int blitStretch(IOGfxSurface* src, const SDL_Rect* srcrect, SDL_Rect* dstrect) override;
  int blitNoColorKey(IOGfxSurface* src, const SDL_Rect* srcrect, SDL_Rect* dstrect) override;
  SDL_Surface* screenshot() override;
  int getMemUsage() override;

 private:
  struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  // While SDL keeps `image` run-length encoded it has no pixels to read;
  // they are decoded once into this copy, dropped whenever this surface is
  // drawn on. Pixels changed by locking an encoded image directly are not
  // seen: pictures are changed only through these methods.
  std::unique_ptr<SDL_Surface, FreeSurface> decoded_;
  bool decoded_keyed_ = false;
  Uint32 decoded_key_ = 0;

  // image's pixels as they are now, or NULL when they cannot be decoded.
  const SDL_Surface* readable_pixels();
  void drawn_on() { decoded_.reset(); }
};
