// The PluxC built-in table: one record per built-in name with its argument
// kinds and the answer to arguments that do not fit, and the entries behind
// them, grouped by family. Entries receive arguments already parsed by the
// interpreter and never parse script text themselves; every number a script
// hands in is checked here before it indexes an engine table.
#include "pluxc_bindings.h"

#include <SDL.h>

#include <type_traits>

#include "app.h"
#include "game_state.h"
#include "live_sprite.h"
#include "scripting.h"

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

static void register_sound_builtins() {}
