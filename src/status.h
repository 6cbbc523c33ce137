// Owns the status bar: the displayed counters and their drawing into the
// background buffer, the 100 ms counting update with its level-up, magic
// charge and death triggers, and the screen lock marks. Never writes the
// player's real statistics except the magic charge, the experience a level
// takes, and sprite 1's fighting values.
#pragma once

// Displayed values; they count toward the real ones in update_status_all.
extern int flife, flifemax, fexp, fraise, fstrength, fdefense, fmagic, fgold;
// Magic gauge percent last drawn.
extern int last_magic_draw;

// Redraws the whole status area and resets the displayed values to the
// real ones.
void draw_status_all();
// The 100 ms update (while &update_status is 1).
void update_status_all();
// The two lock marks over the borders, on the back buffer.
void drawscreenlock();

void draw_num(int mseq, const char* nums, int mx, int my);
void draw_bar(int life, int seqman);
void draw_mgauge(int percent);
void draw_exp();
void draw_strength();
void draw_defense();
void draw_magic();
void draw_gold();
void draw_level();
void draw_health();
void draw_icons();
