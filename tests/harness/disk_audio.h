// SDL's disk audio driver for tests that must hear what was played: the
// mixed output goes to a raw file instead of a device, and the loudest sample
// is read back from it. Never opens a sound device.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "harness.h"

namespace harness {

// Sends the next audio start-up to `raw` (16-bit little-endian samples), as
// fast as the mixer can render.
inline void use_disk_audio(const std::filesystem::path& raw) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
}

// The largest absolute sample value in the raw file.
inline int peak_sample(const std::filesystem::path& raw) {
  const std::string bytes = read_file(raw);
  int peak = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const int16_t s = int16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
    peak = std::max(peak, std::abs(int(s)));
  }
  return peak;
}

}  // namespace harness
