// Owns the current map screen `cur_ed_screen` and the record format of the
// screen file "map.dat": reading one record, writing one record, and the
// depth order in which a screen's sprites are placed. Never draws and never
// decides which record a map square uses (the map index does).
#pragma once

#include <array>
#include <cstdint>

#include "rect.h"

// Tiles 0..95 are drawn; entry 96 is kept and written back only.
inline constexpr int SCREEN_TILES = 96;
inline constexpr int SCREEN_TILE_ENTRIES = 97;
// Sprites 1..99 are placed; entries 0 and 100 are kept and written back only.
inline constexpr int SCREEN_FIRST_SPRITE = 1;
inline constexpr int SCREEN_LAST_SPRITE = 99;
inline constexpr int SCREEN_SPRITE_ENTRIES = 101;
inline constexpr int SCREEN_RANK_SIZE = 99;
// The map editor's new screens stop at as many records as there are map
// squares; the file itself may hold more, and each of them is read.
inline constexpr int SCREEN_MAX_RECORD = 768;
inline constexpr int SCREEN_RECORD_SIZE = 31280;

inline constexpr int SPRITE_SCRIPT_SIZE = 14;
inline constexpr int SCREEN_SCRIPT_SIZE = 21;

struct editor_screen_tilerefs {
  int16_t square_full_idx0 = 0;  // tileset index (0-based) x 128 + square
  int16_t althard = 0;           // hardness block instead of the default; <= 0: none
};

struct editor_sprite {
  int x = 0;
  int y = 0;
  int seq = 0;
  int frame = 0;
  int type = 0;  // 0 background, 1 live, 2 invisible background
  int size = 0;
  char active = 0;
  int rotation = 0;
  int special = 0;
  int brain = 0;
  char script[SPRITE_SCRIPT_SIZE] = {};
  int speed = 0;
  int base_walk = 0;
  int base_idle = 0;
  int base_attack = 0;
  int base_hit = 0;
  int timing = 0;
  int que = 0;  // depth key; 0 = use y
  int hard = 0;
  rect alt;
  int is_warp = 0;
  int warp_map = 0;
  int warp_x = 0;
  int warp_y = 0;
  int parm_seq = 0;
  int base_die = 0;
  int gold = 0;
  int hitpoints = 0;
  int strength = 0;
  int defense = 0;
  int exp = 0;
  int sound = 0;
  int vision = 0;
  int nohit = 0;
  int touch_damage = 0;
};

struct editor_screen {
  std::array<editor_screen_tilerefs, SCREEN_TILE_ENTRIES> t{};
  std::array<editor_sprite, SCREEN_SPRITE_ENTRIES> sprite{};
  char script[SCREEN_SCRIPT_SIZE] = {};

  // Sprite `num` when it is one that gets placed (1..99), else null: the
  // number may come from a script or a saved game.
  editor_sprite* sprite_at(int num);
  const editor_sprite* sprite_at(int num) const;
};

extern editor_screen cur_ed_screen;

// Reads record `num` (1 or above) of the screen file `path` in the Questlet
// directory into `screen`, overwriting every field. 0 on success (a record
// the file does not hold reads as zeros, with a warning); -1 when the file
// is missing or `num` is below 1, `screen` then unchanged.
int load_screen_to(const char* path, int num, editor_screen* screen);
// Writes cur_ed_screen into record `num` of the existing screen file `path`
// in the Questlet directory; the file is replaced atomically, and a record
// past its end extends it. True when the record was written (record 0 is a
// screenless square: nothing is written).
bool save_screen(const char* path, int num);
// Sprite numbers in placing and drawing order, then zeros.
void screen_rank_editor_sprites(std::array<int, SCREEN_RANK_SIZE>& rank);
