// The live screen: the hardness map built from tiles and stamped by sprites,
// the depth order, sprite rectangles with scaling, cropping and clipping,
// drawing one sprite and the scroll between two screens.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "IOGfxSurfaceSW.h"
#include "debug.h"
#include "editor_screen.h"
#include "gfx.h"
#include "gfx_sprites.h"
#include "hardness_tiles.h"
#include "harness.h"
#include "live_screen.h"
#include "live_sprite.h"

namespace {

// Three blocks with distinct patterns: 1 left half hard, 2 a low strip at the
// bottom, 3 a diagonal.
void make_blocks() {
  // Start from an empty table so that no block or default of an earlier test survives; block 0
  // stays free of hardness, and the tiles left unset rely on it.
  hmap = hardness{};
  for (int x = 0; x < 50; x++)
    for (int y = 0; y < 50; y++) {
      // The first index is the column and the second the row, as in screen_hitmap. The three
      // blocks use different shapes, so a swapped index or a wrong block changes a probed value.
      hmap.htile[1].hm[x][y] = x < 25 ? 1 : 0;
      hmap.htile[2].hm[x][y] = y >= 40 ? 2 : 0;
      hmap.htile[3].hm[x][y] = x == y ? 1 : 0;
    }
  hmap.htile[1].hm[50][0] = 9;  // never used: column 50 of a block
  // Default slot 5 leads to block 2; tile 95 reaches it through square_full_idx0 instead of
  // althard.
  hmap.btile_default[5] = 2;
}

// Tile 0 uses block 1, tile 1 block 2, tile 13 block 3 (all through althard),
// tile 95 block 2 through its tile's default; every other tile block 0.
void make_screen() {
  // Twelve tiles of 50 x 50 make a row, so tile 13 covers x 50-99, y 50-99 and tile 95 (7 * 12 +
  // 11) covers x 550-599, y 350-399.
  cur_ed_screen = editor_screen{};
  cur_ed_screen.t[0].althard = 1;
  cur_ed_screen.t[1].althard = 2;
  cur_ed_screen.t[13].althard = 3;
  cur_ed_screen.t[95].square_full_idx0 = 5;
}

// Gives each test a hitmap that holds tile hardness and no sprite stamps. The blocks and the
// screen are set up before fill_whole_hard because the map is built from them.
class HardnessTest : public testing::Test {
 protected:
  void SetUp() override {
    make_blocks();
    make_screen();
    live_screen_init();
    fill_whole_hard();
  }
};

// A map point belongs to tile x / 50 + 12 * (y / 50). For (575, 390) that is 11 + 84 = 95 with
// local point (25, 40), which is in the bottom strip of block 2, hence 2.
TEST_F(HardnessTest, TilesFillTheMapBlockByBlock) {
  struct Case {
    int x, y;
    unsigned char value;
  };
  const Case cases[] = {
      {0, 0, 1},     {24, 49, 1},   {25, 0, 0},    {49, 49, 0},  // tile 0: left half of block 1
      {50, 39, 0},   {50, 40, 2},   {99, 49, 2},   {100, 49, 0},  // tile 1: bottom strip of block 2
      {60, 60, 1},   {60, 61, 0},   {99, 99, 1},   {50, 99, 0},  // tile 13: diagonal of block 3
      {599, 399, 2}, {550, 350, 0}, {575, 390, 2}, {549, 399, 0},  // tile 95 by its default block
      {300, 200, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(screen_hitmap[c.x][c.y], c.value) << c.x << "," << c.y;
}

TEST_F(HardnessTest, GetHardOutsideIsFreeOrTheEdgeUnderScreenLock) {
  // Mark one cell on the left, right and bottom edge with values no tile has, so a clamped read
  // tells which edge cell it came from.
  screen_hitmap[0][10] = 7;
  screen_hitmap[599][10] = 8;
  screen_hitmap[10][399] = 9;
  struct Case {
    int x, y;
    unsigned char free, locked;
  };
  const Case cases[] = {
      {0, 10, 7, 7},   {-1, 10, 0, 7},  {-500, 10, 0, 7}, {599, 10, 8, 8},
      {600, 10, 0, 8}, {10, 400, 0, 9}, {10, 399, 9, 9},  {INT_MIN, INT_MAX, 0, screen_hitmap[0][399]},
  };
  // Without the lock a point outside 600 x 400 reads 0; with it each coordinate is clamped on its
  // own, so (600, 10) reads column 599 and (10, 400) reads row 399. Column 600 and row 400 exist
  // in the array but count as outside here.
  for (const Case& c : cases) {
    EXPECT_EQ(get_hard(c.x, c.y, 0), c.free) << c.x << "," << c.y;
    EXPECT_EQ(get_hard(c.x, c.y, 1), c.locked) << c.x << "," << c.y << " locked";
  }
}

TEST_F(HardnessTest, FillHardxyRestoresTilesInsideTheBoxOnly) {
  // Flat copy of the tile hardness, taken before the map is overwritten. The cells are single
  // bytes, so sizeof is also their number, and cell (x, y) lands at x * 401 + y.
  std::vector<unsigned char> tiles(&screen_hitmap[0][0], &screen_hitmap[0][0] + sizeof screen_hitmap);
  for (int x = 0; x < 600; x++)
    for (int y = 0; y < 400; y++) screen_hitmap[x][y] = 42;
  // The box spans parts of tiles 0, 1, 12 and 13, so the refill has to start and stop in the
  // middle of tiles.
  fill_hardxy({10, 30, 70, 60});
  for (int x = 0; x < 600; x++)
    for (int y = 0; y < 400; y++) {
      // Left and top belong to the box, right and bottom do not: columns 10-69 and rows 30-59 are
      // restored, and the rest must still hold 42, a value no tile has.
      bool inside = x >= 10 && x < 70 && y >= 30 && y < 60;
      ASSERT_EQ(screen_hitmap[x][y], inside ? tiles[x * 401 + y] : 42) << x << "," << y;
    }
  // Boxes beyond the playfield are clipped; reversed boxes do nothing.
  fill_hardxy({-100, -100, 5, 5});
  // After clipping, the box covers columns and rows 0-4, so (0, 0) is tile hardness again while
  // (5, 5) lies just past the exclusive edge.
  EXPECT_EQ(screen_hitmap[0][0], 1);
  EXPECT_EQ(screen_hitmap[5][5], 42);
  fill_hardxy({590, 390, 100000, 100000});
  EXPECT_EQ(screen_hitmap[599][399], 2);
  fill_hardxy({300, 300, 200, 310});
  // This point lies between the swapped left and right edges; it would change if the box were put
  // in order instead of being ignored.
  EXPECT_EQ(screen_hitmap[250][305], 42);
}

// Picture `p` of w x h with its anchor at the centre and the hard box
// given, shown by sequence `s` frame 1 of sprite `h`.
void place_picture(int h, int s, int p, int w, int ht, rect hardbox = {-10, -10, 10, 10}) {
  // With the anchor at half the size, a 40 x 40 picture at x 300 covers 280-319. The hard box is
  // relative to the anchor, not to the picture's corner.
  k[p].box = {0, 0, w, ht};
  k[p].xoffset = w / 2;
  k[p].yoffset = ht / 2;
  k[p].hardbox = hardbox;
  seq[s].frame[1] = static_cast<int16_t>(p);
  spr[h].pseq = s;
  spr[h].pframe = 1;
  spr[h].active = true;
  // Callers that test another size, or another hard flag, must set it after this call, which
  // overwrites both.
  spr[h].size = 100;
  spr[h].hard = 1;
}

TEST_F(HardnessTest, AddHardnessWritesTheExtraColumnAndRowAndSkipsBeyond) {
  place_picture(2, 10, 10, 40, 40);
  spr[2].x = 620;  // hitmap column 600
  spr[2].y = 400;
  // Map column is screen x minus 20. The box would cover columns 590-609 and rows 390-409, but the
  // array ends at column 600 and row 400, so the stamp has to stop there.
  add_hardness(2, 55);
  EXPECT_EQ(screen_hitmap[590][390], 55);
  EXPECT_EQ(screen_hitmap[600][400], 55);
  EXPECT_EQ(screen_hitmap[589][390], 2) << "left of the box: tile hardness";
  EXPECT_EQ(screen_hitmap[590][389], 0) << "above the box: tile hardness";
  spr[2].x = 20;
  spr[2].y = 0;
  // Now the anchor sits on map cell (0, 0). The half of the box with negative coordinates is
  // dropped and cells 0-9 are written both ways.
  add_hardness(2, 66);
  EXPECT_EQ(screen_hitmap[0][0], 66);
  EXPECT_EQ(screen_hitmap[9][9], 66);
  EXPECT_EQ(screen_hitmap[10][9], 1) << "the box's right edge is outside it";
  // Script positions far away, sprites without pictures: nothing written.
  spr[2].x = INT_MAX;
  spr[2].y = INT_MIN;
  add_hardness(2, 77);
  // An active sprite whose sequence 0 gives no picture, then two numbers outside the sprite table:
  // each call must return without writing.
  spr[3].active = true;
  spr[3].pseq = 0;
  add_hardness(3, 77);
  add_hardness(-1, 77);
  add_hardness(100000, 77);
  // The scan includes the extra column 600 and row 400, which add_hardness can write.
  for (int x = 0; x < 601; x++)
    for (int y = 0; y < 401; y++) ASSERT_NE(screen_hitmap[x][y], 77) << x << "," << y;
}

// A hard value of 0 means the sprite does block. A valid sp_index takes the flag from the editor
// sprite and stamps 100 plus its number, here 105; otherwise the sprite's own flag decides and the
// stamp is 1.
TEST_F(HardnessTest, SpriteStampsFollowTheEditorSpriteElseTheirOwnFlag) {
  struct Case {
    const char* name;
    int sp_index;
    int editor_hard;
    int own_hard;
    bool active;
    int que;
    unsigned char stamped;
  };
  const Case cases[] = {
      {"editor sprite with hard 0", 5, 0, 1, true, 0, 105},
      {"editor sprite with hard 1 wins over own hard 0", 5, 1, 0, true, 0, 0},
      {"own hard 0", 0, 0, 0, true, 0, 1},
      {"own hard 1", 0, 0, 1, true, 0, 0},
      {"editor number out of range counts as none", 150, 0, 0, true, 0, 1},
      {"negative editor number counts as none", -3, 0, 1, true, 0, 0},
      {"inactive", 0, 0, 0, false, 0, 0},
      {"unranked", 0, 0, 0, true, 22000, 0},
  };
  for (const Case& c : cases) {
    // Each case needs a map without the previous stamp: the 105 of the first case would fail the
    // second, which expects 0.
    live_screen_init();
    for (auto& s : spr) s = sp{};
    place_picture(2, 10, 10, 40, 40);
    // Screen x 220 is map column 200, the middle of the hard box. The tile there uses block 0, so
    // a 0 after the call means no stamp.
    spr[2].x = 220;
    spr[2].y = 200;
    spr[2].sp_index = c.sp_index;
    spr[2].hard = c.own_hard;
    spr[2].active = c.active;
    spr[2].que = c.que;
    cur_ed_screen.sprite[5].hard = c.editor_hard;
    last_sprite_created = 2;
    fill_hard_sprites();
    EXPECT_EQ(screen_hitmap[200][200], c.stamped) << c.name;
  }
}

// Runs the depth ranking on a cleared sprite table and turns its zero-terminated result into a
// list that can be compared.
class RankTest : public testing::Test {
 protected:
  void SetUp() override {
    for (auto& s : spr) s = sp{};
  }
  std::vector<int> ranked() {
    // One entry per sprite slot, since the ranking gets a bare pointer and no length. The -1
    // filling exposes entries it leaves unwritten, because everything behind the last ranked
    // sprite must be 0.
    std::vector<int> rank(spr.size(), -1);
    screen_rank_game_sprites(rank.data());
    std::vector<int> order;
    for (int h : rank) {
      // Sprite 0 is never ranked, so 0 can serve as the end mark.
      if (h == 0) break;
      order.push_back(h);
    }
    for (std::size_t i = order.size(); i < rank.size(); i++) EXPECT_EQ(rank[i], 0) << "entry " << i;
    return order;
  }
  // A que of 0 means the sprite is ordered by its y. last_sprite_created only grows here, so a
  // test sets it before the first add.
  void add(int h, int y, int que = 0) {
    spr[h].active = true;
    spr[h].y = y;
    spr[h].que = que;
    last_sprite_created = std::max(last_sprite_created, h);
  }
};

TEST_F(RankTest, DepthOrderEdgeCases) {
  last_sprite_created = 0;
  add(1, 100);
  add(2, 50);
  add(3, 100);        // equal to sprite 1: after it
  add(4, 300, -5);    // que before everything
  add(5, 22000);      // never ranked
  add(6, 10, 21999);  // que wins over y
  add(7, 20);
  spr[7].active = false;
  // The keys are 100, 50, 100, -5, 22000 and 21999 for sprites 1 to 6. The limit 22000 is
  // exclusive, so sprite 5 drops out while sprite 6 still comes last.
  EXPECT_EQ(ranked(), (std::vector<int>{4, 2, 1, 3, 6}));
  last_sprite_created = 3;  // sprites above it are not looked at
  EXPECT_EQ(ranked(), (std::vector<int>{2, 1, 3}));
}

// The repeated minimum search the order is defined by.
std::vector<int> reference_rank() {
  // Slow on purpose of clarity: each round scans all sprites for the smallest key not yet taken.
  std::vector<bool> taken(spr.size(), false);
  std::vector<int> order;
  for (int r = 0; r < last_sprite_created; r++) {
    int best = 0, bound = 22000;
    for (int h = 1; h <= last_sprite_created; h++) {
      if (!spr[h].active || taken[h]) continue;
      int key = spr[h].que != 0 ? spr[h].que : spr[h].y;
      // The strict comparison does two jobs: on equal keys the lower sprite number stays in front,
      // and a key of 22000 or more never beats the starting bound.
      if (key < bound) {
        bound = key;
        best = h;
      }
    }
    if (best == 0) break;
    taken[best] = true;
    order.push_back(best);
  }
  return order;
}

TEST_F(RankTest, MatchesTheRepeatedMinimumSearchOnRandomTables) {
  std::mt19937 random(1234);
  for (int count : {300, 3000}) {
    // ranked() sizes its buffer from the table, so it follows this resize. The table keeps the
    // last count after the test.
    spr.resize(count);
    for (int round = 0; round < 5; round++) {
      for (auto& s : spr) s = sp{};
      // Keys run past both ends of interest, below 0 and above 22000. The small range has just 21
      // values, so many sprites share a key and the tie rule is exercised.
      std::uniform_int_distribution<int> key(-50, 22050), coin(0, 3), small(0, 20);
      for (int h = 1; h < count; h++) {
        spr[h].active = coin(random) != 0;
        spr[h].y = coin(random) == 0 ? small(random) : key(random);  // many ties
        spr[h].que = coin(random) == 0 ? key(random) : 0;
      }
      // The bound drops by 7 each round (299, 292, 285 and so on for 300 sprites), leaving filled
      // slots above it that must not be ranked.
      last_sprite_created = count - 1 - round * 7;
      ASSERT_EQ(ranked(), reference_rank()) << count << " sprites, round " << round;
    }
  }
}

// A picture whose pixels name their column: 8-bit index 1 + x, or true
// colour (x, y, 200).
IOGfxSurface* pattern_picture(int w, int h, bool truecolor) {
  // No pattern pixel is 0: the index starts at 1 and true colour has a blue of 200. A 0 on the
  // screen therefore means nothing was drawn there.
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, w, h, truecolor ? 32 : 8,
                                                      truecolor ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_INDEX8);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      // Rows are found through the pitch, which may be larger than the width in bytes.
      Uint8* row = static_cast<Uint8*>(image->pixels) + y * image->pitch;
      if (truecolor)
        reinterpret_cast<Uint32*>(row)[x] = SDL_MapRGB(image->format, x, y, 200);
      else
        row[x] = static_cast<Uint8>(1 + x);
    }
  return new IOGfxSurfaceSW(image);
}

IOGfxSurfaceSW* blank_screen(bool truecolor) {
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, truecolor ? 32 : 8,
                                                      truecolor ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_INDEX8);
  SDL_FillRect(image, nullptr, 0);
  return new IOGfxSurfaceSW(image);
}

Uint32 pixel(IOGfxSurface* surface, int x, int y) {
  SDL_Surface* image = static_cast<IOGfxSurfaceSW*>(surface)->image;
  Uint8* row = static_cast<Uint8*>(image->pixels) + y * image->pitch;
  // The mask removes the unused top byte of a 32-bit pixel, so the result can be compared with
  // pattern() and playfield_value().
  return image->format->BytesPerPixel == 1 ? row[x] : reinterpret_cast<Uint32*>(row)[x] & 0xffffff;
}

// The pattern value of picture column x, row y.
Uint32 pattern(int x, int y, bool truecolor) {
  // Must match what pattern_picture writes: column 20, row 0 is 21 in the paletted picture and
  // 0x1400c8 in true colour.
  return truecolor ? (Uint32(x) << 16) | (Uint32(y) << 8) | 200 : Uint32(1 + x);
}

// Picture 1: 100 x 60 (sequence 1), picture 2: 40 x 40 (sequence 2); both
// anchored at their centres.
class DrawTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    truecolor_ = GetParam();
    for (auto& s : spr) s = sp{};
    GFX_k[1].k = pattern_picture(100, 60, truecolor_);
    GFX_k[2].k = pattern_picture(40, 40, truecolor_);
    screen_.reset(blank_screen(truecolor_));
    last_sprite_created = 2;
  }
  void TearDown() override {
    for (int p : {1, 2}) {
      delete GFX_k[p].k;
      // The table is global, so a pointer left here would reach the next test after its surface is
      // gone.
      GFX_k[p].k = nullptr;
    }
  }
  bool truecolor_ = false;
  std::unique_ptr<IOGfxSurface> screen_;
};

std::string describe(const rect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

TEST_P(DrawTest, BoxesAndPixelsOfTheEdgeCases) {
  struct Case {
    const char* name;
    int picture;  // 1: 100 x 60, 2: 40 x 40
    int x, y, size;
    int noclip;
    rect alt;
    bool result;
    rect scaled, real;
    // get_box writes the clamped crop back into the sprite, so the crop is checked after the call
    // too.
    rect alt_after;
  };
  // Cutting works in screen pixels and is converted to picture pixels by the size. At size 50 and
  // x 20 the picture covers 10-29; the playfield starts at 20, so 10 screen pixels go, which are
  // 20 picture columns, and real.left becomes 20.
  const Case cases[] = {
      {"natural size", 2, 300, 200, 100, 0, {}, true, {280, 180, 320, 220}, {0, 0, 40, 40}, {}},
      {"size 200 keeps the centre", 1, 300, 200, 200, 0, {}, true, {200, 140, 400, 260}, {0, 0, 100, 60}, {}},
      {"half outside the left edge", 2, 20, 200, 100, 0, {}, true, {20, 180, 40, 220}, {20, 0, 40, 40}, {}},
      {"half outside at size 50 cuts twice as much picture", 2, 20, 200, 50, 0, {}, true, {20, 190, 30, 210},
       {20, 0, 40, 40}, {}},
      {"noclip in the status border", 2, 25, 200, 100, 1, {}, true, {5, 180, 45, 220}, {0, 0, 40, 40}, {}},
      {"without noclip cut at the playfield", 2, 25, 200, 100, 0, {}, true, {20, 180, 45, 220}, {15, 0, 40, 40}, {}},
      {"crop of the left 10 columns", 2, 300, 200, 100, 0, {10, 0, 40, 40}, true, {290, 180, 320, 220},
       {10, 0, 40, 40}, {10, 0, 40, 40}},
      {"crop to nothing", 2, 300, 200, 100, 0, {10, 0, 0, 0}, true, {290, 180, 280, 180}, {10, 0, 0, 0},
       {10, 0, 0, 0}},
      {"bottom alone is no crop", 2, 300, 200, 100, 0, {0, 0, 0, 30}, true, {280, 180, 320, 220}, {0, 0, 40, 40},
       {0, 0, 0, 30}},
      {"crop values clamped and kept", 2, 300, 200, 100, 0, {-5, 50, 99, -1}, true, {280, 220, 320, 180},
       {0, 40, 40, 0}, {0, 40, 40, 0}},
      {"size 0 measured before it becomes 100", 2, 300, 200, 0, 0, {}, true, {300, 200, 300, 200}, {0, 0, 40, 40},
       {}},
      {"cut at right and bottom", 2, 610, 390, 100, 0, {}, true, {590, 370, 620, 400}, {0, 0, 30, 30}, {}},
      {"above the top", 2, 300, 5, 100, 0, {}, true, {280, 0, 320, 25}, {0, 15, 40, 40}, {}},
      {"wholly left of the playfield", 2, 0, 200, 100, 0, {}, false, {20, 180, 20, 220}, {40, 0, 40, 40}, {}},
      {"wholly below", 2, 300, 420, 100, 0, {}, false, {280, 400, 320, 400}, {0, 0, 40, 0}, {}},
  };
  for (const Case& c : cases) {
    screen_->fillRect(nullptr, 0, 0, 0);
    // A reference into the table, so the place_picture call below fills the same sprite; size,
    // position and crop are set after it.
    sp& s = spr[2];
    s = sp{};
    int w = c.picture == 1 ? 100 : 40, h = c.picture == 1 ? 60 : 40;
    place_picture(2, c.picture, c.picture, w, h);
    s.x = c.x;
    s.y = c.y;
    s.size = c.size;
    s.noclip = c.noclip;
    s.alt = c.alt;
    rect scaled{}, real{};
    EXPECT_EQ(get_box(2, &scaled, &real, false), c.result) << c.name;
    EXPECT_EQ(describe(scaled), describe(c.scaled)) << c.name;
    EXPECT_EQ(describe(real), describe(c.real)) << c.name;
    EXPECT_EQ(describe(s.alt), describe(c.alt_after)) << c.name;
    EXPECT_EQ(s.size, c.size > 0 ? c.size : 100) << c.name;

    // get_box replaces a size of 0 by 100, so the case's own size is put back for draw_sprite_game
    // to start from.
    s.size = c.size;
    draw_sprite_game(screen_.get(), 2);
    // A true result does not promise an area: the crop to nothing gives left 290 and right 280,
    // and size 0 gives a box of no width.
    bool drawn = c.result && c.scaled.left < c.scaled.right && c.scaled.top < c.scaled.bottom;
    if (!drawn) {
      // A grid of every third pixel is enough to hit any filled block of 3 x 3 or more.
      for (int y = 0; y < 480; y += 3)
        for (int x = 0; x < 640; x += 3) ASSERT_EQ(pixel(screen_.get(), x, y), 0u) << c.name << " drew at " << x;
      continue;
    }
    // Corners of the destination show the corners of the source when unscaled.
    if (c.size == 100) {
      // Right and bottom are exclusive, so the last drawn pixel is one less. At natural size the
      // box 280-320 shows picture column 0 at 280 and column 39 at 319.
      EXPECT_EQ(pixel(screen_.get(), c.scaled.left, c.scaled.top), pattern(c.real.left, c.real.top, truecolor_))
          << c.name;
      EXPECT_EQ(pixel(screen_.get(), c.scaled.right - 1, c.scaled.bottom - 1),
                pattern(c.real.right - 1, c.real.bottom - 1, truecolor_))
          << c.name;
    } else {
      // When stretched, which source pixel lands in a corner is up to the scaler, so the test just
      // asks that something was drawn.
      EXPECT_NE(pixel(screen_.get(), c.scaled.left, c.scaled.top), 0u) << c.name;
      EXPECT_NE(pixel(screen_.get(), c.scaled.right - 1, c.scaled.bottom - 1), 0u) << c.name;
    }
    // The pixels next to the box must stay empty. The bounds checks keep these reads inside the
    // 640 x 480 surface.
    if (c.scaled.left > 0) {
      EXPECT_EQ(pixel(screen_.get(), c.scaled.left - 1, c.scaled.top), 0u) << c.name;
    }
    if (c.scaled.right < 640) {
      EXPECT_EQ(pixel(screen_.get(), c.scaled.right, c.scaled.top), 0u) << c.name;
    }
    if (c.scaled.bottom < 480) {
      EXPECT_EQ(pixel(screen_.get(), c.scaled.left, c.scaled.bottom), 0u) << c.name;
    }
  }
}

TEST_P(DrawTest, SizesFromScriptsThatOverflowAreNotDrawn) {
  place_picture(2, 2, 2, 40, 40);
  struct Case {
    int x, y, size;
  };
  // Either the scaled width or the position plus the picture's extent leaves the int range; each
  // must be refused by get_box and by the drawing itself.
  for (Case c : {Case{300, 200, INT_MAX}, Case{INT_MAX, 200, 100}, Case{300, INT_MIN, 100}, Case{300, 200, -INT_MAX}}) {
    spr[2].x = c.x;
    spr[2].y = c.y;
    spr[2].size = c.size;
    rect scaled, real;
    EXPECT_FALSE(get_box(2, &scaled, &real, true)) << c.x << " " << c.y << " " << c.size;
    // Set again because get_box can change the size, as it does with 0.
    spr[2].size = c.size;
    draw_sprite_game(screen_.get(), 2);
  }
  EXPECT_EQ(pixel(screen_.get(), 300, 200), 0u);
}

TEST_P(DrawTest, TextAndHiddenSpritesAreNotDrawn) {
  struct Case {
    int brain, nodraw;
    bool show_invisible;
    bool drawn;
  };
  // Brain 8 is not drawn even with nodraw off, while nodraw alone can be overruled by
  // debug_invspri.
  for (Case c : {Case{8, 0, false, false}, Case{0, 1, false, false}, Case{0, 1, true, true}, Case{0, 0, false, true}}) {
    screen_->fillRect(nullptr, 0, 0, 0);
    place_picture(2, 2, 2, 40, 40);
    spr[2].x = 300;
    spr[2].y = 200;
    spr[2].brain = c.brain;
    spr[2].nodraw = c.nodraw;
    debug_invspri = c.show_invisible;
    draw_sprite_game(screen_.get(), 2);
    EXPECT_EQ(pixel(screen_.get(), 300, 200) != 0, c.drawn) << c.brain << " " << c.nodraw << " " << c.show_invisible;
  }
  // The switch is global and would make hidden sprites visible in later tests. The checks above
  // are EXPECTs, which do not leave the function, so this line is reached even when one fails.
  debug_invspri = false;
}

TEST_P(DrawTest, BadPictureWarnsOnlyWithTheDebugSwitch) {
  spr[2].active = true;
  spr[2].pseq = 5;  // declared nowhere: no picture
  spr[2].pframe = 3;
  spr[2].size = 100;
  for (bool badpic : {false, true}) {
    dbg.debug_badpic = badpic;
    // A fresh capture for each pass, so that a warning from one pass cannot count for the other.
    // The box is refused both times; just the log differs.
    harness::LogCapture log;
    rect scaled, real;
    EXPECT_FALSE(get_box(2, &scaled, &real, false));
    EXPECT_EQ(log.contains("🤪 Yo, sprite 2 has a bad pic. Seq 5, Frame 3"), badpic) << log.text();
  }
  dbg.debug_badpic = false;
}

TEST_P(DrawTest, APictureWithoutSurfaceIsAFailedBlitNotACrash) {
  place_picture(2, 3, 3, 40, 40);  // geometry but no surface
  spr[2].x = 300;
  spr[2].y = 200;
  harness::LogCapture log;
  draw_sprite_game(screen_.get(), 2);
  // The 3 in the message is not the sprite, which is number 2; sequence and picture both have the
  // number 3 here.
  EXPECT_TRUE(log.contains("🖌️ Could not draw sprite 3: IOGfxSurfaceSW::blitStretch: passed a NULL surface"))
      << log.text();
  // A picture number beyond the table is no picture at all.
  seq[3].frame[1] = 4000;
  rect scaled, real;
  EXPECT_FALSE(get_box(2, &scaled, &real, false));
}

// Runs each DrawTest case once with 8-bit and once with 32-bit surfaces; the lambda turns the flag
// into the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Formats, DrawTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "TrueColour" : "Paletted"; });

// Old playfield (x, y, 1), new playfield (x, y, 2), in true colour.
IOGfxSurface* playfield_pattern(int tag) {
  IOGfxSurfaceSW* surface = blank_screen(true);
  for (int y = 0; y < 400; y++)
    for (int x = 0; x < 600; x++) {
      Uint8* row = static_cast<Uint8*>(surface->image->pixels) + y * surface->image->pitch;
      // Columns reach 599 and do not fit in one byte, so x >> 8 goes into the blue byte above the
      // tag. Column 568, row 0 of the new playfield is 0x380022.
      reinterpret_cast<Uint32*>(row)[x] = (Uint32(x & 0xff) << 16) | (Uint32(y & 0xff) << 8) | (x >> 8) << 4 | tag;
    }
  return surface;
}

Uint32 playfield_value(int x, int y, int tag) {
  // Keep this formula equal to the one in playfield_pattern, or the probes compare against values
  // that were never drawn.
  return (Uint32(x & 0xff) << 16) | (Uint32(y & 0xff) << 8) | (x >> 8) << 4 | tag;
}

// Owns the three global buffers for the length of one test: a blank back buffer, the old playfield
// in IOGFX_tmp1 and the new one in IOGFX_tmp2.
class ScrollTest : public testing::Test {
 protected:
  void SetUp() override {
    IOGFX_backbuffer = blank_screen(true);
    IOGFX_tmp1 = playfield_pattern(1);
    IOGFX_tmp2 = playfield_pattern(2);
  }
  void TearDown() override {
    // Goes through the addresses so that the globals themselves become null, not copies of them.
    for (IOGfxSurface** s : {&IOGFX_backbuffer, &IOGFX_tmp1, &IOGFX_tmp2}) {
      delete *s;
      *s = nullptr;
    }
  }
};

TEST_F(ScrollTest, FramesUntilTheEnd) {
  struct Case {
    int dir, fps, frames;
  };
  // The scroll moves two pixels per millisecond over 600 columns or 400 rows, rounded up to whole
  // frames: at 16 ms 600 / 32 gives 19 and 400 / 32 gives 13.
  const Case cases[] = {{4, 16, 19}, {6, 16, 19}, {8, 16, 13}, {2, 16, 13}, {4, 12, 25},
                        {2, 12, 17}, {6, 68, 5},  {8, 68, 3}};
  for (const Case& c : cases) {
    move_screen = c.dir;
    move_counter = 0;
    transition_in_progress = 1;
    int frames = 0;
    // The cap turns a scroll that does not end into a wrong count instead of a hang.
    while (frames < 100) {
      frames++;
      if (transition(c.fps) == 0) break;
    }
    EXPECT_EQ(frames, c.frames) << "direction " << c.dir << " at " << c.fps << " ms";
    // The frame that returns 0 also resets the scroll state.
    EXPECT_EQ(move_screen, 0);
    EXPECT_EQ(move_counter, 0);
    EXPECT_EQ(transition_in_progress, 0);
  }
}

TEST_F(ScrollTest, OneStepShowsOldAndNewPlayfieldSideBySide) {
  struct Probe {
    int x, y;  // on the back buffer
    Uint32 value;
  };
  struct Case {
    int dir;
    // Playfield column 0 is back buffer column 20. In direction 4 the new columns 568-599 fill
    // 20-51 and the old playfield starts at 52; 6 mirrors this. Direction 8 puts new rows 368-399
    // on top, and 2 brings new rows in from the bottom.
    std::vector<Probe> probes;
  };
  // 16 ms frames: 32 pixels in the first step.
  const std::vector<Case> cases = {
      {4, {{20, 0, playfield_value(568, 0, 2)}, {51, 5, playfield_value(599, 5, 2)},
           {52, 0, playfield_value(0, 0, 1)}, {619, 399, playfield_value(567, 399, 1)}}},
      {6, {{20, 0, playfield_value(32, 0, 1)}, {587, 3, playfield_value(599, 3, 1)},
           {588, 0, playfield_value(0, 0, 2)}, {619, 9, playfield_value(31, 9, 2)}}},
      {8, {{20, 0, playfield_value(0, 368, 2)}, {30, 31, playfield_value(10, 399, 2)},
           {20, 32, playfield_value(0, 0, 1)}, {619, 399, playfield_value(599, 367, 1)}}},
      {2, {{20, 0, playfield_value(0, 32, 1)}, {25, 367, playfield_value(5, 399, 1)},
           {20, 368, playfield_value(0, 0, 2)}, {619, 399, playfield_value(599, 31, 2)}}},
  };
  for (const Case& c : cases) {
    IOGFX_backbuffer->fillRect(nullptr, 0, 0, 0);
    move_screen = c.dir;
    move_counter = 0;
    // A result of 1 means the scroll has further steps to go.
    EXPECT_EQ(transition(16), 1);
    EXPECT_EQ(move_counter, 32);
    for (const Probe& p : c.probes)
      EXPECT_EQ(pixel(IOGFX_backbuffer, p.x, p.y), p.value) << "direction " << c.dir << " at " << p.x << "," << p.y;
    EXPECT_EQ(pixel(IOGFX_backbuffer, 19, 0), 0u) << "the status border stays";
    EXPECT_EQ(pixel(IOGFX_backbuffer, 620, 0), 0u);
  }
}

TEST_F(ScrollTest, UnknownDirectionDrawsNothing) {
  for (int dir : {0, 1, 5, 7, 9, -4}) {
    move_screen = dir;
    // A nonzero counter shows that an unknown direction leaves the state alone, unlike a finished
    // scroll, which sets it to 0.
    move_counter = 10;
    EXPECT_EQ(transition(16), 0) << dir;
    EXPECT_EQ(move_screen, dir);
    EXPECT_EQ(move_counter, 10);
  }
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; x += 7) ASSERT_EQ(pixel(IOGFX_backbuffer, x, y), 0u);
}

TEST_F(ScrollTest, GrabTrickKeepsThePlayfieldAndArmsTheScroll) {
  // The fixture's pattern is freed before its pointer is replaced; TearDown deletes the new
  // surface.
  delete IOGFX_tmp1;
  IOGFX_tmp1 = blank_screen(true);
  IOGFX_backbuffer->fillRect(nullptr, 0, 0, 0);
  // SDL_Rect holds width and height, unlike the game's rect with right and bottom, so this covers
  // columns 20-619 and rows 0-399.
  SDL_Rect playfield = {20, 0, 600, 400};
  IOGFX_backbuffer->fillRect(&playfield, 0, 0, 9);
  move_counter = 44;
  grab_trick(6);
  EXPECT_EQ(move_screen, 6);
  EXPECT_EQ(move_counter, 0);
  // The copy starts at column 0 of IOGFX_tmp1, without the 20 columns of the status border, and
  // ends after 600 columns.
  EXPECT_EQ(pixel(IOGFX_tmp1, 0, 0), 9u);
  EXPECT_EQ(pixel(IOGFX_tmp1, 599, 399), 9u);
  EXPECT_EQ(pixel(IOGFX_tmp1, 600, 0), 0u);
}

}  // namespace
