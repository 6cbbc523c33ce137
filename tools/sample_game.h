// The whole generated sample base game: ROOT/plux and its Lua Questlet
// ROOT/demolet written into a temporary sibling and renamed into place, so a
// failed run leaves the previous sample as it was. Never writes anything
// outside ROOT.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sample {

// Story scripts the sample needs, by file name in the story directory.
const std::vector<std::string>& story_files();
// The script stored compressed (".d") instead of as source.
inline constexpr const char* COMPRESSED_STORY = "lraise";

// Writes ROOT/plux and ROOT/demolet from the art, world, sequence and sound
// writers and the scripts of `story_dir` (the Questlet's in its "demolet"). Throws with a message naming the path on
// failure.
void write_sample_game(const std::filesystem::path& root, const std::filesystem::path& story_dir);

}  // namespace sample
