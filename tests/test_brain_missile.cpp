// Missiles: flying, the damage formula, every sprite touched in a frame,
// the spared shooter, hardness and map sprites, the far-out bounds, the
// missile's own "DAMAGE" and the victims' "HIT", and brain 17 ending with
// its animation.
#include "brain_missile.h"

#include <cstring>

#include "IOGfxSurfaceSW.h"
#include "brain_frames.h"
#include "debug.h"
#include "gfx.h"
#include "log.h"

using namespace brain_frames;
using harness::LogCapture;
using harness::SoundRecorder;

namespace {

constexpr int BOX_SEQ = 60;  // hard box (-10, -10) .. (10, 10)
constexpr int FLIGHT = 70;

struct MissileWorld : BrainWorld {
  // Members are set up before the constructor body, so the player takes the first sprite number.
  // The tests below write it as a plain 1.
  int player = make_sprite(50, 50, 1);
  MissileWorld() {
    sequence_with_box(BOX_SEQ, {-10, -10, 10, 10});
    animation(FLIGHT, 2, 30);
    random_seed(3);
    *plife = 12;
  }
  int missile(int x, int y, int brain = 11, int strength = 10) {
    int n = make_sprite(x, y, brain);
    spr[n].strength = strength;
    spr[n].brain_parm = player;
    return n;
  }
  int victim(int x, int y, int hitpoints = 20, int defense = 0) {
    int n = make_sprite(x, y, 0, BOX_SEQ);
    spr[n].hitpoints = hitpoints;
    spr[n].defense = defense;
    return n;
  }
};

struct HitCase {
  int strength, defense;
  std::set<int> damages;
};

// The expected sets fit half the strength, plus a draw from 1 to that half, less the defense, and
// not below 0. Strength 10 gives 5 + 1 to 5, so 6 to 10, and defense 2 leaves 4 to 8. Strength 3
// halves to 1 and gives 1 + 1 = 2. Strength 1 hits for exactly 1.
TEST(MissileHit, DamageByStrengthAndDefense) {
  const HitCase cases[] = {
      {10, 2, {4, 5, 6, 7, 8}}, {1, 0, {1}}, {1, 1, {0}}, {3, 0, {2}}, {3, 1, {1}}, {10, 20, {0}}, {2, 0, {2}},
  };
  for (const HitCase& c : cases) {
    MissileWorld w;
    std::set<int> seen;
    const int target = w.victim(300, 200, 1000, c.defense);
    // The sets must match exactly, so there have to be enough shots for each possible value to
    // turn up.
    for (int i = 0; i < 200; i++) {
      const int m = w.missile(300, 200, 11, c.strength);
      spr[target].damage = 0;
      // A hit leaves the victim immune, and with the clock standing still nothing would end that
      // before the next shot.
      spr[target].notouch = 0;
      missile_brain(m, 1);
      seen.insert(spr[target].damage);
      lsm_remove_sprite(m);
    }
    EXPECT_EQ(seen, c.damages) << "strength " << c.strength << " defense " << c.defense;
  }
}

TEST(MissileHit, VictimIsMarkedAimsAtThePlayerAndBleeds) {
  MissileWorld w;
  const int target = w.victim(300, 200);
  const int m = w.missile(300, 200);
  w.attach_script(target, "target", {"hit"});
  // The clock is set by hand so that the end of the immunity can be checked exactly: 5000 + 100 ms
  // = 5100.
  thisTickCount = 5000;
  missile_brain(m, 1);
  const sp& t = spr[target];
  EXPECT_EQ(t.notouch, 1);
  EXPECT_EQ(t.notouch_timer, 5100u);
  EXPECT_EQ(t.target, 1);
  EXPECT_EQ(t.last_hit, 1);
  EXPECT_GT(t.damage, 0);
  EXPECT_EQ(*penemy_sprite, 1);
  EXPECT_EQ(*pmissile_target, 1);
  EXPECT_EQ(*pmissle_source, m);
  EXPECT_TRUE(w.happened("run target hit"));
  EXPECT_EQ(sprites_of_brain(5).size(), 1u);  // the blood
  EXPECT_EQ(spr[1].hitpoints, 12);            // the player's life, copied
}

TEST(MissileHit, EverySpriteTouchedInTheFrameButTheSparedOnes) {
  MissileWorld w;
  const int a = w.victim(300, 200);
  const int b = w.victim(305, 195);
  // The spared sprites from here to "immune" stand exactly where the missile is, so position can't
  // be what saves them. Each has its own reason: shooter, second exemption, nohit or notouch.
  const int shooter = w.victim(300, 200);
  const int second = w.victim(300, 200);
  const int untouchable = w.victim(300, 200);
  const int immune = w.victim(300, 200);
  const int far = w.victim(340, 200);
  spr[untouchable].nohit = 1;
  spr[immune].notouch = 1;
  const int m = w.missile(300, 200);
  spr[m].brain_parm = shooter;
  spr[m].brain_parm2 = second;
  missile_brain(m, 1);
  EXPECT_GT(spr[a].damage, 0);
  EXPECT_GT(spr[b].damage, 0);
  for (int spared : {shooter, second, untouchable, immune, far}) EXPECT_EQ(spr[spared].damage, 0) << spared;
  EXPECT_TRUE(spr[m].active);
}

// The missile's range moves the left edge of the victim's box from 320 to 320 - range. Range 15
// gives 305, still right of the missile at 300; range 20 gives exactly 300, and the edge itself
// counts as a touch.
TEST(MissileHit, RangeGrowsEveryVictimsBox) {
  for (int range : {0, 15, 20}) {
    MissileWorld w;
    const int target = w.victim(330, 200);  // box left edge at 320
    const int m = w.missile(300, 200);
    spr[m].range = range;
    missile_brain(m, 1);
    EXPECT_EQ(spr[target].damage > 0, range >= 20) << range;
  }
}

TEST(MissileHit, WithoutScriptPlaysTheHitSound) {
  struct SoundCase {
    int sound, speed;
    SoundRecorder::Play expected;
  };
  const SoundCase cases[] = {{0, 0, {9, 22050, 0, 0, 0}}, {14, 18000, {14, 18000, 0, 0, 0}}};
  for (const SoundCase& c : cases) {
    MissileWorld w;
    w.victim(300, 200);
    const int m = w.missile(300, 200);
    spr[m].attack_hit_sound = c.sound;
    spr[m].attack_hit_sound_speed = c.speed;
    SoundRecorder sounds;
    missile_brain(m, 1);
    ASSERT_EQ(sounds.plays().size(), 1u);
    EXPECT_EQ(sounds.plays()[0], c.expected);
  }
}

TEST(MissileHit, OwnScriptRunsDamageForEachVictimInstead) {
  MissileWorld w;
  const int a = w.victim(300, 200);
  const int b = w.victim(302, 200);
  const int m = w.missile(300, 200);
  w.attach_script(m, "fireball", {"damage"});
  std::vector<int> targets;
  w.on_run("fireball damage", [&targets](int) { targets.push_back(*pmissile_target); });
  SoundRecorder sounds;
  missile_brain(m, 1);
  EXPECT_EQ(targets, (std::vector<int>{a, b}));
  EXPECT_TRUE(sounds.plays().empty());
}

TEST(MissileHit, DamageThatRemovesTheMissileStillHurtsAndSparesTheNewSprite) {
  MissileWorld w;
  const int a = w.victim(300, 200);
  const int b = w.victim(302, 200);
  const int m = w.missile(300, 200);
  w.attach_script(m, "burst", {"damage"});
  int explosion = 0;
  w.on_run("burst damage", [&](int) {
    // The procedure can run again for the second victim. By then the number m belongs to the
    // explosion, so without this guard the hook would remove that sprite.
    if (explosion != 0) return;
    lsm_remove_sprite(m);
    explosion = add_sprite(300, 200, 0, BOX_SEQ, 1);
    spr[explosion].hitpoints = 5;
  });
  missile_brain(m, 1);
  // The new sprite got the missile's freed number. With hit points and a box over the impact, it
  // would otherwise qualify as a victim.
  EXPECT_EQ(explosion, m);
  EXPECT_GT(spr[a].damage, 0);
  EXPECT_GT(spr[b].damage, 0);
  EXPECT_EQ(spr[explosion].damage, 0);
  EXPECT_EQ(spr[explosion].notouch, 0);
}

TEST(MissileHardness, EndsWithoutAScriptElseRunsDamage) {
  for (bool scripted : {false, true}) {
    MissileWorld w;
    // At speed 4 the flight from 300 towards 304 meets the hard pixel at 303; the missile stops at
    // 302, the last free pixel.
    set_hard(303, 200, 1);
    const int m = w.missile(300, 200);
    spr[m].speed = 4;
    changedir(6, m, -1);
    if (scripted) w.attach_script(m, "arrow", {"damage"});
    SoundRecorder sounds;
    frame(m);
    EXPECT_EQ(spr[m].active, scripted) << scripted;
    EXPECT_EQ(w.happened("run arrow damage"), scripted);
    EXPECT_EQ(sounds.plays().size(), scripted ? 0u : 1u);
    if (scripted) {
      EXPECT_EQ(*pmissile_target, 0);
      EXPECT_EQ(spr[m].x, 302);
    }
  }
}

TEST(MissileHardness, LowHardnessIsFlownOver) {
  MissileWorld w;
  // Hardness 1 stops the missile in the test above, while 2 on the same path doesn't.
  set_hard(303, 200, 2);
  const int m = w.missile(300, 200);
  spr[m].speed = 4;
  changedir(6, m, -1);
  frame(m);
  EXPECT_TRUE(spr[m].active);
}

TEST(MissileHardness, MapSpriteRunsItsHitAndTheMissileEndsUnlessScripted) {
  for (bool scripted : {false, true}) {
    MissileWorld w;
    const int rock = w.victim(400, 300);
    spr[rock].sp_index = 7;
    w.attach_script(rock, "rock", {"hit"});
    // 107 stands for map sprite 7, that is 100 plus the rock's sp_index. The rock itself stands at
    // (400, 300), out of the flight path, so its "hit" can come through the hardness alone.
    set_hard(303, 200, 107);
    const int m = w.missile(300, 200);
    spr[m].speed = 4;
    changedir(6, m, -1);
    int damage_target = -1;
    if (scripted) {
      w.attach_script(m, "spell", {"damage"});
      w.on_run("spell damage", [&](int) { damage_target = *pmissile_target; });
    }
    frame(m);
    EXPECT_TRUE(w.happened("run rock hit")) << scripted;
    EXPECT_EQ(spr[m].active, scripted) << scripted;
    if (scripted) {
      EXPECT_EQ(damage_target, rock);
    }
  }
}

TEST(MissileHardness, MapSpriteWithoutLiveSpriteIsOrdinaryHardness) {
  MissileWorld w;
  // No active sprite carries sp_index 7 here, so 107 has nothing to hit and counts like 1: the
  // script's "damage" runs with target 0.
  set_hard(303, 200, 107);
  const int m = w.missile(300, 200);
  spr[m].speed = 4;
  changedir(6, m, -1);
  w.attach_script(m, "spell", {"damage"});
  frame(m);
  EXPECT_TRUE(w.happened("run spell damage"));
  EXPECT_EQ(*pmissile_target, 0);
}

struct BoundsCase {
  int x, y;
  bool removed;
};

TEST(MissileBounds, FarOutOfTheScreenEnds) {
  // The limits themselves are still inside. A missile is removed once x is above 1000, y is above
  // 700 or either is below -500, so (1000, 700) and (-500, -500) stay while 1001 or -501 doesn't.
  const BoundsCase cases[] = {{1001, 100, true}, {999, 701, true}, {999, 699, false},  {1000, 700, false},
                              {-501, 0, true},   {0, -501, true},  {-500, -500, false}};
  for (const BoundsCase& c : cases) {
    MissileWorld w;
    const int m = w.missile(c.x, c.y);
    missile_brain(m, 1);
    EXPECT_EQ(!spr[m].active, c.removed) << c.x << "," << c.y;
  }
}

TEST(MissileAnimation, BrainElevenLoopsBrainSeventeenEndsWithIt) {
  for (int brain : {11, 17}) {
    MissileWorld w;
    const int m = w.missile(300, 200, brain);
    spr[m].seq = FLIGHT;
    spr[m].speed = 1;
    changedir(6, m, -1);
    int restarts = 0;
    for (int i = 0; i < 30 && spr[m].active; i++) {
      // When an animation has ended, seq is 0. It is read before the frame, so a 0 that turns back
      // into FLIGHT within the frame counts as a restart. Two pictures of 30 ms take 60 ms, which
      // fits several times into 30 frames.
      const bool ended = spr[m].seq == 0;
      frame(m);
      if (ended && spr[m].seq == FLIGHT) restarts++;
    }
    EXPECT_EQ(spr[m].active, brain == 11) << brain;
    EXPECT_EQ(restarts >= 3, brain == 11) << brain;
    EXPECT_GT(spr[m].x, 300);
  }
}

TEST(MissileAnimation, InTheFrameUpdate) {
  MissileWorld w;
  const int m = w.missile(300, 200, 17);
  spr[m].seq = FLIGHT;
  spr[m].speed = 1;
  changedir(6, m, -1);
  int frames_alive = 0;
  for (int i = 0; i < 30 && spr[m].active; i++) {
    frame_test::ticks() += FRAME_MS;
    updateFrame();
    frames_alive++;
  }
  EXPECT_FALSE(spr[m].active);
  // The animation lasts 60 ms and a frame 16 ms, so three frames (48 ms) are too few and the
  // fourth (64 ms) is the first that can end it.
  EXPECT_GE(frames_alive, 4);
}

// The raw pixel value of the back buffer at (x, y).
Uint32 back_buffer_pixel(int x, int y) {
  SDL_Surface* surface = static_cast<IOGfxSurfaceSW*>(IOGFX_backbuffer)->image;
  const int bytes = surface->format->BytesPerPixel;
  const Uint8* at = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * bytes;
  Uint32 value = 0;
  std::memcpy(&value, at, bytes);
  return value;
}

TEST(MissileHit, PinkBoxesOnlyInDebugMode) {
  for (int debug : {0, 1}) {
    MissileWorld w;
    w.victim(400, 300);
    const int m = w.missile(100, 100);
    debug_mode = debug;
    // The pink squares option is on in both rounds, so debug_mode alone decides. The pixel at
    // (400, 300) lies inside the victim's box and (10, 450) outside both sprites, so the two
    // differ just when a box was drawn.
    dbg.debug_pinksquares = true;
    IOGFX_backbuffer->fillRect(nullptr, 0, 0, 0);
    missile_brain(m, 1);
    debug_mode = 0;
    EXPECT_EQ(back_buffer_pixel(400, 300) != back_buffer_pixel(10, 450), debug == 1) << debug;
  }
}

}  // namespace
