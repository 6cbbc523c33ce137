// Placeholder bodies until the module lands.
#include "pluxini.h"

void pluxini_init(int) {}
void pluxini_quit() {}
void load_batch(bool) {}
