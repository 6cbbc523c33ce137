// quoddle-frames: runs the game headless for a fixed number of frames on a
// fixed-step clock and prints the state digest, so two runs can be compared.
// Takes the game's own options plus its own; never presents a frame.
//
//   quoddle-frames [game options] --frames N [--step MS] [--seed S]
//                  [--enter auto|N] [--key F:SCANCODE:down|up]... [--every K]
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "AppAmbrel.h"
#include "QuestLet.h"
#include "game_state.h"
#include "live_sprite.h"

#ifndef QUODDLE_MAX_LIVE_SPRITES
// Only a default: a build can define another capacity, which is how one source yields drivers of
// different sizes.
#define QUODDLE_MAX_LIVE_SPRITES 300
#endif
// Without extern a namespace-scope const has internal linkage in C++, and other source files could
// not link to it.
extern const int MAX_LIVE_SPRITES = QUODDLE_MAX_LIVE_SPRITES;

namespace {

struct KeyEvent {
  int scancode;
  bool down;
};

struct RunOptions {
  int frames = 1;
  Uint32 step = 16;
  uint32_t seed = 0;
  int every = 1;
  bool enter = false;
  int enter_square = 0;               // 0 = the lowest square with a screen
  // A multimap lets one frame have several keys, and those of the same frame keep their order from
  // the command line.
  std::multimap<int, KeyEvent> keys;  // by the frame they are queued before
};

// Accepts a number only if the whole text is used up and lies within min and max, so null, empty
// text and "12x" all fail. value may have been written even when the result is false.
bool parse_int(const char* text, long min, long max, long& value) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return *end == '\0' && value >= min && value <= max;
}

// "F:SCANCODE:down|up"
bool parse_key(const char* text, RunOptions& options) {
  std::string key_text = text != nullptr ? text : "";
  std::size_t first = key_text.find(':');
  // For "2:43:down" the colons are at 1 and 4, which gives "2", "43" and "down". With fewer than
  // two colons second ends up as npos and the text is refused.
  std::size_t second = first == std::string::npos ? first : key_text.find(':', first + 1);
  if (second == std::string::npos) return false;
  long frame = 0, scancode = 0;
  std::string state = key_text.substr(second + 1);
  if (!parse_int(key_text.substr(0, first).c_str(), 1, INT32_MAX, frame) ||
      !parse_int(key_text.substr(first + 1, second - first - 1).c_str(), 0, SDL_NUM_SCANCODES - 1, scancode) ||
      (state != "down" && state != "up"))
    return false;
  options.keys.emplace(static_cast<int>(frame), KeyEvent{static_cast<int>(scancode), state == "down"});
  return true;
}

// Takes this tool's options out of `args`; false on a malformed one.
bool take_options(std::vector<char*>& args, RunOptions& options) {
  // Collects what belongs to the game, in its original order and starting with the program name.
  std::vector<char*> rest;
  for (std::size_t i = 0; i < args.size(); i++) {
    std::string_view name = args[i];
    if (name.starts_with("--"))
      name.remove_prefix(2);
    else if (name.starts_with("-"))
      name.remove_prefix(1);
    else
      name = {};
    // Null after the last argument; the parsers reject that, so an option without its value is an
    // error.
    const char* value = i + 1 < args.size() ? args[i + 1] : nullptr;
    long number = 0;
    bool ok = true;
    if (name == "frames") {
      ok = parse_int(value, 1, INT32_MAX, number);
      options.frames = static_cast<int>(number);
    } else if (name == "step") {
      ok = parse_int(value, 1, 1000000, number);
      options.step = static_cast<Uint32>(number);
    } else if (name == "seed") {
      ok = parse_int(value, 0, UINT32_MAX, number);
      options.seed = static_cast<uint32_t>(number);
    } else if (name == "every") {
      ok = parse_int(value, 1, INT32_MAX, number);
      options.every = static_cast<int>(number);
    } else if (name == "enter") {
      // With "auto" enter_square keeps its 0, and init then picks the square itself.
      options.enter = true;
      if (value == nullptr || std::strcmp(value, "auto") != 0) {
        ok = parse_int(value, 1, 768, number);
        options.enter_square = static_cast<int>(number);
      }
    } else if (name == "key") {
      ok = parse_key(value, options);
    } else {
      rest.push_back(args[i]);
      // Skips the i++ below, because only this tool's own options are known to take a value.
      continue;
    }
    if (!ok) {
      std::fprintf(stderr, "quoddle-frames: bad value for --%.*s\n", static_cast<int>(name.size()), name.data());
      return false;
    }
    i++;
  }
  args = rest;
  return true;
}

int lowest_square_with_screen() {
  for (int square = 1; square <= 768; square++)
    if (g_questlet.map.loc_at(square) > 0) return square;
  return 1;
}

int active_sprites() {
  int count = 0;
  for (const sp& s : spr) count += s.active ? 1 : 0;
  return count;
}

void queue_key(const KeyEvent& key) {
  // SDL copies the event into its queue, so a local is enough. Pushing an event does not change
  // SDL's keyboard state array; the game sees the key only by handling the event.
  SDL_Event ev{};
  ev.type = key.down ? SDL_KEYDOWN : SDL_KEYUP;
  ev.key.state = key.down ? SDL_PRESSED : SDL_RELEASED;
  ev.key.keysym.scancode = static_cast<SDL_Scancode>(key.scancode);
  ev.key.keysym.sym = SDL_GetKeyFromScancode(ev.key.keysym.scancode);
  SDL_PushEvent(&ev);
}

// The game, whose start runs the requested frames and then ends the loop.
class FrameRunner : public AppAmbrel {
 public:
  explicit FrameRunner(const RunOptions& options) : options_(options) {}

  void init() override {
    // The base start-up comes first, since choosing a square reads the loaded map.
    AppAmbrel::init();
    if (options_.enter) {
      if (pplayer_map != nullptr)
        *pplayer_map = options_.enter_square > 0 ? options_.enter_square : lowest_square_with_screen();
      set_mode(MODE_ENTER_PLAY);
    }
    for (int frame = 1; frame <= options_.frames && run; frame++) {
      auto [first, last] = options_.keys.equal_range(frame);
      // Keys go into the queue before the iteration of their frame, so that frame already handles
      // them.
      for (auto it = first; it != last; ++it) queue_key(it->second);
      one_iter();
      // The last frame is reported even off the interval: 5 frames with every 2 print 2, 4 and 5.
      if (frame % options_.every == 0 || frame == options_.frames) print(frame);
    }
    // Ends the game's own loop, so no frame runs beyond those counted here.
    run = 0;
  }

 private:
  // Tests search for these fields by name, order and spacing, so a change to the format must be
  // made there too.
  void print(int frame) const {
    std::printf("frame=%d tick=%u fps_final=%d base_timing=%d mode=%d map=%d sprites=%d digest=%016llx\n", frame,
                thisTickCount, fps_final, base_timing, mode, pplayer_map != nullptr ? *pplayer_map : 0,
                active_sprites(), static_cast<unsigned long long>(game_state_digest()));
    std::fflush(stdout);
  }

  // Only a reference, so the options in main must outlive the runner.
  const RunOptions& options_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  RunOptions options;
  if (!take_options(args, options)) return 1;
  // Headless: no window system, and no launcher dialog (windowed is given).
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  static char windowed[] = "-w";
  args.insert(args.begin() + 1, windowed);
  game_set_fixed_seed(options.seed);
  app_set_fixed_step(options.step, false);
  FrameRunner app(options);
  // The argument list ends with a null pointer as argv does, and the count passed on leaves it
  // out.
  args.push_back(nullptr);
  return app.SDL_main(static_cast<int>(args.size()) - 1, args.data());
}
