// Owns the tile hardness table `hmap` (800 blocks of 51 x 51 cells and the
// default block of every tile) and its file "hard.dat", and says which block
// a tile of the current screen uses. Never builds the screen's hardness map
// (the live screen does, from realhard and the blocks).
#pragma once

#include <array>
#include <cstdint>

inline constexpr int HARD_BLOCKS = 800;
inline constexpr int HARD_TILES = 5344;  // tileset index x 128 + square
inline constexpr int HARD_BLOCK_CELLS = 51;

struct ts_block {
  // Cell (x, y) is hm[x][y]; row and column 50 are kept but not used.
  uint8_t hm[HARD_BLOCK_CELLS][HARD_BLOCK_CELLS] = {};
  char used = 0;  // kept and written back only
};

struct hardness {
  std::array<ts_block, HARD_BLOCKS> htile{};
  std::array<int16_t, HARD_TILES> btile_default{};
};

extern hardness hmap;

// Fills hmap from "hard.dat" (Questlet, else base game); missing parts are zero.
void load_hard();
// Replaces "hard.dat" in the Questlet directory atomically; false (old file
// intact, "Couldn't save hard.dat: ..." on stderr) when that failed.
bool save_hard();
// The block that tile `tile` (0..96) of cur_ed_screen uses, always 0..799.
int realhard(int tile);
// A hardness value 101..199 stands for editor sprite value - 100 (1..99);
// any other value names no sprite (0).
int hardness_editor_sprite(int value);
