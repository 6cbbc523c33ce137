// Writers of the sample base game's files in the engine's real formats,
// shared by the generator and by test fixtures. World files go through the
// engine's own writers; pictures are drawn here from plain shapes.
#include "sample_writers.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "EditorMap.h"
#include "editor_screen.h"
#include "hardness_tiles.h"
#include "paths.h"
#include "sample_frames.h"

namespace sample {

void write_game_tree(const fs::path& game_dir) {
  for (const char* sub : {"graphics", "tiles", "story", "sound"}) fs::create_directories(game_dir / sub);
}

static constexpr int SQUARE = 50;
static constexpr int SQUARES_PER_ROW = 12;
static constexpr int SQUARES_PER_SHEET = 128;
// Indices 1..254 hold colours; 0 and 255 stay black and white.
static constexpr int COLOUR_INDICES = 254;
// Consecutive sheets shift the squares' indices by this much, so the same
// square of two sheets differs (61 and 254 share no factor).
static constexpr int SHEET_SHIFT = 61;

const std::array<SDL_Color, 256>& tileset_palette() {
  static const std::array<SDL_Color, 256> palette = [] {
    std::array<SDL_Color, 256> colours{};
    colours[0] = {0, 0, 0, 255};
    colours[255] = {255, 255, 255, 255};
    // A 7 x 6 x 6 grid of colours (252) and two greys.
    for (int i = 1; i <= COLOUR_INDICES; i++) {
      int n = i - 1;
      if (n < 252)
        colours[i] = {static_cast<Uint8>(n % 7 * 42), static_cast<Uint8>(n / 7 % 6 * 51),
                      static_cast<Uint8>(n / 42 * 51), 255};
      else
        colours[i] = {static_cast<Uint8>(n == 252 ? 96 : 160), static_cast<Uint8>(n == 252 ? 96 : 160),
                      static_cast<Uint8>(n == 252 ? 96 : 160), 255};
    }
    // The grid's first colour is black: move it off entry 1 so that no
    // square draws the same colour as entry 0.
    colours[1] = {32, 32, 32, 255};
    return colours;
  }();
  return palette;
}

int tile_index(int sheet, int square) { return 1 + (square + sheet * SHEET_SHIFT) % COLOUR_INDICES; }

SDL_Color tile_colour(int sheet, int square) { return tileset_palette()[tile_index(sheet, square)]; }

SDLSurfacePtr tileset_picture(int sheet, int w, int h) {
  std::vector<uint8_t> pixels(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      int square = y / SQUARE * SQUARES_PER_ROW + x / SQUARE;
      pixels[static_cast<std::size_t>(y) * w + x] =
          x / SQUARE < SQUARES_PER_ROW && square < SQUARES_PER_SHEET ? tile_index(sheet, square) : 0;
    }
  return indexed_picture(w, h, pixels, tileset_palette());
}

void write_tilesets(const fs::path& game_dir, int w, int h) {
  for (int sheet = 1; sheet <= 41; sheet++) {
    std::string name = std::string("Ts") + (sheet <= 9 ? "0" : "") + std::to_string(sheet) + ".BMP";
    write_bmp(game_dir / "tiles" / name, tileset_picture(sheet, w, h).get());
  }
}

// Tile numbers: tileset index x 128 + square.
static constexpr int GRASS = 0;
static constexpr int WATER = 896;
static constexpr int FIRE = 2304;
static constexpr int FREE_BLOCK = 0;
static constexpr int HARD_BLOCK = 1;

static void write_hardness() {
  for (int x = 0; x < 50; x++)
    for (int y = 0; y < 50; y++) hmap.htile[HARD_BLOCK].hm[x][y] = 1;
  hmap.htile[HARD_BLOCK].used = 1;
  for (int tile = 0; tile < HARD_TILES; tile++) {
    bool blocks = (tile >= WATER && tile < WATER + 128) || (tile >= FIRE && tile < FIRE + 128);
    hmap.btile_default[tile] = static_cast<int16_t>(blocks ? HARD_BLOCK : FREE_BLOCK);
  }
  if (!save_hard()) throw std::runtime_error("cannot write hard.dat");
}

// Screen n: grass, a pond whose place moves with n, and a fire in a corner.
static editor_screen sample_screen(int n) {
  editor_screen screen;
  for (int d = 0; d < SCREEN_TILES; d++) {
    int column = d % 12;
    int row = d / 12;
    int tile = GRASS + (column + row * 3 + n) % 12;
    bool pond = column >= 3 + n && column < 6 + n && row >= 2 && row < 5;
    if (pond) tile = WATER + (row - 2) * 12 + (column - 3 - n);
    if (column == 11 && row == 0) tile = FIRE + n;
    screen.t[d].square_full_idx0 = static_cast<int16_t>(tile);
  }
  return screen;
}

void write_world_files() {
  // The map: a block of 2 x 2 squares in the top-left corner of the world.
  const int squares[] = {1, 2, 33, 34};
  EditorMap map("plux.dat", "map.dat");
  std::string screens = paths_questletfile(map.map_dat);
  std::ofstream(screens, std::ios::binary | std::ios::trunc);  // save_screen only patches an existing file
  for (int n = 1; n <= 4; n++) {
    cur_ed_screen = sample_screen(n);
    save_screen(map.map_dat.c_str(), n);
    map.loc[squares[n - 1]] = n;
  }
  cur_ed_screen = editor_screen{};
  if (fs::file_size(screens) != 4u * SCREEN_RECORD_SIZE) throw std::runtime_error("cannot write map.dat");
  if (!map.save()) throw std::runtime_error("cannot write plux.dat");
  write_hardness();
}

void write_sample_world(const fs::path& root) {
  fs::path game_dir = root / "plux";
  write_game_tree(game_dir);
  write_tilesets(game_dir);
  if (!paths_init("make_sample_game", root.c_str(), game_dir.c_str()))
    throw std::runtime_error("cannot set up the paths for " + game_dir.string());
  write_world_files();
  paths_quit();
}

}  // namespace sample
