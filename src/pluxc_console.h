// The PluxC console: whether it holds the keyboard, and the ring of typed
// lines it edits. It never runs what is typed (its one execution entry only
// answers that it cannot) and never draws; the debug interface shows it.
#pragma once

#include <SDL.h>

#include <string_view>

// 1 while the console is shown and takes the keyboard from the game.
extern int console_active;

inline constexpr int PLUXC_CONSOLE_LINES = 20;
// Bytes of one line including its NUL.
inline constexpr int PLUXC_CONSOLE_LINE_SIZE = 255;

void pluxc_console_show();
void pluxc_console_hide();
// Edits the line ring from a key press or a text input event.
void pluxc_console_process_key(SDL_Event* ev);
// Back to the state of a fresh start: hidden, every line empty, line 0 edited.
void pluxc_console_reset();
// Logs that the console cannot run lines; gives back returnint unchanged.
int pluxc_execute_one_liner(std::string_view line);

// The ring as it stands: the line being edited and any line's text.
int pluxc_console_current_line();
const char* pluxc_console_line(int line);
