// Draws background tiles from the tileset pictures onto IOGFX_background and
// animates the water and fire tiles; owns only the animation state. Never
// loads tilesets and never touches the hardness of a screen.
#pragma once

#include <cstdint>

#include "IOGfxSurface.h"
#include "editor_screen.h"

// `gfx_tiles` is the tileset manager's slot array: entry i + 1 holds the
// tileset of 0-based index i. Square 0..127 of tileset 0..40 goes to screen
// position 0..95; anything else, or an empty slot, draws nothing.
void gfx_tiles_draw(IOGfxSurface* const* gfx_tiles, int srctileset_idx0, int srctile_square_idx0,
                    int dsttile_square_idx0);
// Positions 0..95 from tiles 0..95; negative tile numbers draw nothing.
void gfx_tiles_draw_screen(IOGfxSurface* const* gfx_tiles, const editor_screen_tilerefs* tilerefs);
// One animation step at game time `thisTickCount`: water when its timer ran
// out, fire on every step. Only animated tiles are redrawn.
void process_animated_tiles(IOGfxSurface* const* gfx_tiles, const editor_screen_tilerefs* tilerefs,
                            unsigned int thisTickCount);
// Back to the program-start animation state (tests; screen changes keep it).
void gfx_tiles_reset_animation();
