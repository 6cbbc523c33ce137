// Owns the map index: for each of the 768 map squares the screen record of
// "map.dat", the music and the indoor flag, and the file "plux.dat" that holds
// them. A plain value: adopting another map copies it whole. Never reads
// screens itself and never looks in the base game.
#include "EditorMap.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <span>
#include <utility>

#include "io_util.h"
#include "paths.h"

// "plux.dat": header, then loc, music and indoor as int32 entries 0..768.
// Readers ignore whatever follows the three tables.
static constexpr std::size_t TABLES_AT = sizeof WORLD_FILE_HEADER;
static constexpr std::size_t TABLE_SIZE = MAP_ENTRIES * 4;
static constexpr std::size_t PLUX_DAT_SIZE = TABLES_AT + 3 * TABLE_SIZE;
static_assert(PLUX_DAT_SIZE == 9248);

EditorMap::EditorMap(std::string plux_dat_name, std::string map_dat_name)
    : plux_dat(std::move(plux_dat_name)), map_dat(std::move(map_dat_name)) {}

int EditorMap::load() {
  FILE* in = paths_questletfile_fopen(plux_dat, "rb");
  if (in == nullptr) return 0;
  std::array<uint8_t, PLUX_DAT_SIZE> bytes;
  std::size_t got = std::fread(bytes.data(), 1, bytes.size(), in);
  std::fclose(in);
  if (got < bytes.size())
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "📇 %s is only %zu bytes long; the entries it lacks read as zero",
                plux_dat.c_str(), got);
  std::span<const uint8_t> file(bytes.data(), got);
  std::size_t at = TABLES_AT;
  for (auto* table : {&loc, &music, &indoor})
    for (int32_t& value : *table) {
      value = lsb_int_at(file, at);
      at += 4;
    }
  return 1;
}

bool EditorMap::save() const {
  errno = 0;
  AtomicFile file;
  FILE* out = file.open(paths_questletfile(plux_dat));
  bool written = out != nullptr;
  if (written) {
    std::fwrite(WORLD_FILE_HEADER, 1, sizeof WORLD_FILE_HEADER, out);
    for (const auto* table : {&loc, &music, &indoor})
      for (int32_t value : *table) write_lsb_int(value, out);
    written = file.commit();
  }
  if (!written) {
    if (errno == 0) errno = EIO;
    std::perror("Cannot save plux.dat");
  }
  return written;
}

static bool square_valid(int square) { return square >= 1 && square <= MAP_SQUARES; }

int EditorMap::loc_at(int square) const { return square_valid(square) ? loc[square] : 0; }
int EditorMap::music_at(int square) const { return square_valid(square) ? music[square] : 0; }
int EditorMap::indoor_at(int square) const { return square_valid(square) ? indoor[square] : 0; }
