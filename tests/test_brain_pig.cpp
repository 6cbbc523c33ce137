// The pig: damage before freeze but never during a scripted move, its death
// as its own generic death animation, oinks, no following, and edges by
// its picture's size.
#include "brain_pig.h"

#include "app.h"
#include "brain_creature.h"
#include "brain_frames.h"
#include "sample_audio.h"

using namespace brain_frames;
using harness::LogCapture;
using harness::SoundRecorder;

namespace {

constexpr int WALK = 40;

struct PigWorld : BrainWorld {
  int player = make_sprite(100, 100, 1);
  PigWorld() {
    family_of(WALK, 2, 50, false, {0, 0, 60, 40});
    sequence_with_box(GENERIC_DEATH_SEQUENCE);
    random_seed(5);
  }
  int pig(int x, int y) {
    int n = make_sprite(x, y, 4, WALK + 3);
    spr[n].speed = 1;
    spr[n].base_walk = WALK;
    spr[n].hitpoints = 8;
    spr[n].exp = 4;
    spr[n].last_hit = 1;
    spr[n].size = 100;
    return n;
  }
};

struct DamageCase {
  const char* name;
  bool scripted, frozen;
  int hitpoints, damage;
  int hitpoints_after, damage_after;
  bool dies;
};

// Damage is taken off whatever the freeze flag says: 8 - 3 = 5. During a scripted move it stays
// stored as 3 and nothing is subtracted. Hit points of 0 don't exempt the pig either: 0 - 1 = -1,
// and it dies.
TEST(PigDamage, TakenUnlessMovingByScript) {
  const DamageCase cases[] = {
      {"hurt", false, false, 8, 3, 5, 0, false},
      {"frozen still hurt", false, true, 8, 3, 5, 0, false},
      {"scripted move: pending", true, false, 8, 3, 8, 3, false},
      {"killed", false, false, 8, 8, 0, 0, true},
      {"no hit points still dies", false, true, 0, 1, -1, 0, true},
  };
  for (const DamageCase& c : cases) {
    PigWorld w;
    const int pig = w.pig(300, 200);
    w.attach_script(pig, "pig", {"die"});
    spr[pig].hitpoints = c.hitpoints;
    spr[pig].damage = c.damage;
    spr[pig].freeze = c.frozen;
    if (c.scripted) {
      spr[pig].move_active = 1;
      spr[pig].move_dir = 6;
      // A goal 100 pixels to the right of the start keeps the move under way during the one call
      // below.
      spr[pig].move_num = 400;
    }
    const int exp_before = *pexp;
    pig_brain(pig);
    EXPECT_EQ(spr[pig].hitpoints, c.hitpoints_after) << c.name;
    EXPECT_EQ(spr[pig].damage, c.damage_after) << c.name;
    EXPECT_EQ(damage_number_of(pig) != 0, !c.scripted) << c.name;
    EXPECT_EQ(w.happened("run pig die"), c.dies) << c.name;
    // A killed pig stays active: the same sprite gets the brain that plays once and vanishes, with
    // speed 0 and no walk family, so the corpse doesn't walk off.
    EXPECT_TRUE(spr[pig].active) << c.name;
    if (c.dies) {
      EXPECT_EQ(spr[pig].brain, BRAIN_ONCE_THEN_GONE) << c.name;
      EXPECT_EQ(spr[pig].seq, GENERIC_DEATH_SEQUENCE) << c.name;
      EXPECT_EQ(spr[pig].speed, 0) << c.name;
      EXPECT_EQ(spr[pig].base_walk, -1) << c.name;
      EXPECT_EQ(*pexp, exp_before + 4) << c.name;
    } else {
      EXPECT_EQ(spr[pig].brain, 4) << c.name;
    }
  }
}

TEST(PigDamage, DeadPigPlaysItsDeathOnceThenVanishes) {
  PigWorld w;
  animation(GENERIC_DEATH_SEQUENCE, 3, 20);
  const int pig = w.pig(300, 200);
  spr[pig].damage = 100;
  frame(pig);
  ASSERT_EQ(spr[pig].brain, BRAIN_ONCE_THEN_GONE);
  // Three pictures of 20 ms take 60 ms, about four frames; 20 are ample and bound the loop.
  for (int i = 0; i < 20 && spr[pig].active; i++) frame(pig);
  EXPECT_FALSE(spr[pig].active);
}

TEST(PigBrain, NeverFollows) {
  PigWorld w;
  const int pig = w.pig(300, 200);
  spr[pig].follow = 5000;  // a follower would report this leader
  LogCapture log;
  frames(pig, 50);
  EXPECT_FALSE(log.contains("cannot 'follow'"));
}

TEST(PigOink, OneOfFourEffectsAtTheSizesRate) {
  PigWorld w;
  const int pig = w.pig(300, 200);
  spr[pig].size = 50;
  SoundRecorder sounds;
  std::set<int> effects;
  for (int i = 0; i < 6000; i++) {
    // Clearing last_sound before each frame makes the pig forget the oink in progress, so the next
    // isn't held back and all four effects can come up within the 6000 frames.
    spr[pig].last_sound = 0;
    frame(pig);
  }
  for (const SoundRecorder::Play& p : sounds.plays()) {
    effects.insert(p.sound);
    EXPECT_EQ(p.min, 21000);
    EXPECT_EQ(p.plus, 800);
    EXPECT_EQ(p.sprite, pig);
  }
  EXPECT_EQ(effects, (std::set<int>{2, 3, 4, 5}));
}

TEST(PigOink, AFinishedOinkMakesRoomForTheNext) {
  PigWorld w;
  const int pig = w.pig(300, 200);
  // A handle that names no playing voice.
  spr[pig].last_sound = 123456;
  SoundRecorder sounds;
  // An oink is a matter of chance in each frame, so the loop runs until one comes, up to 3000
  // frames.
  for (int i = 0; i < 3000 && sounds.plays().empty(); i++) frame(pig);
  EXPECT_FALSE(sounds.plays().empty());
  EXPECT_EQ(spr[pig].last_sound, 0);  // no audio device: the play gives no voice
}

TEST(PigOink, OneAtATimeWhileItsVoicePlays) {
  PigWorld w;
  constexpr int RATE = 22050;
  sound_on = 1;
  ASSERT_TRUE(sfx_open_offline(RATE));
  std::filesystem::create_directories(w.base() / "sound");
  ASSERT_TRUE(sample::write_sound(w.base() / "sound" / "oink.wav", sample::sine(300, 0.5, RATE), 1, RATE));
  // The pig draws one of slots 2 to 5, so all of them are loaded and whichever it draws has a
  // sound to play.
  for (int slot = 2; slot <= 5; slot++) ASSERT_EQ(CreateBufferFromWaveFile("oink.wav", slot), 1);
  const int pig = w.pig(300, 200);
  SoundRecorder sounds;
  for (int i = 0; i < 3000 && sounds.plays().empty(); i++) frame(pig);
  ASSERT_EQ(sounds.plays().size(), 1u);
  const int voice = spr[pig].last_sound;
  EXPECT_NE(voice, 0);
  // The audio clock stands still while nothing is rendered: the oink plays on.
  frames(pig, 1000);
  EXPECT_EQ(sounds.plays().size(), 1u);
  EXPECT_EQ(spr[pig].last_sound, voice);
  // Two seconds of audio, rendered as the main loop would, end it.
  std::vector<float> chunk(2 * 512);
  // 2 * 22050 / 512 is 86 whole chunks, and 86 * 512 = 44032 sample frames, just under two
  // seconds. The sound was written half a second long, so it has ended well before.
  for (int i = 0; i < 2 * RATE / 512; i++) {
    sfx_render(chunk);
    sfx_tick();
  }
  EXPECT_EQ(playing(voice), 0);
  for (int i = 0; i < 3000 && sounds.plays().size() == 1; i++) frame(pig);
  EXPECT_EQ(sounds.plays().size(), 2u);
  // Closes the audio opened for this test; the test above relies on a play giving no voice.
  sfx_quit();
}

struct EdgeCase {
  int x, y, dir;
};

// The cases come in pairs one pixel apart: 391 turns and 390 doesn't, 9 turns and 10 doesn't, so a
// limit itself still counts as inside.
TEST(PigEdges, ByItsPicturesSize) {
  // Picture box 60 x 40: bottom edge at 400 - 10, right edge at 630 - 60;
  // a pig inside keeps walking down (2).
  const EdgeCase cases[] = {{300, 391, 9}, {571, 200, 1}, {300, 9, 1},  {9, 200, 3},
                            {300, 390, 2}, {570, 200, 2}, {300, 10, 2}, {10, 200, 2}};
  for (const EdgeCase& c : cases) {
    PigWorld w;
    family_of(WALK, 1, 1000, true, {0, 0, 60, 40});
    const int pig = w.pig(c.x, c.y);
    changedir(2, pig, WALK);
    // The edges depend on the picture shown, so pseq and pframe must name one before the brain
    // runs.
    spr[pig].pseq = WALK + 2;
    spr[pig].pframe = 1;
    frame(pig);
    EXPECT_EQ(spr[pig].dir, c.dir) << c.x << "," << c.y;
  }
}

TEST(PigWandering, DiagonalsInsideItsWalls) {
  PigWorld w;
  const int pig = w.pig(300, 200);
  LogCapture quiet(SDL_LOG_PRIORITY_WARN);
  EXPECT_EQ(wander_in_room(pig, 3000, 200, 100, 400, 300), (std::set<int>{1, 3, 7, 9}));
}

}  // namespace
