// Placeholder bodies until the module lands.
#include "sfx.h"

void sfx_init() {}
void sfx_quit() {}
