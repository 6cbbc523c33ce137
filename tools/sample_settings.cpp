// The default "settings.plux": the settings record's own image of its defaults,
// so the file can never drift from the record's layout.
#include "sample_settings.h"

#include <fstream>
#include <stdexcept>

#include "debug.h"

namespace sample {

void write_default_settings(const std::filesystem::path& share_dir) {
  std::vector<uint8_t> image = debug_settings_image(debugsettings{});
  std::filesystem::create_directories(share_dir);
  std::ofstream out(share_dir / "settings.plux", std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  if (!out) throw std::runtime_error("cannot write " + (share_dir / "settings.plux").string());
}

}  // namespace sample
