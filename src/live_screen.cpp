// Placeholder bodies until the module lands.
#include "live_screen.h"

void live_screen_init() {}
