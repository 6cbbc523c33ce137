// The sample game's original art: palette ramps, procedural tilesets, full
// screen pictures and sprite frames, all drawn from integer hashes and plain
// shapes into 8-bit canvases. Never writes files and never uses pure white
// inside a picture (white is the loose frames' colour key).
#include "sample_art.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "sample_frames.h"

namespace sample {

// ---- palette ----

struct RampRange {
  // A ramp owns the palette entries first to first + count - 1. Its colours run from dark through
  // middle, reached halfway, towards light.
  Ramp ramp;
  int first;
  int count;
  SDL_Color dark, middle, light;
};

// Entries 1..248 are ramps; 249..254 fixed inks; 0 and 255 black and white.
static constexpr RampRange RAMPS[] = {
    {Ramp::grey, 1, 16, {20, 20, 22, 255}, {120, 120, 124, 255}, {236, 236, 232, 255}},
    {Ramp::green, 17, 32, {8, 36, 12, 255}, {56, 130, 44, 255}, {180, 230, 120, 255}},
    {Ramp::brown, 49, 32, {36, 20, 8, 255}, {120, 76, 36, 255}, {214, 170, 110, 255}},
    {Ramp::blue, 81, 32, {6, 16, 64, 255}, {36, 92, 180, 255}, {170, 220, 250, 255}},
    {Ramp::fire, 113, 32, {80, 8, 0, 255}, {230, 96, 10, 255}, {254, 240, 130, 255}},
    {Ramp::skin, 145, 16, {110, 62, 36, 255}, {200, 140, 100, 255}, {250, 214, 180, 255}},
    {Ramp::stone, 161, 32, {36, 40, 50, 255}, {110, 116, 128, 255}, {206, 210, 220, 255}},
    {Ramp::red, 193, 24, {56, 6, 10, 255}, {170, 36, 40, 255}, {244, 130, 120, 255}},
    {Ramp::sand, 217, 24, {110, 90, 44, 255}, {200, 170, 100, 255}, {250, 236, 186, 255}},
    {Ramp::purple, 241, 8, {40, 10, 60, 255}, {120, 60, 160, 255}, {210, 150, 236, 255}},
};

// A linear search, as the table is short. A ramp without an entry is a programming error and
// throws instead of yielding some colour.
static const RampRange& range_of(Ramp ramp) {
  for (const RampRange& r : RAMPS)
    if (r.ramp == ramp) return r;
  throw std::logic_error("unknown ramp");
}

// Scales a brightness of 0 to 255 onto the entries of the ramp. Green at 130 gives step 130 * 32 /
// 256 = 16 and so entry 33. Out-of-range levels are clamped, so callers can add noise freely
// without running into the neighbouring ramp.
uint8_t shade(Ramp ramp, int level) {
  const RampRange& r = range_of(ramp);
  int step = std::clamp(level, 0, 255) * r.count / 256;
  return static_cast<uint8_t>(r.first + step);
}

// Integer interpolation from a at t = 0 to b at t = span. The difference is computed as int, so it
// also works downwards; 20 to 120 at 4 of 8 gives 70.
static Uint8 mix(Uint8 a, Uint8 b, int t, int span) { return static_cast<Uint8>(a + (b - a) * t / span); }

static SDL_Color blend(SDL_Color a, SDL_Color b, int t, int span) {
  return {mix(a.r, b.r, t, span), mix(a.g, b.g, t, span), mix(a.b, b.b, t, span), 255};
}

// Built on the first call and shared from then on. The ramps fill entries 1 to 248 and the fixed
// inks are set around them, so no entry is written twice.
const std::array<SDL_Color, 256>& game_palette() {
  static const std::array<SDL_Color, 256> palette = [] {
    std::array<SDL_Color, 256> colours{};
    colours[INK_BLACK] = {0, 0, 0, 255};
    colours[INK_WHITE] = {255, 255, 255, 255};
    for (const RampRange& r : RAMPS) {
      // The first half blends dark to middle and the second starts exactly at middle. The light
      // colour is approached but not reached: the last of grey's 16 entries stands at 7/8 of the
      // way, with red 221 instead of 236.
      int half = r.count / 2;
      for (int i = 0; i < r.count; i++)
        colours[r.first + i] =
            i < half ? blend(r.dark, r.middle, i, half) : blend(r.middle, r.light, i - half, r.count - half);
    }
    colours[INK_NEAR_WHITE] = {250, 250, 246, 255};
    colours[INK_GOLD] = {250, 200, 40, 255};
    colours[251] = {60, 220, 230, 255};
    colours[252] = {230, 60, 200, 255};
    colours[253] = {255, 140, 0, 255};
    colours[254] = {12, 12, 12, 255};
    return colours;
  }();
  return palette;
}

// Tints the game palette towards violet and darkens bright colours, leaving entries 0 and 255
// alone. The middle green 56, 130, 44 becomes 63, 75, 75. Even a channel of 255 stays in range, as
// the largest result is 204 + 40 = 244 for blue.
const std::array<SDL_Color, 256>& dusk_palette() {
  static const std::array<SDL_Color, 256> palette = [] {
    std::array<SDL_Color, 256> colours = game_palette();
    for (int i = 1; i < 255; i++) {
      SDL_Color& c = colours[i];
      c = {static_cast<Uint8>(c.r * 3 / 5 + 30), static_cast<Uint8>(c.g / 2 + 10), static_cast<Uint8>(c.b * 4 / 5 + 40),
           255};
    }
    return colours;
  }();
  return palette;
}

// ---- drawing ----

static uint32_t hash(uint32_t a, uint32_t b, uint32_t c, uint32_t d = 0) {
  // Each argument gets its own odd multiplier, so swapped coordinates give different results. The
  // unsigned arithmetic wraps in a defined way, which makes the art the same on every platform.
  // Leaving d out equals passing 0.
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du ^ d * 0x27D4EB2Fu;
  // The shifts and multiplications carry the high bits down into the low ones, which matter most
  // to callers that take a small remainder.
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// An 8-bit drawing surface; everything outside it is clipped.
struct Canvas {
  int w, h;
  std::vector<uint8_t> px;
  Canvas(int width, int height, uint8_t fill)
      : w(width), h(height), px(static_cast<std::size_t>(width) * height, fill) {}
  // The one place where shapes write pixels. As it drops whatever lies outside, the shapes can
  // hang over the edge without checks of their own.
  void dot(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<std::size_t>(y) * w + x] = c;
  }
  uint8_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
  // A width or height of zero or less draws nothing, which callers use when a size shrinks away.
  void rect(int x, int y, int rw, int rh, uint8_t c) {
    for (int j = y; j < y + rh; j++)
      for (int i = x; i < x + rw; i++) dot(i, j, c);
  }
  // Tests the ellipse equation multiplied out, so no division or rounding is involved. In the
  // corners of the box the left side reaches twice rx * rx * ry * ry, so rx * ry has to stay at or
  // below 32767 for int to hold it.
  void ellipse(int cx, int cy, int rx, int ry, uint8_t c) {
    if (rx <= 0 || ry <= 0) return;
    for (int j = -ry; j <= ry; j++)
      for (int i = -rx; i <= rx; i++)
        if (i * i * ry * ry + j * j * rx * rx <= rx * rx * ry * ry) dot(cx + i, cy + j, c);
  }
  void line(int x0, int y0, int x1, int y1, uint8_t c) {
    // One dot per step along the longer axis leaves no gaps. Both ends are drawn, and a line of
    // zero length becomes a single dot, with the division by zero avoided below.
    int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int s = 0; s <= steps; s++)
      dot(x0 + (steps ? (x1 - x0) * s / steps : 0), y0 + (steps ? (y1 - y0) * s / steps : 0), c);
  }
  SDLSurfacePtr picture(const std::array<SDL_Color, 256>& palette = game_palette()) const {
    return indexed_picture(w, h, px, palette);
  }
};

// A 3 x 5 font of digits, capitals and a few signs, one row per string.
static const char* glyph(char c) {
  // The 15 characters are five rows of three, top row first, and a 1 is inked: '1' reads 010, 110,
  // 010, 010, 111. Characters without an entry, such as the space, J, X, Z and lower case, come
  // out blank but still take up their width.
  switch (c) {
    case '0':
      return "111101101101111";
    case '1':
      return "010110010010111";
    case '2':
      return "111001111100111";
    case '3':
      return "111001111001111";
    case '4':
      return "101101111001001";
    case '5':
      return "111100111001111";
    case '6':
      return "111100111101111";
    case '7':
      return "111001010010010";
    case '8':
      return "111101111101111";
    case '9':
      return "111101111001111";
    case 'A':
      return "010101111101101";
    case 'B':
      return "110101110101110";
    case 'C':
      return "011100100100011";
    case 'D':
      return "110101101101110";
    case 'E':
      return "111100110100111";
    case 'F':
      return "111100110100100";
    case 'G':
      return "011100101101011";
    case 'H':
      return "101101111101101";
    case 'I':
      return "111010010010111";
    case 'K':
      return "101101110101101";
    case 'L':
      return "100100100100111";
    case 'M':
      return "101111111101101";
    case 'N':
      return "110101101101101";
    case 'O':
      return "010101101101010";
    case 'P':
      return "110101110100100";
    case 'Q':
      return "010101101110011";
    case 'R':
      return "110101110101101";
    case 'S':
      return "011100010001110";
    case 'T':
      return "111010010010010";
    case 'U':
      return "101101101101111";
    case 'V':
      return "101101101101010";
    case 'W':
      return "101101111111101";
    case 'Y':
      return "101101010010010";
    case '/':
      return "001001010100100";
    case '<':
      return "001010100010001";
    case '>':
      return "100010001010100";
    case '^':
      return "010101000000000";
    case '!':
      return "010010010000010";
    default:
      return "000000000000000";
  }
}

// Draws each font pixel as a square of side scale, with x and y the top left corner. Only inked
// pixels are written, so the background shows between them.
static void text(Canvas& c, int x, int y, std::string_view s, int scale, uint8_t ink) {
  for (char ch : s) {
    const char* g = glyph(ch);
    for (int row = 0; row < 5; row++)
      for (int col = 0; col < 3; col++)
        if (g[row * 3 + col] == '1') c.rect(x + col * scale, y + row * scale, scale, scale, ink);
    // Three columns of glyph and one of gap.
    x += 4 * scale;
  }
}

// Leaves out the gap after the last letter so that centring is exact. "QUODDLE" at scale 12 is 7 *
// 48 - 12 = 324 wide and starts at (640 - 324) / 2 = 158. An empty string would give a negative
// width.
static int text_width(std::string_view s, int scale) { return static_cast<int>(s.size()) * 4 * scale - scale; }

// ---- tilesets ----

enum class Pattern { noise, flowers, bricks, planks, checker, cobble, water, fire, canopy, trunk, roof, rocks, walls };

// The recipe for a whole tileset. tile_pixel combines it with the square number, so the squares of
// one sheet are variations on one pattern.
struct Theme {
  Pattern pattern;
  Ramp main;
  Ramp accent;
  // Water and fire use this field as their phase number instead, because they choose their own
  // brightness.
  int level;  // middle brightness of the main ramp
  TileHardness hardness;
};

// Ts01..Ts41. Ts08/Ts09 are two phases of the same water, Ts19..Ts23 five
// phases of the same fire.
static constexpr Theme THEMES[TILESETS] = {
    {Pattern::noise, Ramp::green, Ramp::green, 120, TileHardness::free},       // 1 grass
    {Pattern::flowers, Ramp::green, Ramp::red, 130, TileHardness::free},       // 2 meadow
    {Pattern::noise, Ramp::sand, Ramp::sand, 150, TileHardness::free},         // 3 sand
    {Pattern::noise, Ramp::brown, Ramp::brown, 150, TileHardness::free},       // 4 path
    {Pattern::checker, Ramp::stone, Ramp::stone, 140, TileHardness::free},     // 5 stone floor
    {Pattern::planks, Ramp::brown, Ramp::brown, 140, TileHardness::free},      // 6 wood floor
    {Pattern::cobble, Ramp::stone, Ramp::grey, 130, TileHardness::free},       // 7 cobbles
    {Pattern::water, Ramp::blue, Ramp::blue, 0, TileHardness::low},            // 8 water, phase 1
    {Pattern::water, Ramp::blue, Ramp::blue, 1, TileHardness::low},            // 9 water, phase 2
    {Pattern::walls, Ramp::red, Ramp::stone, 120, TileHardness::wall_parts},   // 10 brick walls
    {Pattern::walls, Ramp::stone, Ramp::sand, 110, TileHardness::wall_parts},  // 11 stone walls
    {Pattern::roof, Ramp::red, Ramp::red, 120, TileHardness::hard},            // 12 tiled roof
    {Pattern::roof, Ramp::stone, Ramp::stone, 100, TileHardness::hard},        // 13 slate roof
    {Pattern::canopy, Ramp::green, Ramp::green, 90, TileHardness::hard},       // 14 tree tops
    {Pattern::trunk, Ramp::brown, Ramp::green, 100, TileHardness::trunk},      // 15 trunks
    {Pattern::canopy, Ramp::green, Ramp::purple, 140, TileHardness::hard},     // 16 bushes
    {Pattern::rocks, Ramp::stone, Ramp::sand, 120, TileHardness::hard},        // 17 boulders
    {Pattern::flowers, Ramp::green, Ramp::blue, 80, TileHardness::free},       // 18 swamp
    {Pattern::fire, Ramp::fire, Ramp::brown, 0, TileHardness::hard},           // 19 fire, phase 1
    {Pattern::fire, Ramp::fire, Ramp::brown, 1, TileHardness::hard},           // 20
    {Pattern::fire, Ramp::fire, Ramp::brown, 2, TileHardness::hard},           // 21
    {Pattern::fire, Ramp::fire, Ramp::brown, 3, TileHardness::hard},           // 22
    {Pattern::fire, Ramp::fire, Ramp::brown, 4, TileHardness::hard},           // 23 fire, phase 5
    {Pattern::noise, Ramp::grey, Ramp::grey, 220, TileHardness::free},         // 24 snow
    {Pattern::checker, Ramp::blue, Ramp::grey, 200, TileHardness::free},       // 25 ice
    {Pattern::cobble, Ramp::fire, Ramp::stone, 60, TileHardness::free},        // 26 lava crust
    {Pattern::checker, Ramp::red, Ramp::purple, 110, TileHardness::free},      // 27 carpet
    {Pattern::checker, Ramp::grey, Ramp::grey, 150, TileHardness::free},       // 28 checker floor
    {Pattern::flowers, Ramp::green, Ramp::sand, 60, TileHardness::free},       // 29 marsh
    {Pattern::bricks, Ramp::stone, Ramp::brown, 90, TileHardness::hard},       // 30 cliff
    {Pattern::planks, Ramp::sand, Ramp::brown, 120, TileHardness::free},       // 31 bridge
    {Pattern::planks, Ramp::brown, Ramp::green, 90, TileHardness::hard},       // 32 fence
    {Pattern::flowers, Ramp::sand, Ramp::green, 160, TileHardness::free},      // 33 crops
    {Pattern::noise, Ramp::stone, Ramp::stone, 120, TileHardness::free},       // 34 gravel
    {Pattern::checker, Ramp::sand, Ramp::blue, 140, TileHardness::free},       // 35 mosaic
    {Pattern::noise, Ramp::grey, Ramp::grey, 50, TileHardness::free},          // 36 cave floor
    {Pattern::cobble, Ramp::green, Ramp::stone, 90, TileHardness::free},       // 37 mossy stones
    {Pattern::noise, Ramp::sand, Ramp::sand, 200, TileHardness::free},         // 38 dunes
    {Pattern::rocks, Ramp::sand, Ramp::blue, 170, TileHardness::free},         // 39 pebble beach
    {Pattern::roof, Ramp::brown, Ramp::brown, 110, TileHardness::hard},        // 40 shingles
    {Pattern::checker, Ramp::purple, Ramp::fire, 130, TileHardness::hard},     // 41 stained glass
};

// Sheets count from 1 and squares from 0, with 128 numbers set aside per sheet. Square 5 of sheet
// 3 is tile 2 * 128 + 5 = 261.
int tile_of(int sheet, int square) { return (sheet - 1) * 128 + square; }

// An unknown sheet number falls back to the nearest valid one here, whereas tile_pixel throws for
// it.
TileHardness sheet_hardness(int sheet) { return THEMES[std::clamp(sheet, 1, TILESETS) - 1].hardness; }

// Columns 0..3 of every row are whole walls, 4..11 the parts in this order.
WallPart wall_part(int square) {
  static constexpr WallPart PARTS[] = {WallPart::top,         WallPart::bottom,      WallPart::left,
                                       WallPart::right,       WallPart::top_left,    WallPart::top_right,
                                       WallPart::bottom_left, WallPart::bottom_right};
  // Only the column counts, so all rows repeat the same layout. Square 17 is in column 5 and takes
  // PARTS[1], the bottom half.
  int column = square % 12;
  return column < 4 ? WallPart::full : PARTS[column - 4];
}

bool in_wall_part(WallPart part, int x, int y) {
  // A tile is 50 pixels wide and high, so 25 splits it into equal halves. Rows and columns 0 to 24
  // belong to the top and left.
  bool top = y < 25, left = x < 25;
  switch (part) {
    case WallPart::full:
      return true;
    case WallPart::top:
      return top;
    case WallPart::bottom:
      return !top;
    case WallPart::left:
      return left;
    case WallPart::right:
      return !left;
    case WallPart::top_left:
      return top && left;
    case WallPart::top_right:
      return top && !left;
    case WallPart::bottom_left:
      return !top && left;
    case WallPart::bottom_right:
      return !top && !left;
  }
  return false;
}

// The brightness variation of noise, per pixel, in -spread/2 .. spread/2.
static int grain(int sheet, int square, int x, int y, int spread) {
  // A spread of 40 gives -20 to 19. The value depends only on the arguments, so a tile looks the
  // same each time it is drawn. The spread must not be zero.
  return static_cast<int>(hash(sheet, square, x, y) % static_cast<uint32_t>(spread)) - spread / 2;
}

static uint8_t brick(const Theme& t, int sheet, int square, int x, int y, int bw, int bh) {
  int row = y / bh;
  // Every odd row is moved by half a brick. With a width of 16 the upright joints are at 0, 16, 32
  // and 48 in even rows and at 8, 24 and 40 in odd ones.
  int shifted = x + (row % 2) * bw / 2;
  bool mortar = y % bh == 0 || shifted % bw == 0;
  if (mortar) return shade(t.accent, 150);
  // A row holds fewer than 7 bricks even at the smallest width of 16, so the factor 7 gives every
  // brick its own number and with it its own brightness.
  int id = shifted / bw + row * 7;
  return shade(t.main,
               t.level + static_cast<int>(hash(sheet, square, id, 9) % 50) - 25 + grain(sheet, square, x, y, 14));
}

// Computes one pixel purely from its arguments, without state, so pixels can be asked for in any
// order. The sheet number is checked; x and y are expected within 0 to 49.
uint8_t tile_pixel(int sheet, int square, int x, int y) {
  if (sheet < 1 || sheet > TILESETS) throw std::out_of_range("tileset " + std::to_string(sheet));
  const Theme& t = THEMES[sheet - 1];
  // Squares of one sheet differ in brightness and pattern phase.
  int tone = (square % 6) * 8 - 20 + (square / 12) * 3;
  // The tone just computed is -20 for square 0 and 5 * 8 - 20 + 3 = 23 for square 17. Many
  // patterns add it to their level, and shade clamps the sum.
  switch (t.pattern) {
    case Pattern::noise:
      return shade(t.main, t.level + tone + grain(sheet, square, x, y, 40));
    case Pattern::flowers: {
      // Dividing by 3 makes all pixels of a 3 x 3 block share one hash, so a flower is a small
      // square and not a speck. About one block in 23 becomes one, with a brightness of 120 to
      // 239.
      uint32_t h = hash(sheet, square, x / 3, y / 3);
      if (h % 23 == 0) return shade(t.accent, 120 + static_cast<int>(h % 120));
      return shade(t.main, t.level + tone + grain(sheet, square, x, y, 36));
    }
    case Pattern::bricks:
      // Bricks are 16, 20 or 24 wide depending on the square.
      return brick(t, sheet, square, x, y, 16 + square % 3 * 4, 10);
    case Pattern::planks: {
      int plank = y / 10;
      if (y % 10 == 9) return shade(t.main, t.level - 70);
      // The hash of the plank shifts the dark grain lines, which are 17 pixels apart, so
      // neighbouring planks do not line up.
      int grain_line = (x + static_cast<int>(hash(sheet, square, plank) % 40)) % 17 == 0 ? -30 : 0;
      return shade(t.main, t.level + tone + grain_line + static_cast<int>(hash(sheet, square, plank, 3) % 30) - 15);
    }
    case Pattern::checker: {
      // Fields of 10, 15 or 20 pixels. At 15 and 20 the tile size is not a multiple, so the last
      // field is cut off at the edge.
      int size = 10 + square % 3 * 5;
      bool odd = (x / size + y / size) % 2 == 1;
      return odd ? shade(t.accent, t.level + tone) : shade(t.main, t.level + 40 + grain(sheet, square, x, y, 16));
    }
    case Pattern::cobble: {
      int cx = x / 12, cy = y / 12;
      // Offsets from the middle of a 12 pixel cell, from -6 to 5. Pixels more than about 5 away
      // fall outside the round stone and show the joint colour.
      int dx = x % 12 - 6, dy = y % 12 - 6;
      if (dx * dx + dy * dy > 26) return shade(t.accent, 70);
      return shade(t.main, t.level + tone + static_cast<int>(hash(sheet, square, cx, cy) % 60) - 30);
    }
    case Pattern::water: {
      // The two phases move the same crests by half a wavelength.
      double wave =
          std::sin((x + y * 0.6 + t.level * 9.0 + square * 5.0) / 5.0) + std::sin((x * 0.7 - y + t.level * 7.0) / 7.0);
      // Two sines add up to a wave between -2 and 2, so the level swings by up to 80 around 110.
      // Peaks above 1.5 are drawn as bright crests instead.
      int level = 110 + static_cast<int>(wave * 40) + tone / 2;
      return shade(Ramp::blue, wave > 1.5 ? 240 : level);
    }
    case Pattern::fire: {
      double flicker = std::sin(x / 4.0 + t.level * 1.3 + square) * 9 + std::sin(x / 9.0 - t.level * 2.1) * 7;
      // Subtracting the phase from the sheet number gives 19 for all five fire sheets. The ragged
      // edge therefore stays put from phase to phase, and only the sines make the flames move.
      int top = 14 + static_cast<int>(flicker) + static_cast<int>(hash(sheet - t.level, square, x / 5) % 6);
      if (y < top) return shade(Ramp::brown, 30 + grain(sheet, square, x, y, 20));
      // Heat falls by 3 per pixel below the flame edge and by 2 per pixel away from the middle
      // column. Ten rows down at x = 5 it is 255 - 30 - 40 = 185.
      int heat = 255 - (y - top) * 3 - std::abs(x - 25) * 2;
      return shade(Ramp::fire, heat);
    }
    case Pattern::canopy:
    case Pattern::trunk: {
      // Both tree patterns stand on grass, so the ground colour is worked out first and returned
      // wherever neither trunk nor leaves cover the pixel.
      uint8_t ground = shade(Ramp::green, 110 + tone + grain(sheet, square, x, y, 30));
      if (t.pattern == Pattern::trunk) {
        // The trunk is 6, 8 or 10 pixels to either side of the middle column, and the ground shows
        // above it in the top nine rows.
        int half = 6 + square % 3 * 2;
        if (std::abs(x - 25) <= half && y > 8)
          return shade(Ramp::brown, 90 + (x - 25) * 6 + grain(sheet, square, x, y, 20));
        return ground;
      }
      int cx = 20 + static_cast<int>(hash(sheet, square, 1) % 10),
          cy = 20 + static_cast<int>(hash(sheet, square, 2) % 10);
      int r = 18 + square % 4 * 2;
      int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      if (d2 > r * r) return ground;
      // Brightest at the centre, where 60 is added, and back to the base level at the rim. The
      // last term lights the upper left and shades the lower right.
      int light = t.level + 60 - d2 * 60 / (r * r) - (x + y - cx - cy);
      uint32_t h = hash(sheet, square, x / 4, y / 4);
      return h % 17 == 0 ? shade(t.accent, 180) : shade(t.main, light);
    }
    case Pattern::roof: {
      int row = y / 8;
      if (y % 8 == 7) return shade(t.main, t.level - 80);
      // Shingles are 12 wide and every other row is shifted by 6, half a shingle. The brightness
      // below drops by 6 per line within a row, so each row seems to overlap the next.
      int shingle = (x + row % 2 * 6) / 12;
      return shade(t.main, t.level + tone - (y % 8) * 6 + static_cast<int>(hash(sheet, square, shingle, row) % 30));
    }
    case Pattern::rocks: {
      uint8_t ground = shade(t.accent, 140 + grain(sheet, square, x, y, 30));
      // The boulder's half width runs from 14 to 22 and its half height from 11 to 15, so it fits
      // into the tile around its centre at 25, 27.
      int rx = 14 + square % 5 * 2, ry = 11 + square % 3 * 2;
      int dx = x - 25, dy = y - 27;
      if (dx * dx * ry * ry + dy * dy * rx * rx > rx * rx * ry * ry) return ground;
      return shade(t.main, t.level + 50 - dy * 3 - dx + grain(sheet, square, x, y, 16));
    }
    case Pattern::walls: {
      // The bricks cover exactly the area that in_wall_part reports, so a change to the part
      // layout moves the picture along with it.
      if (in_wall_part(wall_part(square), x, y)) return brick(t, sheet, square, x, y, 16, 8);
      return shade(Ramp::stone, 150 + grain(sheet, square, x, y, 24));
    }
  }
  return INK_BLACK;
}

SDLSurfacePtr tileset_sheet(int sheet) {
  Canvas c(TILESET_W, TILESET_H, INK_BLACK);
  // Twelve squares of 50 pixels make a row, so square 17 lands at 250, 50. Parts of the sheet that
  // no square covers stay black.
  for (int square = 0; square < SQUARES_DRAWN; square++) {
    int left = square % 12 * 50, top = square / 12 * 50;
    for (int y = 0; y < 50; y++)
      for (int x = 0; x < 50; x++) c.dot(left + x, top + y, tile_pixel(sheet, square, x, y));
  }
  return c.picture();
}

// ---- full-screen pictures ----

static void hills(Canvas& c, int horizon) {
  for (int y = 0; y < c.h; y++)
    for (int x = 0; x < c.w; x++) {
      // Two sines of different length make an uneven ridge that strays at most 38 pixels from the
      // horizon.
      int ridge = horizon + static_cast<int>(std::sin(x / 70.0) * 30 + std::sin(x / 23.0 + 1) * 8);
      // The sky is brightest at the top and darkens towards the ridge: with the horizon at 300,
      // row 0 has level 250 and row 300 has 250 - 176 = 74. The ground darkens downwards from the
      // ridge.
      if (y < ridge)
        c.dot(x, y, shade(Ramp::blue, 250 - y * 200 / std::max(1, horizon + 40)));
      else
        c.dot(x, y, shade(Ramp::green, 170 - (y - ridge) / 3 + grain(0, 0, x, y, 20)));
    }
}

SDLSurfacePtr splash_picture() {
  Canvas c(640, 480, INK_BLACK);
  hills(c, 300);
  c.ellipse(520, 90, 40, 40, INK_GOLD);
  std::string_view name = "QUODDLE";
  // The dark copy goes first, 4 pixels down and to the right, so that the light letters on top
  // leave it visible as a shadow.
  text(c, (640 - text_width(name, 12)) / 2 + 4, 124, name, 12, shade(Ramp::grey, 20));
  text(c, (640 - text_width(name, 12)) / 2, 120, name, 12, INK_NEAR_WHITE);
  return c.picture();
}

SDLSurfacePtr title_picture() {
  Canvas c(640, 480, INK_BLACK);
  hills(c, 260);
  // A little house and a tree on the hill, the vale's landmarks.
  c.rect(380, 250, 120, 80, shade(Ramp::sand, 150));
  // The roof narrows by one pixel on each side per step and rises by one for every two. It ends as
  // a short ridge from 439 to 441 at y = 216.
  for (int i = 0; i < 70; i++) c.line(370 + i, 250 - i / 2, 510 - i, 250 - i / 2, shade(Ramp::red, 120));
  c.rect(430, 290, 24, 40, shade(Ramp::brown, 60));
  c.rect(140, 230, 18, 80, shade(Ramp::brown, 80));
  c.ellipse(149, 210, 46, 40, shade(Ramp::green, 90));
  std::string_view line1 = "THE SAMPLE VALE";
  text(c, (640 - text_width(line1, 6)) / 2, 60, line1, 6, INK_NEAR_WHITE);
  std::string_view line2 = "A QUODDLE WORLD";
  text(c, (640 - text_width(line2, 3)) / 2, 110, line2, 3, INK_GOLD);
  return c.picture();
}

SDLSurfacePtr dusk_palette_picture() {
  // A grid of 16 x 16 blocks, each 4 pixels wide, shows the palette. The formula yields only
  // entries 1 to 254, so the last two blocks repeat 1 and 2.
  Canvas c(64, 64, INK_BLACK);
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++) c.dot(x, y, static_cast<uint8_t>(1 + (y / 4 * 16 + x / 4) % 254));
  return c.picture(dusk_palette());
}

// ---- sprite frames ----

// Keypad direction to a unit step (x right, y down).
static void dir_step(int dir, int& dx, int& dy) {
  // Each comparison counts as 0 or 1, so direction 9 gives dx = 1 and dy = -1. Numbers outside the
  // eight directions, such as 5 or 0, give no step.
  dx = (dir == 3 || dir == 6 || dir == 9) - (dir == 1 || dir == 4 || dir == 7);
  dy = (dir == 1 || dir == 2 || dir == 3) - (dir == 7 || dir == 8 || dir == 9);
}

static void figure(Canvas& c, int dir, int frame, Ramp body, Ramp hair) {
  int dx, dy;
  dir_step(dir, dx, dy);
  int w = c.w, h = c.h;
  // Frame 0 stands still. Later frames alternate between a tenth of the width one way and the
  // other, and the legs take it with opposite signs to make a stride.
  int swing = (frame % 2 == 0 ? 1 : -1) * (frame > 0 ? w / 10 : 0);
  int hip = h * 7 / 10;
  // Legs, body, arms, head; the face looks where the figure goes.
  c.rect(w / 2 - w / 5 + swing, hip, w / 7, h - hip - 1, shade(Ramp::brown, 60));
  c.rect(w / 2 + w / 14 - swing, hip, w / 7, h - hip - 1, shade(Ramp::brown, 70));
  c.ellipse(w / 2, h / 2, w / 4, h / 5, shade(body, 130));
  c.rect(w / 2 - w / 4 - 2, h / 2 - h / 10 - swing / 2, 3, h / 4, shade(body, 90));
  c.rect(w / 2 + w / 4, h / 2 - h / 10 + swing / 2, 3, h / 4, shade(body, 90));
  // At least 3, so that a very small figure still has a visible head.
  int head = std::max(3, w / 5);
  c.ellipse(w / 2, h / 4, head, head, shade(Ramp::skin, 170));
  // The hair is moved against the walking direction and covers the back of the head. It has to be
  // drawn after the skin and before the eyes.
  c.ellipse(w / 2 - dx, h / 4 - head / 2 - dy, head, head / 2, shade(hair, 60));
  // Eyes are left out when the figure goes up, since it then shows its back.
  if (dy >= 0) {
    c.dot(w / 2 - head / 3 + dx * head / 2, h / 4 + 1, INK_BLACK);
    c.dot(w / 2 + head / 3 + dx * head / 2, h / 4 + 1, INK_BLACK);
  }
}

static void creature(Canvas& c, int dir, int frame, bool pig) {
  int dx, dy;
  dir_step(dir, dx, dy);
  int w = c.w, h = c.h;
  int bob = frame % 2;
  if (pig) {
    // The parity of leg plus frame lowers two legs at a time by one pixel, and the pairs swap
    // every frame.
    for (int leg = 0; leg < 4; leg++)
      c.rect(w / 5 + leg * w / 6, h * 2 / 3 + (leg + frame) % 2, 4, h / 4, shade(Ramp::skin, 120));
    c.ellipse(w / 2, h / 2 + bob, w * 2 / 5, h / 3, shade(Ramp::skin, 220));
    c.ellipse(w / 2 + dx * w / 3, h / 2 - h / 8 + dy * 3, w / 7, h / 6, shade(Ramp::red, 200));
    c.dot(w / 2 + dx * w / 4 - 2, h / 3, INK_BLACK);
    c.dot(w / 2 + dx * w / 4 + 2, h / 3, INK_BLACK);
  } else {
    // On odd frames the centre rises by 2 while the half height grows by 2, so the slime stretches
    // upwards and its base stays on the ground.
    c.ellipse(w / 2, h * 3 / 5 - bob * 2, w / 2 - 2, h / 3 + bob * 2, shade(Ramp::green, 170));
    c.ellipse(w / 2 - w / 6 + dx * 3, h / 2 + dy * 2, 4, 5, INK_NEAR_WHITE);
    c.ellipse(w / 2 + w / 6 + dx * 3, h / 2 + dy * 2, 4, 5, INK_NEAR_WHITE);
    c.dot(w / 2 - w / 6 + dx * 4, h / 2 + dy * 3, INK_BLACK);
    c.dot(w / 2 + w / 6 + dx * 4, h / 2 + dy * 3, INK_BLACK);
  }
}

static void panel(Canvas& c, Ramp tint, char label) {
  // Drawn from back to front: a dark rim, the lighter face, then bright lines on the top and left
  // that make the panel look raised.
  c.rect(0, 0, c.w, c.h, shade(tint, 60));
  c.rect(2, 2, c.w - 4, c.h - 4, shade(tint, 120));
  c.rect(2, 2, c.w - 4, 1, shade(tint, 200));
  c.rect(2, 2, 1, c.h - 4, shade(tint, 200));
  if (label != 0) {
    // The largest scale at which the 3 x 5 glyph keeps a margin of one font pixel on each side,
    // and never below 1, so a tiny panel still gets its label.
    int scale = std::max(1, std::min(c.w / 5, c.h / 7));
    text(c, (c.w - 3 * scale) / 2, (c.h - 5 * scale) / 2, std::string(1, label), scale, INK_NEAR_WHITE);
  }
}

// A frame drawn over a picture of the same size: only its rim is inked, the
// middle keeps the canvas's key colour so the picture shows through.
static void ring(Canvas& c, Ramp tint) {
  const int rim = 3;
  for (int y = 0; y < c.h; y++)
    for (int x = 0; x < c.w; x++) {
      // Distance to the nearest border, 0 on the outermost line. Of the three inked lines the
      // middle one is lighter, which gives the rim its rounded look.
      int edge = std::min({x, y, c.w - 1 - x, c.h - 1 - y});
      if (edge < rim) c.dot(x, y, shade(tint, edge == 1 ? 230 : 120));
    }
}

// The part of the menu backdrop (a dark panel with a light rim, see
// MENU_BACKDROP) that falls on a piece drawn at screen (left, top); the
// rest of the piece keeps the key colour.
static void menu_piece(Canvas& c, int left, int top) {
  const SDL_Rect& b = MENU_BACKDROP;
  for (int y = 0; y < c.h; y++)
    for (int x = 0; x < c.w; x++) {
      // Pixel positions are converted to backdrop coordinates, so the border depends on the whole
      // backdrop and not on the single piece. Pieces drawn side by side therefore join without a
      // seam.
      int sx = left + x - b.x, sy = top + y - b.y;
      if (sx < 0 || sy < 0 || sx >= b.w || sy >= b.h) continue;
      int edge = std::min({sx, sy, b.w - 1 - sx, b.h - 1 - sy});
      // The outer 2 pixels are dark brown, the next 4 sand, and everything further in dark blue.
      uint8_t ink = edge < 2 ? shade(Ramp::brown, 50) : edge < 6 ? shade(Ramp::sand, 190) : shade(Ramp::blue, 24);
      c.dot(x, y, ink);
    }
}

// Starts from a canvas in the key colour, black for archive frames and white for loose ones, and
// draws the look over it. Whatever the look leaves untouched keeps that key colour.
SDLSurfacePtr sprite_frame(const FrameSpec& s, int dir, int frame, bool archive) {
  Canvas c(s.w, s.h, archive ? INK_BLACK : INK_WHITE);
  int w = s.w, h = s.h;
  switch (s.look) {
    case Look::hero:
      figure(c, dir, frame, Ramp::blue, Ramp::brown);
      break;
    case Look::villager:
      figure(c, dir, frame, s.tint, Ramp::grey);
      break;
    case Look::pig:
      creature(c, dir, frame, true);
      break;
    case Look::slime:
      creature(c, dir, frame, false);
      break;
    case Look::pointer:
      // Each row is as long as its share of the height, which makes a triangle with its tip at the
      // top left. Every third row takes the darker fire colour.
      for (int y = 0; y < h; y++) c.rect(0, y, std::max(1, y * w / h), 1, y % 3 ? INK_GOLD : shade(Ramp::fire, 200));
      break;
    case Look::sword:
      c.line(w / 5, h * 4 / 5, w * 4 / 5, h / 5, shade(Ramp::stone, 230));
      c.line(w / 5 + 1, h * 4 / 5, w * 4 / 5 + 1, h / 5, shade(Ramp::stone, 180));
      c.line(w / 5, h / 2 + h / 6, w / 3 + w / 6, h * 9 / 10, INK_GOLD);
      c.ellipse(w / 6, h * 5 / 6, 2, 2, shade(Ramp::brown, 90));
      break;
    case Look::magic:
      c.ellipse(w / 2, h / 2, w / 3, h / 3, shade(Ramp::purple, 100 + frame * 20));
      c.ellipse(w / 2 - 2, h / 2 - 2, w / 8, h / 8, shade(Ramp::purple, 240));
      break;
    case Look::fireball: {
      int dx, dy;
      dir_step(dir, dx, dy);
      // Drawn from the tail to the head, so the largest and brightest ball ends up on top. The
      // smaller ones trail behind, against the direction of flight.
      for (int i = 3; i >= 0; i--)
        c.ellipse(w / 2 - dx * i * w / 10, h / 2 - dy * i * h / 10, w / 4 - i, h / 4 - i,
                  shade(Ramp::fire, 120 + (3 - i) * 40 + frame * 5));
      break;
    }
    case Look::house:
      c.rect(w / 10, h * 2 / 5, w * 4 / 5, h * 3 / 5 - 1, shade(Ramp::sand, 150));
      // The gable widens downwards around the middle. For a frame of 100 x 100 the last row, i =
      // 39, starts at 7 and is 86 wide, a little wider than the walls of 80.
      for (int i = 0; i < h * 2 / 5; i++)
        c.rect(w / 2 - i * w / h - 4, i, 2 * (i * w / h) + 8, 1, shade(Ramp::red, 100 + i));
      c.rect(w / 2 - w / 12, h - h / 4, w / 6, h / 4 - 1, shade(Ramp::brown, 60));
      c.rect(w / 5, h / 2 + 4, w / 8, w / 8, shade(Ramp::blue, 200));
      c.rect(w * 4 / 5 - w / 8, h / 2 + 4, w / 8, w / 8, shade(Ramp::blue, 200));
      break;
    case Look::tree:
      c.rect(w / 2 - w / 10, h / 2, w / 5, h / 2 - 1, shade(Ramp::brown, 80));
      c.ellipse(w / 2, h / 3, w / 2 - 1, h / 3, shade(Ramp::green, 80));
      c.ellipse(w / 2 - w / 8, h / 4, w / 4, h / 6, shade(Ramp::green, 150));
      break;
    case Look::fountain:
      c.ellipse(w / 2, h * 3 / 4, w / 2 - 1, h / 5, shade(Ramp::stone, 140));
      c.ellipse(w / 2, h * 3 / 4 - 2, w / 2 - 6, h / 8, shade(Ramp::blue, 130));
      for (int j = 0; j < 5; j++) {
        int x = w / 2 + (j - 2) * w / 10;
        // Three jet heights are handed round among the five jets, so the animation repeats after
        // three frames.
        int top = h / 6 + ((j + frame) % 3) * h / 12;
        c.line(w / 2, h / 2, x, top, shade(Ramp::blue, 220));
      }
      c.rect(w / 2 - 3, h / 2, 6, h / 4, shade(Ramp::stone, 180));
      break;
    case Look::door: {
      c.rect(0, 0, w, h, shade(Ramp::brown, 40));
      // Frame 1 is closed and each later frame uncovers another sixth of the width from the left.
      // At width 60, frame 4 leaves a leaf of 60 - 4 - 30 = 26.
      int open = (frame - 1) * w / 6;
      c.rect(2 + open, 2, std::max(0, w - 4 - open), h - 2, shade(Ramp::brown, 120));
      c.dot(w - 6, h / 2, INK_GOLD);
      break;
    }
    case Look::rock:
      c.ellipse(w / 2, h / 2 + 2, w / 2 - 1, h / 2 - 3, shade(Ramp::stone, 110));
      c.ellipse(w / 2 - w / 6, h / 3, w / 6, h / 6, shade(Ramp::stone, 190));
      break;
    case Look::blood:
      for (int i = 0; i < 6 + frame * 3; i++) {
        // Spots come from the hash of frame, direction and index. Dividing by 7 before the second
        // remainder keeps the height from simply following the position across.
        uint32_t hh = hash(frame, dir, i);
        c.ellipse(static_cast<int>(hh % w), static_cast<int>(hh / 7 % h), 1 + frame, 1 + frame, shade(Ramp::red, 90));
      }
      break;
    case Look::panel:
      panel(c, s.tint, s.label);
      break;
    case Look::digit:
      // The glyph scale is a quarter of the width, so a frame narrower than 4 pixels shows no
      // digit.
      text(c, (w - 3 * (w / 4)) / 2, (h - 5 * (w / 4)) / 2, std::string(1, s.label), w / 4, INK_GOLD);
      break;
    case Look::arrow: {
      // Over seven frames the sign slides from 3 pixels left of centre to 3 right while its level
      // rises from 150 to 234, then starts again.
      int step = frame % 7;
      text(c, (w - 9) / 2 + (step - 3), (h - 15) / 2, std::string(1, s.label), 3, shade(Ramp::fire, 150 + step * 14));
      break;
    }
    case Look::gem:
      c.ellipse(w / 2, h / 2, w / 3, h / 2 - 2, shade(Ramp::red, 120 + frame * 15));
      c.ellipse(w / 2 - 2, h / 3, 2, 2, INK_NEAR_WHITE);
      break;
    // A floor plate: raised in frame 1, pressed flush in frame 2.
    case Look::plate: {
      // In frame 1 the dark base sits 3 pixels lower and the top face is 3 shorter, so a strip of
      // the base shows beneath it as the plate's side.
      int lift = frame == 1 ? 3 : 0;
      c.rect(1, 1 + lift, w - 2, h - 2 - lift, shade(Ramp::stone, 70));
      c.rect(3, 1, w - 6, h - 4 - lift, shade(Ramp::stone, frame == 1 ? 190 : 130));
      break;
    }
    case Look::shadow:
      c.ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1, shade(Ramp::grey, 30));
      break;
    case Look::ring:
      ring(c, s.tint);
      break;
    case Look::menu:
      menu_piece(c, s.left, s.top);
      break;
  }
  return c.picture();
}

}  // namespace sample
