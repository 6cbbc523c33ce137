// Placeholder body until text sprites land: nothing is drawn.
#include "text.h"

void text_draw(int, double) {}
