// Owns the map index: for each of the 768 map squares the screen record of
// "map.dat", the music and the indoor flag, and the file "plux.dat" that holds
// them. A plain value: adopting another map copies it whole. Never reads
// screens itself and never looks in the base game.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Squares 1..768, row by row on a grid 32 wide; entry 0 is stored but unused.
inline constexpr int MAP_SQUARES = 768;
inline constexpr int MAP_ENTRIES = MAP_SQUARES + 1;

// The 20-byte header of "plux.dat" and of each "map.dat" record: the text,
// then NULs. Ignored when read.
inline constexpr char WORLD_FILE_HEADER[20] = "Quoddle";

class EditorMap {
 public:
  std::string plux_dat;  // relative to the Questlet directory
  std::string map_dat;
  std::array<int32_t, MAP_ENTRIES> loc{};  // 1-based record; 0 = no screen
  std::array<int32_t, MAP_ENTRIES> music{};
  std::array<int32_t, MAP_ENTRIES> indoor{};  // 1 = indoors

  // Stores the names; reads nothing.
  EditorMap(std::string plux_dat, std::string map_dat);

  // Reads `plux_dat` from the Questlet directory: 1, or 0 with nothing
  // changed when it is missing. A short file leaves the rest zero (warning).
  int load();
  // Replaces `plux_dat` in the Questlet directory atomically; false (old
  // file intact, "Cannot save plux.dat: ..." on stderr) when that failed.
  bool save() const;

  // Per map square, for numbers that come from scripts and saves: outside
  // 1..768 there is no screen, music 0, outdoors.
  int loc_at(int square) const;
  int music_at(int square) const;
  int indoor_at(int square) const;
};
