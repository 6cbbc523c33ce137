// The generated sample played in this process: the game started on a fresh
// copy of the sample with a fixed-step clock and a fixed seed, a test's body
// run between start-up and shutdown, and small helpers that step frames and
// hold keys. Never presents a frame or waits on the wall clock.
#pragma once

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AppAmbrel.h"
#include "game_state.h"
#include "harness.h"
#include "live_sprite.h"
#include "sample_game.h"

namespace sample_play {

namespace fs = std::filesystem;

inline fs::path story_dir() { return fs::path(QUODDLE_SOURCE_DIR) / "tools" / "story"; }

// The game whose start-up runs `body` and then ends the loop.
class PlayApp : public AppAmbrel {
 public:
  explicit PlayApp(std::function<void(PlayApp&)> body) : body_(std::move(body)) {}
  void init() override {
    AppAmbrel::init();
    body_(*this);
    run = 0;
  }
  // One main-loop pass, or nothing once the game has quit.
  void frame() {
    if (run) one_iter();
  }
  // Frames until `done` holds or `limit` frames have passed; whether it held.
  bool frames_until(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && run; i++) {
      if (done()) return true;
      one_iter();
    }
    return done();
  }

 private:
  std::function<void(PlayApp&)> body_;
};

inline int player_square() { return pplayer_map != nullptr ? *pplayer_map : 0; }

// The title has passed and the hero walks the first screen.
inline bool in_play() { return mode == MODE_PLAY && spr[1].active && spr[1].brain == 1; }

inline void key(SDL_Scancode scancode, bool down) {
  SDL_Event ev{};
  ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.key.keysym.scancode = scancode;
  ev.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  SDL_PushEvent(&ev);
}

// A key pressed for two frames and let go.
inline void tap(PlayApp& app, SDL_Scancode scancode) {
  key(scancode, true);
  app.frame();
  app.frame();
  key(scancode, false);
  app.frame();
}

// The first live sprite after the hero with `brain` whose picture is `seq`
// (any when 0).
inline int sprite_with(int brain, int seq = 0) {
  for (int i = 2; i <= last_sprite_created; i++)
    if (spr[i].active && spr[i].brain == brain && (seq == 0 || spr[i].pseq == seq)) return i;
  return 0;
}

// Whether `list` (of `count` slots) holds the entry `name`.
inline bool has_item(const item_struct* list, int count, const char* name) {
  for (int i = 0; i < count; i++)
    if (list[i].active && std::strcmp(list[i].name, name) == 0) return true;
  return false;
}

// Plays the sample written into `root` with `body`, with the game's options
// `extra` (a Questlet, "-d" to hear debug messages) besides the headless
// ones; the exit status of the game. The game sets the log priorities itself.
inline int play_sample(const harness::TempDir& root, std::function<void(PlayApp&)> body,
                       const std::vector<std::string>& extra = {}) {
  sample::write_sample_game(root.path(), story_dir());
  game_set_fixed_seed(1);
  app_set_fixed_step(16, false);
  PlayApp app(std::move(body));
  std::vector<std::string> args = {"quoddle", "-w", "-s", "-j", "-i", "-r", root.str()};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return app.SDL_main(static_cast<int>(argv.size()) - 1, argv.data());
}

// Frames enough for the title's waits (3.2 s of game time at 16 ms a frame).
inline constexpr int TITLE_FRAMES = 600;

}  // namespace sample_play
