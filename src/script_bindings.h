// Engine-neutral script functions: the work behind a script call that does
// not depend on the script language, so that every language's tables reach
// the engine through the same rules. Never reads script arguments, never
// suspends a script and never logs a language's own message prefix; callers
// check the numbers they were handed before calling here unless a function
// says it checks them itself.
#pragma once

#include <optional>
#include <string>

#include "game_state.h"

struct editor_screen_tilerefs;

// What the information calls answer: this engine's line has always been
// fork 3, and its version "0.86" is read as a number times 100.
inline constexpr int SCRIPT_CLIENT_FORK = 3;
inline constexpr int SCRIPT_CLIENT_VERSION = 86;
inline constexpr int SCRIPT_PLATFORM = 0;
inline constexpr int SCRIPT_BURN = 1;
// Tile references a screen can hold: tileset slot x 128 + square.
inline constexpr int SCRIPT_MAX_TILE_INDEX = 5344;

// ---- Sound, music and video --------------------------------------------------

// With sound on: logs "getting FILE.." and loads FILE into sound slot SLOT;
// its result, 0 with sound off.
int scripting_load_sound(const char* file, int slot);
// Plays music FILE; 0.
int scripting_playmidi(const char* file);
// Sound slot SOUND at SPRITE's place (a number outside the sprite table
// places it nowhere); 0 with sound off or a slot outside 0..99.
int scripting_playsound(int sound, int min_hz, int random_hz, int sprite, int repeat);
// The video FILE of the Questlet played by the external player, music and
// repeating sounds stopped first.
void scripting_playavi(const char* file);

// ---- Sprites ------------------------------------------------------------------------

// True for a number of the sprite table other than 0.
bool scripting_sprite_ok(int sprite);
// Kills a checked SPRITE's scripts (or 1000's) and loads script NAME for
// it; its "MAIN" runs at once unless a screen's main is running (DEFERRED
// then says so) or the owner is 1000. The slot, 0 when it did not load.
int scripting_attach_script(int sprite, const char* name, bool* deferred);
// The Lua tables' form: the slot when "MAIN" ran, 0 when the script did not
// load, was kept for later or belongs to 1000; -1 with `scripting_error` set
// for a sprite number other than 1..last and 1000.
int scripting_sp_script(int sprite, const char* name);
// Arms a scripted move of a checked SPRITE; WAITING is the script its end
// resumes, 0 none.
void scripting_arm_move(int sprite, int direction, int limit, int ignore_hardness, int waiting);
// Hurts a checked SPRITE under the current rule set on behalf of script
// CALLER: damage, blood, and its "HIT" with the caller's sprite as enemy.
void scripting_hurt(int sprite, int damage, int caller);
// Stamps a checked SPRITE's hard box into the screen hardness.
void scripting_draw_hard_sprite(int sprite);
// Removes the shadows (brain 15) that follow SPRITE.
void scripting_kill_shadow(int sprite);
// A sprite made by a script, at its pictures' own size: its number, 0 when
// the table is full.
int scripting_create_sprite(int x, int y, int brain, int sequence, int frame);
// Starts the sound held in a checked SPRITE's `sound`, looping on the sprite.
void scripting_play_sprite_sound(int sprite);
// Sets `disabled` of every active sprite below the last one created.
void scripting_set_all_disabled(int disabled);
// The first active sprite from START on with BRAIN other than IGNORE, 0 none.
int scripting_sprite_with_brain(int brain, int ignore, int start);
// A random one of them, 0 none.
int scripting_rand_sprite_with_brain(int brain, int ignore);
// The custom value KEY of an active checked SPRITE, made 0 when new.
int& scripting_sp_custom(int sprite, const char* key);

// ---- Screens and the map ----------------------------------------------------------

// The current map square's override record, null when &player_map names none.
editor_sprite_override* scripting_current_square_overrides();
// Empties every map square's overrides.
void scripting_clear_editor_info();
// Square POSITION (1..96) of the current screen, null for another number.
editor_screen_tilerefs* scripting_screen_square(int position);
// Loads map square SQUARE (0..768) into the current screen; callers stamp
// the time the old one was left first.
void scripting_load_screen_square(int square);
void scripting_load_map(const char* screens_file, const char* index_file);
// Loads tileset slot SLOT (1..41) and keeps its name in the player record.
void scripting_load_tile(const char* file, int slot);
// Loads the palette of picture FILE and keeps its name; false when the
// picture could not be read (the name is kept all the same).
bool scripting_load_palette(const char* file);
void scripting_fill_screen(int index);
void scripting_draw_hard_map();
// Sets &vision, makes script SCRIPT persistent and builds the screen again.
void scripting_force_vision(int vision, int script);
// The 1.08 rule: 0 and 1 are stored; the lock.
int scripting_screenlock(int value);
void scripting_stop_entire_game(int flag);

// ---- Player, items and game control --------------------------------------------

// 1 when the slot of list TYPE (weapons and items, or magic) that engine
// variable ARMED (&cur_weapon or &cur_magic) names holds NAME.
int scripting_armed_is(item_type type, const int* armed, const char* name);
// Button BUTTON (counted from 1) does ACTION.
void scripting_set_button(int button, int action);
// Loads script NAME for sprite 1000 and runs its "MAIN": the slot, 0 none.
int scripting_spawn(const char* name);
int scripting_scripts_used();
int scripting_var_used();
void scripting_reset_timer();
// The waits of both languages arm these, for script SCRIPT.
void scripting_show_bmp(const char* file, int show_map_dot, int script);
void scripting_wait_for_button(int script);
void scripting_activate_bow(int script);
// Kills every script and callback, loads save slot SLOT and redraws the
// status; LANGUAGE names the caller in the message about a lost SCRIPT.
int scripting_load_game(int slot, int script, const char* language);
// Asks the main loop to end.
void scripting_kill_game();

// ---- Numbers and clocks --------------------------------------------------------------

// A number from BASE to BASE + RANGE - 1, both ends included.
int scripting_random(int range, int base);
int scripting_math_abs(int value);
int scripting_math_sqrt(int value);
// No value for a divisor of 0.
std::optional<int> scripting_math_mod(int a, int b);
int scripting_date_day();
int scripting_date_month();
int scripting_date_year();
// Minutes since midnight, local time.
int scripting_time_real();
// Minutes played, those not yet credited included.
int scripting_time_game();
