// The live screen: hardness map, depth order, sprite rectangles, drawing one
// sprite and the scroll. Every number that comes from a script (positions,
// sizes, crop rectangles, picture and editor sprite numbers) is range-checked
// here before it indexes a table or a pixel. Never loads or moves anything.
#include "live_screen.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "debug.h"
#include "editor_screen.h"
#include "gfx.h"
#include "gfx_sprites.h"
#include "hardness_tiles.h"
#include "live_sprite.h"
#include "pluxini.h"

unsigned char screen_hitmap[HITMAP_W][HITMAP_H];
int transition_in_progress = 0;
int move_screen = 0;
int move_counter = 0;

static constexpr int TILE_SIZE = 50;
static constexpr int SCREEN_COLUMNS = 12;
static constexpr int PLAYFIELD_W = playx - playl;  // 600
static constexpr int PLAYFIELD_H = playy;          // 400
static constexpr int BRAIN_TEXT = 8;
// Boxes beyond this many pixels come only from absurd script sizes or
// positions; they are never visible and would overflow int arithmetic.
static constexpr double BOX_LIMIT = 1 << 20;

static bool valid_sprite(int h) { return h >= 1 && h < static_cast<int>(spr.size()); }
static bool valid_picture(int p) { return p >= 1 && p < GFX_MAX_PICTURES; }

void live_screen_init() { std::memset(screen_hitmap, 0, sizeof screen_hitmap); }

void fill_whole_hard() {
  for (int t = 0; t < SCREEN_TILES; t++) {
    const ts_block& block = hmap.htile[realhard(t)];
    int left = TILE_SIZE * (t % SCREEN_COLUMNS);
    int top = TILE_SIZE * (t / SCREEN_COLUMNS);
    // Both tables run along y in memory: one column of a tile is one copy.
    for (int x = 0; x < TILE_SIZE; x++) std::memcpy(&screen_hitmap[left + x][top], block.hm[x], TILE_SIZE);
  }
}

// Tile hardness at hitmap position (x, y), which lies inside the playfield.
static unsigned char tile_hardness(int x, int y) {
  int tile = x / TILE_SIZE + SCREEN_COLUMNS * (y / TILE_SIZE);
  return hmap.htile[realhard(tile)].hm[x % TILE_SIZE][y % TILE_SIZE];
}

void fill_hardxy(rect box) {
  int x_end = std::min(box.right, PLAYFIELD_W);
  int y_end = std::min(box.bottom, PLAYFIELD_H);
  for (int x = std::max(box.left, 0); x < x_end; x++)
    for (int y = std::max(box.top, 0); y < y_end; y++) screen_hitmap[x][y] = tile_hardness(x, y);
}

void add_hardness(int sprite, int num) {
  if (!valid_sprite(sprite)) return;
  int picture = getpic(sprite);
  if (!valid_picture(picture)) return;
  const rect& hard = k[picture].hardbox;
  const sp& s = spr[sprite];
  // 64-bit: positions and boxes come from scripts; the map keeps its extra
  // column and row writable.
  int64_t x_begin = std::max<int64_t>(int64_t{s.x} + hard.left - playl, 0);
  int64_t x_end = std::min<int64_t>(int64_t{s.x} + hard.right - playl, HITMAP_W);
  int64_t y_begin = std::max<int64_t>(int64_t{s.y} + hard.top, 0);
  int64_t y_end = std::min<int64_t>(int64_t{s.y} + hard.bottom, HITMAP_H);
  for (int64_t x = x_begin; x < x_end; x++)
    for (int64_t y = y_begin; y < y_end; y++) screen_hitmap[x][y] = static_cast<unsigned char>(num);
}

void fill_hard_sprites() {
  static std::vector<int> rank;
  rank.resize(spr.size());
  screen_rank_game_sprites(rank.data());
  for (int h : rank) {
    if (h == 0) break;
    const sp& s = spr[h];
    if (!s.active) continue;
    // A script may have set sp_index to anything: outside 1..99 it names no
    // editor sprite and the sprite's own flag decides.
    const editor_sprite* placed = cur_ed_screen.sprite_at(s.sp_index);
    if (placed != nullptr) {
      if (placed->hard == 0) add_hardness(h, 100 + s.sp_index);
    } else if (s.hard == 0) {
      add_hardness(h, 1);
    }
  }
}

unsigned char get_hard(int x1, int y1, int screenlock) {
  if (screenlock) return screen_hitmap[std::clamp(x1, 0, PLAYFIELD_W - 1)][std::clamp(y1, 0, PLAYFIELD_H - 1)];
  if (x1 < 0 || x1 >= PLAYFIELD_W || y1 < 0 || y1 >= PLAYFIELD_H) return 0;
  return screen_hitmap[x1][y1];
}

void screen_rank_game_sprites(int* rank) {
  // Key in the high half, sprite number in the low half: one integer sort
  // gives depth order with ties to the lower number.
  static std::vector<int64_t> keyed;
  const int capacity = static_cast<int>(spr.size());
  std::fill(rank, rank + capacity, 0);
  const int last = std::min(last_sprite_created, capacity - 1);
  keyed.clear();
  keyed.reserve(capacity);
  for (int h = 1; h <= last; h++) {
    const sp& s = spr[h];
    if (!s.active) continue;
    int key = s.que != 0 ? s.que : s.y;
    if (key < RANK_KEY_LIMIT) keyed.push_back(int64_t{key} * (int64_t{1} << 32) + h);
  }
  std::sort(keyed.begin(), keyed.end());
  for (std::size_t r = 0; r < keyed.size(); r++) rank[r] = static_cast<int>(keyed[r] & 0xffffffff);
}

// A clipped amount of screen pixels in picture pixels.
static int to_picture_pixels(int d, int size) { return size == 100 ? d : d * 100 / size; }

static bool box_in_range(double v) { return v > -BOX_LIMIT && v < BOX_LIMIT; }

bool get_box(int h, rect* box_scaled, rect* box_real, bool skip_screen_clipping) {
  if (!valid_sprite(h)) return false;
  sp& s = spr[h];
  const int bound_left = s.noclip ? 0 : playl;
  const int bound_right = s.noclip ? GFX_SCREEN_W : playx;
  const int bound_bottom = s.noclip ? GFX_SCREEN_H : playy;

  int picture = getpic(h);
  if (picture <= 0 && s.pseq != 0) {
    check_seq_status(s.pseq);
    picture = getpic(h);
  }
  if (!valid_picture(picture)) {
    if (dbg.debug_badpic)
      SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "🤪 Yo, sprite %d has a bad pic. Seq %d, Frame %d", h, s.pseq,
                  s.pframe);
    return false;
  }

  const pic_info& pic = k[picture];
  *box_real = pic.box;
  const int w = pic.box.right - pic.box.left;
  const int ht = pic.box.bottom - pic.box.top;

  // Scaled around the picture's centre; offsets truncated toward zero.
  const double scale = s.size / 100.0;
  const double x_offset = std::trunc(w * (scale - 1) / 2);
  const double y_offset = std::trunc(ht * (scale - 1) / 2);
  double left = static_cast<double>(s.x) - pic.xoffset - x_offset;
  double top = static_cast<double>(s.y) - pic.yoffset - y_offset;
  double right = std::trunc(w * scale + left);
  double bottom = std::trunc(ht * scale + top);

  // A crop with only the bottom set is no crop. Amounts are picture pixels.
  if (s.alt.left != 0 || s.alt.top != 0 || s.alt.right != 0) {
    s.alt.left = std::clamp(s.alt.left, 0, w);
    s.alt.right = std::clamp(s.alt.right, 0, w);
    s.alt.top = std::clamp(s.alt.top, 0, ht);
    s.alt.bottom = std::clamp(s.alt.bottom, 0, ht);
    left += s.alt.left;
    top += s.alt.top;
    right += s.alt.right - w;
    bottom += s.alt.bottom - ht;
    *box_real = s.alt;
  }

  if (s.size <= 0) s.size = 100;

  if (!box_in_range(left) || !box_in_range(top) || !box_in_range(right) || !box_in_range(bottom)) return false;
  box_scaled->left = static_cast<int>(left);
  box_scaled->top = static_cast<int>(top);
  box_scaled->right = static_cast<int>(right);
  box_scaled->bottom = static_cast<int>(bottom);

  if (skip_screen_clipping) return true;

  if (box_scaled->left < bound_left) {
    int d = bound_left - box_scaled->left;
    box_scaled->left = bound_left;
    box_real->left += to_picture_pixels(d, s.size);
    if (box_scaled->right <= bound_left) return false;
  }
  if (box_scaled->top < 0) {
    int d = -box_scaled->top;
    box_scaled->top = 0;
    box_real->top += to_picture_pixels(d, s.size);
    if (box_scaled->bottom <= 0) return false;
  }
  if (box_scaled->right > bound_right) {
    int d = box_scaled->right - bound_right;
    box_scaled->right = bound_right;
    box_real->right -= to_picture_pixels(d, s.size);
    if (box_scaled->left >= bound_right) return false;
  }
  if (box_scaled->bottom > bound_bottom) {
    int d = box_scaled->bottom - bound_bottom;
    box_scaled->bottom = bound_bottom;
    box_real->bottom -= to_picture_pixels(d, s.size);
    return box_scaled->top < bound_bottom;
  }
  return true;
}

void draw_sprite_game(IOGfxSurface* GFX_lpdest, int h) {
  if (GFX_lpdest == nullptr || !valid_sprite(h)) return;
  const sp& s = spr[h];
  if (s.brain == BRAIN_TEXT) return;
  if (s.nodraw == 1 && !debug_invspri) return;
  rect box_scaled, box_real;
  if (!get_box(h, &box_scaled, &box_real, false)) return;
  if (box_scaled.left >= box_scaled.right || box_scaled.top >= box_scaled.bottom) return;

  int picture = getpic(h);
  SDL_Rect src = {box_real.left, box_real.top, box_real.right - box_real.left, box_real.bottom - box_real.top};
  SDL_Rect dst = {box_scaled.left, box_scaled.top, box_scaled.right - box_scaled.left,
                  box_scaled.bottom - box_scaled.top};
  // A picture whose surface is gone fails like any other blit: logged, then
  // the sequence is loaded again for the next frame.
  if (GFX_lpdest->blitStretch(sprites_surface(picture), &src, &dst) < 0) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🖌️ Could not draw sprite %d: %s", picture, SDL_GetError());
    if (s.pseq != 0) check_seq_status(s.pseq);
  }
}

void grab_trick(int dir) {
  SDL_Rect playfield = {playl, 0, PLAYFIELD_W, PLAYFIELD_H};
  SDL_Rect origin = {0, 0, 0, 0};
  if (IOGFX_tmp1 != nullptr) IOGFX_tmp1->blit(IOGFX_backbuffer, &playfield, &origin);
  move_screen = dir;
  move_counter = 0;
}

namespace {
// One direction of the scroll: how far it goes and where it ends.
struct ScrollStep {
  int limit;
  int end_after;
  SDL_Rect old_src, new_src;
  SDL_Rect old_dst, new_dst;
};
}  // namespace

static bool scroll_step(int dir, int m, ScrollStep* step) {
  const int W = PLAYFIELD_W, H = PLAYFIELD_H;
  switch (dir) {
    case 4:
      m = std::min(m, W - 2);
      *step = {W - 2, W - 6, {0, 0, W - m, H}, {W - m, 0, m, H}, {playl + m, 0, 0, 0}, {playl, 0, 0, 0}};
      return true;
    case 6:
      m = std::min(m, W - 2);
      *step = {W - 2, W - 6, {m, 0, W - m, H}, {0, 0, m, H}, {playl, 0, 0, 0}, {playx - m, 0, 0, 0}};
      return true;
    case 8:
      m = std::min(m, H - 2);
      *step = {H - 2, H - 3, {0, 0, W, H - m}, {0, H - m, W, m}, {playl, m, 0, 0}, {playl, 0, 0, 0}};
      return true;
    case 2:
      m = std::min(m, H - 2);
      *step = {H - 2, H - 3, {0, m, W, H - m}, {0, 0, W, m}, {playl, 0, 0, 0}, {playl, H - m, 0, 0}};
      return true;
    default:
      return false;
  }
}

int transition(int fps_final) {
  ScrollStep step;
  int m = move_counter + 2 * fps_final;
  if (!scroll_step(move_screen, m, &step)) return 0;
  m = std::min(m, step.limit);
  move_counter = m;
  if (IOGFX_backbuffer != nullptr) {
    IOGFX_backbuffer->blit(IOGFX_tmp1, &step.old_src, &step.old_dst);
    IOGFX_backbuffer->blit(IOGFX_tmp2, &step.new_src, &step.new_dst);
  }
  if (m > step.end_after) {
    transition_in_progress = 0;
    move_screen = 0;
    move_counter = 0;
    return 0;
  }
  return 1;
}
