// The game's state, clock, experience and mode machine. The clock keeps its
// own offset against SDL's tick count; everything else here is plain global
// state that the frame update, the brains and the scripts read and write.
// Never reads world files itself: entering play goes through game_engine.
#include "game_state.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "IOGfxPrimitivesSW.h"
#include "QuestLet.h"
#include "game_engine.h"
#include "gfx.h"
#include "gfx_sprites.h"
#include "input.h"
#include "live_screen.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "savegame.h"
#include "sfx.h"
#include "status.h"

// Turns elapsed time into per-frame speeds, keeps the experience total and carries out mode
// changes. A mode is only requested by writing `mode`; apply_mode later swaps the request for its
// settled mode and builds the title or the play screen. Each game_compute_speed call takes one
// reading from game_GetTicks and derives `fps_final`, `base_timing` and the player sprite's speed
// from it. The tick source, wall clock and random seed can be replaced, and game_state_digest
// folds the resulting state into one number, so two runs can be compared.
int dversion = 108;
const char* dversion_string = "v1.08 Quoddle 0.86";
int mode = MODE_START;
// Game time from game_GetTicks, not raw SDL ticks, so it stretches and shrinks with `high_speed`.
Uint32 thisTickCount = 0;
Uint32 lastTickCount = 0;
int fps_final = 0;
int base_timing = 0;
int high_speed = 0;
int pluxspeed = 3;
int push_active = 1;
unsigned int plux_base_push = 310;
int keep_mouse = 0;
int screenlock = 0;
int walk_off_screen = 0;
int stop_entire_game = 0;
int show_inventory = 0;
int smooth_follow = 0;
int screen_main_is_running = 0;
int last_saved_game = 0;
char save_game_info[200] = "Level &level";
time_t time_start = 0;
int warp_editor_sprite = WARP_EDITOR_SPRITE_NONE;
player_info play;

// These may be null: the functions here test plevel, pexp, pplayer_map and plife before reading
// through them, and new code should do the same.
int *plife, *pvision, *presult, *pspeed, *ptiming, *plifemax, *pexp, *pstrength, *pdefense, *pgold, *pmagic, *plevel,
    *pplayer_map, *pcur_weapon, *pcur_magic, *plast_text, *pmagic_level, *pupdate_status, *pmissile_target,
    *penemy_sprite, *pmagic_cost, *pmissle_source;

static constexpr const char* VERSION_TEXT_108 = "v1.08 Quoddle 0.86";
static constexpr const char* VERSION_TEXT_107 = "v1.07 Quoddle 0.86";
static constexpr int FRAMES_FAST = 180;
static constexpr int FRAMES_NORMAL = 60;
static constexpr int FRAMES_SLOW = 30;
// Bounds in milliseconds of game time on the frame length that movement is computed from; a very
// long frame therefore cannot produce an equally large step.
static constexpr int FRAME_SHORTEST = 12;
static constexpr int FRAME_LONGEST = 68;
static constexpr int EXP_CAP = 99999;
// From this level on level x level x 100 exceeds the cap (31 x 31 x 100 does not).
static constexpr int LEVEL_AT_CAP = 32;
static constexpr int BRAIN_PLAYER = 1;
static constexpr int BRAIN_TEXT = 8;
static constexpr int NO_SPRITE = 1000;
// Valid map squares run from 1 to 768 inclusive, so 0, which apply_mode2 also uses for a null
// pointer, is off the map.
static constexpr int MAP_SQUARE_FIRST = 1;
static constexpr int MAP_SQUARE_LAST = 768;

// ---- Clock ---------------------------------------------------------------------

static Uint32 sdl_ticks() { return SDL_GetTicks(); }
static time_t system_wall_clock() { return time(nullptr); }

// Never null: the setters below put the default back when they are handed a null pointer.
static Uint32 (*tick_source)() = sdl_ticks;
static time_t (*wall_clock)() = system_wall_clock;
static std::optional<uint32_t> fixed_seed;

// Private to game_GetTicks: SDL ticks at the previous call, and what the
// speeds added (kept modulo 2^32 like the tick count itself).
static bool clock_started = false;
static Uint32 clock_previous = 0;
static Uint32 clock_offset = 0;

void game_set_tick_source(Uint32 (*source)()) { tick_source = source != nullptr ? source : sdl_ticks; }
void game_set_wall_clock(time_t (*clock)()) { wall_clock = clock != nullptr ? clock : system_wall_clock; }

time_t game_wall_clock() { return wall_clock(); }

// Seeds both generators at once and also remembers the seed, because game_init seeds again and
// would otherwise take the wall clock.
void game_set_fixed_seed(uint32_t seed) {
  fixed_seed = seed;
  random_seed(seed);
  std::srand(seed);
}

// Half the elapsed time taken off the offset, in double as the rule says;
// the conversion goes through a signed 64-bit value because a negative
// double converted straight to an unsigned one is undefined.
static Uint32 slow_offset(Uint32 offset, Uint32 elapsed) {
  // The offset may pass below zero and wrap. From offset 0 with 17 ms elapsed the value is -8.5,
  // cut to -8 and stored as 2^32 - 8; adding that to `now` gives now - 8.
  double value = static_cast<double>(offset) - static_cast<double>(elapsed) * 0.5;
  return static_cast<Uint32>(static_cast<uint64_t>(static_cast<int64_t>(value)));
}

// Every call moves `clock_previous` on, so elapsed time is counted into the offset once however
// often the clock is read. With `high_speed` 1 game time gains 3 ms per real ms (1 from `now`, 2
// from the offset), with -1 about half a ms, and otherwise the offset stays as it is. Going back
// to normal speed therefore causes no jump: the offset gathered so far is kept.
Uint32 game_GetTicks() {
  Uint32 now = tick_source();
  if (!clock_started) {
    // Makes the first elapsed time 1 ms instead of the whole tick count so far.
    clock_previous = now - 1;
    clock_started = true;
  }
  // Unsigned subtraction stays right when the tick count wraps past 2^32.
  Uint32 elapsed = now - clock_previous;
  clock_previous = now;
  if (high_speed == 1)
    clock_offset += 2 * elapsed;
  else if (high_speed == -1)
    clock_offset = slow_offset(clock_offset, elapsed);
  return now + clock_offset;
}

static void set_speed(int speed, int frames) {
  // Asking for the current speed again leaves the framerate manager alone.
  if (high_speed == speed) return;
  SDL_setFramerate(&framerate_manager, frames);
  high_speed = speed;
}

void game_set_high_speed() { set_speed(1, FRAMES_FAST); }
void game_set_normal_speed() { set_speed(0, FRAMES_NORMAL); }
void game_set_slow_speed() { set_speed(-1, FRAMES_SLOW); }

// A smaller `pluxspeed` means a faster player: 1, 2 and 3 give factors 12, 6 and 3, and anything
// above gives 1. Zero or less stops the player.
static int player_speed_factor() {
  if (pluxspeed <= 0) return 0;
  static constexpr int FACTORS[] = {12, 6, 3};
  return pluxspeed <= 3 ? FACTORS[pluxspeed - 1] : 1;
}

void game_compute_speed() {
  // The old reading must be saved before the new one is taken, as their difference is the frame
  // length.
  lastTickCount = thisTickCount;
  thisTickCount = game_GetTicks();
  int elapsed = static_cast<int>(thisTickCount - lastTickCount);
  if (elapsed < FRAME_SHORTEST) {
    fps_final = FRAME_SHORTEST;
    base_timing = FRAME_SHORTEST / 3;
  } else if (elapsed > FRAME_LONGEST) {
    fps_final = FRAME_LONGEST;
    base_timing = FRAME_LONGEST / 3;
  } else {
    fps_final = elapsed;
    base_timing = elapsed / 3;
  }
  // Integer division happens first, so speed moves in steps: a 17 ms frame gives base_timing 5,
  // then 5 / 4 = 1, times factor 3 = speed 3. The lower bound of 12 ms gives base_timing 4, which
  // keeps the quotient from dropping to 0.
  if (lsm_isValidSprite(1)) spr[1].speed = (base_timing / 4) * player_speed_factor();
}

// ---- Experience ------------------------------------------------------------------

int next_raise() {
  // Level 5 needs 2500 and level 31 needs 96100. The test before the multiplication also keeps
  // huge levels of either sign from overflowing the int.
  int level = plevel != nullptr ? *plevel : 0;
  if (level >= LEVEL_AT_CAP || level <= -LEVEL_AT_CAP) return EXP_CAP;
  return std::min(level * level * 100, EXP_CAP);
}

// Pays out only when sprite 1, the player, was the last to hit the killed sprite; add_exp_force
// skips that condition.
void add_exp(int num, int killed_sprite) {
  if (num <= 0 || !lsm_isValidSprite(killed_sprite) || spr[killed_sprite].last_hit != 1) return;
  add_exp_force(num, killed_sprite);
}

// The number floats up from above the source's picture.
static void show_floating_number(int num, int source) {
  const sp& from = spr[source];
  int number = add_sprite(from.x, from.y, BRAIN_TEXT, 0, 0);
  // With no sprite to be had the number is simply not shown; the caller still adds the experience.
  if (number == 0) return;
  const pic_info& picture = sprites_pic_info(getpic(source));
  int w = picture.box.right - picture.box.left;
  int h = picture.box.bottom - picture.box.top;
  sp& s = spr[number];
  s.damage = num;
  s.my = -1;
  s.speed = 1;
  s.dir = 8;
  s.hard = 1;
  s.brain_parm = 5000;
  s.kill_ttl = 1000;
  // Places the number a fifth of the picture's width in from its left edge and a third of its
  // height plus 30 pixels above its top. A 50 by 60 box gives +10 across and -50 up, measured from
  // the picture's corner.
  s.x = from.x - picture.xoffset + w / 5;
  s.y = from.y - picture.yoffset - h / 3 - 30;
}

void add_exp_force(int num, int source_sprite) {
  if (num <= 0 || pexp == nullptr) return;
  // Summed in 64 bits: a script may have put the experience near the int limit.
  int64_t total = static_cast<int64_t>(*pexp) + num;
  // The number shows the full award, even when the cap lets less of it count.
  if (lsm_isValidSprite(source_sprite)) show_floating_number(num, source_sprite);
  *pexp = static_cast<int>(std::min<int64_t>(total, EXP_CAP));
}

// ---- Modes --------------------------------------------------------------------------

static void release_grab() {
  if (g_display != nullptr && g_display->window != nullptr) SDL_SetWindowGrab(g_display->window, SDL_FALSE);
}

// Only records the request and frees the mouse; the screen is built when apply_mode next runs.
void set_mode(int new_mode) {
  mode = new_mode;
  release_grab();
}

void set_keep_mouse(int on) {
  keep_mouse = on;
  if (!on) release_grab();
}

static void rebuild_pointer_sprite() {
  if (!lsm_isValidSprite(1)) return;
  // The reset comes before the assignments, so nothing from an earlier use of slot 1 should
  // survive into the pointer.
  lsm_reset_sprite(1);
  sp& s = spr[1];
  s.active = true;
  s.brain = BRAIN_PLAYER;
  s.speed = 3;
  s.dir = 2;
  s.seq = 2;
  s.pseq = 2;
  s.pframe = 1;
  s.size = 100;
  s.strength = 10;
  s.hard = 1;
  s.base_walk = -1;
  s.base_idle = 10;
  s.base_hit = 100;
  s.alt = rect{};
  s.custom = std::make_unique<std::map<std::string, int>>();
  // Raised only, never lowered, so that higher sprites already created stay counted.
  if (last_sprite_created < 1) last_sprite_created = 1;
}

static void warp_pointer_to_sprite() {
  if (g_display == nullptr || g_display->window == nullptr || IOGFX_backbuffer == nullptr) return;
  // Copies are converted from back buffer to window coordinates, which leaves the sprite's own
  // position alone.
  int x = spr[1].x;
  int y = spr[1].y;
  g_display->surfToDisplayCoords(IOGFX_backbuffer, x, y);
  SDL_WarpMouseInWindow(g_display->window, x, y);
}

static void apply_mode0() {
  rebuild_pointer_sprite();
  if (lsm_isValidSprite(1)) warp_pointer_to_sprite();
  int version = add_sprite(0, 450, BRAIN_TEXT, 0, 0);
  if (version != 0) {
    sp& s = spr[version];
    s.hard = 1;
    s.noclip = 1;
    std::strncpy(s.text, dversion_string, sizeof s.text - 1);
    s.damage = -1;
    s.text_owner = NO_SPRITE;
  }
  int script = scripting_load_script("START", NO_SPRITE, 1);
  if (!scripting_proc_exists(script, "MAIN"))
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🚫 Can't locate MAIN in script START!");
  scripting_run_proc(script, "MAIN");
}

// Entering play: the map square comes from a script variable, so a value
// outside the map loads nothing.
static void apply_mode2() {
  int square = pplayer_map != nullptr ? *pplayer_map : 0;
  // Checked before the lookup, so loc_at is never asked about a square outside the map. The mode
  // has already become MODE_PLAY by then and stays so.
  if (square < MAP_SQUARE_FIRST || square > MAP_SQUARE_LAST) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🗺️ Cannot enter play: map square %d is not on the map", square);
    return;
  }
  game_load_screen(g_questlet.map.loc_at(square));
  draw_screen_game();
  // Read after the screen is built, so a life value changed during the build is the one taken
  // over.
  if (plife != nullptr) flife = *plife;
}

// Handles one request per call: if START's "MAIN" asks to enter play, that is carried out by the
// next call. In any other mode it does nothing.
void apply_mode() {
  if (mode == MODE_START) {
    // START's "MAIN" runs inside the build and may set a mode of its own
    // (enter play, restart), which must stand.
    mode = MODE_TITLE_SCREEN;
    release_grab();
    apply_mode0();
  } else if (mode == MODE_ENTER_PLAY) {
    mode = MODE_PLAY;
    release_grab();
    apply_mode2();
  }
}

// ---- Start, restart, end -----------------------------------------------------------

void game_init(int version) {
  dversion = version;
  std::memset(&play, 0, sizeof play);
  live_sprites_manager_init();
  gfx_sprites_loading_listener = draw_wait;
  dversion_string = dversion >= 108 ? VERSION_TEXT_108 : VERSION_TEXT_107;
  // Repeated here so that random numbers drawn between game_set_fixed_seed and this point do not
  // shift the sequence.
  if (fixed_seed) {
    random_seed(*fixed_seed);
    std::srand(*fixed_seed);
  } else {
    std::srand(static_cast<unsigned>(wall_clock()));
  }
  time_start = wall_clock();
  // Scripts are given game time rather than SDL ticks, so their clock follows the fast and slow
  // speeds too.
  scripting_set_clock(game_GetTicks);
  scripting_init();
}

// Old sprites, sounds and scripts are ended before `play` is wiped and "main" is started. The
// title screen itself is not built here: MODE_START leaves that to the next apply_mode.
void game_restart() {
  lsm_kill_all_nonlive_sprites();
  kill_repeat_sounds_all();
  scripting_kill_all_scripts_for_real();
  set_mode(MODE_START);
  screenlock = 0;
  std::memset(&play, 0, sizeof play);
  std::memset(screen_hitmap, 0, sizeof screen_hitmap);
  input_set_default_buttons();
  int script = scripting_load_script("main", 0, 1);
  scripting_run_proc(script, "main");
  attach();
}

void game_quit() {
  scripting_kill_all_scripts_for_real();
  // Frees the per-sprite maps from slot 1 up; the sprites themselves stay in place.
  for (int i = 1; i < static_cast<int>(spr.size()); i++) spr[i].custom.reset();
  scripting_quit();
  if (last_saved_game > 0) {
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "💾 Modifying saved game.");
    if (!add_time_to_saved_game(last_saved_game))
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "💾 Error modifying saved game.");
    // Cleared so that a second call does not add the play time to the same save again.
    last_saved_game = 0;
  }
}

// ---- Test hooks -------------------------------------------------------------------

void game_state_reset() {
  dversion = 108;
  dversion_string = VERSION_TEXT_108;
  mode = MODE_START;
  thisTickCount = lastTickCount = 0;
  fps_final = base_timing = 0;
  high_speed = 0;
  pluxspeed = 3;
  push_active = 1;
  plux_base_push = 310;
  keep_mouse = screenlock = walk_off_screen = stop_entire_game = show_inventory = 0;
  smooth_follow = screen_main_is_running = last_saved_game = 0;
  std::strcpy(save_game_info, "Level &level");
  time_start = 0;
  warp_editor_sprite = WARP_EDITOR_SPRITE_NONE;
  tick_source = sdl_ticks;
  wall_clock = system_wall_clock;
  fixed_seed.reset();
  // The next game_GetTicks call then starts the clock afresh, with no offset left from earlier
  // speeds.
  clock_started = false;
  clock_previous = clock_offset = 0;
}

namespace {

// FNV-1a, fed value by value so that padding and pointers never count.
class Fnv1a {
 public:
  void add_bytes(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (std::size_t i = 0; i < size; i++) {
      hash_ ^= bytes[i];
      hash_ *= 1099511628211ull;
    }
  }
  // Widening to 64 bits makes each number contribute eight bytes, whatever its original type.
  void add(int64_t value) { add_bytes(&value, sizeof value); }
  // The terminating zero is hashed too, so "ab" then "c" differs from "a" then "bc".
  void add_text(const char* text) { add_bytes(text, std::strlen(text) + 1); }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 14695981039346656037ull;
};

// An inactive sprite adds only its flag, so stale values left in a free slot cannot make two equal
// states differ.
void add_sprite_state(Fnv1a& hash, const sp& s) {
  hash.add(s.active);
  if (!s.active) return;
  for (int64_t v : {s.x, s.y, s.seq, s.pseq, s.frame, s.pframe, s.brain, s.dir, s.size, s.que, s.hitpoints, s.kill_ttl,
                    static_cast<int>(s.kill_start)})
    hash.add(v);
  hash.add_text(s.text);
}

void add_pixels(Fnv1a& hash, IOGfxSurface* surface) {
  if (surface == nullptr) return;
  SDL_Surface* shot = surface->screenshot();
  if (shot == nullptr) return;
  SDL_LockSurface(shot);
  // Counts only the visible pixels of a row, as the surface's pitch may include padding bytes with
  // no defined content.
  const int row = shot->w * shot->format->BytesPerPixel;
  for (int y = 0; y < shot->h; y++) hash.add_bytes(gfx_primitives_row(shot, y), row);
  SDL_UnlockSurface(shot);
  SDL_FreeSurface(shot);
}

}  // namespace

// The order of the values is part of the result, so adding, dropping or moving a field changes
// every digest, and values stored earlier no longer match.
uint64_t game_state_digest() {
  Fnv1a hash;
  for (int64_t v : {mode, static_cast<int>(thisTickCount), fps_final, base_timing,
                    pplayer_map != nullptr ? *pplayer_map : 0, last_sprite_created})
    hash.add(v);
  for (const sp& s : spr) add_sprite_state(hash, s);
  for (const varman& v : play.var) {
    hash.add(v.active);
    if (!v.active) continue;
    hash.add(v.var);
    hash.add(v.scope);
    // The length is bounded by the array, so a name that fills it without a terminator is still
    // read within its limits.
    hash.add_bytes(v.name, strnlen(v.name, sizeof v.name));
  }
  hash.add_bytes(screen_hitmap, sizeof screen_hitmap);
  add_pixels(hash, IOGFX_backbuffer);
  return hash.value();
}
