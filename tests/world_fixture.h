// A data root for the world-data tests: a base game (root/plux) and a
// Questlet beside it (root/quest), with the paths pointing at both, plus the
// small byte helpers these tests share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures.h"
#include "harness.h"
#include "io_util.h"
#include "paths.h"

namespace world_test {

namespace fs = std::filesystem;

class World {
 public:
  // With `questlet` false the base game is played (both directories agree).
  explicit World(bool questlet = true) {
    base_ = harness::make_data_root(dir_.path());
    questlet_ = questlet ? dir_ / "quest" : base_;
    fs::create_directories(questlet_ / "tiles");
    EXPECT_TRUE(paths_init("test", dir_.path().c_str(), questlet_.c_str()));
  }
  ~World() {
    paths_quit();
    io_set_write_failure_hook({});
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  const fs::path& root() const { return dir_.path(); }
  const fs::path& base() const { return base_; }
  const fs::path& questlet() const { return questlet_; }

 private:
  harness::TempDir dir_;
  fs::path base_;
  fs::path questlet_;
};

inline std::vector<uint8_t> bytes_of(const fs::path& file) {
  std::string text = harness::read_file(file);
  return {text.begin(), text.end()};
}

inline void write_bytes(const fs::path& file, const std::vector<uint8_t>& bytes) { sample::write_bytes(file, bytes); }

inline int32_t int_at(const std::vector<uint8_t>& bytes, std::size_t offset) { return lsb_int_at(bytes, offset); }

inline void put_int(std::vector<uint8_t>& bytes, std::size_t offset, int32_t value) {
  if (offset > bytes.size() || bytes.size() - offset < 4) ADD_FAILURE() << "field " << offset << " lies past the end";
  put_lsb_int(bytes, offset, value);
}

// Names of the files in `dir`, to see that a failed write left no temporary.
inline std::vector<std::string> files_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Seeded single-byte mutations of `valid`, for the robustness passes.
inline std::vector<uint8_t> mutated(std::vector<uint8_t> valid, uint32_t seed, int changes) {
  return fixtures::flipped(std::move(valid), seed, changes);
}

}  // namespace world_test
