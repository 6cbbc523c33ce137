// Script manager: owns the script engines, the script slots, the variable table
// binding and the timed callbacks. Never interprets script text itself.
#pragma once

// Program-wide switches set while the game data loads.
extern int pluxc_enabled;
extern int pluxlua_enabled;

int scripting_load_script(const char* filename, int sprite, int set_sprite);
int scripting_run_proc(int script, const char* proc);
void attach();
