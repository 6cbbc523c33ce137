// Owns speech synthesis for the sound module: espeak-ng on its own worker
// thread (it is initialised, used and terminated on that one thread), with
// the bass boost applied to the result. Never plays anything itself.
#pragma once

#include <string>
#include <vector>

struct sfxs_params {
  float base_frequency = 2000.0f;
  float base_speed = 6.0f;
  float declination = 2.0f;
};

struct sfxs_result {
  std::vector<float> samples;  // mono
  int rate = 0;
};

// Takes texts from now on; the first start also starts the worker, which then
// runs until the process ends.
void sfxs_start();
// Drops any text waiting or being synthesised and takes none until the next start.
void sfxs_stop();
// Replaces any text still waiting; a text being synthesised is abandoned.
void sfxs_request(std::string text, const sfxs_params& params);
// A finished text, once; false when none is ready.
bool sfxs_take(sfxs_result& out);
// Blocks until the synthesiser has started and no text is waiting or being
// synthesised.
void sfxs_wait_idle();
