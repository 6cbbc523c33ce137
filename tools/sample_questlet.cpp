// The Lua Questlet "demolet": "plux.ini" (Lua switched on, then the base
// game's sequence lines, since a Questlet's own "plux.ini" replaces the base
// game's), the PNG tileset and the title picture (full-screen pictures come
// from the Questlet alone). Its map and story are written by the world and
// game writers; never writes outside the Questlet directory.
#include "sample_questlet.h"

#include <string>

#include "sample_art.h"
#include "sample_frames.h"
#include "sample_sequences.h"

namespace sample {

namespace fs = std::filesystem;

const std::vector<std::string>& demolet_story_files() {
  static const std::vector<std::string> files = {"start.lua", "meadow.lua", "guide.lua", "well.c"};
  return files;
}

// Tileset DEMOLET_TILESET as the Questlet draws it: the base sheet overgrown
// with moss, so it differs from the BMP in every square.
static SDLSurfacePtr demolet_tileset() {
  SDLSurfacePtr sheet = tileset_sheet(DEMOLET_TILESET);
  auto* pixels = static_cast<uint8_t*>(sheet->pixels);
  const uint8_t moss = shade(Ramp::green, 110), tip = shade(Ramp::green, 190);
  // Tufts on a lattice that every 50 x 50 square crosses several times.
  for (int y = 0; y < sheet->h; y++)
    for (int x = 0; x < sheet->w; x++) {
      int cell = (x * 7 + y * 13) % 29;
      if (cell < 3) pixels[y * sheet->pitch + x] = cell == 0 ? tip : moss;
    }
  return sheet;
}

void write_demolet_files(const fs::path& questlet_dir) {
  std::string ini = "pluxlua_enable\r\n" + sample_plux_ini();
  write_bytes(questlet_dir / "plux.ini", std::span(reinterpret_cast<const uint8_t*>(ini.data()), ini.size()));
  fs::create_directories(questlet_dir / "tiles");
  fs::create_directories(questlet_dir / "story");
  write_png(questlet_dir / "tiles" / ("Ts0" + std::to_string(DEMOLET_TILESET) + ".PNG"), demolet_tileset().get());
  write_bmp(questlet_dir / "tiles" / "title.bmp", title_picture().get());
}

}  // namespace sample
