// Program entry: one application object, its whole life, its exit status.
#include "AppAmbrel.h"
#include "str_util.h"

#ifndef QUODDLE_MAX_LIVE_SPRITES
#define QUODDLE_MAX_LIVE_SPRITES 300
#endif

extern const int MAX_LIVE_SPRITES = QUODDLE_MAX_LIVE_SPRITES;

int main(int argc, char** argv) {
  str_util_install_new_handler();
  App* app = new AppAmbrel();
  int status = app->SDL_main(argc, argv);
  delete app;  // runs the whole shutdown
  return status;
}
