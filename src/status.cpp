// Owns the status bar: the displayed counters, their drawing into the
// background buffer and the 100 ms update that moves them toward the real
// statistics. The real values are script variables, so products and sums
// of them are formed in 64 bits. Writes no real statistic but the magic
// charge, the experience a level takes and sprite 1's fighting values.
#include "status.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "game_choice.h"
#include "game_state.h"
#include "gfx.h"
#include "gfx_sprites.h"
#include "inventory.h"
#include "live_sprite.h"
#include "pluxini.h"
#include "scripting.h"
#include "sfx.h"

// Keeps on-screen copies of the player's statistics and moves them toward the script variables in
// steps, so changes are seen counting. draw_status_all paints the frame and loads the copies;
// after that update_status_all steps each copy and repaints what changed. The draw functions
// mostly read these globals, so a copy must be set before its draw call. Level-up and death depend
// on the copies reaching their limits, not on the real values, so they wait for the display to
// catch up.
int flife = 0, flifemax = 0, fexp = 0, fraise = 0, fstrength = 0, fdefense = 0, fmagic = 0, fgold = 0;
int last_magic_draw = 0;

static constexpr int FRAME_SEQUENCE = 180;
static constexpr int FRAME_LEFT = 1;
static constexpr int FRAME_RIGHT = 2;
static constexpr int FRAME_BOTTOM = 3;
static constexpr int FRAME_GAUGE_VERTICAL = 6;
static constexpr int FRAME_GAUGE_HORIZONTAL = 7;

static constexpr int DIGITS_EXP = 181;
static constexpr int DIGITS_STRENGTH = 182;
static constexpr int DIGITS_DEFENSE = 183;
static constexpr int DIGITS_MAGIC = 184;
static constexpr int DIGITS_GOLD = 185;
static constexpr int DIGITS_LEVEL = 442;
// Frames 1 to 9 show their own digit, so zero comes after them.
static constexpr int DIGIT_ZERO_FRAME = 10;
static constexpr int DIGIT_SLASH_FRAME = 11;

static constexpr int BAR_LIFEMAX = 190;
static constexpr int BAR_LIFE = 451;
static constexpr int BAR_LEFT = 284;
static constexpr int BAR_TOP = 412;
static constexpr int BAR_POINTS_PER_SEGMENT = 10;
static constexpr int BAR_ROW_POINTS = 110;
// Two rows of 110 points, eleven segments each; points above 220 are not drawn.
static constexpr int BAR_ALL_POINTS = 220;
static constexpr int BAR_ROW_GAP = 5;

static constexpr int LOCK_SEQUENCE = 423;
static constexpr int LOCK_LEFT_FRAME = 9;
static constexpr int LOCK_RIGHT_FRAME = 10;

static constexpr int SOUND_COUNT = 13;
static constexpr int SOUND_STAT = 22;
static constexpr int SOUND_GOLD = 14;

// A counter within this of its goal takes the goal.
static constexpr int GOLD_SNAP = 4;
// Increases of at most this many points count up one at a time.
static constexpr int STAT_SMALL_STEP = 5;
static constexpr int EXP_STEP = 10;

// The engine variables exist once "main" ran; before that they read as 0.
static int real(const int* value) { return value != nullptr ? *value : 0; }

// Saturates instead of wrapping, since scripts can put any int into the variables these sums start
// from.
static int clamp_to_int(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

static void blit_frame(IOGfxSurface* target, int mseq, int mframe, int x, int y, bool keyed,
                       const SDL_Rect* part = nullptr) {
  // A picture that cannot be had is skipped. Callers run check_seq_status on the sequence first.
  IOGfxSurface* picture = sprites_frame_surface(mseq, mframe);
  if (target == nullptr || picture == nullptr) return;
  SDL_Rect at = {x, y, 0, 0};
  if (keyed)
    target->blit(picture, part, &at);
  else
    target->blitNoColorKey(picture, part, &at);
}

// A missing picture counts as 0 wide, so the drawing position stays where it was.
static int frame_width(int mseq, int mframe) {
  IOGfxSurface* picture = sprites_frame_surface(mseq, mframe);
  return picture != nullptr ? picture->w : 0;
}

void draw_num(int mseq, const char* nums, int mx, int my) {
  if (nums == nullptr) return;
  check_seq_status(mseq);
  int frame = 0;
  for (const char* c = nums; *c != '\0'; c++) {
    if (*c >= '1' && *c <= '9')
      frame = *c - '0';
    else if (*c == '0')
      frame = DIGIT_ZERO_FRAME;
    else if (*c == '/')
      frame = DIGIT_SLASH_FRAME;
    // Any other character shows the previous one's picture again.
    const bool keyed = *c == '/' || mseq == DIGITS_LEVEL;
    // Digits other than the level's are copied opaque, so a new digit covers the old one without
    // clearing the area first.
    blit_frame(IOGFX_background, mseq, frame, mx, my, keyed);
    mx += frame_width(mseq, frame);
  }
}

// `value` formatted, then cut to `max_chars`.
static std::string number_text(const char* format, int value, size_t max_chars) {
  char text[16];
  // The longest int, -2147483648, takes 11 characters and fits.
  std::snprintf(text, sizeof text, format, value);
  std::string s(text);
  // The cut keeps the leading characters: a strength of 1234 shows as 123.
  if (s.size() > max_chars) s.resize(max_chars);
  return s;
}

void draw_exp() {
  const std::string text = number_text("%05d", fexp, 11) + "/" + number_text("%05d", fraise, 11);
  draw_num(DIGITS_EXP, text.c_str(), 404, 459);
}

void draw_strength() { draw_num(DIGITS_STRENGTH, number_text("%03d", fstrength, 3).c_str(), 81, 415); }
void draw_defense() { draw_num(DIGITS_DEFENSE, number_text("%03d", fdefense, 3).c_str(), 81, 437); }
void draw_magic() { draw_num(DIGITS_MAGIC, number_text("%03d", fmagic, 3).c_str(), 81, 459); }

// Five digits with leading zeros up to 99999, six from 100000; 1234567 would show as 123456.
void draw_gold() { draw_num(DIGITS_GOLD, number_text(fgold < 100000 ? "%05d" : "%06d", fgold, 6).c_str(), 298, 457); }

void draw_level() {
  const std::string text = number_text("%d", real(plevel), 2);
  // A single digit starts 5 pixels further right than a pair.
  draw_num(DIGITS_LEVEL, text.c_str(), text.size() == 1 ? 528 : 523, 456);
}

// Draws one segment for each full ten points, then a cut one for the remainder. With life and
// lifemax both 25, segments go out at 10 (frame 1) and 20 (frame 2), and the last 5 points use
// half the width of frame 3.
void draw_bar(int life, int seqman) {
  if (life < 1) return;
  check_seq_status(seqman);
  const int lifemax = real(plifemax);
  int x = BAR_LEFT;
  int y = BAR_TOP;
  int frame = 1;
  for (int cur = 1; cur <= life; cur++) {
    frame = cur <= BAR_POINTS_PER_SEGMENT ? 1 : 2;
    // The end piece is tied to the real maximum, so a bar shows it only when its value reaches
    // plifemax.
    if (cur == lifemax) frame = 3;
    // The frame is chosen before this skip because the remainder after the loop uses the one left
    // by the last point.
    if (cur % BAR_POINTS_PER_SEGMENT != 0) continue;
    blit_frame(IOGFX_background, seqman, frame, x, y, false);
    x += frame_width(seqman, frame);
    // Point 110 ends the first row; the second begins below it at the left edge.
    if (cur == BAR_ROW_POINTS) {
      const IOGfxSurface* segment = sprites_frame_surface(seqman, frame);
      y += (segment != nullptr ? segment->h : 0) + BAR_ROW_GAP;
      x = BAR_LEFT;
    }
    if (cur == BAR_ALL_POINTS) return;
  }
  const int rest = life % BAR_POINTS_PER_SEGMENT;
  if (rest == 0) return;
  const IOGfxSurface* segment = sprites_frame_surface(seqman, frame);
  if (segment == nullptr) return;
  const SDL_Rect part = {0, 0, rest * segment->w / BAR_POINTS_PER_SEGMENT, segment->h};
  blit_frame(IOGFX_background, seqman, frame, x, y, false, &part);
}

void draw_health() {
  // The maximum bar goes first: it covers the old life bar, so lost life disappears, and the
  // current life is then drawn over it.
  draw_bar(flifemax, BAR_LIFEMAX);
  draw_bar(flife, BAR_LIFE);
}

// The icon of the armed entry of one list, when the armed number names an
// active slot of it.
static void draw_armed_icon(const item_struct* slots, int count, int armed, int x, int y) {
  // Armed numbers count from 1, so the range test must come before the slot is read; 0 means
  // nothing is drawn.
  if (armed < 1 || armed > count || !slots[armed - 1].active) return;
  const item_struct& slot = slots[armed - 1];
  check_seq_status(slot.seq);
  blit_frame(IOGFX_background, slot.seq, slot.frame, x, y, true);
}

void draw_icons() {
  draw_armed_icon(play.item, INVENTORY_ITEM_SLOTS, real(pcur_weapon), 557, 413);
  draw_armed_icon(play.mitem, INVENTORY_MAGIC_SLOTS, real(pcur_magic), 153, 413);
}

void draw_mgauge(int percent) {
  if (percent <= 0) return;
  check_seq_status(FRAME_SEQUENCE);
  // Four pieces of a quarter each, filled clockwise from the left one.
  auto piece = [percent](int n) { return std::min(percent - 25 * (n - 1), 25); };
  const IOGfxSurface* vertical = sprites_frame_surface(FRAME_SEQUENCE, FRAME_GAUGE_VERTICAL);
  const IOGfxSurface* horizontal = sprites_frame_surface(FRAME_SEQUENCE, FRAME_GAUGE_HORIZONTAL);
  if (vertical != nullptr) {
    // A quarter holds up to 25 percent, so times 4 gives the filled share of its picture. At 60
    // percent the first two pieces are full and the third gets 10 * 4 = 40 percent of its height.
    const int height = vertical->h * piece(1) * 4 / 100;
    const SDL_Rect part = {0, 0, vertical->w, height};
    // The left piece grows upward: its lower edge stays fixed while the top moves with the height.
    blit_frame(IOGFX_background, FRAME_SEQUENCE, FRAME_GAUGE_VERTICAL, 149, 411 + vertical->h - height, false, &part);
  }
  if (percent > 25 && horizontal != nullptr) {
    const SDL_Rect part = {0, 0, horizontal->w * piece(2) * 4 / 100, horizontal->h};
    blit_frame(IOGFX_background, FRAME_SEQUENCE, FRAME_GAUGE_HORIZONTAL, 149, 409, false, &part);
  }
  if (percent > 50 && vertical != nullptr) {
    const SDL_Rect part = {0, 0, vertical->w, vertical->h * piece(3) * 4 / 100};
    blit_frame(IOGFX_background, FRAME_SEQUENCE, FRAME_GAUGE_VERTICAL, 215, 411, false, &part);
  }
  if (percent > 75 && horizontal != nullptr) {
    // The bottom piece grows from right to left, so its right edge stays fixed.
    const int width = horizontal->w * piece(4) * 4 / 100;
    const SDL_Rect part = {0, 0, width, horizontal->h};
    blit_frame(IOGFX_background, FRAME_SEQUENCE, FRAME_GAUGE_HORIZONTAL, 149 + horizontal->w - width, 466, false,
               &part);
  }
}

// Percent of the magic charge, -1 while there is no gauge to show.
static int magic_percent() {
  const int cost = real(pmagic_cost);
  const int level = real(pmagic_level);
  // Also keeps the division below from a zero cost.
  if (cost <= 0 || level <= 0) return -1;
  return clamp_to_int(int64_t{level} * 100 / cost);
}

void draw_status_all() {
  check_seq_status(FRAME_SEQUENCE);
  blit_frame(IOGFX_background, FRAME_SEQUENCE, FRAME_BOTTOM, 0, 400, false);
  blit_frame(IOGFX_background, FRAME_SEQUENCE, FRAME_LEFT, 0, 0, false);
  blit_frame(IOGFX_background, FRAME_SEQUENCE, FRAME_RIGHT, 620, 0, false);
  // Must be set before fexp, which is capped against it.
  fraise = next_raise();
  last_magic_draw = 0;
  // Stays one below the goal so that the level-up is left to update_experience. With a goal of 100
  // and 130 real points, 99 is shown, and the next counting step crosses the goal.
  fexp = std::min(real(pexp), fraise - 1);
  fstrength = real(pstrength);
  fmagic = real(pmagic);
  fgold = real(pgold);
  fdefense = real(pdefense);
  draw_exp();
  flifemax = real(plifemax);
  draw_bar(flifemax, BAR_LIFEMAX);
  flife = real(plife);
  draw_bar(flife, BAR_LIFE);
  draw_strength();
  draw_defense();
  draw_magic();
  draw_gold();
  draw_level();
  draw_icons();
  if (const int percent = magic_percent(); percent >= 0) draw_mgauge(percent);
}

// One step of a fresh linear tween from `shown` to `goal`: a fifth of the
// way, rounded half away from zero.
static int tween_step(int shown, int goal) {
  // From 10 toward 60 gives 20. A distance of 2 or less rounds back to `shown`, so callers must
  // finish short distances another way.
  return clamp_to_int(std::lround((static_cast<double>(goal) - shown) * 0.2 + shown));
}

static void run_script_proc(const char* script, int sprite, const char* proc) {
  if (const int slot = scripting_load_script(script, sprite, 0); slot != 0) scripting_run_proc(slot, proc);
}

static void update_experience(int next) {
  bool redraw = false;
  if (fraise != next) {
    // Rises by a fortieth of the goal per update, 25 for a goal of 1000, and never past it; a
    // lower goal is taken at once.
    fraise = clamp_to_int(std::min<int64_t>(int64_t{fraise} + next / 40, next));
    SoundPlayEffect(SOUND_COUNT, 15050, 0, 0, 0);
    redraw = true;
  }
  const int exp = real(pexp);
  if (exp != fexp) {
    const bool world_runs = !game_choice.active && !show_inventory && !(spr.size() > 1 && spr[1].freeze);
    // During a choice, the inventory or a freeze of sprite 1, counting goes on only while the step
    // stays below the goal, so no level-up starts then. With a goal of 100, 85 moves to 95 but 90
    // waits.
    if (world_runs || int64_t{fexp} + EXP_STEP < fraise) {
      // A fall in real experience is shown at once, as the smaller value wins.
      fexp = clamp_to_int(std::min<int64_t>(exp, int64_t{fexp} + EXP_STEP));
      SoundPlayEffect(SOUND_COUNT, 29050, 0, 0, 0);
      if (fexp >= fraise) {
        // The cost is taken before the script runs, so "raise" sees the reduced value. From 130
        // points at a cost of 100, 30 remain and the display counts up again from 0.
        if (pexp != nullptr) *pexp = clamp_to_int(int64_t{*pexp} - next);
        fexp = 0;
        run_script_proc("lraise", 1, "raise");
      }
      redraw = true;
    }
  }
  if (redraw) draw_exp();
}

static void update_life() {
  const int lifemax = real(plifemax);
  const int life = real(plife);
  if (flifemax == lifemax && flife == life) return;
  if (flifemax < lifemax) flifemax++;
  if (flifemax > lifemax) flifemax--;
  // Steps of 2, but 1 when only one point is left, so the bar cannot overshoot and swing around
  // its goal.
  const int step = std::abs(int64_t{life} - flife) == 1 ? 1 : 2;
  if (flife < life) flife += step;
  if (flife > life) flife -= step;
  draw_health();
}

// Strength, defense and magic count up by a fifth of a large rise, by one
// for a small rise and down one at a time.
static bool step_stat(int& shown, int goal) {
  // The result tells the caller whether its number needs redrawing.
  if (shown == goal) return false;
  if (goal > shown)
    shown = int64_t{goal} - shown > STAT_SMALL_STEP ? tween_step(shown, goal) : shown + 1;
  else
    shown--;
  SoundPlayEffect(SOUND_STAT, 22050, 0, 0, 0);
  return true;
}

static void update_gold() {
  const int gold = real(pgold);
  if (fgold == gold) return;
  const int w = tween_step(fgold, gold);
  // The snap ends the count, which rounding would otherwise stall just short. From 90 to 100 the
  // display runs 92, 94, 95, then 96 is close enough and becomes 100.
  fgold = std::abs(int64_t{gold} - w) <= GOLD_SNAP ? gold : w;
  SoundPlayEffect(SOUND_GOLD, 22050, 0, 0, 0);
  draw_gold();
}

static void charge_magic() {
  if (pmagic_level == nullptr || pmagic_cost == nullptr || pmagic == nullptr) return;
  // The last charge is cut to the cost: 95 plus 10 at a cost of 100 gives 100. A level already at
  // or above the cost is left alone.
  if (*pmagic_level < *pmagic_cost && !show_inventory)
    *pmagic_level = clamp_to_int(std::min<int64_t>(int64_t{*pmagic_level} + *pmagic, *pmagic_cost));
}

void update_status_all() {
  // Read once, before the "raise" script can change the level, so the goal and the cost agree
  // within this update.
  const int next = next_raise();
  update_experience(next);
  update_life();
  if (step_stat(fstrength, real(pstrength))) draw_strength();
  if (step_stat(fdefense, real(pdefense))) draw_defense();
  if (step_stat(fmagic, real(pmagic))) draw_magic();
  update_gold();
  charge_magic();
  // Comes after charge_magic so the gauge includes this update's charge; an unchanged percent is
  // not redrawn.
  if (const int percent = magic_percent(); percent >= 0 && percent != last_magic_draw) {
    draw_mgauge(percent);
    last_magic_draw = percent;
  }
  if (spr.size() > 1) {
    // Sprite 1 gets the displayed values, so a gain takes effect in fights as fast as the number
    // counts up.
    spr[1].strength = fstrength;
    spr[1].defense = fdefense;
  }
  // Tests the displayed life, so "die" waits until the bar has run down, and it runs again on each
  // update while flife stays below 1.
  if (flife < 1) run_script_proc("pxinfo", SCRIPT_SPRITE_PERSISTENT, "die");
}

void drawscreenlock() {
  check_seq_status(LOCK_SEQUENCE);
  blit_frame(IOGFX_backbuffer, LOCK_SEQUENCE, LOCK_LEFT_FRAME, 0, 0, false);
  blit_frame(IOGFX_backbuffer, LOCK_SEQUENCE, LOCK_RIGHT_FRAME, 620, 0, false);
}
