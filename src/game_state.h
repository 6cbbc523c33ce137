// Placeholder module: declares what start-up and shutdown call, the saved
// player record `play` and the engine's bindings into the script variables.
#pragma once

#include <cstdint>

#include "pluxc.h"
#include "scripting.h"

void game_quit();
void game_init(int version);
void set_mode(int new_mode);

// Rule set: 108, or 107 in compatibility mode.
extern int dversion;
// 0 not started, 1 title screen, 2 entering play requested, 3 playing.
extern int mode;
// The mouse keeps driving the pointer sprite outside the title screen.
extern int keep_mouse;
// The inventory screen replaces the world.
extern int show_inventory;

// One inventory slot: the item's script and the picture shown for it.
struct item_struct {
  char active;
  char name[11];
  int seq;
  int frame;
};

enum item_type { ITEM_REGULAR = 0, ITEM_MAGIC = 1 };

// Changes to one screen's editor sprites, indexed by editor sprite 1..99.
struct editor_sprite_override {
  unsigned char type[100];
  uint16_t seq[100];
  unsigned char frame[100];
  uint32_t last_time;
};

struct player_info_tile {
  char file[50];
};

// The player's saved state; save games store it field by field.
struct player_info {
  int minutes;
  item_struct mitem[8];
  item_struct item[16];
  int curitem;
  enum item_type item_type;
  editor_sprite_override spmap[769];
  varman var[MAX_VARS];
  int last_map;
  char palette[50];
  player_info_tile tile[42];
  global_function func[MAX_GLOBAL_FUNCTIONS];
  bool push_active;
  int push_dir;
  uint32_t push_timer;
  int last_talk;
  int mouse;
};

extern player_info play;

// The player's statistics as the engine sees them: each points at the value
// of one script global once `attach` ran.
extern int *plife, *pvision, *presult, *pspeed, *ptiming, *plifemax, *pexp, *pstrength, *pdefense, *pgold,
    *pmagic, *plevel, *pplayer_map, *pcur_weapon, *pcur_magic, *plast_text, *pmagic_level, *pupdate_status,
    *pmissile_target, *penemy_sprite, *pmagic_cost, *pmissle_source;
