// Sound effects rendered offline through the loopback device: slots, rates,
// positions, groups, the screen change, voice limits, faders and schedules on
// the audio clock, handles, the one-shot player, speech, and the SDL device
// path with the disk and a bogus driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <tuple>

#include "app.h"
#include "debug.h"
#include "disk_audio.h"
#include "harness.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "sample_audio.h"
#include "sfx.h"
#include "world_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int RATE = 44100;
// This comes to 441 stereo frames. Tests can place an event in time no more finely than one such
// step.
constexpr int STEP_FRAMES = RATE / 100;  // the main loop's tick every 10 ms of audio

// The root mean square level of each channel. The combined value averages the power, not the
// levels: left 0.3 and right 0.4 give the root of 0.125, about 0.354.
struct Level {
  double left = 0;
  double right = 0;
  double both() const { return std::sqrt((left * left + right * right) / 2); }
};

// Samples are interleaved, left then right, and an odd sample at the end is ignored. An empty
// buffer returns zero levels, which avoids a division by zero.
Level rms(const std::vector<float>& stereo) {
  Level l;
  const std::size_t frames = stereo.size() / 2;
  if (frames == 0) return l;
  for (std::size_t f = 0; f < frames; f++) {
    l.left += stereo[2 * f] * stereo[2 * f];
    l.right += stereo[2 * f + 1] * stereo[2 * f + 1];
  }
  l.left = std::sqrt(l.left / frames);
  l.right = std::sqrt(l.right / frames);
  return l;
}

// Gives each test its own world, an offline device and the player at (320, 200), the point from
// which direction and distance are measured. Audio time passes only when a test calls advance(),
// so results do not depend on how fast the machine runs.
class Effects : public ::testing::Test {
 protected:
  // The 3-D settings some tests change, given back after each.
  const std::tuple<float, float, int, float> saved_3d_{dist_min, dist_max, dist_model, atten};

  void SetUp() override {
    // The order matters: the world supplies the folders that sounds are written to, and the sprite
    // table is reset before the player is placed in it. The final update_sound() runs when the
    // player's position is already known.
    world_ = std::make_unique<world_test::World>();
    fs::create_directories(world_->questlet() / "sound");
    fs::create_directories(world_->base() / "sound");
    ASSERT_TRUE(sfx_open_offline(RATE));
    live_sprites_manager_init();
    place(1, 320, 200);
    update_sound();
  }
  void TearDown() override {
    // Sound is shut down while the world still exists, and the distance settings are globals, so
    // they are restored for the tests that follow.
    sfx_quit();
    world_.reset();
    std::tie(dist_min, dist_max, dist_model, atten) = saved_3d_;
  }

  static void place(int sprite, int x, int y) {
    spr[sprite].active = true;
    spr[sprite].x = x;
    spr[sprite].y = y;
    spr[sprite].size = 100;
    // Loops over sprites stop at last_sprite_created, so it is raised to include this one. It is
    // not lowered for a smaller number, which would hide sprites placed before.
    if (last_sprite_created < sprite) last_sprite_created = sprite;
  }

  // A mono 440 Hz tone of `seconds` in the Questlet's sound folder, loaded into `slot`.
  void tone_slot(int slot, double seconds = 1.0, int rate = 22050, const char* name = "tone.wav") {
    // Both assertions leave only this helper when they fail, and the calling test carries on. A
    // second call with the default name overwrites the first file.
    ASSERT_TRUE(sample::write_sound(world_->questlet() / "sound" / name, sample::sine(440, seconds, rate), 1, rate));
    ASSERT_EQ(CreateBufferFromWaveFile(name, slot), 1);
  }

  // Renders `seconds` of audio in main-loop steps, ticking after each, and
  // returns what was rendered.
  static std::vector<float> advance(double seconds) {
    // Time is rounded to whole steps: 0.25 s gives 25 steps of 10 ms, and 0 gives none and an
    // empty result. Rounding also keeps a product just under a whole number from losing a step.
    const int steps = int(std::lround(seconds * RATE / STEP_FRAMES));
    std::vector<float> all;
    std::vector<float> chunk(std::size_t(STEP_FRAMES) * 2);
    for (int i = 0; i < steps; i++) {
      sfx_render(chunk);
      // The tick follows each step, as in the main loop, so that changes made by the tick are
      // heard in the next chunk. Rendering a long stretch in one go would leave no ticks in
      // between.
      sfx_tick();
      all.insert(all.end(), chunk.begin(), chunk.end());
    }
    return all;
  }

  std::unique_ptr<world_test::World> world_;
};

TEST_F(Effects, PlaybackRateFollowsMinAndPlus) {
  tone_slot(10, 1.0, 11025);
  struct Case {
    int min, plus, low, high;
  };
  // A minimum of 0 means the file's own rate, 11025 here. With plus 1000 the highest allowed rate
  // is 23049, so the upper end is left out; plus 2 allows just 8000 and 8001. A negative plus
  // lowers the rate instead.
  const Case cases[] = {
      {22050, 0, 22050, 22050},     {0, 0, 11025, 11025},  {22050, 1000, 22050, 23049},
      {22050, -1000, 21049, 22050}, {8000, 2, 8000, 8001},
  };
  // The fixed seed makes the draws the same on each run, so the check for both values of the
  // two-value range cannot fail by chance now and then.
  random_seed(7);
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 40; i++) {
      const int h = playsound(10, c.min, c.plus, 0, 0);
      ASSERT_NE(h, 0);
      const int hz = sound_get_hz(h);
      EXPECT_GE(hz, c.low) << "min " << c.min << " plus " << c.plus;
      EXPECT_LE(hz, c.high) << "min " << c.min << " plus " << c.plus;
      seen.insert(hz);
      sound_set_kill(h);
    }
    if (c.high - c.low == 1) {
      EXPECT_EQ(seen.size(), 2u) << "both ends of a two-value range are drawn";
    }
  }
}

TEST_F(Effects, SetAndGetRoundTrips) {
  tone_slot(3);
  struct Case {
    const char* what;
    void (*set)(int);
    int (*get)(int);
    int expected;
  };
  // Each case works on a new voice, so an ignored setting shows up as the default: volume 100,
  // speed 100 or the file's 22050 Hz. sound_set_vol counts in ten-thousandths, and 5000 reads back
  // as 50, whereas lua_set_vol takes percent. The loop point is read in whole seconds, which turns
  // 1.7 into 1 and 0.5 into 0.
  const Case cases[] = {
      {"vol 5000/10000", [](int h) { sound_set_vol(h, 5000); }, sound_get_vol, 50},
      {"lua vol 29%", [](int h) { lua_set_vol(h, 29); }, sound_get_vol, 29},
      {"lua vol NaN ignored", [](int h) { lua_set_vol(h, std::nan("")); }, sound_get_vol, 100},
      {"lua vol negative", [](int h) { lua_set_vol(h, -20); }, sound_get_vol, 0},
      {"speed 0 ignored", [](int h) { sound_set_speed(h, 0); }, sound_get_speed, 100},
      {"speed 150", [](int h) { sound_set_speed(h, 150); }, sound_get_speed, 150},
      {"pan -50", [](int h) { sound_set_pan(h, -50); }, sound_get_pan, -50},
      {"hz 30000", [](int h) { sound_set_hz(h, 30000); }, sound_get_hz, 30000},
      {"hz 0 ignored", [](int h) { sound_set_hz(h, 0); }, sound_get_hz, 22050},
      {"looping on", [](int h) { sound_set_looping(h, true); }, sound_get_looping, 1},
      {"paused", [](int h) { sound_set_pause(h, true); }, sound_get_pause, 1},
      {"survive", [](int h) { sound_set_survive(h, 1); }, sound_get_survive, 1},
      {"survive then off", [](int h) { sound_set_survive(h, 1), sound_set_survive(h, 0); }, sound_get_survive, 0},
      {"loop point 1.7 s", [](int h) { sound_set_loop_point(h, 1.7); }, sound_get_loop_point, 1},
      {"loop point 0.5 s", [](int h) { sound_set_loop_point(h, 0.5); }, sound_get_loop_point, 0},
  };
  for (const Case& c : cases) {
    const int h = playsound(3, 0, 0, 0, 0);
    ASSERT_NE(h, 0);
    c.set(h);
    EXPECT_EQ(c.get(h), c.expected) << c.what;
    sound_set_kill(h);
  }
}

TEST_F(Effects, SlotIndexOutsideTheTableIsRefused) {
  harness::LogCapture log;
  EXPECT_EQ(CreateBufferFromWaveFile("tone.wav", 100), 0);
  EXPECT_TRUE(log.contains("SCRIPTING ERROR: sound index 100 is too big.")) << log.text();
  EXPECT_EQ(CreateBufferFromWaveFile("tone.wav", -1), 0);
  // Slot 99 is the last valid one. A missing file is not a refusal: the call still returns 1, but
  // the slot stays empty and playing it gives 0, as checked below.
  EXPECT_EQ(CreateBufferFromWaveFile("missing.wav", 99), 1);
  EXPECT_EQ(playsound(100, 0, 0, 0, 0), 0);
  EXPECT_EQ(playsound(99, 0, 0, 0, 0), 0) << "an empty slot gives no voice";
}

TEST_F(Effects, SlotLoadingPrefersTheQuestletAndKeepsOldSounds) {
  const fs::path base = world_->base() / "sound";
  const fs::path quest = world_->questlet() / "sound";
  // Each file gets a rate of its own, so the rate of the loaded slot tells which file it came
  // from.
  const auto tone = [](const fs::path& f, int rate) {
    ASSERT_TRUE(sample::write_sound(f, sample::sine(440, 0.5, rate), 1, rate));
  };
  tone(base / "both.wav", 11025);
  tone(quest / "both.wav", 16000);
  tone(base / "base.wav", 12000);
  tone(quest / "good.wav", 24000);
  harness::write_file(quest / "garbage.ogg", "this is not a sound file at all");
  const std::string whole = harness::read_file(quest / "good.wav");
  // Thirty bytes end inside the WAV header, so the file has a correct beginning but cannot be
  // decoded.
  harness::write_file(quest / "short.wav", whole.substr(0, 30));
  struct Case {
    const char* file;
    int expected_rate;  // native rate of the slot afterwards
    bool warns;
  };
  // The order of the rows matters, as they all load into slot 4. The questlet's both.wav at 16000
  // wins over the base's 11025, then base.wav sets 12000, and the four failures after it must
  // leave that in place. Had the path with dots been followed, good.wav would show as 24000. Only
  // files that exist but cannot be decoded give the warning.
  const Case cases[] = {
      {"both.wav", 16000, false},   {"base.wav", 12000, false}, {"missing.wav", 12000, false},
      {"garbage.ogg", 12000, true}, {"short.wav", 12000, true}, {"../sound/good.wav", 12000, false},
  };
  for (const Case& c : cases) {
    harness::LogCapture log(SDL_LOG_PRIORITY_WARN);
    EXPECT_EQ(CreateBufferFromWaveFile(c.file, 4), 1) << c.file;
    const int h = playsound(4, 0, 0, 0, 0);
    EXPECT_EQ(sound_get_hz(h), c.expected_rate) << c.file;
    EXPECT_EQ(log.contains("Cannot decode"), c.warns) << c.file << "\n" << log.text();
    sound_set_kill(h);
  }
}

TEST_F(Effects, FilesOfEveryKindDecodeToMono) {
  const fs::path quest = world_->questlet() / "sound";
  struct Case {
    const char* file;
    sample::audio_format format;
    int channels;
    int rate;
  };
  const Case cases[] = {
      {"a.wav", sample::audio_format::wav16, 2, 44100}, {"b.wav", sample::audio_format::wav8, 1, 22050},
      {"c.ogg", sample::audio_format::ogg, 1, 22050},   {"d.flac", sample::audio_format::flac, 2, 22050},
      {"e.mp3", sample::audio_format::mp3, 1, 22050},
  };
  for (const Case& c : cases) {
    std::vector<float> samples = sample::sine(440, 0.5, c.rate, c.channels);
    // Stereo files hold the tone on the left only: the down-mix centres it.
    if (c.channels == 2) {
      // The odd positions hold the right channel, which is silenced here.
      for (std::size_t i = 1; i < samples.size(); i += 2) samples[i] = 0;
    }
    ASSERT_TRUE(sample::write_sound(quest / c.file, samples, c.channels, c.rate, c.format)) << c.file;
    ASSERT_EQ(CreateBufferFromWaveFile(c.file, 20), 1);
    const int h = playsound(20, 0, 0, 0, 0);
    ASSERT_NE(h, 0) << c.file;
    const Level l = rms(advance(0.2));
    EXPECT_GT(l.both(), 0.02) << c.file;
    // Equal levels on both sides show that the two channels were mixed into one. A stereo file
    // played as it is would be heard on the left alone.
    EXPECT_NEAR(l.left, l.right, 0.01) << c.file;
    sound_set_kill(h);
  }
}

TEST_F(Effects, ASoundRightOfThePlayerIsLouderOnTheRight) {
  tone_slot(1);
  struct Case {
    int x, y;
    bool right_louder;
  };
  const Case cases[] = {{520, 200, true}, {120, 200, false}, {500, 300, true}, {150, 100, false}};
  for (const Case& c : cases) {
    place(5, c.x, c.y);
    const int h = playsound(1, 0, 0, 5, 1);
    ASSERT_NE(h, 0);
    // This first stretch is thrown away. A positioned sound starts late, about 0.06 s for the 200
    // units of the first case, and silence in the measurement would lower the level.
    advance(0.3);
    const Level l = rms(advance(0.1));
    if (c.right_louder) {
      EXPECT_GT(l.right, 1.5 * l.left) << c.x << "," << c.y;
    } else {
      EXPECT_GT(l.left, 1.5 * l.right) << c.x << "," << c.y;
    }
    // Removing the sprite also stops its repeating sound. Otherwise the next case would measure
    // both sounds together.
    lsm_remove_sprite(5);
  }
}

TEST_F(Effects, DistanceFollowsTheLinearModel) {
  tone_slot(1);
  // The sprite is put straight below the player, so only the distance changes and not the balance
  // between the sides. The 0.4 s wait covers the longest delay used here: 900 units take about
  // 0.26 s.
  const auto level_at = [&](int dy) {
    place(5, 320, 200 + dy);
    const int h = playsound(1, 0, 0, 5, 1);
    EXPECT_NE(h, 0);
    advance(0.4);
    const double level = rms(advance(0.2)).both();
    lsm_remove_sprite(5);
    return level;
  };
  const double near = level_at(20);
  for (int d : {160, 315, 500}) {
    // Levels are compared as ratios to the one at distance 20, which cancels out the loudness of
    // the tone itself. The expected gain falls in a straight line from 1 at dist_min to 1 - atten
    // at dist_max, then stays there, as the check at 900 shows.
    const double expected = 1.0 - atten * (d - dist_min) / (dist_max - dist_min);
    EXPECT_NEAR(level_at(d) / near, expected, 0.15 * expected) << "distance " << d;
  }
  EXPECT_NEAR(level_at(900) / near, 1.0 - atten, 0.15 * (1.0 - atten)) << "no attenuation past dist_max";
}

TEST_F(Effects, EachDistanceModelAttenuatesByItsFormula) {
  tone_slot(1);
  const auto level_at = [&](int dy) {
    place(5, 320, 200 + dy);
    EXPECT_NE(playsound(1, 0, 0, 5, 1), 0);
    advance(0.4);
    const double level = rms(advance(0.2)).both();
    lsm_remove_sprite(5);
    return level;
  };
  struct Case {
    int model;
    double (*gain)(double d);
  };
  // The formulas are for models 0 (no loss), 1 (inverse distance) and 3 (a power of the distance);
  // the test before this one covers the linear curve. They read the current settings when called,
  // so they follow the values in force.
  const Case cases[] = {
      {0, [](double) { return 1.0; }},
      {1, [](double d) { return dist_min / (dist_min + atten * (d - dist_min)); }},
      {3, [](double d) { return std::pow(d / dist_min, -atten); }},
  };
  for (const Case& c : cases) {
    dist_model = c.model;
    // At dist_min all three formulas give exactly 1, so dividing by this level leaves the gain at
    // 315 alone.
    const double near = level_at(int(dist_min));
    const double expected = c.gain(315);
    EXPECT_NEAR(level_at(315) / near, expected, 0.15 * expected) << "model " << c.model;
  }
}

TEST_F(Effects, DistanceDelaysThePositionalStart) {
  tone_slot(1);
  place(5, 320, 200 + 600);
  const int h = playsound(1, 0, 0, 5, 0);
  ASSERT_NE(h, 0);
  // Sound travels 3430 units a second, and the distance counts up to dist_max at most: the full
  // 600 units would take about 0.175 s. The silence is checked until 0.03 s before that, which
  // leaves room for the 10 ms steps.
  const double delay = std::min(600.0f, dist_max) / 3430.0;
  EXPECT_LT(rms(advance(delay - 0.03)).both(), 1e-4) << "silent before the sound arrives";
  advance(0.1);
  EXPECT_GT(rms(advance(0.1)).both(), 0.01);
}

TEST_F(Effects, ScreenChangeFadesRepeatsOutAndKeepsSurvivors) {
  tone_slot(1);
  for (bool survive : {false, true}) {
    // The last argument makes the sound repeat. Without it the one-second tone would end by itself
    // during the test, and the silence would prove nothing about the screen change.
    const int h = playsound(1, 0, 0, 0, 1);
    ASSERT_NE(h, 0);
    if (survive) sound_set_survive(h, 1);
    advance(0.2);
    const double before = rms(advance(0.1)).both();
    kill_repeat_sounds();
    // The level is measured from 0.35 to 0.45 s after the change, just past the 0.3 s fade. The
    // pause is checked only after a further 0.6 s.
    advance(0.35);
    const double after = rms(advance(0.1)).both();
    if (survive) {
      EXPECT_NEAR(after, before, 0.05 * before) << "a survivor plays on at full volume";
    } else {
      EXPECT_LT(after, 0.002 * before) << "the repeat is silent 0.3 s after the change";
    }
    advance(0.6);
    EXPECT_EQ(sound_get_pause(h), survive ? 0 : 1) << "survive " << survive;
    EXPECT_EQ(playing(h), 1) << "repeating voices are paused, not stopped";
    // This call also ends survivors and voices already paused, so neither pass leaves anything
    // behind for the next.
    kill_repeat_sounds_all();
    EXPECT_EQ(playing(h), 0);
  }
}

TEST_F(Effects, RemovingASpriteStopsItsGroup) {
  tone_slot(1);
  struct Case {
    const char* what;
    void (*release)();
  };
  const Case cases[] = {{"removal", [] { lsm_remove_sprite(5); }},
                        {"table reset", [] { live_sprites_manager_init(); }},
                        {"record reset", [] { lsm_reset_sprite(5); }}};
  for (const Case& c : cases) {
    // The table reset in the second case clears the player as well, so both sprites are placed
    // again for each case.
    place(1, 320, 200);
    place(5, 400, 200);
    const int h = playsound(1, 0, 0, 5, 1);
    // The group number is copied before the release, because the sprite's record may be cleared by
    // it and the number is needed to ask whether the group still plays.
    const uint32_t group = spr[5].sounds;
    ASSERT_NE(group, 0u) << c.what;
    EXPECT_EQ(playing(int(group)), 1);
    c.release();
    EXPECT_EQ(playing(h), 0) << c.what;
    EXPECT_EQ(playing(int(group)), 0) << c.what;
    EXPECT_LT(rms(advance(0.1)).both(), 1e-3) << c.what;
  }
}

TEST_F(Effects, AnInactiveSpriteGetsNoGroup) {
  tone_slot(1);
  // The sound still plays, but no group is created and the record keeps 0. A sprite number far
  // outside the table is likewise no error.
  spr[6].active = false;
  const int h = playsound(1, 0, 0, 6, 1);
  EXPECT_NE(h, 0);
  EXPECT_EQ(spr[6].sounds, 0u);
  EXPECT_EQ(playsound(1, 0, 0, 5000, 0) != 0, true) << "numbers past the table play unpositioned";
}

TEST_F(Effects, AtMost64VoicesSoundAndRepeatsAreNeverDropped) {
  tone_slot(1, 3.0);
  std::vector<int> repeats;
  for (int i = 0; i < 10; i++) repeats.push_back(playsound(1, 0, 0, 0, 1));
  std::vector<int> shots;
  for (int i = 0; i < 70; i++) shots.push_back(playsound(1, 0, 0, 0, 0));
  advance(0.05);
  // Ten repeats and seventy one-shots make 80 voices. Of the one-shots 64 remain and 6 are
  // dropped, so the ten repeats are muted for now while still counting as playing. Once the
  // one-shots are killed, the count comes to exactly those ten.
  EXPECT_EQ(sfx_active_voice_count(), SFX_AUDIBLE_VOICES);
  for (int h : repeats) EXPECT_EQ(playing(h), 1);
  int alive = 0;
  for (int h : shots) alive += playing(h);
  EXPECT_EQ(alive, SFX_AUDIBLE_VOICES) << "one-shots past the limit are dropped";
  for (int h : shots) sound_set_kill(h);
  advance(0.05);
  EXPECT_EQ(sfx_active_voice_count(), 10) << "muted repeats come back";
}

TEST_F(Effects, ProtectedVoicesWinTheLimit) {
  tone_slot(1, 3.0);
  const int keep = playsound(1, 0, 0, 0, 0);
  sound_set_survive(keep, 1);
  // At volume 5 this one-shot is the quietest of 81 and also the oldest, so nothing but its
  // survive flag speaks for keeping it.
  lua_set_vol(keep, 5);
  for (int i = 0; i < 80; i++) playsound(1, 0, 0, 0, 0);
  advance(0.05);
  EXPECT_EQ(playing(keep), 1);
}

TEST_F(Effects, TheVoiceTableStaysBounded) {
  tone_slot(1, 3.0);
  const int first = playsound(1, 0, 0, 0, 1);
  // A paused voice still counts as playing and does not end by itself, so 1101 of them put
  // pressure on the table. Each new play must still return a handle, and the oldest voice gives up
  // its place for that.
  sound_set_pause(first, true);
  for (int i = 0; i < 1100; i++) {
    const int h = playsound(1, 0, 0, 0, 1);
    ASSERT_NE(h, 0) << "play " << i;
    sound_set_pause(h, true);
  }
  EXPECT_EQ(playing(first), 0) << "the oldest paused voice made room";
}

TEST_F(Effects, FadersAndSchedulesRunOnTheAudioClock) {
  tone_slot(1, 3.0);
  struct Case {
    const char* what;
    void (*arm)(int);
    double at;
    int (*read)(int);
    int expected;
  };
  // A fade is linear from the current value: volume 100 to 0 in 1 s reads 50 at 0.5 s, and pan 0
  // to 100 in 2 s reads 50 at 1 s. A negative time sets the target at once, before any audio is
  // rendered. The oscillator swings around 40, the middle of 20 and 60, and reaches 60 after a
  // quarter of its period. Stops and pauses are read one step before and one step after their
  // time.
  const Case cases[] = {
      {"fade half way", [](int h) { sound_fade_vol(h, 0, 1.0); }, 0.5, sound_get_vol, 50},
      {"fade done", [](int h) { sound_fade_vol(h, 20, 1.0); }, 1.2, sound_get_vol, 20},
      {"speed fade", [](int h) { sound_fade_speed(h, 200, 1.0); }, 0.5, sound_get_speed, 150},
      {"pan fade", [](int h) { sound_fade_pan(h, 100, 2.0); }, 1.0, sound_get_pan, 50},
      {"zero-time fade", [](int h) { sound_fade_vol(h, 30, -1.0); }, 0.0, sound_get_vol, 30},
      {"stop not yet", [](int h) { sound_schedule_stop(h, 0.5); }, 0.49, playing, 1},
      {"stop done", [](int h) { sound_schedule_stop(h, 0.5); }, 0.51, playing, 0},
      {"pause not yet", [](int h) { sound_schedule_pause(h, 0.25); }, 0.24, sound_get_pause, 0},
      {"pause done", [](int h) { sound_schedule_pause(h, 0.25); }, 0.26, sound_get_pause, 1},
      {"oscillator quarter period", [](int h) { sound_oscillate_vol(h, 20, 60, 1.0); }, 0.25, sound_get_vol, 60},
      {"setting cancels the fade",
       [](int h) {
         // The fade would have reached 0 long before the reading at 0.5 s. A reading of 80 shows
         // that the direct setting ended the fade instead of being overwritten by it.
         sound_fade_vol(h, 0, 0.2);
         lua_set_vol(h, 80);
       },
       0.5, sound_get_vol, 80},
      {"unpausing cancels the scheduled pause",
       [](int h) {
         // The voice is not paused yet when it is unpaused, so the call changes nothing at that
         // moment; its effect is to drop the pause that was due at 0.2 s.
         sound_schedule_pause(h, 0.2);
         sound_set_pause(h, false);
       },
       0.5, sound_get_pause, 0},
  };
  for (const Case& c : cases) {
    const int h = playsound(1, 0, 0, 0, 1);
    ASSERT_NE(h, 0);
    c.arm(h);
    advance(c.at);
    EXPECT_EQ(c.read(h), c.expected) << c.what << " at " << c.at << " s";
    sound_set_kill(h);
  }
}

TEST_F(Effects, LoopsAreCountedAndRestartAtTheLoopPoint) {
  tone_slot(1, 0.2);
  const int h = playsound(1, 0, 0, 0, 1);
  sound_set_loop_point(h, 0.1);
  advance(0.75);
  // The first pass ends at 0.2 s and later ones at 0.3, 0.4, 0.5, 0.6 and 0.7, which makes six
  // restarts by 0.75 s. The position is read in whole seconds, so it is 0 this early in the tone.
  EXPECT_EQ(sound_get_loop_count(h), 6) << "0.2 s once, then 0.1 s loops";
  EXPECT_EQ(sound_get_pos(h), 0);
}

TEST_F(Effects, StaleHandlesDoNothing) {
  tone_slot(1, 0.05);
  const int old = playsound(1, 0, 0, 0, 0);
  advance(0.2);
  EXPECT_EQ(playing(old), 0) << "a one-shot ends by itself";
  const int fresh = playsound(1, 0, 0, 0, 1);
  // The first voice has ended and its place may be used again, but the new handle must differ. The
  // calls below through the old handle would otherwise change the new sound.
  EXPECT_NE(fresh, old);
  harness::LogCapture log(SDL_LOG_PRIORITY_WARN);
  sound_set_vol(old, 0);
  EXPECT_TRUE(log.contains("👹 Attempted to set the volume of invalid voice handle!"));
  sound_set_pause(old, true);
  sound_set_kill(old);
  EXPECT_EQ(sound_get_vol(fresh), 100);
  EXPECT_EQ(sound_get_pause(fresh), 0);
  EXPECT_EQ(playing(fresh), 1);
  // Numbers that were not handed out as handles are accepted by the getters and read as not
  // playing and volume 0.
  for (int bogus : {0, -1, 12345, 0x40000000 | 77}) {
    EXPECT_EQ(playing(bogus), 0);
    EXPECT_EQ(sound_get_vol(bogus), 0);
  }
}

TEST_F(Effects, GroupOperationsReachEveryMember) {
  tone_slot(1, 3.0);
  place(5, 320, 260);
  const int a = playsound(1, 0, 0, 5, 1);
  const int b = playsound(1, 0, 0, 5, 1);
  // The sprite's group number can be passed wherever a voice handle is accepted: a setting reaches
  // both voices, and killing the group ends the one still left.
  const int group = int(spr[5].sounds);
  lua_set_vol(group, 40);
  EXPECT_EQ(sound_get_vol(a), 40);
  EXPECT_EQ(sound_get_vol(b), 40);
  sound_set_kill(a);
  // Voice a was just killed, so the 40 is read from b. A group that kept reading its first voice
  // whatever its state would no longer find a value.
  EXPECT_EQ(sound_get_vol(group), 40) << "a group reads its first live member";
  sound_set_kill(group);
  EXPECT_EQ(playing(b), 0);
}

TEST_F(Effects, OneShotFilesReplaceEachOther) {
  const fs::path file = world_->questlet() / "sound" / "shot.wav";
  ASSERT_TRUE(sample::write_sound(file, sample::sine(440, 2.0, 22050), 1, 22050));
  const int first = playsfx(file.c_str(), 150, -50);
  ASSERT_NE(first, 0);
  EXPECT_EQ(sound_get_speed(first), 150);
  EXPECT_EQ(sound_get_pan(first), -50);
  const int second = playsfx_data("sound/shot.wav", 0, 0);
  ASSERT_NE(second, 0);
  EXPECT_EQ(playing(first), 0);
  EXPECT_EQ(playing(second), 1);
  harness::LogCapture log;
  // A path leading out of the folder, an absolute path and a missing file are all turned down. The
  // refusal has to come before the current one-shot is stopped, otherwise the check after the loop
  // would fail.
  for (const char* refused : {"../plux/sound/shot.wav", "/etc/passwd", "sound/none.wav"}) {
    EXPECT_EQ(playsfx_data(refused, 0, 0), 0) << refused;
  }
  EXPECT_EQ(playing(second), 1) << "a refused name leaves the one-shot playing";
}

TEST_F(Effects, ThePackageSoundIsAShortChirpThatPlaysOnce) {
  const std::string file = (fs::path(QUODDLE_BUILD_DIR) / "share" / "quoddle" / "sneedle.mp3").string();
  ASSERT_EQ(exist(file.c_str()), 1) << "the staged package data holds " << file;
  const int voice = playsfx(file.c_str(), 0, 0);
  ASSERT_NE(voice, 0) << "the effects layer decodes MP3";
  EXPECT_GT(rms(advance(0.2)).both(), 0.02) << "it is heard";
  // With the 0.2 s already rendered, this makes 0.7 s in which the sound must have ended.
  advance(0.5);
  EXPECT_EQ(playing(voice), 0) << "it is short and does not repeat";
}

TEST_F(Effects, TheTapHoldsTheMix) {
  tone_slot(1, 1.0, 44100);
  playsound(1, 0, 0, 0, 1);
  advance(0.1);
  const auto wave = sfx_get_wave();
  float peak = 0;
  for (float v : wave) peak = std::max(peak, std::abs(v));
  EXPECT_GT(peak, 0.05f);
  const auto spectrum = sfx_get_spectrum();
  // 440 Hz in 256 samples at 44100 Hz lies near bin 2.55.
  const auto top = std::max_element(spectrum.begin() + 1, spectrum.begin() + 128) - spectrum.begin();
  EXPECT_NEAR(double(top), 440.0 * 256 / RATE, 1.5);
}

TEST_F(Effects, SpeechSpeaksLongerTextsWhenOn) {
  dbg.speevol = 1.0f;
  struct Case {
    bool on;
    const char* text;
    bool audible;
  };
  // The text "Hi" is below the length that gets spoken, and the last row has speech switched off.
  // Both must leave the mix silent.
  const Case cases[] = {{true, "Hello there, traveller.", true}, {true, "Hi", false}, {false, "Hello there.", false}};
  for (const Case& c : cases) {
    dbg.debug_speechsynth = c.on;
    sfx_say(c.text);
    // Waits until the speech is ready. Rendering moves audio time on regardless, so without the
    // wait the measured stretch could pass before the words arrive.
    sfx_speech_wait();
    const double level = rms(advance(0.6)).both();
    EXPECT_EQ(level > 0.005, c.audible) << c.text << " level " << level;
    // Lets the rest of the sentence play out, so that it is not heard in the next case, which
    // expects silence.
    advance(3.0);
  }
}

TEST_F(Effects, SpeechSpeaksAgainOnceSoundIsStartedAgain) {
  // The fixture has already opened sound once, so this closes and reopens it within the same
  // process. Speech must then reach the new device.
  sfx_quit();
  ASSERT_TRUE(sfx_open_offline(RATE));
  dbg.speevol = 1.0f;
  dbg.debug_speechsynth = true;
  sfx_say("Hello there, traveller.");
  sfx_speech_wait();
  EXPECT_GT(rms(advance(0.6)).both(), 0.005);
}

// The synthesiser is started once per process, so its first start is tested
// in a process of its own (death tests run this binary afresh).
TEST(EffectsSpeech, MissingSynthesiserDataTurnsSpeechOffWithOneWarning) {
  // The block runs in a child process, so its environment and exit do not touch this one. It exits
  // with 2 when sound cannot be opened, 1 when the warning count or the silence is wrong, and 0
  // otherwise; the empty pattern accepts any error output.
  EXPECT_EXIT(
      {
        harness::TempDir empty;
        setenv("ESPEAK_DATA_PATH", empty.str().c_str(), 1);
        harness::LogCapture log(SDL_LOG_PRIORITY_WARN);
        if (!sfx_open_offline(RATE)) std::exit(2);
        dbg.debug_speechsynth = true;
        dbg.speevol = 1.0f;
        sfx_speech_wait();
        for (const char* text : {"Nobody hears this.", "Nor this one."}) {
          // Two texts are tried although one warning is expected: a warning for each text would
          // make the count 2 and fail the test.
          sfx_say(text);
          sfx_speech_wait();
        }
        int warnings = 0;
        for (const auto& entry : log.entries())
          warnings += entry.message.find("Speech synthesis is off") != std::string::npos;
        if (warnings != 1) std::fprintf(stderr, "%d warnings:\n%s", warnings, log.text().c_str());
        std::vector<float> out(std::size_t(RATE) * 2);
        sfx_render(out);
        const bool silent = rms(out).both() < 1e-6;
        if (!silent) std::fputs("speech was heard\n", stderr);
        sfx_quit();
        std::exit(warnings == 1 && silent ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(EffectsExit, ExitingWithoutShutdownEndsCleanly) {
  // Sound is left open on purpose of the test, so the cleanup that runs at exit meets a device in
  // use. A crash or a hang there would prevent the expected exit code 1.
  EXPECT_EXIT(
      {
        sfx_open_offline(RATE);
        std::exit(1);
      },
      ::testing::ExitedWithCode(1), "");
}

TEST_F(Effects, SoundOffPlaysNothing) {
  // The fixture has opened the offline device, so that is closed first, and sfx_init() then starts
  // with sound switched off. Loading still reports 1 and playing gives 0, while the remaining
  // calls must simply return, including the second shutdown in TearDown.
  sfx_quit();
  sound_on = 0;
  harness::LogCapture log;
  sfx_init();
  EXPECT_TRUE(log.contains("🔇 OpenAL Soft initted with no audio"));
  EXPECT_EQ(CreateBufferFromWaveFile("tone.wav", 1), 1);
  EXPECT_EQ(playsound(1, 0, 0, 0, 1), 0);
  EXPECT_EQ(SoundPlayEffect(1, 22050, 0, 0, 0), 0);
  EXPECT_EQ(playsfx_data("sound/tone.wav", 0, 0), 0);
  kill_repeat_sounds();
  update_sound();
  sfx_tick();
  sfx_quit();
}

// ---- the SDL device ----

TEST(EffectsDevice, DiskDriverCarriesTheEffects) {
  harness::TempDir dir;
  world_test::World world;
  const fs::path raw = dir / "out.raw";
  fs::create_directories(world.questlet() / "sound");
  // The driver is picked when sfx_init() starts the audio, so the disk output has to be chosen
  // before that.
  harness::use_disk_audio(raw);
  ASSERT_TRUE(sample::write_sound(world.questlet() / "sound" / "t.wav", sample::sine(440, 1.0, 22050), 1, 22050));
  harness::LogCapture log;
  sound_on = 1;
  sfx_init();
  ASSERT_EQ(sound_on, 1) << log.text();
  EXPECT_TRUE(log.contains("📻 Initting sound"));
  EXPECT_TRUE(log.contains("📻 Audio driver: disk")) << log.text();
  EXPECT_TRUE(log.contains("📻 Audio hardware info: frequency=44100Hz\tformat=S16LSB\tchannels=2\topened=1 times"))
      << log.text();
  EXPECT_TRUE(log.contains("📻 OpenAL Soft initted at 44100Hz with buffer of 1024 using disk with 2 channels"))
      << log.text();
  ASSERT_EQ(CreateBufferFromWaveFile("t.wav", 2), 1);
  // The sound repeats because the disk driver may get through more than the one second of tone
  // before the loop below looks at the clock.
  ASSERT_NE(playsound(2, 0, 0, 0, 1), 0);
  // The disk driver runs far ahead of real time: wait for half a second of
  // audio rendered after the play.
  const double started = sfx_audio_clock();
  // The number of turns is bounded: 200 waits of 20 ms end after about 4 s even if the audio clock
  // stands still, and the peak check then decides.
  for (int i = 0; i < 200 && sfx_audio_clock() < started + 0.5; i++) {
    SDL_Delay(20);
    sfx_tick();
  }
  // Shutting down first closes the output, so the file is complete when its peak is read.
  sfx_quit();
  EXPECT_GT(harness::peak_sample(raw), 3000) << fs::file_size(raw) << " bytes written";
}

TEST(EffectsDevice, ABogusDriverLeavesSoundOff) {
  // The name is put in the environment before sfx_init(), which makes the audio start fail. The
  // game is expected to react by clearing sound_on, after which loading returns 1 and playing 0,
  // the same as with sound switched off.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  harness::LogCapture log;
  sound_on = 1;
  sfx_init();
  EXPECT_EQ(sound_on, 0);
  EXPECT_TRUE(log.contains("📻 SDL_Init(SDL_INIT_AUDIO): ")) << log.text();
  EXPECT_EQ(playsound(1, 0, 0, 0, 0), 0);
  EXPECT_EQ(CreateBufferFromWaveFile("x.wav", 1), 1);
  kill_repeat_sounds();
  kill_repeat_sounds_all();
  sfx_tick();
  sfx_quit();
  // A second shutdown in a row, after a start that failed, must also return normally.
  sfx_quit();
}

}  // namespace
