// Owns the choice menu state `game_choice`: opening and closing the menu,
// moving the selection with the direction keys or the mouse, paging through
// options that do not fit, and handing the chosen number to the waiting
// script. Never draws (game_choice_renderer does) and never parses scripts.
// Script engines may fill the record directly, so every count, position and
// placement taken from it is brought into range before it indexes a table
// or enters a sum.
#include "game_choice.h"

#include <libintl.h>

#include <algorithm>
#include <cstring>

#include "game_state.h"
#include "gfx_fonts.h"
#include "input.h"
#include "rect.h"
#include "scripting.h"
#include "sfx.h"

game_choice_struct game_choice;

static constexpr int SELECT_EFFECT = 11;
static constexpr int CHOSEN_EFFECT = 17;
static constexpr int EFFECT_RATE = 22050;
// Pointer movement, in pixels, that moves the selection by one option.
static constexpr int MOUSE_STEP = 20;
// A centred list sits this much above the middle of its area.
static constexpr int CENTRED_LIFT = 20;
static constexpr int ARROW_FRAMES = 7;
static constexpr Uint32 ARROW_FRAME_MS = 100;

void game_choice_clear() {
  game_choice = game_choice_struct{};
  play.mouse = 0;
}

void game_choice_start(int script, int nb_choices) {
  game_choice.cur = 1;
  game_choice.active = 1;
  game_choice.page = 1;
  game_choice.cur_view = 1;
  game_choice.script = scripting_ticket(script);
  game_choice.last = std::clamp(nb_choices, 0, GAME_CHOICE_MAX_OPTIONS);
  if (SDL_SetRelativeMouseMode(SDL_TRUE) < 0)
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🐀 Relative mouse positionning not supported on this platform.");
}

void game_choice_stop() {
  game_choice.active = 0;
  SDL_SetRelativeMouseMode(SDL_FALSE);
  SDL_PumpEvents();
}

static int option_count() { return std::clamp(game_choice.last, 0, GAME_CHOICE_MAX_OPTIONS); }

int game_choice_placement() {
  return std::clamp(game_choice.newy, -GAME_CHOICE_PLACEMENT_LIMIT, GAME_CHOICE_PLACEMENT_LIMIT);
}

static void play_select() { SoundPlayEffect(SELECT_EFFECT, EFFECT_RATE, 0, 0, 0); }

// The height of option `option` wrapped into the menu's width, nothing drawn.
static int option_height(int option) {
  const char* text = game_choice.line[option];
  const std::string bounded(text, strnlen(text, GAME_CHOICE_LINE_SIZE));
  rect box{GAME_CHOICE_BOX_LEFT, game_choice.choices_y, GAME_CHOICE_BOX_RIGHT, GAME_CHOICE_LIST_BOTTOM};
  return print_text_wrap(bounded.c_str(), &box, 1, 1, FONT_DIALOG);
}

// Works out which options the page shows and where the list starts. The
// last option is never measured: it is shown whenever the one before fits.
// A page always holds at least its first option, however tall, so that
// paging forward to the selected option always ends.
static void measure_view(int count, int old) {
  game_choice_struct& g = game_choice;
  g.choices_y = g.newy == GAME_CHOICE_DEFAULT_Y ? GAME_CHOICE_DEFAULT_TOP : game_choice_placement();
  int y = g.choices_y;
  if (g.cur != old && g.cur >= g.cur_view && g.cur <= g.cur_view_end) play_select();
  int end = std::max(g.cur_view, count);
  for (int i = g.cur_view; i < count; i++) {
    y += option_height(i);
    if (y > GAME_CHOICE_LIST_BOTTOM) {
      end = std::max(i - 1, g.cur_view);
      break;
    }
  }
  g.cur_view_end = end;
  if (g.cur_view == 1 && end == count) g.choices_y += (GAME_CHOICE_LIST_BOTTOM - y) / 2 - CENTRED_LIFT;
}

// Wraps the selection around the ends and turns the page until the
// selected option is shown.
static void lay_out(int count, int old) {
  game_choice_struct& g = game_choice;
  g.cur_view = std::clamp(g.cur_view, 1, count);
  for (;;) {
    measure_view(count, old);
    if (g.cur > count) {
      play_select();
      g.cur = 1;
    } else if (g.cur < 1) {
      play_select();
      g.cur = count;
    }
    if (g.cur > g.cur_view_end) {
      g.cur_view = g.cur;
      g.page++;
    } else if (g.cur < g.cur_view) {
      g.cur_view = 1;
      g.page--;
    } else {
      return;
    }
  }
}

static void move_selection() {
  game_choice_struct& g = game_choice;
  if (sjoy.rightd) g.cur++;
  if (sjoy.downd) g.cur++;
  if (sjoy.upd) g.cur--;
  if (sjoy.leftd) g.cur--;
  if (play.mouse > MOUSE_STEP) {
    g.cur++;
    play.mouse = 0;
  } else if (play.mouse < -MOUSE_STEP) {
    g.cur--;
    play.mouse = 0;
  }
}

static void animate_arrows() {
  game_choice_struct& g = game_choice;
  if (g.timer < thisTickCount) {
    g.curf++;
    g.timer = thisTickCount + ARROW_FRAME_MS;
  }
  if (g.curf < 1 || g.curf > ARROW_FRAMES) g.curf = 1;
}

void game_choice_logic() {
  game_choice_struct& g = game_choice;
  if (!g.active) return;
  const int old = g.cur;
  const int count = option_count();
  move_selection();
  // A menu opened without options has nothing to select; it still answers.
  if (count > 0) lay_out(count, old);
  animate_arrows();
  if (!sjoy.button[ACTION_ATTACK] && !mouse1) return;
  mouse1 = 0;
  game_choice_stop();
  if (presult != nullptr) *presult = count > 0 ? g.line_return[g.cur] : 0;
  SoundPlayEffect(CHOSEN_EFFECT, EFFECT_RATE, 0, 0, 0);
  scripting_resume_ticket(g.script);
}

std::string game_choice_action_name(int action) {
  const char* name = "Error: not mapped";
  switch (action) {
    case ACTION_ATTACK:
      name = "Attack";
      break;
    case ACTION_TALK:
      name = "Talk/Examine";
      break;
    case ACTION_MAGIC:
      name = "Magic";
      break;
    case ACTION_INVENTORY:
      name = "Item Screen";
      break;
    case ACTION_MENU:
      name = "Main Menu";
      break;
    case ACTION_MAP:
      name = "Map";
      break;
    case ACTION_BUTTON7:
    case ACTION_BUTTON8:
    case ACTION_BUTTON9:
    case ACTION_BUTTON10:
      name = "Unused";
      break;
    case ACTION_DOWN:
      name = "Down";
      break;
    case ACTION_LEFT:
      name = "Left";
      break;
    case ACTION_RIGHT:
      name = "Right";
      break;
    case ACTION_UP:
      name = "Up";
      break;
    default:
      break;
  }
  return gettext(name);
}
