// Placeholder module: the bow record that the frame update's housekeeping
// marks while the bow is drawn.
#pragma once

#include <SDL.h>

struct attackinfo_struct {
  int time;
  int active;
  int script;
  int hitme;
  int last_power;
  Uint32 wait;
  Uint32 pull_wait;
};
extern attackinfo_struct bow;
