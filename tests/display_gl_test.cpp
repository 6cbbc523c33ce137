// The OpenGL display under the offscreen driver (EGL on Mesa's software
// rasteriser): the picture shown unchanged with a neutral tint, tinted and
// colour-cycled, stretched over any window, faded without touching the back
// buffer, filtering switched between flips, and the plain program that keeps
// the game visible when the shader files are bad.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include <epoxy/gl.h>

#include "IOGfxDisplayGL2.h"
#include "gfx_fixture.h"
#include "log.h"

using namespace gfx_test;
using harness::LogCapture;
using harness::TempDir;
using harness::write_file;

namespace {

// Writes the raw pixel value straight into the back buffer; nothing reaches the window until the
// next shown().
void fill_back(Uint32 value) { SDL_FillRect(image_of(IOGFX_backbuffer), nullptr, value); }

// Four quadrants of different colours, so stretching and orientation show.
Uint32 quadrant_value(int x, int y) {
  static const Uint32 colours[4] = {xrgb(200, 0, 0), xrgb(0, 200, 0), xrgb(0, 0, 200), xrgb(200, 200, 0)};
  // Bit 0 selects the right half and bit 1 the lower half: (320, 239) gives entry 1, green, and
  // (319, 240) entry 2, blue. As all four differ, a mirrored or upside-down picture cannot pass.
  return colours[(x >= 320 ? 1 : 0) + (y >= 240 ? 2 : 0)];
}

// Writes four bytes a pixel, so it needs the true-colour back buffer that start() sets up.
void draw_quadrants() {
  SDL_Surface* s = image_of(IOGFX_backbuffer);
  for (int y = 0; y < s->h; y++)
    for (int x = 0; x < s->w; x++)
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] = quadrant_value(x, y);
}

Rgb rgb_of(Uint32 value) {
  return {static_cast<int>(value >> 16 & 0xFF), static_cast<int>(value >> 8 & 0xFF), static_cast<int>(value & 0xFF)};
}

bool near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class OpenGL : public ::testing::Test {
 protected:
  void SetUp() override {
    // These settings are globals that outlive a test, so a tint or cycling left by one would
    // colour the next.
    dbg.shader_colcycle = false;
    dbg.shader_r = dbg.shader_g = dbg.shader_b = 1.0f;
  }
  // Window w x h on the OpenGL display; the graphics start-up forces true colour.
  void start(int w, int h) {
    // Has to come before gfx_init, because SDL reads the variable when its video part starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    window_w = w;
    window_h = h;
    // Cleared on purpose, so that a 1 after start-up can only come from the start-up itself.
    truecolor = 0;
    ASSERT_EQ(gfx_init(false, true, "Tiles/Splash.bmp"), 0);
    pin_mesa_drivers();
    // Makes sure no other display was chosen; the tests below cast g_display to this class without
    // checking.
    ASSERT_NE(dynamic_cast<IOGfxDisplayGL2*>(g_display), nullptr);
  }
  // The caller owns the returned picture; the tests hold it in an SDLSurfacePtr.
  SDL_Surface* shown() { return present_and_read(IOGFX_backbuffer); }
  Graphics world_;
};

}  // namespace

TEST_F(OpenGL, StartUpForcesTrueColour) {
  start(640, 480);
  EXPECT_EQ(truecolor, 1);
  EXPECT_EQ(image_of(IOGFX_backbuffer)->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGB888));
}

TEST_F(OpenGL, NeutralTintShowsThePictureUnchanged) {
  start(640, 480);
  draw_quadrants();
  SDLSurfacePtr shot(shown());
  ASSERT_TRUE(shot);
  // The window is as large as the back buffer, so colours must match exactly. The points are the
  // four corners, both sides of the centre where the quadrants meet, and one inside the lower
  // left.
  for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}, {319, 239}, {320, 240}, {100, 400}})
    EXPECT_EQ(pixel_at(shot.get(), x, y), rgb_of(quadrant_value(x, y))) << x << "," << y;
}

TEST_F(OpenGL, TintMultipliesEachChannel) {
  start(640, 480);
  dbg.shader_r = 0.5f;
  dbg.shader_g = 1.0f;
  dbg.shader_b = 0.25f;
  fill_back(xrgb(200, 100, 200));
  SDLSurfacePtr shot(shown());
  Rgb c = pixel_at(shot.get(), 320, 240);
  // 200 * 0.5, 100 * 1 and 200 * 0.25 give 100, 100 and 50; the tolerance of 1 allows for
  // rounding.
  EXPECT_TRUE(near(c, {100, 100, 50}, 1)) << c;
}

// Calls the static colour function directly, so no window is started.
TEST_F(OpenGL, ColourCyclingDriftsFromItsStartColour) {
  dbg.shader_colcycle = true;
  float at0[4], later[4];
  IOGfxDisplayGL2::shaderColor(0.0, at0);
  EXPECT_NEAR(at0[0], 0.50, 0.005);
  EXPECT_NEAR(at0[1], 0.92, 0.005);
  EXPECT_NEAR(at0[2], 0.95, 0.005);
  EXPECT_EQ(at0[3], 1.0f);
  IOGfxDisplayGL2::shaderColor(0.05, later);
  // A small step in time must move every channel, but by less than 0.05, so the tint neither
  // stands still nor jumps.
  for (int i = 0; i < 3; i++) {
    EXPECT_NE(at0[i], later[i]) << "channel " << i << " changes";
    EXPECT_LT(std::fabs(at0[i] - later[i]), 0.05) << "channel " << i << " changes smoothly";
  }
  dbg.shader_colcycle = false;
  dbg.shader_r = 0.3f;
  IOGfxDisplayGL2::shaderColor(12.0, later);
  EXPECT_EQ(later[0], 0.3f) << "without cycling the settings' tint holds";
}

// The picture is stretched by 2 across and 1.5 down. Keeping its 4:3 shape would make it 960 wide,
// with bars of 160 pixels at each side, and the corners would show those instead.
TEST_F(OpenGL, PictureFillsAWideWindowWithoutBars) {
  start(1280, 720);
  draw_quadrants();
  SDLSurfacePtr shot(shown());
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->w, 1280);
  ASSERT_EQ(shot->h, 720);
  EXPECT_EQ(pixel_at(shot.get(), 0, 0), rgb_of(quadrant_value(0, 0)));
  EXPECT_EQ(pixel_at(shot.get(), 1279, 0), rgb_of(quadrant_value(639, 0)));
  EXPECT_EQ(pixel_at(shot.get(), 0, 719), rgb_of(quadrant_value(0, 479)));
  EXPECT_EQ(pixel_at(shot.get(), 1279, 719), rgb_of(quadrant_value(639, 479)));
}

TEST_F(OpenGL, FadeDarkensTheScreenNotTheBackBuffer) {
  start(640, 480);
  g_display->brightness = 128;
  fill_back(xrgb(200, 100, 50));
  // The second round catches a fade that is written into the back buffer: it would darken the
  // picture again, to about (50, 25, 12).
  for (int round = 0; round < 2; round++) {
    SDLSurfacePtr shot(shown());
    EXPECT_EQ(pixel_at(shot.get(), 320, 240), (Rgb{100, 50, 25})) << "presentation " << round;
    EXPECT_EQ(raw_at(image_of(IOGFX_backbuffer), 320, 240), xrgb(200, 100, 50)) << "back buffer kept";
  }
}

TEST_F(OpenGL, InterpolationSettingSwitchesFilteringAtTheNextFlip) {
  start(640, 480);
  // Reads the magnification filter back from both textures. It needs the display's OpenGL context
  // and leaves the second texture bound.
  auto filters = [] {
    auto* display = static_cast<IOGfxDisplayGL2*>(g_display);
    std::pair<GLint, GLint> found;
    glBindTexture(GL_TEXTURE_2D, display->render_texture_linear);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &found.first);
    glBindTexture(GL_TEXTURE_2D, display->render_texture_nearest);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &found.second);
    return found;
  };
  // The setting is applied during a flip, so each change is followed by shown() before the filters
  // are read. Both textures are expected to follow it.
  dbg.debug_interp = true;
  SDLSurfacePtr first(shown());
  EXPECT_EQ(filters(), (std::pair<GLint, GLint>{GL_LINEAR, GL_LINEAR}));
  dbg.debug_interp = false;
  SDLSurfacePtr second(shown());
  EXPECT_EQ(filters(), (std::pair<GLint, GLint>{GL_NEAREST, GL_NEAREST}));
}

TEST_F(OpenGL, TheGameDisplayWindowsPictureIsOpaqueWhicheverTheFilter) {
  start(640, 480);
  auto* display = static_cast<IOGfxDisplayGL2*>(g_display);
  // The back buffer's fourth byte is padding, 0 in every pixel.
  fill_back(xrgb(200, 100, 50));
  for (bool interp : {false, true}) {
    dbg.debug_interp = interp;
    SDLSurfacePtr shot(shown());
    std::vector<Uint32> texels(static_cast<size_t>(GFX_SCREEN_W) * GFX_SCREEN_H);
    glBindTexture(GL_TEXTURE_2D, interp ? display->render_texture_linear : display->render_texture_nearest);
    // This format and type give each texel as 0xAARRGGBB, the layout of xrgb() with alpha in the
    // top byte, so opaque means 0xFF there.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
    EXPECT_EQ(texels[240 * GFX_SCREEN_W + 320], 0xFF000000u | xrgb(200, 100, 50))
        << (interp ? "linear" : "nearest") << ": the GUI blends the picture by its alpha";
  }
  // SetUp does not touch this setting, so it is put back here.
  dbg.debug_interp = false;
}

TEST_F(OpenGL, GameDrawingSwitchOffShowsNoGame) {
  start(640, 480);
  debug_drawgame = false;
  fill_back(xrgb(200, 100, 50));
  SDLSurfacePtr shot(shown());
  EXPECT_EQ(pixel_at(shot.get(), 320, 240), (Rgb{0, 0, 0}));
}

TEST(OpenGLShaders, BadShaderFilesAreLoggedAndThePictureStaysVisible) {
  // Package data whose vertex shader does not compile and that has no
  // fragment shader.
  TempDir dir;
  write_file(dir.path() / "common.vert", "#version 150\nthis is not a shader\n");
  // The package directory must be replaced and the log capture running before gfx_init, which
  // loads the shaders and reports the failures.
  harness::PackageDataDir package(dir.path());
  Graphics world;
  LogCapture log;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ASSERT_EQ(gfx_init(false, true, "Tiles/Splash.bmp"), 0);
  pin_mesa_drivers();
  EXPECT_TRUE(log.contains("Failed to load vertex shader (common.vert)"));
  EXPECT_TRUE(log.contains("Failed to load fragment shader (color.frag)"));
  auto* display = static_cast<IOGfxDisplayGL2*>(g_display);
  // Program 0 is OpenGL's "no program" and -1 its "no such location", so nothing of the failed
  // shaders is left in use.
  EXPECT_EQ(display->shader, 0u);
  EXPECT_EQ(display->color_block.position_loc, -1);
  SDL_FillRect(image_of(IOGFX_backbuffer), nullptr, xrgb(10, 200, 30));
  SDLSurfacePtr shot(present_and_read(IOGFX_backbuffer));
  // The colour arrives unchanged although neither shader file could be used.
  EXPECT_EQ(pixel_at(shot.get(), 320, 240), (Rgb{10, 200, 30}));
}
