// Placeholder module: declares what start-up calls.
#pragma once

int scripting_load_script(const char* filename, int sprite, int set_sprite);
int scripting_run_proc(int script, const char* proc);
void attach();
