// The sample game's world: its tilesets and pictures, the hardness blocks,
// the map index and the screens with their sprites, written through the
// engine's own writers into the Questlet directory paths_init chose. Never
// writes sequences, sounds or scripts.
#pragma once

#include <filesystem>

#include "editor_screen.h"

namespace sample {

// Map squares of the sample: a 2 x 2 block of outdoor screens and a house.
inline constexpr int SQUARE_START = 1;
inline constexpr int SQUARE_EAST = 2;
inline constexpr int SQUARE_SOUTH = 33;
inline constexpr int SQUARE_SOUTH_EAST = 34;
inline constexpr int SQUARE_HOUSE = 300;

// Sound slots the story loads besides the engine's own (7, 9, 11, 13..19, 22).
inline constexpr int SOUND_SWING = 30;
inline constexpr int SOUND_DOOR = 31;
inline constexpr int SOUND_PICKUP = 32;
inline constexpr int SOUND_FOUNTAIN = 33;

// Ts01..Ts41, "tiles/splash.bmp", the title and the dusk palette pictures.
void write_game_pictures(const std::filesystem::path& game_dir);
// The screen the sample stores for map square `square` (one of the above),
// as its sprites and tiles are laid out.
editor_screen game_screen(int square);
// "hard.dat", "map.dat" and "plux.dat" into the current Questlet directory.
void write_game_world();
// "map.dat" and "plux.dat" of the Lua Questlet into the current Questlet
// directory; its hardness comes from the base game.
void write_demolet_world();

}  // namespace sample
