// Owns the making and drawing of text sprites: spoken lines, screen texts and
// floating numbers (brain 8), their life time, their placement above the
// speaker, colour codes, the outlined wrapped rendering and its cache.
// Never moves a text after it is made (the text brain does) and never
// removes one (the frame update and the sprite table do).
#pragma once

// The number that stands for the screen as owner of a text.
inline constexpr int TEXT_OWNER_SCREEN = 1000;

// A text sprite at (mx, my) owned by `sprite_owner` on behalf of `script`;
// lives 77 ms a character, at least 2700 ms. Its number, or 0 when the sprite
// table is full. `text` is final: callers translate and expand beforehand.
int add_text_sprite(const char* text, int script, int sprite_owner, int mx, int my);
// Said by `sprite_owner` (a live sprite, or 1000 for the screen): placed
// above the speaker's picture, else at (100, 100). The text sprite or 0.
int say_text(const char* text, int sprite_owner, int script);
// A screen text at a fixed position, owned by 1000. The text sprite or 0.
int say_text_xy(const char* text, int mx, int my, int script);

// Draws text sprite `sprite` onto the back buffer; `brightness` is the
// display's (256 = full). The rendered picture is kept on the sprite and
// drawn anew only when its colour changes.
void text_draw(int sprite, double brightness);
