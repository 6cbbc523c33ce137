// The blit format and the pictures made in it. Every picture first passes
// the size gate, then the own reader of plain BMP files, and only then
// SDL_image's BMP or PNG decoder; the caller's open file is closed on every
// path. Never uploads or draws onto screen buffers.
#include "ImageLoader.h"

#include <SDL_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IOGfxPrimitivesSW.h"
#include "gfx.h"
#include "io_util.h"

// ---- Plain BMP pictures -------------------------------------------------------

// File header (14 bytes), the 40-byte information header, the palette.
static constexpr std::size_t PIXELS_OFFSET_AT = 10;
static constexpr std::size_t INFO_AT = 14;
static constexpr uint32_t INFO_SIZE = 40;
static constexpr std::size_t WIDTH_AT = INFO_AT + 4;
static constexpr std::size_t HEIGHT_AT = INFO_AT + 8;
static constexpr std::size_t PLANES_AT = INFO_AT + 12;
static constexpr std::size_t BITS_AT = INFO_AT + 14;
static constexpr std::size_t COMPRESSION_AT = INFO_AT + 16;
static constexpr std::size_t COLOURS_USED_AT = INFO_AT + 32;
static constexpr std::size_t PALETTE_AT = INFO_AT + INFO_SIZE;
static constexpr std::size_t PALETTE_COLOURS = 256;
static constexpr std::size_t PALETTE_ENTRY_SIZE = 4;  // blue, green, red, reserved
static constexpr std::size_t HEAD_SIZE = PALETTE_AT + PALETTE_COLOURS * PALETTE_ENTRY_SIZE;
static constexpr uint32_t UNCOMPRESSED = 0;

namespace {

struct Layout {
  int w;
  int h;
  int bits;
  uint64_t stride;  // bytes per stored row, padded to 4
  uint64_t pixels_at;
};

}  // namespace

// The layout when `head` (the first bytes of a picture of `size` bytes)
// starts a plain BMP whose rows all lie within those `size` bytes.
static std::optional<Layout> plain_layout(std::span<const uint8_t> head, uint64_t size) {
  if (head.size() < PALETTE_AT || head[0] != 'B' || head[1] != 'M') return std::nullopt;
  if (lsb_uint_at(head, INFO_AT) != INFO_SIZE || lsb_short_at(head, PLANES_AT) != 1 ||
      lsb_uint_at(head, COMPRESSION_AT) != UNCOMPRESSED)
    return std::nullopt;
  Layout layout{lsb_int_at(head, WIDTH_AT), lsb_int_at(head, HEIGHT_AT), lsb_short_at(head, BITS_AT), 0,
                lsb_uint_at(head, PIXELS_OFFSET_AT)};
  // A negative height would be a top-down picture: left to SDL_image.
  if (layout.w <= 0 || layout.h <= 0) return std::nullopt;
  uint32_t colours_used = lsb_uint_at(head, COLOURS_USED_AT);
  uint64_t palette_end = PALETTE_AT;
  if (layout.bits == 8) {
    if (colours_used != 0 && colours_used != PALETTE_COLOURS) return std::nullopt;
    if (head.size() < HEAD_SIZE) return std::nullopt;
    palette_end = HEAD_SIZE;
  } else if (layout.bits != 24 || colours_used != 0) {
    return std::nullopt;
  }
  if (layout.pixels_at < palette_end || layout.pixels_at > size) return std::nullopt;
  layout.stride = (static_cast<uint64_t>(layout.w) * layout.bits + 31) / 32 * 4;
  if (static_cast<uint64_t>(layout.h) > (size - layout.pixels_at) / layout.stride) return std::nullopt;
  return layout;
}

// A picture of the layout's size and format whose every pixel byte the
// caller is about to write, with the file's palette as SDL_image gives it
// (the reserved byte read as opaque). The pixels are not cleared first: the
// picture owns memory allocated as SDL allocates its own, and frees it as
// its own when freed.
static SDL_Surface* new_picture(const Layout& layout, std::span<const uint8_t> head) {
  Uint32 format = layout.bits == 8 ? SDL_PIXELFORMAT_INDEX8 : SDL_PIXELFORMAT_BGR24;
  if (layout.stride > static_cast<uint64_t>(INT_MAX) || static_cast<uint64_t>(layout.h) > SIZE_MAX / layout.stride)
    return nullptr;
  void* pixels = SDL_SIMDAlloc(static_cast<std::size_t>(layout.stride * layout.h));
  if (pixels == nullptr) return nullptr;
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(pixels, layout.w, layout.h, layout.bits,
                                                          static_cast<int>(layout.stride), format);
  if (image == nullptr) {
    SDL_SIMDFree(pixels);
    return nullptr;
  }
  image->flags = (image->flags & ~SDL_PREALLOC) | SDL_SIMD_ALIGNED;
  if (layout.bits == 8) {
    std::array<SDL_Color, PALETTE_COLOURS> colours;
    for (std::size_t i = 0; i < PALETTE_COLOURS; i++) {
      const uint8_t* entry = head.data() + PALETTE_AT + i * PALETTE_ENTRY_SIZE;
      colours[i] = {entry[2], entry[1], entry[0], SDL_ALPHA_OPAQUE};
    }
    SDL_SetPaletteColors(image->format->palette, colours.data(), 0, PALETTE_COLOURS);
  }
  return image;
}

// Stored rows run from the bottom of the picture up.
static Uint8* row_of_stored(SDL_Surface* image, uint64_t stored_row) {
  return gfx_primitives_row(image, static_cast<int>(image->h - 1 - stored_row));
}

SDL_Surface* bmp_read_memory(std::span<const uint8_t> bytes) {
  std::optional<Layout> layout = plain_layout(bytes, bytes.size());
  if (!layout) return nullptr;
  SDL_Surface* image = new_picture(*layout, bytes);
  if (image == nullptr) return nullptr;
  for (uint64_t r = 0; r < static_cast<uint64_t>(layout->h); r++)
    std::memcpy(row_of_stored(image, r), bytes.data() + layout->pixels_at + r * layout->stride, layout->stride);
  return image;
}

// Reads the stored rows into the picture in one piece, then puts them in
// picture order: one large read is far cheaper than a read per row (and
// than scattering the rows in the read, which measured slower).
static bool read_rows(int fd, off_t start, const Layout& layout, SDL_Surface* image) {
  std::size_t size = static_cast<std::size_t>(layout.stride * layout.h);
  auto* pixels = static_cast<Uint8*>(image->pixels);
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = pread(fd, pixels + got, size - got, start + static_cast<off_t>(layout.pixels_at + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  std::vector<Uint8> spare(layout.stride);
  for (uint64_t top = 0, bottom = layout.h - 1; top < bottom; top++, bottom--) {
    Uint8* upper = pixels + top * layout.stride;
    Uint8* lower = pixels + bottom * layout.stride;
    std::memcpy(spare.data(), upper, layout.stride);
    std::memcpy(upper, lower, layout.stride);
    std::memcpy(lower, spare.data(), layout.stride);
  }
  return true;
}

namespace {

// An open regular file read from its stream position on, with positioned
// reads that leave the stream as it was.
struct FileFromHere {
  int fd;
  off_t start;
  uint64_t size;  // bytes from `start` to the end
};

}  // namespace

static std::optional<FileFromHere> file_from_here(FILE* in) {
  int fd = fileno(in);
  off_t start = ftello(in);
  struct stat status;
  if (fd < 0 || start < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < start)
    return std::nullopt;
  return FileFromHere{fd, start, static_cast<uint64_t>(status.st_size - start)};
}

// Up to `head.size()` bytes from the start; the bytes read.
static std::span<const uint8_t> read_head(const FileFromHere& file, std::span<uint8_t> head) {
  ssize_t got = pread(file.fd, head.data(), std::min<uint64_t>(head.size(), file.size), file.start);
  return head.first(got > 0 ? static_cast<std::size_t>(got) : 0);
}

static SDL_Surface* bmp_read_opened(const FileFromHere& file, std::span<const uint8_t> head) {
  std::optional<Layout> layout = plain_layout(head, file.size);
  if (!layout) return nullptr;
  SDL_Surface* image = new_picture(*layout, head);
  if (image == nullptr) return nullptr;
  if (!read_rows(file.fd, file.start, *layout, image)) {
    SDL_FreeSurface(image);
    return nullptr;
  }
  return image;
}

SDL_Surface* bmp_read_file(FILE* in) {
  if (in == nullptr) return nullptr;
  std::optional<FileFromHere> file = file_from_here(in);
  if (!file) return nullptr;
  std::array<uint8_t, HEAD_SIZE> head;
  return bmp_read_opened(*file, read_head(*file, head));
}

// ---- The size gate ------------------------------------------------------------

// Decoders allocate what a header declares before they read a pixel, so a
// few bytes of header could otherwise claim gigabytes. A picture passes only
// when its declared pixel data can come from the bytes present and its size
// stays sane; nothing but BMP and PNG pictures, whose headers the gate
// reads, reaches a decoder at all.
static constexpr uint64_t PICTURE_MAX_SIDE = 16384;
// Measured as 32-bit pixels, the form true colour turns every picture into.
static constexpr uint64_t PICTURE_MAX_BYTES = uint64_t{256} << 20;
static constexpr uint64_t PICTURE_MAX_MIB = PICTURE_MAX_BYTES >> 20;
static constexpr uint64_t TRUE_COLOUR_BYTES = 4;
// No deflate stream expands its bytes more than 1032 times.
static constexpr uint64_t DEFLATE_MAX_EXPANSION = 1032;

// BMP: the information header's size says which layout the fields follow.
static constexpr uint32_t CORE_INFO_SIZE = 12;
static constexpr std::size_t CORE_WIDTH_AT = INFO_AT + 4;
static constexpr std::size_t CORE_HEIGHT_AT = INFO_AT + 6;
static constexpr std::size_t CORE_BITS_AT = INFO_AT + 10;
static constexpr uint32_t BITFIELDS = 3;
static constexpr uint32_t ALPHA_BITFIELDS = 6;
// PNG: the signature, then the header chunk (length, "IHDR", fields).
static constexpr std::array<uint8_t, 8> PNG_SIGNATURE = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
static constexpr std::size_t PNG_CHUNK_TYPE_AT = 12;
static constexpr std::size_t PNG_WIDTH_AT = 16;
static constexpr std::size_t PNG_HEIGHT_AT = 20;
static constexpr std::size_t PNG_DEPTH_AT = 24;
static constexpr std::size_t PNG_COLOUR_TYPE_AT = 25;
// Enough of any picture's start for every field above.
static constexpr std::size_t GATE_HEAD_SIZE = INFO_AT + 20;

namespace {

enum class PictureKind { bmp, png };

struct GateVerdict {
  PictureKind kind = PictureKind::bmp;
  std::string refusal;  // empty: the picture may be decoded
};

}  // namespace

static std::string declared(uint64_t w, uint64_t h) {
  return "picture declares " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
}

// Rows of `row_bytes` each that do not fit in `available` bytes.
static bool rows_exceed(uint64_t h, uint64_t row_bytes, uint64_t available) {
  return row_bytes != 0 && h > available / row_bytes;
}

static std::string size_refusal(uint64_t w, uint64_t h) {
  if (w > PICTURE_MAX_SIDE || h > PICTURE_MAX_SIDE)
    return declared(w, h) + ", more than " + std::to_string(PICTURE_MAX_SIDE) + " a side";
  if (w * h * TRUE_COLOUR_BYTES > PICTURE_MAX_BYTES)
    return declared(w, h) + ", more than " + std::to_string(PICTURE_MAX_MIB) + " MiB of pixels";
  return {};
}

static std::string bmp_refusal(std::span<const uint8_t> head, uint64_t size) {
  uint32_t info_size = lsb_uint_at(head, INFO_AT);
  bool core = info_size == CORE_INFO_SIZE;
  int64_t width = core ? static_cast<uint16_t>(lsb_short_at(head, CORE_WIDTH_AT)) : lsb_int_at(head, WIDTH_AT);
  int64_t height = core ? static_cast<uint16_t>(lsb_short_at(head, CORE_HEIGHT_AT)) : lsb_int_at(head, HEIGHT_AT);
  uint64_t bits = static_cast<uint16_t>(lsb_short_at(head, core ? CORE_BITS_AT : BITS_AT));
  uint32_t compression = core ? UNCOMPRESSED : lsb_uint_at(head, COMPRESSION_AT);
  // Negative sizes are top-down rows (or nonsense the decoder refuses).
  uint64_t w = static_cast<uint64_t>(std::abs(width));
  uint64_t h = static_cast<uint64_t>(std::abs(height));
  // Run-length rows may end early by design; only stored rows have a length.
  if (compression == UNCOMPRESSED || compression == BITFIELDS || compression == ALPHA_BITFIELDS) {
    uint64_t stride = (w * bits + 31) / 32 * 4;
    uint64_t pixels_at = lsb_uint_at(head, PIXELS_OFFSET_AT);
    if (pixels_at == 0) pixels_at = INFO_AT + info_size;
    uint64_t available = size > pixels_at ? size - pixels_at : 0;
    if (rows_exceed(h, stride, available))
      return declared(w, h) + " of " + std::to_string(bits) + " bits, more than the " + std::to_string(available) +
             " bytes after its header hold";
  }
  return size_refusal(w, h);
}

static uint64_t msb_uint_at(std::span<const uint8_t> bytes, std::size_t offset) {
  uint64_t value = 0;
  for (std::size_t i = 0; i < 4 && offset + i < bytes.size(); i++) value = value << 8 | bytes[offset + i];
  return value;
}

static std::string png_refusal(std::span<const uint8_t> head, uint64_t size) {
  // Without its header chunk the decoder refuses the file by itself.
  if (head.size() < PNG_COLOUR_TYPE_AT + 1 || std::memcmp(head.data() + PNG_CHUNK_TYPE_AT, "IHDR", 4) != 0) return {};
  uint64_t w = msb_uint_at(head, PNG_WIDTH_AT);
  uint64_t h = msb_uint_at(head, PNG_HEIGHT_AT);
  uint64_t channels = 0;
  switch (head[PNG_COLOUR_TYPE_AT]) {
    case 0:  // grey
    case 3:  // palette indices
      channels = 1;
      break;
    case 4:  // grey and alpha
      channels = 2;
      break;
    case 2:  // red, green, blue
      channels = 3;
      break;
    case 6:  // red, green, blue, alpha
      channels = 4;
      break;
  }
  // Each row starts with its filter byte.
  uint64_t row_bytes = 1 + (w * channels * head[PNG_DEPTH_AT] + 7) / 8;
  if (channels != 0 && rows_exceed(h, row_bytes, size * DEFLATE_MAX_EXPANSION))
    return declared(w, h) + ", more than the " + std::to_string(size) + " bytes of the file can hold compressed";
  return size_refusal(w, h);
}

// The verdict on a picture whose first bytes are `start`, of `size` bytes in all.
static GateVerdict gate_picture(std::span<const uint8_t> start, uint64_t size) {
  std::span<const uint8_t> head = start.first(std::min(start.size(), GATE_HEAD_SIZE));
  if (head.size() >= 2 && head[0] == 'B' && head[1] == 'M') return {PictureKind::bmp, bmp_refusal(head, size)};
  if (head.size() >= PNG_SIGNATURE.size() && std::equal(PNG_SIGNATURE.begin(), PNG_SIGNATURE.end(), head.begin()))
    return {PictureKind::png, png_refusal(head, size)};
  // SDL_image's own words for a picture it does not know.
  return {PictureKind::bmp, "Unsupported image format"};
}

// True when the gate refused the picture; its reason is then SDL's error.
static bool refused(const GateVerdict& verdict) {
  if (verdict.refusal.empty()) return false;
  SDL_SetError("%s", verdict.refusal.c_str());
  return true;
}

// SDL_image's decoder of the kind the gate recognised; `rw` stays open.
static SDL_Surface* decode_checked(PictureKind kind, SDL_RWops* rw) {
  return kind == PictureKind::png ? IMG_LoadPNG_RW(rw) : IMG_LoadBMP_RW(rw);
}

// ---- Pictures ---------------------------------------------------------------

SDL_Surface* ImageLoader::blitFormat = nullptr;

static bool blit_format_is_8bit() {
  return ImageLoader::blitFormat != nullptr && ImageLoader::blitFormat->format->format == SDL_PIXELFORMAT_INDEX8;
}

void ImageLoader::initBlitFormat(Uint32 format) {
  quitBlitFormat();
  blitFormat = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, SDL_BITSPERPIXEL(format), format);
  if (blitFormat == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "ImageLoader::initBlitFormat: %s", SDL_GetError());
    return;
  }
  if (blitFormat->format->palette != nullptr) SDL_SetPaletteColors(blitFormat->format->palette, GFX_ref_pal, 0, 256);
}

void ImageLoader::quitBlitFormat() {
  SDL_FreeSurface(blitFormat);
  blitFormat = nullptr;
}

SDL_Surface* ImageLoader::decode(FILE* in) {
  if (in == nullptr) return nullptr;
  std::unique_ptr<FILE, int (*)(FILE*)> file(in, std::fclose);
  // The gate needs the bytes present: only a regular file can tell them.
  std::optional<FileFromHere> here = file_from_here(in);
  if (!here) {
    SDL_SetError("picture is not a regular file");
    return nullptr;
  }
  // One read of the head serves the gate and the own reader.
  std::array<uint8_t, HEAD_SIZE> head_bytes;
  std::span<const uint8_t> head = read_head(*here, head_bytes);
  GateVerdict verdict = gate_picture(head, here->size);
  if (refused(verdict)) return nullptr;
  if (verdict.kind == PictureKind::bmp)
    if (SDL_Surface* image = bmp_read_opened(*here, head)) return image;
  SDL_RWops* rw = SDL_RWFromFP(file.release(), SDL_TRUE);
  if (rw == nullptr) {
    std::fclose(in);
    return nullptr;
  }
  SDL_Surface* image = decode_checked(verdict.kind, rw);
  SDL_RWclose(rw);
  return image;
}

SDL_Surface* ImageLoader::decode(std::span<const uint8_t> bytes) {
  GateVerdict verdict = gate_picture(bytes, bytes.size());
  if (refused(verdict)) return nullptr;
  if (verdict.kind == PictureKind::bmp)
    if (SDL_Surface* image = bmp_read_memory(bytes)) return image;
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    SDL_SetError("ImageLoader::decode: picture of %zu bytes is too large", bytes.size());
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (rw == nullptr) return nullptr;
  SDL_Surface* image = decode_checked(verdict.kind, rw);
  SDL_RWclose(rw);
  return image;
}

SDL_Surface* ImageLoader::loadToBlitFormat(FILE* in) {
  SDL_Surface* image = decode(in);
  // 8-bit buffers have no alpha: a picture's alpha channel must not blend.
  if (image != nullptr && blit_format_is_8bit()) SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_NONE);
  return image;
}

// The first index of `target`'s palette that no opaque pixel of `image` maps
// to, so the key can never swallow a drawn colour (0 when all are taken).
static Uint8 free_key_index(SDL_Surface* image, const SDL_PixelFormat* target) {
  std::array<bool, 256> used{};
  Uint32 key = 0;
  bool keyed = SDL_GetColorKey(image, &key) == 0;
  bool has_alpha = image->format->Amask != 0;
  if (SDL_LockSurface(image) == 0) {
    for (int y = 0; y < image->h; y++)
      for (int x = 0; x < image->w; x++) {
        Uint32 value = gfx_primitives_load_pixel(image, x, y);
        if (keyed && value == key) continue;
        Uint8 r, g, b, a;
        SDL_GetRGBA(value, image->format, &r, &g, &b, &a);
        if (has_alpha && a == 0) continue;
        used[SDL_MapRGB(target, r, g, b)] = true;
      }
    SDL_UnlockSurface(image);
  }
  for (int i = 0; i < 256; i++)
    if (!used[i]) return static_cast<Uint8>(i);
  return 0;
}

SDL_Surface* ImageLoader::convertToPaletteFormat(SDL_Surface* image) {
  if (image == nullptr) return nullptr;
  SDL_Surface* converted = SDL_CreateRGBSurfaceWithFormat(0, image->w, image->h, 8, SDL_PIXELFORMAT_INDEX8);
  if (converted == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "ImageLoader::convertToPaletteFormat: %s", SDL_GetError());
    SDL_FreeSurface(image);
    return nullptr;
  }
  SDL_SetPaletteColors(converted->format->palette, GFX_ref_pal, 0, 256);
  if (SDL_HasColorKey(image)) {
    Uint8 key = free_key_index(image, converted->format);
    SDL_FillRect(converted, nullptr, key);
    SDL_SetColorKey(converted, SDL_TRUE, key);
  }
  SDL_BlitSurface(image, nullptr, converted, nullptr);
  SDL_FreeSurface(image);
  if (blitFormat != nullptr && blitFormat->format->palette != nullptr)
    SDL_SetPaletteColors(converted->format->palette, blitFormat->format->palette->colors, 0, 256);
  return converted;
}

SDL_Surface* ImageLoader::newWithBlitFormat(int w, int h) {
  if (blitFormat == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "ImageLoader::newWithPaletteFormat: %s", "no blit format");
    return nullptr;
  }
  if (blit_format_is_8bit()) {
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
    if (image == nullptr) {
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "ImageLoader::newWithPaletteFormat: %s", SDL_GetError());
      return nullptr;
    }
    SDL_SetPaletteColors(image->format->palette, blitFormat->format->palette->colors, 0, 256);
    return image;
  }
  Uint32 format = blitFormat->format->format;
  return SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format);
}
