// Owns the game step of one displayed frame and its input sampler: the
// order of everything within a frame, the 100 ms housekeeping and the
// script's wait for a button. Never implements a rule of its own beyond that
// order; every step belongs to the module it calls.
#pragma once

#include <SDL.h>

#include "scripting.h"

// A script waiting for a button press.
struct wait_for_button {
  script_ticket script;
  int button;  // the answer: 1..19, 12/14/16/18 the directions
  int active;
};
extern wait_for_button wait4b;

// One game step; draws into IOGFX_backbuffer and may set abort_this_flip.
void updateFrame();
// Samples keyboard and game controller into sjoy, handles the speed key and
// answers a waiting script.
void check_joystick();
// Back to the program-start values (tests).
void update_frame_reset();
