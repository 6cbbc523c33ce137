// Lines of the abstract picture, built on its rectangle fill so every
// implementation gets the same half-open ends. Never touches pixels itself.
#include "IOGfxSurface.h"

int IOGfxSurface::vlineRGB(Sint16 x, Sint16 y1, Sint16 y2, Uint8 r, Uint8 g, Uint8 b) {
  SDL_Rect line{x, y1, 1, y2 - y1};
  return fillRect(&line, r, g, b);
}

int IOGfxSurface::hlineRGB(Sint16 x1, Sint16 x2, Sint16 y, Uint8 r, Uint8 g, Uint8 b) {
  SDL_Rect line{x1, y, x2 - x1, 1};
  return fillRect(&line, r, g, b);
}
