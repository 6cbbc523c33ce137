// The player brain: the frame's buttons turned into what sprite 1 does
// (damage taken, pushing, talk, weapon, magic, key and button scripts,
// walking and sliding along walls) and the bow record it aims and charges.
// Never draws and never checks hardness beyond the reads the sliding needs.
#pragma once

#include <SDL.h>

#include "scripting.h"

struct attackinfo_struct {
  int time;  // charge, 0..500
  int active;
  script_ticket script;  // resumed when the bow is released
  int hitme;             // charging runs
  int last_power;
  Uint32 wait;       // a diagonal aim holds until then
  Uint32 pull_wait;  // next charge step
};
extern attackinfo_struct bow;

void human_brain(int sprite);
// One frame of aiming and charging the drawn bow.
void process_bow(int sprite);
// The hardness at screen position (x, y) as the player meets it: a warp map
// sprite reads as free and is noted in `warp_editor_sprite`.
unsigned char get_hard_play(int x, int y);
// "PUSH" of every scripted sprite whose grown hard box holds the pusher.
void run_through_tag_list_push(int sprite);
// Back to the program-start bow record (tests).
void brain_human_reset();
