// Writers of sequence frames: generated pictures (original art: a coloured
// figure on the key colour), numbered loose BMP and PNG files and "dir.ff"
// archives, with raw overrides for damaged-archive fixtures. Shared by the
// sample game generator, the tests and the benchmarks.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ImageLoader.h"

namespace sample {

namespace fs = std::filesystem;

// A generated frame: `background` around a `body` ellipse, with a dark band
// whose height tells the frame number apart.
struct FrameArt {
  int w = 60;
  int h = 90;
  SDL_Color body{200, 60, 40, 255};
  SDL_Color background{255, 255, 255, 255};
};

// A 24-bit picture of `art` for frame `frame`.
SDLSurfacePtr frame_picture(const FrameArt& art, int frame);
// An 8-bit picture of `pixels` (w x h indices, row by row) with `palette`
// (missing entries grey ramps).
SDLSurfacePtr indexed_picture(int w, int h, std::span<const uint8_t> pixels, std::span<const SDL_Color> palette = {});
// An 8-bit picture of the figure: index 255 around, `body_index` inside,
// index 0 for the band.
SDLSurfacePtr indexed_frame_picture(int w, int h, int frame, uint8_t body_index = 100);

std::vector<uint8_t> bmp_bytes(SDL_Surface* picture);
void write_bytes(const fs::path& file, std::span<const uint8_t> bytes);
void write_bmp(const fs::path& file, SDL_Surface* picture);
void write_png(const fs::path& file, SDL_Surface* picture);

// "%s%s%d" + extension: the prefix, "0" below 10, the frame number.
std::string frame_file_name(std::string_view prefix, int frame, std::string_view extension);

enum class FrameFormat { bmp, png };
// Writes loose frames `numbers` of `prefix` (a file-name stem) into `dir`.
void write_loose_frames(const fs::path& dir, std::string_view prefix, const std::vector<int>& numbers,
                        const FrameArt& art = {}, FrameFormat format = FrameFormat::bmp);

struct ArchiveMember {
  std::string name;  // written into 13 bytes, cut there
  std::vector<uint8_t> bytes;
};

// Raw overrides of the index: a different count, entry offsets by index
// (the end marker is entry members.size()).
struct ArchiveOverrides {
  std::optional<uint32_t> count;
  std::map<std::size_t, uint32_t> offsets;
};

// The archive bytes: count, index of members plus end marker, member data.
std::vector<uint8_t> dir_ff_bytes(const std::vector<ArchiveMember>& members, const ArchiveOverrides& overrides = {});
// Members `numbers` of `prefix` as 8-bit frame pictures.
std::vector<ArchiveMember> archive_frames(std::string_view prefix, const std::vector<int>& numbers, int w = 60,
                                          int h = 90);

}  // namespace sample
