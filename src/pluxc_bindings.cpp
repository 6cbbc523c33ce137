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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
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
#include "gfx_fonts.h"
#include "gfx_palette.h"
#include "gfx_sprites.h"
#include "i18n.h"
#include "input.h"
#include "inventory.h"
#include "io_util.h"
#include "live_screen.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "log.h"
#include "paths.h"
#include "pluxc_console.h"
#include "pluxini.h"
#include "rect.h"
#include "savegame.h"
#include "script_bindings.h"
#include "scripting.h"
#include "sfx.h"
#include "status.h"
#include "str_util.h"
#include "text.h"
#include "update_frame.h"

// ---- Registration -------------------------------------------------------------------

namespace {
// What the interpreter does when a call's arguments do not fit the record.
enum class bad_args { next_line, result_minus_one, result_zero, suspend };

// Gives the number kept in `binding::params` for one argument: 1 for int, 2 for char*. Other
// types, const char* and bool included, stop the build here, so a new entry has to declare its
// script arguments as exactly int or char*.
template <typename Arg>
constexpr int param_kind() {
  static_assert(std::is_same_v<Arg, int> || std::is_same_v<Arg, char*>, "built-in arguments are int or char*");
  return std::is_same_v<Arg, int> ? 1 : 2;
}

// The policy most names of a shape follow; the others pass theirs.
template <typename... Args>
constexpr bad_args usual_policy() {
  // The choice goes by the number of arguments and whether they are ints alone. Two ints answer -1
  // (map_tile), three or five answer 0 (create_sprite), and other shapes go on to the next line
  // with the result left alone, such as move with its four ints or say with a char* and an int.
  constexpr int count = sizeof...(Args);
  // A fold with && over no arguments is true, so an entry without arguments counts as all int
  // here. The count test below is what sends it on to `next_line`.
  constexpr bool all_int = (std::is_same_v<Args, int> && ...);
  if (all_int && (count == 2 || count == 3 || count == 5))
    return count == 2 ? bad_args::result_minus_one : bad_args::result_zero;
  return bad_args::next_line;
}
}  // namespace

// The record's argument kinds follow from the entry's own type, so a name
// can never be registered with a shape its entry does not take.
template <typename... Args>
static void add_builtin(const char* name, void (*entry)(int, int*, int*, Args...),
                        bad_args policy = usual_policy<Args...>()) {
  // Builds the record in three parts: the entry pointer, the argument kinds taken from `Args`, and
  // the policy spread over the `badparams_` fields. Changing an entry's parameter list therefore
  // changes its record, and possibly its default policy, without a change at the registration
  // line.
  binding b;
  b.funcname = name;
  // Entries of different shapes are stored under one pointer type. The real shape survives only in
  // `params`, so a caller has to cast back to the matching signature before the call; calling
  // through a different function type is undefined in C++.
  b.func = reinterpret_cast<pluxc_entry>(entry);
  // -1 in the first slot records an entry without arguments, which sets it apart from the kinds 1
  // and 2.
  if constexpr (sizeof...(Args) == 0) {
    b.params[0] = -1;
  } else {
    // The comma fold runs from left to right, so the kinds land in the order the entry declares
    // them. For pxc_sp_custom, which takes char*, int, int, the slots become 2, 1, 1.
    int i = 0;
    ((b.params[i++] = param_kind<Args>()), ...);
  }
  // Of the four policies only `suspend` asks for a yield; the other three go on with the next line
  // and differ in the two result fields below.
  b.badparams_dcps = policy == bad_args::suspend ? PXCPS_YIELD : PXCPS_GOTO_NEXTLINE;
  // This flag tells `result_zero` from `next_line`: both leave 0 in `badparams_returnint`, but for
  // `next_line` the flag is 0 and that value is not meant as an answer. A new policy that gives a
  // result has to be added here too.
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

static bool sprite_number_ok(int sprite) { return sprite >= 1 && sprite < MAX_LIVE_SPRITES; }

// Logs where the script stands and which built-in was running, and changes no result. What the
// script gets back is up to the caller: one check_sprite form writes -1, the other leaves the
// result as it was.
static void report_invalid_sprite(int script, int sprite) {
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "⚠️ [PluxC] %s:%d:%s: invalid sprite %d (offset %ld)",
               pluxc_script_name(script), pluxc_script_line(script), cur_funcname.c_str(), sprite,
               pluxc_script_offset(script));
}

// True for a usable sprite number; otherwise reports it and gives -1.
static bool check_sprite(int script, int sprite, int* returnint) {
  // This test has to come before any use of `spr[sprite]`, since the number comes straight from
  // the script. Sprite 0 and MAX_LIVE_SPRITES itself are both refused. A true answer says nothing
  // about whether the sprite is active; entries that care test that themselves.
  if (sprite_number_ok(sprite)) return true;
  report_invalid_sprite(script, sprite);
  *returnint = -1;
  return false;
}

// The same for built-ins whose result an invalid sprite leaves alone.
static bool check_sprite(int script, int sprite) {
  if (sprite_number_ok(sprite)) return true;
  report_invalid_sprite(script, sprite);
  return false;
}

// ---- Sprites ------------------------------------------------------------------------

namespace {
// How a plain field built-in treats its value: get/set reads on -1; set-only
// always stores; kept stores (not -1) and then gives whatever is stored, also
// for an inactive sprite.
enum class field_rule { get_set, set_only, kept };

// One row describes a built-in that does nothing but read or store one int member of a sprite.
// pxc_sprite_field is instantiated per row, and register_sprite_fields puts it into the built-in
// table under `name`.
struct sprite_field {
  const char* name;
  // Returns a reference to the member, so one accessor serves both reading and storing.
  int& (*field)(sp& s);
  field_rule rule;
  // True for names that exist only when `dversion` is above 107; register_sprite_fields picks the
  // rows whose flag equals the one it is given.
  bool extended;
};

// The same answer usual_policy gives for two ints, spelled out so that the field built-ins keep
// answering -1 to unfitting arguments even if that default changes.
constexpr bad_args SPRITE_FIELD_POLICY = bad_args::result_minus_one;

// Expands to a lambda without captures, which converts to the plain function pointer `field` needs
// and lets the table be constexpr. The argument is pasted after `s.`, so a nested member such as
// `alt.left` works as well.
#define QUODDLE_FIELD(member) [](sp& s) -> int& { return s.member; }
// A row's position is the template argument of its entry, so adding a field takes one new row and
// no new function. Fields that need a range check or a follow-up, such as seq, dir and sound, have
// their own entries further down instead of a row here.
constexpr sprite_field SPRITE_FIELDS[] = {
    {"sp_attack_hit_sound", QUODDLE_FIELD(attack_hit_sound), field_rule::get_set, false},
    {"sp_attack_hit_sound_speed", QUODDLE_FIELD(attack_hit_sound_speed), field_rule::get_set, false},
    {"sp_brain", QUODDLE_FIELD(brain), field_rule::get_set, false},
    {"sp_brain_parm", QUODDLE_FIELD(brain_parm), field_rule::get_set, false},
    {"sp_brain_parm2", QUODDLE_FIELD(brain_parm2), field_rule::get_set, false},
    {"sp_defense", QUODDLE_FIELD(defense), field_rule::get_set, false},
    {"sp_disabled", QUODDLE_FIELD(disabled), field_rule::get_set, false},
    {"sp_distance", QUODDLE_FIELD(distance), field_rule::get_set, false},
    {"sp_exp", QUODDLE_FIELD(exp), field_rule::get_set, false},
    {"sp_flying", QUODDLE_FIELD(flying), field_rule::get_set, false},
    {"sp_follow", QUODDLE_FIELD(follow), field_rule::get_set, false},
    {"sp_frame", QUODDLE_FIELD(frame), field_rule::get_set, false},
    {"sp_frame_delay", QUODDLE_FIELD(frame_delay), field_rule::get_set, false},
    {"sp_gold", QUODDLE_FIELD(gold), field_rule::get_set, false},
    {"sp_hitpoints", QUODDLE_FIELD(hitpoints), field_rule::get_set, false},
    {"sp_move_nohard", QUODDLE_FIELD(move_nohard), field_rule::get_set, false},
    {"sp_mx", QUODDLE_FIELD(mx), field_rule::get_set, false},
    {"sp_my", QUODDLE_FIELD(my), field_rule::get_set, false},
    {"sp_noclip", QUODDLE_FIELD(noclip), field_rule::get_set, false},
    {"sp_nocontrol", QUODDLE_FIELD(nocontrol), field_rule::get_set, false},
    {"sp_nodraw", QUODDLE_FIELD(nodraw), field_rule::get_set, false},
    {"sp_nohit", QUODDLE_FIELD(nohit), field_rule::get_set, false},
    {"sp_notouch", QUODDLE_FIELD(notouch), field_rule::get_set, false},
    {"sp_pframe", QUODDLE_FIELD(pframe), field_rule::get_set, false},
    {"sp_picfreeze", QUODDLE_FIELD(picfreeze), field_rule::get_set, false},
    {"sp_pseq", QUODDLE_FIELD(pseq), field_rule::get_set, false},
    {"sp_que", QUODDLE_FIELD(que), field_rule::get_set, false},
    {"sp_range", QUODDLE_FIELD(range), field_rule::get_set, false},
    {"sp_reverse", QUODDLE_FIELD(reverse), field_rule::get_set, false},
    {"sp_size", QUODDLE_FIELD(size), field_rule::get_set, false},
    {"sp_strength", QUODDLE_FIELD(strength), field_rule::get_set, false},
    {"sp_target", QUODDLE_FIELD(target), field_rule::get_set, false},
    {"sp_timing", QUODDLE_FIELD(timing), field_rule::get_set, false},
    {"sp_x", QUODDLE_FIELD(x), field_rule::get_set, false},
    {"sp_y", QUODDLE_FIELD(y), field_rule::get_set, false},
    {"sp_base_attack", QUODDLE_FIELD(base_attack), field_rule::set_only, false},
    {"sp_base_die", QUODDLE_FIELD(base_die), field_rule::set_only, false},
    {"sp_base_hit", QUODDLE_FIELD(base_hit), field_rule::set_only, false},
    {"sp_base_idle", QUODDLE_FIELD(base_idle), field_rule::set_only, false},
    {"sp_base_walk", QUODDLE_FIELD(base_walk), field_rule::set_only, false},
    {"sp_touch_damage", QUODDLE_FIELD(touch_damage), field_rule::set_only, false},
    {"sp_clip_left", QUODDLE_FIELD(alt.left), field_rule::kept, true},
    {"sp_clip_top", QUODDLE_FIELD(alt.top), field_rule::kept, true},
    {"sp_clip_right", QUODDLE_FIELD(alt.right), field_rule::kept, true},
    {"sp_clip_bottom", QUODDLE_FIELD(alt.bottom), field_rule::kept, true},
    {"sp_blood_seq", QUODDLE_FIELD(bloodseq), field_rule::kept, true},
    {"sp_blood_num", QUODDLE_FIELD(bloodnum), field_rule::kept, true},
};
#undef QUODDLE_FIELD
}  // namespace

// The get/set rule on one field: true when the value was stored.
static bool get_set_field(int script, int sprite, int value, int& (*field)(sp&), int* returnint) {
  // Shared by the get/set rows and by the entries that do more after a store. -1 means "read", so
  // it can never be stored this way: sp_x(5, -1) gives the x of sprite 5, while sp_x(5, 200)
  // stores 200 and gives 200. False covers a read as well as a refusal, so a caller cannot take it
  // for an error.
  if (!check_sprite(script, sprite, returnint)) return false;
  // An inactive sprite is neither read nor written and answers -1, the same as an invalid number
  // but without a log line.
  if (!spr[sprite].active) {
    *returnint = -1;
    return false;
  }
  int& stored = field(spr[sprite]);
  if (value == -1) {
    *returnint = stored;
    return false;
  }
  // The value is stored as given, with no range check. An entry whose field has limits must test
  // them before calling, as pxc_sp_seq does.
  stored = value;
  *returnint = value;
  return true;
}

// The row number is a template argument because an entry receives nothing that says under which
// name it was called; each row needs a function of its own with the common entry signature.
template <int I>
static void pxc_sprite_field(int script, int*, int* returnint, int sprite, int value) {
  const sprite_field& f = SPRITE_FIELDS[I];
  switch (f.rule) {
    case field_rule::get_set:
      // The answer is dropped here because plain fields need no follow-up after a store.
      get_set_field(script, sprite, value, f.field, returnint);
      break;
    case field_rule::set_only:
      if (!check_sprite(script, sprite, returnint)) return;
      if (!spr[sprite].active) {
        *returnint = -1;
        return;
      }
      // There is no read form under this rule: -1 is stored like any other number, so
      // sp_base_walk(3, -1) writes -1 and gives -1.
      f.field(spr[sprite]) = value;
      *returnint = value;
      break;
    case field_rule::kept:
      if (!check_sprite(script, sprite, returnint)) return;
      // The store is skipped for an inactive sprite, yet the line below still reads its field. The
      // number check above is what keeps that read inside `spr`.
      if (spr[sprite].active && value != -1) f.field(spr[sprite]) = value;
      *returnint = f.field(spr[sprite]);
      break;
  }
}

// Walks the table at compile time and registers the rows whose `extended` flag matches. The
// `void()` gives the other branch of the conditional the same type as add_builtin's result. The
// entries are instantiated for the whole table in both passes; the flag decides at run time which
// names get in.
template <std::size_t... I>
static void register_sprite_fields(bool extended, std::index_sequence<I...>) {
  ((SPRITE_FIELDS[I].extended == extended ? add_builtin(SPRITE_FIELDS[I].name, pxc_sprite_field<I>, SPRITE_FIELD_POLICY)
                                          : void()),
   ...);
}

// Accessors in the form get_set_field takes, for the fields whose built-ins do more than store and
// so have no row in SPRITE_FIELDS.
static int& dir_of(sp& s) { return s.dir; }
static int& speed_of(sp& s) { return s.speed; }
static int& seq_of(sp& s) { return s.seq; }
static int& sound_of(sp& s) { return s.sound; }

// Direction and speed choose the walk again for what they changed.
static void pxc_sp_dir(int script, int*, int* returnint, int sprite, int value) {
  // The new direction has to be in the sprite first, since changedir is handed the stored `dir`. A
  // read or a refused call gives false and leaves the walk as it was.
  if (get_set_field(script, sprite, value, dir_of, returnint))
    changedir(spr[sprite].dir, sprite, spr[sprite].base_walk);
}

static void pxc_sp_speed(int script, int*, int* returnint, int sprite, int value) {
  // The direction stays what it was; changedir is called again with it so that the new speed takes
  // effect.
  if (get_set_field(script, sprite, value, speed_of, returnint))
    changedir(spr[sprite].dir, sprite, spr[sprite].base_walk);
}

static void pxc_sp_seq(int script, int*, int* returnint, int sprite, int value) {
  if (!check_sprite(script, sprite, returnint)) return;
  // -1 passes because get_set_field takes it as a read. What can be stored is therefore 0 to
  // GFX_MAX_SEQUENCES - 1. The check comes before the test for an active sprite, so a bad sequence
  // is reported for an inactive one too.
  if (value < -1 || value >= GFX_MAX_SEQUENCES) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "[PluxC] %s:%d:%s: invalid sequence %d, ignoring (offset %ld)",
                 pluxc_script_name(script), pluxc_script_line(script), cur_funcname.c_str(), value,
                 pluxc_script_offset(script));
    *returnint = -1;
    return;
  }
  get_set_field(script, sprite, value, seq_of, returnint);
}

static void pxc_sp_sound(int script, int*, int* returnint, int sprite, int value) {
  get_set_field(script, sprite, value, sound_of, returnint);
  // get_set_field may have refused the sprite, and its answer is not kept, so the number is tested
  // again before it is passed on. 0 and -1 start no sound: the first clears the field, the second
  // only reads it.
  if (sprite_number_ok(sprite) && value > 0) scripting_play_sprite_sound(sprite);
}

static void pxc_sp_active(int script, int*, int* returnint, int sprite, int value) {
  // Can end a sprite but not bring one back: sp_active(5, 1) on an inactive sprite gives -1 and
  // leaves it inactive.
  if (!check_sprite(script, sprite, returnint)) return;
  if (!spr[sprite].active) {
    *returnint = -1;
    // The number goes to lsm_remove_sprite even though the sprite is already inactive, the same
    // call that setting 0 makes further down.
    lsm_remove_sprite(sprite);
    return;
  }
  // The sprite is known to be active at this point, so a read can answer 1 without looking at the
  // field.
  if (value == -1) {
    *returnint = 1;
    return;
  }
  *returnint = value;
  // 0 is the one value that changes something. Another number, such as 1, is given back as the
  // result and nothing is stored.
  if (value == 0) lsm_remove_sprite(sprite);
}

static void pxc_sp_attack_wait(int script, int*, int* returnint, int sprite, int value) {
  if (!check_sprite(script, sprite, returnint)) return;
  if (!spr[sprite].active) {
    *returnint = -1;
    return;
  }
  // The script passes a delay, and the field holds the tick at which it ends. With thisTickCount
  // at 50000, sp_attack_wait(3, 2000) stores and returns 52000. The addition is done unsigned, so
  // it wraps instead of overflowing a signed int. -1 reads the stored tick.
  if (value != -1) spr[sprite].attack_wait = static_cast<int>(thisTickCount + static_cast<Uint32>(value));
  *returnint = spr[sprite].attack_wait;
}

static void pxc_sp_hard(int script, int*, int* returnint, int sprite, int value) {
  if (!check_sprite(script, sprite, returnint)) return;
  sp& s = spr[sprite];
  if (!s.active) {
    *returnint = -1;
  } else {
    if (value != -1) s.hard = value;
    *returnint = s.hard;
  }
  // The hardness is also written to the editor sprite that `sp_index` names on the current screen,
  // so the two stay in step. sprite_at may give null, and then only the live sprite is changed.
  // Reading with -1 leaves the editor sprite alone.
  if (value != -1)
    if (editor_sprite* e = cur_ed_screen.sprite_at(s.sp_index)) e->hard = *returnint;
}

static void pxc_sp_kill(int script, int*, int*, int sprite, int value) {
  // There is no read form and no result: -1 is stored like any other value, and whether the sprite
  // is active is not asked.
  if (check_sprite(script, sprite)) spr[sprite].kill_ttl = value;
}

static void pxc_sp_kill_wait(int, int*, int*, int sprite) {
  // Tests the number directly instead of through check_sprite, so the message carries neither
  // script name nor line. The result is left alone; the -1 given at registration applies only to
  // arguments that do not fit.
  if (!sprite_number_ok(sprite)) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🚫 [PluxC] sp_kill_wait: invalid sprite %d", sprite);
    return;
  }
  spr[sprite].wait = 0;
}

static void pxc_sp_editor_num(int, int*, int* returnint, int sprite) {
  *returnint = 0;
  // The result was set to 0 before this test, so an invalid sprite answers 0 here, where most
  // field built-ins answer -1.
  if (!sprite_number_ok(sprite)) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🚫 [PluxC] sp_editor_num: invalid sprite %d", sprite);
    return;
  }
  *returnint = spr[sprite].sp_index;
}

static void pxc_sp_freeze(int script, int*, int* returnint, int sprite, int value) {
  if (!check_sprite(script, sprite)) return;
  // `freeze` holds the number of the script that froze the sprite, not a flag. When script 12
  // calls sp_freeze(3, 1) the field becomes 12 and the result is 1. A value other than 0 or 1, -1
  // included, stores nothing and just reads the state.
  if (value == 0 || value == 1) spr[sprite].freeze = value == 1 ? script : 0;
  *returnint = spr[sprite].freeze > 0 ? 1 : 0;
}

// Common body of freeze and unfreeze. Unlike sp_freeze it refuses an inactive sprite with a
// message, and it gives the script no result.
static void set_freeze(int script, int sprite, bool frozen) {
  if (!check_sprite(script, sprite)) return;
  if (!spr[sprite].active) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                 frozen ? "🧚♀️ [PluxC] Couldn't freeze sprite %d in script %d, it doesn't exist."
                        : "🧚♀️ [PluxC] Couldn't unfreeze sprite %d in script %d, it doesn't exist.",
                 sprite, script);
    return;
  }
  // Unfreezing does not compare the stored script number with the caller's, so a sprite frozen by
  // one script can be released by another.
  spr[sprite].freeze = frozen ? script : 0;
}

static void pxc_freeze(int script, int*, int*, int sprite) { set_freeze(script, sprite, true); }
static void pxc_unfreeze(int script, int*, int*, int sprite) { set_freeze(script, sprite, false); }

static void pxc_sp_move_x(int script, int*, int*, int sprite, int dx) {
  // No value is set aside for reading, so -1 is a real movement here: sp_move_x(4, -1) sets `mx`
  // to -1, which sp_mx cannot do because it takes -1 as a read.
  if (check_sprite(script, sprite) && spr[sprite].active) spr[sprite].mx = dx;
}

static void pxc_sp_move_y(int script, int*, int*, int sprite, int dy) {
  if (check_sprite(script, sprite) && spr[sprite].active) spr[sprite].my = dy;
}

static void pxc_sp_custom(int script, int*, int* returnint, char* key, int sprite, int value) {
  if (!check_sprite(script, sprite, returnint)) return;
  sp& s = spr[sprite];
  if (!s.active) {
    *returnint = -1;
    return;
  }
  // scripting_sp_custom hands back a reference, so the store below goes straight into the sprite's
  // own entry for `key`. As with the plain fields, -1 reads and cannot be stored.
  int& entry = scripting_sp_custom(sprite, key);
  if (value != -1) entry = value;
  *returnint = entry;
}

static void pxc_sp_script(int script, int*, int* returnint, int sprite, char* name) {
  // SCRIPT_SPRITE_PERSISTENT is accepted besides the real sprite numbers. It must not be used to
  // index `spr`, which is why the result below treats it separately: it answers 0 whatever the
  // load gave, while a real sprite answers with `loaded`.
  if (!sprite_number_ok(sprite) && sprite != SCRIPT_SPRITE_PERSISTENT) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🚫 [PluxC] %s:%d:%s: cannot process sprite %d??",
                 pluxc_script_name(script), pluxc_script_line(script), cur_funcname.c_str(), sprite);
    return;
  }
  bool deferred = false;
  const int loaded = scripting_attach_script(sprite, name, &deferred);
  *returnint = sprite == SCRIPT_SPRITE_PERSISTENT ? 0 : loaded;
}

static void pxc_is_script_attached(int script, int*, int* returnint, int sprite) {
  // Answers with the script number the sprite holds, not with 1 or 0, and does not ask whether the
  // sprite is active. An invalid sprite leaves the previous result in place.
  if (check_sprite(script, sprite)) *returnint = spr[sprite].script;
}

static void pxc_compare_sprite_script(int script, int*, int* returnint, int sprite, char* name) {
  *returnint = 0;
  // The result is already 0, so this and the other early exits below all answer "not the same
  // script".
  if (!check_sprite(script, sprite)) return;
  const sp& s = spr[sprite];
  if (!s.active) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                 "🔥 [PluxC] compare_sprite_script: Can't compare sprite script, sprite not active.");
    return;
  }
  if (s.script == 0) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🔥 [PluxC] compare_sprite_script: Sprite %d has no script.", sprite);
    return;
  }
  // The sprite can still hold the number of a script that has ended, so the slot may be empty and
  // has to be tested before its name is read.
  const scriptinfo* info = scripting_slot(s.script);
  if (info == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                 "🔥 [PluxC] compare_sprite_script: script %d for sprite %d was already killed!.", s.script, sprite);
    return;
  }
  *returnint = compare(info->name, name) ? 1 : 0;
}

// The three override built-ins: `entries` is the override's table whose
// width cuts what is stored.
template <typename Entry, std::size_t N>
static void edit_override(int editor_sprite_no, int value, Entry (editor_sprite_override::*entries)[N],
                          int* returnint) {
  // A number outside the range leaves the result untouched, while 0 answers -1. SCREEN_LAST_SPRITE
  // itself is accepted, so the override tables need at least SCREEN_LAST_SPRITE + 1 entries.
  if (editor_sprite_no < 0 || editor_sprite_no > SCREEN_LAST_SPRITE) return;
  if (editor_sprite_no == 0) {
    *returnint = -1;
    return;
  }
  editor_sprite_override* square = scripting_current_square_overrides();
  // Without overrides for the current square nothing is stored and the script keeps its previous
  // result.
  if (square == nullptr) return;
  Entry& stored = (square->*entries)[editor_sprite_no];
  // The result is read back from the table, so the script sees what was really kept. In an
  // unsigned 8-bit entry, for example, 300 would be kept and returned as 44. -1 reads.
  if (value != -1) stored = static_cast<Entry>(value);
  *returnint = stored;
}

// The three wrappers differ in the member they name. Entry type and table length are deduced from
// it, so the tables may have different widths.
static void pxc_editor_type(int, int*, int* returnint, int n, int value) {
  edit_override(n, value, &editor_sprite_override::type, returnint);
}
static void pxc_editor_seq(int, int*, int* returnint, int n, int value) {
  edit_override(n, value, &editor_sprite_override::seq, returnint);
}
static void pxc_editor_frame(int, int*, int* returnint, int n, int value) {
  edit_override(n, value, &editor_sprite_override::frame, returnint);
}

static void pxc_sp(int, int*, int* returnint, int editor_sprite_no) {
  *returnint = find_sprite(editor_sprite_no);
  // A search that finds nothing is normally silent. The warning is for the case where
  // `last_sprite_created` is still 1, the player's own number, so there is no other sprite the
  // search could have found.
  if (*returnint != 0) {
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🧚♀️ Sp returned %d.", *returnint);
  } else if (last_sprite_created == 1) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                "😠 you can't call SP() from a screen-ref, no sprites have been created yet.");
  }
}

static void pxc_clear_editor_info(int, int*, int* returnint) {
  scripting_clear_editor_info();
  *returnint = 1;
}

static void pxc_create_sprite(int, int*, int* returnint, int x, int y, int brain, int sequence, int frame) {
  *returnint = scripting_create_sprite(x, y, brain, sequence, frame);
}

// Arms a scripted move; `waiting` is the script the move's end resumes, 0 none.
static bool arm_move(int script, int sprite, int direction, int limit, int ignore_hardness, int waiting) {
  // False means no move was armed. pxc_move_stop depends on that: a script that yielded after a
  // refused move would have nothing to resume it.
  if (!check_sprite(script, sprite)) return false;
  scripting_arm_move(sprite, direction, limit, ignore_hardness, waiting);
  return true;
}

static void pxc_move(int script, int*, int*, int sprite, int direction, int limit, int ignore_hardness) {
  // 0 as the waiting script lets the caller go on at once while the sprite moves.
  if (arm_move(script, sprite, direction, limit, ignore_hardness, 0))
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🚚 Moving: Sprite %d, dir %d, num %d", sprite, direction, limit);
}

static void pxc_move_stop(int script, int* yield, int*, int sprite, int direction, int limit, int ignore_hardness) {
  // Passes the caller's own number as the script to resume, and the yield is set only once the
  // move is armed.
  if (!arm_move(script, sprite, direction, limit, ignore_hardness, script)) return;
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🥾 Move_stop: Sprite %d, dir %d, num %d", sprite, direction, limit);
  *yield = 1;
}

static void pxc_busy(int script, int*, int* returnint, int sprite) {
  if (!check_sprite(script, sprite)) return;
  *returnint = does_sprite_have_text(sprite);
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🐝 Busy: Return int is %d and %d.  Nlist got %d.", *returnint, *returnint,
               sprite);
}

static void pxc_hurt(int script, int*, int*, int sprite, int damage) {
  if (check_sprite(script, sprite)) scripting_hurt(sprite, damage, script);
}

static void pxc_draw_hard_sprite(int script, int*, int*, int sprite) {
  if (check_sprite(script, sprite)) scripting_draw_hard_sprite(sprite);
}

static void pxc_kill_shadow(int, int*, int*, int sprite) { scripting_kill_shadow(sprite); }
static void pxc_disable_all_sprites(int, int*, int*) { scripting_set_all_disabled(1); }
static void pxc_enable_all_sprites(int, int*, int*) { scripting_set_all_disabled(0); }

// The same search as get_next_sprite_with_this_brain, with the start fixed at 1, the lowest usable
// sprite number.
static void pxc_get_sprite_with_this_brain(int, int*, int* returnint, int brain, int ignore) {
  *returnint = scripting_sprite_with_brain(brain, ignore, 1);
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🧠 Ok, sprite with brain %d is %d", brain, *returnint);
}

static void pxc_get_next_sprite_with_this_brain(int, int*, int* returnint, int brain, int ignore, int start) {
  *returnint = scripting_sprite_with_brain(brain, ignore, start);
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🧠 Ok, sprite with brain %d is %d", brain, *returnint);
}

static void pxc_get_rand_sprite_with_this_brain(int, int*, int* returnint, int brain, int ignore) {
  *returnint = scripting_rand_sprite_with_brain(brain, ignore);
  // 0 stands for "none found"; it cannot be mistaken for a match because 0 is not a usable sprite
  // number.
  if (*returnint == 0)
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🧠 Get rand brain can't find any brains with %d.", brain);
}

static void register_sprite_builtins() {
  // The row numbers of SPRITE_FIELDS as a compile-time sequence, used by both registration passes
  // below.
  constexpr auto fields = std::make_index_sequence<std::size(SPRITE_FIELDS)>();
  // The first pass has to run before the lookup that follows, which dereferences its result
  // without a test. That lookup relies on the sp_base_die row being there and not being marked
  // extended.
  register_sprite_fields(false, fields);
  // The second name shares the first one's record.
  binding death = *pluxc_bindings_lookup("sp_base_die");
  // `death` is a copy, so renaming it leaves the record of sp_base_die as it was; both names then
  // lead to the same entry.
  death.funcname = "sp_base_death";
  pluxc_bindings_add(death);
  add_builtin("sp_active", pxc_sp_active);
  add_builtin("sp_attack_wait", pxc_sp_attack_wait);
  add_builtin("sp_dir", pxc_sp_dir);
  add_builtin("sp_speed", pxc_sp_speed);
  add_builtin("sp_seq", pxc_sp_seq);
  add_builtin("sp_hard", pxc_sp_hard);
  add_builtin("sp_sound", pxc_sp_sound);
  add_builtin("sp_kill", pxc_sp_kill);
  // An entry with a single int would get `next_line` by default. The -1 is passed explicitly here
  // and on the next line, so that unfitting arguments are answered with a result.
  add_builtin("sp_kill_wait", pxc_sp_kill_wait, bad_args::result_minus_one);
  add_builtin("sp_editor_num", pxc_sp_editor_num, bad_args::result_minus_one);
  add_builtin("freeze", pxc_freeze);
  add_builtin("unfreeze", pxc_unfreeze);
  add_builtin("sp_script", pxc_sp_script);
  add_builtin("is_script_attached", pxc_is_script_attached);
  add_builtin("compare_sprite_script", pxc_compare_sprite_script);
  add_builtin("editor_type", pxc_editor_type);
  add_builtin("editor_seq", pxc_editor_seq);
  add_builtin("editor_frame", pxc_editor_frame);
  // 0 is also what the search gives when it finds nothing, so unfitting arguments look to the
  // script like a sprite that is not there.
  add_builtin("sp", pxc_sp, bad_args::result_zero);
  add_builtin("create_sprite", pxc_create_sprite);
  add_builtin("move", pxc_move);
  add_builtin("move_stop", pxc_move_stop);
  add_builtin("busy", pxc_busy);
  add_builtin("hurt", pxc_hurt);
  add_builtin("draw_hard_sprite", pxc_draw_hard_sprite);
  add_builtin("kill_shadow", pxc_kill_shadow);
  add_builtin("disable_all_sprites", pxc_disable_all_sprites);
  add_builtin("enable_all_sprites", pxc_enable_all_sprites);
  // Two ints would answer -1 by default. 0 is passed instead because it is the answer for "no such
  // sprite", and a script that tests for 0 then handles both cases alike.
  add_builtin("get_sprite_with_this_brain", pxc_get_sprite_with_this_brain, bad_args::result_zero);
  add_builtin("get_rand_sprite_with_this_brain", pxc_get_rand_sprite_with_this_brain, bad_args::result_zero);
  // Under the older rules the names below are left out of the table altogether, so what a script
  // gets for them is decided by the interpreter, not by their entries.
  if (dversion <= 107) return;
  register_sprite_fields(true, fields);
  // Two ints would set the result to -1 by default; for these three names a call with unfitting
  // arguments leaves the result alone.
  add_builtin("sp_freeze", pxc_sp_freeze, bad_args::next_line);
  add_builtin("sp_move_x", pxc_sp_move_x, bad_args::next_line);
  add_builtin("sp_move_y", pxc_sp_move_y, bad_args::next_line);
  // A shape with a char* gets `next_line` by default. -1 is passed so that unfitting arguments
  // give the same answer as an invalid or inactive sprite does inside the entry.
  add_builtin("sp_custom", pxc_sp_custom, bad_args::result_minus_one);
  add_builtin("clear_editor_info", pxc_clear_editor_info);
  add_builtin("get_next_sprite_with_this_brain", pxc_get_next_sprite_with_this_brain);
}

// ---- Screens, map and world -----------------------------------------------------------

static void pxc_load_screen(int script, int*, int*) {
  // Runs before the map number is looked at, and so also when the screen is then refused.
  update_screen_time();
  // With no player map set, square 0 is used instead of reading through a null pointer. 0 passes
  // the range test below, as does MAP_SQUARES itself.
  const int square = pplayer_map != nullptr ? *pplayer_map : 0;
  if (square > MAP_SQUARES || square < 0) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "❌ [PluxC] %s:%d:%s(): invalid screen %d", pluxc_script_name(script),
                 pluxc_script_line(script), cur_funcname.c_str(), square);
    return;
  }
  scripting_load_screen_square(square);
}

// An empty slot counts as not persistent. pxc_draw_screen uses the answer to decide whether its
// caller survives the redraw.
static bool owned_by_persistent(int script) {
  const scriptinfo* info = scripting_slot(script);
  return info != nullptr && info->sprite == SCRIPT_SPRITE_PERSISTENT;
}

// The build kills every script that does not belong to 1000, the caller
// included, so such a caller stops here.
static void pxc_draw_screen(int script, int* yield, int*) {
  // The owner is looked up before the screen is built. Afterwards the caller's slot may be empty,
  // and the test would no longer describe the script that made the call.
  if (!owned_by_persistent(script)) *yield = 1;
  draw_screen_game();
}

static void pxc_draw_background(int, int*, int*) { draw_screen_game_background(); }

static void pxc_draw_hard_map(int, int*, int*) { scripting_draw_hard_map(); }
static void pxc_force_vision(int script, int*, int*, int vision) { scripting_force_vision(vision, script); }
static void pxc_fill_screen(int, int*, int*, int index) { scripting_fill_screen(index); }

static void pxc_load_map(int, int*, int*, char* screens_file, char* index_file) {
  scripting_load_map(screens_file, index_file);
}

static void pxc_load_tile(int script, int*, int*, char* file, int slot) {
  // Tileset slots are counted from 1, so 0 is refused and TILESET_COUNT itself is the last valid
  // one.
  if (slot < 1 || slot > TILESET_COUNT) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🏞️ [PluxC] %s:%d:%s: pxc_load_tile: invalid tileset index '%d'",
                 pluxc_script_name(script), pluxc_script_line(script), cur_funcname.c_str(), slot);
    return;
  }
  scripting_load_tile(file, slot);
}

static void pxc_map_tile(int script, int*, int* returnint, int position, int tile) {
  editor_screen_tilerefs* square = scripting_screen_square(position);
  // A position without a square leaves the result as it was, so the script sees its previous value
  // and not an error number.
  if (square == nullptr) return;
  // An index outside the range, -1 included, stores nothing, but the call still answers with the
  // tile now in place. Reading that way does write an error to the log.
  if (tile >= 0 && tile < SCRIPT_MAX_TILE_INDEX) {
    square->square_full_idx0 = static_cast<int16_t>(tile);
  } else {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🏞️ [PluxC] %s:%d:%s: pxc_map_tile: invalid tile index '%d'",
                 pluxc_script_name(script), pluxc_script_line(script), cur_funcname.c_str(), tile);
  }
  *returnint = square->square_full_idx0;
}

static void pxc_map_hard_tile(int, int*, int* returnint, int position, int hardness) {
  editor_screen_tilerefs* square = scripting_screen_square(position);
  if (square == nullptr) return;
  // Hardness 0 and negative numbers store nothing and just read the current value.
  if (hardness > 0) square->althard = static_cast<int16_t>(hardness);
  *returnint = square->althard;
}

static void pxc_load_palette(int, int*, int*, char* file) {
  if (!scripting_load_palette(file))
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🏞️ [PluxC] Couldn't load palette from '%s': %s", file,
                 SDL_GetError());
}

static void pxc_screenlock(int, int*, int* returnint, int value) {
  // The older rules store the value as given and leave the result alone; the newer ones go through
  // scripting_screenlock, whose answer becomes the result. The version is tested at call time
  // because the name exists under both.
  if (dversion <= 107) {
    screenlock = value;
    return;
  }
  *returnint = scripting_screenlock(value);
}

static void pxc_preload_seq(int, int*, int*, int sequence) { check_seq_status(sequence); }

static void pxc_init(int, int*, int*, char* line) { figure_out(line); }

static void pxc_plux_can_walk_off_screen(int, int*, int*, int value) { walk_off_screen = value; }

static void pxc_set_smooth_follow(int, int*, int*, int value) {
  // Other numbers are ignored without a message and the setting stays as it was.
  if (value == 0 || value == 1) smooth_follow = value;
}

static void register_screen_builtins() {
  add_builtin("load_screen", pxc_load_screen);
  add_builtin("draw_screen", pxc_draw_screen);
  add_builtin("draw_background", pxc_draw_background);
  add_builtin("draw_hard_map", pxc_draw_hard_map);
  add_builtin("force_vision", pxc_force_vision);
  add_builtin("fill_screen", pxc_fill_screen);
  // The policy is passed because a single int would get `next_line`. The same holds for the names
  // below that pass -1, whose shape is one int or one char*.
  add_builtin("screenlock", pxc_screenlock, bad_args::result_minus_one);
  add_builtin("preload_seq", pxc_preload_seq);
  add_builtin("init", pxc_init, bad_args::result_minus_one);
  add_builtin("plux_can_walk_off_screen", pxc_plux_can_walk_off_screen, bad_args::result_minus_one);
  if (dversion <= 107) return;
  add_builtin("load_map", pxc_load_map);
  add_builtin("load_tile", pxc_load_tile);
  add_builtin("map_tile", pxc_map_tile);
  add_builtin("map_hard_tile", pxc_map_hard_tile);
  add_builtin("load_palette", pxc_load_palette);
  add_builtin("set_smooth_follow", pxc_set_smooth_follow, bad_args::result_minus_one);
}

// ---- Table filling --------------------------------------------------------------------

void pluxc_bindings_init() {
  // The registration functions test `dversion` while they run, so the version must be settled
  // before this call. Changing it later neither adds nor removes names, though some entries also
  // test it at each call.
  register_sprite_builtins();
  register_screen_builtins();
  register_text_builtins();
  register_game_builtins();
  register_sound_builtins();
}

// The records are copies held by the interpreter's table, which the engine's
// shutdown empties right after this; the entries themselves hold nothing.
void pluxc_bindings_quit() {}

// ---- Text, pictures and waiting ----

// Numbers worked out in 64 bits come back into the int range saturated.
static int clamp_to_int(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

// The player's sprite number; pxc_say_stop clears this sprite's text along with the speaker's.
static constexpr int PLAYER = 1;
// How long fade_down waits for the picture to go black.
static constexpr Uint32 FADE_DOWN_MS = 1000;

// A text can belong to the screen instead of a sprite, so TEXT_OWNER_SCREEN is accepted besides
// the usable sprite numbers.
static bool speaker_ok(int sprite) { return sprite == TEXT_OWNER_SCREEN || sprite_number_ok(sprite); }

// The text a say built-in shows: translated (a leading colour mark is kept
// out of the translation) and with the script's variables expanded.
static std::string prepared_text(int script, const char* text) {
  const std::string_view source(text);
  std::string shown;
  // A colour mark is the backquote and the character after it. For "`4Hello" the first two
  // characters are set aside, "Hello" is translated and the mark is put back in front. The size
  // test keeps a lone backquote out of this branch, since it has no second character.
  if (source.size() > 1 && source[0] == '`') {
    shown = std::string(source.substr(0, 2)) +
            i18n_translate(pluxc_script_name(script), pluxc_script_line(script), source.substr(2));
  } else {
    shown = i18n_translate(pluxc_script_name(script), pluxc_script_line(script), source);
  }
  // Variables are expanded after the translation, so the lookup is made with the text as it stands
  // in the script. The other way round, each value of a variable would make a different text to
  // translate.
  decipher_string(shown, script);
  return shown;
}

// A text said by `sprite`; its number, 0 when none could be made.
static int make_said_text(int script, const char* text, int sprite) {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "💬 [PluxC] %s:%d:%s(\"%s\", %d)", pluxc_script_name(script),
               pluxc_script_line(script), cur_funcname.c_str(), text, sprite);
  // An invalid speaker is reported but does not stop the call; say_text still gets the number and
  // decides whether a text is made.
  if (!speaker_ok(sprite))
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "❌ [PluxC] %s:%d:%s(\"%s\", %d): %d is not a valid sprite",
                 pluxc_script_name(script), pluxc_script_line(script), cur_funcname.c_str(), text, sprite, sprite);
  // The prepared string is a temporary that lives until the end of this statement, so its c_str()
  // is valid during the call and must not be kept after it.
  return say_text(prepared_text(script, text).c_str(), sprite, script);
}

// A screen text at (x, y); its number, 0 when none could be made.
static int make_placed_text(int script, const char* text, int x, int y) {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "💬 [PluxC] %s:%d:%s(\"%s\", %d, %d)", pluxc_script_name(script),
               pluxc_script_line(script), cur_funcname.c_str(), text, x, y);
  return say_text_xy(prepared_text(script, text).c_str(), x, y, script);
}

// True tells the caller to return at once. The script then goes on without waiting and with its
// result unchanged.
static bool silent_sprite_zero(int sprite) {
  if (sprite != 0) return false;
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "💬 [PluxC] say_stop: Sprite 0 can talk? Yeah, didn't think so.");
  return true;
}

// The script waits until text `text` goes. Without a text nothing would
// resume it, and going on at once would let a loop of such says spin within
// one frame, so it then waits for the next frame.
static void wait_for_text(int script, int* yield, int text) {
  // Taken once and used for whichever wake-up is set below, so both paths resume the same script.
  const script_ticket waiting = scripting_ticket(script);
  if (text != 0)
    spr[text].say_stop_callback = waiting;
  else
    scripting_resume_next_frame(waiting);
  *yield = 1;
}

static void pxc_say(int script, int*, int* returnint, char* text, int sprite) {
  if (silent_sprite_zero(sprite)) return;
  // A sprite's earlier text is removed before the new one is made. Texts owned by the screen are
  // not cleared here, so a new one does not push out those already showing.
  if (sprite != TEXT_OWNER_SCREEN) kill_text_owned_by(sprite);
  *returnint = make_said_text(script, text, sprite);
}

static void pxc_say_stop(int script, int* yield, int* returnint, char* text, int sprite) {
  if (silent_sprite_zero(sprite)) return;
  // Both clearing calls must come before the text is made. When the speaker is the player,
  // clearing afterwards would remove the new text as well.
  kill_text_owned_by(sprite);
  kill_text_owned_by(PLAYER);
  kill_returning_stuff(script);
  const int made = make_said_text(script, text, sprite);
  *returnint = made;
  // Recorded even when no text could be made; in that case wait_for_text gets 0 and the script
  // waits one frame.
  play.last_talk = script;
  wait_for_text(script, yield, made);
}

static void pxc_say_stop_npc(int script, int* yield, int* returnint, char* text, int sprite) {
  // While the sprite is still showing a text, the call answers 0 and does not yield, so the script
  // goes straight on. That is the difference from say_stop, which replaces the text on show.
  if (text_owned_by(sprite)) {
    *returnint = 0;
    return;
  }
  kill_returning_stuff(script);
  wait_for_text(script, yield, make_said_text(script, text, sprite));
}

static void pxc_say_xy(int script, int*, int* returnint, char* text, int x, int y) {
  // Does not yield: the text appears and the script carries on with the next statement.
  kill_returning_stuff(script);
  *returnint = make_placed_text(script, text, x, y);
}

static void pxc_say_stop_xy(int script, int* yield, int*, char* text, int x, int y) {
  kill_returning_stuff(script);
  const int made = make_placed_text(script, text, x, y);
  // `made` is 0 when there is no text, and sprite 0 must not be marked in its place.
  if (made != 0) spr[made].live = 1;
  play.last_talk = script;
  wait_for_text(script, yield, made);
}

static void pxc_wait(int script, int* yield, int*, int ms) {
  // Comes before the new callback is added, so the clearing cannot touch the wake-up this call is
  // about to set.
  kill_returning_stuff(script);
  *yield = 1;
  // A number other than 0 means the wake-up is booked, due after `ms` with a random part of 0. The
  // yield is already set above, so the script is suspended whether or not this succeeds.
  if (scripting_add_callback("", ms, 0, script) != 0) return;
  // Nothing will wake the script, which waits until it is killed: going on
  // would let a wait loop spin within one frame for ever.
  if (scripting_first_unwakeable_wait(pluxc_script_name(script), pluxc_script_line(script)))
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                 "❗ [PluxC] %s:%d: wait(%d): no free callback, the script stays suspended", pluxc_script_name(script),
                 pluxc_script_line(script), ms);
}

static void pxc_wait_for_button(int script, int* yield, int*) {
  scripting_wait_for_button(script);
  *yield = 1;
}

// Clears the flag and nothing more; no script is resumed from here.
static void pxc_stop_wait_for_button(int, int*, int*) { wait4b.active = 0; }

// The last int is not used, but it has to stay in the signature: it makes the record ask for a
// char* and two ints, so scripts must still pass it.
static void pxc_show_bmp(int script, int* yield, int*, char* file, int show_map_dot, int) {
  scripting_show_bmp(file, show_map_dot, script);
  *yield = 1;
}

static void pxc_copy_bmp_to_screen(int, int*, int*, char* file) {
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🎨 copying BMP");
  copy_bmp(file);
}

static void pxc_fade_down(int script, int* yield, int*) {
  // A fade up in progress wins and the fade down is not started. The script still waits, because
  // the clock and the ticket below are set in both cases.
  if (process_upcycle) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                "🌙 [PluxC] %s:%d: fade_down() called during fade_up(), ignoring fade_down()", pluxc_script_name(script),
                pluxc_script_line(script));
  } else {
    process_downcycle = 1;
  }
  // With thisTickCount at 8000 the clock is set to 9000.
  cycle_clock = thisTickCount + FADE_DOWN_MS;
  // There is room for one waiting script, so a later fade by another script takes the place of
  // this one.
  cycle_script = scripting_ticket(script);
  *yield = 1;
}

static void pxc_fade_up(int script, int* yield, int*) {
  // The opposite of fade_down's rule: here the new fade cancels the running one. Between them, the
  // two built-ins never leave both cycle flags set.
  if (process_downcycle) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "🌙 [PluxC] %s:%d: fade_up() called during fade_down(), forcing fade_up()",
                pluxc_script_name(script), pluxc_script_line(script));
    process_downcycle = 0;
  }
  process_upcycle = 1;
  cycle_script = scripting_ticket(script);
  *yield = 1;
}

static void pxc_stop_entire_game(int, int*, int*, int flag) { scripting_stop_entire_game(flag); }

// This family has no version test, so its names exist under the older and the newer rules alike.
static void register_text_builtins() {
  add_builtin("say", pxc_say);
  add_builtin("say_stop", pxc_say_stop);
  add_builtin("say_stop_npc", pxc_say_stop_npc);
  add_builtin("say_xy", pxc_say_xy);
  add_builtin("say_stop_xy", pxc_say_stop_xy);
  add_builtin("wait", pxc_wait);
  add_builtin("wait_for_button", pxc_wait_for_button);
  add_builtin("stop_wait_for_button", pxc_stop_wait_for_button);
  // A correct show_bmp always leaves the script waiting; with `suspend` a call whose arguments do
  // not fit makes it yield as well.
  add_builtin("show_bmp", pxc_show_bmp, bad_args::suspend);
  add_builtin("copy_bmp_to_screen", pxc_copy_bmp_to_screen);
  add_builtin("fade_down", pxc_fade_down);
  add_builtin("fade_up", pxc_fade_up);
  // One int would get `next_line` by default, so the -1 has to be named.
  add_builtin("stop_entire_game", pxc_stop_entire_game, bad_args::result_minus_one);
}

// ---- Player, items, scripts and game control ----

static void pxc_add_item(int, int*, int*, char* name, int seq, int frame) { add_item(name, seq, frame, ITEM_REGULAR); }
// Items and magic share add_item and are told apart by its last argument, as the inventory calls
// below tell them apart by their first.
static void pxc_add_magic(int, int*, int*, char* name, int seq, int frame) { add_item(name, seq, frame, ITEM_MAGIC); }
static void pxc_kill_this_item(int, int*, int*, char* name) { kill_item_script(name); }
static void pxc_kill_this_magic(int, int*, int*, char* name) { kill_mitem_script(name); }

// The caller yields after the kill in every case, and its result has already been set to 0 by
// then.
static void pxc_kill_cur_item(int, int* yield, int* returnint) {
  *returnint = 0;
  kill_cur_item();
  *yield = 1;
}

static void pxc_kill_cur_magic(int, int* yield, int* returnint) {
  *returnint = 0;
  kill_cur_magic();
  *yield = 1;
}

static void pxc_arm_weapon(int, int*, int*) { arm_weapon(); }
static void pxc_arm_magic(int, int*, int*) { arm_magic(); }
static void pxc_free_items(int, int*, int* returnint) { *returnint = inventory_free(ITEM_REGULAR); }
static void pxc_free_magic(int, int*, int* returnint) { *returnint = inventory_free(ITEM_MAGIC); }
static void pxc_count_item(int, int*, int* returnint, char* name) { *returnint = inventory_count(ITEM_REGULAR, name); }
static void pxc_count_magic(int, int*, int* returnint, char* name) { *returnint = inventory_count(ITEM_MAGIC, name); }
static void pxc_get_item(int, int*, int* returnint, char* name) { *returnint = inventory_find(ITEM_REGULAR, name); }
static void pxc_get_magic(int, int*, int* returnint, char* name) { *returnint = inventory_find(ITEM_MAGIC, name); }

static void pxc_compare_weapon(int, int*, int* returnint, char* name) {
  *returnint = scripting_armed_is(ITEM_REGULAR, pcur_weapon, name);
}

static void pxc_compare_magic(int, int*, int* returnint, char* name) {
  // The older rules looked the armed magic's number up among the weapons.
  *returnint = scripting_armed_is(dversion <= 107 ? ITEM_REGULAR : ITEM_MAGIC, pcur_magic, name);
}

static void pxc_add_exp(int script, int*, int*, int amount, int sprite) {
  if (!sprite_number_ok(sprite)) {
    report_invalid_sprite(script, sprite);
    return;
  }
  // The version is read at each call here. The name exists under both sets of rules, and only the
  // function behind it changes.
  if (dversion <= 107)
    add_exp(amount, sprite);
  else
    add_exp_force(amount, sprite);
}

// Hands the script's number over and then suspends it. The strength of the shot is not this call's
// result; a script asks for it afterwards with get_last_bow_power.
static void pxc_activate_bow(int script, int* yield, int*) {
  scripting_activate_bow(script);
  *yield = 1;
}

static void pxc_get_last_bow_power(int, int*, int* returnint) { *returnint = bow.last_power; }

static void pxc_set_plux_speed(int, int*, int*, int speed) {
  // From version 108 on, a speed of 0 is ignored and the old speed stays; the older rules store
  // it.
  if (speed == 0 && dversion >= 108) return;
  pluxspeed = speed;
}

static void pxc_set_plux_base_push(int, int*, int*, int sequence) { plux_base_push = static_cast<unsigned>(sequence); }
static void pxc_push_active(int, int*, int*, int flag) { push_active = flag; }
static void pxc_set_keep_mouse(int, int*, int*, int flag) { set_keep_mouse(flag); }

static void pxc_set_button(int, int*, int*, int button, int action) { scripting_set_button(button, action); }

static void pxc_show_inventory(int, int*, int*) { show_inventory = 1; }
static void pxc_draw_status(int, int*, int*) { draw_status_all(); }

static void pxc_set_mode(int, int*, int* returnint, int new_mode) {
  // The result is read from `mode` after the call, so the script sees the mode now in force and
  // not simply the number it asked for.
  set_mode(new_mode);
  *returnint = mode;
}

static void pxc_spawn(int, int*, int* returnint, char* name) {
  // Written after the new script's statements, which set the result too.
  *returnint = scripting_spawn(name);
}

static void pxc_run_script_by_number(int, int*, int*, int slot, char* procedure) {
  scripting_run_proc(slot, procedure);
}

static void pxc_script_attach(int script, int*, int*, int sprite) {
  // Changes the owner recorded for the script, not the `script` field of the sprite. The number is
  // not limited to real sprites: after attaching to SCRIPT_SPRITE_PERSISTENT, owned_by_persistent
  // holds and draw_screen no longer stops the caller.
  if (scriptinfo* info = scripting_slot(script)) info->sprite = sprite;
}

static void pxc_kill_this_task(int script, int* yield, int*) {
  const scriptinfo* info = scripting_slot(script);
  // Noted before the caller is resumed, because the slot may hold a different script by the time
  // it is needed. Afterwards `info` is compared with null but never read through.
  const unsigned generation = info != nullptr ? info->generation : 0;
  // The answer is not needed: with no caller waiting, the script simply ends below.
  pluxc_resume_caller(script);
  // The resumed caller may have ended this script and the slot taken another.
  if (info != nullptr && scripting_slot_is(script, generation)) scripting_kill_script(script);
  *yield = 1;
}

static void pxc_set_callback_random(int script, int*, int* returnint, char* procedure, int min, int random) {
  const int callback = scripting_add_callback(procedure, min, random, script);
  // The older rules leave the result as it was, so a script sees the callback's number from
  // version 108 on.
  if (dversion >= 108) *returnint = callback;
}

static void pxc_callback_kill(int, int*, int*, int callback) {
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "☎️ setting callback random");
  scripting_kill_callback(callback);
}

static void pxc_make_global_int(int script, int*, int*, char* name, int value) {
  // The third argument is the scope: 0 is passed instead of the caller's number, which goes along
  // separately.
  pluxc_make_int(name, value, 0, script);
}
static void pxc_make_global_function(int, int*, int*, char* file, char* procedure) { make_function(file, procedure); }

static void pxc_var_used(int, int*, int* returnint) { *returnint = scripting_var_used(); }
static void pxc_scripts_used(int, int*, int* returnint) { *returnint = scripting_scripts_used(); }

static void pxc_save_game(int, int*, int*, int slot) { save_game(slot); }

// The script yields whether or not the load succeeded; the result tells the two apart only if the
// script runs again.
static void pxc_load_game(int script, int* yield, int* returnint, int slot) {
  *returnint = scripting_load_game(slot, script, "PluxC");
  *yield = 1;
}

static void pxc_game_exist(int, int*, int* returnint, int slot) { *returnint = game_exist(slot); }

static void pxc_restart_game(int, int* yield, int*) {
  game_restart();
  *yield = 1;
}

static void pxc_kill_game(int, int* yield, int*) {
  scripting_kill_game();
  *yield = 1;
}

static void pxc_set_save_game_info(int, int*, int*, char* text) { set_save_game_info(text); }

static void pxc_reset_timer(int, int*, int*) { scripting_reset_timer(); }

static void register_game_builtins() {
  add_builtin("add_item", pxc_add_item);
  add_builtin("add_magic", pxc_add_magic);
  add_builtin("kill_this_item", pxc_kill_this_item);
  add_builtin("kill_this_magic", pxc_kill_this_magic);
  add_builtin("kill_cur_item", pxc_kill_cur_item);
  add_builtin("kill_cur_magic", pxc_kill_cur_magic);
  add_builtin("arm_weapon", pxc_arm_weapon);
  add_builtin("arm_magic", pxc_arm_magic);
  add_builtin("free_items", pxc_free_items);
  add_builtin("free_magic", pxc_free_magic);
  // A count of 0 is a real answer, so unfitting arguments give -1 here and for magic, where a lone
  // char* would otherwise leave the old result standing.
  add_builtin("count_item", pxc_count_item, bad_args::result_minus_one);
  add_builtin("count_magic", pxc_count_magic, bad_args::result_minus_one);
  add_builtin("compare_weapon", pxc_compare_weapon);
  add_builtin("compare_magic", pxc_compare_magic);
  // Two ints would answer -1 by default. add_exp gives no result of its own, so unfitting
  // arguments leave the last one alone too.
  add_builtin("add_exp", pxc_add_exp, bad_args::next_line);
  add_builtin("activate_bow", pxc_activate_bow);
  add_builtin("get_last_bow_power", pxc_get_last_bow_power);
  add_builtin("set_plux_speed", pxc_set_plux_speed);
  add_builtin("push_active", pxc_push_active, bad_args::result_minus_one);
  add_builtin("set_keep_mouse", pxc_set_keep_mouse);
  add_builtin("set_button", pxc_set_button);
  add_builtin("draw_status", pxc_draw_status);
  add_builtin("set_mode", pxc_set_mode);
  add_builtin("spawn", pxc_spawn);
  add_builtin("run_script_by_number", pxc_run_script_by_number);
  add_builtin("script_attach", pxc_script_attach);
  add_builtin("kill_this_task", pxc_kill_this_task);
  add_builtin("set_callback_random", pxc_set_callback_random);
  add_builtin("make_global_int", pxc_make_global_int);
  add_builtin("scripts_used", pxc_scripts_used);
  add_builtin("save_game", pxc_save_game);
  add_builtin("load_game", pxc_load_game);
  add_builtin("game_exist", pxc_game_exist);
  add_builtin("restart_game", pxc_restart_game);
  add_builtin("kill_game", pxc_kill_game);
  add_builtin("reset_timer", pxc_reset_timer);
  if (dversion <= 107) return;
  add_builtin("get_item", pxc_get_item, bad_args::result_minus_one);
  add_builtin("get_magic", pxc_get_magic, bad_args::result_minus_one);
  add_builtin("set_plux_base_push", pxc_set_plux_base_push);
  add_builtin("show_inventory", pxc_show_inventory);
  add_builtin("callback_kill", pxc_callback_kill);
  add_builtin("make_global_function", pxc_make_global_function);
  add_builtin("var_used", pxc_var_used);
  add_builtin("set_save_game_info", pxc_set_save_game_info);
}

// ---- Sound, music, video and information ----

// playmidi names above this number ask for the track numbered past it.
static constexpr int CD_TRACK_BASE = 1000;
static constexpr int SHOW_CONSOLE_LOG_LEVEL = 2;

// The decimal number at the start of `text` (an optional sign, then digits),
// 0 when there is none; values past the int range saturate.
static int leading_decimal(const char* text) {
  // strtoll stops at the first character that is not a digit and saturates at its own limits; the
  // clamp then brings the number into int. "1003abc" gives 1003, "song.mid" gives 0 and
  // "99999999999" gives INT_MAX.
  const long long value = std::strtoll(text, nullptr, 10);
  return clamp_to_int(value);
}

static void pxc_playsound(int, int*, int* returnint, int sound, int min_hz, int random_hz, int sprite, int repeat) {
  *returnint = scripting_playsound(sound, min_hz, random_hz, sprite, repeat);
}

static void pxc_load_sound(int, int*, int*, char* file, int slot) {
  // With sound off nothing is loaded, and the script gets no sign of it.
  if (sound_on == 0) return;
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🔊 getting %s", file);
  CreateBufferFromWaveFile(file, slot);
}

static void pxc_sound_set_survive(int, int*, int*, int handle, int flag) {
  // A handle of 0 or less names no sound and is ignored. 0 is also what playsound answers when its
  // arguments do not fit, so a script can pass such a result on without harm. The volume and kill
  // calls below follow the same rule.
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
  // The base itself is not a track: "1000" is treated as a plain name, while "1003" is turned into
  // track 3 and asks for "3.mid". The name as written is passed on after this block in both cases.
  if (number > CD_TRACK_BASE) {
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "💿 playmidi - cd play command detected.");
    play_music_named((std::to_string(number - CD_TRACK_BASE) + ".mid").c_str());
  }
  play_music_named(name);
}

static void pxc_stopmidi(int, int*, int*) { StopMidi(); }
static void pxc_loopmidi(int, int*, int*, int flag) { loopmidi(flag); }
// Sets the flag and nothing else; neither this nor turn_midi_off starts or stops a tune from here.
static void pxc_turn_midi_on(int, int*, int*) { midi_active = 1; }
static void pxc_turn_midi_off(int, int*, int*) { midi_active = 0; }
static void pxc_play_mod_order(int, int*, int* returnint, int order) { *returnint = play_modorder(order); }
// Does nothing, but the name stays in the table so that a script calling it still finds a
// built-in.
static void pxc_stopcd(int, int*, int*) {}

static void pxc_playavi(int, int*, int*, char* file) { scripting_playavi(file); }
static void pxc_random(int, int*, int* returnint, int range, int base) { *returnint = scripting_random(range, base); }
static void pxc_math_abs(int, int*, int* returnint, int v) { *returnint = scripting_math_abs(v); }
static void pxc_math_sqrt(int, int*, int* returnint, int v) { *returnint = scripting_math_sqrt(v); }

static void pxc_math_mod(int, int*, int* returnint, int a, int b) {
  // Must come before the division, and the dereference further down relies on `b` not being 0. The
  // script keeps its previous result, the same as when the arguments do not fit.
  if (b == 0) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "🛑 [PluxC] math_mod() attempted to divide by zero");
    return;
  }
  *returnint = *scripting_math_mod(a, b);
}

// The box is given as left, top, right, bottom, and the answer is always 1 or 0. With six ints the
// default policy is `next_line`, so a call with too few arguments leaves the old result in place.
static void pxc_inside_box(int, int*, int* returnint, int x, int y, int left, int top, int right, int bottom) {
  *returnint = inside_box(x, y, rect{left, top, right, bottom}) ? 1 : 0;
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "📦 Inbox is int is %d and %d.  Nlist got %d.", *returnint, x, y);
}

static void pxc_get_date_day(int, int*, int* returnint) { *returnint = scripting_date_day(); }
static void pxc_get_date_month(int, int*, int* returnint) { *returnint = scripting_date_month(); }
static void pxc_get_date_year(int, int*, int* returnint) { *returnint = scripting_date_year(); }
static void pxc_get_time_real(int, int*, int* returnint) { *returnint = scripting_time_real(); }
static void pxc_get_time_game(int, int*, int* returnint) { *returnint = scripting_time_game(); }

static void pxc_get_version(int, int*, int* returnint) { *returnint = dversion; }
static void pxc_get_client_version(int, int*, int* returnint) { *returnint = SCRIPT_CLIENT_VERSION; }
static void pxc_get_client_fork(int, int*, int* returnint) { *returnint = SCRIPT_CLIENT_FORK; }
static void pxc_get_platform(int, int*, int* returnint) { *returnint = SCRIPT_PLATFORM; }
static void pxc_get_burn(int, int*, int* returnint) { *returnint = SCRIPT_BURN; }
static void pxc_get_truecolor(int, int*, int* returnint) { *returnint = truecolor; }

static void pxc_debug(int script, int*, int*, char* text) {
  // Converted before the variables are expanded, so the conversion applies to the script's own
  // text and not to the values put into it.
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
  // Debug logging is switched on before the console is shown.
  log_debug_on(SHOW_CONSOLE_LOG_LEVEL);
  pluxc_console_show();
}

static void register_sound_builtins() {
  add_builtin("playsound", pxc_playsound);
  add_builtin("load_sound", pxc_load_sound);
  // Two ints would answer -1 by default. These calls give no result, so unfitting arguments leave
  // the last one alone.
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
  // Replaces the default -1, which a script could take for a drawn number; the previous result
  // stays instead.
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
  // Matches the entry's own handling of a zero divisor, which leaves the result unchanged as well.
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
