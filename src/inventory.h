// Placeholder module: the inventory screen's frame step.
#pragma once

// One frame of the inventory screen.
void process_item();

// Script slots of the armed weapon and magic, 0 = none; the player brain
// runs their "USE".
extern int weapon_script;
extern int magic_script;
