// Placeholder body until the choice menu lands: nothing is drawn.
#include "game_choice_renderer.h"

void game_choice_renderer_render() {}
