// Placeholder: the debug interface is not built yet.
#include "debug_imgui.h"

void dbg_imgui_process_event(SDL_Event*) {}
