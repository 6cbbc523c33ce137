// Placeholder bodies until save games land: no slot can be opened.
#include "savegame.h"

bool sginfo = false;

void save_game(int) {}
int load_game(int) { return 0; }
int add_time_to_saved_game(int) { return 0; }
int load_game_small(int, char*, int*) { return 0; }
int game_exist(int) { return 0; }
void set_save_game_info(std::string_view) {}
std::string savegame_slot_description(int) { return {}; }
void savegame_set_wall_clock(time_t (*)()) {}
void savegame_reset() {}
