// The default display: presents through SDL's 2-D renderer, hosts the GUI's
// renderer half, and owns the renderer, the two streaming textures and the
// presentation surface. Never composes the frame; main thread only.
#pragma once

#include "IOGfxDisplay.h"

class IOGfxDisplaySW : public IOGfxDisplay {
 public:
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* render_texture_linear = nullptr;
  SDL_Texture* render_texture_nearest = nullptr;
  // The frame as uploaded: the 8-bit buffer through the physical palette, or
  // the true-colour buffer darkened by `brightness`. Created once.
  SDL_Surface* rgb_screen = nullptr;

  IOGfxDisplaySW(int w, int h, bool truecolor, Uint32 flags);
  ~IOGfxDisplaySW() override;

  bool open() override;
  void close() override;
  void logDisplayInfo() override;
  void clear() override;
  void flip(IOGfxSurface* backbuffer, SDL_Rect* dstrect, bool interpolation, bool hwflip) override;
  void onSizeChange(int w, int h) override;
  SDL_Surface* screenshot(SDL_Rect* rect) override;
  using IOGfxDisplay::screenshot;

 private:
  bool createRenderer();
  bool createRenderTexture();
  // The pixels to upload this frame: the back buffer's or rgb_screen's.
  SDL_Surface* prepareFrame(SDL_Surface* backbuffer);
};
