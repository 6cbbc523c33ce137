// Background music through SDL_mixer on the dummy (or disk) driver: which
// file a name plays, the same-piece rule, looping, the end of a short track,
// tags of a tracker module, refused names and music with sound off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app.h"
#include "bgm.h"
#include "disk_audio.h"
#include "harness.h"
#include "sample_audio.h"
#include "sample_frames.h"
#include "sfx.h"
#include "world_fixture.h"

namespace {

namespace fs = std::filesystem;

// Fixture for the music tests: each one gets a fresh World whose two sound directories, the
// questlet's and the base's, are emptied before the sound system starts, so a name can only find
// files the test wrote itself.
class Music : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<world_test::World>();
    clear_sounds();
    sound_on = 1;
    sfx_init();
    // With sound off `PlayMidi` also returns 1, so without this check the later expectations of 1
    // would prove nothing.
    ASSERT_EQ(sound_on, 1);
  }
  void TearDown() override {
    // Music goes down before the sound system it plays through, and the world last, since its
    // directories hold the files being played.
    bgm_quit();
    sfx_quit();
    world_.reset();
  }
  fs::path quest(const std::string& name) const { return world_->questlet() / "sound" / name; }
  fs::path base(const std::string& name) const { return world_->base() / "sound" / name; }
  void clear_sounds() const {
    for (const fs::path& dir : {world_->questlet() / "sound", world_->base() / "sound"}) {
      fs::remove_all(dir);
      fs::create_directories(dir);
    }
  }
  void module(const fs::path& file, const std::string& title = "Test Tune") const {
    sample::write_bytes(file, sample::tracker_module(title, 2, 16));
  }
  // A failed ASSERT leaves only this helper; the calling test carries on with the failure
  // recorded.
  void blip(const fs::path& file, double seconds) const {
    ASSERT_TRUE(sample::write_sound(file, sample::sine(330, seconds, 22050), 1, 22050));
  }

  std::unique_ptr<world_test::World> world_;
};

// With TiMidity as the MIDI player an undecodable ".mid" is refused at load
// (FluidSynth would take any bytes and fail later, silently).
class MusicTimidity : public Music {
 protected:
  void SetUp() override {
    // Set ahead of the base `SetUp`, so that the choice is already in place when `sfx_init` runs.
    midiplayer = 2;
    Music::SetUp();
  }
};

TEST_F(MusicTimidity, ANameFindsItsFileInOrder) {
  struct Case {
    const char* name;
    std::vector<const char*> questlet, base;
    const char* chosen;  // "q/file" or "b/file"; null: exists nowhere
  };
  // For a ".mid" name the rows expect the questlet's .ogg, .mp3 and .mid, then the base's .ogg and
  // .mid; a base .mp3 is never chosen, even alone. The extension matches in any case, and a file
  // called just "mid" is not swapped for "ogg".
  const Case cases[] = {
      {"12.mid", {"12.ogg", "12.mp3", "12.mid"}, {"12.ogg", "12.mid"}, "q/12.ogg"},
      {"12.mid", {"12.mp3", "12.mid"}, {"12.ogg"}, "q/12.mp3"},
      {"12.mid", {"12.mid"}, {"12.ogg", "12.mid"}, "q/12.mid"},
      {"12.mid", {}, {"12.ogg", "12.mid"}, "b/12.ogg"},
      {"12.mid", {}, {"12.mp3", "12.mid"}, "b/12.mid"},
      {"12.mid", {}, {"12.mp3"}, nullptr},
      {"12.MID", {"12.ogg"}, {}, "q/12.ogg"},
      {"song.ogg", {}, {"song.ogg"}, "b/song.ogg"},
      {"song.ogg", {"song.ogg"}, {"song.ogg"}, "q/song.ogg"},
      {"mid", {"mid", "ogg"}, {}, "q/mid"},
      {"nothing.mid", {}, {}, nullptr},
  };
  for (const Case& c : cases) {
    clear_sounds();
    // Several rows ask for the same name, so each starts with no earlier piece that the same-piece
    // rule could match.
    StopMidi();
    // Undecodable files (an Ogg signature and nothing else, whatever the
    // name says): the warning then names the file that was chosen.
    for (const char* f : c.questlet) harness::write_file(quest(f), "OggS not music");
    for (const char* f : c.base) harness::write_file(base(f), "OggS not music");
    harness::LogCapture log(SDL_LOG_PRIORITY_WARN);
    // Both outcomes return 0, a missing file and an undecodable one; only the warning tells them
    // apart.
    EXPECT_EQ(PlayMidi(c.name), 0) << c.name;
    if (c.chosen == nullptr) {
      EXPECT_TRUE(log.contains(std::string("🚫 Error playing music ") + c.name + ", doesn't exist in any dir."))
          << c.name << "\n"
          << log.text();
      continue;
    }
    const std::string chosen = c.chosen;
    // The first letter picks the directory and `substr(2)` drops the prefix: "q/12.ogg" becomes
    // 12.ogg in the questlet's sound directory.
    const fs::path expected = chosen[0] == 'q' ? quest(chosen.substr(2)) : base(chosen.substr(2));
    EXPECT_TRUE(log.contains("🚫 Unable to play '" + expected.string() + "'")) << c.name << " -> " << chosen << "\n"
                                                                              << log.text();
  }
}

TEST_F(Music, TheSamePieceIsNotRestartedWhilePlaying) {
  module(quest("song.mod"));
  EXPECT_EQ(PlayMidi("song.mod"), 1);
  EXPECT_EQ(something_playing(), 1);
  harness::LogCapture log;
  // The other spelling shows that names are compared without regard to case. A skipped start
  // returns 0 just as a failure does, hence the checks of the log and of the music still playing.
  EXPECT_EQ(PlayMidi("SONG.MOD"), 0);
  EXPECT_TRUE(log.contains("🤔 I think SONG.MOD is already playing, I should skip it...")) << log.text();
  EXPECT_EQ(something_playing(), 1);
  EXPECT_EQ(StopMidi(), 1);
  EXPECT_EQ(something_playing(), 0);
  EXPECT_EQ(PlayMidi("song.mod"), 1) << "after StopMidi the same name starts again";
}

TEST_F(Music, LoopmidiSetsTheNextTracksLooping) {
  struct Case {
    int arg, result;
  };
  // Any positive argument comes back as 1 and a negative one as 0.
  for (const Case& c : {Case{1, 1}, Case{0, 0}, Case{-3, 0}, Case{5, 1}}) EXPECT_EQ(loopmidi(c.arg), c.result) << c.arg;
  blip(quest("blip.wav"), 0.1);
  loopmidi(1);
  ASSERT_EQ(PlayMidi("blip.wav"), 1);
  // Four times the length of the 0.1 s track, so only a repeat can still be sounding.
  SDL_Delay(400);
  EXPECT_EQ(something_playing(), 1) << "a looping track goes on";
}

TEST_F(Music, AShortTrackEndsAndIsFreedOnTheNextTick) {
  blip(quest("blip.wav"), 0.1);
  loopmidi(0);
  ASSERT_EQ(PlayMidi("blip.wav"), 1);
  // Polls for at most 300 x 10 ms, about 3 s, rather than trusting one fixed delay.
  for (int i = 0; i < 300 && something_playing(); i++) SDL_Delay(10);
  ASSERT_EQ(something_playing(), 0) << "the track ended by itself";
  bgm_tick();
  EXPECT_EQ(PlayMidi("blip.wav"), 1) << "an ended piece starts anew";
}

TEST_F(Music, ATrackerModuleGivesItsTagsAndTakesOrderJumps) {
  module(quest("tune.mod"), "Meadow Test");
  ASSERT_EQ(PlayMidi("tune.mod"), 1);
  EXPECT_EQ(tag_title, "Meadow Test");
  EXPECT_EQ(mus_type, MUS_MOD);
  EXPECT_GT(mus_duration, 0.0);
  EXPECT_EQ(play_modorder(1), 0);
  blip(quest("blip.wav"), 1.0);
  ASSERT_EQ(PlayMidi("blip.wav"), 1);
  // The wave file brings no title, so the module's must have been cleared when the track changed.
  EXPECT_EQ(tag_title, "");
  EXPECT_EQ(play_modorder(0), -1) << "only modules take order jumps";
}

TEST_F(Music, AMidiFilePlaysThroughTheSynthesiser) {
  static constexpr int NOTES[] = {60, 62, 64};
  sample::write_bytes(quest("3.mid"), sample::midi_file(NOTES));
  ASSERT_EQ(PlayMidi("3.mid"), 1);
  EXPECT_EQ(mus_type, MUS_MID);
}

TEST_F(Music, RefusedNamesLeaveTheMusicPlaying) {
  module(quest("song.mod"));
  ASSERT_EQ(PlayMidi("song.mod"), 1);
  // A leading climb, an absolute path, a climb hidden behind a directory, and a plain name without
  // a file.
  for (const char* name : {"../plux/sound/song.mod", "/etc/song.mid", "a/../../song.mod", "missing.mid"}) {
    // Captured anew for each name, so every refusal has to log a warning of its own.
    harness::LogCapture log(SDL_LOG_PRIORITY_WARN);
    EXPECT_EQ(PlayMidi(name), 0) << name;
    EXPECT_FALSE(log.entries().empty()) << name;
    EXPECT_EQ(something_playing(), 1) << name;
  }
}

// Runs without the fixture: no file exists and `sfx_init` is not called here, yet starting and
// stopping both report 1.
TEST(MusicOff, PlayMidiReportsSuccessWithSoundOff) {
  sound_on = 0;
  EXPECT_EQ(PlayMidi("anything.mid"), 1);
  EXPECT_EQ(something_playing(), 0);
  EXPECT_EQ(StopMidi(), 1);
  bgm_quit();
}

TEST(MusicDevice, MusicIsAudibleWithTheDiskDriver) {
  harness::TempDir dir;
  world_test::World world;
  fs::create_directories(world.questlet() / "sound");
  sample::write_bytes(world.questlet() / "sound" / "song.mod", sample::tracker_module("Disk", 2, 16));
  const fs::path raw = dir / "music.raw";
  // Has to precede `sfx_init`, which opens the audio device with the driver selected by then.
  harness::use_disk_audio(raw);
  sound_on = 1;
  sfx_init();
  ASSERT_EQ(sound_on, 1);
  ASSERT_EQ(PlayMidi("song.mod"), 1);
  const double started = sfx_audio_clock();
  // Waits until the audio clock has advanced one second, but gives up after about 2 s of delays.
  for (int i = 0; i < 200 && sfx_audio_clock() < started + 1.0; i++) SDL_Delay(10);
  bgm_quit();
  sfx_quit();
  // Read only after both shutdowns, when the driver has finished writing; a silent recording would
  // peak near 0.
  EXPECT_GT(harness::peak_sample(raw), 1000) << fs::file_size(raw) << " bytes";
}

}  // namespace
