// Placeholder module: drawing the choice menu.
#pragma once

// Draws the open menu onto the back buffer.
void game_choice_renderer_render();
