// Draws background tiles from the tileset pictures onto IOGFX_background and
// animates the water and fire tiles; owns only the animation state. Never
// loads tilesets and never touches the hardness of a screen.
#include "gfx_tiles.h"

#include <cstdlib>

#include "BgTilesetsManager.h"
#include "gfx.h"
#include "sfx.h"

static constexpr int TILE_SIZE = 50;
static constexpr int TILES_PER_ROW = 12;
static constexpr int SQUARES_PER_TILESET = 128;
static constexpr int PLAYFIELD_X = 20;

// Water tiles are those of Ts08, redrawn from Ts08 or Ts09; fire tiles those
// of Ts19, cycled through Ts23 down to Ts19.
static constexpr int WATER_FIRST_TILE = 896;
static constexpr int WATER_LAST_TILE = 1023;
static constexpr int WATER_TILESET = 7;
static constexpr int WATER_LONGEST_WAIT = 2000;
static constexpr int FIRE_FIRST_TILE = 2304;
static constexpr int FIRE_LAST_TILE = 2431;
static constexpr int FIRE_TILESET = 18;
static constexpr int FIRE_STEPS = 5;

static unsigned int water_timer = 0;
static int fire_flip = 0;

void gfx_tiles_reset_animation() {
  water_timer = 0;
  fire_flip = 0;
}

void gfx_tiles_draw(IOGfxSurface* const* gfx_tiles, int srctileset_idx0, int srctile_square_idx0,
                    int dsttile_square_idx0) {
  if (srctileset_idx0 < 0 || srctileset_idx0 >= TILESET_COUNT) return;
  if (srctile_square_idx0 < 0 || srctile_square_idx0 >= SQUARES_PER_TILESET) return;
  // Positions past the playfield would land in the status bar.
  if (dsttile_square_idx0 < 0 || dsttile_square_idx0 >= SCREEN_TILES) return;
  IOGfxSurface* tileset = gfx_tiles[srctileset_idx0 + 1];
  if (tileset == nullptr || IOGFX_background == nullptr) return;
  SDL_Rect src = {(srctile_square_idx0 % TILES_PER_ROW) * TILE_SIZE, (srctile_square_idx0 / TILES_PER_ROW) * TILE_SIZE,
                  TILE_SIZE, TILE_SIZE};
  SDL_Rect dst = {(dsttile_square_idx0 % TILES_PER_ROW) * TILE_SIZE + PLAYFIELD_X,
                  (dsttile_square_idx0 / TILES_PER_ROW) * TILE_SIZE, TILE_SIZE, TILE_SIZE};
  IOGFX_background->blit(tileset, &src, &dst);
}

static void draw_tile(IOGfxSurface* const* gfx_tiles, int tile, int position) {
  // Truncating division would give sheet 0 and a negative square.
  if (tile < 0) return;
  gfx_tiles_draw(gfx_tiles, tile / SQUARES_PER_TILESET, tile % SQUARES_PER_TILESET, position);
}

void gfx_tiles_draw_screen(IOGfxSurface* const* gfx_tiles, const editor_screen_tilerefs* tilerefs) {
  for (int d = 0; d < SCREEN_TILES; d++) draw_tile(gfx_tiles, tilerefs[d].square_full_idx0, d);
}

// Redraws the tiles numbered first..last from `tileset`, same square.
static void redraw_range(IOGfxSurface* const* gfx_tiles, const editor_screen_tilerefs* tilerefs, int first, int last,
                         int tileset) {
  for (int d = 0; d < SCREEN_TILES; d++) {
    int tile = tilerefs[d].square_full_idx0;
    if (tile >= first && tile <= last) gfx_tiles_draw(gfx_tiles, tileset, tile % SQUARES_PER_TILESET, d);
  }
}

void process_animated_tiles(IOGfxSurface* const* gfx_tiles, const editor_screen_tilerefs* tilerefs,
                            unsigned int thisTickCount) {
  if (water_timer < thisTickCount) {
    water_timer = thisTickCount + static_cast<unsigned int>(random_int(0, WATER_LONGEST_WAIT));
    redraw_range(gfx_tiles, tilerefs, WATER_FIRST_TILE, WATER_LAST_TILE, WATER_TILESET + std::rand() % 2);
  }
  fire_flip = fire_flip - 1 < 0 ? FIRE_STEPS - 1 : fire_flip - 1;
  redraw_range(gfx_tiles, tilerefs, FIRE_FIRST_TILE, FIRE_LAST_TILE, FIRE_TILESET + fire_flip);
}
