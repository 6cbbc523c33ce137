// Screen loading and sprite placement, then the rules of movement, crossing,
// touch, hits, warps and fades. Placement reads cur_ed_screen and the
// player's overrides and fills the sprite table, the background picture and
// the hardness map through their own modules; it never runs a brain.
#include "game_engine.h"

#include <SDL.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "QuestLet.h"
#include "bgm.h"
#include "debug.h"
#include "editor_screen.h"
#include "game_state.h"
#include "gfx.h"
#include "gfx_sprites.h"
#include "gfx_tiles.h"
#include "live_screen.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "log.h"
#include "pluxini.h"
#include "scripting.h"
#include "sfx.h"
#include "str_util.h"

// ---- Screen loading and sprite placement ---------------------------------------

static constexpr int PLEASE_WAIT_SEQUENCE = 423;
static constexpr int PLEASE_WAIT_FIRST_FRAME = 7;
static constexpr int PLEASE_WAIT_SECOND_FRAME = 8;
static constexpr int PLEASE_WAIT_X = 232;
static int please_wait_toggle_frame = PLEASE_WAIT_FIRST_FRAME;

static constexpr int MAP_SQUARE_FIRST = 1;
static constexpr int MAP_SQUARE_LAST = 768;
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
  int square = pplayer_map != nullptr ? *pplayer_map : 0;
  if (square < MAP_SQUARE_FIRST || square > MAP_SQUARE_LAST) return nullptr;
  return &play.spmap[square];
}

static int current_vision() { return pvision != nullptr ? *pvision : 0; }

static bool visible(const editor_sprite& e, bool all_visions_switch) {
  return e.vision == 0 || e.vision == current_vision() || (all_visions_switch && debug_vision);
}

// A name field of a record that may lack its NUL.
template <std::size_t N>
static std::string_view field_text(const char (&field)[N]) {
  return {field, strnlen(field, N)};
}

// Editor sprites in depth order that are active and visible.
template <typename Visit>
static void walk_editor_sprites(bool all_visions_switch, Visit visit) {
  std::array<int, SCREEN_RANK_SIZE> rank{};
  screen_rank_editor_sprites(rank);
  for (int j : rank) {
    if (j == 0) break;
    editor_sprite* e = cur_ed_screen.sprite_at(j);
    if (e == nullptr || e->active != 1 || !visible(*e, all_visions_switch)) continue;
    visit(j, *e);
  }
}

static int temporary_sprite(const editor_sprite& e) { return add_sprite_dumb(e.x, e.y, 0, e.seq, e.frame, e.size); }

static void fix_dead_sprites() {
  editor_sprite_override* o = current_overrides();
  if (o == nullptr) return;
  const Uint32 left = o->last_time;
  for (int j = SCREEN_FIRST_SPRITE; j <= SCREEN_LAST_SPRITE; j++) {
    unsigned char& t = o->type[j];
    if (t == OVERRIDE_DEAD_5_MINUTES) {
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
  if (music == 0 || music == -1) return;
  if (music > 1000) music -= 1000;
  char file[32];
  std::snprintf(file, sizeof file, "%d.mid", music);
  PlayMidi(file);
}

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

void update_screen_time() {
  if (editor_sprite_override* o = current_overrides()) o->last_time = thisTickCount;
}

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
      case OVERRIDE_DEAD_1_MINUTE: e.active = 0; break;
      case OVERRIDE_LIVE_HARD: e.type = TYPE_LIVE, e.hard = 1; break;
      case OVERRIDE_BACKGROUND_HARD: e.type = TYPE_BACKGROUND, e.hard = 1; break;
      case OVERRIDE_LIVE_SOFT: e.type = TYPE_LIVE, e.hard = 0; break;
      case OVERRIDE_BACKGROUND_SOFT: e.type = TYPE_BACKGROUND, e.hard = 0; break;
      default: break;
    }
    e.seq = o->seq[j];
    e.frame = o->frame[j];
    e.script[0] = '\0';
  }
}

static void place_background_sprite(int j, const editor_sprite& e) {
  int t = temporary_sprite(e);
  if (t == 0) return;
  spr[t].hard = e.hard;
  spr[t].sp_index = j;
  spr[t].alt = e.alt;
  check_sprite_status_full(t);
  if (e.type == TYPE_BACKGROUND || debug_invspri) draw_sprite_game(IOGFX_background, t);
  if (e.hard == 0) add_hardness(t, HARDNESS_OF_EDITOR_SPRITE + j);
  lsm_remove_sprite(t);
}

static void place_live_sprite(int j, const editor_sprite& e) {
  int h = temporary_sprite(e);
  if (h == 0) return;
  sp& s = spr[h];
  s.hard = e.hard;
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
  if (e.is_warp == 0 && e.sound != 0) {
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🔔 making sound with sprite %d..", h);
    SoundPlayEffect(e.sound, LOOPING_SOUND_RATE, 0, h, 1);
  }
  if (e.brain == BRAIN_DUCK)
    for (int duck : DUCK_SEQUENCES) check_seq_status(duck);
  if (e.hard == 0) add_hardness(h, HARDNESS_OF_EDITOR_SPRITE + j);
  std::string_view script = field_text(e.script);
  if (script.size() > 1) spr[h].script = scripting_load_script(script, h, 1);
}

static void game_place_sprites() {
  update_play_changes();
  walk_editor_sprites(true, [](int j, const editor_sprite& e) {
    check_seq_status(e.seq);
    if (e.type == TYPE_BACKGROUND || e.type == TYPE_INVISIBLE)
      place_background_sprite(j, e);
    else if (e.type == TYPE_LIVE)
      place_live_sprite(j, e);
  });
}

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
  screen_main_is_running = 1;
  scripting_run_proc(script, "main");
  screen_main_is_running = 0;
}

void draw_screen_game() {
  if (pvision != nullptr) *pvision = 0;
  lsm_kill_all_nonlive_sprites();
  kill_repeat_sounds();
  scripting_kill_all_scripts();
  gfx_tiles_draw_screen(g_questlet.bgTilesets.slots.data(), cur_ed_screen.t.data());
  run_screen_script();
  game_place_sprites();
  thisTickCount = game_GetTicks();
  game_screen_init_scripts();
  if (debug_mode && dbg.debug_meminfo) {
    meminfo_log_mallinfo();
    gfx_log_meminfo();
    sfx_log_meminfo();
  }
}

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
  showb = {};
  process_downcycle = process_upcycle = process_warp = 0;
}

// ---- Movement legality, crossing, touch, hits, warps and fades --------------
// Until these rules land: every move is legal, the player never crosses, and
// nothing is touched, hit, warped, faded or shown.

struct show_bmp showb {};
int process_downcycle = 0;
int process_upcycle = 0;
int process_warp = 0;

int check_if_move_is_legal(int) { return 0; }
int did_player_cross_screen() { return 0; }
void run_through_touch_damage_list(int) {}
void run_through_tag_list(int, int) {}
int special_block(int) { return 0; }
void process_show_bmp() {}
void up_cycle() {}
void process_warp_man() {}
void CyclePalette() {}
