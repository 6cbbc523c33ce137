// The own BMP reader against SDL_image: every layout the sample writers and
// fixtures write decodes to the same picture, and everything else (other
// depths, compression, top-down rows, damaged or short files) is declined so
// that SDL_image's answer stands.
#include "ImageLoader.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ImageLoader.h"
#include "harness.h"
#include "io_util.h"
#include "sample_art.h"
#include "sample_frames.h"
#include "sample_writers.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The 1 makes SDL_image close the stream, also on failure. The stream only refers to `bytes`,
// which must stay alive during the call.
SDLSurfacePtr image_decode(const Bytes& bytes) {
  SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return SDLSurfacePtr(IMG_Load_RW(in, 1));
}

// Everything a caller can see of a decoded picture, as text, so a failure
// shows what differed.
std::string describe(SDL_Surface* s) {
  // A declined picture becomes text too, so results can be compared as strings without a null
  // check.
  if (s == nullptr) return "null";
  std::string text = std::string(SDL_GetPixelFormatName(s->format->format)) + " " + std::to_string(s->w) + "x" +
                     std::to_string(s->h) + " pitch " + std::to_string(s->pitch) + " flags " + std::to_string(s->flags);
  Uint32 key = 0;
  // SDL_GetColorKey's return value is part of the text: it is negative without a colour key, which
  // tells "no key" from "key 0".
  text += " key " + std::to_string(SDL_GetColorKey(s, &key)) + "/" + std::to_string(key);
  SDL_BlendMode blend;
  SDL_GetSurfaceBlendMode(s, &blend);
  text += " blend " + std::to_string(blend) + " rle " + std::to_string(SDL_HasSurfaceRLE(s));
  if (SDL_Palette* palette = s->format->palette) {
    text += " colours " + std::to_string(palette->ncolors) + ":";
    for (int i = 0; i < 256; i++) {
      const SDL_Color& c = palette->colors[i];
      text +=
          " " + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
    }
  }
  text += " pixels:";
  const auto* pixels = static_cast<const uint8_t*>(s->pixels);
  // Covers the full pitch, so the padding bytes after each row must match as well.
  for (int i = 0; i < s->pitch * s->h; i++) text += " " + std::to_string(pixels[i]);
  return text;
}

// Writes the bytes to a file and describes what `decode` makes of the open stream. The stream is
// not closed here: that is left to `decode`.
std::string from_file(const harness::TempDir& dir, const Bytes& bytes, SDL_Surface* (*decode)(FILE*)) {
  harness::fs::path file = dir / "picture.bmp";
  sample::write_bytes(file, bytes);
  SDLSurfacePtr image(decode(std::fopen(file.c_str(), "rb")));
  return describe(image.get());
}

// Gives bmp_read_file the shape from_file expects, closing the stream that bmp_read_file leaves
// open.
SDL_Surface* read_and_close(FILE* in) {
  SDL_Surface* image = bmp_read_file(in);
  if (in != nullptr) std::fclose(in);
  return image;
}

// 8-bit pictures of several widths (odd ones have padded rows), with a
// palette of distinct colours and every index used.
std::vector<SDLSurfacePtr> written_variants() {
  std::vector<SDLSurfacePtr> pictures;
  std::vector<SDL_Color> palette;
  for (int i = 0; i < 256; i++)
    palette.push_back({static_cast<Uint8>(i), static_cast<Uint8>(255 - i), static_cast<Uint8>(i * 7), 0});
  for (auto [w, h] : {std::pair{1, 1}, {2, 3}, {3, 2}, {5, 4}, {7, 3}, {50, 50}, {61, 9}}) {
    std::vector<uint8_t> pixels;
    // 37 is odd, so any 256 pixels in a row take all 256 values; the 50 x 50 picture therefore
    // uses every palette index.
    for (int i = 0; i < w * h; i++) pixels.push_back(static_cast<uint8_t>(i * 37 + 11));
    pictures.push_back(sample::indexed_picture(w, h, pixels, palette));
  }
  pictures.push_back(sample::indexed_frame_picture(60, 90, 3));
  pictures.push_back(sample::tileset_picture(7));
  // 24-bit rows of 1, 2, 3 and 4 pixels are 3, 6, 9 and 12 bytes long and need 1, 2, 3 and 0 bytes
  // of padding, which covers each case.
  for (int w : {1, 2, 3, 4, 5, 7, 60}) pictures.push_back(sample::frame_picture({w, w + 2}, w));
  pictures.push_back(sample::tileset_sheet(3));
  return pictures;
}

TEST(BmpReader, WrittenLayoutsDecodeAsSdlImageDoes) {
  harness::TempDir dir;
  for (const SDLSurfacePtr& picture : written_variants()) {
    Bytes bytes = sample::bmp_bytes(picture.get());
    SDLSurfacePtr expected = image_decode(bytes);
    ASSERT_NE(expected, nullptr);
    std::string want = describe(expected.get());
    // One picture goes through four routes, the own reader and the loader, each from memory and
    // from a file, and all must give SDL_image's description.
    SDLSurfacePtr own(bmp_read_memory(bytes));
    ASSERT_NE(own, nullptr) << "declined a " << SDL_GetPixelFormatName(picture->format->format) << " " << picture->w
                            << "x" << picture->h << " picture";
    EXPECT_EQ(describe(own.get()), want);
    EXPECT_EQ(from_file(dir, bytes, read_and_close), want);
    EXPECT_EQ(from_file(dir, bytes, ImageLoader::decode), want);
    SDLSurfacePtr through_loader(ImageLoader::decode(std::span<const uint8_t>(bytes)));
    EXPECT_EQ(describe(through_loader.get()), want);
  }
}

// A BMP put together field by field, for the layouts no writer makes.
struct Layout {
  // The defaults make a valid 4 x 2 8-bit picture, so a case names only the fields in which it
  // differs.
  int w = 4;
  int h = 2;
  int bits = 8;
  uint32_t compression = 0;
  uint32_t colours = 256;
  uint32_t header_size = 40;
  // Left empty, the pixels start right behind the palette.
  std::optional<uint32_t> pixels_at = {};
};

// Writes the headers, a palette and the pixel data. Without `data` it makes up rows of the right
// length; a case with a huge size has to pass its own, since the row loop would otherwise run for
// the declared size.
Bytes handmade(const Layout& l, const Bytes& data = {}) {
  // Up to 8 bits, a colour count of 0 means the full 2^bits entries. Deeper pictures get no
  // palette bytes, even when the header field claims some.
  uint32_t palette = l.bits <= 8 ? (l.colours != 0 ? l.colours : 1u << l.bits) : 0;
  // By default 14 + 40 + 256 * 4 = 1078 bytes.
  Bytes bytes(14 + l.header_size + palette * 4, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  // `bytes` holds just the headers and palette at this point, so its size is the offset of the
  // first pixel.
  put_lsb_uint(bytes, 10, l.pixels_at.value_or(static_cast<uint32_t>(bytes.size())));
  // The fields below stay at their offsets in the 40-byte header. With a 12-byte header some of
  // them fall into the palette, so such a case needs enough colours to make room for them.
  put_lsb_uint(bytes, 14, l.header_size);
  put_lsb_int(bytes, 18, l.w);
  put_lsb_int(bytes, 22, l.h);
  bytes[26] = 1;
  bytes[28] = static_cast<uint8_t>(l.bits);
  put_lsb_uint(bytes, 30, l.compression);
  put_lsb_uint(bytes, 46, l.colours);
  for (uint32_t i = 0; i < palette; i++) {
    // Palette entries are stored as blue, green, red and an unused byte, so entry 2 is blue 2,
    // green 6, red 0.
    bytes[14 + l.header_size + i * 4] = static_cast<uint8_t>(i);
    bytes[14 + l.header_size + i * 4 + 1] = static_cast<uint8_t>(i * 3);
  }
  if (data.empty()) {
    // Rows are rounded up to 4 bytes: 9 pixels of 1 bit give (9 + 31) / 32 * 4 = 4. A negative
    // size counts by its magnitude.
    int stride = (std::abs(l.w) * l.bits + 31) / 32 * 4;
    // The values stay between 0 and 6, within even a 16-colour palette.
    for (int i = 0; i < stride * std::abs(l.h); i++) bytes.push_back(static_cast<uint8_t>(i * 5 % 7));
  } else {
    bytes.insert(bytes.end(), data.begin(), data.end());
  }
  // The file size field comes last, once the pixel data is in.
  put_lsb_uint(bytes, 2, static_cast<uint32_t>(bytes.size()));
  return bytes;
}

Bytes cut(Bytes bytes, std::size_t size) {
  // A size beyond the end leaves the bytes as they are, so a cut never adds zeros.
  bytes.resize(std::min(size, bytes.size()));
  return bytes;
}

// Declined by the own reader; the loader's answer is SDL_image's, from memory
// and from a file.
std::string expect_left_to_sdl_image(const std::string& what, const Bytes& bytes) {
  SCOPED_TRACE(what);
  SDLSurfacePtr own(bmp_read_memory(bytes));
  EXPECT_EQ(own, nullptr);
  harness::TempDir dir;
  EXPECT_EQ(from_file(dir, bytes, read_and_close), "null");
  std::string want = describe(image_decode(bytes).get());
  SDLSurfacePtr through_loader(ImageLoader::decode(std::span<const uint8_t>(bytes)));
  EXPECT_EQ(describe(through_loader.get()), want);
  EXPECT_EQ(from_file(dir, bytes, ImageLoader::decode), want);
  // Handed back so that the caller can also check whether SDL_image made a picture at all; equal
  // answers alone could both be "null".
  return want;
}

TEST(BmpReader, OtherLayoutsAreLeftToSdlImage) {
  // Run-length encoded 8-bit rows: 4 x 2, each row one run, then the end.
  Bytes rle = {4, 5, 0, 0, 4, 6, 0, 1};
  SDLSurfacePtr argb(SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888));
  // Half-transparent, so the case has an alpha channel that matters.
  SDL_FillRect(argb.get(), nullptr, 0x80402010);
  SDLSurfacePtr png_art = sample::frame_picture({5, 5}, 1);
  harness::TempDir dir;
  sample::write_png(dir / "a.png", png_art.get());
  std::string png = harness::read_file(dir / "a.png");
  // Whether SDL_image makes a picture of them, so the fall-back is seen to work.
  const struct {
    const char* what;
    Bytes bytes;
    // False makes no claim: the loader must still agree with SDL_image, but whether that is a
    // picture or null is not checked.
    bool decodes = false;
  } cases[] = {
      {"run-length 8-bit", handmade({.compression = 1}, rle), true},
      {"4-bit", handmade({.bits = 4, .colours = 16}), true},
      {"1-bit", handmade({.w = 9, .bits = 1, .colours = 2}), true},
      {"16-bit", handmade({.bits = 16, .colours = 0})},
      {"32-bit with alpha", sample::bmp_bytes(argb.get()), true},
      {"plain 32-bit", handmade({.bits = 32, .colours = 0})},
      {"top-down 8-bit", handmade({.h = -2}), true},
      {"8-bit with 16 colours", handmade({.colours = 16}), true},
      {"8-bit with 300 colours", handmade({.colours = 300})},
      {"24-bit with a palette", handmade({.bits = 24, .colours = 4})},
      {"larger information header", handmade({.header_size = 108})},
      {"older information header", handmade({.header_size = 12})},
      {"zero width", handmade({.w = 0})},
      {"negative width", handmade({.w = -4})},
      {"zero height", handmade({.h = 0})},
      {"huge picture in a small file", handmade({.w = 0x7fffffff, .h = 0x7fffffff}, {1, 2, 3, 4})},
      {"rows past the end", handmade({.w = 4000, .h = 4000}, {1, 2, 3, 4})},
      {"pixels inside the palette", handmade({.pixels_at = 100})},
      {"pixels past the end", handmade({.pixels_at = 100000})},
      {"not a picture", Bytes(2000, 'B')},
      {"empty", Bytes{}},
      {"a PNG", Bytes(png.begin(), png.end()), true},
  };
  for (const auto& c : cases) {
    std::string got = expect_left_to_sdl_image(c.what, c.bytes);
    EXPECT_TRUE(!c.decodes || got != "null") << c.what << " no longer decodes";
  }
}

// A PNG signature and header chunk (its checksum left zero: the gate reads
// the fields before any decoder would check it), then `padding` bytes.
Bytes png_header(uint32_t w, uint32_t h, uint8_t depth, uint8_t colour_type, std::size_t padding = 0) {
  Bytes bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // PNG numbers are stored with the highest byte first: 20000 is written as 00 00 4E 20.
  for (uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(v >> shift));
  // After the depth and colour type come zeros for compression, filter and interlace, then the
  // four checksum bytes.
  bytes.insert(bytes.end(), {depth, colour_type, 0, 0, 0, 0, 0, 0, 0});
  // The signature and header chunk take 33 bytes, so a padding of 40 gives the 73 bytes named in
  // one of the expected messages.
  bytes.resize(bytes.size() + padding, 0x5A);
  return bytes;
}

// Declared sizes that the bytes cannot back, or that pass any sane size, are
// refused with the reason before a decoder allocates: no allocation comes
// near what the header claims, from memory or from a file.
TEST(PictureGate, OversizedOrUnbackedPicturesAreRefusedBeforeAnyAllocation) {
  // End of the picture at once: run-length rows need no bytes per row.
  const Bytes end_of_picture = {0, 1};
  // `reason` is the exact SDL error, so it also shows which check refused the picture. 9000 x 9000
  // is 81,000,000 pixels, which pass 256 MiB (268,435,456 bytes) only when counted at four bytes
  // each, even for 8-bit and 1-bit pictures. The PNG for that limit is padded so that the check
  // against the file size does not refuse it first.
  const struct {
    const char* what;
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {"3 KB declaring 36 x 65,536,060", handmade({.w = 36, .h = 65536060}, Bytes(2000, 7)),
       "picture declares 36 x 65536060 pixels of 8 bits, more than the 2000 bytes after its header hold"},
      {"rows past the end, top-down", handmade({.w = 4000, .h = -4000}, {1, 2, 3, 4}),
       "picture declares 4000 x 4000 pixels of 8 bits, more than the 4 bytes after its header hold"},
      {"run-length, over 16384 a side", handmade({.w = 16385, .h = 1, .compression = 1}, end_of_picture),
       "picture declares 16385 x 1 pixels, more than 16384 a side"},
      {"run-length, over 256 MiB", handmade({.w = 9000, .h = 9000, .compression = 1}, end_of_picture),
       "picture declares 9000 x 9000 pixels, more than 256 MiB of pixels"},
      {"PNG the file cannot hold", png_header(20000, 20000, 8, 6, 40),
       "picture declares 20000 x 20000 pixels, more than the 73 bytes of the file can hold compressed"},
      {"PNG over 256 MiB", png_header(9000, 9000, 1, 0, 10000),
       "picture declares 9000 x 9000 pixels, more than 256 MiB of pixels"},
      {"another format", Bytes{'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0},
       "Unsupported image format"},
  };
  harness::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    harness::LargestAllocation allocations(64 << 20);
    // Cleared before each decode, or a message left by the previous one could satisfy the
    // comparison.
    SDL_ClearError();
    SDLSurfacePtr from_memory(ImageLoader::decode(std::span<const uint8_t>(c.bytes)));
    EXPECT_EQ(from_memory, nullptr);
    EXPECT_STREQ(SDL_GetError(), c.reason);
    SDL_ClearError();
    EXPECT_EQ(from_file(dir, c.bytes, ImageLoader::decode), "null");
    EXPECT_STREQ(SDL_GetError(), c.reason);
    // Covers both decodes. 1 MiB leaves room for small buffers but is far below the pixels that
    // the oversized headers declare.
    EXPECT_LT(allocations.largest(), std::size_t{1} << 20) << "bytes asked of the allocator";
  }
}

TEST(PictureGate, PicturesAtTheLimitsStillDecode) {
  const Bytes end_of_picture = {0, 1};
  // 16384 itself is allowed, on either side. Run-length data lets two bytes stand for the whole
  // picture, so the check against the file size does not interfere.
  for (const Bytes& bytes : {handmade({.w = 16384, .h = 1, .compression = 1}, end_of_picture),
                             handmade({.w = 1, .h = 16384, .compression = 1}, end_of_picture)}) {
    SDLSurfacePtr image(ImageLoader::decode(std::span<const uint8_t>(bytes)));
    ASSERT_NE(image, nullptr) << SDL_GetError();
    EXPECT_EQ(std::max(image->w, image->h), 16384);
  }
}

TEST(BmpReader, ShortFilesAreDeclined) {
  SDLSurfacePtr art = sample::indexed_frame_picture(7, 5, 1);
  Bytes full = sample::bmp_bytes(art.get());
  // The file header ends at 14, both headers at 54 and the palette at 54 + 1024 = 1078, with cuts
  // just before, at or after these edges. Rows of 7 pixels are padded to 8 bytes, so the last cut
  // removes only a padding byte and must still be declined.
  for (std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{13}, std::size_t{14}, std::size_t{53},
                           std::size_t{54}, std::size_t{1077}, std::size_t{1078}, std::size_t{1079}, full.size() - 1})
    (void)expect_left_to_sdl_image("cut to " + std::to_string(size) + " bytes", cut(full, size));
  SDLSurfacePtr deep = sample::frame_picture({7, 5}, 1);
  Bytes deep_full = sample::bmp_bytes(deep.get());
  // A 24-bit picture has no palette, so its pixels start at 54.
  for (std::size_t size : {std::size_t{53}, std::size_t{54}, std::size_t{55}, deep_full.size() - 1})
    (void)expect_left_to_sdl_image("24-bit cut to " + std::to_string(size) + " bytes", cut(deep_full, size));
}

// Each header byte of a written 8-bit and 24-bit picture, changed in turn:
// whatever the own reader accepts must be exactly SDL_image's picture.
TEST(BmpReader, ChangedHeaderBytesNeverGiveAnotherPicture) {
  SDLSurfacePtr narrow = sample::indexed_frame_picture(7, 3, 1);
  SDLSurfacePtr deep = sample::frame_picture({5, 3}, 1);
  for (const Bytes& original : {sample::bmp_bytes(narrow.get()), sample::bmp_bytes(deep.get())}) {
    // The palette entries are plain data: the headers are the first 54 bytes.
    for (std::size_t at = 0; at < 54; at++)
      for (int change : {0x00, 0x01, 0x80, 0xFF, original[at] ^ 0x01, original[at] ^ 0x80}) {
        Bytes bytes = original;
        // The values are fixed extremes and the original with its lowest or highest bit flipped.
        // Some equal the original byte, in which case the unchanged picture is compared.
        bytes[at] = static_cast<uint8_t>(change);
        SDLSurfacePtr own(bmp_read_memory(bytes));
        // Declining is always allowed, since SDL_image then decides; only an accepted picture can
        // be wrong.
        if (own == nullptr) continue;
        EXPECT_EQ(describe(own.get()), describe(image_decode(bytes).get())) << "byte " << at << " = " << change;
      }
  }
}

TEST(BmpReader, FileIsReadFromTheStreamPositionAndLeftThere) {
  SDLSurfacePtr art = sample::indexed_frame_picture(9, 4, 2);
  Bytes bytes = sample::bmp_bytes(art.get());
  // 37 filler bytes come before the picture, so offsets counted from the start of the file instead
  // of the stream position would read the filler.
  Bytes file_bytes(37 + bytes.size(), 0xAB);
  std::copy(bytes.begin(), bytes.end(), file_bytes.begin() + 37);
  harness::TempDir dir;
  sample::write_bytes(dir / "packed.bin", file_bytes);
  FILE* in = std::fopen((dir / "packed.bin").c_str(), "rb");
  ASSERT_NE(in, nullptr);
  ASSERT_EQ(std::fseek(in, 37, SEEK_SET), 0);
  SDLSurfacePtr own(bmp_read_file(in));
  // The position is put back even after a successful read, so another decoder could be given the
  // same stream.
  EXPECT_EQ(std::ftell(in), 37);
  std::fclose(in);
  EXPECT_EQ(describe(own.get()), describe(image_decode(bytes).get()));
}

TEST(BmpReader, StreamsThatAreNoFilesAreDeclined) {
  EXPECT_EQ(bmp_read_file(nullptr), nullptr);
  // A pipe cannot seek, so the reader could not return to where it started and has to decline it.
  FILE* pipe_in = popen("true", "r");
  ASSERT_NE(pipe_in, nullptr);
  EXPECT_EQ(bmp_read_file(pipe_in), nullptr);
  // A stream from popen must be closed with pclose, which also waits for the child process.
  pclose(pipe_in);
}

}  // namespace
