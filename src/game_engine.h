// The rules by which sprites meet the world: screen loading and sprite
// placement (the map screen made live), and movement legality, crossing,
// touch, hits, warps and fades. Owns the screen's placement state and the
// picture, fade and warp records; never runs a frame or a brain itself.
#pragma once

#include <SDL.h>

#include "scripting.h"

// ---- Screen loading and sprite placement ---------------------------------------

// Loads screen record `mapdat_num` into cur_ed_screen: 0, or -1 (nothing
// changed) when it cannot be read.
int game_load_screen(int mapdat_num);
// Stamps the current map square's `last_time`; run before leaving a screen.
void update_screen_time();
// Builds the live screen from cur_ed_screen.
void draw_screen_game();
// Tiles and background sprites again, live sprites and scripts untouched.
void draw_screen_game_background();
void game_place_sprites_background();
// Hardness of the background sprites again (after a hardness rebuild).
void fill_back_sprites();
// Applies the current map square's overrides to cur_ed_screen.
void update_play_changes();
// The sprite-loading listener: the please-wait picture during a screen main.
void draw_wait();
// Back to the program-start placement state (tests).
void game_engine_reset();

// ---- Movement legality, crossing, touch, hits, warps and fades --------------

// A full-screen picture shown by a script (the type shares its name with the
// show_bmp built-in of the graphics module, hence the elaborated specifier).
struct show_bmp {
  int active;
  int showdot;
  int reserved;
  script_ticket script;  // resumed when the picture is dismissed
  int stime;
  int picframe;
};
extern struct show_bmp showb;

// Game time before which the player brain starts no key script.
extern Uint32 but_timer;

// Fades: a fade to black ends by time (`cycle_clock`), a fade back when the
// full picture is back; `cycle_script` is resumed at either end.
extern int process_downcycle;
extern int process_upcycle;
extern Uint32 cycle_clock;
extern script_ticket cycle_script;
extern Uint32 truecolor_fade_lasttick;
// Editor sprite of the armed warp, 0 = none.
extern int process_warp;

struct wide_box;
// In debug mode with pink squares on, fills `b` on the back buffer: the
// boxes that touch, hit and missile scans test against.
void draw_pink(const wide_box& b);

// The hardness that stopped the sprite this frame, 0 when its move was free.
int check_if_move_is_legal(int u);
// 1 when the player left the screen and the neighbour was entered.
int did_player_cross_screen();
// 1 when a sprite answered the talk of `h`.
int run_through_tag_list_talk(int h);
void run_through_touch_damage_list(int h);
// The hits of an attack by `h`; its own strength counts, not `strength`.
void run_through_tag_list(int h, int strength);
// Damage added to `h` (the sprite's brain applies it).
int hurt_thing(int h, int damage, int special);
// 1 when map sprite `block` is a warp.
int special_block(int block);
void process_show_bmp();
void up_cycle();
void process_warp_man();
void CyclePalette();
// Screen building calls this first: a screen built by anything but the
// warp itself leaves an armed warp nothing to finish.
void warp_screen_built();
// Back to the program-start picture, fade and warp state (tests).
void game_engine_rules_reset();
