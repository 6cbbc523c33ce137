// Owns the choice menu state `game_choice`: opening and closing the menu,
// moving the selection with the direction keys or the mouse, paging through
// options that do not fit, and handing the chosen number to the waiting
// script. Never draws (game_choice_renderer does) and never parses scripts
// (the script engines fill the record).
#pragma once

#include <SDL.h>

#include <string>

#include "scripting.h"

inline constexpr int GAME_CHOICE_MAX_OPTIONS = 20;   // options 1..20
inline constexpr int GAME_CHOICE_TITLE_SIZE = 3000;  // with its terminator
inline constexpr int GAME_CHOICE_LINE_SIZE = 101;    // with its terminator
inline constexpr int GAME_CHOICE_DEFAULT_Y = -5000;  // `newy`: the menu's own placement
// Placements are taken within +-this, far off the screen, so that the
// menu's sums of heights and positions stay in range.
inline constexpr int GAME_CHOICE_PLACEMENT_LIMIT = 100000;
inline constexpr int GAME_CHOICE_DEFAULT_TOP = 94;   // top of the options by default
inline constexpr int GAME_CHOICE_LIST_BOTTOM = 335;  // options are measured down to here
inline constexpr int GAME_CHOICE_BOX_LEFT = 184;     // the option and title box
inline constexpr int GAME_CHOICE_BOX_RIGHT = 463;

struct game_choice_struct {
  int active;                           // 1 while the menu is open
  script_ticket script;                 // resumed when an option is chosen
  char buffer[GAME_CHOICE_TITLE_SIZE];  // title, "" = none
  int color;                            // title colour: 1..15 an entry of font_colors, else the default
  char line[GAME_CHOICE_MAX_OPTIONS + 1][GAME_CHOICE_LINE_SIZE];  // option texts, 1..20 used
  int line_return[GAME_CHOICE_MAX_OPTIONS + 1];                   // number delivered per option
  int cur;                                                        // selected option, 1-based
  int last;                                                       // number of options
  int cur_view;                                                   // first option shown
  int cur_view_end;                                               // last option shown
  int page;
  int newy;       // top of the option list, GAME_CHOICE_DEFAULT_Y = default
  int choices_y;  // working y of the next option line
  int curf;       // arrow animation frame, 1..7
  Uint32 timer;   // game time of the next arrow frame
};

extern game_choice_struct game_choice;

// Zeroes the whole record and the menu's mouse accumulator in `play`.
void game_choice_clear();
// Opens the filled menu with `nb_choices` options (at most 20 are kept);
// `script` waits for the answer.
void game_choice_start(int script, int nb_choices);
void game_choice_stop();
// One frame of input and paging of the open menu; on a choice the number
// goes to &result and the waiting script is resumed.
void game_choice_logic();
// `newy` within GAME_CHOICE_PLACEMENT_LIMIT (the default placement stays).
int game_choice_placement();

// The translated name of game action `action` (a `buttons_actions` value)
// that an option naming a button shows.
std::string game_choice_action_name(int action);
