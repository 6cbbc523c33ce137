// Sample file writers.
#include "sample_writers.h"

namespace sample {

void write_game_tree(const fs::path& game_dir) {
  for (const char* sub : {"graphics", "tiles", "story", "sound"}) fs::create_directories(game_dir / sub);
}

}  // namespace sample
