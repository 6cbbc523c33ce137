// Draws the open choice menu (frame, title, options, arrows) onto the back
// buffer from the layout that the menu's logic left in `game_choice`. Never
// changes the selection or the paging; only the working y of the options
// moves while they are drawn.
#include "game_choice_renderer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "game_choice.h"
#include "game_state.h"
#include "gfx.h"
#include "gfx_fonts.h"
#include "gfx_sprites.h"
#include "pluxini.h"
#include "rect.h"

namespace {
struct menu_piece {
  int frame, x, y;
};
}  // namespace

static constexpr int MENU_SEQUENCE = 30;
static constexpr menu_piece MENU_PIECES[] = {{2, 48, 44}, {3, 217, 86}, {4, 397, 45}};
static constexpr int LEFT_ARROW_SEQUENCE = 456;
static constexpr int RIGHT_ARROW_SEQUENCE = 457;
static constexpr int LEFT_ARROW_X = 126;
static constexpr int RIGHT_ARROW_X = 462;
// Where the arrows stand while the selected option is on no shown page.
static constexpr int ARROW_Y_UNSHOWN = 200;
// The arrows sit a little above the selected option's first line.
static constexpr int ARROW_RAISE = 4;
static constexpr int TITLE_BOTTOM = 400;
// A placed list keeps its title this far below its own top.
static constexpr int TITLE_BELOW_LIST = 15;
static constexpr int OPTION_BOTTOM = 435;

static constexpr SDL_Color SHADOW = {8, 14, 21, 255};
static constexpr SDL_Color WHITE = {255, 255, 255, 255};
static constexpr SDL_Color YELLOW = {255, 255, 2, 255};

// A frame of a sequence at (x, y); the SDL result of the copy.
static int blit_frame(int sequence_no, int frame, int x, int y, int* picture) {
  *picture = seq[sequence_no].frame[frame];
  SDL_Rect at{x, y, 0, 0};
  return IOGFX_backbuffer->blit(sprites_surface(*picture), nullptr, &at);
}

static void draw_frame() {
  check_seq_status(MENU_SEQUENCE);
  for (const menu_piece& piece : MENU_PIECES) {
    int picture = 0;
    if (blit_frame(MENU_SEQUENCE, piece.frame, piece.x, piece.y, &picture) < 0)
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🖍️ Could not draw sprite %d: %s", picture, SDL_GetError());
  }
}

// The wrapped, centred text in `colour` at `box` moved by (dx, dy); its height.
static int draw_text(const std::string& text, rect box, int dx, int dy, SDL_Color colour) {
  FONTS_SetTextColor(colour.r, colour.g, colour.b);
  rect_offset(&box, dx, dy);
  return print_text_wrap(text.c_str(), &box, 1, 0, FONT_DIALOG);
}

static SDL_Color title_colour() {
  const int code = game_choice.color;
  if (code >= 1 && code <= 15) return font_colors[code];
  return dversion >= 108 ? WHITE : YELLOW;
}

static void draw_title() {
  const std::string title(game_choice.buffer, strnlen(game_choice.buffer, sizeof game_choice.buffer));
  if (title.empty()) return;
  rect box{GAME_CHOICE_BOX_LEFT, GAME_CHOICE_DEFAULT_TOP, GAME_CHOICE_BOX_RIGHT, TITLE_BOTTOM};
  if (game_choice.newy != GAME_CHOICE_DEFAULT_Y) box.bottom = game_choice_placement() + TITLE_BELOW_LIST;
  draw_text(title, box, 0, 0, SHADOW);
  draw_text(title, box, 1, 1, title_colour());
}

// Draws the shown options and answers the height of the arrows.
static int draw_options() {
  game_choice_struct& g = game_choice;
  const int count = std::clamp(g.last, 0, GAME_CHOICE_MAX_OPTIONS);
  int arrow_y = ARROW_Y_UNSHOWN;
  for (int i = std::max(g.cur_view, 1); i <= std::min(g.cur_view_end, count); i++) {
    const std::string text(g.line[i], strnlen(g.line[i], GAME_CHOICE_LINE_SIZE));
    const rect box{GAME_CHOICE_BOX_LEFT, g.choices_y, GAME_CHOICE_BOX_RIGHT, OPTION_BOTTOM};
    draw_text(text, box, 0, 0, SHADOW);
    draw_text(text, box, -2, -2, SHADOW);
    const int height = draw_text(text, box, -1, -1, i == g.cur ? WHITE : YELLOW);
    if (i == g.cur) arrow_y = g.choices_y - ARROW_RAISE;
    g.choices_y += height;
  }
  return arrow_y;
}

// Like every sequence the engine shows, the arrows are loaded on first use.
static void draw_arrows(int y) {
  check_seq_status(LEFT_ARROW_SEQUENCE);
  check_seq_status(RIGHT_ARROW_SEQUENCE);
  const int frame = std::clamp(game_choice.curf, 1, GFX_FRAME_ENTRIES - 1);
  int picture = 0;
  blit_frame(LEFT_ARROW_SEQUENCE, frame, LEFT_ARROW_X, y, &picture);
  blit_frame(RIGHT_ARROW_SEQUENCE, frame, RIGHT_ARROW_X, y, &picture);
}

void game_choice_renderer_render() {
  if (!game_choice.active || IOGFX_backbuffer == nullptr) return;
  draw_frame();
  draw_title();
  draw_arrows(draw_options());
}
