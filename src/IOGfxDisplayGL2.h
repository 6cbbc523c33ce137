// The OpenGL display: presents the true-colour back buffer through an OpenGL
// 3.3 context, stretched over the whole window and passed through a colour
// shader that can tint it or cycle its colours; hosts the GUI's OpenGL half.
// Owns the context, the shader program and the two render textures; never
// composes the frame. Main thread only (the context belongs to it).
#pragma once

#include "IOGfxDisplay.h"

class IOGfxDisplayGL2 : public IOGfxDisplay {
 public:
  // Locations in the colour program, -1 when it failed to link.
  struct ShaderBlock {
    int position_loc = -1;
    int texcoord_loc = -1;
    int color_loc = -1;
    int modelViewProjection_loc = -1;
  };

  SDL_GLContext renderer = nullptr;
  unsigned shader = 0;
  ShaderBlock color_block;
  int color_loc = -1;                   // the tint uniform "myColor"
  unsigned render_texture_linear = 0;   // 640 x 480 RGB
  unsigned render_texture_nearest = 0;  // 640 x 480 RGB

  IOGfxDisplayGL2(int w, int h, Uint32 flags);
  ~IOGfxDisplayGL2() override;

  bool open() override;
  void close() override;
  void logDisplayInfo() override;
  void clear() override;
  void flip(IOGfxSurface* backbuffer, SDL_Rect* dstrect, bool interpolation, bool hwflip) override;
  void onSizeChange(int w, int h) override;
  SDL_Surface* screenshot(SDL_Rect* rect) override;
  using IOGfxDisplay::screenshot;

  // The tint "myColor" gets for this frame: the settings' colour, or the
  // drifting colour of `seconds` since start when colour cycling is on.
  static void shaderColor(double seconds, float rgba[4]);

 private:
  unsigned quad_array = 0;
  unsigned quad_buffer = 0;
  // The untinted program drawn with when the package-data shaders fail.
  unsigned fallback_shader = 0;
  ShaderBlock fallback_block;
  bool gui_started = false;
  // Faded frames are darkened here so the back buffer keeps its pixels
  // however often one frame is shown.
  SDL_Surface* faded = nullptr;

  void prepareWindow() override;
  bool createRenderer();
  bool createRenderTexture();
  void loadShader();
  void drawPicture(unsigned texture);
};
