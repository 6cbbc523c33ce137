// Graphics fixtures: a data root whose Questlet is the base game, pictures
// written into it (an 8-bit start-up palette, a splash pattern), start-up and
// shutdown of the graphics module, and pixel readers for screenshots.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "IOGfxSurfaceSW.h"
#include "ImageLoader.h"
#include "app.h"
#include "debug.h"
#include "gfx.h"
#include "harness.h"
#include "paths.h"
#include "sample_frames.h"
#include "world_fixture.h"

namespace gfx_test {

namespace fs = std::filesystem;

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline Uint32 xrgb(int r, int g, int b) { return static_cast<Uint32>(r << 16 | g << 8 | b); }

// The palette of the test's "Tiles/Ts01.bmp": entry i = (i, 255 - i, i / 2).
inline SDL_Color startup_colour(int i) {
  return {static_cast<Uint8>(i), static_cast<Uint8>(255 - i), static_cast<Uint8>(i / 2), 255};
}

// An 8-bit w x h picture whose palette has `colours` entries from `colour`
// and whose pixel (x, y) is index pixel(x, y).
template <typename Colour, typename Pixel>
SDL_Surface* make_indexed(int w, int h, int colours, Colour colour, Pixel pixel) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_Palette* palette = SDL_AllocPalette(colours);
  for (int i = 0; i < colours; i++) palette->colors[i] = colour(i);
  SDL_SetSurfacePalette(s, palette);
  SDL_FreePalette(palette);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) static_cast<Uint8*>(s->pixels)[y * s->pitch + x] = static_cast<Uint8>(pixel(x, y));
  return s;
}

// A 32-bit XRGB8888 picture whose raw pixel (x, y) is value(x, y).
template <typename Value>
SDL_Surface* make_xrgb(int w, int h, Value value) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] = value(x, y);
  return s;
}

// Writes `s` as a BMP file and frees it.
inline void save_bmp(SDL_Surface* s, const fs::path& file) { sample::write_bmp(file, SDLSurfacePtr(s).get()); }

// The colour of pixel (x, y) of any surface.
inline Rgb pixel_at(SDL_Surface* s, int x, int y) {
  SDL_LockSurface(s);
  const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  Uint32 value = 0;
  switch (s->format->BytesPerPixel) {
    case 1:
      value = *p;
      break;
    case 3:
      value = p[0] | p[1] << 8 | p[2] << 16;
      break;
    default:
      std::memcpy(&value, p, s->format->BytesPerPixel);
  }
  Uint8 r, g, b;
  SDL_GetRGB(value, s->format, &r, &g, &b);
  SDL_UnlockSurface(s);
  return {r, g, b};
}

inline Uint32 raw_at(SDL_Surface* s, int x, int y) {
  const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  Uint32 value = 0;
  std::memcpy(&value, p, s->format->BytesPerPixel);
  return value;
}

// Mesa's EGL and GLX drivers and software rasteriser keep allocations until
// exit and are unloaded on video shutdown; pinned, LeakSanitizer can name them
// (the suppressions list them) instead of reporting unknown modules.
inline void pin_mesa_drivers() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const char* name = info->dlpi_name;
        if (name != nullptr &&
            (std::strstr(name, "_dri.so") != nullptr || std::strstr(name, "libEGL_mesa") != nullptr ||
             std::strstr(name, "libGLX_mesa") != nullptr))
          dlopen(name, RTLD_NOW | RTLD_NOLOAD);
        return 0;
      },
      nullptr);
}

// For tests where the program itself starts and stops OpenGL: opens one
// context under the current driver and pins the drivers it loaded.
inline void preload_mesa_drivers() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
  SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window != nullptr) {
    SDL_GLContext context = SDL_GL_CreateContext(window);
    pin_mesa_drivers();
    if (context != nullptr) SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

inline SDL_Surface* image_of(IOGfxSurface* s) { return static_cast<IOGfxSurfaceSW*>(s)->image; }

// A data root (Questlet = base game unless a separate Questlet is asked
// for) with the paths pointing at it; graphics started by start().
class Graphics {
 public:
  explicit Graphics(bool separate_questlet = false) : world_(separate_questlet) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    window_w = 640;
    window_h = 480;
    truecolor = 0;
    debug_drawgame = true;
    dbg.debug_interp = false;
    dbg.debug_assratio = false;
  }
  ~Graphics() { gfx_quit(); }  // before the world stops the paths
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  const fs::path& root() const { return world_.root(); }
  const fs::path& base() const { return world_.base(); }
  const fs::path& questlet() const { return world_.questlet(); }

  // "Tiles/Ts01.bmp" with the known start-up palette.
  void write_startup_palette() {
    save_bmp(make_indexed(4, 4, 256, startup_colour, [](int x, int y) { return x + 4 * y; }),
             questlet() / "tiles" / "Ts01.bmp");
  }
  // "Tiles/Splash.bmp": 24-bit, 640 x 480, 20-pixel blocks coloured by position.
  void write_splash() {
    SDL_Surface* s = make_xrgb(640, 480, [](int x, int y) { return splash_value(x, y); });
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_BGR24, 0);
    SDL_FreeSurface(s);
    save_bmp(rgb, questlet() / "tiles" / "Splash.bmp");
  }
  static Uint32 splash_value(int x, int y) {
    return static_cast<Uint32>((x / 20 * 8) << 16 | (y / 20 * 10) << 8 | 0x40);
  }

  int start(bool windowed = true) { return gfx_init(true, windowed, "Tiles/Splash.bmp"); }

 private:
  world_test::World world_;
};

// Presents `back` into the letterbox without swapping buffers, so that the
// renderer's pixels can be read back.
inline SDL_Surface* present_and_read(IOGfxSurface* back) {
  SDL_Rect r;
  g_display->centerScaledSurface(back, &r);
  g_display->clear();
  g_display->flip(back, &r, true, false);
  return g_display->screenshot();
}

}  // namespace gfx_test
