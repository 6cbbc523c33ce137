// Cost of the sound effects against the time they stand for: one second of
// audio with 64 positional voices and 300 sprite groups followed ten times a
// second (against 5% of a second), one SoundPlayEffect (against 20 us) and
// speaking a 199-character text (against 10% of its spoken length). The
// baselines are fixed times reported as manual timings.
#include <benchmark/benchmark.h>

#include <memory>

#include "app.h"
#include "bench_ratio.h"
#include "harness.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "paths.h"
#include "sample_audio.h"
#include "sfx.h"
#include "sfx_speech.h"

namespace {

constexpr int RATE = 44100;
// 44100 / 100 = 441 frames, or 10 ms, so 100 steps make up the second that is measured.
constexpr int STEP_FRAMES = RATE / 100;
constexpr int SPRITES = 300;
constexpr int VOICES = 64;

// Shared state built once through audio(): the temporary data folder, the loaded sound, the
// sprites with their voices, and the measured length of the spoken text.
struct Audio {
  harness::TempDir root;
  double spoken_seconds = 0;
  const std::string text =
      std::string(
          "The old bridge over the river creaks in the wind, and the ferryman says that nobody has crossed it since "
          "the winter storms came down from the hills and took the mill wheel with them last year.")
          .substr(0, 199);

  Audio() {
    SDL_LogSetAllPriority(SDL_LOG_PRIORITY_ERROR);
    const auto base = harness::make_data_root(root.path());
    harness::fs::create_directories(base / "sound");
    sample::write_sound(base / "sound" / "hum.wav", sample::sine(220, 2.0, 22050), 1, 22050);
    // The sound file is written before this and loaded after it, since loading by bare name needs
    // the paths set up. A failure aborts, because the benchmarks would have nothing to measure.
    if (!paths_init("bench", root.str().c_str(), nullptr) || !sfx_open_offline(RATE)) std::abort();
    CreateBufferFromWaveFile("hum.wav", 1);
    live_sprites_manager_init();
    for (int i = 1; i < SPRITES; i++) {
      const int h = add_sprite(20 + (i * 37) % 600, (i * 53) % 400, 0, 0, 0);
      spr[h].mx = 1;
      // Every sprite gets its group; the first 64 keep a voice playing.
      const int voice = SoundPlayEffect(1, 0, 0, h, 1);
      // Done inside the loop, so the voices started for sprites 65 to 299 do not pile up.
      if (i > VOICES) sound_set_kill(voice);
    }
    sfxs_request(text, sfxs_params{});
    sfxs_wait_idle();
    sfxs_result spoken;
    // Stays 0 if no result arrives or the rate is 0, which also avoids dividing by zero. The cast
    // keeps fractions: 231,525 samples at 22050 Hz give 10.5 seconds, not 10.
    if (sfxs_take(spoken) && spoken.rate > 0) spoken_seconds = double(spoken.samples.size()) / spoken.rate;
  }
};

Audio& audio() {
  static Audio instance;
  return instance;
}

void BM_OneSecondOfPositionalAudio(benchmark::State& state) {
  audio();
  // Two floats per frame for the two channels, 882 in all.
  std::vector<float> chunk(std::size_t(STEP_FRAMES) * 2);
  for (auto _ : state) {
    for (int step = 0; step < 100; step++) {
      // True for steps 0, 10, up to 90, which gives the ten position updates per second.
      if (step % 10 == 0) {
        // Each update moves a sprite 21 to the right and wraps it within 20 to 619: x = 20 becomes
        // 41, and 600 becomes 21.
        for (int i = 1; i < SPRITES; i++) spr[i].x = 20 + (spr[i].x + 1) % 600;
        update_sound();
      }
      sfx_render(chunk);
      sfx_tick();
    }
  }
}

// Does no work; it reports 0.05 s per iteration as the budget for one second of audio.
void BM_FivePercentOfASecond(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(0.05);
}

void BM_SoundPlayEffect(benchmark::State& state) {
  audio();
  for (auto _ : state) {
    const int h = SoundPlayEffect(1, 22050, 1000, 7, 0);
    benchmark::DoNotOptimize(h);
    // Stopping the voice is kept out of the timing, yet must happen each time so that voices do
    // not build up over the iterations.
    state.PauseTiming();
    sound_set_kill(h);
    state.ResumeTiming();
  }
}

void BM_TwentyMicroseconds(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(20e-6);
}

void BM_Speak199Characters(benchmark::State& state) {
  audio();
  // Covers the whole round trip from request to finished samples. Taking the result each time
  // leaves none waiting for the next iteration.
  for (auto _ : state) {
    sfxs_request(audio().text, sfxs_params{});
    sfxs_wait_idle();
    sfxs_result spoken;
    benchmark::DoNotOptimize(sfxs_take(spoken));
  }
}

void BM_TenthOfTheSpokenLength(benchmark::State& state) {
  // A tenth of the length measured in the constructor: 10 seconds of speech allow 1 second.
  const double seconds = audio().spoken_seconds * 0.1;
  for (auto _ : state) state.SetIterationTime(seconds);
}

BENCHMARK(BM_OneSecondOfPositionalAudio)->Unit(benchmark::kMillisecond);
// The fixed times count only with UseManualTime; without it the nearly empty loop would be timed
// instead.
BENCHMARK(BM_FivePercentOfASecond)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoundPlayEffect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwentyMicroseconds)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Speak199Characters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenthOfTheSpokenLength)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Builds the shared state before any benchmark runs, so the setup is not timed.
  audio();
  // The factors are 1 because the budgets are already in the baselines. The status is kept so that
  // sound and then paths can be shut down before returning.
  const int status = bench_ratio::run(argc, argv,
                                      {{"BM_OneSecondOfPositionalAudio", "BM_FivePercentOfASecond", 1},
                                       {"BM_SoundPlayEffect", "BM_TwentyMicroseconds", 1},
                                       {"BM_Speak199Characters", "BM_TenthOfTheSpokenLength", 1}});
  sfx_quit();
  paths_quit();
  return status;
}
