// Placeholder: the debug interface is not built yet; both entry points
// return at once.
#include "debug_imgui.h"

void dbg_imgui_process_event(SDL_Event*) {}
void dbg_imgui() {}
