// The debug interface drawn over the game inside the display's GUI frame.
// Placeholder: it draws nothing until the debug windows exist.
#pragma once

#include <SDL.h>

// Gives one SDL event to the debug interface; a no-op until it has started.
void dbg_imgui_process_event(SDL_Event* ev);
// Draws the debug windows into the current GUI frame (debug mode only).
void dbg_imgui();
