// Placeholder bodies until the script manager lands.
#include "scripting.h"

int scripting_load_script(const char*, int, int) { return 0; }
int scripting_run_proc(int, const char*) { return 0; }
void attach() {}
