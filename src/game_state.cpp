// Placeholder bodies until the module lands.
#include "game_state.h"

void game_quit() {}
void game_init(int) {}
void set_mode(int) {}
