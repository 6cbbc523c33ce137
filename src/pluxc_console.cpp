// The PluxC console's state: the keyboard switch between console and game,
// and a ring of twenty edited lines. Typed lines are only kept, never run;
// nothing here draws or touches the game's key tables.
#include "pluxc_console.h"

#include <cstring>

#include "pluxc.h"

int console_active = 0;

static char history[PLUXC_CONSOLE_LINES][PLUXC_CONSOLE_LINE_SIZE];
static int cur_line = 0;

void pluxc_console_show() {
  SDL_StartTextInput();
  console_active = 1;
}

void pluxc_console_hide() {
  SDL_StopTextInput();
  console_active = 0;
}

static void key_press(SDL_Scancode scancode) {
  char* line = history[cur_line];
  switch (scancode) {
    case SDL_SCANCODE_RETURN:
      cur_line = (cur_line + 1) % PLUXC_CONSOLE_LINES;
      history[cur_line][0] = '\0';
      break;
    case SDL_SCANCODE_ESCAPE:
      pluxc_console_hide();
      break;
    case SDL_SCANCODE_BACKSPACE: {
      size_t length = std::strlen(line);
      if (length > 0) line[length - 1] = '\0';
      break;
    }
    case SDL_SCANCODE_DOWN:
      cur_line = (cur_line + 1) % PLUXC_CONSOLE_LINES;
      break;
    case SDL_SCANCODE_UP:
      cur_line = (cur_line + PLUXC_CONSOLE_LINES - 1) % PLUXC_CONSOLE_LINES;
      break;
    default:
      break;
  }
}

// Only the first byte of the typed text counts, and only printable ASCII:
// a multi-byte character would be cut into a broken sequence.
static void text_input(const char* text) {
  unsigned char typed = static_cast<unsigned char>(text[0]);
  if (typed < 0x20 || typed > 0x7e) return;
  char* line = history[cur_line];
  size_t length = std::strlen(line);
  if (length >= PLUXC_CONSOLE_LINE_SIZE - 1) return;
  line[length] = static_cast<char>(typed);
  line[length + 1] = '\0';
}

void pluxc_console_process_key(SDL_Event* ev) {
  if (ev == nullptr) return;
  if (ev->type == SDL_KEYDOWN)
    key_press(ev->key.keysym.scancode);
  else if (ev->type == SDL_TEXTINPUT)
    text_input(ev->text.text);
}

int pluxc_execute_one_liner(std::string_view) {
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "The PluxC console is inoperable for this release");
  return returnint;
}

void pluxc_console_reset() {
  if (console_active) pluxc_console_hide();
  for (char* line : history) line[0] = '\0';
  cur_line = 0;
}

int pluxc_console_current_line() { return cur_line; }

const char* pluxc_console_line(int line) {
  if (line < 0 || line >= PLUXC_CONSOLE_LINES) return "";
  return history[line];
}
