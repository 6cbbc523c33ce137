// Writers of the sample base game's files in the engine's real formats,
// shared by the generator and by test fixtures.
#pragma once

#include <filesystem>

namespace sample {

namespace fs = std::filesystem;

// Lays out the base game's directory tree under `game_dir` ("plux").
void write_game_tree(const fs::path& game_dir);

}  // namespace sample
