// Placeholder until the choice menu lands.
#include "game_choice.h"

game_choice_struct game_choice;

void game_choice_logic() {}
