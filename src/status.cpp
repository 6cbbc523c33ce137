// Placeholder bodies until the status bar lands: nothing is drawn.
#include "status.h"

int flife = 0;

void draw_status_all() {}
void update_status_all() {}
void drawscreenlock() {}
