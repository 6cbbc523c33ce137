// The Lua game tables `plux`, `object`, `yield`, `choice_menu` and `engine`.
// Every function reads its parameters counted from the last value, so a
// method-style call with an object in front works; the calling script is
// `current_lua_script`. Functions only arm what resumes a waiting script and
// answer false when there is nothing to wait for; the start-up script
// suspends the coroutine. No number a script hands in indexes a table here
// before it is checked, and no script text is ever used as a format.
#include "pluxlua_bindings.h"

#include <SDL.h>

#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "BgTilesetsManager.h"
#include "EditorMap.h"
#include "app.h"
#include "bgm.h"
#include "brain.h"
#include "brain_human.h"
#include "editor_screen.h"
#include "game_choice.h"
#include "game_engine.h"
#include "game_state.h"
#include "gfx.h"
#include "gfx_fonts.h"
#include "gfx_sprites.h"
#include "inventory.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "paths.h"
#include "pluxini.h"
#include "pluxlua.h"
#include "rect.h"
#include "savegame.h"
#include "script_bindings.h"
#include "scripting.h"
#include "sfx.h"
#include "status.h"
#include "str_util.h"
#include "text.h"
#include "update_frame.h"

// ---- Arguments, results and messages ------------------------------------------

namespace {

// Narrows Lua's 64-bit integer to an int by clamping at both ends. A plain cast would drop the
// high bits, so 4294967297 would arrive as 1, a plausible sprite or slot number; here it becomes
// 2147483647, which the later range checks can refuse.
int saturated(lua_Integer value) {
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

// The number at `index` as an int: a fraction is cut off, a value past the
// int range saturates, NaN is 0.
int number_value(lua_State* state, int index) {
  // Lua integers skip the double path, which cannot hold every 64-bit value exactly.
  if (lua_isinteger(state, index)) return saturated(lua_tointeger(state, index));
  // Truncation goes towards zero: 3.9 becomes 3 and -3.9 becomes -3. The NaN test must come before
  // the two comparisons, because both are false for NaN and the final cast would then be
  // undefined. The comparisons also make that cast one of a value already inside the int range.
  const double value = std::trunc(lua_tonumber(state, index));
  if (std::isnan(value)) return 0;
  if (value <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (value >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

// The N parameters of one call: parameter i (from 1) is the (N - i + 1)-th
// value from the top. Missing leading values read as nil.
class Args {
 public:
  // Padding goes in at the bottom, so a call with too few values keeps them as its last
  // parameters: for three parameters, f("a") reads as nil, nil, "a". A script that wants to skip a
  // trailing parameter therefore has to pass nil for it. The padding stays on the Lua stack, so
  // building a second Args with the same count in the same call finds the same positions.
  Args(lua_State* state, int count) : state_(state) {
    while (lua_gettop(state) < count) {
      lua_pushnil(state);
      lua_insert(state, 1);
    }
    // Surplus values in front are skipped by this offset. plux.random(1, 10) has two values and
    // base_ 0, so parameter 1 is at index 1; plux:random(1, 10) has three and base_ 1, so
    // parameter 1 is at index 2, behind the table itself.
    base_ = lua_gettop(state) - count;
  }
  // The result is a positive stack index, so it stays valid while results are pushed on top.
  int index(int i) const { return base_ + i; }
  // A strict integer: anything else raises Lua's bad-argument error.
  int integer(int i) const { return saturated(luaL_checkinteger(state_, index(i))); }
  // A number, 0 for anything else.
  int int0(int i) const { return lua_type(state_, index(i)) == LUA_TNUMBER ? number_value(state_, index(i)) : 0; }
  // Uses Lua's truth rule, where just nil and false are false: a script passing the number 0
  // switches a flag on, and a missing value switches it off.
  bool boolean(int i) const { return lua_toboolean(state_, index(i)) != 0; }
  // The text belongs to the Lua value on the stack, so the pointer is good while that value stays
  // there, which covers the rest of the call. Numbers are accepted and turned into strings in
  // place; other types raise.
  const char* text(int i) const { return luaL_checkstring(state_, index(i)); }

 private:
  // Borrowed, not owned: an Args lives no longer than the C function that built it.
  lua_State* state_;
  int base_ = 0;
};

// The return value is the number of results left on the stack, which is what a Lua C function must
// return, so a binding can end with `return push_integer(...)`. A binding that returns 0 instead
// gives the script nil.
int push_integer(lua_State* state, int value) {
  lua_pushinteger(state, value);
  return 1;
}

int push_boolean(lua_State* state, bool value) {
  lua_pushboolean(state, value ? 1 : 0);
  return 1;
}

// The calling script's name for messages.
const char* caller_name() {
  // With no script running the slot lookup gives null, and the empty name keeps the message
  // functions usable. The pointer belongs to the slot's record, so use it at once and do not keep
  // it across a call that may kill the script.
  const scriptinfo* info = scripting_slot(current_lua_script);
  return info != nullptr ? info->name.c_str() : "";
}

// Logs "[Lua] NAME.lua:LINE: " and `message` at error priority.
void report(lua_State* state, const std::string& message) {
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "[Lua] %s.lua:%d: %s", caller_name(), pluxlua_get_current_line(state),
               message.c_str());
}

// Sprite number whose texts the blocking say and the choice menu clear away before they show their
// own.
constexpr int PLAYER = 1;

// True for a number that indexes the sprite table (0 included); the Lua
// tables answer nothing for any other.
bool in_table(int sprite) { return sprite >= 0 && sprite < static_cast<int>(spr.size()); }

// What the say functions accept as an owner: a usable sprite, or the constant for text that
// belongs to the screen. The constant is tested by itself because it need not pass the sprite
// check.
bool is_speaker(int sprite) { return sprite == TEXT_OWNER_SCREEN || scripting_sprite_ok(sprite); }

}  // namespace

// ---- plux: the general game functions -------------------------------------------

namespace {
namespace plux_fn {

int reset_timer(lua_State*) {
  scripting_reset_timer();
  return 0;
}
// The wrappers in this namespace often share their name with the game function they call. The
// leading `::` in such a call selects the game's function; without it, name lookup would stop at
// the wrapper.
int add_item(lua_State* L) {
  Args a(L, 3);
  ::add_item(a.text(1), a.integer(2), a.integer(3), ITEM_REGULAR);
  return 0;
}
int add_magic(lua_State* L) {
  Args a(L, 3);
  ::add_item(a.text(1), a.integer(2), a.integer(3), ITEM_MAGIC);
  return 0;
}
int kill_this_item(lua_State* L) {
  kill_item_script(Args(L, 1).text(1));
  return 0;
}
int kill_this_magic(lua_State* L) {
  kill_mitem_script(Args(L, 1).text(1));
  return 0;
}
// The parameter is read before the log line, so a bad argument raises its error without first
// announcing a copy.
int copy_bmp_to_screen(lua_State* L) {
  const char* file = Args(L, 1).text(1);
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🎨 copying BMP");
  copy_bmp(file);
  return 0;
}
int stop_wait_for_button(lua_State*) {
  wait4b.active = 0;
  return 0;
}
int draw_status(lua_State*) {
  draw_status_all();
  return 0;
}
int preload_seq(lua_State* L) {
  check_seq_status(Args(L, 1).integer(1));
  return 0;
}
// Makes a sprite number the owner of the calling script. The number is stored without a range
// check because nothing here indexes with it, and it may be the special owner
// SCRIPT_SPRITE_PERSISTENT, which yield_draw_screen compares against to tell whether the script
// outlives a screen rebuild. Without a running script nothing happens.
int script_attach(lua_State* L) {
  const int sprite = Args(L, 1).integer(1);
  if (scriptinfo* info = scripting_slot(current_lua_script)) info->sprite = sprite;
  return 0;
}
int disable_all_sprites(lua_State*) {
  scripting_set_all_disabled(1);
  return 0;
}
int enable_all_sprites(lua_State*) {
  scripting_set_all_disabled(0);
  return 0;
}
int draw_background(lua_State*) {
  draw_screen_game_background();
  return 0;
}
int draw_hard_map(lua_State*) {
  scripting_draw_hard_map();
  return 0;
}
int playavi(lua_State* L) {
  scripting_playavi(Args(L, 1).text(1));
  return 0;
}
// With sound off there is nothing to stop, and the sound module is not called.
int kill_all_sounds(lua_State*) {
  if (sound_on != 0) kill_repeat_sounds_all();
  return 0;
}
int stopmidi(lua_State*) {
  StopMidi();
  return 0;
}
// Changes just the flag that turn_midi_on sets again; it does not call StopMidi, which is what
// stopmidi does.
int turn_midi_off(lua_State*) {
  midi_active = 0;
  return 0;
}
int turn_midi_on(lua_State*) {
  midi_active = 1;
  return 0;
}
int init(lua_State* L) {
  figure_out(Args(L, 1).text(1));
  return 0;
}
// The slot is read before the procedure name, so with two bad arguments the error names the slot.
// The script gets no result, whatever scripting_run_proc did.
int run_script_by_number(lua_State* L) {
  Args a(L, 2);
  const int slot = a.integer(1);
  scripting_run_proc(slot, a.text(2));
  return 0;
}
// Uses the lenient reading: a value that is not a number, even the string "3", counts as slot 0
// instead of raising an error.
int save_game(lua_State* L) {
  ::save_game(Args(L, 1).int0(1));
  return 0;
}
// The calling script goes along with the vision number, so the scripting module knows who asked.
int force_vision(lua_State* L) {
  scripting_force_vision(Args(L, 1).integer(1), current_lua_script);
  return 0;
}
int fill_screen(lua_State* L) {
  scripting_fill_screen(Args(L, 1).integer(1));
  return 0;
}
int initfont(lua_State* L) {
  const char* name = Args(L, 1).text(1);
  // The font module reports its own failure; only a font that loaded is announced.
  if (::initfont(name) == 0) SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "✍🏻 Initted font %s", name);
  return 0;
}
int set_button(lua_State* L) {
  Args a(L, 2);
  scripting_set_button(a.integer(1), a.integer(2));
  return 0;
}
int show_inventory(lua_State*) {
  ::show_inventory = 1;
  return 0;
}
int load_map(lua_State* L) {
  Args a(L, 2);
  scripting_load_map(a.text(1), a.text(2));
  return 0;
}
int set_font_color(lua_State* L) {
  Args a(L, 4);
  ::set_font_color(a.integer(1), a.integer(2), a.integer(3), a.integer(4));
  return 0;
}
// Takes 0 or 1 and leaves the setting alone for any other number, without a message.
int set_smooth_follow(lua_State* L) {
  const int value = Args(L, 1).integer(1);
  if (value == 0 || value == 1) smooth_follow = value;
  return 0;
}

int get_burn(lua_State* L) { return push_integer(L, SCRIPT_BURN); }
int get_last_bow_power(lua_State* L) { return push_integer(L, bow.last_power); }
int get_version(lua_State* L) { return push_integer(L, dversion); }
int get_client_fork(lua_State* L) { return push_integer(L, SCRIPT_CLIENT_FORK); }
int get_client_version(lua_State* L) { return push_integer(L, SCRIPT_CLIENT_VERSION); }
int get_platform(lua_State* L) { return push_integer(L, SCRIPT_PLATFORM); }
int scripts_used(lua_State* L) { return push_integer(L, scripting_scripts_used()); }
// The inventory questions come in pairs that differ just in the kind passed on, ITEM_REGULAR or
// ITEM_MAGIC. A change to one of a pair normally belongs in the other as well.
int free_items(lua_State* L) { return push_integer(L, inventory_free(ITEM_REGULAR)); }
int free_magic(lua_State* L) { return push_integer(L, inventory_free(ITEM_MAGIC)); }
int count_item(lua_State* L) { return push_integer(L, inventory_count(ITEM_REGULAR, Args(L, 1).text(1))); }
int count_magic(lua_State* L) { return push_integer(L, inventory_count(ITEM_MAGIC, Args(L, 1).text(1))); }
int get_item(lua_State* L) { return push_integer(L, inventory_find(ITEM_REGULAR, Args(L, 1).text(1))); }
int get_magic(lua_State* L) { return push_integer(L, inventory_find(ITEM_MAGIC, Args(L, 1).text(1))); }
int spawn(lua_State* L) { return push_integer(L, scripting_spawn(Args(L, 1).text(1))); }
int random(lua_State* L) {
  Args a(L, 2);
  return push_integer(L, scripting_random(a.integer(1), a.integer(2)));
}
// Answers with the global read after the call, not with the number passed in, so the script sees
// the mode that is really in force.
int set_mode(lua_State* L) {
  ::set_mode(Args(L, 1).integer(1));
  return push_integer(L, mode);
}
int get_date_day(lua_State* L) { return push_integer(L, scripting_date_day()); }
int get_date_month(lua_State* L) { return push_integer(L, scripting_date_month()); }
int get_date_year(lua_State* L) { return push_integer(L, scripting_date_year()); }
int get_time_game(lua_State* L) { return push_integer(L, scripting_time_game()); }
int get_time_real(lua_State* L) { return push_integer(L, scripting_time_real()); }
int get_truecolor(lua_State* L) { return push_integer(L, truecolor); }
int var_used(lua_State* L) { return push_integer(L, scripting_var_used()); }
int math_abs(lua_State* L) { return push_integer(L, scripting_math_abs(Args(L, 1).integer(1))); }
int math_sqrt(lua_State* L) { return push_integer(L, scripting_math_sqrt(Args(L, 1).integer(1))); }

int compare_weapon(lua_State* L) {
  return push_boolean(L, scripting_armed_is(ITEM_REGULAR, pcur_weapon, Args(L, 1).text(1)));
}
int compare_magic(lua_State* L) {
  return push_boolean(L, scripting_armed_is(ITEM_MAGIC, pcur_magic, Args(L, 1).text(1)));
}
int game_exist(lua_State* L) { return push_boolean(L, ::game_exist(Args(L, 1).integer(1)) != 0); }
// The four box values go to the rect in the order left, top, right, bottom, as parameters 3 to 6.
// A braced list is evaluated from left to right, so the first bad value is the one named in the
// error.
int inside_box(lua_State* L) {
  Args a(L, 6);
  const int x = a.integer(1);
  const int y = a.integer(2);
  const bool inside = ::inside_box(x, y, rect{a.integer(3), a.integer(4), a.integer(5), a.integer(6)});
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "📦 Inbox is int is %d and %d.  Nlist got %d.", inside ? 1 : 0, x, y);
  return push_boolean(L, inside);
}

// Arms a timed call of `procedure` for the calling script. The result comes straight from
// scripting_add_callback, where 0 means that no callback was free, the case yield_wait has to
// handle for itself.
int set_callback_random(lua_State* L) {
  Args a(L, 3);
  const char* procedure = a.text(1);
  return push_integer(L, scripting_add_callback(procedure, a.integer(2), a.integer(3), current_lua_script));
}
// Any Lua value is accepted and reduced to 1 or 0 for the game's int flag; push_active,
// stop_entire_game and loopmidi do the same.
int set_keep_mouse(lua_State* L) {
  keep_mouse = Args(L, 1).boolean(1) ? 1 : 0;
  return 0;
}
int add_exp(lua_State* L) {
  Args a(L, 2);
  const int amount = a.integer(1);
  const int sprite = a.integer(2);
  // The floating number is drawn at the sprite: no sprite, no experience.
  if (scripting_sprite_ok(sprite)) add_exp_force(amount, sprite);
  return 0;
}
// The screen time is updated first, before the square is read and even when the square turns out
// not to be loadable. Without a player map the square counts as 0, which is inside the accepted
// range 0..MAP_SQUARES.
int load_screen(lua_State*) {
  update_screen_time();
  const int square = pplayer_map != nullptr ? *pplayer_map : 0;
  if (square >= 0 && square <= MAP_SQUARES) scripting_load_screen_square(square);
  return 0;
}
// The caller's pending callbacks are dropped before the text is made. Unlike yield_say_stop_xy,
// this does not tie the script to the end of the text, so the script runs on at once and receives
// the text's sprite number.
int say_xy(lua_State* L) {
  Args a(L, 3);
  const char* text = a.text(1);
  const int x = a.integer(2);
  const int y = a.integer(3);
  scripting_kill_callbacks(current_lua_script);
  return push_integer(L, say_text_xy(text, x, y, current_lua_script));
}
int arm_weapon(lua_State*) {
  ::arm_weapon();
  return 0;
}
int arm_magic(lua_State*) {
  ::arm_magic();
  return 0;
}
int play_mod_order(lua_State* L) {
  play_modorder(Args(L, 1).int0(1));
  return 0;
}
// A failed load leaves its message on top of the stack, and lua_error raises exactly that value
// and does not return. The call is an unprotected lua_call on purpose, so that a runtime error
// passes through to the script that called stopcd.
int stopcd(lua_State* L) {
  // The runner raises what the line raises, into the calling script.
  if (luaL_loadstring(L, "plux.get_sprite(1):say('I do not have a CD player to stop :(')") != LUA_OK) lua_error(L);
  lua_call(L, 0, 0);
  return 0;
}
int compare_sprite_script(lua_State* L) {
  Args a(L, 2);
  a.text(1);
  a.integer(2);
  return push_boolean(L, false);
}
int push_active(lua_State* L) {
  ::push_active = Args(L, 1).boolean(1) ? 1 : 0;
  return 0;
}
int stop_entire_game(lua_State* L) {
  scripting_stop_entire_game(Args(L, 1).boolean(1) ? 1 : 0);
  return 0;
}
int loopmidi(lua_State* L) {
  ::loopmidi(Args(L, 1).boolean(1) ? 1 : 0);
  return 0;
}
int playsound(lua_State* L) {
  Args a(L, 5);
  const int sound = a.integer(1);
  const int min_hz = a.integer(2);
  const int random_hz = a.integer(3);
  const int sprite = a.integer(4);
  return push_integer(L, scripting_playsound(sound, min_hz, random_hz, sprite, a.boolean(5) ? 1 : 0));
}
// The two numbers reach playsfx_data in the reverse of the order the script gives them, and either
// may be nil, which counts as 0. Only the name is strict.
int playsfx(lua_State* L) {
  Args a(L, 3);
  // A name of the Questlet's data (then the base game's), never a free path.
  return push_integer(L, playsfx_data(a.text(1), a.int0(3), a.int0(2)));
}
int load_sound(lua_State* L) {
  Args a(L, 2);
  const char* file = a.text(1);
  scripting_load_sound(file, a.integer(2));
  return 0;
}
int debug(lua_State* L) {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "%s", Args(L, 1).text(1));
  return 0;
}
// Answers the slot number held by the sprite, not a boolean. The sprite check guards the table
// access, and a sprite that fails it answers 0.
int is_script_attached(lua_State* L) {
  const int sprite = Args(L, 1).integer(1);
  return push_integer(L, scripting_sprite_ok(sprite) ? spr[sprite].script : 0);
}
int screenlock(lua_State* L) { return push_integer(L, scripting_screenlock(Args(L, 1).integer(1))); }
int clear_editor_info(lua_State*) {
  scripting_clear_editor_info();
  return 0;
}
// When scripting_math_mod has no remainder to give, the function returns no result and the script
// sees nil, which it can tell apart from a real remainder of 0.
int math_mod(lua_State* L) {
  Args a(L, 2);
  const std::optional<int> remainder = scripting_math_mod(a.integer(1), a.integer(2));
  return remainder ? push_integer(L, *remainder) : 0;
}
int set_save_game_info(lua_State* L) {
  savegame_store_info(Args(L, 1).text(1));
  return 0;
}
// Sets a map square's tile and answers what the square holds afterwards. A tile outside
// 0..SCRIPT_MAX_TILE_INDEX-1 is reported and not stored, but the present tile is still returned; a
// position without a square gives nil. The range check comes before the narrowing to 16 bits.
int map_tile(lua_State* L) {
  Args a(L, 2);
  const int position = a.integer(1);
  const int tile = a.integer(2);
  editor_screen_tilerefs* square = scripting_screen_square(position);
  if (square == nullptr) return 0;
  if (tile >= 0 && tile < SCRIPT_MAX_TILE_INDEX)
    square->square_full_idx0 = static_cast<int16_t>(tile);
  else
    report(L, "map_tile: invalid tile index '" + std::to_string(tile) + "'");
  return push_integer(L, square->square_full_idx0);
}
// Works like map_tile but treats zero and negative values as a plain question: they store nothing,
// bring no message and return the present value. The override can therefore not be cleared to 0
// through this function.
int map_hard_tile(lua_State* L) {
  Args a(L, 2);
  const int position = a.integer(1);
  const int hardness = a.integer(2);
  editor_screen_tilerefs* square = scripting_screen_square(position);
  if (square == nullptr) return 0;
  if (hardness > 0) square->althard = static_cast<int16_t>(hardness);
  return push_integer(L, square->althard);
}
// Tileset slots count from 1 to TILESET_COUNT inclusive. A bad slot is reported with the script's
// line and ignored, so the script keeps running.
int load_tile(lua_State* L) {
  Args a(L, 2);
  const char* file = a.text(1);
  const int slot = a.integer(2);
  if (slot < 1 || slot > TILESET_COUNT) {
    report(L, "load_tile: invalid tileset index '" + std::to_string(slot) + "'");
    return 0;
  }
  scripting_load_tile(file, slot);
  return 0;
}
// A palette that cannot be loaded is logged with SDL's reason but raises nothing, so the script
// continues. SDL_GetError is read straight after the failing call, before another SDL call could
// replace the text.
int load_palette(lua_State* L) {
  const char* file = Args(L, 1).text(1);
  if (!scripting_load_palette(file))
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "[Lua] Couldn't load palette from '%s': %s", file, SDL_GetError());
  return 0;
}
int callback_kill(lua_State* L) {
  scripting_kill_callback(Args(L, 1).integer(1));
  return 0;
}
// An empty path means that the data file was not found; then nothing is played.
int sneedler(lua_State*) {
  const std::string path = paths_pkgdatafile("sneedle.mp3");
  if (!path.empty()) ::playsfx(path.c_str(), 0, 0);
  return 0;
}

}  // namespace plux_fn
}  // namespace

// Maps the names scripts use to the wrappers. A function missing here cannot be reached from Lua,
// however complete its code is. The null pair must stay last, because register_table both counts
// and copies up to it.
static const luaL_Reg plux_functions[] = {
    {"reset_timer", plux_fn::reset_timer},
    {"add_item", plux_fn::add_item},
    {"add_magic", plux_fn::add_magic},
    {"kill_this_item", plux_fn::kill_this_item},
    {"kill_this_magic", plux_fn::kill_this_magic},
    {"copy_bmp_to_screen", plux_fn::copy_bmp_to_screen},
    {"stop_wait_for_button", plux_fn::stop_wait_for_button},
    {"draw_status", plux_fn::draw_status},
    {"preload_seq", plux_fn::preload_seq},
    {"script_attach", plux_fn::script_attach},
    {"disable_all_sprites", plux_fn::disable_all_sprites},
    {"enable_all_sprites", plux_fn::enable_all_sprites},
    {"draw_background", plux_fn::draw_background},
    {"draw_hard_map", plux_fn::draw_hard_map},
    {"playavi", plux_fn::playavi},
    {"kill_all_sounds", plux_fn::kill_all_sounds},
    {"stopmidi", plux_fn::stopmidi},
    {"turn_midi_off", plux_fn::turn_midi_off},
    {"turn_midi_on", plux_fn::turn_midi_on},
    {"init", plux_fn::init},
    {"run_script_by_number", plux_fn::run_script_by_number},
    {"save_game", plux_fn::save_game},
    {"force_vision", plux_fn::force_vision},
    {"fill_screen", plux_fn::fill_screen},
    {"initfont", plux_fn::initfont},
    {"set_button", plux_fn::set_button},
    {"show_inventory", plux_fn::show_inventory},
    {"load_map", plux_fn::load_map},
    {"set_font_color", plux_fn::set_font_color},
    {"set_smooth_follow", plux_fn::set_smooth_follow},
    {"get_burn", plux_fn::get_burn},
    {"get_last_bow_power", plux_fn::get_last_bow_power},
    {"get_version", plux_fn::get_version},
    {"get_client_fork", plux_fn::get_client_fork},
    {"get_client_version", plux_fn::get_client_version},
    {"get_platform", plux_fn::get_platform},
    {"scripts_used", plux_fn::scripts_used},
    {"free_items", plux_fn::free_items},
    {"free_magic", plux_fn::free_magic},
    {"count_item", plux_fn::count_item},
    {"count_magic", plux_fn::count_magic},
    {"get_item", plux_fn::get_item},
    {"get_magic", plux_fn::get_magic},
    {"spawn", plux_fn::spawn},
    {"random", plux_fn::random},
    {"set_mode", plux_fn::set_mode},
    {"get_date_day", plux_fn::get_date_day},
    {"get_date_month", plux_fn::get_date_month},
    {"get_date_year", plux_fn::get_date_year},
    {"get_time_game", plux_fn::get_time_game},
    {"get_time_real", plux_fn::get_time_real},
    {"get_truecolor", plux_fn::get_truecolor},
    {"var_used", plux_fn::var_used},
    {"math_abs", plux_fn::math_abs},
    {"math_sqrt", plux_fn::math_sqrt},
    {"compare_weapon", plux_fn::compare_weapon},
    {"game_exist", plux_fn::game_exist},
    {"inside_box", plux_fn::inside_box},
    {"set_callback_random", plux_fn::set_callback_random},
    {"set_keep_mouse", plux_fn::set_keep_mouse},
    {"add_exp", plux_fn::add_exp},
    {"load_screen", plux_fn::load_screen},
    {"say_xy", plux_fn::say_xy},
    {"arm_weapon", plux_fn::arm_weapon},
    {"arm_magic", plux_fn::arm_magic},
    {"play_mod_order", plux_fn::play_mod_order},
    {"stopcd", plux_fn::stopcd},
    {"compare_sprite_script", plux_fn::compare_sprite_script},
    {"compare_magic", plux_fn::compare_magic},
    {"push_active", plux_fn::push_active},
    {"stop_entire_game", plux_fn::stop_entire_game},
    {"loopmidi", plux_fn::loopmidi},
    {"playsound", plux_fn::playsound},
    {"playsfx", plux_fn::playsfx},
    {"load_sound", plux_fn::load_sound},
    {"debug", plux_fn::debug},
    {"is_script_attached", plux_fn::is_script_attached},
    {"screenlock", plux_fn::screenlock},
    {"clear_editor_info", plux_fn::clear_editor_info},
    {"math_mod", plux_fn::math_mod},
    {"set_save_game_info", plux_fn::set_save_game_info},
    {"map_tile", plux_fn::map_tile},
    {"map_hard_tile", plux_fn::map_hard_tile},
    {"load_tile", plux_fn::load_tile},
    {"load_palette", plux_fn::load_palette},
    {"callback_kill", plux_fn::callback_kill},
    {"sneedler", plux_fn::sneedler},
    {nullptr, nullptr},
};

// ---- object: properties ------------------------------------------------------------

namespace {

// What Lua type a property takes and gives. `read_only` concerns setting: get_sprite_value still
// returns such a property, as an integer.
enum class kind { integer, boolean, text, read_only };
// A set-only name is an alias that is never read back under its own name.
enum class access { get_set, set_only };
// Properties whose store does more than write the field.
enum class effect { none, active, attack_wait, walk_again, hard, seq, sound, timing, script, freeze };

// One row of the property table. `field` returns a reference, so the same function serves reading
// and writing. It is null for `active`, which both get_sprite_value and set_property handle by its
// effect before they would call `field`; another row without a field needs the same care.
struct sprite_property {
  const char* name;
  kind type;
  access use;
  int& (*field)(sp& s);
  effect special;
};

// A lambda without captures converts to a plain function pointer, which lets the table stay a
// simple constant array. The two macros below turn the member's name into the script's name as
// well, so renaming a member of sp changes what scripts must write; rows with differing names,
// such as "kill" for kill_ttl, are spelled out.
#define QUODDLE_FIELD(member) [](sp& s) -> int& { return s.member; }
#define QUODDLE_INT(member) \
  { #member, kind::integer, access::get_set, QUODDLE_FIELD(member), effect::none }
#define QUODDLE_BOOL(member) \
  { #member, kind::boolean, access::get_set, QUODDLE_FIELD(member), effect::none }
// The one list of sprite properties: lookup, reading, writing and the names handed to Lua by
// pluxlua_push_property_names all use it. Several names may share a field, as "base_die" and
// "base_death" do. Most rows need no more than a store; a row whose change has consequences names
// an effect, and set_property must have a case for it.
const sprite_property SPRITE_PROPERTIES[] = {
    {"active", kind::boolean, access::get_set, nullptr, effect::active},
    QUODDLE_INT(attack_hit_sound),
    QUODDLE_INT(attack_hit_sound_speed),
    {"attack_wait", kind::integer, access::get_set, QUODDLE_FIELD(attack_wait), effect::attack_wait},
    QUODDLE_INT(base_attack),
    QUODDLE_INT(base_hit),
    QUODDLE_INT(base_idle),
    QUODDLE_INT(base_walk),
    QUODDLE_INT(brain),
    QUODDLE_INT(brain_parm),
    QUODDLE_INT(brain_parm2),
    QUODDLE_INT(defense),
    {"dir", kind::integer, access::get_set, QUODDLE_FIELD(dir), effect::walk_again},
    QUODDLE_INT(distance),
    QUODDLE_INT(exp),
    QUODDLE_INT(follow),
    QUODDLE_INT(frame),
    QUODDLE_INT(frame_delay),
    QUODDLE_INT(gold),
    QUODDLE_INT(hitpoints),
    QUODDLE_INT(mx),
    QUODDLE_INT(my),
    QUODDLE_INT(pframe),
    QUODDLE_INT(pseq),
    QUODDLE_INT(que),
    QUODDLE_INT(range),
    {"seq", kind::integer, access::get_set, QUODDLE_FIELD(seq), effect::seq},
    QUODDLE_INT(size),
    {"sound", kind::integer, access::get_set, QUODDLE_FIELD(sound), effect::sound},
    {"speed", kind::integer, access::get_set, QUODDLE_FIELD(speed), effect::walk_again},
    QUODDLE_INT(strength),
    QUODDLE_INT(target),
    {"timing", kind::integer, access::get_set, QUODDLE_FIELD(timing), effect::timing},
    QUODDLE_INT(touch_damage),
    QUODDLE_INT(x),
    QUODDLE_INT(y),
    QUODDLE_INT(base_die),
    {"base_death", kind::integer, access::set_only, QUODDLE_FIELD(base_die), effect::none},
    {"move_x", kind::integer, access::set_only, QUODDLE_FIELD(mx), effect::none},
    {"move_y", kind::integer, access::set_only, QUODDLE_FIELD(my), effect::none},
    QUODDLE_BOOL(disabled),
    QUODDLE_BOOL(flying),
    {"hard", kind::boolean, access::get_set, QUODDLE_FIELD(hard), effect::hard},
    QUODDLE_BOOL(move_nohard),
    QUODDLE_BOOL(noclip),
    QUODDLE_BOOL(nocontrol),
    QUODDLE_BOOL(nodraw),
    QUODDLE_BOOL(nohit),
    QUODDLE_BOOL(notouch),
    QUODDLE_BOOL(picfreeze),
    QUODDLE_BOOL(reverse),
    {"freeze", kind::boolean, access::get_set, QUODDLE_FIELD(freeze), effect::freeze},
    {"kill", kind::integer, access::get_set, QUODDLE_FIELD(kill_ttl), effect::none},
    {"editor_num", kind::read_only, access::get_set, QUODDLE_FIELD(sp_index), effect::none},
    {"script", kind::text, access::get_set, QUODDLE_FIELD(script), effect::script},
    {"blood_num", kind::integer, access::get_set, QUODDLE_FIELD(bloodnum), effect::none},
    {"blood_seq", kind::integer, access::get_set, QUODDLE_FIELD(bloodseq), effect::none},
    {"clip_left", kind::integer, access::get_set, QUODDLE_FIELD(alt.left), effect::none},
    {"clip_top", kind::integer, access::get_set, QUODDLE_FIELD(alt.top), effect::none},
    {"clip_right", kind::integer, access::get_set, QUODDLE_FIELD(alt.right), effect::none},
    {"clip_bottom", kind::integer, access::get_set, QUODDLE_FIELD(alt.bottom), effect::none},
};
#undef QUODDLE_BOOL
#undef QUODDLE_INT
#undef QUODDLE_FIELD

// Finds a property by its exact, case-sensitive name, or gives null. Aliases are found just when
// setting: "move_x" leads to mx for a setter, while a getter finds nothing and reports that
// sprites have no such property.
const sprite_property* find_property(std::string_view name, bool for_setting) {
  for (const sprite_property& p : SPRITE_PROPERTIES)
    if ((for_setting || p.use != access::set_only) && name == p.name) return &p;
  return nullptr;
}

// The quiet setter: only an active sprite of the table takes the value.
void store_quietly(int sprite, int value, int& (*field)(sp&)) {
  // The range test must stand first, since `spr` is indexed right after it. A script may well hold
  // the number of a sprite that has since gone, so a stale number is dropped without a message.
  if (!in_table(sprite) || !spr[sprite].active) return;
  field(spr[sprite]) = value;
}

// The reporting setter: a number outside 1..last is reported; -1 stores nothing.
void store_reporting(int sprite, int value, int& (*field)(sp&)) {
  if (!scripting_sprite_ok(sprite)) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🧚♀️ Error with an SP command - Sprite %d is invalid.", sprite);
    return;
  }
  // Inactive sprites are skipped quietly even here; the message is for numbers that cannot be a
  // sprite. Because -1 means "leave it", this setter cannot store -1, while store_quietly can.
  if (!spr[sprite].active || value == -1) return;
  field(spr[sprite]) = value;
}

// Ends the error sentence "must be set to ...". The default serves text properties, since a
// read-only property is refused before its kind would be named.
const char* kind_text(kind type) {
  switch (type) {
    case kind::integer:
      return "a number";
    case kind::boolean:
      return "a boolean";
    default:
      return "a string";
  }
}

// The value at `index` as the property's kind, or the property's own error.
int property_value(lua_State* L, int index, const sprite_property& p) {
  // The type must match exactly: the string "5" is refused for a number property, although
  // Args::integer would convert it, and a boolean property refuses 0 and 1. This turns a mistaken
  // assignment into an error at the script's own line instead of a silent conversion.
  const bool fits = p.type == kind::integer   ? lua_type(L, index) == LUA_TNUMBER
                    : p.type == kind::boolean ? lua_type(L, index) == LUA_TBOOLEAN
                                              : lua_type(L, index) == LUA_TSTRING;
  // luaL_error does not return, so the lines below it can rely on the type being right.
  if (!fits) luaL_error(L, "The %s property must be set to %s", p.name, kind_text(p.type));
  if (p.type == kind::boolean) return lua_toboolean(L, index) ? 1 : 0;
  return p.type == kind::integer ? number_value(L, index) : 0;
}

// Checks the name before the sprite: a misspelt property raises an error whatever the sprite,
// while a number outside the table gives nil. A sprite that is no longer active still answers with
// what its record holds, which is how a script can ask for `active` and get false.
int get_sprite_value(lua_State* L) {
  Args a(L, 2);
  const int sprite = a.int0(1);
  const char* name = a.text(2);
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "[Lua] get sprite value %s from sprite %d", name, sprite);
  const sprite_property* p = find_property(name, false);
  if (p == nullptr) return luaL_error(L, "Sprites do not have a '%s' property", name);
  if (!in_table(sprite)) return 0;
  sp& s = spr[sprite];
  if (p->special == effect::active) return push_boolean(L, s.active);
  if (p->type == kind::text) {
    // The field holds a slot number, but scripts deal in names: reading `script` gives the name of
    // the script in that slot, or nil when the slot has none. lua_pushstring makes its own copy,
    // so the result outlives the slot.
    const scriptinfo* info = scripting_slot(s.script);
    if (info == nullptr) return 0;
    lua_pushstring(L, info->name.c_str());
    return 1;
  }
  const int value = p->field(s);
  if (p->type == kind::boolean) return push_boolean(L, value != 0);
  return push_integer(L, value);
}

// Stores one value and carries out what the property's effect asks for. The steps run from
// refusing to doing: read-only first, then the type, then the store, so an error leaves the sprite
// unchanged. `value_index` is a stack position, not a value, because the expected type is known
// only once the property is.
void set_property(lua_State* L, int sprite, const sprite_property& p, int value_index) {
  if (p.type == kind::read_only) luaL_error(L, "The %s property is a read-only property", p.name);
  // The script name is a string and cannot pass through property_value, which yields an int. It is
  // handled here in full, with the return keeping it out of the switch.
  if (p.special == effect::script) {
    if (lua_type(L, value_index) != LUA_TSTRING) luaL_error(L, "The %s property must be set to a string", p.name);
    scripting_sp_script(sprite, lua_tostring(L, value_index));
    return;
  }
  const int value = property_value(L, value_index, p);
  switch (p.special) {
    case effect::none:
      store_quietly(sprite, value, p.field);
      break;
    case effect::active:
      // A sprite that is gone is released again, a live one removed on false.
      if (in_table(sprite) && (!spr[sprite].active || value == 0)) lsm_remove_sprite(sprite);
      break;
    case effect::attack_wait:
      // The script gives a delay, but the field holds the moment it ends: at tick 5000, a value of
      // 300 stores 5300. Reading the property back therefore gives 5300, not 300. The sum is made
      // in unsigned arithmetic, so it wraps in a defined way when the tick counter does.
      store_quietly(sprite, static_cast<int>(thisTickCount + static_cast<Uint32>(value)), p.field);
      break;
    case effect::walk_again:
      store_quietly(sprite, value, p.field);
      // A new direction or speed takes effect through changedir, which has to run after the store
      // because it is given the direction from the sprite's record.
      if (scripting_sprite_ok(sprite)) changedir(spr[sprite].dir, sprite, spr[sprite].base_walk);
      break;
    case effect::hard:
      store_quietly(sprite, value, p.field);
      if (in_table(sprite))
        if (editor_sprite* e = cur_ed_screen.sprite_at(spr[sprite].sp_index)) e->hard = value;
      break;
    case effect::seq:
      // Sequence numbers are limited to 0..GFX_MAX_SEQUENCES-1 before they reach the record. A
      // number outside that range is reported and the old sequence stays.
      if (value >= 0 && value < GFX_MAX_SEQUENCES)
        store_quietly(sprite, value, p.field);
      else
        report(L, "invalid sequence " + std::to_string(value) + ", ignoring");
      break;
    case effect::sound:
      store_quietly(sprite, value, p.field);
      // A sound number above 0 is played at once; 0 or less is stored without playing anything.
      if (value > 0 && scripting_sprite_ok(sprite)) scripting_play_sprite_sound(sprite);
      break;
    case effect::timing:
      // This is the one property that goes through store_reporting: a bad sprite number is logged,
      // and -1 leaves the timing as it is.
      store_reporting(sprite, value, p.field);
      break;
    case effect::freeze:
      // The field records who froze the sprite, so true stores the calling script's slot and not
      // 1. Reading the property turns any value other than 0 back into true.
      if (in_table(sprite)) spr[sprite].freeze = value != 0 ? current_lua_script : 0;
      break;
    // Handled before the switch; the case is here so that the switch names each effect.
    case effect::script:
      break;
  }
}

int set_sprite_value(lua_State* L) {
  Args a(L, 3);
  const int sprite = a.int0(1);
  const char* name = a.text(2);
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "[Lua] set sprite property %s on sprite %d", name, sprite);
  const sprite_property* p = find_property(name, true);
  if (p == nullptr) return luaL_error(L, "Sprites do not have a '%s' property", name);
  // Passes the position of the third parameter rather than its value, because set_property chooses
  // the expected type from the property.
  set_property(L, sprite, *p, a.index(3));
  return 0;
}

// ---- object: editor sprites ---------------------------------------------------------

enum class editor_field { type, seq, frame, sprite };

// The names scripts may use on editor sprites. Three of them are stored overrides; `sprite` is a
// lookup of the live sprite and can be read but not set.
constexpr std::pair<const char*, editor_field> EDITOR_FIELDS[] = {{"type", editor_field::type},
                                                                  {"seq", editor_field::seq},
                                                                  {"frame", editor_field::frame},
                                                                  {"sprite", editor_field::sprite}};

// `field` is written just on success, so callers must look at the result before they use it.
bool find_editor_field(std::string_view name, editor_field& field) {
  for (const auto& [text, f] : EDITOR_FIELDS)
    if (name == text) {
      field = f;
      return true;
    }
  return false;
}

// The override entry of editor sprite N (1..99) of the current square, set
// to VALUE unless it is -1 and cut to the entry's width: the entry as
// stored, -1 for N 0 or no current square.
int change_edit(editor_field field, int n, int value) {
  // Both reading and writing end here. The value returned is read back after the store, so the
  // caller sees any narrowing: a type of 300 is kept in one byte and comes back as 44, while a seq
  // of 300 fits its 16 bits and stays 300.
  editor_sprite_override* square = scripting_current_square_overrides();
  if (n < 1 || n > SCREEN_LAST_SPRITE || square == nullptr) return -1;
  switch (field) {
    case editor_field::seq:
      if (value != -1) square->seq[n] = static_cast<uint16_t>(value);
      return square->seq[n];
    case editor_field::type:
      if (value != -1) square->type[n] = static_cast<unsigned char>(value);
      return square->type[n];
    // This branch is the frame. The callers deal with `sprite` themselves and do not pass it on.
    default:
      if (value != -1) square->frame[n] = static_cast<unsigned char>(value);
      return square->frame[n];
  }
}

// Reads by calling change_edit with -1, the value that stores nothing. Number 0 passes the range
// test and yields -1 for a stored field, while a number outside 0..SCREEN_LAST_SPRITE gives nil
// before the property name is even looked at.
int get_editor_value(lua_State* L) {
  Args a(L, 2);
  const int n = a.integer(1);
  const char* name = a.text(2);
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "[Lua] get editor value %s on editor sprite %d", name, n);
  if (n < 0 || n > SCREEN_LAST_SPRITE) return 0;
  editor_field field{};
  if (!find_editor_field(name, field)) return luaL_error(L, "Editor sprites do not have a '%s' property", name);
  if (field != editor_field::sprite) return push_integer(L, change_edit(field, n, -1));
  // Translates an editor sprite into the number of its live sprite, with 0 for none. When none is
  // found and last_sprite_created is still 1, a warning tells the script's author that the
  // question came before any sprite was made.
  const int found = find_sprite(n);
  if (found != 0)
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🧚♀️ Sp returned %d.", found);
  else if (last_sprite_created == 1)
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                "😠 you can't call SP() from a screen-ref, no sprites have been created yet.");
  return push_integer(L, found);
}

int set_editor_value(lua_State* L) {
  Args a(L, 3);
  const int n = a.integer(1);
  const char* name = a.text(2);
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "[Lua] set editor value %s on editor sprite %d", name, n);
  if (n < 0 || n > SCREEN_LAST_SPRITE) return 0;
  editor_field field{};
  // `sprite` is a known name but has no stored entry, so setting it gets the same error as an
  // unknown name. The value is read after this test, so a wrong name is reported ahead of a wrong
  // value.
  if (!find_editor_field(name, field) || field == editor_field::sprite)
    return luaL_error(L, "Editor sprites do not have a '%s' property", name);
  // A value of -1 leaves the entry as it is, because change_edit takes it as a question.
  change_edit(field, n, a.integer(3));
  return 0;
}

// ---- object: sound voices -------------------------------------------------------------

bool voice_usable(int voice) { return sound_on != 0 && voice > 0; }

// Flags and numbers are kept in separate tables because they return different Lua types: a flag
// becomes true or false, a number stays a number.
constexpr std::pair<const char*, int (*)(int)> SOUNDBANK_FLAGS[] = {
    {"survive", sound_get_survive}, {"pause", sound_get_pause}, {"repeating", sound_get_looping}};
constexpr std::pair<const char*, int (*)(int)> SOUNDBANK_NUMBERS[] = {{"vol", sound_get_vol},
                                                                      {"pan", sound_get_pan},
                                                                      {"hz", sound_get_hz},
                                                                      {"speed", sound_get_speed},
                                                                      {"looppoint", sound_get_loop_point},
                                                                      {"loopcount", sound_get_loop_count},
                                                                      {"pos", sound_get_pos}};

// The voice is tested before the name, unlike with sprites: with sound off or for a voice of 0 or
// less, any name gives nil. A script written for sound thus runs on without errors on a machine
// where sound is off.
int get_soundbank_value(lua_State* L) {
  Args a(L, 2);
  const int voice = a.int0(1);
  const char* name = a.text(2);
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "[Lua] get sound bank value %s on sound bank %d", name, voice);
  if (!voice_usable(voice)) return 0;
  // As a string_view the comparisons below look at the characters; comparing the two char pointers
  // would compare addresses.
  const std::string_view wanted(name);
  for (const auto& [text, getter] : SOUNDBANK_FLAGS)
    if (wanted == text) return push_boolean(L, getter(voice) != 0);
  for (const auto& [text, getter] : SOUNDBANK_NUMBERS)
    if (wanted == text) return push_integer(L, getter(voice));
  return luaL_error(L, "Sound banks do not have a '%s' property", name);
}

// The three flags follow Lua's truth rule, so 0 turns them on, while the numbers are strict and
// raise on a wrong type. The value is read inside the matching branch, after the name is known. An
// unusable voice is ignored without looking at the name, as in the getter.
int set_soundbank_value(lua_State* L) {
  Args a(L, 3);
  const int voice = a.int0(1);
  const char* name = a.text(2);
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "[Lua] set sound bank value %s on sound bank %d", name, voice);
  if (!voice_usable(voice)) return 0;
  const std::string_view wanted(name);
  if (wanted == "survive") {
    sound_set_survive(voice, a.boolean(3) ? 1 : 0);
  } else if (wanted == "pause") {
    sound_set_pause(voice, a.boolean(3));
  } else if (wanted == "repeating") {
    sound_set_looping(voice, a.boolean(3));
  } else if (wanted == "vol") {
    lua_set_vol(voice, a.integer(3));
  } else if (wanted == "pan") {
    sound_set_pan(voice, a.integer(3));
  } else if (wanted == "hz") {
    sound_set_hz(voice, a.integer(3));
  } else if (wanted == "speed") {
    sound_set_speed(voice, a.integer(3));
  } else if (wanted == "looppoint") {
    sound_set_loop_point(voice, a.integer(3));
  } else if (wanted == "loopcount" || wanted == "pos") {
    return luaL_error(L, "The soundbank_command property is a read-only property");
  } else {
    return luaL_error(L, "Sound banks do not have a '%s' property", name);
  }
  return 0;
}

int soundbank_object_set_kill(lua_State* L) {
  const int voice = Args(L, 1).int0(1);
  // A voice number of 0, which is also what a value that is not a number reads as, does nothing.
  if (voice_usable(voice)) sound_set_kill(voice);
  return 0;
}

// The faders: (voice, percent, seconds).
template <void (*fade)(int, double, double)>
int soundbank_fade(lua_State* L) {
  // The sound function is a template argument, so each use in object_functions becomes a separate
  // plain function that Lua can register, without shared data telling them apart. The values go
  // through int0, which cuts fractions: 2.5 seconds arrives as 2.0.
  Args a(L, 3);
  fade(a.int0(1), a.int0(2), a.int0(3));
  return 0;
}

// The oscillators: (voice, from, to, seconds).
template <void (*oscillate)(int, double, double, double)>
int soundbank_oscillate(lua_State* L) {
  Args a(L, 4);
  oscillate(a.int0(1), a.int0(2), a.int0(3), a.int0(4));
  return 0;
}

// The schedules: (voice, seconds).
template <void (*schedule)(int, double)>
int soundbank_schedule(lua_State* L) {
  Args a(L, 2);
  schedule(a.int0(1), a.int0(2));
  return 0;
}

// ---- object: sprite methods ------------------------------------------------------------

bool sprite_zero_is_silent(lua_State* L, int sprite) {
  // Answers true when the caller must give up. The say functions ask this first, so that sprite 0,
  // which usually comes from a lookup that found nothing, is logged with the script's line instead
  // of failing silently.
  if (sprite != 0) return false;
  report(L, "Sprite 0 can talk? Yeah, didn't think so.");
  return true;
}

// Parameters are the text, then the sprite. A sprite's previous text is removed before the new one
// is made, so the two do not overlap; doing it afterwards would remove the new text too. Screen
// texts are exempt, so several can be shown at once. The result is the new text's sprite number.
int sprite_object_say(lua_State* L) {
  Args a(L, 2);
  const char* text = a.text(1);
  const int sprite = a.integer(2);
  if (sprite_zero_is_silent(L, sprite) || !is_speaker(sprite)) return 0;
  if (sprite != TEXT_OWNER_SCREEN) kill_text_owned_by(sprite);
  return push_integer(L, say_text(text, sprite, current_lua_script));
}

// The text resumes the calling script when it goes.
int waiting_on(lua_State* L, int text) {
  // Stores a ticket for the calling script in the text's own sprite, linking the end of the text
  // to the script. Text number 0 means that no text was made: nothing is armed, and the 0 returned
  // tells the Lua side that there is nothing to wait for.
  if (text != 0) spr[text].say_stop_callback = scripting_ticket(current_lua_script);
  return push_integer(L, text);
}

// The blocking say. The old texts of the speaker and of the player go first, and so do the
// script's callbacks, since an earlier timer could otherwise resume the script while its text is
// still showing. All of this comes before say_text, or the new text would be removed with the old.
// play.last_talk then remembers which script spoke last.
int yield_sprite_object_say_stop(lua_State* L) {
  Args a(L, 2);
  const char* text = a.text(1);
  const int sprite = a.integer(2);
  if (sprite_zero_is_silent(L, sprite) || !is_speaker(sprite)) return 0;
  const int script = current_lua_script;
  kill_text_owned_by(sprite);
  kill_text_owned_by(PLAYER);
  scripting_kill_callbacks(script);
  const int made = say_text(text, sprite, script);
  play.last_talk = script;
  return waiting_on(L, made);
}

// The variant for background talk: it leaves the player's text and play.last_talk alone. If the
// speaker already has a text, it returns 0 and arms nothing, so that text is not cut short.
// Sprites that cannot speak are passed over without a message.
int yield_sprite_object_say_stop_npc(lua_State* L) {
  Args a(L, 2);
  const char* text = a.text(1);
  const int sprite = a.integer(2);
  if (!is_speaker(sprite)) return 0;
  if (text_owned_by(sprite)) return push_integer(L, 0);
  kill_returning_stuff(current_lua_script);
  return waiting_on(L, say_text(text, sprite, current_lua_script));
}

// (sprite, direction, limit, ignore hardness): false for a number outside
// the sprite table, which moves nothing.
bool arm_move(lua_State* L, int waiting) {
  // Shared by both move functions; `waiting` is the script to resume at the end of the move, or 0
  // for none. The parameters are read before the sprite is checked, so a value of the wrong type
  // raises even for an invalid sprite. The answer lets each caller decide what a refused move
  // means.
  Args a(L, 4);
  const int sprite = a.integer(1);
  const int direction = a.integer(2);
  const int limit = a.integer(3);
  const int ignore_hardness = a.boolean(4) ? 1 : 0;
  if (!scripting_sprite_ok(sprite)) return false;
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🚚 Moving: Sprite %d, dir %d, num %d", sprite, direction, limit);
  scripting_arm_move(sprite, direction, limit, ignore_hardness, waiting);
  return true;
}

int sprite_object_move(lua_State* L) {
  // Ignores the answer: no script waits for this move, so an invalid sprite just does not move.
  arm_move(L, 0);
  return 0;
}

int yield_sprite_object_move_stop(lua_State* L) {
  // The script always waits after this call: a move that cannot end must not
  // leave it waiting for nothing.
  const int sprite = Args(L, 4).int0(1);
  // arm_move builds its own Args over the same stack. That finds the same parameters, because the
  // first one has already padded the call to four values. The lenient reading of the number above
  // serves the message; arm_move applies the strict one.
  if (!arm_move(L, current_lua_script)) return luaL_error(L, "move_stop: invalid sprite %d", sprite);
  return 0;
}

// True while the sprite has a text. A number outside the table gives nil, which a Lua condition
// also takes as false.
int sprite_object_busy(lua_State* L) {
  const int sprite = Args(L, 1).integer(1);
  if (!in_table(sprite)) return 0;
  const int text = does_sprite_have_text(sprite);
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🐝 Busy: Return int is %d and %d.", text, text);
  return push_boolean(L, text != 0);
}

// Stores the calling script's slot as the owner of the freeze, like setting the `freeze` property
// to true. The difference is that a missing sprite is reported here.
int sprite_object_freeze(lua_State* L) {
  const int sprite = Args(L, 1).integer(1);
  if (in_table(sprite) && spr[sprite].active)
    spr[sprite].freeze = current_lua_script;
  else
    report(L, "Couldn't freeze sprite " + std::to_string(sprite) + ", it doesn't exist.");
  return 0;
}

int sprite_object_unfreeze(lua_State* L) {
  const int sprite = Args(L, 1).integer(1);
  // Clears the freeze whichever script set it, and without asking whether the sprite is active.
  if (in_table(sprite)) spr[sprite].freeze = 0;
  return 0;
}

int sprite_object_kill_wait(lua_State* L) {
  const int sprite = Args(L, 1).integer(1);
  if (in_table(sprite)) spr[sprite].wait = 0;
  return 0;
}

int sprite_object_kill_shadow(lua_State* L) {
  scripting_kill_shadow(Args(L, 1).integer(1));
  return 0;
}

int sprite_object_hurt(lua_State* L) {
  Args a(L, 2);
  const int sprite = a.integer(1);
  const int damage = a.integer(2);
  // The calling script is passed on as the source of the damage. An invalid sprite is skipped
  // without a message.
  if (scripting_sprite_ok(sprite)) scripting_hurt(sprite, damage, current_lua_script);
  return 0;
}

int sprite_object_draw_hard_sprite(lua_State* L) {
  const int sprite = Args(L, 1).integer(1);
  if (scripting_sprite_ok(sprite)) scripting_draw_hard_sprite(sprite);
  return 0;
}

int create_sprite(lua_State* L) {
  Args a(L, 5);
  return push_integer(L, scripting_create_sprite(a.integer(1), a.integer(2), a.integer(3), a.integer(4), a.integer(5)));
}

// Parameters are the brain and a sprite number to leave out. The search is the same as in
// get_next_sprite_with_this_brain, which passes the script's third value where this one passes 1.
// A result of 0 means that none was found.
int get_sprite_with_this_brain(lua_State* L) {
  Args a(L, 2);
  const int brain = a.integer(1);
  const int found = scripting_sprite_with_brain(brain, a.integer(2), 1);
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🧠 Ok, sprite with brain %d is %d", brain, found);
  return push_integer(L, found);
}

// Takes the same brain and excluded sprite, but leaves the choice among the matches to a random
// pick. Again 0 means none.
int get_rand_sprite_with_this_brain(lua_State* L) {
  Args a(L, 2);
  const int brain = a.integer(1);
  const int found = scripting_rand_sprite_with_brain(brain, a.integer(2));
  if (found == 0)
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🧠 Get rand brain can't find any brains with %d.", brain);
  return push_integer(L, found);
}

int get_next_sprite_with_this_brain(lua_State* L) {
  Args a(L, 3);
  const int brain = a.integer(1);
  const int ignore = a.integer(2);
  const int found = scripting_sprite_with_brain(brain, ignore, a.integer(3));
  if (found == 0) SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🧠 Ok, sprite with brain %d is 0", brain);
  return push_integer(L, found);
}

// Reads or writes a number kept on a sprite under a name chosen by the script. The entry is a
// reference, so the store and the result concern the same place. With -1 the call is a question
// and changes nothing, so -1 itself cannot be stored this way. An invalid or inactive sprite gives
// nil.
int sp_custom(lua_State* L) {
  Args a(L, 3);
  const int sprite = a.integer(1);
  const char* key = a.text(2);
  const int value = a.integer(3);
  if (!scripting_sprite_ok(sprite) || !spr[sprite].active) return 0;
  int& entry = scripting_sp_custom(sprite, key);
  if (value != -1) entry = value;
  return push_integer(L, entry);
}

// ---- object: player and variables ------------------------------------------------------

int plux_object_set_speed(lua_State* L) {
  // A speed of 0 is ignored and the old speed stays.
  const int speed = Args(L, 1).integer(1);
  if (speed != 0) pluxspeed = speed;
  return 0;
}

int plux_object_can_walk_off_screen(lua_State* L) {
  walk_off_screen = Args(L, 1).boolean(1) ? 1 : 0;
  return 0;
}

int set_plux_base_push(lua_State* L) {
  plux_base_push = static_cast<unsigned>(Args(L, 1).integer(1));
  return 0;
}

// Scripts write the bare name and the "&" of the variable table is added here, so "story" becomes
// "&story". The last argument 0 is the global scope, the same one global_entry searches. A failure
// is reported with the text in scripting_error, and the script goes on.
int make_global_int(lua_State* L) {
  Args a(L, 2);
  const std::string name = std::string("&") + a.text(1);
  if (scripting_make_int(name, a.integer(2), 0) == 0) report(L, scripting_error);
  return 0;
}

// The entry of global "&NAME", or the Lua error that there is none.
int global_entry(lua_State* L, const char* name) {
  const std::string full = std::string("&") + name;
  // Usable entries run from 1 to MAX_VARS-1; anything else counts as not found. Since luaL_error
  // does not return, callers may index play.var with the result directly.
  const int entry = search_var_with_this_scope(full, 0);
  if (entry < 1 || entry >= MAX_VARS) luaL_error(L, "No global variable %s exists.", full.c_str());
  return entry;
}

int get_global_variable_value(lua_State* L) {
  // An unknown name raises instead of giving 0, so a misspelt variable is noticed at the line that
  // uses it.
  return push_integer(L, play.var[global_entry(L, Args(L, 1).text(1))].var);
}

int set_global_variable_value(lua_State* L) {
  Args a(L, 2);
  const char* name = a.text(1);
  // The value is read before the variable is looked up, so a value of the wrong type raises its
  // error without touching the table.
  const int value = a.integer(2);
  play.var[global_entry(L, name)].var = value;
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "[Lua] set global var %s to value %d", name, value);
  return 0;
}

}  // namespace

// The fade, schedule and oscillate rows are instances of the three templates above, so supporting
// another such sound function takes a row here and no new code. The null pair ends the list.
static const luaL_Reg object_functions[] = {
    {"get_sprite_value", get_sprite_value},
    {"set_sprite_value", set_sprite_value},
    {"get_editor_value", get_editor_value},
    {"set_editor_value", set_editor_value},
    {"get_soundbank_value", get_soundbank_value},
    {"set_soundbank_value", set_soundbank_value},
    {"soundbank_object_set_kill", soundbank_object_set_kill},
    {"soundbank_object_fade_vol", soundbank_fade<sound_fade_vol>},
    {"soundbank_object_fade_pan", soundbank_fade<sound_fade_pan>},
    {"soundbank_object_fade_speed", soundbank_fade<sound_fade_speed>},
    {"soundbank_object_schedule_pause", soundbank_schedule<sound_schedule_pause>},
    {"soundbank_object_schedule_stop", soundbank_schedule<sound_schedule_stop>},
    {"soundbank_object_oscillate_vol", soundbank_oscillate<sound_oscillate_vol>},
    {"soundbank_object_oscillate_pan", soundbank_oscillate<sound_oscillate_pan>},
    {"soundbank_object_oscillate_speed", soundbank_oscillate<sound_oscillate_speed>},
    {"sprite_object_say", sprite_object_say},
    {"yield_sprite_object_say_stop", yield_sprite_object_say_stop},
    {"yield_sprite_object_say_stop_npc", yield_sprite_object_say_stop_npc},
    {"sprite_object_move", sprite_object_move},
    {"yield_sprite_object_move_stop", yield_sprite_object_move_stop},
    {"sprite_object_busy", sprite_object_busy},
    {"sprite_object_freeze", sprite_object_freeze},
    {"sprite_object_unfreeze", sprite_object_unfreeze},
    {"sprite_object_kill_wait", sprite_object_kill_wait},
    {"sprite_object_kill_shadow", sprite_object_kill_shadow},
    {"sprite_object_hurt", sprite_object_hurt},
    {"sprite_object_draw_hard_sprite", sprite_object_draw_hard_sprite},
    {"create_sprite", create_sprite},
    {"get_sprite_with_this_brain", get_sprite_with_this_brain},
    {"get_rand_sprite_with_this_brain", get_rand_sprite_with_this_brain},
    {"get_next_sprite_with_this_brain", get_next_sprite_with_this_brain},
    {"sp_custom", sp_custom},
    {"plux_object_set_speed", plux_object_set_speed},
    {"plux_object_can_walk_off_screen", plux_object_can_walk_off_screen},
    {"set_plux_base_push", set_plux_base_push},
    {"make_global_int", make_global_int},
    {"get_global_variable_value", get_global_variable_value},
    {"set_global_variable_value", set_global_variable_value},
    {nullptr, nullptr},
};

// ---- yield: the calls after which the script waits ------------------------------------

namespace {

// How long fade_down takes to reach black.
constexpr Uint32 FADE_DOWN_MS = 1000;
// Longest text kept from a choice text before its button name is put in.
constexpr std::size_t BUTTON_TEXT_MAX = 199;

// The file and a flag come from the script; the calling script is passed along as the one that
// waits for the picture.
int yield_show_bmp(lua_State* L) {
  Args a(L, 2);
  scripting_show_bmp(a.text(1), a.boolean(2) ? 1 : 0, current_lua_script);
  return 0;
}

int yield_wait_for_button(lua_State*) {
  scripting_wait_for_button(current_lua_script);
  return 0;
}

// Clears the script's callbacks first, so that an old timer cannot end the wait early. The ticket
// is taken once and used by whichever branch arms the wake-up: the text when one was made, the
// next frame otherwise. So the script has something to wait for in both cases, and no answer is
// needed.
int yield_say_stop_xy(lua_State* L) {
  Args a(L, 3);
  const char* text = a.text(1);
  const int x = a.integer(2);
  const int y = a.integer(3);
  const int script = current_lua_script;
  scripting_kill_callbacks(script);
  const int made = say_text_xy(text, x, y, script);
  play.last_talk = script;
  const script_ticket waiting = scripting_ticket(script);
  if (made != 0) {
    spr[made].say_stop_callback = waiting;
    spr[made].live = 1;
  } else {
    // Nothing would resume the script, and going on at once would let a
    // loop of such says spin within one frame: it waits for the next frame.
    scripting_resume_next_frame(waiting);
  }
  return 0;
}

int yield_draw_screen(lua_State* L) {
  // The build kills every script not owned by 1000, the caller included.
  const scriptinfo* info = scripting_slot(current_lua_script);
  // The owner has to be read before the rebuild, because afterwards the caller's slot may already
  // be gone. The answer is true when the caller was among the scripts killed, or when no script is
  // running, and false for a script owned by SCRIPT_SPRITE_PERSISTENT, which can go straight on.
  const bool killed = info == nullptr || info->sprite != SCRIPT_SPRITE_PERSISTENT;
  draw_screen_game();
  return push_boolean(L, killed);
}

int yield_kill_cur_item(lua_State*) {
  kill_cur_item();
  return 0;
}

int yield_kill_cur_magic(lua_State*) {
  kill_cur_magic();
  return 0;
}

int yield_restart_game(lua_State*) {
  game_restart();
  return 0;
}

// Waits by arming one callback for the script. Earlier ones are removed first, so a single wake-up
// is left and a leftover timer cannot cut the new wait short.
int yield_wait(lua_State* L) {
  const int ms = Args(L, 1).integer(1);
  const int script = current_lua_script;
  scripting_kill_callbacks(script);
  // Anything other than 0 means that the callback was made and the wait will end.
  if (scripting_add_callback("", ms, 0, script) != 0) return 0;
  // Nothing will wake the script, which waits until it is killed: going on
  // would let a wait loop spin within one frame for ever.
  if (scripting_first_unwakeable_wait(caller_name(), pluxlua_get_current_line(L)))
    report(L, "wait(" + std::to_string(ms) + "): no free callback, the script stays suspended");
  return 0;
}

int yield_activate_bow(lua_State*) {
  scripting_activate_bow(current_lua_script);
  return 0;
}

// A fade up wins over a fade down in progress: the other flag is cleared before this one is set,
// so the two are not both on. The ticket in cycle_script is what resumes the script when the fade
// ends.
int yield_fade_up(lua_State* L) {
  if (process_downcycle) {
    report(L, "fade_up() called during fade_down(), forcing fade_up()");
    process_downcycle = 0;
  }
  process_upcycle = 1;
  cycle_script = scripting_ticket(current_lua_script);
  return 0;
}

// The reverse case gives way: during a fade up nothing changes, and false tells the Lua side not
// to suspend, since cycle_script was not set for this script.
int yield_fade_down(lua_State* L) {
  if (process_upcycle) {
    report(L, "fade_down() called during fade_up(), ignoring fade_down()");
    // Nothing was armed for this script to wait on.
    return push_boolean(L, false);
  }
  process_downcycle = 1;
  // The end of the fade is an absolute tick: started at tick 20000, it ends at 21000.
  cycle_clock = thisTickCount + FADE_DOWN_MS;
  cycle_script = scripting_ticket(current_lua_script);
  return 0;
}

int yield_kill_game(lua_State*) {
  scripting_kill_game();
  return 0;
}

int yield_kill_this_task(lua_State*) {
  scripting_kill_script(current_lua_script);
  return 0;
}

// Starting music gives nothing to wait for, so the answer is false and the script continues.
int yield_playmidi(lua_State* L) {
  scripting_playmidi(Args(L, 1).text(1));
  return push_boolean(L, false);
}

// Hands back the result of scripting_load_game unchanged, so the Lua side can decide from it
// whether the script still has something to wait for.
int yield_load_game(lua_State* L) {
  const int slot = Args(L, 1).integer(1);
  return push_integer(L, scripting_load_game(slot, current_lua_script, "Lua"));
}

// ---- choice_menu ----------------------------------------------------------------------

int choice_prepare(lua_State* L) {
  // Starts a new menu; it has to come before add_choice and show. The parameters are read before
  // the clearing, so a bad title raises its error and leaves the previous menu data untouched. A
  // nil title means none.
  Args a(L, 3);
  const char* title = lua_isnil(L, a.index(1)) ? "" : a.text(1);
  const int y = a.int0(2);
  const int color = a.int0(3);
  game_choice_clear();
  // `last` is the next free option, counted from 1. After prepare it is 1, after two calls of
  // add_choice it is 3, and choice_show then starts the menu with 3 - 1 = 2 options.
  game_choice.last = 1;
  // snprintf cuts a title that is too long for the buffer and still ends it with a zero.
  if (title[0] != '\0') std::snprintf(game_choice.buffer, sizeof game_choice.buffer, "%s", title);
  game_choice.newy = y;
  game_choice.color = color;
  return 0;
}

// Puts one option at the next free position. `number` is the value kept for that line in
// line_return, and it need not match the position, so a script can leave options out and still
// tell the others apart.
int choice_add_choice(lua_State* L) {
  Args a(L, 2);
  const int number = a.int0(1);
  std::string text = a.text(2);
  const int position = game_choice.last;
  // The position is tested before it indexes the line arrays. Once the menu is full, further
  // options are reported and dropped and the earlier ones stay.
  if (position < 1 || position > GAME_CHOICE_MAX_OPTIONS) {
    report(L, "choice_menu.add_choice: the menu holds " + std::to_string(GAME_CHOICE_MAX_OPTIONS) +
                  " options, ignoring '" + text + "'");
    return 0;
  }
  // The first marker must be the whole text and is replaced by the description of savegame
  // `number`. The second may stand anywhere within a longer text.
  if (text == "&savegameinfo") {
    text = savegame_slot_description(number);
  } else if (text.find("&buttoninfo") != std::string::npos) {
    // The cut comes before the name is put in, so it limits the script's own text and not the
    // inserted name. It counts bytes: a text of 250 bytes keeps its first 199, and a marker lying
    // beyond them is cut away with the rest.
    text.resize(std::min(text.size(), BUTTON_TEXT_MAX));
    replace("&buttoninfo", game_choice_action_name(number), text);
  }
  std::snprintf(game_choice.line[position], GAME_CHOICE_LINE_SIZE, "%s", text.c_str());
  game_choice.line_return[position] = number;
  game_choice.last = position + 1;
  return 0;
}

// Hands the calling script and the number of options to the menu, then removes the player's text.
// The menu data stays in game_choice, filled by the two functions above.
int choice_show(lua_State*) {
  game_choice_start(current_lua_script, game_choice.last - 1);
  kill_text_owned_by(PLAYER);
  return 0;
}

// ---- engine ----------------------------------------------------------------------------

int engine_find_script(lua_State* L) {
  const char* name = Args(L, 1).text(1);
  // Without an engine record the path stays empty, just as for a script that was not found, and
  // both give nil to Lua. The record is what tells the search which kind of script file to look
  // for.
  const std::string path = lua_engine != nullptr ? scripting_find_script_for_engine(*lua_engine, name) : "";
  if (path.empty())
    lua_pushnil(L);
  else
    lua_pushlstring(L, path.data(), path.size());
  return 1;
}

}  // namespace

// These functions differ from `plux` in what their result means: false says that nothing was
// armed, so the Lua side must not suspend. A new entry has to keep to that, or its script would
// wait without anything to wake it.
static const luaL_Reg yield_functions[] = {
    {"show_bmp", yield_show_bmp},
    {"wait_for_button", yield_wait_for_button},
    {"say_stop_xy", yield_say_stop_xy},
    {"draw_screen", yield_draw_screen},
    {"kill_cur_item", yield_kill_cur_item},
    {"kill_cur_magic", yield_kill_cur_magic},
    {"restart_game", yield_restart_game},
    {"wait", yield_wait},
    {"activate_bow", yield_activate_bow},
    {"fade_up", yield_fade_up},
    {"fade_down", yield_fade_down},
    {"kill_game", yield_kill_game},
    {"kill_this_task", yield_kill_this_task},
    {"playmidi", yield_playmidi},
    {"load_game", yield_load_game},
    {nullptr, nullptr},
};

static const luaL_Reg choice_menu_functions[] = {
    {"prepare", choice_prepare},
    {"add_choice", choice_add_choice},
    {"show", choice_show},
    {nullptr, nullptr},
};

static const luaL_Reg engine_functions[] = {
    {"find_script", engine_find_script},
    {nullptr, nullptr},
};

// ---- Registration ------------------------------------------------------------------------

// Scripts reach each function through the engine's game-function call, so
// that what it raises names the script's line. Lua's argument errors name a
// function they find in the loaded-modules table, where the plain functions
// are therefore listed too, under the table's name ("plux.random").
static void register_table(lua_State* state, const char* name, const luaL_Reg* functions) {
  // The count leaves out the closing null pair and just sizes the two tables in advance.
  int count = 0;
  while (functions[count].name != nullptr) count++;
  // Fetches Lua's table of loaded modules, creating it if needed. From here to the end the stack
  // holds three tables: the loaded modules at the bottom, the plain functions above them and the
  // scripts' table on top.
  luaL_getsubtable(state, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
  lua_createtable(state, 0, count);  // the plain functions
  lua_createtable(state, 0, count);  // the table scripts call
  for (const luaL_Reg* f = functions; f->name != nullptr; f++) {
    lua_pushcfunction(state, f->func);
    // With the function pushed on top, the scripts' table is at -2 and the plain one at -3.
    // lua_setfield pops the function, so the wrapped one pushed next finds the scripts' table at
    // -2.
    lua_setfield(state, -3, f->name);
    pluxlua_push_game_function(state, f->func);
    lua_setfield(state, -2, f->name);
  }
  // Pops the scripts' table into the global. The plain table is then on top with the loaded
  // modules at -2, which is where the next line stores it. The last pop removes the loaded
  // modules, leaving the stack as it was found.
  lua_setglobal(state, name);
  lua_setfield(state, -2, name);
  lua_pop(state, 1);
}

// Sets `name_of(entry)` to true in the table on top, for each entry that has one.
template <typename Names, typename NameOf>
static void add_names(lua_State* state, const Names& names, NameOf name_of) {
  // Entries for which `name_of` gives null are skipped. Adding to the table on top without
  // clearing it lets two lists be merged into one table.
  for (const auto& entry : names) {
    if (const char* name = name_of(entry)) {
      lua_pushboolean(state, 1);
      lua_setfield(state, -2, name);
    }
  }
}

// Leaves one new table on the stack for the caller, with a set of names for each kind of object,
// so that a lookup such as names.sprite["x"] gives true and an unknown name gives nil. The sets
// are built from the same tables the getters search, so a property added there appears here by
// itself.
void pluxlua_push_property_names(lua_State* state) {
  const auto first = [](const auto& pair) { return pair.first; };
  lua_createtable(state, 0, 3);
  lua_newtable(state);
  add_names(state, SPRITE_PROPERTIES,
            [](const sprite_property& p) { return p.use == access::set_only ? nullptr : p.name; });
  lua_setfield(state, -2, "sprite");
  lua_newtable(state);
  add_names(state, EDITOR_FIELDS, first);
  lua_setfield(state, -2, "editor_sprite");
  lua_newtable(state);
  // Both sound tables go into the same set, since the difference between flags and numbers matters
  // just for the type of the result.
  add_names(state, SOUNDBANK_FLAGS, first);
  add_names(state, SOUNDBANK_NUMBERS, first);
  lua_setfield(state, -2, "soundbank");
}

// Makes the five tables global in a state that must already exist. This has to happen before a
// script that uses them runs. Each call leaves the stack level unchanged and none depends on
// another, so their order is free.
void pluxlua_bind_init(lua_State* state) {
  register_table(state, "plux", plux_functions);
  register_table(state, "object", object_functions);
  register_table(state, "yield", yield_functions);
  register_table(state, "choice_menu", choice_menu_functions);
  register_table(state, "engine", engine_functions);
}
