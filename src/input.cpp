// Placeholder bodies until the module lands.
#include "input.h"

void input_init() {}
void input_quit() {}
void input_reset() {}
