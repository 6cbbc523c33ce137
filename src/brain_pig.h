// The pig brain (brain 4): wanders diagonally and oinks, never follows,
// and on its death turns itself into the generic death animation. Never
// checks hardness beyond its own move.
#pragma once

void pig_brain(int sprite);
