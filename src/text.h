// Placeholder module: drawing one text sprite.
#pragma once

// Draws text sprite `sprite` onto the back buffer at display `brightness`.
void text_draw(int sprite, double brightness);
