// Writers of the base game's directory tree and of plain tilesets, shared by
// the generator and by test fixtures. Pictures are drawn here from flat
// colours; the sample game's own art is elsewhere.
#include "sample_writers.h"

#include <string>
#include <vector>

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

}  // namespace sample
