// The abstract picture the engine draws on: fills, colour-keyed copies, scaled
// copies and copies without key. Owns nothing but its size; the pixels belong
// to the implementation. Graphics is main-thread only: never touch a surface
// from a loader thread.
#pragma once

#include <SDL.h>

#include <memory>

class IOGfxSurface {
 public:
  int w;
  int h;

  IOGfxSurface(int w, int h) : w(w), h(h) {}
  virtual ~IOGfxSurface() = default;
  IOGfxSurface(const IOGfxSurface&) = delete;
  IOGfxSurface& operator=(const IOGfxSurface&) = delete;

  // Results are SDL's: 0 on success, negative on failure.

  // The whole picture: 8-bit pictures get the index `num` itself, others the
  // colour palette[num]; `num` outside 0..255 counts as 0.
  virtual int fill_screen(int num, const SDL_Color* palette) = 0;
  // `rect` NULL: the whole picture. 8-bit pictures take the nearest entry.
  virtual int fillRect(const SDL_Rect* rect, Uint8 r, Uint8 g, Uint8 b) = 0;
  // Copies `srcrect` of `src` (NULL: all) to `dstrect`'s position (NULL: the
  // top-left corner) honouring the source's colour key and blend mode;
  // `dstrect`'s size is ignored and receives the clipped rectangle drawn.
  virtual int blit(IOGfxSurface* src, const SDL_Rect* srcrect, SDL_Rect* dstrect) = 0;
  // Scales `srcrect` of `src` into `dstrect` (NULL: a plain blit at the
  // top-left). Scaled only when both factors differ from 1.
  virtual int blitStretch(IOGfxSurface* src, const SDL_Rect* srcrect, SDL_Rect* dstrect) = 0;
  // As blit, but the source's colour key and blend mode are ignored.
  virtual int blitNoColorKey(IOGfxSurface* src, const SDL_Rect* srcrect, SDL_Rect* dstrect) = 0;
  // An exact copy in the picture's own format; the caller frees it.
  virtual SDL_Surface* screenshot() = 0;
  // Bytes held by the pixels.
  virtual int getMemUsage() = 0;

  // Half-open lines: y1 .. y2 - 1 (x1 .. x2 - 1).
  virtual int vlineRGB(Sint16 x, Sint16 y1, Sint16 y2, Uint8 r, Uint8 g, Uint8 b);
  virtual int hlineRGB(Sint16 x1, Sint16 x2, Sint16 y, Uint8 r, Uint8 g, Uint8 b);
};

// Owning handle for surfaces that are not kept in the engine's tables.
using IOGfxSurfacePtr = std::unique_ptr<IOGfxSurface>;
