// Writers of sequence frames: generated pictures, numbered loose files and
// "dir.ff" archives. All pictures are drawn here from simple shapes.
#include "sample_frames.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "io_util.h"

namespace sample {

// Layout of "dir.ff": uint32 count, 17-byte index entries (uint32 offset,
// 13-byte name), then the members back to back.
static constexpr std::size_t ARCHIVE_COUNT_SIZE = 4;
static constexpr std::size_t ARCHIVE_ENTRY_SIZE = 17;
// Together with the 4-byte offset before it, this makes up the 17 bytes of an index entry.
static constexpr std::size_t ARCHIVE_NAME_SIZE = 13;

// Takes ownership of the new surface and turns SDL's null result into an exception, so callers
// never test for null.
static SDLSurfacePtr checked(SDL_Surface* picture) {
  if (picture == nullptr) throw std::runtime_error(std::string("cannot create picture: ") + SDL_GetError());
  return SDLSurfacePtr(picture);
}

// Whether (x, y) lies in the figure's ellipse, and whether it lies in the band
// that tells frame `frame` apart.
static bool in_body(int x, int y, int w, int h) {
  // The 0.5 samples the pixel's centre, and dividing by half the width scales the picture to
  // -1..1. With the limit 0.8 the ellipse reaches about 0.89 of the way to each edge, so the
  // background shows all round.
  double dx = (x + 0.5 - w / 2.0) / (w / 2.0);
  double dy = (y + 0.5 - h / 2.0) / (h / 2.0);
  return dx * dx + dy * dy <= 0.8;
}

static bool in_band(int y, int h, int frame) {
  int top = h / 3;
  // The band grows by one row per frame, then wraps. At h = 90 it starts at row 30; frame 0 gives
  // 1 row, frame 21 gives 22, and frame 22 gives 1 again. The max keeps the modulo from dividing
  // by zero when h is below 4.
  return y >= top && y < top + 1 + frame % std::max(1, h / 4);
}

SDLSurfacePtr frame_picture(const FrameArt& art, int frame) {
  SDLSurfacePtr picture = checked(SDL_CreateRGBSurfaceWithFormat(0, art.w, art.h, 24, SDL_PIXELFORMAT_RGB24));
  Uint32 background = SDL_MapRGB(picture->format, art.background.r, art.background.g, art.background.b);
  Uint32 body = SDL_MapRGB(picture->format, art.body.r, art.body.g, art.body.b);
  Uint32 band = SDL_MapRGB(picture->format, art.body.r / 3, art.body.g / 3, art.body.b / 3);
  SDL_FillRect(picture.get(), nullptr, background);
  for (int y = 0; y < art.h; y++)
    for (int x = 0; x < art.w; x++) {
      if (!in_body(x, y, art.w, art.h)) continue;
      SDL_Rect dot{x, y, 1, 1};
      SDL_FillRect(picture.get(), &dot, in_band(y, art.h, frame) ? band : body);
    }
  return picture;
}

SDLSurfacePtr indexed_picture(int w, int h, std::span<const uint8_t> pixels, std::span<const SDL_Color> palette) {
  SDLSurfacePtr picture = checked(SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8));
  // All 256 entries are filled, so an index past the end of a short palette still has a defined
  // colour, the grey of its own value.
  SDL_Color colours[256];
  for (int i = 0; i < 256; i++) {
    Uint8 grey = static_cast<Uint8>(i);
    colours[i] = i < static_cast<int>(palette.size()) ? palette[i] : SDL_Color{grey, grey, grey, 255};
  }
  SDL_SetPaletteColors(picture->format->palette, colours, 0, 256);
  auto* rows = static_cast<uint8_t*>(picture->pixels);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      std::size_t at = static_cast<std::size_t>(y) * w + x;
      // Rows are addressed through pitch, not w, because SDL may pad each row. Pixels missing from
      // a short span become index 0.
      rows[y * picture->pitch + x] = at < pixels.size() ? pixels[at] : 0;
    }
  return picture;
}

SDLSurfacePtr indexed_frame_picture(int w, int h, int frame, uint8_t body_index) {
  // Starts as all background; the loop overwrites only the ellipse.
  std::vector<uint8_t> pixels(static_cast<std::size_t>(w) * h, 255);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      if (in_body(x, y, w, h)) pixels[static_cast<std::size_t>(y) * w + x] = in_band(y, h, frame) ? 0 : body_index;
  // Without a palette the indices show as greys: 255 is white and 0 black.
  return indexed_picture(w, h, pixels);
}

std::vector<uint8_t> bmp_bytes(SDL_Surface* picture) {
  // Header, largest palette and rows padded to 4 bytes, with room to spare.
  std::size_t bound = 1024 + 1024 + static_cast<std::size_t>(picture->h) * (picture->w * 4 + 4);
  std::vector<uint8_t> bytes(bound);
  // The stream writes straight into the vector's storage, so the vector must not be resized before
  // encoding is done.
  SDL_RWops* out = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
  // The last argument 0 leaves the stream open, since its position is still needed below.
  if (out == nullptr || SDL_SaveBMP_RW(picture, out, 0) != 0) {
    if (out != nullptr) SDL_RWclose(out);
    throw std::runtime_error(std::string("cannot encode BMP: ") + SDL_GetError());
  }
  // The position after encoding is the file's length; this cuts off the unused part of the bound.
  bytes.resize(static_cast<std::size_t>(SDL_RWtell(out)));
  SDL_RWclose(out);
  return bytes;
}

void write_bytes(const fs::path& file, std::span<const uint8_t> bytes) {
  if (file.has_parent_path()) fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this one check reports it too.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void write_bmp(const fs::path& file, SDL_Surface* picture) { write_bytes(file, bmp_bytes(picture)); }

void write_png(const fs::path& file, SDL_Surface* picture) {
  if (file.has_parent_path()) fs::create_directories(file.parent_path());
  if (IMG_SavePNG(picture, file.string().c_str()) != 0)
    throw std::runtime_error("cannot write " + file.string() + ": " + IMG_GetError());
}

std::string frame_file_name(std::string_view prefix, int frame, std::string_view extension) {
  // For example, prefix "pig" and extension ".bmp" give "pig07.bmp" for frame 7 and "pig12.bmp"
  // for frame 12.
  return std::string(prefix) + (frame < 10 ? "0" : "") + std::to_string(frame) + std::string(extension);
}

void write_loose_frames(const fs::path& dir, std::string_view prefix, const std::vector<int>& numbers,
                        const FrameArt& art, FrameFormat format) {
  // The frame number picks both the band height and the file name; a repeated number rewrites the
  // same file.
  for (int n : numbers) {
    SDLSurfacePtr picture = frame_picture(art, n);
    if (format == FrameFormat::png)
      write_png(dir / frame_file_name(prefix, n, ".png"), picture.get());
    else
      write_bmp(dir / frame_file_name(prefix, n, ".bmp"), picture.get());
  }
}

std::vector<uint8_t> dir_ff_bytes(const std::vector<ArchiveMember>& members, const ArchiveOverrides& overrides) {
  std::size_t entries = members.size() + 1;
  // Member data begins right after the index. Two members make three entries, so it starts at 4 +
  // 17 * 3 = 55.
  std::size_t data_start = ARCHIVE_COUNT_SIZE + ARCHIVE_ENTRY_SIZE * entries;
  // The zero fill also pads names shorter than 13 bytes and leaves the end marker's name blank.
  std::vector<uint8_t> bytes(data_start, 0);
  put_lsb_uint(bytes, 0, overrides.count.value_or(static_cast<uint32_t>(entries)));
  for (std::size_t i = 0; i < entries; i++) {
    std::size_t at = ARCHIVE_COUNT_SIZE + ARCHIVE_ENTRY_SIZE * i;
    auto forced = overrides.offsets.find(i);
    // Members are appended as the loop goes, so the current size is where the next one will start.
    // Members of 10 and 20 bytes get offsets 55 and 65, and the end marker 85, the total size. A
    // forced offset changes only the index, not where the data lands.
    put_lsb_uint(bytes, at, forced != overrides.offsets.end() ? forced->second : static_cast<uint32_t>(bytes.size()));
    // The end marker has an offset but no member behind it, so stop before reading members[i].
    if (i == members.size()) break;
    const std::string& name = members[i].name;
    // A name of 13 or more characters fills the field with no terminating zero.
    std::memcpy(&bytes[at + 4], name.data(), std::min(name.size(), ARCHIVE_NAME_SIZE));
    bytes.insert(bytes.end(), members[i].bytes.begin(), members[i].bytes.end());
  }
  return bytes;
}

std::vector<ArchiveMember> archive_frames(std::string_view prefix, const std::vector<int>& numbers, int w, int h) {
  std::vector<ArchiveMember> members;
  for (int n : numbers) {
    SDLSurfacePtr picture = indexed_frame_picture(w, h, n);
    // The archive keeps only 13 bytes of this name: with two-digit numbers and ".bmp", a prefix
    // longer than seven characters loses the end of its extension.
    members.push_back({frame_file_name(prefix, n, ".bmp"), bmp_bytes(picture.get())});
  }
  return members;
}

}  // namespace sample
