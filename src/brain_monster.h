// The monster brains: the diagonal monster (brain 9), which pursues and
// attacks its target, and the lateral monster (brain 10), which wanders
// straight and leaves attacking to its script. Never checks hardness beyond
// its own move.
#pragma once

void pill_brain(int sprite);
void dragon_brain(int sprite);
// One step of brain 9's pursuit of its `target`.
void process_target(int sprite);
