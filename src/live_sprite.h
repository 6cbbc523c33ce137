// Placeholder live sprite record: only what start-up sets.
#pragma once

#include <vector>

struct sp {
  int timing = 0;
};

// MAX_LIVE_SPRITES entries once the table is sized at start-up.
extern std::vector<sp> spr;
extern int last_sprite_created;
