// Placeholder bodies until the module lands.
#include "bgm.h"

void bgm_init() {}
void bgm_quit() {}
