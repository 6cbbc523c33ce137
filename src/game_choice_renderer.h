// Draws the open choice menu (frame, title, options, arrows) onto the back
// buffer. Never changes the menu's selection or paging (game_choice does).
#pragma once

// Draws the open menu onto the back buffer; nothing when it is closed.
void game_choice_renderer_render();
