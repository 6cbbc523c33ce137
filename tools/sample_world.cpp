// The sample game's world: tilesets and full-screen pictures, hardness
// blocks with every tile's default, the map index and five screens with
// their sprites, and the Lua Questlet's map. World files go through the
// engine's writers (save_hard, save_screen, EditorMap::save); never writes
// sequences, sounds or scripts.
#include "sample_world.h"

#include <cstring>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>

#include "EditorMap.h"
#include "editor_screen.h"
#include "hardness_tiles.h"
#include "paths.h"
#include "sample_art.h"
#include "sample_frames.h"
#include "sample_sequences.h"

namespace sample {

namespace fs = std::filesystem;

void write_game_pictures(const fs::path& game_dir) {
  for (int sheet = 1; sheet <= TILESETS; sheet++) {
    std::string name = std::string("Ts") + (sheet <= 9 ? "0" : "") + std::to_string(sheet) + ".bmp";
    write_bmp(game_dir / "tiles" / name, tileset_sheet(sheet).get());
  }
  write_bmp(game_dir / "tiles" / "splash.bmp", splash_picture().get());
  write_bmp(game_dir / "tiles" / "title.bmp", title_picture().get());
  write_bmp(game_dir / "tiles" / "dusk.bmp", dusk_palette_picture().get());
}

// ---- hardness ----

// Blocks: free, hard, low (water), the eight wall parts (top .. bottom
// right, in WallPart order) and a trunk.
enum Block { FREE, HARD, LOW, FIRST_WALL_PART, TRUNK = FIRST_WALL_PART + 8 };

static bool block_cell(int block, int x, int y) {
  if (block == HARD || block == LOW) return true;
  if (block == TRUNK) return (x - 25) * (x - 25) + (y - 30) * (y - 30) <= 100;
  if (block >= FIRST_WALL_PART && block < TRUNK)
    return in_wall_part(static_cast<WallPart>(block - FIRST_WALL_PART + 1), x, y);
  return false;
}

static int wall_block(WallPart part) {
  return part == WallPart::full ? HARD : FIRST_WALL_PART + static_cast<int>(part) - 1;
}

static int default_block(int sheet, int square) {
  switch (sheet_hardness(sheet)) {
    case TileHardness::free:
      return FREE;
    case TileHardness::hard:
      return HARD;
    case TileHardness::low:
      return LOW;
    case TileHardness::trunk:
      return TRUNK;
    case TileHardness::wall_parts:
      return wall_block(wall_part(square));
  }
  return FREE;
}

static void write_hardness() {
  hmap = hardness{};
  for (int block = HARD; block <= TRUNK; block++) {
    for (int x = 0; x < 50; x++)
      for (int y = 0; y < 50; y++)
        if (block_cell(block, x, y)) hmap.htile[block].hm[x][y] = block == LOW ? 2 : 1;
    hmap.htile[block].used = 1;
  }
  for (int sheet = 1; sheet <= TILESETS; sheet++)
    for (int square = 0; square < 128; square++)
      hmap.btile_default[tile_of(sheet, square)] = static_cast<int16_t>(default_block(sheet, square));
  if (!save_hard()) throw std::runtime_error("cannot write hard.dat");
}

// ---- screens ----

// Sheets the screens are built from.
constexpr int GRASS = 1, MEADOW = 2, PATH = 4, STONE_FLOOR = 5, WOOD_FLOOR = 6, WATER = 8, BRICK_WALL = 10,
              TREE_TOPS = 14, BOULDERS = 17, FIRE = 19;

struct Layout {
  editor_screen screen;
  void tile(int column, int row, int sheet, int square, int althard = 0) {
    editor_screen_tilerefs& t = screen.t[row * 12 + column];
    t.square_full_idx0 = static_cast<int16_t>(tile_of(sheet, square));
    t.althard = static_cast<int16_t>(althard);
  }
  void ground(int sheet) {
    for (int row = 0; row < 8; row++)
      for (int column = 0; column < 12; column++) tile(column, row, sheet, (column * 7 + row * 5) % 24);
  }
  // Trees along the outer edges, so that no walk leads off the sample.
  void edge_row(int row) {
    for (int column = 0; column < 12; column++) tile(column, row, TREE_TOPS, column % 12);
  }
  void edge_column(int column) {
    for (int row = 0; row < 8; row++) tile(column, row, TREE_TOPS, 12 + row);
  }
  editor_sprite& sprite(int x, int y, int seq_no, int type) {
    for (int j = SCREEN_FIRST_SPRITE; j <= SCREEN_LAST_SPRITE; j++) {
      editor_sprite& s = screen.sprite[j];
      if (s.active) continue;
      s = editor_sprite{};
      s.active = 1;
      s.x = x;
      s.y = y;
      s.seq = seq_no;
      s.frame = 1;
      s.type = type;
      s.size = 100;
      return s;
    }
    throw std::logic_error("screen full");
  }
  // Scenery that stamps its hard box into the screen's hardness.
  void scenery(int x, int y, int seq_no, int type = 0) { sprite(x, y, seq_no, type).hard = 0; }
  // A door that opens, sounds and takes the player to (x, y) of `square`.
  void door(int x, int y, int square, int to_x, int to_y) {
    editor_sprite& s = sprite(x, y, SEQ_DOOR, 1);
    s.hard = 0;
    s.is_warp = 1;
    s.warp_map = square;
    s.warp_x = to_x;
    s.warp_y = to_y;
    s.parm_seq = SEQ_DOOR;
    s.sound = SOUND_DOOR;
  }
  editor_sprite& creature(int x, int y, int base, int brain, int hitpoints) {
    // The pig walks diagonally only: it has no sequence facing down.
    int facing = base == SEQ_PIG_WALK ? 3 : 2;
    editor_sprite& s = sprite(x, y, base + facing, 1);
    s.brain = brain;
    s.base_walk = base;
    s.base_idle = -1;
    s.base_attack = -1;
    s.base_hit = -1;
    s.base_die = -1;
    s.speed = 1;
    s.timing = 33;
    s.hitpoints = hitpoints;
    s.strength = 2;
    s.defense = 0;
    s.exp = hitpoints * 2;
    return s;
  }
};

static void name_script(char* field, std::size_t size, const char* name) {
  std::strncpy(field, name, size - 1);
  field[size - 1] = 0;
}

static editor_sprite& scripted(editor_sprite& s, const char* script) {
  name_script(s.script, sizeof s.script, script);
  return s;
}

// A slime stings whoever touches it or stands beside it (its hard box is
// as wide as its body), which also makes it turn on him when he hits it;
// its script steers the one that walks only straight. It leaves no
// hardness where it started, as it walks away from there.
static void slime(editor_sprite& s) {
  scripted(s, "slime");
  s.touch_damage = 1;
  s.hard = 1;
}

// Square 1: the house with its door, a pond, a camp fire, the villager, a
// pig, the sword, a fountain and the gem that shows once the screen script
// switches the vision.
static editor_screen start_screen() {
  Layout l;
  l.ground(GRASS);
  l.edge_row(0);
  l.edge_column(0);
  for (int row = 4; row <= 5; row++)
    for (int column = 2; column <= 4; column++) l.tile(column, row, WATER, row * 12 + column);
  l.tile(6, 6, FIRE, 6);
  for (int column = 5; column < 12; column++) l.tile(column, 4, PATH, column);
  for (int row = 5; row < 8; row++) l.tile(7, row, PATH, 12 + row);
  // A meadow tile with its own, half-hard block.
  l.tile(9, 6, MEADOW, 3, 3);
  name_script(l.screen.script, sizeof l.screen.script, "vale");

  l.scenery(470, 190, SEQ_HOUSE);
  l.door(470, 196, SQUARE_HOUSE, 320, 300);
  l.scenery(590, 160, SEQ_TREE);
  // An invisible wall that keeps walkers off the pond's north shore.
  l.scenery(120, 180, SEQ_ROCK, 2);
  scripted(l.creature(200, 330, SEQ_VILLAGER_WALK, 16, 10), "villager");
  scripted(l.creature(430, 340, SEQ_PIG_WALK, 4, 4), "pig");
  editor_sprite& sword = scripted(l.sprite(560, 330, SEQ_SWORD, 1), "getsword");
  sword.touch_damage = -1;
  editor_sprite& fountain = scripted(l.sprite(270, 150, SEQ_FOUNTAIN, 1), "fountain");
  fountain.brain = 6;
  fountain.hard = 0;
  fountain.sound = SOUND_FOUNTAIN;
  fountain.timing = 33;
  editor_sprite& gem = scripted(l.sprite(140, 360, SEQ_GEM, 1), "getmagic");
  gem.brain = 6;
  gem.vision = 1;
  gem.timing = 33;
  gem.touch_damage = -1;
  // A floor plate by the path that clicks under the hero's feet.
  editor_sprite& plate = scripted(l.sprite(395, 300, SEQ_BUTTON, 1), "button");
  plate.brain = 14;
  plate.hard = 1;
  plate.que = -100;
  return l.screen;
}

static editor_screen east_screen() {
  Layout l;
  l.ground(MEADOW);
  l.edge_row(0);
  l.edge_column(11);
  for (int column = 0; column < 6; column++) l.tile(column, 4, PATH, column + 12);
  l.tile(8, 2, BOULDERS, 4);
  slime(l.creature(330, 280, SEQ_SLIME_WALK, 9, 6));
  // The rock the hero can push: a live sprite with its own hard box.
  editor_sprite& rock = scripted(l.sprite(200, 320, SEQ_ROCK, 1), "rock");
  rock.hard = 0;
  return l.screen;
}

static editor_screen south_screen() {
  Layout l;
  l.ground(GRASS);
  l.edge_row(7);
  l.edge_column(0);
  for (int row = 0; row < 7; row++) l.tile(7, row, PATH, 24 + row);
  l.creature(250, 200, SEQ_PIG_WALK, 4, 4);
  l.scenery(480, 300, SEQ_TREE);
  return l.screen;
}

static editor_screen south_east_screen() {
  Layout l;
  l.ground(MEADOW);
  l.edge_row(7);
  l.edge_column(11);
  l.tile(3, 3, WATER, 40);
  slime(l.creature(380, 220, SEQ_SLIME_WALK, 10, 8));
  return l.screen;
}

// The house: walls all around, a wooden floor and the door back out.
static editor_screen house_screen() {
  Layout l;
  l.ground(WOOD_FLOOR);
  for (int column = 0; column < 12; column++) {
    l.tile(column, 0, BRICK_WALL, column % 4);
    l.tile(column, 7, BRICK_WALL, 12 + column % 4);
  }
  for (int row = 0; row < 8; row++) {
    l.tile(0, row, BRICK_WALL, 24 + row % 4);
    l.tile(11, row, BRICK_WALL, 36 + row % 4);
  }
  l.door(320, 352, SQUARE_START, 470, 250);
  name_script(l.screen.script, sizeof l.screen.script, "house");
  return l.screen;
}

struct Square {
  int square;
  editor_screen (*build)();
  int music;
  int indoor;
};

// "map.dat" with one record per square in order, and "plux.dat" indexing them.
static void write_map(std::span<const Square> squares) {
  EditorMap map("plux.dat", "map.dat");
  std::string screens = paths_questletfile(map.map_dat);
  // save_screen only replaces records of an existing file.
  std::ofstream(screens, std::ios::binary | std::ios::trunc);
  int record = 0;
  for (const Square& s : squares) {
    cur_ed_screen = s.build();
    save_screen(map.map_dat.c_str(), ++record);
    map.loc[s.square] = record;
    map.music[s.square] = s.music;
    map.indoor[s.square] = s.indoor;
  }
  cur_ed_screen = editor_screen{};
  if (fs::file_size(screens) != static_cast<std::uintmax_t>(record) * SCREEN_RECORD_SIZE)
    throw std::runtime_error("cannot write " + screens);
  if (!map.save()) throw std::runtime_error("cannot write " + paths_questletfile(map.plux_dat));
}

static constexpr Square GAME_SQUARES[] = {{SQUARE_START, start_screen, 1, 0},
                                          {SQUARE_EAST, east_screen, 1, 0},
                                          {SQUARE_SOUTH, south_screen, 1, 0},
                                          {SQUARE_SOUTH_EAST, south_east_screen, 1, 0},
                                          {SQUARE_HOUSE, house_screen, 2, 1}};

editor_screen game_screen(int square) {
  for (const Square& s : GAME_SQUARES)
    if (s.square == square) return s.build();
  throw std::out_of_range("no sample screen on square " + std::to_string(square));
}

void write_game_world() {
  write_hardness();
  write_map(GAME_SQUARES);
}

// The Lua Questlet's one screen: a stone floor (its tileset overridden by
// the Questlet's own PNG) closed by trees, with a guide and a well.
static editor_screen demolet_screen() {
  Layout l;
  l.ground(STONE_FLOOR);
  l.edge_row(0);
  l.edge_row(7);
  l.edge_column(0);
  l.edge_column(11);
  name_script(l.screen.script, sizeof l.screen.script, "meadow");
  scripted(l.creature(220, 300, SEQ_VILLAGER_WALK, 16, 10), "guide");
  editor_sprite& well = scripted(l.sprite(420, 200, SEQ_FOUNTAIN, 1), "well");
  well.brain = 6;
  well.hard = 0;
  well.timing = 33;
  return l.screen;
}

void write_demolet_world() {
  const Square squares[] = {{SQUARE_START, demolet_screen, 1, 0}};
  write_map(squares);
}

}  // namespace sample
