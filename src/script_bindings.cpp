// Engine-neutral script functions: what a script call does to the engine,
// whatever language made it. Callers have checked the numbers they pass
// unless a function here checks them itself; nothing here reads a script's
// arguments or suspends a script.
#include "script_bindings.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "QuestLet.h"
#include "app.h"
#include "bgm.h"
#include "brain.h"
#include "brain_human.h"
#include "editor_screen.h"
#include "game_engine.h"
#include "game_state.h"
#include "gfx.h"
#include "gfx_palette.h"
#include "gfx_sprites.h"
#include "input.h"
#include "io_util.h"
#include "live_screen.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "paths.h"
#include "savegame.h"
#include "scripting.h"
#include "sfx.h"
#include "status.h"
#include "str_util.h"
#include "update_frame.h"

// These functions turn script requests into changes of the engine's shared state: the sprite table
// `spr`, the player record `play`, the Questlet's map and script variables reached through
// pointers, which are tested for null before use. A script is started by loading it into a slot,
// where 0 means that it did not load, and then running its MAIN, unless that has to wait. Requests
// that a script waits on, such as a move, a picture, a button or the bow, store a ticket for that
// script in an engine record and return at once. Sprite numbers are mostly used as indexes without
// a test, so `scripting_sprite_ok` has to come first.
static constexpr int BRAIN_SHADOW = 15;
static constexpr int PLAYER = 1;
// The bow pose is the base sequence 100 turned to the player's direction.
static constexpr int BOW_POSE_BASE = 100;
// Blood of a hurt sprite starts this far above its position.
static constexpr int BLOOD_ABOVE = 40;
// Percent: scripted sprites are made at their pictures' own size.
static constexpr int FULL_SIZE = 100;
// A sprite's own sound loops at this rate, positioned on the sprite.
static constexpr int SPRITE_SOUND_HZ = 22050;

// Saturates instead of wrapping: 2147483648 becomes 2147483647, not a negative number.
static int clamp_to_int(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

// Kept names are cut to the player record's 50-byte fields, always ended.
template <std::size_t N>
static void keep_file_name(char (&field)[N], const char* name) {
  std::snprintf(field, N, "%s", name);
}

// ---- Sound, music and video --------------------------------------------------

int scripting_load_sound(const char* file, int slot) {
  if (sound_on == 0) return 0;
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🔊 getting %s..", file);
  return CreateBufferFromWaveFile(file, slot);
}

int scripting_playmidi(const char* file) {
  PlayMidi(file);
  return 0;
}

// A bad sound number is refused with 0, but a bad sprite number only falls back to 0, so the sound
// is still requested.
int scripting_playsound(int sound, int min_hz, int random_hz, int sprite, int repeat) {
  if (sound_on == 0 || sound < 0 || sound >= SFX_SLOTS) return 0;
  const int positioned_at = sprite >= 0 && sprite < static_cast<int>(spr.size()) ? sprite : 0;
  return playsound(sound, min_hz, random_hz, positioned_at, repeat);
}

void scripting_playavi(const char* file) {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🎥 Attempting to play a video file: %s", file);
  // Music and repeating sounds stop before the path is checked, so a refused name still silences
  // them.
  StopMidi();
  if (sound_on != 0) kill_repeat_sounds_all();
  // The Questlet's path is confined there; a refused name plays nothing.
  const std::string path = paths_questletfile(file);
  if (path.empty()) return;
  // The player gets its own argv, never a command line a shell would read.
  const std::vector<std::string> argv = {"ffplay",           "-fs", "-autoexit", "-noborder", "-exitonkeydown",
                                         "-exitonmousedown", path};
  if (!io_run_tool(argv))
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🎥 Could not start the video player for %s", path.c_str());
}

// ---- Sprites ------------------------------------------------------------------------

bool scripting_sprite_ok(int sprite) { return sprite >= 1 && sprite < static_cast<int>(spr.size()); }

// The sprite's earlier scripts are killed before the new one is loaded, so a name that fails to
// load leaves the sprite without them. `deferred` tells a caller that the slot is loaded but its
// MAIN has not run.
int scripting_attach_script(int sprite, const char* name, bool* deferred) {
  *deferred = false;
  scripting_kill_scripts_owned_by(sprite);
  const int loaded = scripting_load_script(name, sprite, 1);
  // For the persistent owner MAIN is not run here either, yet `deferred` stays false; the caller
  // has to tell this case by the sprite number.
  if (loaded == 0 || sprite == SCRIPT_SPRITE_PERSISTENT) return loaded;
  if (screen_main_is_running) {
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "💤 Not running %s until later..", name);
    *deferred = true;
  } else {
    scripting_run_proc(loaded, "MAIN");
  }
  return loaded;
}

// Returns -1 with `scripting_error` set for a refused sprite, otherwise the slot whose MAIN was
// run. A 0 is ambiguous: the load failed, MAIN was deferred, or the owner is persistent.
int scripting_sp_script(int sprite, const char* name) {
  if (!scripting_sprite_ok(sprite) && sprite != SCRIPT_SPRITE_PERSISTENT) {
    scripting_error = "cannot process sprite " + std::to_string(sprite);
    return -1;
  }
  bool deferred = false;
  const int loaded = scripting_attach_script(sprite, name, &deferred);
  return sprite == SCRIPT_SPRITE_PERSISTENT || deferred ? 0 : loaded;
}

int scripting_create_sprite(int x, int y, int brain, int sequence, int frame) {
  return add_sprite_dumb(x, y, brain, sequence, frame, FULL_SIZE);
}

void scripting_play_sprite_sound(int sprite) { SoundPlayEffect(spr[sprite].sound, SPRITE_SOUND_HZ, 0, sprite, 1); }

// Only records the move; nothing is moved here. The waiting script is stored as a ticket, not as
// the bare number passed in.
void scripting_arm_move(int sprite, int direction, int limit, int ignore_hardness, int waiting) {
  sp& s = spr[sprite];
  s.move_active = 1;
  s.move_script = scripting_ticket(waiting);
  s.move_dir = direction;
  s.move_num = limit;
  s.move_nohard = ignore_hardness;
}

void scripting_hurt(int sprite, int damage, int caller) {
  // From version 108 on, negative damage ends the call before anything happens; for older versions
  // it goes on to `hurt_thing`.
  if (dversion >= 108 && damage < 0) return;
  // Positions come from scripts and may sit at the int limits.
  if (hurt_thing(sprite, damage, 0) > 0)
    random_blood(spr[sprite].x, brain_saturate(static_cast<long long>(spr[sprite].y) - BLOOD_ABOVE), sprite);
  // `nohit` holds back only the HIT procedure: damage and blood have already been dealt with
  // above.
  if (spr[sprite].nohit == 1) return;
  const int victim_script = spr[sprite].script;
  if (!scripting_proc_exists(victim_script, "HIT")) return;
  const scriptinfo* info = scripting_slot(caller);
  // A caller without a slot, or one owned by the persistent sprite, leaves both variables as they
  // were, so HIT may see an earlier enemy.
  if (info != nullptr && info->sprite != SCRIPT_SPRITE_PERSISTENT) {
    if (penemy_sprite != nullptr) *penemy_sprite = info->sprite;
    if (dversion >= 108 && pmissle_source != nullptr) *pmissle_source = info->sprite;
  }
  // Callbacks are dropped before HIT runs; the other way round, those that HIT has just set up
  // would be lost too.
  scripting_kill_callbacks(victim_script);
  scripting_run_proc(victim_script, "HIT");
}

void scripting_draw_hard_sprite(int sprite) {
  update_play_changes();
  // A frame entry may hold the loop marker rather than a picture.
  const rect& hard = sprites_pic_info(getpic(sprite)).hardbox;
  // Only x is shifted by `playl`. With x 120, `playl` 20 and a hard box from -10 to 10, the filled
  // columns run from 90 to 110.
  const long long x = static_cast<long long>(spr[sprite].x) - playl;
  const long long y = spr[sprite].y;
  fill_hardxy({brain_saturate(hard.left + x), brain_saturate(hard.top + y), brain_saturate(hard.right + x),
               brain_saturate(hard.bottom + y)});
  fill_back_sprites();
  fill_hard_sprites();
}

// The highest sprite number a walk over the table may reach.
static int last_sprite() { return std::min(last_sprite_created, static_cast<int>(spr.size()) - 1); }

// Goes through the whole table, so several shadows of one sprite are all removed. The bound is
// worked out again on each pass, after any removal.
void scripting_kill_shadow(int sprite) {
  for (int i = 1; i <= last_sprite(); i++)
    if (spr[i].brain == BRAIN_SHADOW && spr[i].brain_parm == sprite) lsm_remove_sprite(i);
}

void scripting_set_all_disabled(int disabled) {
  const int end = std::min(last_sprite_created, static_cast<int>(spr.size()));
  for (int i = 1; i < end; i++)
    if (spr[i].active) spr[i].disabled = disabled;
}

static bool has_brain(int sprite, int brain, int ignore) {
  return sprite != ignore && spr[sprite].active && spr[sprite].brain == brain;
}

// `start` is inclusive and values below 1 mean 1, so a script continues a search by passing the
// last hit plus 1. As the walk begins at 1, a result of 0 can only mean that none was found.
int scripting_sprite_with_brain(int brain, int ignore, int start) {
  for (int i = std::max(start, 1); i <= last_sprite(); i++)
    if (has_brain(i, brain, ignore)) return i;
  return 0;
}

// Counts the matches first, then walks again to the one picked. Leaving on a count of 0 also keeps
// the remainder below from dividing by zero.
int scripting_rand_sprite_with_brain(int brain, int ignore) {
  int count = 0;
  for (int i = 1; i <= last_sprite(); i++) count += has_brain(i, brain, ignore) ? 1 : 0;
  if (count == 0) return 0;
  int position = std::rand() % count;
  // `position` drops only on a match, because `&&` skips the decrement otherwise. With matches 4,
  // 9 and 12 and a position of 1, sprite 4 lowers it to 0 and sprite 9 is returned.
  for (int i = 1; i <= last_sprite(); i++)
    if (has_brain(i, brain, ignore) && position-- == 0) return i;
  return 0;
}

// The map is made on first use, and looking up an unknown key adds it with the value 0, so even a
// read can grow the map. The reference holds until that entry or the map is destroyed.
int& scripting_sp_custom(int sprite, const char* key) {
  sp& s = spr[sprite];
  if (!s.custom) s.custom = std::make_unique<std::map<std::string, int>>();
  return (*s.custom)[key];
}

// ---- Screens and the map ----------------------------------------------------------

editor_sprite_override* scripting_current_square_overrides() {
  // The square number is the index itself, with both 0 and MAP_SQUARES accepted, so `spmap` needs
  // MAP_SQUARES + 1 entries.
  if (pplayer_map == nullptr || *pplayer_map < 0 || *pplayer_map > MAP_SQUARES) return nullptr;
  return &play.spmap[*pplayer_map];
}

void scripting_clear_editor_info() {
  for (editor_sprite_override& o : play.spmap) o = {};
}

// Positions count from 1: position 1 is `t[0]` and SCREEN_TILES is the last tile. Others give
// null, which callers must test for.
editor_screen_tilerefs* scripting_screen_square(int position) {
  if (position < 1 || position > SCREEN_TILES) return nullptr;
  return &cur_ed_screen.t[position - 1];
}

// `last_map` follows outdoor squares only, so while the player is indoors it still names the last
// outdoor square loaded here.
void scripting_load_screen_square(int square) {
  game_load_screen(g_questlet.map.loc_at(square));
  if (!g_questlet.map.indoor_at(square)) play.last_map = square;
}

// `EditorMap` takes the index file first, the reverse of this function's parameters. The former
// map is replaced before the new one loads.
void scripting_load_map(const char* screens_file, const char* index_file) {
  g_questlet.map = EditorMap(index_file, screens_file);
  g_questlet.map.load();
}

void scripting_load_tile(const char* file, int slot) {
  g_questlet.bgTilesets.loadSlot(slot, file);
  keep_file_name(play.tile[slot].file, file);
}

// The reference palette is read back and the name kept whether or not the load worked; only the
// result tells the two apart.
bool scripting_load_palette(const char* file) {
  const bool loaded = gfx_palette_set_from_bmp(file) == 0;
  gfx_palette_get_phys(GFX_ref_pal);
  keep_file_name(play.palette, file);
  return loaded;
}

void scripting_fill_screen(int index) {
  if (IOGFX_background != nullptr) IOGFX_background->fill_screen(index, GFX_ref_pal);
}

void scripting_draw_hard_map() {
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🗾 Drawing hard map..");
  update_play_changes();
  fill_whole_hard();
  fill_hard_sprites();
  fill_back_sprites();
}

// Both values are set before the redraw: the vision so that the screen is drawn with it, the owner
// so that the calling script no longer belongs to a screen sprite by then.
void scripting_force_vision(int vision, int script) {
  if (pvision != nullptr) *pvision = vision;
  if (scriptinfo* info = scripting_slot(script)) info->sprite = SCRIPT_SPRITE_PERSISTENT;
  fill_whole_hard();
  draw_screen_game();
}

// Any value other than 0 or 1 changes nothing, which lets a script read the lock, for instance by
// passing -1.
int scripting_screenlock(int value) {
  if (value == 0 || value == 1) screenlock = value;
  return screenlock;
}

void scripting_stop_entire_game(int flag) {
  stop_entire_game = flag;
  if (IOGFX_background != nullptr && IOGFX_backbuffer != nullptr)
    IOGFX_background->blit(IOGFX_backbuffer, nullptr, nullptr);
}

// ---- Player, items and game control --------------------------------------------

int scripting_armed_is(item_type type, const int* armed_variable, const char* name) {
  const std::span<const item_struct> slots =
      type == ITEM_MAGIC ? std::span<const item_struct>(play.mitem) : std::span<const item_struct>(play.item);
  const int armed = armed_variable != nullptr ? *armed_variable : 0;
  if (armed < 1 || armed > static_cast<int>(slots.size())) return 0;
  // A loaded game may leave the kept name unterminated.
  const item_struct& slot = slots[armed - 1];
  return compare(std::string_view(slot.name, strnlen(slot.name, sizeof slot.name)), name) ? 1 : 0;
}

void scripting_set_button(int button, int action) {
  // Button numbers count from 1; a number below the int range's end stays refused.
  input_set_button_action(clamp_to_int(static_cast<long long>(button) - 1), action);
}

// MAIN runs before this returns, even while the main screen is running, unlike in
// `scripting_attach_script`.
int scripting_spawn(const char* name) {
  const int slot = scripting_load_script(name, SCRIPT_SPRITE_PERSISTENT, 1);
  if (slot != 0) scripting_run_proc(slot, "MAIN");
  return slot;
}

// Starts at 1 because slot 0 stands for "no script".
int scripting_scripts_used() {
  int used = 0;
  for (int i = 1; i < MAX_SCRIPTS; i++) used += scripting_slot(i) != nullptr ? 1 : 0;
  return used;
}

int scripting_var_used() {
  int used = 0;
  for (int i = 1; i < MAX_VARS; i++) used += play.var[i].active ? 1 : 0;
  return used;
}

// Game time is `play.minutes` plus the time since `time_start`, so both must be reset together or
// the old share would still count.
void scripting_reset_timer() {
  time_start = game_wall_clock();
  play.minutes = 0;
}

void scripting_show_bmp(const char* file, int show_map_dot, int script) {
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🖼️ showing BMP");
  // Ends a button wait armed earlier, so that it does not stay active beside the picture.
  wait4b.active = 0;
  show_bmp(file, script);
  showb.active = 1;
  showb.showdot = show_map_dot;
  showb.script = scripting_ticket(script);
}

void scripting_wait_for_button(int script) {
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👇 waiting for button with script %d", script);
  wait4b.script = scripting_ticket(script);
  // Clears the button of an earlier wait, so it cannot be taken for the answer to this one.
  wait4b.button = 0;
  wait4b.active = 1;
}

void scripting_activate_bow(int script) {
  sp& player = spr[PLAYER];
  player.seq = 0;
  // Direction 6, for example, gives sequence 106, started at frame 1; `seq` is cleared so that
  // only the pose is set.
  player.pseq = BOW_POSE_BASE + player.dir;
  player.pframe = 1;
  bow.time = 0;
  bow.active = 1;
  bow.script = scripting_ticket(script);
  bow.hitme = 0;
}

int scripting_load_game(int slot, int script, const char* language) {
  // Killing comes before loading, so any script that the load starts survives. The calling script
  // is among those killed.
  scripting_kill_all_scripts_for_real();
  const int loaded = load_game(slot);
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "💾 load completed.");
  // A missing script is only logged; the status is redrawn and the result returned in either case,
  // even after a failed load.
  if (scripting_slot(script) == nullptr)
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🚀 [%s] Script %d is suddenly null!", language, script);
  if (pupdate_status != nullptr) *pupdate_status = 1;
  draw_status_all();
  return loaded;
}

// Only queues the quit event, so the calling script carries on until the event loop handles it.
void scripting_kill_game() {
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "😵 Was told to kill game, so doing it like a good boy.");
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

// ---- Numbers and clocks --------------------------------------------------------------

int scripting_random(int range, int base) {
  // Bounds in 64 bits: base + range - 1 may leave the int range.
  const long long far_end = static_cast<long long>(base) + range - 1;
  return random_int(clamp_to_int(std::min<long long>(base, far_end)), clamp_to_int(std::max<long long>(base, far_end)));
}

// Widens before negating, since the magnitude of INT_MIN does not fit an int. `scripting_math_abs`
// then clamps it to INT_MAX.
static long long magnitude(int v) { return v < 0 ? -static_cast<long long>(v) : v; }

int scripting_math_abs(int value) { return clamp_to_int(magnitude(value)); }

// Takes the root of the magnitude, so -16 gives 4. The floating-point root is only an estimate;
// the loops settle on the largest whole number whose square does not exceed `m`, so 17 also gives
// 4.
int scripting_math_sqrt(int value) {
  const long long m = magnitude(value);
  long long root = static_cast<long long>(std::sqrt(static_cast<double>(m)));
  while (root * root > m) root--;
  while ((root + 1) * (root + 1) <= m) root++;
  return static_cast<int>(root);
}

// An empty result marks division by zero and leaves the answer to the caller. Otherwise the sign
// follows `a`: -7 and 3 give -1.
std::optional<int> scripting_math_mod(int a, int b) {
  if (b == 0) return std::nullopt;
  // INT_MIN % -1 overflows in the division behind it; its remainder is 0.
  return b == -1 ? 0 : a % b;
}

static struct tm local_now() {
  const time_t now = game_wall_clock();
  struct tm local {};
  localtime_r(&now, &local);
  return local;
}

int scripting_date_day() { return local_now().tm_mday; }
// `tm_mon` counts from 0, so December is 11 there and 12 here.
int scripting_date_month() { return local_now().tm_mon + 1; }
int scripting_date_year() { return local_now().tm_year + 1900; }

// Minutes since local midnight: 13:05 gives 785.
int scripting_time_real() {
  const struct tm local = local_now();
  return local.tm_hour * 60 + local.tm_min;
}

int scripting_time_game() {
  // Whole minutes not yet added to `play.minutes`: after 150 seconds this is 2, so 10 stored
  // minutes read as 12. The sum stays in 64 bits until it is clamped.
  const long long uncredited = (static_cast<long long>(game_wall_clock()) - time_start) / 60;
  return clamp_to_int(play.minutes + uncredited);
}
