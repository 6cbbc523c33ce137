// The tests' one fixture library: small data roots built in temporary
// directories from the sample writers (tilesets, frames, "plux.ini" lines,
// scripts, sounds, world files through the engine's writers) and the damage
// writers that spoil them. Never writes outside its temporary root.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor_screen.h"
#include "harness.h"
#include "sample_audio.h"
#include "sample_frames.h"

namespace fixtures {

namespace fs = std::filesystem;

// A data root in a fresh temporary directory: ROOT/plux with "graphics" and
// "tiles" (so the paths module accepts it), removed at the end of the scope.
class Root {
 public:
  Root();
  const fs::path& path() const { return dir_.path(); }
  std::string str() const { return dir_.str(); }
  // The base game directory ROOT/plux.
  fs::path game() const { return dir_.path() / "plux"; }
  // `relative` under the root; refuses (std::invalid_argument) a path that
  // is absolute or climbs out of the root.
  fs::path file(const fs::path& relative) const;

  // The 41 tilesets at 50 x 50 pixels: enough for start-up, in milliseconds.
  Root& minimal();
  // Ts01..Ts41 of `dir` (relative to the root) at w x h.
  Root& tilesets(const fs::path& dir, int w = 50, int h = 50);
  // `dir`/plux.ini holding `lines`, each ended by CR LF.
  Root& ini(const fs::path& dir, std::initializer_list<std::string_view> lines);
  // `dir`/story/`name`.c, or the compressed `name`.d.
  Root& script(const fs::path& dir, std::string_view name, std::string_view text, bool compressed = false);
  // Loose frames `numbers` of `prefix` in `frame_dir`.
  Root& loose_frames(const fs::path& frame_dir, std::string_view prefix, const std::vector<int>& numbers,
                     const sample::FrameArt& art = {}, sample::FrameFormat format = sample::FrameFormat::bmp);
  // `frame_dir`/dir.ff from members, with raw index overrides.
  Root& archive(const fs::path& frame_dir, const std::vector<sample::ArchiveMember>& members,
                const sample::ArchiveOverrides& overrides = {});
  // A sine tone of `seconds` at 22050 Hz in `file`; false when libsndfile refused it.
  bool tone(const fs::path& file, double hz, double seconds, sample::audio_format format = sample::audio_format::wav16);
  Root& bytes(const fs::path& file, std::span<const uint8_t> contents);

  // World files of the game directory through the engine's writers: screens
  // as records 1.. of "map.dat" placed on `squares`, "plux.dat", and
  // "hard.dat" with block 1 hard and every tile on block 0. Sets the paths
  // up for it and shuts them down again, so call it before the test's own
  // paths_init.
  Root& world(const std::vector<editor_screen>& screens, const std::vector<int>& squares);

 private:
  harness::TempDir dir_;
};

// Script `stem` + ".c", or compressed as `stem` + ".d"; the file written.
// Refuses (std::invalid_argument) compressed text that is not 7-bit.
fs::path write_script(const fs::path& stem, std::string_view text, bool compressed = false);

// Damage writers, deterministic for the same arguments.
// Cuts `file` to its first `size` bytes.
void truncate_file(const fs::path& file, std::uintmax_t size);
// `bytes` with `count` single bytes replaced, places and values drawn from `seed`.
std::vector<uint8_t> flipped(std::vector<uint8_t> bytes, uint32_t seed, int count);
// The same, in place on `file`.
void flip_bytes(const fs::path& file, uint32_t seed, int count);

}  // namespace fixtures
