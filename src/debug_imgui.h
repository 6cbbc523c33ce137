// The debug interface drawn over the game.
#pragma once

#include <SDL.h>

// Gives one SDL event to the debug interface; a no-op until it has started.
void dbg_imgui_process_event(SDL_Event* ev);
