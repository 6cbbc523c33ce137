// Frames of the choice menu as the game runs them: key presses and clicks
// through the input module, the frame's buttons sampled, the menu's logic
// and drawing, then the game clock moved by a fixed step.
#pragma once

#include <SDL.h>

#include <vector>

#include "game_choice.h"
#include "game_choice_renderer.h"
#include "game_state.h"
#include "input.h"
#include "update_frame.h"

namespace choice_test {

inline constexpr Uint32 FRAME_MS = 16;

struct Input {
  std::vector<SDL_Scancode> keys;  // pressed in this frame, released after it
  int mouse_y = 0;                 // vertical pointer motion of the frame
  bool click = false;              // left mouse button
};

inline const Input DOWN{{SDL_SCANCODE_DOWN}};
inline const Input UP{{SDL_SCANCODE_UP}};
inline const Input ATTACK{{SDL_SCANCODE_LCTRL}};

inline SDL_Event key_event(Uint32 type, SDL_Scancode sc) {
  SDL_Event ev{};
  ev.type = type;
  ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  ev.key.keysym.scancode = sc;
  return ev;
}

inline void frame(const Input& in = {}) {
  input_reset();
  for (SDL_Scancode sc : in.keys) {
    SDL_Event down = key_event(SDL_KEYDOWN, sc);
    input_update(&down);
  }
  if (in.click) {
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    input_update(&click);
  }
  // The application's mouse hook feeds the accumulator while a menu is open.
  if (game_choice.active) play.mouse += in.mouse_y;
  check_joystick();
  game_choice_logic();
  game_choice_renderer_render();
  for (SDL_Scancode sc : in.keys) {
    SDL_Event up = key_event(SDL_KEYUP, sc);
    input_update(&up);
  }
  thisTickCount += FRAME_MS;
}

// A press and, in the next frame, its release: the frame's buttons see a
// new press only after a frame without it.
inline void tap(const Input& in, int count = 1) {
  for (int i = 0; i < count; i++) {
    frame(in);
    frame();
  }
}

}  // namespace choice_test
