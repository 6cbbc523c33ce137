// The surfaces' own copy and fill loops against SDL's blitter and fill on
// twin pictures: every clip case, keyed and unkeyed, 8-bit and true colour,
// run-length encoded and plain sources, odd widths; results compared byte
// for byte, padding bytes included, with the rectangle SDL hands back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "IOGfxSurfaceSW.h"

namespace {

// The name only labels failure messages. The two formats cover one byte a pixel with a palette,
// and four bytes a pixel of which the top one is padding.
struct Format {
  Uint32 format;
  const char* name;
};
const Format FORMATS[] = {{SDL_PIXELFORMAT_INDEX8, "8-bit"}, {SDL_PIXELFORMAT_RGB888, "true colour"}};

// No other source pixel has the key's value: the remaining indices start at 20, and the remaining
// true-colour pixels have blue 77, or white with a set padding byte.
constexpr Uint32 KEY_INDEX = 7;
constexpr Uint32 KEY_XRGB = 0x00FFFFFF;

// The casts wrap red and blue at 256, so entry 60 is (44, 195, 180). Green differs for every
// index, so no two entries share a colour and a nearest-colour search has one exact match.
SDL_Color palette_colour(int i) {
  return {static_cast<Uint8>(i * 5), static_cast<Uint8>(255 - i), static_cast<Uint8>(i * 3), 255};
}

// A picture whose pixel (x, y) is value(x, y), with its own palette object
// of the same colours in 8-bit, as every loaded picture has.
template <typename Value>
SDL_Surface* make_picture(Uint32 format, int w, int h, Value value) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format);
  if (s->format->palette != nullptr) {
    SDL_Color colours[256];
    for (int i = 0; i < 256; i++) colours[i] = palette_colour(i);
    SDL_SetPaletteColors(s->format->palette, colours, 0, 256);
  }
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
      Uint32 v = value(x, y);
      // Copies the low byte of the value in 8-bit (on a little-endian machine) and all four bytes
      // in true colour, so the padding byte is stored as given.
      std::memcpy(p, &v, s->format->BytesPerPixel);
    }
  return s;
}

// Source pixels: key runs of varying length, and in true colour pixels of
// the key's colour with a set padding byte, which SDL does not take as key.
Uint32 source_value(Uint32 format, int x, int y) {
  // In row 0 columns 0, 3, 5, 8 and 10 are among the key pixels; in row 1 columns 0 and 1 are. The
  // x == 0 term makes each row begin with a key pixel, so a copy has to skip before it writes
  // anything.
  const bool key = (x * 7 + y * 3) % 5 < 2 || x == 0;
  if (format == SDL_PIXELFORMAT_INDEX8) return key ? KEY_INDEX : static_cast<Uint32>(20 + (x + 2 * y) % 200);
  if (key) return KEY_XRGB;
  // Pixel (7, 0) is one of these, 0xABFFFFFF. A key test that masks the padding away would leave
  // it out, and the comparison would show the background there.
  if ((x + y) % 7 == 0) return 0xAB000000u | KEY_XRGB;
  // Every third diagonal carries padding 0x5A, so a copy that clears or invents the fourth byte
  // fails. Pixel (2, 1) becomes 0x5A120B4D: padding 0x5A, red 18, green 11, blue 77.
  return ((x + y) % 3 == 0 ? 0x5A000000u : 0u) | static_cast<Uint32>(x * 9) << 16 | static_cast<Uint32>(y * 11) << 8 |
         77;
}

// Indices 100 to 149 and padding 0x11 do not occur in the source pictures used here, so a target
// byte shows whether it was copied or left alone.
Uint32 background_value(Uint32 format, int x, int y) {
  if (format == SDL_PIXELFORMAT_INDEX8) return static_cast<Uint32>(100 + (x * 3 + y) % 50);
  return 0x11000000u | static_cast<Uint32>(x) << 16 | static_cast<Uint32>(y) << 8 | 5;
}

// Without `keyed` the pixels of the key's value are still there but count as ordinary ones. `rle`
// only asks for the encoding; SDL does it at a later blit, which encode() brings about.
SDL_Surface* make_source(Uint32 format, int w, int h, bool keyed, bool rle) {
  SDL_Surface* s = make_picture(format, w, h, [format](int x, int y) { return source_value(format, x, y); });
  if (keyed) SDL_SetColorKey(s, SDL_TRUE, format == SDL_PIXELFORMAT_INDEX8 ? KEY_INDEX : KEY_XRGB);
  if (rle) SDL_SetSurfaceRLE(s, 1);
  return s;
}

SDL_Surface* make_background(Uint32 format, int w, int h) {
  return make_picture(format, w, h, [format](int x, int y) { return background_value(format, x, y); });
}

// Encodes a run-length source now, as its first copy through SDL does.
void encode(SDL_Surface* s) {
  // One pixel is enough: SDL prepares, and so encodes, the whole source for any blit that is not
  // clipped away entirely.
  SDL_Surface* sink = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, s->format->BitsPerPixel, s->format->format);
  // With the source's own palette on the sink the 8-bit blit needs no colour translation.
  if (sink->format->palette != nullptr) SDL_SetSurfacePalette(sink, s->format->palette);
  SDL_BlitSurface(s, nullptr, sink, nullptr);
  SDL_FreeSurface(sink);
}

// The first differing byte of the two pictures' rows, or "".
std::string first_difference(SDL_Surface* a, SDL_Surface* b) {
  // Stops at the picture's width, because the bytes between it and the pitch belong to no pixel.
  // Both pictures must have the same size and format, and neither may be run-length encoded, since
  // their pixels are read without a lock.
  const int row_bytes = a->w * a->format->BytesPerPixel;
  for (int y = 0; y < a->h; y++) {
    const Uint8* ra = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
    const Uint8* rb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
    for (int i = 0; i < row_bytes; i++)
      if (ra[i] != rb[i])
        return "pixel " + std::to_string(i / a->format->BytesPerPixel) + "," + std::to_string(y) + " byte " +
               std::to_string(i % a->format->BytesPerPixel) + ": " + std::to_string(ra[i]) + " vs SDL " +
               std::to_string(rb[i]);
  }
  return "";
}

std::string describe(const SDL_Rect* r) {
  if (r == nullptr) return "NULL";
  return std::to_string(r->x) + "," + std::to_string(r->y) + " " + std::to_string(r->w) + "x" + std::to_string(r->h);
}

bool same_rect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// A row of 17 pixels leaves one over after blocks of 2, 4, 8 or 16, which exercises the tail of a
// copy loop. The target is larger, so a whole source also fits inside it: at (5, 4) it ends before
// column 22 and row 15.
constexpr int SRC_W = 17;
constexpr int SRC_H = 11;
constexpr int DST_W = 41;
constexpr int DST_H = 29;

// Source rectangles: whole, inside with odd widths, reaching before and past
// the picture on each side, empty and negative.
const SDL_Rect SOURCE_RECTS[] = {{0, 0, SRC_W, SRC_H}, {3, 2, 7, 5},     {1, 1, 13, 9},  {-4, -3, 9, 8},
                                 {10, 6, 20, 20},      {-5, -5, 40, 40}, {0, 0, 0, 5},   {2, 2, -3, 4},
                                 {SRC_W, 0, 4, 4},     {0, SRC_H, 4, 4}, {16, 10, 1, 1}, {-20, 0, 10, 10}};
// Target positions (the size is ignored): inside, across each edge, outside.
const SDL_Point TARGETS[] = {{0, 0},     {5, 4},     {-6, 3},    {30, 20},  {3, -7},      {DST_W - 1, DST_H - 1},
                             {DST_W, 0}, {0, DST_H}, {-40, -40}, {39, -10}, {1 << 30, 5}, {-(1 << 30), 5}};
// Clip rectangles of the target: none, inner, one edge, empty.
const SDL_Rect CLIPS[] = {{0, 0, DST_W, DST_H}, {4, 3, 23, 15}, {0, 10, DST_W, 5}, {13, 0, 1, DST_H}, {5, 5, 0, 0}};

// Keyed runs blit(), which leaves out pixels of the source's key; NoKey runs blitNoColorKey(),
// which copies them too.
enum class Copy { Keyed, NoKey };

// Runs one copy on the engine's surfaces and on SDL twins; the unkeyed copy's
// reference is SDL's blit with the key switched off.
void expect_same_as_sdl(Uint32 format, Copy copy, bool keyed_source, bool rle, const SDL_Rect* from,
                        const SDL_Point* to, const SDL_Rect& clip) {
  IOGfxSurfaceSW source(make_source(format, SRC_W, SRC_H, keyed_source, rle));
  // The engine's source keeps its key even for the unkeyed copy, so that copy has to ignore a key
  // that is really set. Only the twin goes without.
  SDL_Surface* reference_source = make_source(format, SRC_W, SRC_H, keyed_source && copy == Copy::Keyed, rle);
  // Both sources are encoded before the compared copy, so that the engine meets an already encoded
  // picture and not one merely marked for encoding.
  if (rle) {
    encode(source.image);
    encode(reference_source);
  }
  IOGfxSurfaceSW target(make_background(format, DST_W, DST_H));
  SDL_Surface* reference = make_background(format, DST_W, DST_H);
  SDL_SetClipRect(target.image, &clip);
  SDL_SetClipRect(reference, &clip);

  // SDL ignores the size on the way in and writes the clipped rectangle back. With 999 in both
  // fields, a copy that uses the size or forgets to hand it back is noticed.
  SDL_Rect at{to != nullptr ? to->x : 0, to != nullptr ? to->y : 0, 999, 999};
  SDL_Rect reference_at = at;
  int result = copy == Copy::Keyed ? target.blit(&source, from, to != nullptr ? &at : nullptr)
                                   : target.blitNoColorKey(&source, from, to != nullptr ? &at : nullptr);
  int expected = SDL_BlitSurface(reference_source, from, reference, to != nullptr ? &reference_at : nullptr);

  const std::string where = std::string(SDL_GetPixelFormatName(format)) + (copy == Copy::Keyed ? " keyed" : " no key") +
                            (keyed_source ? " key set" : " no key set") + (rle ? " RLE" : "") + " from " +
                            describe(from) + " to " + (to != nullptr ? describe(&at) : "NULL") + " clip " +
                            describe(&clip);
  EXPECT_EQ(result, expected) << where;
  if (to != nullptr) {
    EXPECT_TRUE(same_rect(at, reference_at))
        << where << ": got " << describe(&at) << ", SDL " << describe(&reference_at);
  }
  // Compares the whole target and not just the rectangle, so a write outside the clip is found as
  // well.
  EXPECT_EQ(first_difference(target.image, reference), "") << where;
  SDL_FreeSurface(reference);
  SDL_FreeSurface(reference_source);
}

}  // namespace

// Each combination of format, copy, key and encoding makes 5 x (12 x 12 + 3) = 735 copies, each on
// freshly made pictures, so no case inherits pixels from another.
TEST(BlitLikeSdl, EveryClipCaseGivesSdlsPixelsAndRectangle) {
  for (const Format& f : FORMATS)
    for (Copy copy : {Copy::Keyed, Copy::NoKey})
      for (bool keyed_source : {true, false})
        for (bool rle : {false, true}) {
          // Without a key these opaque pictures have no transparent runs to encode, so the case
          // would only repeat the plain one.
          if (rle && !keyed_source) continue;
          for (const SDL_Rect& clip : CLIPS) {
            for (const SDL_Rect& from : SOURCE_RECTS)
              for (const SDL_Point& to : TARGETS)
                expect_same_as_sdl(f.format, copy, keyed_source, rle, &from, &to, clip);
            // A null source means the whole picture, a null target the top left corner with no
            // rectangle handed back. SOURCE_RECTS[3] starts at (-4, -3) with 9x8, so without a
            // target its remaining 5x5 pixels land at (4, 3).
            expect_same_as_sdl(f.format, copy, keyed_source, rle, nullptr, nullptr, clip);
            expect_same_as_sdl(f.format, copy, keyed_source, rle, nullptr, &TARGETS[2], clip);
            expect_same_as_sdl(f.format, copy, keyed_source, rle, &SOURCE_RECTS[3], nullptr, clip);
          }
          // Ends after the first failing combination, once all its clips have run, instead of
          // repeating the failure for the others.
          if (HasFailure()) return;
        }
}

// Each change makes a plain byte copy wrong. It is applied to the engine's source and to the twin
// alike, and the results must still agree.
TEST(BlitLikeSdl, DifferentPalettesAndModulatedSourcesGoThroughSdl) {
  struct Case {
    const char* name;
    void (*change)(SDL_Surface* source);
  };
  const Case cases[] = {
      {"different palette",
       [](SDL_Surface* s) {
         static const SDL_Color other{1, 2, 3, 255};
         // Only entry 30 changes. Source pixel (8, 1) has that index, so its new colour must be
         // matched to the target's palette instead of its index being copied. True colour has no
         // palette, which leaves an ordinary keyed copy.
         if (s->format->palette != nullptr) SDL_SetPaletteColors(s->format->palette, &other, 30, 1);
       }},
      {"alpha modulation", [](SDL_Surface* s) { SDL_SetSurfaceAlphaMod(s, 100); }},
      {"colour modulation", [](SDL_Surface* s) { SDL_SetSurfaceColorMod(s, 255, 128, 255); }},
      {"blending", [](SDL_Surface* s) { SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND); }},
  };
  for (const Format& f : FORMATS)
    for (const Case& c : cases) {
      IOGfxSurfaceSW source(make_source(f.format, SRC_W, SRC_H, true, false));
      SDL_Surface* reference_source = make_source(f.format, SRC_W, SRC_H, true, false);
      c.change(source.image);
      c.change(reference_source);
      IOGfxSurfaceSW target(make_background(f.format, DST_W, DST_H));
      SDL_Surface* reference = make_background(f.format, DST_W, DST_H);
      SDL_Rect at{5, 4, 0, 0}, reference_at = at;
      EXPECT_EQ(target.blit(&source, nullptr, &at),
                SDL_BlitSurface(reference_source, nullptr, reference, &reference_at));
      EXPECT_EQ(first_difference(target.image, reference), "") << f.name << ", " << c.name;
      SDL_FreeSurface(reference);
      SDL_FreeSurface(reference_source);
    }
}

TEST(FillLikeSdl, EveryRectangleAndClipGivesSdlsPixels) {
  const SDL_Rect rects[] = {{0, 0, DST_W, DST_H}, {3, 2, 7, 5}, {-4, -3, 9, 8},
                            {30, 20, 40, 40},     {5, 5, 0, 3}, {5, 5, -2, 3},
                            {DST_W, 0, 3, 3},     {1, 1, 1, 1}, {-100, -100, 1000, 1000}};
  for (const Format& f : FORMATS)
    for (const SDL_Rect& clip : CLIPS)
      for (int r = -1; r < static_cast<int>(std::size(rects)); r++) {
        // Index -1 stands for the null rectangle, which fills the whole clip area.
        const SDL_Rect* rect = r < 0 ? nullptr : &rects[r];
        IOGfxSurfaceSW target(make_background(f.format, DST_W, DST_H));
        SDL_Surface* reference = make_background(f.format, DST_W, DST_H);
        SDL_SetClipRect(target.image, &clip);
        SDL_SetClipRect(reference, &clip);
        // In 8-bit SDL_MapRGB picks the nearest palette entry, and fillRect has to arrive at the
        // same index. In true colour the value is 0x000AC81E, so the background's padding 0x11
        // must become 0.
        EXPECT_EQ(target.fillRect(rect, 10, 200, 30),
                  SDL_FillRect(reference, rect, SDL_MapRGB(reference->format, 10, 200, 30)));
        EXPECT_EQ(first_difference(target.image, reference), "")
            << f.name << " rect " << describe(rect) << " clip " << describe(&clip);
        SDL_FreeSurface(reference);
      }
}

// The plain and the encoded picture start with equal pixels, so every stretch of one must equal
// the same stretch of the other.
TEST(StretchOfEncodedPicture, EqualsTheStretchOfThePlainPictureAndSeesLaterDrawing) {
  for (const Format& f : FORMATS) {
    IOGfxSurfaceSW plain(make_source(f.format, SRC_W, SRC_H, true, false));
    IOGfxSurfaceSW encoded(make_source(f.format, SRC_W, SRC_H, true, true));
    encode(encoded.image);
    // Confirms that SDL really encoded the picture; otherwise the test would compare two plain
    // ones and prove nothing.
    ASSERT_TRUE(encoded.image->flags & SDL_RLEACCEL) << f.name;
    IOGfxSurfaceSW a(make_background(f.format, DST_W, DST_H));
    IOGfxSurfaceSW b(make_background(f.format, DST_W, DST_H));
    // Starting at -3 the stretched picture crosses the left edge, so clipping is covered too. Each
    // call gets its own rectangle, as it may be changed.
    SDL_Rect to_a{-3, 2, 30, 20}, to_b = to_a;
    ASSERT_EQ(a.blitStretch(&plain, nullptr, &to_a), 0);
    ASSERT_EQ(b.blitStretch(&encoded, nullptr, &to_b), 0);
    EXPECT_EQ(first_difference(a.image, b.image), "") << f.name;
    EXPECT_TRUE(SDL_HasSurfaceRLE(encoded.image)) << f.name << ": the picture stays encoded";

    // Drawing on either picture shows in the next copy of it.
    IOGfxSurfaceSW patch(make_background(f.format, 5, 5));
    // The patch covers columns and rows 2 to 6 of each source. A decoded copy kept from the first
    // stretch would lack it and fail the last comparison.
    SDL_Rect at_plain{2, 2, 0, 0}, at_encoded = at_plain;
    ASSERT_EQ(plain.blit(&patch, nullptr, &at_plain), 0);
    ASSERT_EQ(encoded.blit(&patch, nullptr, &at_encoded), 0);
    // Sets both rectangles anew, in case the first stretches changed them.
    to_a = to_b = {1, 1, 30, 20};
    ASSERT_EQ(a.blitStretch(&plain, nullptr, &to_a), 0);
    ASSERT_EQ(b.blitStretch(&encoded, nullptr, &to_b), 0);
    EXPECT_EQ(first_difference(a.image, b.image), "") << f.name << " after drawing on the pictures";
  }
}

// A true-colour enlargement blends each output pixel from its own two source
// columns: the middle of a 1.5x stretch falls halfway between its neighbours.
TEST(StretchBilinear, EachOutputColumnBlendsItsOwnNeighbours) {
  const Uint8 greys[4] = {0, 100, 200, 250};
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGB888);
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 4; x++)
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(source->pixels) + y * source->pitch)[x] =
          SDL_MapRGB(source->format, greys[x], greys[x], greys[x]);
  IOGfxSurfaceSW picture(source);
  IOGfxSurfaceSW target(SDL_CreateRGBSurfaceWithFormat(0, 6, 6, 32, SDL_PIXELFORMAT_RGB888));
  SDL_Rect to{0, 0, 6, 6};
  ASSERT_EQ(target.blitStretch(&picture, nullptr, &to), 0);
  std::vector<int> row;
  for (int x = 0; x < 6; x++) {
    Uint8 r, g, b;
    // Any row would do: all source rows are equal, so blending between rows changes nothing.
    SDL_GetRGB(reinterpret_cast<Uint32*>(static_cast<Uint8*>(target.image->pixels) + 2 * target.image->pitch)[x],
               target.image->format, &r, &g, &b);
    row.push_back(r);
  }
  // Output column x samples source position (x + 0.5) * 4 / 6 - 0.5, held within the picture.
  // Column 1 gives 0.5, halfway between 0 and 100, so 50; column 2 gives 1.17, so 116 after
  // truncation; column 4 gives 2.5, so 225. The outer columns fall beyond the first and last
  // centres and keep 0 and 250.
  EXPECT_EQ(row, (std::vector<int>{0, 50, 116, 183, 225, 250}));
}
