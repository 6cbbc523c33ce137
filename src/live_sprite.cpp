// Placeholder live sprite table.
#include "live_sprite.h"

std::vector<sp> spr;
int last_sprite_created = 0;
