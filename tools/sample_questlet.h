// The sample's Lua Questlet "demolet": its "plux.ini" switching Lua on and
// its own PNG tileset that replaces a base-game BMP; the names of its story
// (Lua scripts and one PluxC script). Everything else it takes from the base
// game; never writes outside the Questlet directory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sample {

inline constexpr const char* DEMOLET = "demolet";
// The tileset the Questlet's PNG takes the place of.
inline constexpr int DEMOLET_TILESET = 5;

// Story files of the Questlet, by name in its story directory.
const std::vector<std::string>& demolet_story_files();
// "plux.ini" and the PNG tileset into `questlet_dir`, with its "story"
// directory ready for the scripts.
void write_demolet_files(const std::filesystem::path& questlet_dir);

}  // namespace sample
