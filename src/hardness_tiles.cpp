// Placeholder bodies until the module lands.
#include "hardness_tiles.h"

void load_hard() {}
