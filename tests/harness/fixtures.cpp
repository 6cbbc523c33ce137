// The tests' fixture library: data roots in temporary directories built from
// the sample writers and the engine's own world-file writers, and the damage
// writers. Every path is confined to the fixture's root.
#include "fixtures.h"

#include <fstream>
#include <stdexcept>

#include "EditorMap.h"
#include "hardness_tiles.h"
#include "paths.h"
#include "sample_pluxc.h"
#include "sample_writers.h"

namespace fixtures {

Root::Root() { harness::make_data_root(dir_.path()); }

// An absolute path is refused first, because joining it to the root with `/` would replace the
// root. The rest is normalised as text, without touching the disk, so a path that climbs out
// begins with "..": "a/../b" becomes "b" and passes, while "a/../../b" becomes "../b" and throws.
fs::path Root::file(const fs::path& relative) const {
  if (relative.is_absolute() || relative.has_root_name())
    throw std::invalid_argument("fixture path " + relative.string() + " is not relative");
  fs::path normal = relative.lexically_normal();
  if (!normal.empty() && *normal.begin() == "..")
    throw std::invalid_argument("fixture path " + relative.string() + " leaves the fixture root");
  return dir_.path() / normal;
}

Root& Root::minimal() { return tilesets("plux"); }

Root& Root::tilesets(const fs::path& dir, int w, int h) {
  sample::write_tilesets(file(dir), w, h);
  return *this;
}

Root& Root::ini(const fs::path& dir, std::initializer_list<std::string_view> lines) {
  std::string text;
  // Each line gets its own CR LF, the last one included; an empty list writes an empty file.
  for (std::string_view line : lines) (text += line) += "\r\n";
  harness::write_file(file(dir / "plux.ini"), text);
  return *this;
}

Root& Root::script(const fs::path& dir, std::string_view name, std::string_view text, bool compressed) {
  write_script(file(dir / "story" / name), text, compressed);
  return *this;
}

Root& Root::loose_frames(const fs::path& frame_dir, std::string_view prefix, const std::vector<int>& numbers,
                         const sample::FrameArt& art, sample::FrameFormat format) {
  sample::write_loose_frames(file(frame_dir), prefix, numbers, art, format);
  return *this;
}

Root& Root::archive(const fs::path& frame_dir, const std::vector<sample::ArchiveMember>& members,
                    const sample::ArchiveOverrides& overrides) {
  return bytes(frame_dir / "dir.ff", sample::dir_ff_bytes(members, overrides));
}

// Returns the writer's result instead of the root, so it cannot be chained and the caller can
// react when a format could not be written.
bool Root::tone(const fs::path& relative, double hz, double seconds, sample::audio_format format) {
  static constexpr int RATE = 22050;
  fs::path target = file(relative);
  fs::create_directories(target.parent_path());
  return sample::write_sound(target, sample::sine(hz, seconds, RATE), 1, RATE, format);
}

Root& Root::bytes(const fs::path& relative, std::span<const uint8_t> contents) {
  sample::write_bytes(file(relative), contents);
  return *this;
}

// Screen i is stored as record i + 1 and its square holds that number, which leaves 0 for a square
// without a screen: one screen with square 5 sets `loc[5]` to 1. A square outside the map makes
// `at` throw.
Root& Root::world(const std::vector<editor_screen>& screens, const std::vector<int>& squares) {
  if (screens.size() != squares.size()) throw std::invalid_argument("one map square per screen");
  if (!paths_init("fixtures", str().c_str(), game().c_str())) throw std::runtime_error("paths refused " + str());
  EditorMap map("plux.dat", "map.dat");
  std::ofstream(game() / map.map_dat, std::ios::binary | std::ios::trunc);  // save_screen patches an existing file
  for (std::size_t i = 0; i < screens.size(); i++) {
    // `save_screen` takes its data from the global `cur_ed_screen`, so each screen is copied there
    // first. The global is cleared after the loop so that the last screen does not linger.
    cur_ed_screen = screens[i];
    save_screen(map.map_dat.c_str(), static_cast<int>(i + 1));
    map.loc.at(static_cast<std::size_t>(squares[i])) = static_cast<int32_t>(i + 1);
  }
  cur_ed_screen = editor_screen{};
  hmap = hardness{};
  // Every cell of hardness tile 1 is set to 1, so the saved file has one completely hard tile next
  // to otherwise empty ones.
  for (auto& column : hmap.htile[1].hm)
    for (uint8_t& cell : column) cell = 1;
  // The result is kept rather than thrown on at once, so that the paths are shut down whether or
  // not the writing worked.
  bool saved = map.save() && save_hard();
  paths_quit();
  if (!saved) throw std::runtime_error("cannot write the world files of " + game().string());
  return *this;
}

fs::path write_script(const fs::path& stem, std::string_view text, bool compressed) {
  // The ending is appended to the stem, not put in place of an existing one, so a name that
  // contains a dot stays whole.
  fs::path target = stem;
  if (!compressed) {
    harness::write_file(target += ".c", text);
    return target;
  }
  std::optional<std::vector<uint8_t>> packed = sample::byte_pair_compress(text);
  if (!packed) throw std::invalid_argument("script " + stem.filename().string() + " is not 7-bit text");
  sample::write_bytes(target += ".d", *packed);
  return target;
}

void truncate_file(const fs::path& file, std::uintmax_t size) {
  // `resize_file` would also lengthen a file, so the smaller of the two sizes is used and a short
  // file keeps its length.
  fs::resize_file(file, std::min(size, fs::file_size(file)));
}

// The same seed and count give the same damage on every run, so a failure can be repeated. Each
// round draws twice, once for the position and once for the new value. Positions may repeat and a
// new value may equal the old one, so `count` is an upper limit on the bytes changed. Empty input
// is returned as it is, which also avoids a remainder by zero.
std::vector<uint8_t> flipped(std::vector<uint8_t> bytes, uint32_t seed, int count) {
  uint32_t state = seed * 2654435761u + 1;
  for (int i = 0; i < count && !bytes.empty(); i++) {
    state = state * 1664525u + 1013904223u;
    std::size_t at = state % bytes.size();
    state = state * 1664525u + 1013904223u;
    bytes[at] = static_cast<uint8_t>(state >> 24);
  }
  return bytes;
}

// The whole file is read, damaged in memory and written back, so its length stays the same.
void flip_bytes(const fs::path& file, uint32_t seed, int count) {
  std::string text = harness::read_file(file);
  sample::write_bytes(file, flipped({text.begin(), text.end()}, seed, count));
}

}  // namespace fixtures
