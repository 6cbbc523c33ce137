// Screen loading and sprite placement, then the rules of movement, crossing,
// touch, hits, warps and fades. Placement reads cur_ed_screen and the
// player's overrides and fills the sprite table, the background picture and
// the hardness map through their own modules; it never runs a brain.
#include "game_engine.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include <tweeny/tweeny.h>

#include "IOGfxDisplay.h"
#include "QuestLet.h"
#include "app.h"
#include "bgm.h"
#include "brain.h"
#include "debug.h"
#include "editor_screen.h"
#include "game_state.h"
#include "gfx.h"
#include "gfx_palette.h"
#include "gfx_sprites.h"
#include "gfx_tiles.h"
#include "input.h"
#include "live_screen.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "log.h"
#include "pluxini.h"
#include "scripting.h"
#include "sfx.h"
#include "str_util.h"
#include "text.h"

// ---- Screen loading and sprite placement ---------------------------------------

static constexpr int PLEASE_WAIT_SEQUENCE = 423;
static constexpr int PLEASE_WAIT_FIRST_FRAME = 7;
static constexpr int PLEASE_WAIT_SECOND_FRAME = 8;
static constexpr int PLEASE_WAIT_X = 232;
// Alternates between 7 and 8 on each draw_wait call made while the screen script runs, even when
// nothing could be drawn; game_engine_reset puts it back to 7.
static int please_wait_toggle_frame = PLEASE_WAIT_FIRST_FRAME;

static constexpr int MAP_SQUARE_FIRST = 1;
static constexpr int MAP_SQUARE_LAST = 768;
// Added to the editor sprite number to form the value stamped into the hardness map, so sprite 5
// stamps 105 and the placed sprites 1..99 use 101..199, clear of the low value HARD_LOW.
static constexpr int HARDNESS_OF_EDITOR_SPRITE = 100;
static constexpr int BRAIN_DUCK = 3;
static constexpr int DUCK_SEQUENCES[] = {21, 23, 24, 26, 27, 29, 111, 113, 117, 119, 121, 123, 127, 129};
static constexpr int LOOPING_SOUND_RATE = 22050;

// Revival delays of the dead-sprite overrides (game time, ms), and how far
// ahead of the clock a stored time may lie before it is taken as stale.
static constexpr Uint32 REVIVE_AFTER_6 = 300000;
static constexpr Uint32 REVIVE_AFTER_7 = 180000;
static constexpr Uint32 REVIVE_AFTER_8 = 60000;
static constexpr Uint32 STALE_AHEAD = 400000;

// update_play_changes applies these to the loaded screen. fix_dead_sprites turns 6, 7 and 8 back
// into 0 once their time is up; it leaves 1..5 alone.
enum override_type : unsigned char {
  OVERRIDE_NONE = 0,
  OVERRIDE_REMOVED = 1,
  OVERRIDE_LIVE_HARD = 2,
  OVERRIDE_BACKGROUND_HARD = 3,
  OVERRIDE_LIVE_SOFT = 4,
  OVERRIDE_BACKGROUND_SOFT = 5,
  OVERRIDE_DEAD_5_MINUTES = 6,
  OVERRIDE_DEAD_3_MINUTES = 7,
  OVERRIDE_DEAD_1_MINUTE = 8,
};

enum editor_sprite_type { TYPE_BACKGROUND = 0, TYPE_LIVE = 1, TYPE_INVISIBLE = 2 };

// The current square's overrides; none when the script variable holding
// the square points off the map.
static editor_sprite_override* current_overrides() {
  // An unbound script variable counts as square 0, which fails the range check below, so callers
  // have one null case to handle for both.
  int square = pplayer_map != nullptr ? *pplayer_map : 0;
  if (square < MAP_SQUARE_FIRST || square > MAP_SQUARE_LAST) return nullptr;
  return &play.spmap[square];
}

static int current_vision() { return pvision != nullptr ? *pvision : 0; }

// Vision 0 shows in every vision; any other value must equal the current one. The debug switch
// only counts for callers that pass true, which the plain background redraw does not.
static bool visible(const editor_sprite& e, bool all_visions_switch) {
  return e.vision == 0 || e.vision == current_vision() || (all_visions_switch && debug_vision);
}

// A name field of a record that may lack its NUL.
template <std::size_t N>
static std::string_view field_text(const char (&field)[N]) {
  // A 14-byte script field filled to the last byte gives a view of 14 characters instead of
  // reading on into the next member.
  return {field, strnlen(field, N)};
}

// Editor sprites in depth order that are active and visible.
template <typename Visit>
static void walk_editor_sprites(bool all_visions_switch, Visit visit) {
  std::array<int, SCREEN_RANK_SIZE> rank{};
  screen_rank_editor_sprites(rank);
  for (int j : rank) {
    // The ranking fills its tail with zeros, so the first zero ends the walk.
    if (j == 0) break;
    editor_sprite* e = cur_ed_screen.sprite_at(j);
    if (e == nullptr || e->active != 1 || !visible(*e, all_visions_switch)) continue;
    visit(j, *e);
  }
}

// Callers treat a result of 0 as no sprite made and skip the editor sprite. Background callers
// must remove the sprite again after use; only live placement keeps it.
static int temporary_sprite(const editor_sprite& e) { return add_sprite_dumb(e.x, e.y, 0, e.seq, e.frame, e.size); }

// Works on the square named by the player map variable, so that variable must already hold the new
// square. It has to run before update_play_changes, which would otherwise still switch off a
// sprite whose delay has passed. Example: a square left at 100000 revives its type 8 sprites once
// the clock is above 160000.
static void fix_dead_sprites() {
  editor_sprite_override* o = current_overrides();
  if (o == nullptr) return;
  const Uint32 left = o->last_time;
  for (int j = SCREEN_FIRST_SPRITE; j <= SCREEN_LAST_SPRITE; j++) {
    unsigned char& t = o->type[j];
    if (t == OVERRIDE_DEAD_5_MINUTES) {
      // The second test catches a stored time far ahead of the clock: with the clock at 50000, any
      // leaving time above 150000 revives the sprite at once instead of making it wait for the
      // clock to catch up.
      if (left + REVIVE_AFTER_6 < thisTickCount || thisTickCount + STALE_AHEAD < left + REVIVE_AFTER_6) t = 0;
    } else if (t == OVERRIDE_DEAD_3_MINUTES) {
      if (left + REVIVE_AFTER_7 < thisTickCount) t = 0;
    } else if (t == OVERRIDE_DEAD_1_MINUTE) {
      if (left + REVIVE_AFTER_8 < thisTickCount) t = 0;
    }
  }
}

static void check_midi() {
  if (!midi_active) return;
  int square = pplayer_map != nullptr ? *pplayer_map : 0;
  if (square < MAP_SQUARE_FIRST || square > MAP_SQUARE_LAST) return;
  int music = g_questlet.map.music_at(square);
  // 0 and -1 start nothing here, so no new music is requested for such a square.
  if (music == 0 || music == -1) return;
  // Numbers above 1000 share the files of the lower ones: 1005 plays 5.mid.
  if (music > 1000) music -= 1000;
  char file[32];
  std::snprintf(file, sizeof file, "%d.mid", music);
  PlayMidi(file);
}

// Replaces the screen data only; draw_screen_game must follow to build pictures, sprites and
// scripts. Set the player map variable first, because the revival and music steps look up the
// square there. Record 0 fails like a negative one, since the reader accepts 1 and above, and on
// failure none of the steps after the read happen.
int game_load_screen(int mapdat_num) {
  // The map index keeps no preloaded screen copies: every record is read.
  if (mapdat_num < 0) return -1;
  if (load_screen_to(g_questlet.map.map_dat.c_str(), mapdat_num, &cur_ed_screen) != 0) return -1;
  if (lsm_isValidSprite(1)) {
    spr[1].move_active = 0;
    if (dversion >= 108) spr[1].move_nohard = 0;
    spr[1].freeze = 0;
  }
  screenlock = 0;
  fill_whole_hard();
  fix_dead_sprites();
  check_midi();
  return 0;
}

// Stamps the square being left, so it must be called before the player map variable changes.
// fix_dead_sprites counts the revival delays from this time on the next visit.
void update_screen_time() {
  if (editor_sprite_override* o = current_overrides()) o->last_time = thisTickCount;
}

// Edits the loaded copy in cur_ed_screen, never the file, so a fresh load brings the recorded
// values back until this runs again.
void update_play_changes() {
  editor_sprite_override* o = current_overrides();
  if (o == nullptr) return;
  for (int j = SCREEN_FIRST_SPRITE; j <= SCREEN_LAST_SPRITE; j++) {
    editor_sprite& e = cur_ed_screen.sprite[j];
    const unsigned char t = o->type[j];
    if (!e.active || t == OVERRIDE_NONE) continue;
    switch (t) {
      case OVERRIDE_REMOVED:
      case OVERRIDE_DEAD_5_MINUTES:
      case OVERRIDE_DEAD_3_MINUTES:
      case OVERRIDE_DEAD_1_MINUTE:
        e.active = 0;
        break;
      case OVERRIDE_LIVE_HARD:
        e.type = TYPE_LIVE, e.hard = 1;
        break;
      case OVERRIDE_BACKGROUND_HARD:
        e.type = TYPE_BACKGROUND, e.hard = 1;
        break;
      case OVERRIDE_LIVE_SOFT:
        e.type = TYPE_LIVE, e.hard = 0;
        break;
      case OVERRIDE_BACKGROUND_SOFT:
        e.type = TYPE_BACKGROUND, e.hard = 0;
        break;
      default:
        break;
    }
    // Every override that reaches this point, including the removing ones, also replaces the
    // picture and drops the script; place_live_sprite then finds an empty name and loads nothing.
    e.seq = o->seq[j];
    e.frame = o->frame[j];
    e.script[0] = '\0';
  }
}

// Uses a table slot only for as long as it takes to paint the sprite into the background and stamp
// its hardness. The slot is freed at the end, so no live sprite with this sp_index remains for a
// warp animation to find.
static void place_background_sprite(int j, const editor_sprite& e) {
  int t = temporary_sprite(e);
  if (t == 0) return;
  spr[t].hard = e.hard;
  spr[t].sp_index = j;
  spr[t].alt = e.alt;
  check_sprite_status_full(t);
  // An invisible sprite is left unpainted unless the debug switch is on, but it still stamps its
  // hardness below.
  if (e.type == TYPE_BACKGROUND || debug_invspri) draw_sprite_game(IOGFX_background, t);
  // The hard field works in reverse: 0 blocks movement and anything else leaves the ground open.
  if (e.hard == 0) add_hardness(t, HARDNESS_OF_EDITOR_SPRITE + j);
  lsm_remove_sprite(t);
}

static void place_live_sprite(int j, const editor_sprite& e) {
  int h = temporary_sprite(e);
  if (h == 0) return;
  sp& s = spr[h];
  s.hard = e.hard;
  // Links the live sprite back to its editor sprite; first_active_made_from searches for this
  // number when a warp needs its animation.
  s.sp_index = j;
  s.speed = e.speed;
  s.brain = e.brain;
  s.que = e.que;
  s.base_walk = e.base_walk;
  s.base_idle = e.base_idle;
  s.base_attack = e.base_attack;
  s.base_hit = e.base_hit;
  s.timing = e.timing;
  s.alt = e.alt;
  s.base_die = e.base_die;
  s.strength = e.strength;
  s.defense = e.defense;
  s.hitpoints = e.hitpoints;
  s.exp = e.exp;
  s.gold = e.gold;
  s.nohit = e.nohit;
  s.touch_damage = e.touch_damage;
  s.sound = e.sound;
  check_sprite_status_full(h);
  // On a warp sprite the sound field is the noise special_block plays when the warp is entered, so
  // it must not start as a repeating sound here.
  if (e.is_warp == 0 && e.sound != 0) {
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🔔 making sound with sprite %d..", h);
    SoundPlayEffect(e.sound, LOOPING_SOUND_RATE, 0, h, 1);
  }
  if (e.brain == BRAIN_DUCK)
    for (int duck : DUCK_SEQUENCES) check_seq_status(duck);
  if (e.hard == 0) add_hardness(h, HARDNESS_OF_EDITOR_SPRITE + j);
  std::string_view script = field_text(e.script);
  // A name of one character counts as no script. The script's main waits for
  // game_screen_init_scripts, when all sprites of the screen have been placed.
  if (script.size() > 1) spr[h].script = scripting_load_script(script, h, 1);
}

static void game_place_sprites() {
  // Overrides must be applied before the walk, because they change the active flag, type and
  // hardness on which the walk and the placing functions decide.
  update_play_changes();
  walk_editor_sprites(true, [](int j, const editor_sprite& e) {
    check_seq_status(e.seq);
    if (e.type == TYPE_BACKGROUND || e.type == TYPE_INVISIBLE)
      place_background_sprite(j, e);
    else if (e.type == TYPE_LIVE)
      place_live_sprite(j, e);
  });
}

// Runs main for each loaded script whose owner is an active sprite, in slot order. Slots are
// looked up afresh on every turn because a main may load or end other scripts.
static void game_screen_init_scripts() {
  for (int i = 1; i < MAX_SCRIPTS; i++) {
    const scriptinfo* script = scripting_slot(i);
    if (script == nullptr) continue;
    const int owner = script->sprite;
    if (owner == SCRIPT_SPRITE_PERSISTENT || !lsm_isValidSprite(owner) || !spr[owner].active) continue;
    if (!scripting_proc_exists(i, "main")) continue;
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🎯 Screendraw: running main of script %s..", script->name.c_str());
    scripting_run_proc(i, "main");
  }
}

static void run_screen_script() {
  std::string_view name = field_text(cur_ed_screen.script);
  if (name.size() <= 1) return;
  int script = scripting_load_script(name, 0, 1);
  if (script == 0) return;
  // While this is set draw_wait shows its picture, so it has to be cleared as soon as main
  // returns.
  screen_main_is_running = 1;
  scripting_run_proc(script, "main");
  screen_main_is_running = 0;
}

// Builds the screen already held in cur_ed_screen. The order matters: old sprites, sounds and
// scripts go first, then tiles are drawn, the screen script runs, sprites are placed on top, and
// their scripts start last, when they can find each other.
void draw_screen_game() {
  warp_screen_built();
  // Vision starts at 0 on every screen. The screen script may change it, and must run before
  // placement for the change to decide which sprites appear.
  if (pvision != nullptr) *pvision = 0;
  lsm_kill_all_nonlive_sprites();
  kill_repeat_sounds();
  scripting_kill_all_scripts();
  gfx_tiles_draw_screen(g_questlet.bgTilesets.slots.data(), cur_ed_screen.t.data());
  run_screen_script();
  game_place_sprites();
  // Loading and the screen script take time, so the frame clock is read again before the sprite
  // scripts set timers from it.
  thisTickCount = game_GetTicks();
  game_screen_init_scripts();
  if (debug_mode && dbg.debug_meminfo) {
    meminfo_log_mallinfo();
    gfx_log_meminfo();
    sfx_log_meminfo();
  }
}

// Repaints pictures only: no hardness is stamped, no override is applied again and live sprites
// are untouched. The overrides still show, because update_play_changes already wrote them into
// cur_ed_screen.
void game_place_sprites_background() {
  walk_editor_sprites(false, [](int, const editor_sprite& e) {
    if (e.type != TYPE_BACKGROUND && !(e.type == TYPE_INVISIBLE && debug_invspri)) return;
    int t = temporary_sprite(e);
    if (t == 0) return;
    draw_sprite_game(IOGFX_background, t);
    lsm_remove_sprite(t);
  });
}

void draw_screen_game_background() {
  gfx_tiles_draw_screen(g_questlet.bgTilesets.slots.data(), cur_ed_screen.t.data());
  game_place_sprites_background();
}

// The counterpart of the background repaint: it stamps the hardness of background and invisible
// sprites without drawing them. Live sprites are skipped here.
void fill_back_sprites() {
  walk_editor_sprites(true, [](int j, const editor_sprite& e) {
    if (e.type == TYPE_LIVE || e.hard != 0) return;
    int t = temporary_sprite(e);
    if (t == 0) return;
    spr[t].hard = e.hard;
    spr[t].sp_index = j;
    spr[t].alt = e.alt;
    add_hardness(t, HARDNESS_OF_EDITOR_SPRITE + j);
    lsm_remove_sprite(t);
  });
}

void draw_wait() {
  if (!screen_main_is_running) return;
  IOGfxSurface* picture = sprites_surface(seq[PLEASE_WAIT_SEQUENCE].frame[please_wait_toggle_frame]);
  if (picture != nullptr && IOGFX_backbuffer != nullptr) {
    SDL_Rect at{PLEASE_WAIT_X, 0, 0, 0};
    IOGFX_backbuffer->blit(picture, nullptr, &at);
    if (g_display != nullptr) g_display->flipStretch(IOGFX_backbuffer);
  }
  please_wait_toggle_frame =
      please_wait_toggle_frame == PLEASE_WAIT_FIRST_FRAME ? PLEASE_WAIT_SECOND_FRAME : PLEASE_WAIT_FIRST_FRAME;
}

void game_engine_reset() {
  please_wait_toggle_frame = PLEASE_WAIT_FIRST_FRAME;
  game_engine_rules_reset();
}

// ---- Movement legality, crossing, touch, hits, warps and fades --------------

struct show_bmp showb {};
Uint32 but_timer = 0;
// Nonzero while a fade to dark is running; CyclePalette ends it when the clock passes cycle_clock,
// whatever brightness was reached.
int process_downcycle = 0;
// Nonzero while a fade back is running; up_cycle ends it when full brightness or the reference
// palette is reached, not by the clock.
int process_upcycle = 0;
Uint32 cycle_clock = 0;
// The script waiting for the current fade; end_fade empties this and resumes it.
script_ticket cycle_script{};
Uint32 truecolor_fade_lasttick = 0;
// Editor sprite number of the armed warp on the current screen, 0 for none.
int process_warp = 0;

// Steps of the current warp fade. Only palette mode decides by it, and it restarts while the
// warp's animation is still playing.
static int process_count = 0;
// The live sprite the armed warp waits for (slot 0: none to wait for).
static sprite_ref warp_sprite{};
// Set while the warp builds its own screen.
static bool warp_building = false;

// 256 to 0 in 800 ms; the first fade back swaps its easing for good.
static tweeny::tween<int> make_palcycle() { return tweeny::from(256).to(0).during(800).via(tweeny::easing::backOut); }
// Shared by both fades: CyclePalette steps it forward and up_cycle backward, so the fade back
// starts from where the fade to dark stopped.
static tweeny::tween<int> palcycle = make_palcycle();
static bool palcycle_circular = false;

static constexpr int PLAYER = 1;
static constexpr int HARD_LOW = 2;
static constexpr int TALK_GROW = 10;
static constexpr int TALK_REACH_SIDE = 50;
static constexpr int TALK_REACH_VERTICAL = 35;
static constexpr int TOUCH_GROW = 2;
static constexpr int TOUCH_SCRIPT_ONLY = -1;
static constexpr Uint32 TOUCH_IMMUNITY = 400;
static constexpr int BLOOD_ABOVE = 40;
static constexpr int DEFAULT_HIT_SOUND = 9;
static constexpr int DEFAULT_HIT_RATE = 22050;
static constexpr int WARP_SOUND = 7;
static constexpr int WARP_SOUND_RATE = 12000;
static constexpr int WARP_OWN_SOUND_RATE = 22050;
static constexpr double WARP_GO_BRIGHTNESS = 180.0;
static constexpr int WARP_GO_FRAMES = 5;
static constexpr double FULL_BRIGHTNESS = 256.0;
static constexpr double FADE_MS_PER_FULL = 400.0;
static constexpr int MAP_DOT_SEQUENCE = 165;
static constexpr int MAP_DOT_CELL = 20;
static constexpr int MAP_COLUMNS = 32;
static constexpr Uint32 PICTURE_CLOSE_KEY_PAUSE = 200;
static constexpr int PICTURE_CLOSE_STIME = 2000;
static constexpr SDL_Color PINK{222, 173, 255, 255};

void draw_pink(const wide_box& b) {
  if (!debug_mode || !dbg.debug_pinksquares || IOGFX_backbuffer == nullptr) return;
  SDL_Rect r{brain_saturate(b.left), brain_saturate(b.top), brain_saturate(b.right - b.left),
             brain_saturate(b.bottom - b.top)};
  IOGFX_backbuffer->fillRect(&r, PINK.r, PINK.g, PINK.b);
}

static void set_script_var(int* variable, int value) {
  if (variable != nullptr) *variable = value;
}

// ---- Movement check

// Pushing starts against anything but low hardness while facing straight;
// any other stop ends a push that no longer faces the player's way.
static void push_rule(int u, int hardness) {
  const int dir = spr[u].dir;
  const bool straight = dir == 2 || dir == 4 || dir == 6 || dir == 8;
  // A push in progress is not started again, so push_timer keeps the moment of first contact while
  // the player keeps leaning on the same thing.
  if (push_active && u == PLAYER && hardness != HARD_LOW && !play.push_active && straight) {
    play.push_active = true;
    play.push_dir = dir;
    play.push_timer = thisTickCount;
    return;
  }
  if (lsm_isValidSprite(PLAYER) && play.push_dir != spr[PLAYER].dir) play.push_active = false;
}

// Follows the recorded path in lpx and lpy, where entry 0 is the start and moveman counts the
// steps, and stops at the first blocked one. The sprite is put back on the step before it: a block
// at step 3 leaves it at step 2. Returns the hardness that stopped it, or 0 for a free path.
int check_if_move_is_legal(int u) {
  if (!lsm_isValidSprite(u)) return 0;
  sp& s = spr[u];
  // From 1.08 on the flag alone lifts the check; before that it counts only during a scripted
  // move.
  if (s.move_nohard == 1 && (dversion >= 108 || s.move_active)) return 0;
  if (u == PLAYER) {
    // A player already showing a push sequence is not checked, so the push state stays as it is.
    if (in_this_base(s.seq, static_cast<int>(plux_base_push))) return 0;
    if (s.moveman <= 0) {
      play.push_active = false;
      return 0;
    }
  } else if (s.moveman < 1) {
    return 0;
  }
  const int steps = std::min(s.moveman, 50);
  for (int i = 1; i <= steps; i++) {
    // The hardness map has its left edge at the play area, hence the shift by playl.
    const int hardness = get_hard(s.lpx[i] - playl, s.lpy[i], screenlock);
    if (hardness == 0) continue;
    if (debug_noclip || (hardness == HARD_LOW && s.flying)) {
      // Let through where the brain put it; 1.07 still reports the block.
      s.moveman = 0;
      return dversion < 108 ? HARD_LOW : 0;
    }
    s.x = s.lpx[i - 1];
    s.y = s.lpy[i - 1];
    s.moveman = 0;
    push_rule(u, hardness);
    return hardness;
  }
  if (u == PLAYER) play.push_active = false;
  return 0;
}

// ---- Screen crossing

static void enter_square(int square, int grab_dir) {
  // The time is stamped while the variable still names the old square, and the variable changes
  // before the load because loading looks up the new square's overrides and music.
  update_screen_time();
  grab_trick(grab_dir);
  set_script_var(pplayer_map, square);
  game_load_screen(g_questlet.map.loc_at(square));
  // Indoor squares leave last_map alone, so the dot on the map picture stays at the last outdoor
  // square.
  if (!g_questlet.map.indoor_at(square)) play.last_map = square;
}

// Returns 1 only when a new screen was built. When there is no way through, the player is put back
// on the edge and 0 is returned. The horizontal edges are tested first, so leaving over a corner
// moves one square sideways, never diagonally.
int did_player_cross_screen() {
  if (walk_off_screen == 1 || debug_walkoff || !lsm_isValidSprite(PLAYER)) return 0;
  sp& p = spr[PLAYER];
  const bool off_x = p.x < playl || p.x >= playx;
  const bool off_y = p.y < 0 || p.y >= playy;
  if (!off_x && !off_y) return 0;
  const int m = pplayer_map != nullptr ? *pplayer_map : 0;
  // The square comes from a script variable: outside the map there are no
  // neighbours to look up.
  const bool on_map = m >= 1 && m <= MAP_SQUARE_LAST;
  if (!on_map)
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🗺️ Player map square %d is off the map; no screen crossing", m);
  auto can_enter = [&](bool exists, int n) {
    // The order of the tests keeps loc_at to squares that exist; a location of 0 is a square
    // without a screen.
    return on_map && exists && g_questlet.map.loc_at(n) > 0 && screenlock == 0;
  };
  if (p.x < playl) {
    if (!can_enter(m > 1, m - 1)) {
      p.x = playl;
      return 0;
    }
    enter_square(m - 1, 4);
    draw_screen_game();
    // The last column inside the play area; playx itself would count as off screen and cross
    // straight back on the next check.
    p.x = playx - 1;
    // The other coordinate returns to where the step began, since the move was not completed on
    // the old screen.
    p.y = p.lpy[0];
    return 1;
  }
  if (p.x >= playx) {
    if (!can_enter(m <= MAP_SQUARE_LAST - 1, m + 1)) {
      p.x = playx - 1;
      return 0;
    }
    enter_square(m + 1, 6);
    draw_screen_game();
    p.x = playl;
    p.y = p.lpy[0];
    return 1;
  }
  if (p.y < 0) {
    // Squares 1..32 are the top row and have nothing above; square 40 leads up to square 8.
    if (!can_enter(m > MAP_COLUMNS, m - MAP_COLUMNS)) {
      p.y = 0;
      return 0;
    }
    enter_square(m - MAP_COLUMNS, 8);
    p.x = p.lpx[0];
    draw_screen_game();
    p.y = playy - 1;
    return 1;
  }
  // Square 736 still leads down to 768; from 737 on there is no row below.
  if (!can_enter(m <= MAP_SQUARE_LAST - MAP_COLUMNS, m + MAP_COLUMNS)) {
    p.y = playy - 1;
    return 0;
  }
  enter_square(m + MAP_COLUMNS, 2);
  draw_screen_game();
  p.y = 0;
  p.x = p.lpx[0];
  return 1;
}

// ---- Talk, touch and hits
// Each scan takes its bound at the start and stops once its acting sprite
// is gone or replaced: the scripts it runs may change the whole table.

int run_through_tag_list_talk(int h) {
  if (!lsm_isValidSprite(h)) return 0;
  const sprite_ref talker = brain_ref(h);
  const int end = std::min(last_sprite_created, static_cast<int>(spr.size()) - 1);
  for (int i = 1; i <= end && brain_ref_alive(talker); i++) {
    const sp& o = spr[i];
    if (!o.active || i == h || o.brain == BRAIN_TEXT) continue;
    wide_box box = brain_grown(brain_placed_hard_box(i), TALK_GROW);
    // The box grows on the side where the talker must stand. Facing right, the target's left edge
    // moves out by 10 and then 50, so a talker 60 pixels to its left is still heard.
    switch (spr[h].dir) {
      case 6:
        box.left -= TALK_REACH_SIDE;
        break;
      case 4:
        box.right += TALK_REACH_SIDE;
        break;
      case 2:
        box.top -= TALK_REACH_VERTICAL;
        break;
      case 8:
        box.bottom += TALK_REACH_VERTICAL;
        break;
      default:
        break;
    }
    if (!box.holds(spr[h].x, spr[h].y)) continue;
    const int script = o.script;
    if (script <= 0 || !scripting_proc_exists(script, "TALK")) continue;
    // Drops what the script was waiting for, so an older procedure does not carry on beside the
    // new talk.
    scripting_kill_callbacks(script);
    scripting_run_proc(script, "TALK");
    return 1;
  }
  return 0;
}

void run_through_touch_damage_list(int h) {
  if (!lsm_isValidSprite(h)) return;
  const sprite_ref victim = brain_ref(h);
  const int end = std::min(last_sprite_created, static_cast<int>(spr.size()) - 1);
  for (int i = 1; i <= end && brain_ref_alive(victim); i++) {
    const sp& o = spr[i];
    if (!o.active || i == h || o.touch_damage == 0) continue;
    // Damage and script number are copied before any script runs, because TOUCH may change or
    // remove the toucher.
    const int damage = o.touch_damage;
    // Sprites that only run a script ignore the immunity, so their TOUCH can run on every scan
    // while the victim stands in the box.
    if (damage != TOUCH_SCRIPT_ONLY && spr[h].notouch) return;
    const wide_box box = brain_grown(brain_placed_hard_box(i), TOUCH_GROW);
    draw_pink(box);
    if (!box.holds(spr[h].x, spr[h].y)) continue;
    const int script = o.script;
    if (damage == TOUCH_SCRIPT_ONLY) {
      if (script > 0)
        scripting_run_proc(script, "TOUCH");
      else
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "💔 Sprites touch damage is set to -1 but there is no script set!");
      continue;
    }
    // The immunity of 400 ms starts before the script and the damage, so it holds whatever TOUCH
    // does.
    spr[h].notouch = 1;
    spr[h].notouch_timer = thisTickCount + TOUCH_IMMUNITY;
    spr[h].last_hit = i;
    if (script > 0) scripting_run_proc(script, "TOUCH");
    if (!brain_ref_alive(victim)) return;
    if (hurt_thing(h, damage, 0) > 0) random_blood(spr[h].x, spr[h].y - BLOOD_ABOVE, h);
  }
}

// Adds to the pending damage and leaves hitpoints alone; returns the amount added so callers can
// decide about blood. Damage 10 against defense 4 gives 6, while 3 against 5 gives 0 or 1. The
// wide type keeps a strongly negative defense from overflowing the subtraction.
int hurt_thing(int h, int damage, int) {
  if (!lsm_isValidSprite(h) || damage <= 0) return 0;
  long long d = static_cast<long long>(damage) - spr[h].defense;
  // Armour never makes a hit certain to do nothing: a coin toss gives 1.
  if (d <= 0) d = random_int(0, 1);
  spr[h].damage = brain_saturate(spr[h].damage + d);
  return brain_saturate(d);
}

// The box an attacker facing `dir` with reach r must stand in to hit a
// target whose hard box is c: it grows on the side that faces the attacker.
static wide_box hit_box(const wide_box& c, int dir, long long r) {
  wide_box b{c.left - 5, c.top - 5, c.right + 5, c.bottom + 10};
  if (r != 0) {
    // Worked example for range 80 facing right: q is 10, so the box reaches 85 left of the target,
    // 25 above and 30 below. Facing down, a is 93 and the box reaches 98 above it.
    const long long q = r / 8;
    const long long a = r + r / 6;
    switch (dir) {
      case 6:
        b.left = c.left - 5 - r;
        b.top = c.top - 15 - q;
        b.bottom = c.bottom + 20 + q;
        break;
      case 4:
        b.right = c.right + 5 + r;
        b.top = c.top - 15 - q;
        b.bottom = c.bottom + 20 + q;
        break;
      case 2:
        b.left = c.left - 15 - q;
        b.right = c.right + 15 + q;
        b.top = c.top - 5 - a;
        break;
      case 8:
        b.left = c.left - 15;
        b.right = c.right + 15;
        b.bottom = c.bottom + 10 + a;
        break;
      default:
        break;
    }
    return b;
  }
  // Range 0 means an ordinary close attack with fixed reaches: 33 pixels sideways, 41 from above
  // and 46 from below.
  switch (dir) {
    case 6:
      b.left = c.left - 33;
      b.top = c.top - 15;
      b.bottom = c.bottom + 20;
      break;
    case 4:
      b.right = c.right + 33;
      b.top = c.top - 15;
      b.bottom = c.bottom + 20;
      break;
    case 2:
      b.left = c.left - 15;
      b.right = c.right + 15;
      b.top = c.top - 41;
      break;
    case 8:
      b.left = c.left - 15;
      b.right = c.right + 15;
      b.bottom = c.bottom + 46;
      break;
    default:
      break;
  }
  return b;
}

// Both callers make sure the script number is above 0 before calling.
static void run_hit_script(int i) {
  const int script = spr[i].script;
  if (!scripting_proc_exists(script, "HIT")) return;
  scripting_kill_callbacks(script);
  scripting_run_proc(script, "HIT");
}

static void aim_at_attacker(sp& victim, int h) {
  // A sprite with base_hit -1 and no touch damage keeps its present target when struck.
  if (victim.base_hit != -1 || victim.touch_damage > 0) victim.target = h;
}

// Strikes every sprite whose box holds the attacker, not just the nearest. A target with nohit
// gets only its HIT script, without sound or damage, and one with neither script nor vulnerability
// is passed over.
void run_through_tag_list(int h, int) {
  if (!lsm_isValidSprite(h)) return;
  const sprite_ref attacker = brain_ref(h);
  const int end = std::min(last_sprite_created, static_cast<int>(spr.size()) - 1);
  for (int i = 1; i <= end && brain_ref_alive(attacker); i++) {
    sp& o = spr[i];
    if (!o.active || i == h || (o.nohit == 1 && o.script <= 0)) continue;
    const wide_box box = hit_box(brain_placed_hard_box(i), spr[h].dir, spr[h].range);
    draw_pink(box);
    if (!box.holds(spr[h].x, spr[h].y)) continue;
    if (dversion >= 108) set_script_var(pmissle_source, h);
    if (o.nohit == 1) {
      set_script_var(penemy_sprite, h);
      aim_at_attacker(o, h);
      run_hit_script(i);
      continue;
    }
    const sp& a = spr[h];
    if (a.attack_hit_sound == 0)
      SoundPlayEffect(DEFAULT_HIT_SOUND, DEFAULT_HIT_RATE, 0, 0, 0);
    else
      SoundPlayEffect(a.attack_hit_sound, a.attack_hit_sound_speed, 0, 0, 0);
    aim_at_attacker(o, h);
    const int s = a.strength;
    // The player can be hurt with no hitpoints left; other sprites need some to take damage.
    if (s != 0 && (o.hitpoints > 0 || i == PLAYER)) {
      o.last_hit = h;
      const long long x = random_int(1, s);
      // Strength 10 gives 6 to 11: half of it, plus half of a roll from 1 to 10, plus 1. Defense
      // comes off afterwards in hurt_thing.
      const long long damage = static_cast<long long>(s) / 2 + x / 2 + 1;
      if (hurt_thing(i, brain_saturate(damage), 0) > 0) random_blood(o.x, o.y - BLOOD_ABOVE, i);
    }
    if (o.script > 0) {
      o.last_hit = h;
      set_script_var(penemy_sprite, h);
      aim_at_attacker(o, h);
      run_hit_script(i);
    }
  }
}

// ---- Warps

static int first_active_made_from(int editor_sprite_number) {
  const int end = std::min(last_sprite_created, static_cast<int>(spr.size()) - 1);
  for (int i = 1; i <= end; i++)
    if (spr[i].active && spr[i].sp_index == editor_sprite_number) return i;
  return 0;
}

// Arms the warp that the player walked into; process_warp_man carries it out over the following
// frames. The result says that the block is a warp, even when its animation sprite is gone and
// nothing was armed.
int special_block(int block) {
  const editor_sprite* e = cur_ed_screen.sprite_at(block);
  if (e == nullptr || e->is_warp != 1) return 0;
  if (e->sound > 0)
    SoundPlayEffect(e->sound, WARP_OWN_SOUND_RATE, 0, 0, 0);
  else
    SoundPlayEffect(WARP_SOUND, WARP_SOUND_RATE, 0, 0, 0);
  if (e->parm_seq != 0) {
    // Only a sprite that is there can play the warp's animation; one that
    // was removed would never finish it and the warp would wait for ever.
    const int n = first_active_made_from(block);
    if (n == 0) return 1;
    spr[n].seq = e->parm_seq;
    warp_sprite = brain_ref(n);
  } else {
    warp_sprite = {};
  }
  process_warp = block;
  return 1;
}

void warp_screen_built() {
  // The armed number refers to the screen it was set on. If another screen were built meanwhile,
  // the same number would name a different sprite, so the warp is dropped.
  if (!warp_building) process_warp = 0;
}

static bool warp_sprite_animating() {
  // The wait ends when the sequence returns to 0, and also when the sprite is removed or its slot
  // reused.
  return warp_sprite.slot != 0 && brain_ref_alive(warp_sprite) && spr[warp_sprite.slot].seq != 0;
}

// Called repeatedly while a warp is armed: it waits for the animation, darkens the screen step by
// step, then moves the player, builds the new screen and starts the fade back.
void process_warp_man() {
  if (process_warp == 0) return;
  if (warp_sprite_animating()) {
    process_count = 0;
    return;
  }
  process_count++;
  CyclePalette();
  // In true colour the change from 256 down to 180 takes about 119 ms with the linear fade; in
  // palette mode the sixth step goes through.
  const bool dark = truecolor ? (g_display == nullptr || g_display->brightness <= WARP_GO_BRIGHTNESS)
                              : process_count > WARP_GO_FRAMES;
  if (!dark) return;
  if (IOGFX_backbuffer != nullptr) {
    IOGFX_backbuffer->fillRect(nullptr, 0, 0, 0);
    if (g_display != nullptr) g_display->flipStretch(IOGFX_backbuffer);
  }
  process_count = 0;
  update_screen_time();
  // Copied first: building the new screen replaces cur_ed_screen.
  const editor_sprite* e = cur_ed_screen.sprite_at(process_warp);
  const editor_sprite warp = e != nullptr ? *e : editor_sprite{};
  process_warp = 0;
  warp_sprite = {};
  if (warp.warp_map < MAP_SQUARE_FIRST || warp.warp_map > MAP_SQUARE_LAST) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🌀 Warp to map square %d is off the map; warp cancelled", warp.warp_map);
  } else {
    // The position is set before the screen is built, so scripts started during the build see the
    // player at the destination.
    if (lsm_isValidSprite(PLAYER)) {
      spr[PLAYER].x = warp.warp_x;
      spr[PLAYER].y = warp.warp_y;
    }
    set_script_var(pplayer_map, warp.warp_map);
    if (!g_questlet.map.indoor_at(warp.warp_map)) play.last_map = warp.warp_map;
    warp_building = true;
    game_load_screen(g_questlet.map.loc_at(warp.warp_map));
    draw_screen_game();
    warp_building = false;
  }
  // Also needed after a cancelled warp, because the screen has already been darkened.
  process_upcycle = 1;
}

// ---- Fades

static void end_fade(int& running) {
  running = 0;
  truecolor_fade_lasttick = 0;
  // The ticket is emptied before the script resumes, so a script that starts another fade at once
  // can store its new ticket without losing it.
  scripting_resume_ticket(std::exchange(cycle_script, {}));
}

// Ticks since the last true-colour step; false on the first step, which
// only takes the clock.
static bool fade_ticks(Uint32* d) {
  const Uint32 now = game_GetTicks();
  // A stored time of 0 marks the start of a fade. The difference is then the whole clock value and
  // must not be used, which is what the false result tells the caller.
  const bool first = truecolor_fade_lasttick == 0;
  *d = now - truecolor_fade_lasttick;
  truecolor_fade_lasttick = now;
  return !first;
}

template <typename Change>
static void channels_each(SDL_Color* pal, Change change) {
  // Entry 0 of the palette is left out of the fades.
  for (int i = 1; i < GFX_PALETTE_SIZE; i++) {
    change(pal[i].r, GFX_ref_pal[i].r);
    change(pal[i].g, GFX_ref_pal[i].g);
    change(pal[i].b, GFX_ref_pal[i].b);
  }
}

void CyclePalette() {
  if (truecolor) {
    Uint32 d = 0;
    if (fade_ticks(&d) && g_display != nullptr) {
      double b = 0;
      if (dbg.altfade) {
        palcycle.forward();
        b = palcycle.step(static_cast<int32_t>(d));
      } else {
        // A step of 20 ms lowers the brightness by 12.8, so 256 reaches 0 in 400 ms.
        b = g_display->brightness - d * FULL_BRIGHTNESS / FADE_MS_PER_FULL;
      }
      g_display->brightness = std::max(b, 0.0);
    }
  } else {
    SDL_Color pal[GFX_PALETTE_SIZE];
    gfx_palette_get_phys(pal);
    // Half the frame time is taken off each channel: a 30 ms frame lowers it by 15, and smaller
    // values go straight to 0. The older rules take off 10 per step regardless of time, and 1 once
    // a channel is at 10 or below.
    const unsigned v = (thisTickCount - lastTickCount) >> 1;
    const bool old_rules = dversion < 108;
    channels_each(pal, [&](Uint8& c, Uint8) {
      if (c == 0) return;
      if (old_rules)
        c = c <= 10 ? c - 1 : c - 10;
      else
        c = c <= v ? 0 : c - v;
    });
    gfx_palette_set_phys(pal);
  }
  if (process_downcycle && thisTickCount > cycle_clock) end_fade(process_downcycle);
}

void up_cycle() {
  if (truecolor) {
    Uint32 d = 0;
    if (!fade_ticks(&d) || g_display == nullptr) return;
    double b = 0;
    if (dbg.altfade) {
      if (!palcycle_circular) {
        palcycle.via(tweeny::easing::circularIn);
        palcycle_circular = true;
      }
      palcycle.backward();
      b = palcycle.step(static_cast<int32_t>(d));
    } else {
      b = g_display->brightness + d * FULL_BRIGHTNESS / FADE_MS_PER_FULL;
    }
    g_display->brightness = std::min(b, FULL_BRIGHTNESS);
    // Tests the value before capping, so the script waiting for the fade resumes on the very step
    // that reaches full brightness.
    if (b >= FULL_BRIGHTNESS && process_upcycle) end_fade(process_upcycle);
    return;
  }
  SDL_Color pal[GFX_PALETTE_SIZE];
  gfx_palette_get_phys(pal);
  bool changed = false;
  channels_each(pal, [&](Uint8& c, Uint8 reference) {
    if (c == reference) return;
    changed = true;
    const int raised = c + (c > 246 ? 1 : 10);
    // The cap at the reference keeps a channel from overshooting: 240 with reference 245 becomes
    // 245, not 250.
    c = static_cast<Uint8>(std::min<int>(raised, reference));
  });
  gfx_palette_set_phys(pal);
  // The palette fade ends one step after the last change, when a whole pass finds nothing left to
  // raise.
  if (!changed && process_upcycle) end_fade(process_upcycle);
}

// ---- Full-screen picture

static void draw_map_dot() {
  const sequence& dot = seq[MAP_DOT_SEQUENCE];
  // A missing or empty dot sequence draws no dot.
  const int len = std::min<int>(dot.len, GFX_FRAME_ENTRIES - 1);
  if (len <= 0) return;
  showb.picframe++;
  if (showb.picframe > len || showb.picframe < 1) showb.picframe = 1;
  IOGfxSurface* picture = sprites_surface(dot.frame[showb.picframe]);
  if (picture == nullptr || IOGFX_backbuffer == nullptr) return;
  const int cell = play.last_map - 1;
  // Squares count from 1 in rows of 32: square 34 is cell 33, column 1 of row 1, so the dot goes
  // to (20, 20).
  SDL_Rect at{cell % MAP_COLUMNS * MAP_DOT_CELL, cell / MAP_COLUMNS * MAP_DOT_CELL, 0, 0};
  IOGFX_backbuffer->blit(picture, nullptr, &at);
}

// Copies the stored picture over the back buffer on each call until one of buttons 1..6 is down,
// then closes it and resumes the script that was waiting.
void process_show_bmp() {
  if (truecolor && g_display != nullptr) g_display->brightness = FULL_BRIGHTNESS;
  if (IOGFX_backbuffer != nullptr && IOGFX_tmp1 != nullptr)
    IOGFX_backbuffer->blitNoColorKey(IOGFX_tmp1, nullptr, nullptr);
  if (showb.showdot) draw_map_dot();
  bool pressed = false;
  for (int b = 1; b <= 6; b++) pressed = pressed || sjoy.button[b] != 0;
  if (!pressed) return;
  showb.active = 0;
  scripting_resume_ticket(showb.script);
  showb.stime = static_cast<int>(thisTickCount + PICTURE_CLOSE_STIME);
  but_timer = thisTickCount + PICTURE_CLOSE_KEY_PAUSE;
  const int text = say_text_xy("", 1, 440, 0);
  if (text != 0) spr[text].noclip = 1;
  gfx_palette_set_phys(GFX_ref_pal);
  abort_this_flip = 1;
}

// Forgets waiting scripts without resuming them, and rebuilds the tween so its first easing
// applies again.
void game_engine_rules_reset() {
  showb = {};
  but_timer = 0;
  process_downcycle = process_upcycle = process_warp = 0;
  cycle_clock = 0;
  cycle_script = {};
  truecolor_fade_lasttick = 0;
  process_count = 0;
  warp_sprite = {};
  warp_building = false;
  palcycle = make_palcycle();
  palcycle_circular = false;
}
