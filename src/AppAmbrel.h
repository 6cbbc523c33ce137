// The game's application object: starts the game, handles events, runs one
// frame per main-loop pass and writes the legacy directory file.
#pragma once

#include "app.h"
#include "IOTouchDragAnywhere.h"

class AppAmbrel : public App {
 public:
  IOTouchDragAnywhere touchConv;

  AppAmbrel();
  ~AppAmbrel() override;

  void init() override;
  void input(SDL_Event* ev) override;
  void logic() override;

  // Rewrites "pluxtamberly.ini" (TRUE while playing, FALSE after).
  void writePluxtamberlyIni(bool playing);
};

// Test and tool hook: with the wait off, logic() runs frames back to back.
void app_set_frame_wait(bool on);
// Test and tool hook for repeatable runs: with `step_ms` above 0 the game
// clock's tick source is a counter that each logic() advances by `step_ms`
// (no frame-rate wait), and frames are shown only when `present` is true.
// A step of 0 gives the real clock back.
void app_set_fixed_step(Uint32 step_ms, bool present);
