// The SDL renderer display: placement of the frame in the window, the
// presented pixels under both headless drivers, 8-bit conversion through the
// physical palette, fades into the presentation surface, uploads, and the
// graphics start-up and shutdown.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <imgui.h>

#include "IOGfxDisplaySW.h"
#include "ImageLoader.h"
#include "gfx_fixture.h"
#include "gfx_palette.h"
#include "log.h"

using namespace gfx_test;

namespace {

// Stores whole 32-bit pixels, so the back buffer has to be in true colour; on an 8-bit buffer the
// same loop would write four bytes for each one-byte pixel.
void fill_back(Uint32 value) {
  SDL_Surface* s = image_of(IOGFX_backbuffer);
  // The row address advances by pitch, in bytes, because SDL may make a row longer than its pixels
  // need.
  for (int y = 0; y < s->h; y++)
    for (int x = 0; x < s->w; x++) reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] = value;
}

// The bounds may come in either order and both ends count, so (v, 255, 0) and (v, 0, 255) ask the
// same.
bool between(int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); }

}  // namespace

// ---- Placement ----------------------------------------------------------------

TEST(Placement, CenterScaledSurfaceKeepsTheAspect) {
  struct Case {
    int w, h;
    SDL_Rect expected;
  };
  // The scale is the smaller of the two window-to-frame ratios. At 1280x720 that is min(2, 1.5) =
  // 1.5, giving 960x720 with (1280 - 960) / 2 = 160 columns on each side. In the 1x1 window the
  // height of 0.75 is cut to 0, so an empty rectangle is a valid result.
  const Case cases[] = {
      {1280, 720, {160, 0, 960, 720}}, {640, 600, {0, 60, 640, 480}}, {640, 480, {0, 0, 640, 480}},
      {1280, 960, {0, 0, 1280, 960}},  {1, 1, {0, 0, 1, 0}},          {0, 0, {0, 0, 0, 0}},
  };
  IOGfxSurfaceSW frame(SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_RGB888));
  for (const Case& c : cases) {
    // The display is built directly for each window size, without the start-up that the Graphics
    // fixture runs, so this is placement arithmetic alone.
    IOGfxDisplaySW display(c.w, c.h, true, 0);
    SDL_Rect r;
    display.centerScaledSurface(&frame, &r);
    EXPECT_TRUE(r.x == c.expected.x && r.y == c.expected.y && r.w == c.expected.w && r.h == c.expected.h)
        << c.w << "x" << c.h << " gave " << r.x << "," << r.y << " " << r.w << "x" << r.h;
  }
}

TEST(Placement, SurfToDisplayCoordsFollowsTheShownRectangle) {
  struct Case {
    int w, h;
    bool stretched;
    int x, y, expected_x, expected_y;
  };
  // The expected values fit a mapping of pixel centres with the fraction dropped. At 1280x720, x =
  // 639 gives 639.5 * 1.5 = 959.25, cut to 959, plus the bar of 160 is 1119. Stretched, x = 0
  // gives 0.5 * 2 = 1 while y = 0 gives 0.5 * 1.5 = 0.75, cut to 0.
  const Case cases[] = {
      {1280, 720, false, 0, 0, 160, 0}, {1280, 720, false, 639, 479, 1119, 719}, {1280, 720, false, 320, 240, 640, 360},
      {640, 600, false, 0, 0, 0, 60},   {1280, 720, true, 0, 0, 1, 0},           {1280, 720, true, 639, 479, 1279, 719},
  };
  IOGfxSurfaceSW frame(SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_RGB888));
  for (const Case& c : cases) {
    dbg.debug_assratio = c.stretched;
    IOGfxDisplaySW display(c.w, c.h, true, 0);
    // surfToDisplayCoords takes x and y by reference and overwrites them, so each case works on
    // copies.
    int x = c.x, y = c.y;
    display.surfToDisplayCoords(&frame, x, y);
    EXPECT_EQ(x, c.expected_x) << c.w << "x" << c.h << (c.stretched ? " stretched" : "") << " at " << c.x;
    EXPECT_EQ(y, c.expected_y) << c.w << "x" << c.h << (c.stretched ? " stretched" : "") << " at " << c.y;
  }
  // The last case leaves this shared setting switched on, and no Graphics fixture is in use here,
  // so the test clears it itself.
  dbg.debug_assratio = false;
}

// ---- Presented frames, under both headless drivers ----------------------------

class Presented : public ::testing::TestWithParam<const char*> {
 protected:
  // googletest constructs the fixture, world_ included, before it calls SetUp. The driver name is
  // therefore in place after world_ exists and before a test body calls start(), which is when SDL
  // picks its driver.
  void SetUp() override { setenv("SDL_VIDEODRIVER", GetParam(), 1); }
  // True colour, window w x h.
  void start(int w, int h) {
    // The size and colour depth are globals that start-up reads, so they are set before
    // world_.start().
    window_w = w;
    window_h = h;
    truecolor = 1;
    ASSERT_EQ(world_.start(), 0);
    pin_mesa_drivers();
  }
  Graphics world_;
};

TEST_P(Presented, WideWindowShowsPillarboxBars) {
  start(1280, 720);
  fill_back(xrgb(200, 100, 50));
  SDLSurfacePtr shot(present_and_read(IOGFX_backbuffer));
  ASSERT_TRUE(shot) << SDL_GetError();
  ASSERT_EQ(shot->w, 1280);
  // The 960 columns of the picture run from 160 to 1119. Columns 159 and 1120 are the innermost
  // ones of the bars, 161 and 1118 lie one column inside the picture, and the same must hold in
  // the first, middle and last row.
  for (int y : {0, 360, 719}) {
    // The parentheses around Rgb{...} keep the preprocessor from taking its commas as separators
    // between macro arguments.
    for (int x : {0, 80, 159, 1120, 1200, 1279}) EXPECT_EQ(pixel_at(shot.get(), x, y), (Rgb{0, 0, 0})) << x << "," << y;
    for (int x : {161, 640, 1118}) EXPECT_EQ(pixel_at(shot.get(), x, y), (Rgb{200, 100, 50})) << x << "," << y;
  }
}

TEST_P(Presented, DoubleSizeWindowIsPixelExact) {
  start(1280, 960);
  fill_back(0);
  SDL_Surface* back = image_of(IOGFX_backbuffer);
  // Red follows the column, green the row and blue mixes both, so a frame moved by a single pixel
  // no longer matches. Pixel (300, 10), for example, holds red 44, green 10 and blue 38.
  for (int y = 0; y < 480; y++)
    for (int x = 0; x < 640; x++)
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(back->pixels) + y * back->pitch)[x] =
          xrgb(x & 255, y & 255, (x ^ y) & 255);
  SDLSurfacePtr shot(present_and_read(IOGFX_backbuffer));
  ASSERT_TRUE(shot);
  // Mismatches are counted, so a bad frame gives one failure with a total and not up to 1,228,800
  // separate ones. Window columns 600 and 601 both have to show frame column 300.
  int wrong = 0;
  for (int y = 0; y < 960; y++)
    for (int x = 0; x < 1280; x++)
      if (pixel_at(shot.get(), x, y) != (Rgb{(x / 2) & 255, (y / 2) & 255, ((x / 2) ^ (y / 2)) & 255})) wrong++;
  EXPECT_EQ(wrong, 0) << "pixels differing from the doubled frame";
}

TEST_P(Presented, TallWindowShowsLetterboxBars) {
  start(640, 600);
  fill_back(xrgb(10, 20, 30));
  SDLSurfacePtr shot(present_and_read(IOGFX_backbuffer));
  ASSERT_TRUE(shot);
  // The width limits the scale to 1, so the 480 picture rows start at (600 - 480) / 2 = 60 and end
  // at 539. Rows 59 and 540 are the bar rows that touch the picture.
  for (int y : {0, 59, 540, 599}) EXPECT_EQ(pixel_at(shot.get(), 320, y), (Rgb{0, 0, 0})) << "row " << y;
  for (int y : {61, 300, 538}) EXPECT_EQ(pixel_at(shot.get(), 320, y), (Rgb{10, 20, 30})) << "row " << y;
}

TEST_P(Presented, StretchSettingFillsTheWindow) {
  start(1280, 720);
  // The setting changes after start-up, so the display has to look at it when it presents.
  dbg.debug_assratio = true;
  fill_back(xrgb(10, 20, 30));
  SDLSurfacePtr shot(present_and_read(IOGFX_backbuffer));
  ASSERT_TRUE(shot);
  // Without stretching, these three columns would lie in the 160-column bars and be black.
  for (int x : {0, 100, 1279}) EXPECT_EQ(pixel_at(shot.get(), x, 360), (Rgb{10, 20, 30})) << "column " << x;
}

TEST_P(Presented, InterpolationSettingSwitchesBetweenFlips) {
  start(1280, 960);
  SDL_Surface* back = image_of(IOGFX_backbuffer);
  // Red meets blue between frame columns 319 and 320. Doubled, that edge falls between window
  // columns 639 and 640.
  for (int y = 0; y < 480; y++)
    for (int x = 0; x < 640; x++)
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(back->pixels) + y * back->pitch)[x] =
          x < 320 ? xrgb(255, 0, 0) : xrgb(0, 0, 255);
  // The lambda returns a value, which rules out the ASSERT macros, since they return without one;
  // its checks are therefore EXPECTs.
  auto blended_at_edge = [&] {
    SDLSurfacePtr shot(present_and_read(IOGFX_backbuffer));
    bool blended = false;
    // Eight columns, 636 to 643, straddle the edge, and a linear filter leaves intermediate
    // colours in at least one of them.
    for (int x = 636; x < 644; x++) {
      Rgb c = pixel_at(shot.get(), x, 480);
      EXPECT_TRUE(between(c.r, 255, 0) && between(c.b, 0, 255)) << x;
      // Nearest filtering copies source pixels, so red stays at exactly 0 or 255. Anything in
      // between proves that two pixels were mixed.
      if (c.r != 0 && c.r != 255) blended = true;
    }
    // Forty columns away from the edge the colours must be pure under either filter, so blending
    // has to stay local.
    EXPECT_EQ(pixel_at(shot.get(), 600, 480), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixel_at(shot.get(), 680, 480), (Rgb{0, 0, 255}));
    return blended;
  };
  // Both flips go to the same running display, so the filter has to follow the setting from one
  // flip to the next and not be fixed when the texture is first made.
  dbg.debug_interp = true;
  EXPECT_TRUE(blended_at_edge()) << "linear filtering blends the edge";
  dbg.debug_interp = false;
  EXPECT_FALSE(blended_at_edge()) << "nearest filtering keeps the edge sharp";
}

TEST_P(Presented, GameDrawingSwitchOffShowsNoGame) {
  start(640, 480);
  debug_drawgame = false;
  // The back buffer gets a bright colour, so a black centre shows that the frame was left out and
  // not that it was black to begin with.
  fill_back(xrgb(200, 100, 50));
  SDLSurfacePtr shot(present_and_read(IOGFX_backbuffer));
  ASSERT_TRUE(shot);
  EXPECT_EQ(pixel_at(shot.get(), 320, 240), (Rgb{0, 0, 0}));
}

TEST_P(Presented, FadeDarkensTheScreenNotTheBackBuffer) {
  start(640, 480);
  struct Case {
    double brightness;
    Uint32 back;
    Rgb shown;
  };
  // Brightness counts in 256ths and is held within 0 to 256, so 300 acts as 256 and -5 as 0. At
  // 128, red 200 becomes 200 * 128 / 256 = 100. Pure white is exempt from the fade, whatever its
  // unused top byte holds. For 127.9 the fraction goes first: 255 * 127 / 256 = 126.5, cut to 126,
  // whereas scaling by 127.9 itself would give 127.
  const Case cases[] = {
      {256, xrgb(200, 100, 50), {200, 100, 50}},
      {300, xrgb(200, 100, 50), {200, 100, 50}},
      {128, xrgb(200, 100, 50), {100, 50, 25}},
      {128, 0x00FFFFFF, {255, 255, 255}},
      {128, 0x7FFFFFFF, {255, 255, 255}},
      {0, xrgb(200, 100, 50), {0, 0, 0}},
      {0, 0x00FFFFFF, {255, 255, 255}},
      {-5, xrgb(200, 100, 50), {0, 0, 0}},
      {127.9, xrgb(255, 255, 254), {126, 126, 126}},
  };
  for (const Case& c : cases) {
    g_display->brightness = c.brightness;
    fill_back(c.back);
    // Presenting twice catches a fade that leaks into its source: red 200 at brightness 128 would
    // then show as 100 the first time and 50 the second.
    for (int round = 0; round < 2; round++) {
      SDLSurfacePtr shot(present_and_read(IOGFX_backbuffer));
      EXPECT_EQ(pixel_at(shot.get(), 320, 240), c.shown) << "brightness " << c.brightness << ", presentation " << round;
      // The raw value is compared, not the colour, so the unused top byte of 0x7FFFFFFF has to
      // survive as well.
      EXPECT_EQ(raw_at(image_of(IOGFX_backbuffer), 320, 240), c.back) << "back buffer kept";
    }
  }
}

// Each value reaches SetUp through GetParam(), so every Presented test runs once per driver.
INSTANTIATE_TEST_SUITE_P(Drivers, Presented, ::testing::Values("dummy", "offscreen"));

// Under the dummy driver only: the offscreen driver keeps the drawable of the
// window's first size.
TEST(Resize, SizeChangeLetterboxesAgain) {
  Graphics world;
  truecolor = 1;
  ASSERT_EQ(world.start(), 0);
  fill_back(xrgb(10, 20, 30));
  // The test runs no event loop of its own, so after resizing the window it passes the new size to
  // the display by hand.
  SDL_SetWindowSize(g_display->window, 1280, 720);
  g_display->onSizeChange(1280, 720);
  SDLSurfacePtr shot(present_and_read(IOGFX_backbuffer));
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->w, 1280);
  // Column 100 falls inside the 160-column bar of the new size, so black there shows that the
  // placement was worked out again.
  EXPECT_EQ(pixel_at(shot.get(), 100, 360), (Rgb{0, 0, 0}));
  EXPECT_EQ(pixel_at(shot.get(), 640, 360), (Rgb{10, 20, 30}));
  // A window without area leaves an empty target rectangle. There is no picture to check; clear
  // and flip just have to return.
  g_display->onSizeChange(0, 0);
  g_display->clear();
  g_display->flipStretch(IOGFX_backbuffer);
}

// ---- 8-bit mode ---------------------------------------------------------------

TEST(EightBit, PhysicalPaletteChangesShowAtOnce) {
  Graphics world;
  // Start-up loads the palette from this file, so it has to be written before start().
  world.write_startup_palette();
  ASSERT_EQ(world.start(), 0);
  SDL_Surface* back = image_of(IOGFX_backbuffer);
  ASSERT_EQ(back->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_INDEX8));
  // In an INDEX8 surface the fill value is a palette index. Entry i of the start-up palette is (i,
  // 255 - i, i / 2), so index 40 shows as (40, 215, 20).
  SDL_FillRect(back, nullptr, 40);
  SDLSurfacePtr shot(present_and_read(IOGFX_backbuffer));
  EXPECT_EQ(pixel_at(shot.get(), 320, 240), (Rgb{40, 215, 20}));

  SDL_Color phys[256];
  gfx_palette_get_phys(phys);
  // One entry of a copy is changed and the whole table handed back. The frame is not redrawn, so
  // the new colour on screen can come from the conversion during presentation alone.
  phys[40] = {1, 2, 3, 255};
  gfx_palette_set_phys(phys);
  shot.reset(present_and_read(IOGFX_backbuffer));
  EXPECT_EQ(pixel_at(shot.get(), 320, 240), (Rgb{1, 2, 3}));
  EXPECT_EQ(raw_at(back, 320, 240), 40u) << "back buffer pixels unchanged";
  // The surface's own palette keeps the old colour for entry 40. Presentation must therefore
  // translate through the physical palette and not through the one attached to the back buffer.
  SDL_Color own = back->format->palette->colors[40];
  EXPECT_EQ((Rgb{own.r, own.g, own.b}), (Rgb{40, 215, 20})) << "back buffer's own palette unchanged";
}

// ---- Uploads --------------------------------------------------------------------

TEST(Upload, WhiteWithPaddingIsTransparentUnderAWhiteKey) {
  Graphics world;
  truecolor = 1;
  ASSERT_EQ(world.start(), 0);
  // The first pass blits the picture as upload leaves it, the second with run-length encoding
  // switched off. SDL has separate blitters for the two, and both must honour the key.
  for (bool rle : {true, false}) {
    // The white pixels carry 0xFF in their unused top byte, while SDL_MapRGB gives 0x00FFFFFF for
    // this format. A comparison of full 32-bit values would miss the key and draw them opaque.
    SDL_Surface* picture = make_xrgb(8, 8, [](int x, int) { return x < 4 ? 0xFFFFFFFFu : 0xFF00FF00u; });
    SDL_SetColorKey(picture, SDL_TRUE, SDL_MapRGB(picture->format, 255, 255, 255));
    IOGfxSurfacePtr uploaded(g_display->upload(picture));
    if (!rle) SDL_SetSurfaceRLE(image_of(uploaded.get()), 0);
    // Blue is in neither half of the picture, so it can show at x = 1 only by coming through the
    // keyed white.
    IOGFX_backbuffer->fillRect(nullptr, 0, 0, 255);
    ASSERT_EQ(IOGFX_backbuffer->blit(uploaded.get(), nullptr, nullptr), 0);
    EXPECT_EQ(pixel_at(image_of(IOGFX_backbuffer), 1, 1), (Rgb{0, 0, 255})) << (rle ? "RLE" : "plain");
    EXPECT_EQ(pixel_at(image_of(IOGFX_backbuffer), 6, 1), (Rgb{0, 255, 0})) << (rle ? "RLE" : "plain");
  }
}

// ---- Start-up and shutdown --------------------------------------------------------

TEST(Startup, BuffersPaletteAndSplash) {
  Graphics world;
  world.write_startup_palette();
  world.write_splash();
  truecolor = 1;
  ASSERT_EQ(world.start(), 0);
  for (IOGfxSurface* buffer : {IOGFX_backbuffer, IOGFX_background, IOGFX_tmp1, IOGFX_tmp2}) {
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->w, 640);
    EXPECT_EQ(buffer->h, 480);
    EXPECT_EQ(image_of(buffer)->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGB888));
  }
  // Entries 0 and 255 are checked separately below. The formula would give them (0, 255, 0) and
  // (255, 0, 127), but the reference palette must hold black and white there.
  for (int i : {1, 100, 254})
    EXPECT_EQ((Rgb{GFX_ref_pal[i].r, GFX_ref_pal[i].g, GFX_ref_pal[i].b}), (Rgb{i, 255 - i, i / 2}));
  EXPECT_EQ((Rgb{GFX_ref_pal[0].r, GFX_ref_pal[0].g, GFX_ref_pal[0].b}), (Rgb{0, 0, 0}));
  EXPECT_EQ((Rgb{GFX_ref_pal[255].r, GFX_ref_pal[255].g, GFX_ref_pal[255].b}), (Rgb{255, 255, 255}));
  // The first and last pixels are among the samples, so the splash has to cover the full 640x480.
  for (auto [x, y] : {std::pair{0, 0}, {333, 222}, {639, 479}})
    EXPECT_EQ(raw_at(image_of(IOGFX_backbuffer), x, y), Graphics::splash_value(x, y)) << x << "," << y;
}

// Notes how many frames the display had presented when the window's first
// exposure reached SDL's queue.
static int SDLCALL note_first_exposure(void* presented_then, SDL_Event* ev) {
  int* then = static_cast<int*>(presented_then);
  // The count starts at -1, meaning not seen yet, so later exposures cannot overwrite the first.
  // An exposure that arrives before g_display is set is passed over, since there is no counter to
  // read.
  if (ev->type == SDL_WINDOWEVENT && ev->window.event == SDL_WINDOWEVENT_EXPOSED && *then < 0 && g_display != nullptr)
    *then = g_display->frames_presented;
  // SDL ignores what an event watch returns; the callback type just requires an int.
  return 1;
}

TEST(Startup, SplashIsShownAgainOnceTheWindowIsMapped) {
  // Only a real window server maps windows (and can lose a frame before).
  const char* x_display = std::getenv("QUODDLE_TEST_DISPLAY");
  if (x_display == nullptr) GTEST_SKIP() << "no X display";
  Graphics world;
  setenv("DISPLAY", x_display, 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  world.write_startup_palette();
  world.write_splash();
  truecolor = 1;
  int presented_at_exposure = -1;
  // The watch goes in before start(), because the exposure of interest arrives during it. It holds
  // a pointer to a local, so it must be removed before the test ends, and SDL finds it by the same
  // function and pointer pair.
  SDL_AddEventWatch(note_first_exposure, &presented_at_exposure);
  int started = world.start();
  pin_mesa_drivers();
  SDL_DelEventWatch(note_first_exposure, &presented_at_exposure);
  // DISPLAY is cleared before the first ASSERT, which on failure leaves the test at once and would
  // keep the variable set for later tests. That is why the result of start() is held in a
  // variable.
  unsetenv("DISPLAY");
  ASSERT_EQ(started, 0);
  ASSERT_GE(presented_at_exposure, 0) << "the window's first events are handled during start-up";
  // The comparison is strict: if one frame had been presented at the exposure, a second must have
  // followed.
  EXPECT_GT(g_display->frames_presented, presented_at_exposure) << "the splash is presented after them";
  for (auto [x, y] : {std::pair{0, 0}, {333, 222}, {639, 479}})
    EXPECT_EQ(raw_at(image_of(IOGFX_backbuffer), x, y), Graphics::splash_value(x, y)) << x << "," << y;
}

TEST(Startup, EightBitBuffersCarryTheReferencePalette) {
  Graphics world;
  world.write_startup_palette();
  ASSERT_EQ(world.start(), 0);
  for (IOGfxSurface* buffer : {IOGFX_backbuffer, IOGFX_background, IOGFX_tmp1, IOGFX_tmp2}) {
    SDL_Palette* p = image_of(buffer)->format->palette;
    ASSERT_NE(p, nullptr);
    // Unlike the sampled entries above, the whole table is compared, so the forced black and white
    // at its ends must reach the buffers too.
    for (int i = 0; i < 256; i++)
      ASSERT_EQ((Rgb{p->colors[i].r, p->colors[i].g, p->colors[i].b}),
                (Rgb{GFX_ref_pal[i].r, GFX_ref_pal[i].g, GFX_ref_pal[i].b}))
          << "entry " << i;
  }
  SDL_Palette* blit = ImageLoader::blitFormat->format->palette;
  ASSERT_NE(blit, nullptr);
  EXPECT_EQ(blit->colors[100].r, 100);
}

TEST(Startup, MissingSplashAndPaletteOnlyLog) {
  Graphics world;
  // The capture begins before start(), since the messages are written during it.
  harness::LogCapture log;
  ASSERT_EQ(world.start(), 0);
  EXPECT_TRUE(log.contains("Cannot load splash image Tiles/Splash.bmp")) << log.text();
  EXPECT_TRUE(log.contains("Failed to load default palette from Tiles/Ts01.bmp")) << log.text();
  SDL_Color phys[256];
  gfx_palette_get_phys(phys);
  // A palette from the file would give entry 1 a blue of 1 / 2 = 0, so 51 shows that the built-in
  // table is still in force.
  EXPECT_EQ(phys[1].b, 51) << "the cube stays";
}

TEST(Startup, TruncatedSplashOnlyLogs) {
  Graphics world;
  // The file has the BMP signature but ends long before the 14-byte file header is complete, so
  // opening it works and decoding it fails.
  harness::write_file(world.questlet() / "tiles" / "Splash.bmp", "BM\x10\x00");
  harness::LogCapture log;
  ASSERT_EQ(world.start(), 0);
  EXPECT_TRUE(log.contains("Cannot load splash image Tiles/Splash.bmp")) << log.text();
}

TEST(Startup, BadVideoDriverFails) {
  Graphics world;
  setenv("SDL_VIDEODRIVER", "nosuchdriver", 1);
  harness::LogCapture log;
  EXPECT_EQ(world.start(), -1);
  EXPECT_TRUE(log.contains("Video initialization error: ")) << log.text();
  // Shutdown must cope with a start that stopped part-way, and with being called again after that.
  gfx_quit();
  gfx_quit();
  EXPECT_EQ(g_display, nullptr);
}

TEST(Startup, UnusableWindowSizeOpensDefaultWindow) {
  struct Case {
    int w, h;
  };
  // One bad dimension is enough to replace both: 640x20000 opens as 640x480, not as 640 wide with
  // a trimmed height. Each case gets a fresh Graphics.
  for (Case c : {Case{0, 480}, Case{-3, -3}, Case{640, 20000}}) {
    Graphics world;
    window_w = c.w;
    window_h = c.h;
    harness::LogCapture log;
    ASSERT_EQ(world.start(), 0) << c.w << "x" << c.h;
    EXPECT_EQ(g_display->w, 640);
    EXPECT_EQ(g_display->h, 480);
    EXPECT_EQ(window_w, c.w) << "the configured value is kept";
    EXPECT_TRUE(log.contains("is out of range")) << log.text();
    gfx_quit();
  }
}

TEST(Startup, QuitTwiceIsHarmless) {
  Graphics world;
  ASSERT_EQ(world.start(), 0);
  gfx_quit();
  gfx_quit();
  // The globals must be null after shutdown, so that a second gfx_quit finds nothing left to
  // release.
  EXPECT_EQ(g_display, nullptr);
  EXPECT_EQ(IOGFX_backbuffer, nullptr);
  EXPECT_EQ(IOGFX_tmp2, nullptr);
}

TEST(Startup, DebugFlipThenFullFlipDoesNotAbort) {
  Graphics world;
  ASSERT_EQ(world.start(), 0);
  // The two kinds of flip alternate so that each follows the other. Nothing is compared; the test
  // passes if the calls return.
  g_display->flipDebug(IOGFX_backbuffer);
  g_display->flipStretch(IOGFX_backbuffer);
  g_display->flipDebug(IOGFX_backbuffer);
  g_display->flipStretch(IOGFX_backbuffer);
}

TEST(Startup, NullBackBufferSetsTheErrorText) {
  Graphics world;
  ASSERT_EQ(world.start(), 0);
  g_display->flipStretch(nullptr);
  EXPECT_STREQ(SDL_GetError(), "IOGfxDisplay::flipStretch: passed a NULL surface");
  // SDL keeps the latest error text, so the second message has to replace the first.
  g_display->flipDebug(nullptr);
  EXPECT_STREQ(SDL_GetError(), "IOGfxDisplay::flipDebug: passed a NULL surface");
}

TEST(Startup, DisplayInfoLines) {
  Graphics world;
  harness::LogCapture log;
  ASSERT_EQ(world.start(), 0);
  // The lines are looked for as parts of the log, so those ending in a colon match whatever
  // follows. The buffer is 8-bit here while the render texture is RGB888, which is why a
  // conversion takes place at each presentation.
  const char* lines[] = {
      "👨🎨 Quoddle graphics mode: IOGfxDisplaySW",
      "🖌️ Truecolor mode: off",
      "🖌️ SW buffer format: SDL_PIXELFORMAT_INDEX8 8-bit R=0x00000000 G=0x00000000 B=0x00000000 A=0x00000000",
      "🖌️ Video driver: dummy",
      "🖌️ Video fall-back surface (unused): ",
      "👨🎨 Current renderer:",
      "👨🎨  Renderer driver: software",
      "👨🎨  Renderer flags:",
      "👨🎨    SDL_RENDERER_SOFTWARE",
      "👨🎨 Available renderers:",
      "👨🎨 Render texture: format: SDL_PIXELFORMAT_RGB888",
      "👨🎨 Render texture: access: SDL_TEXTUREACCESS_STREAMING",
      "👨🎨 Render texture: width : 640",
      "👨🎨 Render texture: height: 480",
      "👨🎨 Render texture: bpp   : 32",
      "👨🎨 Render texture: masks : 00ff0000 0000ff00 000000ff 00000000",
  };
  for (const char* line : lines) EXPECT_TRUE(log.contains(line)) << line << "\n" << log.text();
}

TEST(Startup, TrueColourFormatLine) {
  Graphics world;
  truecolor = 1;
  harness::LogCapture log;
  ASSERT_EQ(world.start(), 0);
  EXPECT_TRUE(log.contains("🖌️ Truecolor mode: on"));
  EXPECT_TRUE(log.contains("🖌️ SW buffer format: SDL_PIXELFORMAT_RGB888 32-bit R=0x00ff0000")) << log.text();
}

TEST(Screenshot, FileHoldsTheSameFrame) {
  Graphics world;
  world.write_splash();
  truecolor = 1;
  ASSERT_EQ(world.start(), 0);
  SDLSurfacePtr shown(present_and_read(IOGFX_backbuffer));
  harness::TempDir out;
  std::string path = (out / "shot.bmp").string();
  ASSERT_TRUE(g_display->screenshot(path.c_str()));
  SDLSurfacePtr read(SDL_LoadBMP(path.c_str()));
  ASSERT_TRUE(read) << SDL_GetError();
  ASSERT_EQ(read->w, shown->w);
  ASSERT_EQ(read->h, shown->h);
  // Colours are compared and not raw pixels, because the loaded BMP may use another pixel format
  // than the frame read back from the display.
  for (auto [x, y] : {std::pair{0, 0}, {100, 200}, {639, 479}})
    EXPECT_EQ(pixel_at(read.get(), x, y), pixel_at(shown.get(), x, y)) << x << "," << y;
}

TEST(Screenshot, UnwritableDirectoryLeavesNoFile) {
  Graphics world;
  ASSERT_EQ(world.start(), 0);
  harness::TempDir out;
  harness::LogCapture log;
  // The directory missing-dir is not created, so opening the file fails. The empty parent
  // afterwards shows that screenshot() leaves neither a file nor a new directory behind.
  std::string path = (out / "missing-dir" / "shot.bmp").string();
  EXPECT_FALSE(g_display->screenshot(path.c_str()));
  EXPECT_TRUE(log.contains("IOGfxDisplay::screenshot: cannot write")) << log.text();
  EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

TEST(GuiFonts, DebugFontCarriesTheLogSymbols) {
  Graphics world;
  ASSERT_EQ(world.start(), 0);
  ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
  ASSERT_NE(font, nullptr);
  for (ImWchar symbol : {ImWchar(0x26A0), ImWchar(0x2705), ImWchar(0x26D4), ImWchar('A')})
    EXPECT_NE(font->FindGlyphNoFallback(symbol), nullptr) << "U+" << std::hex << symbol;
}

TEST(GuiFonts, CharactersTheGuiCannotHoldAreLeftOutAndMissingOnesShowAsAQuestionMark) {
  Graphics world;
  ASSERT_EQ(world.start(), 0);
  ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
  ASSERT_NE(font, nullptr);
  // Text is compared by its measured width, which stands for the glyphs used. FLT_MAX and 0 switch
  // off the width limit and wrapping.
  auto width = [font](const char* text) { return font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, text).x; };
  struct Case {
    const char* text;
    const char* drawn_as;
  };
  // Characters above U+FFFF, the variation selector U+FE0F and the joiner U+200D must add no
  // width. In the fourth case a three-character joined emoji vanishes and leaves " x".
  const Case cases[] = {
      {"\U0001F41B Bug", " Bug"},
      {"\U0001F3A8Loading", "Loading"},
      {"\u26A0\uFE0F Warning", "\u26A0 Warning"},
      {"\U0001F468\u200D\U0001F3A8 x", " x"},
      {"skin \U0001F44D\U0001F3FB", "skin "},
  };
  for (const Case& c : cases) EXPECT_EQ(width(c.text), width(c.drawn_as)) << c.text;
  // A question mark of width zero would make the next comparison pass for a character that is not
  // drawn.
  EXPECT_GT(width("?"), 0.0f);
  EXPECT_EQ(width("\uE000"), width("?")) << "a character no font has is still marked";
}

TEST(GuiFonts, MissingDebugFontFallsBackToTheBuiltInOne) {
  Graphics world;
  char saved[sizeof debugfon];
  std::memcpy(saved, debugfon, sizeof debugfon);
  std::snprintf(debugfon, sizeof debugfon, "%s", "No-Such-Debug-Font.ttf");
  harness::LogCapture log;
  // This is an EXPECT, so that a failure still reaches the line restoring the global font name.
  EXPECT_EQ(world.start(), 0);
  std::memcpy(debugfon, saved, sizeof debugfon);
  EXPECT_TRUE(log.contains("Could not load debug font 'No-Such-Debug-Font.ttf'")) << log.text();
  EXPECT_NE(ImGui::GetIO().Fonts->Fonts[0]->FindGlyphNoFallback('A'), nullptr);
}

TEST(Startup, MemoryReportAndFrameRate) {
  Graphics world;
  ASSERT_EQ(world.start(), 0);
  EXPECT_EQ(framerate_manager.rate, 60u);
  harness::LogCapture log;
  gfx_log_meminfo();
  // In 8-bit mode a 640x480 buffer takes 307200 bytes. The screen is one of them and the other
  // three make 921600, together 1228800.
  const char* lines[] = {"GFX screen =   307200", "GFX buf    =   921600", "GFX bmp    =        0",
                         "GFX tiles  =        0", "GFX total  =  1228800 (+ ~150kB fonts)"};
  for (const char* line : lines) EXPECT_TRUE(log.contains(line)) << line << "\n" << log.text();
  for (const auto& entry : log.entries()) {
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    // It picks out the report's lines, each of which must be logged at debug level.
    if (entry.message.rfind("GFX ", 0) == 0) {
      EXPECT_EQ(entry.priority, SDL_LOG_PRIORITY_DEBUG) << entry.message;
    }
  }
}
