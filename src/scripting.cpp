// Script manager: owns the script engines, the script slots, the variable table
// binding and the timed callbacks. Never interprets script text itself.
#include "scripting.h"

int pluxc_enabled = 1;
int pluxlua_enabled = 0;

int scripting_load_script(const char*, int, int) { return 0; }
int scripting_run_proc(int, const char*) { return 0; }
void attach() {}
