// The whole generated sample base game and its Lua Questlet, assembled in a
// temporary data root inside ROOT and moved into place as ROOT/plux and
// ROOT/demolet at the end. Never leaves a half-written game behind.
#include "sample_game.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "paths.h"
#include "sample_audio.h"
#include "sample_frames.h"
#include "sample_pluxc.h"
#include "sample_questlet.h"
#include "sample_sequences.h"
#include "sample_world.h"
#include "sample_writers.h"

namespace sample {

namespace fs = std::filesystem;

const std::vector<std::string>& story_files() {
  static const std::vector<std::string> files = {
      "main.c", "start.c", "vale.c",     "villager.c", "getsword.c", "sword.c",    "escape.c",   "lraise.c", "pxinfo.c",
      "pig.c",  "rock.c",  "fountain.c", "lib.c",      "button.c",   "getmagic.c", "fireball.c", "house.c",  "slime.c"};
  return files;
}

static std::string read_story(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("missing story file " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

static void write_story(const fs::path& story_dir, const std::vector<std::string>& names, const fs::path& game_dir) {
  for (const std::string& name : names) {
    std::string text = read_story(story_dir / name);
    fs::path stem = fs::path(name).stem();
    if (stem == COMPRESSED_STORY) {
      std::optional<std::vector<uint8_t>> packed = byte_pair_compress(text);
      if (!packed) throw std::runtime_error("story file " + (story_dir / name).string() + " is not 7-bit text");
      write_bytes(game_dir / "story" / (stem.string() + ".d"), *packed);
    } else {
      write_bytes(game_dir / "story" / name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }
  }
}

// Runs `write` with the paths module set to the Questlet `questlet_dir` of
// the data root `staging`, whose plux is the new base game.
static void with_paths(const fs::path& staging, const fs::path& questlet_dir, void (*write)()) {
  if (!paths_init("make_sample_game", staging.c_str(), questlet_dir.c_str()))
    throw std::runtime_error("cannot set up the paths for " + questlet_dir.string());
  try {
    write();
  } catch (...) {
    paths_quit();
    throw;
  }
  paths_quit();
}

// The paths module wants a data root holding plux/graphics and plux/tiles:
// the temporary directory is one, with the new game as its plux.
static void write_game(const fs::path& staging, const fs::path& story_dir) {
  fs::path game_dir = staging / "plux";
  write_game_tree(game_dir);
  write_story(story_dir, story_files(), game_dir);
  write_game_pictures(game_dir);
  write_game_sequences(game_dir);
  write_sample_audio(game_dir);
  with_paths(staging, game_dir, write_game_world);

  fs::path demolet_dir = staging / DEMOLET;
  write_demolet_files(demolet_dir);
  write_story(story_dir / DEMOLET, demolet_story_files(), demolet_dir);
  with_paths(staging, demolet_dir, write_demolet_world);
}

// The base game and its Questlet are replaced together: the old ones are
// kept aside in `previous` until both new ones are in place, and put back
// when a rename fails half-way.
static void swap_in(const fs::path& root, const fs::path& staging, const fs::path& previous) {
  const char* const names[] = {"plux", DEMOLET};
  std::vector<std::string> kept;
  fs::create_directories(previous);
  try {
    for (const char* name : names)
      if (fs::exists(root / name)) {
        fs::rename(root / name, previous / name);
        kept.emplace_back(name);
      }
    for (const char* name : names) fs::rename(staging / name, root / name);
  } catch (...) {
    std::error_code ignored;
    for (const char* name : names) {
      if (std::find(kept.begin(), kept.end(), name) == kept.end()) continue;
      fs::remove_all(root / name, ignored);
      fs::rename(previous / name, root / name, ignored);
    }
    throw;
  }
}

void write_sample_game(const fs::path& root, const fs::path& story_dir) {
  const fs::path staging = root / ".plux-new";
  const fs::path previous = root / ".plux-old";
  try {
    fs::create_directories(root);
    fs::remove_all(staging);
    fs::remove_all(previous);
    write_game(staging, story_dir);
    swap_in(root, staging, previous);
    fs::remove_all(previous);
    fs::remove_all(staging);
  } catch (const fs::filesystem_error& e) {
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    throw std::runtime_error("cannot write " + (e.path1().empty() ? root : e.path1()).string() + ": " +
                             e.code().message());
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    throw;
  }
}

}  // namespace sample
