// Placeholder module: the choice menu state that input reads. Only the field
// read so far; the menu itself lands with its own module.
#pragma once

struct game_choice_struct {
  int active = 0;  // 1 while the menu is open
};

extern game_choice_struct game_choice;

// One frame of input and paging of the open menu.
void game_choice_logic();
