// The duck brain (brain 3): wanders diagonally and quacks; a hit takes its
// head off (the head flies away as its own sprite), a second hit on the
// headless body kills it. Never checks hardness beyond its own move.
#pragma once

void duck_brain(int sprite);
// Runs "DUCKDIE" of the sprite's script: 1 when it has one.
int check_for_duck_script(int sprite);
