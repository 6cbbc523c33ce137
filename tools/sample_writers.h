// Writers of the base game's directory tree and of plain tilesets (each
// square one flat colour), shared by the generator and by test fixtures.
#pragma once

#include <SDL.h>

#include <array>
#include <filesystem>

#include "ImageLoader.h"

namespace sample {

namespace fs = std::filesystem;

// Lays out the base game's directory tree under `game_dir` ("plux").
void write_game_tree(const fs::path& game_dir);

// The palette every sample tileset carries (entry 0 black, 255 white).
const std::array<SDL_Color, 256>& tileset_palette();
// Palette index and colour of square 0..127 of sample tileset 1..41: the
// squares of one sheet all differ, and so does one square across sheets.
int tile_index(int sheet, int square);
SDL_Color tile_colour(int sheet, int square);
// An 8-bit w x h sheet of 50 x 50 squares, each filled with its tile_colour
// (squares cut by the edge are cut in the picture too).
SDLSurfacePtr tileset_picture(int sheet, int w = 600, int h = 400);
// "tiles/Ts01.BMP" .. "tiles/Ts41.BMP" under `game_dir`.
void write_tilesets(const fs::path& game_dir, int w = 600, int h = 400);

}  // namespace sample
