// Background tiles: where a tile number's square lands on the background,
// what is never drawn, and the water and fire animation, in 8-bit and in
// true colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "IOGfxSurfaceSW.h"
#include "gfx.h"
#include "gfx_tiles.h"
#include "harness.h"
#include "sample_writers.h"
#include "sfx.h"

namespace {

// The comma expression registers the reset while this constant is initialised, before any test
// runs, and then yields true. SetUp reads the constant, which ties the registration to the
// fixture.
const bool animation_reset_registered = (harness::register_reset(gfx_tiles_reset_animation), true);

// The background and 41 sample sheets (600 x 400, each square its own
// colour) in the depth the parameter names.
class Tiles : public testing::TestWithParam<bool> {
 protected:
  // Fills slots 1 to 41 and leaves slot 0 null. In true colour the conversion makes a second
  // surface and `picture` frees the first; in 8-bit `release()` hands over the surface itself, so
  // nothing is freed twice.
  void SetUp() override {
    ASSERT_TRUE(animation_reset_registered);
    IOGFX_background = new IOGfxSurfaceSW(new_picture(640, 480));
    for (int sheet = 1; sheet <= 41; sheet++) {
      SDLSurfacePtr picture = sample::tileset_picture(sheet);
      SDL_Surface* image = truecolor() ? SDL_ConvertSurfaceFormat(picture.get(), SDL_PIXELFORMAT_RGB888, 0)
                                       : picture.release();
      ASSERT_NE(image, nullptr) << SDL_GetError();
      slots[sheet] = new IOGfxSurfaceSW(image);
    }
  }
  // Deleting a null slot does nothing, so slot 0 and a slot that a test has emptied need no
  // special case.
  void TearDown() override {
    for (IOGfxSurface*& slot : slots) {
      delete slot;
      slot = nullptr;
    }
    delete IOGFX_background;
    IOGFX_background = nullptr;
  }

  bool truecolor() const { return GetParam(); }

  SDL_Surface* new_picture(int w, int h) const {
    if (truecolor()) return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_SetPaletteColors(picture->format->palette, sample::tileset_palette().data(), 0, 256);
    return picture;
  }

  SDL_Surface* background() const { return static_cast<IOGfxSurfaceSW*>(IOGFX_background)->image; }

  // Both depths come back as RGB: an 8-bit pixel is an index looked up in the sample palette, a
  // 32-bit one is copied out with memcpy, which needs no aligned pointer.
  SDL_Color pixel(int x, int y) const {
    SDL_Surface* s = background();
    const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    if (!truecolor()) return sample::tileset_palette()[row[x]];
    Uint32 value;
    std::memcpy(&value, row + 4 * x, 4);
    SDL_Color c{0, 0, 0, 255};
    SDL_GetRGB(value, s->format, &c.r, &c.g, &c.b);
    return c;
  }

  // Takes the whole pitch of each row, padding included, so two snapshots are equal only if no
  // byte of the surface changed.
  std::vector<uint8_t> background_bytes() const {
    SDL_Surface* s = background();
    const uint8_t* pixels = static_cast<const uint8_t*>(s->pixels);
    return {pixels, pixels + s->pitch * s->h};
  }

  // The 50 x 50 area at (x, y) shows square `square` of tileset `sheet`.
  void expect_square_at(int x, int y, int sheet, int square) const {
    SDL_Color want = sample::tile_colour(sheet, square);
    // The four corners and the centre: a square drawn even one pixel off leaves at least one
    // corner uncovered.
    for (auto [dx, dy] : {std::pair{0, 0}, {49, 0}, {0, 49}, {49, 49}, {25, 25}}) {
      SDL_Color got = pixel(x + dx, y + dy);
      ASSERT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b)
          << "at (" << x + dx << ", " << y + dy << ") want Ts" << sheet << " square " << square;
    }
  }

  void expect_position_shows(int position, int sheet, int square) const {
    // Twelve squares of 50 pixels to a row, starting 20 pixels in. Position 13 is column 1 of row
    // 1, so x = 1 * 50 + 20 = 70 and y = 50.
    expect_square_at(position % 12 * 50 + 20, position / 12 * 50, sheet, square);
  }

  void expect_position_blank(int position) const {
    SDL_Color got = pixel(position % 12 * 50 + 20 + 25, position / 12 * 50 + 25);
    EXPECT_TRUE(got.r == 0 && got.g == 0 && got.b == 0) << "position " << position << " was drawn";
  }

  // One entry more than there are sheets, so that a sheet's number is its index.
  std::array<IOGfxSurface*, 42> slots{};
  editor_screen_tilerefs tiles[SCREEN_TILE_ENTRIES] = {};
};

TEST_P(Tiles, ATileNumberPicksSheetAndSquareAndLandsInThePlayfield) {
  // A tile of 0 would be square 0 of the first sheet, so the unused entries have to be set to -1
  // to stay blank.
  for (auto& tile : tiles) tile.square_full_idx0 = -1;
  // 130 = 1 * 128 + 2, which is square 2 of the second sheet.
  tiles[13].square_full_idx0 = 130;
  gfx_tiles_draw_screen(slots.data(), tiles);
  expect_square_at(70, 50, 2, 2);
  SDL_Color left = pixel(69, 50);
  EXPECT_TRUE(left.r == 0 && left.g == 0 && left.b == 0) << "nothing left of the tile";

  // 600 x 400 sheets hold squares 0..95; the rest are cut off by the edge.
  for (int d = 0; d < SCREEN_TILES; d++) tiles[d].square_full_idx0 = static_cast<int16_t>(d * 7 % 41 * 128 + d * 13 % 96);
  gfx_tiles_draw_screen(slots.data(), tiles);
  // Reverses the formula above. For d = 1 the tile is 7 * 128 + 13 = 909, and 909 / 128 + 1 gives
  // sheet 8, 909 % 128 square 13.
  for (int d = 0; d < SCREEN_TILES; d++) {
    int t = tiles[d].square_full_idx0;
    expect_position_shows(d, t / 128 + 1, t % 128);
  }
}

TEST_P(Tiles, OutOfRangeTilesAndEmptySlotsDrawNothing) {
  delete slots[3];
  // Must be null after the delete, or TearDown would delete the surface again.
  slots[3] = nullptr;
  std::vector<uint8_t> blank = background_bytes();
  // Division truncates towards zero, so -1 and -127 would give sheet 1 with a negative square if
  // the sign were not checked. 5248 = 41 * 128 is the first number past the last sheet, and 2 *
  // 128 + 5 points at the emptied slot 3.
  const int16_t never_drawn[] = {-1, -127, -128, -32768, 5248, 5343, 5344, 32767, 2 * 128 + 5};
  for (int16_t t : never_drawn) {
    SCOPED_TRACE("tile " + std::to_string(t));
    for (auto& tile : tiles) tile.square_full_idx0 = t;
    gfx_tiles_draw_screen(slots.data(), tiles);
    EXPECT_EQ(background_bytes(), blank);
  }
  // Here `sheet` counts from 0, one below the slot index: 41 is past the last slot and 2 means the
  // emptied slot 3. Squares end at 127 and positions at 95.
  struct Draw {
    int sheet;
    int square;
    int position;
  } refused[] = {{41, 0, 0}, {-1, 0, 0}, {0, 128, 0}, {0, -1, 0}, {0, 0, 96}, {0, 0, -1}, {2, 0, 0}};
  for (const Draw& d : refused) gfx_tiles_draw(slots.data(), d.sheet, d.square, d.position);
  EXPECT_EQ(background_bytes(), blank);
}

TEST_P(Tiles, WaterIsRedrawnFromOneSheetWhenItsTimerRunsOut) {
  random_seed(7);
  std::srand(7);
  tiles[0].square_full_idx0 = 900;  // square 4 of Ts08
  tiles[50].square_full_idx0 = 956;
  tiles[51].square_full_idx0 = 991;
  // Compares the centre of position 0 with square 4 of both water sheets and returns the sheet
  // that matches, or 0 if neither does.
  auto water_sheet = [&] {
    for (int sheet : {8, 9}) {
      SDL_Color want = sample::tile_colour(sheet, 4);
      SDL_Color got = pixel(20 + 25, 25);
      if (got.r == want.r && got.g == want.g && got.b == want.b) return sheet;
    }
    return 0;
  };

  process_animated_tiles(slots.data(), tiles, 5);
  int sheet = water_sheet();
  ASSERT_NE(sheet, 0) << "the timer starts expired";
  expect_position_shows(50, sheet, 956 % 128);
  expect_position_shows(51, sheet, 991 % 128);

  // Not again until the game time passes the timer (at most 2000 ms on).
  SDL_FillRect(background(), nullptr, 0);
  // The background has just been wiped, so a redraw at the same game time would show up as colour.
  process_animated_tiles(slots.data(), tiles, 5);
  for (int d : {0, 50, 51}) expect_position_blank(d);

  // 2001 ms later is past the longest wait, whatever length the timer was given.
  process_animated_tiles(slots.data(), tiles, 5 + 2001);
  sheet = water_sheet();
  ASSERT_NE(sheet, 0);
  expect_position_shows(50, sheet, 956 % 128);
  expect_position_shows(51, sheet, 991 % 128);
}

TEST_P(Tiles, FireStepsFromTs23DownToTs19AndRound) {
  // 2305 = 18 * 128 + 1 and 2399 = 18 * 128 + 95, so both tiles name Ts19; the sheet shown comes
  // from the animation step and only the square from the tile.
  tiles[7].square_full_idx0 = 2305;
  tiles[8].square_full_idx0 = 2399;
  // Game time 0 never passes the water timer: only fire moves.
  for (int sheet : {23, 22, 21, 20, 19, 23, 22}) {
    process_animated_tiles(slots.data(), tiles, 0);
    expect_position_shows(7, sheet, 1);
    expect_position_shows(8, sheet, 2399 % 128);
  }
}

TEST_P(Tiles, AScreenWithoutWaterOrFireIsLeftAsItWas) {
  // Tiles 128 and up, one per position, all lie on the second sheet, which is neither water nor
  // fire.
  for (int d = 0; d < SCREEN_TILES; d++) tiles[d].square_full_idx0 = static_cast<int16_t>(d + 128);
  gfx_tiles_draw_screen(slots.data(), tiles);
  std::vector<uint8_t> drawn = background_bytes();
  for (unsigned time : {0u, 1u, 5000u, 100000u}) process_animated_tiles(slots.data(), tiles, time);
  EXPECT_EQ(background_bytes(), drawn);
}

INSTANTIATE_TEST_SUITE_P(Depths, Tiles, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "TrueColor" : "Indexed"; });

}  // namespace
