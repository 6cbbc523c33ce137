// Owns the live screen: the hardness map of the current screen, the depth
// order of the live sprites, a sprite's on-screen and in-picture rectangles,
// the drawing of one sprite and the scroll between two screens. Never loads
// screens or moves sprites; it reads the screen record, the sprite table and
// the picture tables that other modules fill.
#pragma once

#include "IOGfxSurface.h"
#include "rect.h"

// The playfield: x playl..playx-1, y 0..playy-1 of the 640 x 480 screen.
inline constexpr int playl = 20;
inline constexpr int playx = 620;
inline constexpr int playy = 400;

inline constexpr int HITMAP_W = 601;
inline constexpr int HITMAP_H = 401;

// Indexed [x - playl][y] in screen coordinates; column 600 and row 400 exist
// but are never read. 0 free, 1 hard, 2 low, 100 + n editor sprite n.
extern unsigned char screen_hitmap[HITMAP_W][HITMAP_H];

// Scroll state: 1 while a scroll runs; the direction (2, 4, 6, 8) the old
// screen leaves toward, 0 none; pixels scrolled so far.
extern int transition_in_progress;
extern int move_screen;
extern int move_counter;

// Depth keys from here on are never ranked (neither processed nor drawn).
inline constexpr int RANK_KEY_LIMIT = 22000;

// Zeroes the hardness map; may run on a start-up thread and touches nothing else.
void live_screen_init();
// The hardness map from the tile hardness of cur_ed_screen (sprites not included).
void fill_whole_hard();
// Stamps the hard boxes of the ranked live sprites.
void fill_hard_sprites();
// Stamps `num` over sprite `sprite`'s hard box; cells outside the map are skipped.
void add_hardness(int sprite, int num);
// Restores the tile hardness inside `box` (hitmap coordinates, right and
// bottom excluded), clipped to the playfield.
void fill_hardxy(rect box);
// Hardness at hitmap column x1 (screen x - playl), row y1. Outside the
// playfield: 0, or with `screenlock` the nearest cell inside.
unsigned char get_hard(int x1, int y1, int screenlock);

// Fills `rank` (one entry per slot of spr, MAX_LIVE_SPRITES in the programs)
// with the sprites to process and draw, back to front, then zeros.
void screen_rank_game_sprites(int* rank);

// Destination rectangle on the screen and source rectangle in the picture
// of sprite `h`; false when it has no picture or nothing of it is visible.
bool get_box(int h, rect* box_scaled, rect* box_real, bool skip_screen_clipping);
// Draws sprite `h` onto `GFX_lpdest` (text sprites and hidden ones excepted).
void draw_sprite_game(IOGfxSurface* GFX_lpdest, int h);

// Keeps the playfield of the back buffer as the old screen and starts a
// scroll toward `dir`.
void grab_trick(int dir);
// One scroll step onto the back buffer; 1 while it runs, 0 when it ended or
// none is set.
int transition(int fps_final);
