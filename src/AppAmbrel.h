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
