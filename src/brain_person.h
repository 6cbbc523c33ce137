// The person brain (brain 16): stands or walks diagonally at random, each
// for a random while, takes damage and dies like the monsters. Never checks
// hardness beyond its own move.
#pragma once

void people_brain(int sprite);
// Picks the person's next action: standing (1) or walking (2).
void find_action(int sprite);
