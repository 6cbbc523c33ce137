// Surfaces and pictures: fills, lines, keyed and unkeyed copies, the clipped
// stretch, the image loader, and the full-screen pictures of the built-ins.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include "ImageLoader.h"
#include "gfx_fixture.h"
#include "gfx_palette.h"

using namespace gfx_test;

namespace {

// Splits the index into base-6 digits, red first and blue last, and scales each digit by 51 to
// span 0..255. Index 182 is 5*36 + 0*6 + 2, so it gives (255, 0, 102). The modulo on the red digit
// makes indices from 216 on start again at black instead of overflowing.
SDL_Color cube(int i) {
  return {static_cast<Uint8>(i / 36 % 6 * 51), static_cast<Uint8>(i / 6 % 6 * 51), static_cast<Uint8>(i % 6 * 51), 255};
}

// An 8-bit surface carrying the cube palette (white at 215 and 255).
IOGfxSurfaceSW* cube_surface(int w, int h, int fill) {
  // Returns a raw pointer from new; the tests put it straight into an IOGfxSurfacePtr. The fill is
  // a palette index, not a colour.
  return new IOGfxSurfaceSW(make_indexed(w, h, 256, cube, [fill](int, int) { return fill; }));
}

// Here the fill is a packed pixel value, such as xrgb() builds, and is stored at each position
// unchanged.
IOGfxSurfaceSW* xrgb_surface(int w, int h, Uint32 fill) {
  return new IOGfxSurfaceSW(make_xrgb(w, h, [fill](int, int) { return fill; }));
}

// A w x h picture split into four quadrants of distinct colours.
IOGfxSurfaceSW* quadrants(int w, int h) {
  // The halves use integer division: a 50 x 50 picture changes colour at column 25 and row 25. Red
  // is top left, green bottom left, blue top right and grey bottom right.
  return new IOGfxSurfaceSW(make_xrgb(w, h, [w, h](int x, int y) {
    return x < w / 2 ? (y < h / 2 ? xrgb(200, 0, 0) : xrgb(0, 200, 0))
                     : (y < h / 2 ? xrgb(0, 0, 200) : xrgb(90, 90, 90));
  }));
}

bool same_rect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

}  // namespace

// ---- Fills and lines ----------------------------------------------------------

TEST(SurfaceFill, FillScreenTakesTheIndexOrThePaletteColour) {
  // Entry i is (i, 7, 255 - i), so a true-colour pixel reveals which entry was used to fill it.
  SDL_Color palette[256];
  for (int i = 0; i < 256; i++) palette[i] = {static_cast<Uint8>(i), 7, static_cast<Uint8>(255 - i), 255};
  struct Case {
    int num;
    Uint32 indexed;
    Uint32 truecolour;
  };
  // Numbers outside 0..255 fall back to entry 0 and are not wrapped: 300 gives 0, not 300 & 255 =
  // 44. The surfaces start with other contents, 9 and 0x123456, so a fill that did nothing would
  // also be noticed.
  const Case cases[] = {
      {5, 5, xrgb(5, 7, 250)}, {0, 0, xrgb(0, 7, 255)}, {300, 0, xrgb(0, 7, 255)}, {-1, 0, xrgb(0, 7, 255)}};
  for (const Case& c : cases) {
    IOGfxSurfacePtr indexed(cube_surface(4, 4, 9));
    IOGfxSurfacePtr truecolour(xrgb_surface(4, 4, 0x123456));
    EXPECT_EQ(indexed->fill_screen(c.num, palette), 0);
    EXPECT_EQ(truecolour->fill_screen(c.num, palette), 0);
    EXPECT_EQ(raw_at(image_of(indexed.get()), 3, 3), c.indexed) << "8-bit, num " << c.num;
    EXPECT_EQ(raw_at(image_of(truecolour.get()), 3, 3), c.truecolour) << "true colour, num " << c.num;
  }
}

// Cube levels are multiples of 51, so 250 is nearest to 255 (level 5), 5 to 0 (level 0) and 100 to
// 102 (level 2). The expected index is therefore 182. The rectangle covers columns and rows 1..2,
// which leaves the corners at 0 and 3 with their old index.
TEST(SurfaceFill, FillRectTakesTheNearestEntryIn8Bit) {
  IOGfxSurfacePtr indexed(cube_surface(4, 4, 0));
  SDL_Rect r{1, 1, 2, 2};
  ASSERT_EQ(indexed->fillRect(&r, 250, 5, 100), 0);
  EXPECT_EQ(raw_at(image_of(indexed.get()), 1, 1), static_cast<Uint32>(5 * 36 + 0 * 6 + 2));
  EXPECT_EQ(raw_at(image_of(indexed.get()), 0, 0), 0u);
  EXPECT_EQ(raw_at(image_of(indexed.get()), 3, 3), 0u);
}

// The start of a line is drawn and its end is not: 2..5 inks 2, 3 and 4. Equal ends, or an end
// before the start, ink nothing, and the ends are not swapped.
TEST(SurfaceFill, LinesAreHalfOpen) {
  struct Case {
    bool vertical;
    // a and b are the ends along the line, and at is the fixed coordinate across it.
    int a, b, at;
    std::vector<int> inked;
  };
  const Case cases[] = {
      {true, 2, 5, 1, {2, 3, 4}}, {false, 2, 5, 1, {2, 3, 4}}, {true, 5, 5, 1, {}}, {false, 6, 2, 1, {}}};
  for (const Case& c : cases) {
    IOGfxSurfacePtr s(xrgb_surface(8, 8, 0));
    // The two calls order their arguments differently: vlineRGB takes the fixed column first,
    // hlineRGB takes the fixed row after both ends.
    if (c.vertical)
      s->vlineRGB(static_cast<Sint16>(c.at), static_cast<Sint16>(c.a), static_cast<Sint16>(c.b), 255, 255, 255);
    else
      s->hlineRGB(static_cast<Sint16>(c.a), static_cast<Sint16>(c.b), static_cast<Sint16>(c.at), 255, 255, 255);
    for (int i = 0; i < 8; i++) {
      bool expected = std::find(c.inked.begin(), c.inked.end(), i) != c.inked.end();
      Uint32 v = c.vertical ? raw_at(image_of(s.get()), c.at, i) : raw_at(image_of(s.get()), i, c.at);
      EXPECT_EQ(v != 0, expected) << (c.vertical ? "vertical" : "horizontal") << " " << c.a << ".." << c.b << " at "
                                  << i;
    }
  }
}

// ---- Copies ---------------------------------------------------------------------

TEST(SurfaceBlit, NullSourcesAreRefused) {
  IOGfxSurfacePtr s(xrgb_surface(4, 4, 0));
  struct Case {
    // A pointer to member lets one loop run the three copy methods, which share this signature.
    int (IOGfxSurface::*copy)(IOGfxSurface*, const SDL_Rect*, SDL_Rect*);
    const char* message;
  };
  const Case cases[] = {{&IOGfxSurface::blit, "IOGfxSurfaceSW::blit: passed a NULL surface"},
                        {&IOGfxSurface::blitStretch, "IOGfxSurfaceSW::blitStretch: passed a NULL surface"},
                        {&IOGfxSurface::blitNoColorKey, "IOGfxSurfaceSW::blitNoColorKey: passed a NULL surface"}};
  for (const Case& c : cases) {
    // The return value and SDL's error text are checked together. SDL keeps the last message until
    // another replaces it, but the three texts differ, so one left over from the previous case
    // cannot pass.
    EXPECT_EQ((s.get()->*c.copy)(nullptr, nullptr, nullptr), -1) << c.message;
    EXPECT_STREQ(SDL_GetError(), c.message);
  }
}

TEST(SurfaceBlit, DestinationReceivesTheClippedRectangle) {
  IOGfxSurfacePtr dst(xrgb_surface(640, 480, 0));
  IOGfxSurfacePtr src(xrgb_surface(50, 50, xrgb(1, 2, 3)));
  // The 999s are placeholders: the copy ignores the incoming size and writes back what it drew.
  // From (620, 470) to the edges of a 640 x 480 surface that is 640 - 620 = 20 by 480 - 470 = 10.
  SDL_Rect at{620, 470, 999, 999};
  ASSERT_EQ(dst->blit(src.get(), nullptr, &at), 0);
  EXPECT_TRUE(same_rect(at, SDL_Rect{620, 470, 20, 10}));
  EXPECT_EQ(raw_at(image_of(dst.get()), 639, 479), xrgb(1, 2, 3));
}

// The left half of the picture is in the key colour and the target is dark blue. White at (1, 1)
// therefore means the key was drawn, and blue means it was skipped.
TEST(SurfaceBlit, NoColorKeyDrawsTheKeyAndKeepsKeyAndRle) {
  IOGfxSurfacePtr dst(xrgb_surface(8, 8, xrgb(0, 0, 9)));
  SDL_Surface* picture = make_xrgb(8, 8, [](int x, int) { return x < 4 ? xrgb(255, 255, 255) : xrgb(9, 0, 0); });
  SDL_SetColorKey(picture, SDL_TRUE, xrgb(255, 255, 255));
  SDL_SetSurfaceRLE(picture, 1);
  IOGfxSurfacePtr src(new IOGfxSurfaceSW(picture));
  ASSERT_EQ(dst->blitNoColorKey(src.get(), nullptr, nullptr), 0);
  EXPECT_EQ(raw_at(image_of(dst.get()), 1, 1), xrgb(255, 255, 255)) << "key colour drawn";
  Uint32 key = 0;
  // SDL_GetColorKey returns a negative value for a surface without a key, so 0 shows that the key
  // is still set, before its value is compared.
  EXPECT_EQ(SDL_GetColorKey(picture, &key), 0);
  EXPECT_EQ(key, xrgb(255, 255, 255));
  EXPECT_TRUE(SDL_HasSurfaceRLE(picture));
  // A new target is needed because the unkeyed copy has already painted white at (1, 1) of the
  // first one.
  IOGfxSurfacePtr again(xrgb_surface(8, 8, xrgb(0, 0, 9)));
  ASSERT_EQ(again->blit(src.get(), nullptr, nullptr), 0);
  EXPECT_EQ(raw_at(image_of(again.get()), 1, 1), xrgb(0, 0, 9)) << "still keyed afterwards";
}

TEST(SurfaceBlit, ScreenshotIsAnExactCopy) {
  // With y below 7, x * 7 + y is different for each of the 15 pixels, from 0 to 30, so swapped or
  // shifted pixels would be noticed.
  IOGfxSurfacePtr s(new IOGfxSurfaceSW(make_indexed(5, 3, 256, cube, [](int x, int y) { return x * 7 + y; })));
  SDLSurfacePtr shot(s->screenshot());
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->format->format, image_of(s.get())->format->format);
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 5; x++) EXPECT_EQ(raw_at(shot.get(), x, y), raw_at(image_of(s.get()), x, y));
  // Memory use is rows times pitch. The pitch can be larger than the 5 bytes of a row because SDL
  // may pad rows.
  EXPECT_EQ(s->getMemUsage(), 3 * image_of(s.get())->pitch);
}

// ---- Stretch ------------------------------------------------------------------------

TEST(SurfaceStretch, DoublingKeepsBlockInteriors) {
  // The target spans columns 10..109 and rows 20..119, with the quadrants meeting at column 60 and
  // row 70. The colour probes keep a few pixels away from those seams, where a scaler may mix
  // neighbours. The last three probes lie one pixel outside the left, right and bottom edges.
  IOGfxSurfacePtr dst(xrgb_surface(200, 200, 0));
  IOGfxSurfacePtr src(quadrants(50, 50));
  SDL_Rect to{10, 20, 100, 100};
  ASSERT_EQ(dst->blitStretch(src.get(), nullptr, &to), 0);
  SDL_Surface* d = image_of(dst.get());
  struct Case {
    int x, y;
    Uint32 expected;
  };
  const Case cases[] = {{12, 22, xrgb(200, 0, 0)},
                        {55, 60, xrgb(200, 0, 0)},
                        {65, 60, xrgb(0, 0, 200)},
                        {12, 110, xrgb(0, 200, 0)},
                        {100, 110, xrgb(90, 90, 90)},
                        {9, 20, 0},
                        {110, 20, 0},
                        {10, 120, 0}};
  for (const Case& c : cases) EXPECT_EQ(raw_at(d, c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(SurfaceStretch, OneAxisOrNoSizeDrawsUnscaledOrNothing) {
  struct Case {
    SDL_Rect from;
    SDL_Rect to;
    int result;
    bool drawn_at_origin;
    bool drawn_at_70_30;
  };
  // The point (70, 30) tells a stretch from a plain copy. An unscaled 50 x 50 copy at (10, 10)
  // ends at column 59, while a picture stretched to width 100 would reach column 109. Empty or
  // negative sizes count as success with nothing drawn, so the result is 0 throughout.
  const Case cases[] = {
      {{0, 0, 50, 50}, {10, 10, 100, 50}, 0, true, false},  // width scaled only: unscaled copy
      {{0, 0, 50, 50}, {10, 10, 101, 50}, 0, true, false},
      {{0, 0, 0, 50}, {10, 10, 100, 100}, 0, false, false},  // empty source
      {{0, 0, 50, 50}, {10, 10, 0, 100}, 0, false, false},   // empty target
      {{0, 0, 50, 50}, {10, 10, -100, -100}, 0, false, false},
  };
  for (const Case& c : cases) {
    IOGfxSurfacePtr dst(xrgb_surface(200, 200, 0));
    IOGfxSurfacePtr src(xrgb_surface(50, 50, xrgb(5, 6, 7)));
    // blitStretch writes the drawn rectangle back through this pointer, so it gets a copy and the
    // table stays constant.
    SDL_Rect to = c.to;
    EXPECT_EQ(dst->blitStretch(src.get(), &c.from, &to), c.result);
    EXPECT_EQ(raw_at(image_of(dst.get()), 10, 10) != 0, c.drawn_at_origin) << c.to.w << "x" << c.to.h;
    EXPECT_EQ(raw_at(image_of(dst.get()), 70, 30) != 0, c.drawn_at_70_30) << c.to.w << "x" << c.to.h;
  }
}

TEST(SurfaceStretch, TargetReceivesTheDrawnPartAndSourceIsCutToThePicture) {
  IOGfxSurfacePtr dst(xrgb_surface(200, 200, 0));
  IOGfxSurfacePtr src(xrgb_surface(50, 50, xrgb(5, 6, 7)));
  SDL_Rect to{150, 160, 100, 100};
  ASSERT_EQ(dst->blitStretch(src.get(), nullptr, &to), 0);
  // Doubled, the picture would end at column 250 and row 260. The surface stops at 200, which
  // leaves 200 - 150 = 50 by 200 - 160 = 40.
  EXPECT_TRUE(same_rect(to, SDL_Rect{150, 160, 50, 40}));
  // Columns 25..74 of the source rectangle lie past the picture: the target
  // keeps only the first half, doubled.
  IOGfxSurfacePtr cut(xrgb_surface(200, 200, 0));
  // The picture is 50 wide, so columns 25..49 of this rectangle exist and 50..74 do not. The scale
  // still comes from the full request, 100 / 50 = 2, so 25 columns become 50, while all 50 rows
  // exist and give 100.
  SDL_Rect from{25, 0, 50, 50};
  SDL_Rect half{0, 0, 100, 100};
  ASSERT_EQ(cut->blitStretch(src.get(), &from, &half), 0);
  EXPECT_TRUE(same_rect(half, SDL_Rect{0, 0, 50, 100})) << half.x << "," << half.y << " " << half.w << "x" << half.h;
  // Column 49 is the last one drawn and column 50 the first left alone, which pins the cut to the
  // exact pixel.
  EXPECT_EQ(raw_at(image_of(cut.get()), 49, 50), xrgb(5, 6, 7));
  EXPECT_EQ(raw_at(image_of(cut.get()), 50, 50), 0u);
}

// Without a target rectangle there is no size to scale to, so the 10 x 10 source lands unscaled at
// (0, 0) and ends at (9, 9).
TEST(SurfaceStretch, NullTargetIsAPlainBlitAtTheTopLeft) {
  IOGfxSurfacePtr dst(xrgb_surface(100, 100, 0));
  IOGfxSurfacePtr src(xrgb_surface(10, 10, xrgb(5, 6, 7)));
  ASSERT_EQ(dst->blitStretch(src.get(), nullptr, nullptr), 0);
  EXPECT_EQ(raw_at(image_of(dst.get()), 9, 9), xrgb(5, 6, 7));
  EXPECT_EQ(raw_at(image_of(dst.get()), 10, 10), 0u);
}

TEST(SurfaceStretch, KeyedZoomLeavesTransparentAreasUntouched) {
  // True colour: white keyed.
  {
    IOGfxSurfacePtr dst(xrgb_surface(100, 100, xrgb(0, 0, 9)));
    SDL_Surface* picture = make_xrgb(20, 20, [](int x, int) { return x < 10 ? xrgb(255, 255, 255) : xrgb(200, 0, 0); });
    SDL_SetColorKey(picture, SDL_TRUE, xrgb(255, 255, 255));
    IOGfxSurfacePtr src(new IOGfxSurfaceSW(picture));
    // The scale is 3, so the keyed columns 0..9 cover 0..29 of the target and the red ones cover
    // 30..59. The probes at 5 and 50 stay clear of the boundary at 30.
    SDL_Rect to{0, 0, 60, 60};
    ASSERT_EQ(dst->blitStretch(src.get(), nullptr, &to), 0);
    EXPECT_EQ(raw_at(image_of(dst.get()), 5, 30), xrgb(0, 0, 9)) << "transparent part";
    EXPECT_EQ(raw_at(image_of(dst.get()), 50, 30), xrgb(200, 0, 0));
    EXPECT_EQ(raw_at(image_of(dst.get()), 80, 30), xrgb(0, 0, 9)) << "outside the target";
  }
  // 8-bit: key index 255 while entry 215 is white too.
  {
    IOGfxSurfacePtr dst(cube_surface(100, 100, 3));
    SDL_Surface* picture = make_indexed(20, 20, 256, cube, [](int x, int) { return x < 10 ? 255 : 180; });
    // For an 8-bit surface the key is an index, not a colour. The checks below compare raw indices
    // too: the target must keep its 3 under the keyed half and receive 180 unchanged from the
    // other.
    SDL_SetColorKey(picture, SDL_TRUE, 255);
    IOGfxSurfacePtr src(new IOGfxSurfaceSW(picture));
    SDL_Rect to{0, 0, 60, 60};
    ASSERT_EQ(dst->blitStretch(src.get(), nullptr, &to), 0);
    EXPECT_EQ(raw_at(image_of(dst.get()), 5, 30), 3u) << "transparent part, not a white box";
    EXPECT_EQ(raw_at(image_of(dst.get()), 50, 30), 180u);
  }
}

TEST(SurfaceStretch, HugeTargetCostsOnlyTheVisiblePixels) {
  IOGfxSurfacePtr dst(xrgb_surface(640, 480, 0));
  IOGfxSurfacePtr src(xrgb_surface(50, 50, xrgb(9, 8, 7)));
  // Zooming the whole target would mean 10^12 pixels, against 640 * 480 = 307200 visible ones.
  // Starting at -500 and reaching far past the other edges, it covers the surface completely, so
  // the opposite corners and the middle must all be drawn.
  SDL_Rect to{-500, -500, 1000000, 1000000};
  auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(dst->blitStretch(src.get(), nullptr, &to), 0);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_LT(seconds, 2.0) << "a huge target must not zoom the whole picture";
  for (auto [x, y] : {std::pair{0, 0}, {639, 479}, {320, 240}})
    EXPECT_EQ(raw_at(image_of(dst.get()), x, y), xrgb(9, 8, 7)) << x << "," << y;
}

// Clipping must not change which source pixel lands where. The target ends at column 240 and row
// 236, so it fits the 300 x 300 surface whole, while the 200 x 200 one cuts it to 70 x 60.
// Vertically the scale is 97 / 23, not a whole number, so a scale worked out again from the
// clipped size would shift pixels.
TEST(SurfaceStretch, ClippedStretchEqualsTheVisiblePartOfTheWhole) {
  for (bool indexed : {false, true}) {
    IOGfxSurfacePtr whole(indexed ? cube_surface(300, 300, 0) : xrgb_surface(300, 300, 0));
    IOGfxSurfacePtr cut(indexed ? cube_surface(200, 200, 0) : xrgb_surface(200, 200, 0));
    IOGfxSurfacePtr src(
        indexed
            ? new IOGfxSurfaceSW(make_indexed(37, 23, 256, cube, [](int x, int y) { return (x * 5 + y * 3) % 215; }))
            : new IOGfxSurfaceSW(make_xrgb(37, 23, [](int x, int y) { return xrgb(x * 6, y * 11, (x * y) & 255); })));
    SDL_Rect a{130, 140, 111, 97};
    // Each call gets its own rectangle, because blitStretch overwrites the one it is given.
    SDL_Rect b = a;
    ASSERT_EQ(whole->blitStretch(src.get(), nullptr, &a), 0);
    ASSERT_EQ(cut->blitStretch(src.get(), nullptr, &b), 0);
    int differing = 0;
    for (int y = 140; y < 200; y++)
      for (int x = 130; x < 200; x++)
        if (raw_at(image_of(whole.get()), x, y) != raw_at(image_of(cut.get()), x, y)) differing++;
    EXPECT_EQ(differing, 0) << (indexed ? "8-bit" : "true colour");
  }
}

// ---- Image loader ----------------------------------------------------------------------

TEST(ImageLoaderDecode, NullAndTruncatedFilesGiveNullAndAreClosed) {
  EXPECT_EQ(ImageLoader::loadToBlitFormat(nullptr), nullptr);
  harness::TempDir dir;
  SDL_Surface* png = make_xrgb(16, 16, [](int x, int y) { return xrgb(x * 9, y * 9, 5); });
  std::string full = (dir / "full.png").string();
  ASSERT_EQ(IMG_SavePNG(png, full.c_str()), 0);
  SDL_FreeSurface(png);
  std::string bytes = harness::read_file(full);
  // Half of the file keeps the PNG signature but loses the end of the image data, so decoding
  // starts and then fails. The other bad file has the two letters of a BMP and no valid header
  // after them.
  harness::write_file(dir / "cut.png", bytes.substr(0, bytes.size() / 2));
  harness::write_file(dir / "junk.bmp", "BM this is not a picture");
  for (const char* name : {"cut.png", "junk.bmp"}) {
    FILE* in = std::fopen((dir / name).c_str(), "rb");
    ASSERT_NE(in, nullptr);
    // The descriptor number is taken before the call, since the FILE must not be touched once the
    // loader has closed it. fcntl then returns -1 if that number is no longer open. Nothing may
    // open another file in between, as the system could reuse the number.
    int fd = fileno(in);
    EXPECT_EQ(ImageLoader::loadToBlitFormat(in), nullptr) << name;
    EXPECT_EQ(fcntl(fd, F_GETFD), -1) << name << ": the file was left open";
  }
  // The uncut file decodes, so the failures above come from the damaged data. The test does not
  // close the stream itself; that is left to the loader.
  FILE* in = std::fopen(full.c_str(), "rb");
  SDLSurfacePtr decoded(ImageLoader::loadToBlitFormat(in));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->w, 16);
}

// ---- Full-screen pictures -----------------------------------------------------------------

class FullScreenPicture : public ::testing::Test {
 protected:
  // The palette file is written before start(), and the flag is cleared after it, so a later 1
  // comes from the call under test. Both buffers are filled with 7 as a marker for "not written".
  // EXPECT is used because the fatal ASSERT macros return from the function and do not compile in
  // a constructor.
  FullScreenPicture() : world_(true) {
    world_.write_startup_palette();
    EXPECT_EQ(world_.start(), 0);
    abort_this_flip = 0;
    IOGFX_background->fill_screen(7, GFX_ref_pal);
    IOGFX_tmp1->fill_screen(7, GFX_ref_pal);
  }
  // A picture whose own palette is entry i = (255 - i, i, 99), pixel x + 16 y.
  void write_own_palette_picture(const fs::path& file) {
    // The index wraps at 256: pixel (639, 479) is 639 + 16 * 479 = 8303, and 8303 & 255 = 111.
    save_bmp(make_indexed(
                 640, 480, 256,
                 [](int i) {
                   return SDL_Color{static_cast<Uint8>(255 - i), static_cast<Uint8>(i), 99, 255};
                 },
                 [](int x, int y) { return (x + 16 * y) & 255; }),
             file);
  }
  Graphics world_;
};

TEST_F(FullScreenPicture, EightBitPictureBringsItsPaletteAndKeepsItsIndices) {
  write_own_palette_picture(world_.questlet() / "pic.bmp");
  copy_bmp("pic.bmp");
  EXPECT_EQ(abort_this_flip, 1);
  SDL_Color phys[256];
  gfx_palette_get_phys(phys);
  // Entry 10 comes from the picture, (255 - 10, 10, 99). Entries 0 and 255 do not: the file has
  // (255, 0, 99) and (0, 255, 99) there, yet the physical palette holds black and white.
  EXPECT_EQ((Rgb{phys[10].r, phys[10].g, phys[10].b}), (Rgb{245, 10, 99}));
  EXPECT_EQ((Rgb{phys[0].r, phys[0].g, phys[0].b}), (Rgb{0, 0, 0}));
  EXPECT_EQ((Rgb{phys[255].r, phys[255].g, phys[255].b}), (Rgb{255, 255, 255}));
  for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {5, 3}, {639, 479}})
    EXPECT_EQ(raw_at(image_of(IOGFX_background), x, y), static_cast<Uint32>((x + 16 * y) & 255)) << x << "," << y;
  EXPECT_EQ(raw_at(image_of(IOGFX_tmp1), 10, 0), 7u) << "copy_bmp leaves the picture-show buffer";
}

TEST_F(FullScreenPicture, RepeatedColoursKeepTheirIndices) {
  // Sixteen colours, entries 2 and 9 alike: copies must not fold 9 into 2.
  save_bmp(make_indexed(
               640, 480, 16,
               [](int i) {
                 // Entries 2 and 9 both become (30, 30, 40). A copy that looked up the nearest
                 // colour could turn index 9 into 2, so column 9 must still read 9.
                 Uint8 v = static_cast<Uint8>(i == 9 ? 2 * 15 : i * 15);
                 return SDL_Color{v, v, 40, 255};
               },
               [](int x, int) { return x % 16; }),
           world_.questlet() / "few.bmp");
  copy_bmp("few.bmp");
  for (int x : {2, 9, 15}) EXPECT_EQ(raw_at(image_of(IOGFX_background), x, 0), static_cast<Uint32>(x)) << x;
}

// The mirror image of copy_bmp: the picture goes to IOGFX_tmp1, and the background keeps its
// marker 7.
TEST_F(FullScreenPicture, ShowBmpWritesThePictureShowBuffer) {
  write_own_palette_picture(world_.questlet() / "pic.bmp");
  show_bmp("pic.bmp", 3);
  EXPECT_EQ(abort_this_flip, 1);
  EXPECT_EQ(raw_at(image_of(IOGFX_tmp1), 10, 0), 10u);
  EXPECT_EQ(raw_at(image_of(IOGFX_background), 10, 0), 7u);
}

TEST_F(FullScreenPicture, FailuresChangeNothing) {
  // This picture is sound but lies in the base game's directory while a Questlet is being played,
  // and it has to fail like a missing one.
  write_own_palette_picture(world_.base() / "base-only.bmp");
  harness::write_file(world_.questlet() / "cut.bmp", "BM\x36\x00\x00\x00");
  SDL_Color before[256];
  gfx_palette_get_phys(before);
  struct Case {
    const char* name;
    const char* logged;
  };
  // The last name is rejected for its path, which is why its message differs from the load
  // failures.
  const Case cases[] = {{"missing.bmp", "🎨 Couldn't load 'missing.bmp': "},
                        {"base-only.bmp", "🎨 Couldn't load 'base-only.bmp': "},
                        {"cut.bmp", "🎨 Couldn't load 'cut.bmp': "},
                        {"../x.bmp", "Refused file name '../x.bmp'"}};
  for (const Case& c : cases) {
    // A new capture for each case keeps the messages of earlier names out of the check.
    harness::LogCapture log;
    copy_bmp(c.name);
    show_bmp(c.name, 1);
    EXPECT_TRUE(log.contains(c.logged)) << c.name << "\n" << log.text();
    EXPECT_EQ(abort_this_flip, 0) << c.name;
    EXPECT_EQ(raw_at(image_of(IOGFX_background), 10, 0), 7u) << c.name;
    EXPECT_EQ(raw_at(image_of(IOGFX_tmp1), 10, 0), 7u) << c.name;
    SDL_Color after[256];
    gfx_palette_get_phys(after);
    for (int i = 0; i < 256; i++) ASSERT_EQ(after[i].g, before[i].g) << c.name << " changed entry " << i;
  }
}

TEST(FullScreenPictureTrueColour, PictureIsCopiedAsIs) {
  Graphics world;
  // The colour mode is a global and is set before start(), so that the surfaces are created in
  // true colour.
  truecolor = 1;
  ASSERT_EQ(world.start(), 0);
  // Red follows the column and green the row, so the pixel at (100, 50) must be (100, 50, 3); no
  // palette is involved in the comparison.
  SDL_Surface* picture = make_xrgb(640, 480, [](int x, int y) { return xrgb(x & 255, y & 255, 3); });
  ASSERT_EQ(IMG_SavePNG(picture, (world.questlet() / "pic.png").c_str()), 0);
  SDL_FreeSurface(picture);
  copy_bmp("pic.png");
  EXPECT_EQ(abort_this_flip, 1);
  EXPECT_EQ(raw_at(image_of(IOGFX_background), 100, 50), xrgb(100, 50, 3));
}

TEST(ImageLoaderDecode, EightBitBlitFormatTurnsBlendingOff) {
  harness::TempDir dir;
  // The format has an alpha channel, and SDL gives such surfaces blending by default. The loader
  // has to switch that off for an 8-bit target and leave it on for a 32-bit one.
  SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ABGR8888);
  std::string path = (dir / "alpha.png").string();
  ASSERT_EQ(IMG_SavePNG(rgba, path.c_str()), 0);
  SDL_FreeSurface(rgba);
  struct Case {
    Uint32 format;
    SDL_BlendMode expected;
  };
  for (Case c : {Case{SDL_PIXELFORMAT_INDEX8, SDL_BLENDMODE_NONE}, Case{SDL_PIXELFORMAT_RGB888, SDL_BLENDMODE_BLEND}}) {
    ImageLoader::initBlitFormat(c.format);
    // The stream goes directly to the loader, which closes it, so no handle is kept here.
    SDLSurfacePtr picture(ImageLoader::loadToBlitFormat(std::fopen(path.c_str(), "rb")));
    ASSERT_TRUE(picture);
    SDL_BlendMode mode;
    SDL_GetSurfaceBlendMode(picture.get(), &mode);
    EXPECT_EQ(mode, c.expected) << SDL_GetPixelFormatName(c.format);
    EXPECT_EQ(picture->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_ABGR8888)) << "own format kept";
  }
  // The blit format is shared state that outlives a single load, so it is dropped here and does
  // not carry over into later tests.
  ImageLoader::quitBlitFormat();
}
