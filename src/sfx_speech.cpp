// Owns the speech worker: espeak-ng is initialised, driven and terminated on
// this one thread, synthesising into memory. The library keeps global state
// and cannot be started again once terminated, so the worker runs from the
// first start to the end of the process; a stop only drops its work and
// refuses more until the next start. Never touches the effect engine.
#include "sfx_speech.h"

#include <SDL.h>
#include <espeak-ng/espeak_ng.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <optional>
#include <thread>

static constexpr double BASS_SHELF_HZ = 250.0;
static constexpr double BASS_SHELF_GAIN = 1.8;  // the voice bus's boost of 0.8 over unity
static constexpr int ESPEAK_DEFAULT_PITCH = 50;
static constexpr int ESPEAK_DEFAULT_RANGE = 50;

namespace {

struct Worker {
  std::thread thread;
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::optional<std::pair<std::string, sfxs_params>> pending;
  std::optional<sfxs_result> done;
  bool busy = false;
  bool started = false;  // the synthesiser was initialised (or found missing)
  bool accepting = false;  // between a start and a stop
  bool quit = false;
  std::atomic<uint64_t> request_serial{0};

  void stop() {
    if (!thread.joinable()) return;
    {
      std::lock_guard lock(mutex);
      quit = true;
      request_serial++;
    }
    wake.notify_all();
    thread.join();
  }
  // A program that exits without shutting sound down (a fatal error) still
  // ends the thread instead of aborting in std::thread's destructor.
  ~Worker() { stop(); }
};

Worker worker;

// Collects one text's samples; returning 1 makes espeak abandon the text.
struct Collect {
  std::vector<short> samples;
  uint64_t serial = 0;
};
thread_local Collect* collecting = nullptr;

int on_synth(short* wav, int count, espeak_EVENT*) {
  if (collecting == nullptr) return 1;
  if (worker.request_serial.load() != collecting->serial) return 1;
  if (wav != nullptr && count > 0) collecting->samples.insert(collecting->samples.end(), wav, wav + count);
  return 0;
}

// Low-shelf biquad (the audio EQ cookbook's, shelf slope 1) over the voice.
void bass_boost(std::vector<float>& x, int rate) {
  const double a = std::sqrt(BASS_SHELF_GAIN);
  const double w0 = 2 * std::numbers::pi * BASS_SHELF_HZ / rate;
  const double alpha = std::sin(w0) / 2 * std::sqrt(2.0);
  const double c = std::cos(w0);
  const double root = 2 * std::sqrt(a) * alpha;
  const double b0 = a * ((a + 1) - (a - 1) * c + root);
  const double b1 = 2 * a * ((a - 1) - (a + 1) * c);
  const double b2 = a * ((a + 1) - (a - 1) * c - root);
  const double a0 = (a + 1) + (a - 1) * c + root;
  const double a1 = -2 * ((a - 1) + (a + 1) * c);
  const double a2 = (a + 1) + (a - 1) * c - root;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (float& s : x) {
    const double y = (b0 * s + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
    x2 = x1;
    x1 = s;
    y2 = y1;
    y1 = y;
    s = float(std::clamp(y, -1.0, 1.0));
  }
}

// The synthesiser's defaults (pitch 50, 175 words a minute, range 50) stand
// for the base frequency 2000, speed 6 and declination 2.
void apply_params(const sfxs_params& p) {
  const int pitch = std::clamp(int(std::lround(p.base_frequency / 2000.0f * ESPEAK_DEFAULT_PITCH)), 0, 100);
  const float speed = p.base_speed > 0 ? p.base_speed : 6.0f;
  const int rate =
      std::clamp(int(std::lround(espeakRATE_NORMAL * 6.0f / speed)), espeakRATE_MINIMUM, espeakRATE_MAXIMUM);
  const int range = std::clamp(int(std::lround(p.declination / 2.0f * ESPEAK_DEFAULT_RANGE)), 0, 100);
  espeak_SetParameter(espeakPITCH, pitch, 0);
  espeak_SetParameter(espeakRATE, rate, 0);
  espeak_SetParameter(espeakRANGE, range, 0);
}

bool initialise_espeak() {
  espeak_ng_InitializePath(nullptr);
  espeak_ng_ERROR_CONTEXT context = nullptr;
  espeak_ng_STATUS status = espeak_ng_Initialize(&context);
  if (status == ENS_OK) status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
  if (status == ENS_OK) status = espeak_ng_SetVoiceByName("en");
  if (status != ENS_OK) {
    char message[512] = {};
    espeak_ng_GetStatusCodeMessage(status, message, sizeof message);
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "🗣 Speech synthesis is off: %s", message);
    espeak_ng_ClearErrorContext(&context);
    return false;
  }
  espeak_SetSynthCallback(on_synth);
  return true;
}

sfxs_result synthesise(const std::string& text, const sfxs_params& params, uint64_t serial) {
  apply_params(params);
  Collect collect;
  collect.serial = serial;
  collecting = &collect;
  espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_AUTO, nullptr, nullptr);
  collecting = nullptr;
  sfxs_result result;
  result.rate = espeak_ng_GetSampleRate();
  result.samples.reserve(collect.samples.size());
  for (short s : collect.samples) result.samples.push_back(float(s) / 32768.0f);
  bass_boost(result.samples, result.rate);
  return result;
}

void run_worker() {
  const bool ready = initialise_espeak();
  std::unique_lock lock(worker.mutex);
  worker.started = true;
  worker.idle.notify_all();
  for (;;) {
    worker.wake.wait(lock, [] { return worker.quit || worker.pending.has_value(); });
    if (worker.quit) break;
    auto [text, params] = std::move(*worker.pending);
    worker.pending.reset();
    const uint64_t serial = worker.request_serial.load();
    worker.busy = true;
    lock.unlock();
    std::optional<sfxs_result> result;
    if (ready) result = synthesise(text, params, serial);
    lock.lock();
    worker.busy = false;
    // A newer request superseded this text while it was being made.
    if (result && serial == worker.request_serial.load()) worker.done = std::move(result);
    if (!worker.pending) worker.idle.notify_all();
  }
  lock.unlock();
  if (ready) espeak_ng_Terminate();
}

}  // namespace

void sfxs_start() {
  {
    std::lock_guard lock(worker.mutex);
    worker.accepting = true;
  }
  if (!worker.thread.joinable()) worker.thread = std::thread(run_worker);
}

void sfxs_stop() {
  {
    std::lock_guard lock(worker.mutex);
    worker.accepting = false;
    worker.request_serial++;  // abandons a text being synthesised
    worker.pending.reset();
  }
  // The abandoned text must not arrive after the stop.
  sfxs_wait_idle();
  std::lock_guard lock(worker.mutex);
  worker.done.reset();
}

void sfxs_request(std::string text, const sfxs_params& params) {
  {
    std::lock_guard lock(worker.mutex);
    if (!worker.accepting) return;
    worker.request_serial++;
    worker.pending.emplace(std::move(text), params);
    worker.done.reset();
  }
  worker.wake.notify_all();
}

bool sfxs_take(sfxs_result& out) {
  std::lock_guard lock(worker.mutex);
  if (!worker.done) return false;
  out = std::move(*worker.done);
  worker.done.reset();
  return true;
}

void sfxs_wait_idle() {
  std::unique_lock lock(worker.mutex);
  worker.idle.wait(lock, [] {
    return worker.quit || !worker.thread.joinable() || (worker.started && !worker.busy && !worker.pending);
  });
}

