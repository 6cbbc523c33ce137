// Graphics for benchmarks: a true-colour 640 x 480 display under the dummy
// video driver over an empty data root, started and stopped with the scope.
#pragma once

#include <cstdlib>

#include "app.h"
#include "gfx.h"
#include "harness.h"
#include "paths.h"

namespace bench_graphics {

class Session {
 public:
  Session() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    harness::make_data_root(root_.path());
    SDL_LogSetAllPriority(SDL_LOG_PRIORITY_ERROR);
    truecolor = 1;
    window_w = GFX_SCREEN_W;
    window_h = GFX_SCREEN_H;
    ok_ = paths_init("bench", root_.str().c_str(), nullptr) && gfx_init(true, true, "Tiles/Splash.bmp") == 0;
  }
  ~Session() {
    gfx_quit();
    paths_quit();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  bool ok() const { return ok_; }

 private:
  harness::TempDir root_;
  bool ok_ = false;
};

}  // namespace bench_graphics
