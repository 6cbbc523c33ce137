// Writes the default settings file "settings.plux" into the staged package
// data, so a fresh per-user configuration starts from the record's defaults.
#pragma once

#include <filesystem>

namespace sample {

void write_default_settings(const std::filesystem::path& share_dir);

}  // namespace sample
