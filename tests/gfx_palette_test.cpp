// The physical palette: the default cube, the forced black and white ends,
// palettes taken from pictures and files, and the INDEX8 format copy.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "gfx_fixture.h"
#include "gfx_palette.h"

using namespace gfx_test;

namespace {

using Palette = std::array<SDL_Color, 256>;

Palette phys() {
  Palette p;
  gfx_palette_get_phys(p.data());
  return p;
}

bool same(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Drops the fourth byte, for checks where only the visible colour counts.
Rgb rgb(SDL_Color c) { return {c.r, c.g, c.b}; }

// A palette whose every entry differs from the cube and from its neighbours.
SDL_Color marker(int i) {
  // The cube's levels are multiples of 51, so the blue value 7 never occurs in it and a marker
  // entry cannot be mistaken for a kept one. The fourth byte varies too, which shows whether it is
  // copied. Entry 9, for example, is (9, 83, 7, 196).
  return {static_cast<Uint8>(i), static_cast<Uint8>(i ^ 0x5a), 7, static_cast<Uint8>(200 - i / 2)};
}

}  // namespace

// An entry's index is 36 * red + 6 * green + blue, with levels 0 to 5 in steps of 51. Entry 43 is
// 36 + 6 + 1 and so (51, 51, 51), and 215 is 180 + 30 + 5, full white. The cube ends there; the
// rest is black except for entry 255.
TEST(PaletteCube, ResetGivesTheCubeBlackTailAndWhiteEnd) {
  gfx_palette_reset();
  Palette p = phys();
  struct Case {
    int entry;
    Rgb expected;
  };
  const Case cases[] = {{0, {0, 0, 0}},     {1, {0, 0, 51}},        {6, {0, 51, 0}},       {36, {51, 0, 0}},
                        {43, {51, 51, 51}}, {215, {255, 255, 255}}, {255, {255, 255, 255}}};
  for (const Case& c : cases) EXPECT_EQ(rgb(p[c.entry]), c.expected) << "entry " << c.entry;
  for (int i = 216; i <= 254; i++) EXPECT_EQ(rgb(p[i]), (Rgb{0, 0, 0})) << "entry " << i;
}

TEST(PaletteSetters, SetPhysForcesBothEndsAndKeepsTheRest) {
  Palette in;
  for (int i = 0; i < 256; i++) in[i] = marker(i);
  // Both ends get strong colours, red and blue, so that black and white in the result can only
  // come from being forced.
  in[0] = {255, 0, 0, 17};
  in[255] = {0, 0, 255, 33};
  gfx_palette_set_phys(in.data());
  Palette p = phys();
  EXPECT_TRUE(same(p[0], SDL_Color{0, 0, 0, 17})) << "entry 0 black, its fourth byte copied";
  EXPECT_TRUE(same(p[255], SDL_Color{255, 255, 255, 33})) << "entry 255 white, its fourth byte copied";
  for (int i = 1; i < 255; i++) EXPECT_TRUE(same(p[i], in[i])) << "entry " << i;
}

TEST(PaletteSetters, NullInputsChangeNothing) {
  gfx_palette_reset();
  Palette before = phys();
  gfx_palette_set_phys(nullptr);
  EXPECT_EQ(gfx_palette_set_from_surface(nullptr), -1);
  // A 32-bit surface carries no palette, so it must be turned down just like a null pointer, with
  // -1 and no entry changed.
  SDL_Surface* truecolour = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGB888);
  EXPECT_EQ(gfx_palette_set_from_surface(truecolour), -1);
  SDL_FreeSurface(truecolour);
  Palette after = phys();
  for (int i = 0; i < 256; i++) EXPECT_TRUE(same(before[i], after[i])) << "entry " << i;
}

// The picture's palette holds 16 entries, so only 1 to 15 take its colours. Entry 0 would become
// (0, 90, 7) but is forced to black, and reading past the sixteenth entry would disturb the cube
// colours that must stay.
TEST(PaletteSetters, SixteenColourPictureChangesOnlyItsEntries) {
  gfx_palette_reset();
  Palette before = phys();
  SDL_Surface* s = make_indexed(2, 2, 16, marker, [](int, int) { return 3; });
  ASSERT_EQ(gfx_palette_set_from_surface(s), 0);
  SDL_FreeSurface(s);
  Palette p = phys();
  EXPECT_EQ(rgb(p[0]), (Rgb{0, 0, 0}));
  for (int i = 1; i < 16; i++) EXPECT_TRUE(same(p[i], marker(i))) << "entry " << i;
  for (int i = 16; i < 255; i++) EXPECT_TRUE(same(p[i], before[i])) << "entry " << i << " kept";
  EXPECT_EQ(rgb(p[255]), (Rgb{255, 255, 255}));
}

class PaletteFiles : public ::testing::Test {
 protected:
  // The separate Questlet gives the tests two distinct directories, so they can tell which one a
  // picture came from. The reset gives each test the same starting palette.
  PaletteFiles() : world_(true) { gfx_palette_reset(); }
  Graphics world_;
};

TEST_F(PaletteFiles, QuestletPictureGivesItsPalette) {
  save_bmp(make_indexed(4, 4, 256, marker, [](int x, int) { return x; }), world_.questlet() / "pal.bmp");
  ASSERT_EQ(gfx_palette_set_from_bmp("pal.bmp"), 0);
  Palette p = phys();
  // Only the colours are compared, since a BMP palette does not carry the marker's fourth byte.
  // The two ends are left out because they are forced.
  for (int i = 1; i < 255; i++) EXPECT_EQ(rgb(p[i]), rgb(marker(i))) << "entry " << i;
}

TEST_F(PaletteFiles, PictureOnlyInTheBaseGameIsFound) {
  // The file lies in the base game's "tiles" but is asked for as "Tiles", so the lookup must fall
  // back from the Questlet and also ignore the case of the directory.
  save_bmp(make_indexed(4, 4, 256, marker, [](int x, int) { return x; }), world_.base() / "tiles" / "only.bmp");
  ASSERT_EQ(gfx_palette_set_from_bmp("Tiles/only.bmp"), 0);
  EXPECT_EQ(rgb(phys()[9]), rgb(marker(9)));
}

TEST_F(PaletteFiles, FailuresLeaveThePaletteAloneAndGiveTheirReason) {
  SDL_Surface* png = make_xrgb(4, 4, [](int x, int) { return static_cast<Uint32>(x * 40); });
  ASSERT_EQ(IMG_SavePNG(png, (world_.questlet() / "true.png").c_str()), 0);
  SDL_FreeSurface(png);
  harness::write_file(world_.questlet() / "broken.bmp", "no picture");
  Palette before = phys();
  // The reason (SDL's error text, which callers add to their own reports)
  // is the real one, never an earlier call's.
  struct Case {
    const char* name;
    const char* logged;
    std::string reason;
  };
  // The cases fail at different stages: a readable picture without a palette, a file that is not
  // there, one that is no picture, and two names refused because they climb out of the root or are
  // absolute. The first has no log line to check, only its reason.
  const Case cases[] = {
      {"true.png", nullptr, "the picture has no palette"},
      {"missing.bmp", "🚫 load_palette_from_bmp: couldn't open 'missing.bmp': ", std::strerror(ENOENT)},
      {"broken.bmp", "🚫 load_palette_from_bmp: couldn't open 'broken.bmp': ", "Unsupported image format"},
      {"../x.bmp", "Refused file name '../x.bmp'", "refused file name"},
      {"/etc/x.bmp", "Refused file name '/etc/x.bmp'", "refused file name"},
  };
  for (const Case& c : cases) {
    harness::LogCapture log;
    // A stale error is planted before each call. A failure path that forgets to set its own reason
    // would return this text and fail the comparison below.
    SDL_SetError("left over from an earlier call");
    EXPECT_EQ(gfx_palette_set_from_bmp(c.name), -1) << c.name;
    EXPECT_EQ(SDL_GetError(), c.reason) << c.name;
    if (c.logged != nullptr) {
      EXPECT_TRUE(log.contains(c.logged)) << c.name << ":\n" << log.text();
    }
    // The planted text must not reach the program's own log lines either, as it would if the
    // message were built from the stale error.
    for (const auto& entry : log.entries()) {
      if (entry.category == SDL_LOG_CATEGORY_APPLICATION) {
        EXPECT_EQ(entry.message.find("left over"), std::string::npos) << c.name << ": " << entry.message;
      }
    }
    Palette after = phys();
    for (int i = 0; i < 256; i++) ASSERT_TRUE(same(before[i], after[i])) << c.name << " changed entry " << i;
  }
}

TEST(PaletteFormat, PhysFormatHoldsThePaletteAndFreesCleanly) {
  Palette in;
  for (int i = 0; i < 256; i++) in[i] = marker(i);
  gfx_palette_set_phys(in.data());
  // Getting and freeing the format several times shows that each call gives a usable format with a
  // palette of its own. A count of 1 means that `SDL_FreeFormat` releases the palette as well; an
  // extra reference would keep it allocated after every round.
  for (int round = 0; round < 3; round++) {
    SDL_PixelFormat* f = gfx_palette_get_phys_format();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->format, static_cast<Uint32>(SDL_PIXELFORMAT_INDEX8));
    ASSERT_NE(f->palette, nullptr);
    ASSERT_EQ(f->palette->ncolors, 256);
    EXPECT_EQ(f->palette->refcount, 1) << "only the format holds the palette";
    EXPECT_EQ(rgb(f->palette->colors[77]), rgb(marker(77)));
    SDL_FreeFormat(f);
  }
}
