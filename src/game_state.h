// Placeholder module: declares what start-up and shutdown call.
#pragma once

void game_quit();
void game_init(int version);
void set_mode(int new_mode);
