// Turns a drag of the first touch finger anywhere on the screen into held
// arrow keys, pushed into SDL's queue as ordinary key events. Owns only the
// tracked finger and the arrows it holds; never reads game state.
#pragma once

#include <SDL.h>

class IOTouchDragAnywhere {
 public:
  // The finger-down event of the tracked finger (type 0 until one went down).
  SDL_TouchFingerEvent anchor{};
  bool up = false;
  bool down = false;
  bool left = false;
  bool right = false;

  void convertInput(SDL_Event* ev);
};
