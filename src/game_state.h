// Owns the game's own state: the player record `play`, the engine's bindings
// into the script variables, the program-wide game globals, the game clock
// with its three speeds and the frame timing, experience, the start, restart
// and end of a game and the mode machine. Never loads screens (game_engine
// does) and never runs a frame (update_frame does).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <ctime>

#include "pluxc.h"
#include "scripting.h"

void game_init(int version);
void game_restart();
void game_quit();

// The game clock: SDL's tick count plus what the fast and slow speeds added
// or took, so it never jumps back when the speed returns to normal.
Uint32 game_GetTicks();
// Once at the start of every frame step: thisTickCount, fps_final,
// base_timing and the player's speed.
void game_compute_speed();
void game_set_high_speed();
void game_set_normal_speed();
void game_set_slow_speed();

int next_raise();
void add_exp(int num, int killed_sprite);
void add_exp_force(int num, int source_sprite);

void set_mode(int new_mode);
void apply_mode();
void set_keep_mouse(int on);

// Rule set: 108, or 107 in compatibility mode.
extern int dversion;
// "v1.08 Quoddle 0.86" or "v1.07 Quoddle 0.86".
extern const char* dversion_string;
// 0 not started, 1 title screen, 2 entering play requested, 3 playing.
extern int mode;
inline constexpr int MODE_START = 0;
inline constexpr int MODE_TITLE_SCREEN = 1;
inline constexpr int MODE_ENTER_PLAY = 2;
inline constexpr int MODE_PLAY = 3;
// Game clock of this frame and of the previous one.
extern Uint32 thisTickCount;
extern Uint32 lastTickCount;
// Frame time clamped to 12..68 ms, and a third of it: the brains' time base.
extern int fps_final;
extern int base_timing;
// 1 fast, 0 normal, -1 slow.
extern int high_speed;
extern int pluxspeed;
// Pushing is allowed.
extern int push_active;
extern unsigned int plux_base_push;
// The mouse keeps driving the pointer sprite outside the title screen.
extern int keep_mouse;
extern int screenlock;
extern int walk_off_screen;
// The world is frozen; only the choice menu runs.
extern int stop_entire_game;
// The inventory screen replaces the world.
extern int show_inventory;
// Following sprites move in 8 directions instead of 4.
extern int smooth_follow;
extern int screen_main_is_running;
// Slot of the last save or load; the play time is credited to it at the end.
extern int last_saved_game;
extern char save_game_info[200];
// Wall-clock start of the play time not yet credited.
extern time_t time_start;
// Move result forced for the next legality check.
inline constexpr int WARP_EDITOR_SPRITE_NONE = -500;
extern int warp_editor_sprite;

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
extern int *plife, *pvision, *presult, *pspeed, *ptiming, *plifemax, *pexp, *pstrength, *pdefense, *pgold, *pmagic,
    *plevel, *pplayer_map, *pcur_weapon, *pcur_magic, *plast_text, *pmagic_level, *pupdate_status, *pmissile_target,
    *penemy_sprite, *pmagic_cost, *pmissle_source;

// Determinism hooks for tests and the headless frame driver. The tick
// source stands in for SDL_GetTicks (null restores it), the wall clock for
// time(); a fixed seed replaces the clock seed of both random generators
// at the next game_init (and is applied at once).
void game_set_tick_source(Uint32 (*source)());
void game_set_wall_clock(time_t (*wall_clock)());
// Now, by that wall clock: play time and dates are measured with it.
time_t game_wall_clock();
void game_set_fixed_seed(uint32_t seed);
// Back to the program-start values of this module's globals and clock.
void game_state_reset();
// A 64-bit FNV-1a over the observable game state (mode, clock, timing,
// sprites, script variables, hardness map, back buffer pixels).
uint64_t game_state_digest();
