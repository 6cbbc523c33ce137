// Owns the save-game record "save%d.dat": its byte layout, the order in which
// saving and loading work and what a load rebuilds, the crediting of play
// time to the slot used last, and the slot descriptions of the slot menus.
// Never decides where slot files live (the path module does) and never
// leaves a half-read record in the player state.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

// Size of every slot file.
inline constexpr int SAVEGAME_FILE_SIZE = 326048;
// Bytes of the description that `load_game_small` hands back (NUL at 195).
inline constexpr int SAVEGAME_INFO_SIZE = 196;

// True once a script has set `save_game_info`; false describes saves by
// their local date and time.
extern bool sginfo;

// Writes slot `num`. A failure is reported on stderr ("Cannot save game").
void save_game(int num);
// Loads slot `num` and rebuilds the game around it: 1, or 0 when the slot
// cannot be read (the armed items are disarmed and the music stopped anyway).
int load_game(int num);
// Credits the play time since `time_start` to the minutes stored in slot
// `num`: 1, or 0 when the slot cannot be read.
int add_time_to_saved_game(int num);
// A slot's description (SAVEGAME_INFO_SIZE bytes into `line`) and minutes
// played: 1, or 0 when the slot cannot be read.
int load_game_small(int num, char* line, int* mytime);
// 1 when slot `num` has a file that can be opened for reading.
int game_exist(int num);

// The PluxC built-in: the template (at most 199 characters) and `sginfo` set.
void set_save_game_info(std::string_view text);
// The Lua form: the template only; `sginfo` stays as it is.
void savegame_store_info(std::string_view text);
// The translated "Slot %d - %d:%02d - %s", or "Slot %d - Empty" for a slot
// that cannot be read: the line of a slot menu.
std::string savegame_slot_description(int num);

// Back to the program-start values of this module's state.
void savegame_reset();
