// Turns touch drags anywhere on the screen into relative pointer motion.
#pragma once

#include <SDL.h>

class IOTouchDragAnywhere {
 public:
  // Placeholder until touch input lands: events pass through unchanged.
  void convert(SDL_Event*) {}
};
