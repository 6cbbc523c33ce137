// Records the sound effects the engine starts, read from the effect entry
// point's trace line, so tests need no audio device and no sound slots.
#pragma once

#include <cstdio>
#include <vector>

#include "harness.h"

namespace harness {

class SoundRecorder {
 public:
  struct Play {
    int sound, min, plus, sprite, repeat;
    bool operator==(const Play&) const = default;
  };

  std::vector<Play> plays() const {
    std::vector<Play> found;
    for (const LogCapture::Entry& e : capture_.entries()) {
      Play p{};
      if (std::sscanf(e.message.c_str(),
                      "Enter: SoundPlayEffectChannel: sound: %d, min: %d, plus: %d, sound3d: %d, repeat: %d", &p.sound,
                      &p.min, &p.plus, &p.sprite, &p.repeat) == 5)
        found.push_back(p);
    }
    return found;
  }
  void clear() { capture_.clear(); }

 private:
  LogCapture capture_{SDL_LOG_PRIORITY_VERBOSE};
};

}  // namespace harness
