// Placeholder module: the status bar's entry points and the displayed life
// that the mode machine sets; nothing is drawn until the status bar lands.
#pragma once

// Life as the status bar shows it.
extern int flife;

void draw_status_all();
void update_status_all();
void drawscreenlock();
