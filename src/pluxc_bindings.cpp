// The PluxC built-in table: one record per built-in name with its argument
// kinds and the answer to arguments that do not fit, and the entries behind
// them, grouped by family. Entries receive arguments already parsed by the
// interpreter and never parse script text themselves; every number a script
// hands in is checked here before it indexes an engine table.
#include "pluxc_bindings.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <type_traits>
#include <vector>

#include "app.h"
#include "bgm.h"
#include "game_state.h"
#include "gfx_fonts.h"
#include "io_util.h"
#include "live_sprite.h"
#include "log.h"
#include "paths.h"
#include "pluxc_console.h"
#include "rect.h"
#include "scripting.h"
#include "sfx.h"
#include "str_util.h"

// ---- Registration -------------------------------------------------------------------

namespace {
// What the interpreter does when a call's arguments do not fit the record.
enum class bad_args { next_line, result_minus_one, result_zero, suspend };

template <typename Arg>
constexpr int param_kind() {
  static_assert(std::is_same_v<Arg, int> || std::is_same_v<Arg, char*>, "built-in arguments are int or char*");
  return std::is_same_v<Arg, int> ? 1 : 2;
}

// The policy most names of a shape follow; the others pass theirs.
template <typename... Args>
constexpr bad_args usual_policy() {
  constexpr int count = sizeof...(Args);
  constexpr bool all_int = (std::is_same_v<Args, int> && ...);
  if (all_int && (count == 2 || count == 3 || count == 5)) return count == 2 ? bad_args::result_minus_one : bad_args::result_zero;
  return bad_args::next_line;
}
}  // namespace

// The record's argument kinds follow from the entry's own type, so a name
// can never be registered with a shape its entry does not take.
template <typename... Args>
static void add_builtin(const char* name, void (*entry)(int, int*, int*, Args...),
                        bad_args policy = usual_policy<Args...>()) {
  binding b;
  b.funcname = name;
  b.func = reinterpret_cast<pluxc_entry>(entry);
  if constexpr (sizeof...(Args) == 0) {
    b.params[0] = -1;
  } else {
    int i = 0;
    ((b.params[i++] = param_kind<Args>()), ...);
  }
  b.badparams_dcps = policy == bad_args::suspend ? PXCPS_YIELD : PXCPS_GOTO_NEXTLINE;
  b.badparams_returnint_p = policy == bad_args::result_minus_one || policy == bad_args::result_zero ? 1 : 0;
  b.badparams_returnint = policy == bad_args::result_minus_one ? -1 : 0;
  pluxc_bindings_add(b);
}

// Each family registers its base names, and its extended names only when
// `dversion` is above 107.
static void register_sprite_builtins();
static void register_screen_builtins();
static void register_text_builtins();
static void register_game_builtins();
static void register_sound_builtins();

// ---- Helpers shared by every family ---------------------------------------------------

static const char* script_name(int script) {
  const scriptinfo* info = scripting_slot(script);
  return info ? info->name.c_str() : "";
}

static int script_line(int script) {
  const refinfo* r = pluxc_refinfo(script);
  return r ? r->debug_line : 0;
}

static long script_offset(int script) {
  const refinfo* r = pluxc_refinfo(script);
  return r ? r->current : 0;
}

static bool sprite_number_ok(int sprite) { return sprite >= 1 && sprite < MAX_LIVE_SPRITES; }

static void report_invalid_sprite(int script, int sprite) {
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "⚠️ [PluxC] %s:%d:%s: invalid sprite %d (offset %ld)", script_name(script),
               script_line(script), cur_funcname.c_str(), sprite, script_offset(script));
}

// True for a usable sprite number; otherwise reports it and gives -1.
static bool check_sprite(int script, int sprite, int* returnint) {
  if (sprite_number_ok(sprite)) return true;
  report_invalid_sprite(script, sprite);
  *returnint = -1;
  return false;
}

// ---- Sprites ------------------------------------------------------------------------

static void pxc_sp_x(int script, int*, int* returnint, int sprite, int value) {
  if (!check_sprite(script, sprite, returnint)) return;
  if (value != -1) spr[sprite].x = value;
  *returnint = spr[sprite].x;
}

static void register_sprite_builtins() { add_builtin("sp_x", pxc_sp_x); }

// ---- Screens, map and world -----------------------------------------------------------

static void register_screen_builtins() {}

// ---- Table filling --------------------------------------------------------------------

void pluxc_bindings_init() {
  register_sprite_builtins();
  register_screen_builtins();
  register_text_builtins();
  register_game_builtins();
  register_sound_builtins();
}

void pluxc_bindings_quit() {}

// ---- Text, pictures and waiting ----

static void register_text_builtins() {}

// ---- Player, items, scripts and game control ----

static void register_game_builtins() {}

// ---- Sound, music, video and information ----

// The fork number scripts ask for; this engine's line has always been 3.
static constexpr int dfork = 3;
// "0.86" read as a number and multiplied by 100.
static constexpr int CLIENT_VERSION = 86;
static constexpr int PLATFORM = 0;
static constexpr int BURN = 1;
// playmidi names above this number ask for the track numbered past it.
static constexpr int CD_TRACK_BASE = 1000;
static constexpr int SHOW_CONSOLE_LOG_LEVEL = 2;

static int clamp_to_int(long long value) {
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The decimal number at the start of `text` (an optional sign, then digits),
// 0 when there is none; values past the int range saturate.
static int leading_decimal(const char* text) {
  const long long value = std::strtoll(text, nullptr, 10);
  return clamp_to_int(value);
}

static void pxc_playsound(int, int*, int* returnint, int sound, int min_hz, int random_hz, int sprite, int repeat) {
  if (sound_on == 0 || sound < 0 || sound >= SFX_SLOTS) {
    *returnint = 0;
    return;
  }
  const int positioned_at = sprite >= 0 && sprite < MAX_LIVE_SPRITES ? sprite : 0;
  *returnint = playsound(sound, min_hz, random_hz, positioned_at, repeat);
}

static void pxc_load_sound(int, int*, int*, char* file, int slot) {
  if (sound_on == 0) return;
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🔊 getting %s", file);
  CreateBufferFromWaveFile(file, slot);
}

static void pxc_sound_set_survive(int, int*, int*, int handle, int flag) {
  if (sound_on != 0 && handle > 0) sound_set_survive(handle, flag);
}

static void pxc_sound_set_vol(int, int*, int*, int handle, int volume) {
  if (sound_on != 0 && handle > 0) sound_set_vol(handle, volume);
}

static void pxc_sound_set_kill(int, int*, int*, int handle) {
  if (sound_on != 0 && handle > 0) sound_set_kill(handle);
}

static void pxc_kill_all_sounds(int, int*, int*) {
  if (sound_on != 0) kill_repeat_sounds_all();
}

static void play_music_named(const char* name) {
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🎶 Playing MIDI %s.", name);
  PlayMidi(name);
}

static void pxc_playmidi(int, int*, int*, char* name) {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🎵 Processing playmidi command.");
  const int number = leading_decimal(name);
  if (number > CD_TRACK_BASE) {
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "💿 playmidi - cd play command detected.");
    play_music_named((std::to_string(number - CD_TRACK_BASE) + ".mid").c_str());
  }
  play_music_named(name);
}

static void pxc_stopmidi(int, int*, int*) { StopMidi(); }
static void pxc_loopmidi(int, int*, int*, int flag) { loopmidi(flag); }
static void pxc_turn_midi_on(int, int*, int*) { midi_active = 1; }
static void pxc_turn_midi_off(int, int*, int*) { midi_active = 0; }
static void pxc_play_mod_order(int, int*, int* returnint, int order) { *returnint = play_modorder(order); }
static void pxc_stopcd(int, int*, int*) {}

static void pxc_playavi(int, int*, int*, char* file) {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🎥 Attempting to play a video file: %s", file);
  StopMidi();
  if (sound_on != 0) kill_repeat_sounds_all();
  // The Questlet's path is confined there; a refused name plays nothing.
  const std::string path = paths_questletfile(file);
  if (path.empty()) return;
  // The player gets its own argv, never a command line a shell would read.
  const std::vector<std::string> argv = {"ffplay", "-fs", "-autoexit", "-noborder", "-exitonkeydown",
                                         "-exitonmousedown", path};
  if (!io_run_tool(argv))
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🎥 Could not start the video player for %s", path.c_str());
}

static void pxc_random(int, int*, int* returnint, int range, int base) {
  // Bounds in 64 bits: base + range - 1 may leave the int range.
  const long long far_end = static_cast<long long>(base) + range - 1;
  *returnint = random_int(clamp_to_int(std::min<long long>(base, far_end)), clamp_to_int(std::max<long long>(base, far_end)));
}

static long long magnitude(int v) { return v < 0 ? -static_cast<long long>(v) : v; }

static void pxc_math_abs(int, int*, int* returnint, int v) { *returnint = clamp_to_int(magnitude(v)); }

static void pxc_math_sqrt(int, int*, int* returnint, int v) {
  const long long m = magnitude(v);
  long long root = static_cast<long long>(std::sqrt(static_cast<double>(m)));
  while (root * root > m) root--;
  while ((root + 1) * (root + 1) <= m) root++;
  *returnint = static_cast<int>(root);
}

static void pxc_math_mod(int, int*, int* returnint, int a, int b) {
  if (b == 0) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "🛑 [PluxC] math_mod() attempted to divide by zero");
    return;
  }
  // INT_MIN % -1 overflows in the division behind it; its remainder is 0.
  *returnint = b == -1 ? 0 : a % b;
}

static void pxc_inside_box(int, int*, int* returnint, int x, int y, int left, int top, int right, int bottom) {
  *returnint = inside_box(x, y, rect{left, top, right, bottom}) ? 1 : 0;
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "📦 Inbox is int is %d and %d.  Nlist got %d.", *returnint, x, y);
}

static struct tm local_now() {
  const time_t now = std::time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  return local;
}

// One field of a local time, formatted by `format` and read back as a number.
static int time_field(const struct tm& local, const char* format) {
  char text[8] = {};
  if (std::strftime(text, sizeof text, format, &local) == 0) return 0;
  return leading_decimal(text);
}

static void pxc_get_date_day(int, int*, int* returnint) { *returnint = time_field(local_now(), "%d"); }
static void pxc_get_date_month(int, int*, int* returnint) { *returnint = time_field(local_now(), "%m"); }
static void pxc_get_date_year(int, int*, int* returnint) { *returnint = time_field(local_now(), "%Y"); }

static void pxc_get_time_real(int, int*, int* returnint) {
  const struct tm local = local_now();
  *returnint = time_field(local, "%H") * 60 + time_field(local, "%M");
}

static void pxc_get_time_game(int, int*, int* returnint) {
  const long long uncredited = (static_cast<long long>(std::time(nullptr)) - time_start) / 60;
  *returnint = clamp_to_int(play.minutes + uncredited);
}

static void pxc_get_version(int, int*, int* returnint) { *returnint = dversion; }
static void pxc_get_client_version(int, int*, int* returnint) { *returnint = CLIENT_VERSION; }
static void pxc_get_client_fork(int, int*, int* returnint) { *returnint = dfork; }
static void pxc_get_platform(int, int*, int* returnint) { *returnint = PLATFORM; }
static void pxc_get_burn(int, int*, int* returnint) { *returnint = BURN; }
static void pxc_get_truecolor(int, int*, int* returnint) { *returnint = truecolor; }

static void pxc_debug(int script, int*, int*, char* text) {
  std::string shown = latin1_to_utf8(text);
  decipher_string(shown, script);
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🐛 %s", shown.c_str());
}

static void pxc_initfont(int, int*, int*, char* name) {
  // initfont reports its own failure; only a font that loaded is announced.
  if (initfont(name) == 0) SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "✍🏻 Initted font %s", name);
}

static void pxc_set_font_color(int, int*, int*, int index, int r, int g, int b) { set_font_color(index, r, g, b); }

static void pxc_show_console(int, int*, int*) {
  log_debug_on(SHOW_CONSOLE_LOG_LEVEL);
  pluxc_console_show();
}

static void register_sound_builtins() {
  add_builtin("playsound", pxc_playsound);
  add_builtin("load_sound", pxc_load_sound);
  add_builtin("sound_set_survive", pxc_sound_set_survive, bad_args::next_line);
  add_builtin("sound_set_vol", pxc_sound_set_vol, bad_args::next_line);
  add_builtin("sound_set_kill", pxc_sound_set_kill);
  add_builtin("kill_all_sounds", pxc_kill_all_sounds);
  add_builtin("playmidi", pxc_playmidi);
  add_builtin("stopmidi", pxc_stopmidi);
  add_builtin("turn_midi_on", pxc_turn_midi_on);
  add_builtin("turn_midi_off", pxc_turn_midi_off);
  add_builtin("play_mod_order", pxc_play_mod_order);
  add_builtin("stopcd", pxc_stopcd);
  add_builtin("playavi", pxc_playavi);
  add_builtin("random", pxc_random, bad_args::next_line);
  add_builtin("inside_box", pxc_inside_box);
  add_builtin("get_version", pxc_get_version);
  add_builtin("get_client_version", pxc_get_client_version);
  add_builtin("get_client_fork", pxc_get_client_fork);
  add_builtin("get_burn", pxc_get_burn);
  add_builtin("debug", pxc_debug);
  add_builtin("initfont", pxc_initfont);
  if (dversion <= 107) return;
  add_builtin("loopmidi", pxc_loopmidi);
  add_builtin("math_abs", pxc_math_abs);
  add_builtin("math_sqrt", pxc_math_sqrt);
  add_builtin("math_mod", pxc_math_mod, bad_args::next_line);
  add_builtin("get_date_day", pxc_get_date_day);
  add_builtin("get_date_month", pxc_get_date_month);
  add_builtin("get_date_year", pxc_get_date_year);
  add_builtin("get_time_real", pxc_get_time_real);
  add_builtin("get_time_game", pxc_get_time_game);
  add_builtin("get_platform", pxc_get_platform);
  add_builtin("get_truecolor", pxc_get_truecolor);
  add_builtin("set_font_color", pxc_set_font_color);
  add_builtin("show_console", pxc_show_console);
}
