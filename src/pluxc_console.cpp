// Placeholder bodies until the console lands: showing and hiding switch the
// keyboard between console and game; keys are not yet edited into lines.
#include "pluxc_console.h"

int console_active = 0;

void pluxc_console_show() {
  SDL_StartTextInput();
  console_active = 1;
}

void pluxc_console_hide() {
  SDL_StopTextInput();
  console_active = 0;
}

void pluxc_console_process_key(SDL_Event*) {}
