// Placeholder body until save games land: no slot can be opened.
#include "savegame.h"

int add_time_to_saved_game(int) { return 0; }
