// Touch drag to arrow keys: finger 0 is tracked from where it went down; the
// distance from that anchor beyond a dead zone holds the arrows. Only pushes
// key events; never writes the key tables itself.
#include "IOTouchDragAnywhere.h"

// In SDL's normalised touch coordinates (0..1 over the touch surface).
static const float DRAG_DEAD_ZONE = 0.05f;

// Only type, state and scancode are set, like a bare key press.
static void push_key(bool pressed, SDL_Scancode scancode) {
  SDL_Event key{};
  key.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
  key.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  key.key.keysym.scancode = scancode;
  SDL_PushEvent(&key);
}

namespace {
struct Arrow {
  bool IOTouchDragAnywhere::*held;
  SDL_Scancode scancode;
};
}  // namespace

// The order in which arrows are pressed and released.
static const Arrow ARROWS[] = {
    {&IOTouchDragAnywhere::up, SDL_SCANCODE_UP},
    {&IOTouchDragAnywhere::down, SDL_SCANCODE_DOWN},
    {&IOTouchDragAnywhere::left, SDL_SCANCODE_LEFT},
    {&IOTouchDragAnywhere::right, SDL_SCANCODE_RIGHT},
};

void IOTouchDragAnywhere::convertInput(SDL_Event* ev) {
  if (ev->type == SDL_FINGERDOWN) {
    if (ev->tfinger.fingerId == 0) anchor = ev->tfinger;
    return;
  }
  if (ev->type != SDL_FINGERMOTION && ev->type != SDL_FINGERUP) return;
  bool tracked = anchor.type == SDL_FINGERDOWN && ev->tfinger.touchId == anchor.touchId &&
                 ev->tfinger.fingerId == anchor.fingerId;
  if (!tracked) return;

  IOTouchDragAnywhere wanted;
  if (ev->type == SDL_FINGERMOTION) {
    float dx = ev->tfinger.x - anchor.x;
    float dy = ev->tfinger.y - anchor.y;
    wanted.up = dy < -DRAG_DEAD_ZONE;
    wanted.down = dy > DRAG_DEAD_ZONE;
    wanted.left = dx < -DRAG_DEAD_ZONE;
    wanted.right = dx > DRAG_DEAD_ZONE;
  }
  for (const Arrow& arrow : ARROWS)
    if (wanted.*arrow.held && !(this->*arrow.held)) push_key(true, arrow.scancode);
  for (const Arrow& arrow : ARROWS)
    if (!(wanted.*arrow.held) && this->*arrow.held) push_key(false, arrow.scancode);
  for (const Arrow& arrow : ARROWS) this->*arrow.held = wanted.*arrow.held;
}
