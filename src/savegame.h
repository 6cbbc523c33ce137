// Placeholder module: the save-game entry that the end of a game calls.
#pragma once

// Credits the play time to slot `num`: 1, or 0 when the slot cannot be opened.
int add_time_to_saved_game(int num);
