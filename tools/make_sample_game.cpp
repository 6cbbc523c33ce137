// Generates the original sample base game: make_sample_game DATA_ROOT
// STAGED_SHARE STORY_DIR writes DATA_ROOT/plux from the scripts of STORY_DIR
// and the generated package data (the default settings and the sound
// "sneedle.mp3") into STAGED_SHARE.
#include <SDL.h>

#include <cstdio>
#include <exception>
#include <filesystem>

#include "sample_audio.h"
#include "sample_game.h"
#include "sample_settings.h"

extern const int MAX_LIVE_SPRITES = 300;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s DATA_ROOT STAGED_SHARE STORY_DIR\n", argv[0]);
    return 2;
  }
  // The engine's writers report each step at info priority; a build only
  // wants to hear of trouble.
  SDL_LogSetAllPriority(SDL_LOG_PRIORITY_WARN);
  try {
    sample::write_sample_game(argv[1], argv[3]);
    sample::write_default_settings(argv[2]);
    sample::write_package_sound(argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sample_game: %s\n", e.what());
    return 1;
  }
  return 0;
}
