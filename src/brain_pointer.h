// The pointer brain (brain 13): a sprite the direction keys move, whose
// attack button or mouse click runs "CLICK" of the clickable sprite under
// it. Never moves the pointer by the mouse (the input module does).
#pragma once

void mouse_brain(int sprite);
// The click of pointer `sprite`; `special` stops at the first sprite under
// it and plays the missed-click sound when there is none.
void run_through_mouse_list(int sprite, int special);
