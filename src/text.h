// Placeholder module: drawing one text sprite.
#pragma once

// Draws text sprite `sprite` onto the back buffer at display `brightness`.
void text_draw(int sprite, double brightness);

// Until text sprites land, the smallest form the brains need: a brain-8
// sprite with the text, its owner, its script and its life time.
int add_text_sprite(const char* text, int script, int sprite_owner, int mx, int my);
// Said by `sprite_owner` (a live sprite, or 1000 for the screen).
int say_text(const char* text, int sprite_owner, int script);
// At a fixed position, owned by the screen.
int say_text_xy(const char* text, int mx, int my, int script);
