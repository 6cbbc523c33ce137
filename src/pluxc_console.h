// Placeholder module: the PluxC console's state and entry points that the
// application's event handler calls. Inactive until the console lands: it is
// never shown unless a hot key or a script shows it, and it ignores keys.
#pragma once

#include <SDL.h>

// 1 while the console is shown and takes the keyboard from the game.
extern int console_active;

void pluxc_console_show();
void pluxc_console_hide();
void pluxc_console_process_key(SDL_Event* ev);
