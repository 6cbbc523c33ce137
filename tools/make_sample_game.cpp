// Generates the original sample base game: make_sample_game DATA_ROOT STAGED_SHARE
// writes DATA_ROOT/plux and the generated package data into STAGED_SHARE.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "sample_audio.h"
#include "sample_frames.h"
#include "sample_settings.h"
#include "sample_writers.h"

extern const int MAX_LIVE_SPRITES = 300;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DATA_ROOT STAGED_SHARE\n", argv[0]);
    return 2;
  }
  try {
    std::filesystem::path root = argv[1];
    sample::write_game_tree(root / "plux");
    sample::write_sample_world(root);
    sample::write_sample_audio(root / "plux");
    sample::write_sample_sequences(root / "plux");
    sample::write_default_settings(argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sample_game: %s\n", e.what());
    return 1;
  }
  return 0;
}
