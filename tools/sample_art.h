// The sample game's original art: its palette of designed ramps, the 41
// procedural tilesets, the splash, title and second-palette pictures, and the
// painter of sprite frames. Everything is computed from integer hashes and
// plain shapes, so the same pictures come out on every run; never writes files.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "ImageLoader.h"

namespace sample {

// Colour ramps of the palette, dark to light.
enum class Ramp { grey, green, brown, blue, fire, skin, stone, red, sand, purple };

// Fixed palette entries besides the ramps. Loose frames are keyed on white,
// archive frames on black; near-white stands in for white inside pictures.
inline constexpr uint8_t INK_BLACK = 0;
inline constexpr uint8_t INK_NEAR_WHITE = 249;
inline constexpr uint8_t INK_GOLD = 250;
inline constexpr uint8_t INK_WHITE = 255;

// Entry `level` (0 dark .. 255 light) of a ramp.
uint8_t shade(Ramp ramp, int level);
// The game palette (tilesets, splash, title, frames); 0 black, 255 white.
const std::array<SDL_Color, 256>& game_palette();
// The same entries at dusk, for the palette picture scripts switch to.
const std::array<SDL_Color, 256>& dusk_palette();

// Tilesets: first tile numbers of the animated ones and of the kinds the
// world builds screens from (tile = (sheet - 1) x 128 + square).
inline constexpr int TILESETS = 41;
inline constexpr int TILESET_W = 600;
inline constexpr int TILESET_H = 400;
inline constexpr int SQUARES_DRAWN = 96;  // 12 x 8 fit a 600 x 400 sheet
int tile_of(int sheet, int square);

// How a tileset's squares block movement: the hardness block each square's
// tile gets by default (see sample_world's block list).
enum class TileHardness { free, hard, low, wall_parts, trunk };
TileHardness sheet_hardness(int sheet);
// For sheets with wall_parts: which part of square `square` is wall.
enum class WallPart { full, top, bottom, left, right, top_left, top_right, bottom_left, bottom_right };
WallPart wall_part(int square);
// Whether cell (x, y) of a 50 x 50 square lies in the wall part.
bool in_wall_part(WallPart part, int x, int y);

// Tileset `sheet` (1..41), 600 x 400, 8 bits, game palette.
SDLSurfacePtr tileset_sheet(int sheet);
// The palette entry at (x, y) of square `square` of tileset `sheet`: what a
// test expects where that tile is drawn.
uint8_t tile_pixel(int sheet, int square, int x, int y);
SDLSurfacePtr splash_picture();  // 640 x 480
SDLSurfacePtr title_picture();   // 640 x 480
// A small picture whose palette is the dusk palette.
SDLSurfacePtr dusk_palette_picture();

// Sprite frames, 8 bits with the game palette, drawn on white (loose files)
// or on index 0 (archive members).
enum class Look {
  hero,
  villager,
  pig,
  slime,
  pointer,
  sword,
  magic,
  fireball,
  house,
  tree,
  fountain,
  door,
  rock,
  blood,
  panel,
  digit,
  arrow,
  gem,
  plate,
  shadow,
  ring,
  menu
};
struct FrameSpec {
  Look look;
  int w;
  int h;
  Ramp tint = Ramp::stone;
  // Digit glyph, arrow or panel label; 0 = none.
  char label = 0;
  // Where a piece of the menu backdrop is drawn on the screen.
  int left = 0;
  int top = 0;
};
// The screen area the choice menu's backdrop covers, in screen pixels.
inline constexpr SDL_Rect MENU_BACKDROP = {108, 60, 400, 380};
SDLSurfacePtr sprite_frame(const FrameSpec& spec, int dir, int frame, bool archive);

}  // namespace sample
