// Game state: the clock at its three speeds, the frame timing, experience,
// the title screen and entering play, restart and the end of a game.
#include <climits>
#include <cstring>

#include "IOGfxSurfaceSW.h"
#include "frame_fixture.h"
#include "gfx.h"
#include "gfx_sprites.h"
#include "status.h"

using namespace frame_test;
using harness::LogCapture;

namespace {

// The clock without a world: only the tick source and the speed matter.
struct ClockOnly {
  // The reset comes first so that a speed or offset left by an earlier test cannot colour the
  // readings. The count then starts at 5000, and only the test moves it from there, so each
  // expected time is exact.
  ClockOnly() {
    game_state_reset();
    ticks() = 5000;
    game_set_tick_source(test_ticks);
  }
  ~ClockOnly() { game_state_reset(); }
};

// Only the sign of `speed` matters: 1 picks high, 0 normal and -1 slow, which lets a case table
// name a speed with one number.
void set_speed(int speed) {
  if (speed > 0) game_set_high_speed();
  if (speed == 0) game_set_normal_speed();
  if (speed < 0) game_set_slow_speed();
}

}  // namespace

TEST(GameClock, SpeedsScaleTheElapsedTimeAndNeverJumpBack) {
  struct Case {
    int speed;
    Uint32 step;
    int steps;
    Uint32 advanced;  // game time after `steps` steps
  };
  // Normal speed passes the steps through (62 * 16 = 992), high speed triples them (992 * 3 =
  // 2976) and slow speed halves them. The last case shows the rounding: the first step advances 15
  // - 7 = 8 and the other nine 15 - 8 = 7 each, so 8 + 63 = 71 rather than 75.
  const Case cases[] = {
      {0, 16, 62, 992},   {1, 100, 10, 3000}, {1, 16, 62, 2976},
      {-1, 100, 10, 500}, {-1, 15, 10, 71},  // -7.5 truncates to -7 once, then each -7.5 from the unsigned offset to -8
  };
  for (const Case& c : cases) {
    ClockOnly clock;
    // This reading is taken before the speed is changed, so the scaled steps below are measured
    // from a settled starting point.
    Uint32 start = game_GetTicks();
    EXPECT_EQ(start, 5000u) << "the first call measures against the count - 1";
    set_speed(c.speed);
    Uint32 previous = start;
    for (int i = 0; i < c.steps; i++) {
      ticks() += c.step;
      Uint32 now = game_GetTicks();
      EXPECT_GE(now, previous) << "speed " << c.speed;
      previous = now;
    }
    EXPECT_EQ(previous - start, c.advanced) << "speed " << c.speed << " step " << c.step;
    // Back to normal: the clock goes on from where it stood.
    game_set_normal_speed();
    // `previous` still holds the last reading taken at the case's speed. A difference of exactly
    // 10 shows that the offset gathered so far is kept, and that the return to normal neither
    // drops it nor scales it further.
    ticks() += 10;
    EXPECT_EQ(game_GetTicks() - previous, 10u) << "speed " << c.speed;
  }
}

// At slow speed the game time falls behind the tick count: after the second step the count is 5101
// and half of the 100 is taken off, giving 5051. The offset is then below zero, which an unsigned
// value holds by wrapping, and the sum has to wrap back to the right time.
TEST(GameClock, SlowSpeedBelowTheSdlCountWrapsTheOffset) {
  ClockOnly clock;
  game_GetTicks();
  game_set_slow_speed();
  ticks() += 1;  // half a millisecond truncates to nothing
  EXPECT_EQ(game_GetTicks(), 5001u);
  ticks() += 100;
  EXPECT_EQ(game_GetTicks(), 5051u);
}

TEST(GameClock, SpeedChangesSetTheFrameRateOnlyWhenTheSpeedChanges) {
  ClockOnly clock;
  SDL_initFramerate(&framerate_manager);
  game_set_high_speed();
  EXPECT_EQ(SDL_getFramerate(&framerate_manager), 180);
  // 45 is none of the rates that the three speeds set (180, 60 and 30), so it survives the next
  // call only if that call does not touch the limiter.
  SDL_setFramerate(&framerate_manager, 45);
  game_set_high_speed();
  EXPECT_EQ(SDL_getFramerate(&framerate_manager), 45) << "an unchanged speed leaves the limiter alone";
  game_set_slow_speed();
  EXPECT_EQ(SDL_getFramerate(&framerate_manager), 30);
  EXPECT_EQ(high_speed, -1);
  game_set_normal_speed();
  EXPECT_EQ(SDL_getFramerate(&framerate_manager), 60);
  EXPECT_EQ(high_speed, 0);
}

// The elapsed time is held between 12 and 68, and `base_timing` is a third of it, rounded down: 16
// gives 5 and 200 is cut to 68, which gives 22. The limits are tested from both sides and exactly
// on them.
TEST(FrameTiming, FrameTimeIsClampedAndSetsThePlayerSpeed) {
  struct Case {
    Uint32 elapsed;
    int fps_final;
    int base_timing;
  };
  const Case cases[] = {{5, 12, 4}, {12, 12, 4}, {16, 16, 5}, {60, 60, 20}, {68, 68, 22}, {200, 68, 22}};
  // The player's speed is `base_timing / 4`, rounded down before it is multiplied by the factor.
  // With 68 elapsed and pluxspeed 1 that is 22 / 4 = 5, then 5 * 12 = 60; multiplying first would
  // give 66. Pluxspeed 0 stops the player, and 4 and 5 give the same speed.
  const int factors[] = {0, 12, 6, 3, 1, 1};  // pluxspeed 0..5
  live_sprites_manager_init();
  spr[1].active = true;
  for (const Case& c : cases) {
    for (int speed = 0; speed <= 5; speed++) {
      ClockOnly clock;
      pluxspeed = speed;
      // The first call only sets the point in time from which the second one measures, so its own
      // results are not checked.
      game_compute_speed();
      ticks() += c.elapsed;
      game_compute_speed();
      EXPECT_EQ(fps_final, c.fps_final) << "elapsed " << c.elapsed;
      EXPECT_EQ(base_timing, c.base_timing) << "elapsed " << c.elapsed;
      EXPECT_EQ(spr[1].speed, c.base_timing / 4 * factors[speed]) << "elapsed " << c.elapsed << " pluxspeed " << speed;
    }
  }
}

TEST(FrameTiming, AWrappedTickCountOrAStallGivesOneOrdinaryOrClampedFrame) {
  struct Case {
    Uint32 from, to;
    int fps_final;
  };
  // Unsigned subtraction carries the first case over the wrap: 0x10 - 0xFFFFFFF0 is 32, an
  // ordinary frame. The second case is a stall of 5000, which is cut to the upper limit of 68.
  const Case cases[] = {{0xFFFFFFF0u, 0x10u, 32}, {1000, 6000, 68}};
  for (const Case& c : cases) {
    ClockOnly clock;
    ticks() = c.from;
    game_compute_speed();
    ticks() = c.to;
    game_compute_speed();
    EXPECT_EQ(fps_final, c.fps_final) << c.from << " -> " << c.to;
  }
}

TEST(Experience, NextRaiseTable) {
  GameWorld world;
  struct Case {
    int level;
    int needed;
  };
  // The need is the level squared times 100, capped at 99999: level 31 gives 961 * 100 = 96100,
  // while level 32 would give 102400 and meets the cap. The square of -40 is over the cap as well,
  // and that of INT_MAX does not fit an int, so the cap must hold without relying on the product.
  const Case cases[] = {{0, 0}, {10, 10000}, {31, 96100}, {32, 99999}, {-40, 99999}, {INT_MAX, 99999}};
  for (const Case& c : cases) {
    *plevel = c.level;
    EXPECT_EQ(next_raise(), c.needed) << "level " << c.level;
  }
}

TEST(Experience, OnlyThePlayersLastBlowCountsAndShowsAFloatingNumber) {
  GameWorld world;
  // Only a `last_hit` of 1, the player's sprite number, earns the points. The active count then
  // rises to 2, the victim and the floating number; for 0 and 2 the victim stays alone.
  for (int last_hit : {0, 2, 1}) {
    live_sprites_manager_init();
    *pexp = 0;
    int victim = add_sprite(300, 200, 0, 0, 0);
    spr[victim].last_hit = last_hit;
    add_exp(50, victim);
    EXPECT_EQ(*pexp, last_hit == 1 ? 50 : 0) << "last_hit " << last_hit;
    EXPECT_EQ(active_count(), last_hit == 1 ? 2 : 1) << "last_hit " << last_hit;
  }
}

TEST(Experience, TheFloatingNumberSitsAboveTheSourcePicture) {
  GameWorld world;
  live_sprites_manager_init();
  int source = add_sprite(300, 200, 0, 0, 0);
  // A picture of 50 x 90 with offsets (25, 80) as the source's frame.
  seq[7].frame[1] = 12;
  // The picture is reached in two steps: the source's `pseq` 7 and `pframe` 1 select
  // `seq[7].frame[1]`, whose value 12 is the index into `k`. All of these must agree, or the
  // expected position below would come from another picture.
  k[12].box = {0, 0, 50, 90};
  k[12].xoffset = 25;
  k[12].yoffset = 80;
  spr[source].pseq = 7;
  spr[source].pframe = 1;
  *pexp = 10;
  add_exp_force(50, source);
  EXPECT_EQ(*pexp, 60);
  // The table was emptied before the source was added, so the floating number lands in the very
  // next slot.
  int number = source + 1;
  ASSERT_TRUE(spr[number].active);
  const sp& s = spr[number];
  EXPECT_EQ(s.brain, 8);
  EXPECT_EQ(s.damage, 50);
  EXPECT_EQ(s.my, -1);
  EXPECT_EQ(s.speed, 1);
  EXPECT_EQ(s.dir, 8);
  EXPECT_EQ(s.hard, 1);
  EXPECT_EQ(s.brain_parm, 5000);
  EXPECT_EQ(s.kill_ttl, 1000);
  // With the numbers filled in, x is 300 - 25 + 10 = 285 and y is 200 - 80 - 30 - 30 = 60: the
  // offsets lead to the picture's corner, then come a fifth of its width, a third of its height
  // and a fixed lift of 30.
  EXPECT_EQ(s.x, 300 - 25 + 50 / 5);
  EXPECT_EQ(s.y, 200 - 80 - 90 / 3 - 30);
}

// The marker -1 is no index into `k`, so there is no box or offset to read. Only the fixed lift of
// 30 is left, which puts the number at (300, 170).
TEST(Experience, ASourceShowingTheLoopMarkerPlacesTheNumberAtItsPosition) {
  GameWorld world;
  live_sprites_manager_init();
  int source = add_sprite(300, 200, 0, 0, 0);
  seq[7].frame[1] = -1;  // a frame entry may hold the loop marker
  spr[source].pseq = 7;
  spr[source].pframe = 1;
  add_exp_force(50, source);
  const sp& s = spr[source + 1];
  ASSERT_TRUE(s.active);
  EXPECT_EQ(s.x, 300);
  EXPECT_EQ(s.y, 200 - 30);
}

TEST(Experience, CapsWithoutOverflowAndIsGivenWithoutANumberWhenNoneCanBeShown) {
  GameWorld world;
  struct Case {
    int exp;
    int num;
    bool fill_table;
    int source_offset;  // 0: a real sprite; else a number outside the table
    int expected;
    int sprites_after;
  };
  // Slot 0 is never handed out, since `add_sprite` returns 0 when the table is full, so one sprite
  // less than the table's size can be active.
  const int capacity = static_cast<int>(spr.size()) - 1;
  // INT_MAX - 5 plus 100 would overflow an int, so the cap has to be applied without forming that
  // sum. Zero and negative amounts change nothing and show no number. With a full table or a
  // source outside it, the points still count (100 + 20 = 120) but no sprite is added.
  const Case cases[] = {
      {INT_MAX - 5, 100, false, 0, 99999, 2},
      {99990, 50, false, 0, 99999, 2},
      {100, 0, false, 0, 100, 1},
      {100, -5, false, 0, 100, 1},
      {100, 20, true, 0, 120, capacity},
      {100, 20, false, 1, 120, 1},
  };
  for (const Case& c : cases) {
    live_sprites_manager_init();
    int source = add_sprite(100, 100, 0, 0, 0);
    if (c.fill_table)
      while (add_sprite(0, 0, 0, 0, 0) != 0) {
      }
    *pexp = c.exp;
    add_exp_force(c.num, c.source_offset == 0 ? source : static_cast<int>(spr.size()) + c.source_offset);
    EXPECT_EQ(*pexp, c.expected) << "exp " << c.exp << " num " << c.num;
    EXPECT_EQ(active_count(), c.sprites_after) << "exp " << c.exp << " num " << c.num;
  }
}

TEST(Modes, TheTitleScreenRebuildsTheOwnPointerSpriteAndRunsStart) {
  GameWorld world;
  world.script("start", {"MAIN"});
  // These leftovers on the pointer sprite must be gone afterwards. A setup that only assigned the
  // fields it needs would leave the 5 in `gold`.
  spr[1].active = true;
  spr[1].x = 77;
  spr[1].gold = 5;
  mode = MODE_START;
  apply_mode();
  EXPECT_EQ(mode, MODE_TITLE_SCREEN);
  const sp& p = spr[1];
  EXPECT_TRUE(p.active);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.gold, 0) << "rebuilt from zero";
  EXPECT_EQ(p.brain, 1);
  EXPECT_EQ(p.speed, 3);
  EXPECT_EQ(p.dir, 2);
  EXPECT_EQ(p.seq, 2);
  EXPECT_EQ(p.pseq, 2);
  EXPECT_EQ(p.pframe, 1);
  EXPECT_EQ(p.size, 100);
  EXPECT_EQ(p.strength, 10);
  EXPECT_EQ(p.hard, 1);
  EXPECT_EQ(p.base_walk, -1);
  EXPECT_EQ(p.base_idle, 10);
  EXPECT_EQ(p.base_hit, 100);
  // Rebuilding from zero also clears the owned `custom` pointer, so a new empty map has to be put
  // in its place before anything stores a value there.
  ASSERT_TRUE(p.custom);
  EXPECT_TRUE(p.custom->empty());
  const sp& v = spr[2];
  ASSERT_TRUE(v.active);
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(v.y, 450);
  EXPECT_EQ(v.brain, 8);
  EXPECT_EQ(v.noclip, 1);
  EXPECT_STREQ(v.text, "v1.08 Quoddle 0.86");
  EXPECT_EQ(v.damage, -1);
  EXPECT_EQ(v.text_owner, 1000);
  // The procedure was written as "MAIN" and is recorded as "main", so its case does not matter
  // when it is looked up.
  EXPECT_EQ(RecordingEngine::events, (std::vector<std::string>{"load start", "run start main"}));
  const scriptinfo* start = scripting_slot(1);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->sprite, 1000);
}

TEST(Modes, StartWithoutMainIsReportedAndRunAnyway) {
  struct Case {
    int version;
    bool has_main;
    const char* version_text;
  };
  // Under 1.07 the recording engine is off, so START is not found at all.
  const Case cases[] = {
      {108, true, "v1.08 Quoddle 0.86"}, {108, false, "v1.08 Quoddle 0.86"}, {107, true, "v1.07 Quoddle 0.86"}};
  for (const Case& c : cases) {
    GameWorld world(c.version);
    world.script("start", {});
    // This writes the same script again, now with a main procedure, in place of the empty one
    // above.
    if (c.has_main) world.script("start", {"main"});
    LogCapture log;
    mode = MODE_START;
    apply_mode();
    const bool found = c.version >= 108;
    // The message is missing only when the script is both found and has a main. In the 107 case
    // main exists in the file, but the script is not found, so the message is still expected. With
    // 108 and no main the message appears and the run is recorded all the same.
    EXPECT_EQ(log.contains("🚫 Can't locate MAIN in script START!"), !(found && c.has_main)) << c.version;
    const std::vector<std::string> expected = {"load start", "run start main"};
    EXPECT_EQ(RecordingEngine::events, found ? expected : std::vector<std::string>()) << c.version;
    EXPECT_STREQ(spr[2].text, c.version_text);
  }
}

TEST(Modes, EnteringPlayLoadsTheScreenOnceEvenWhenAskedTwice) {
  GameWorld world;
  world.script("scr", {"main"});
  editor_screen screen;
  std::strcpy(screen.script, "scr");
  GameWorld::add_screen(5, 1, screen);
  *pplayer_map = 5;
  *plife = 33;
  // Both the request and its handling are doubled, so neither a repeated `set_mode` nor a second
  // `apply_mode` may load the screen again. A second load would show as a second "run scr main".
  set_mode(MODE_ENTER_PLAY);
  set_mode(MODE_ENTER_PLAY);
  apply_mode();
  apply_mode();
  EXPECT_EQ(mode, MODE_PLAY);
  EXPECT_EQ(std::count(RecordingEngine::events.begin(), RecordingEngine::events.end(), "run scr main"), 1);
  EXPECT_EQ(flife, 33);
}

TEST(Modes, EnteringPlayOffTheMapLoadsNothing) {
  // The squares lie off both ends: 0 and -3 below the first, 769 and INT_MAX past the last. The
  // mode must still move on to play, or the game would stay stuck in entering it.
  for (int square : {0, -3, 769, INT_MAX}) {
    GameWorld world;
    world.script("scr", {"main"});
    editor_screen screen;
    std::strcpy(screen.script, "scr");
    // A valid screen with a script exists on square 1, so an empty event list means that nothing
    // was loaded, not that there was nothing to load.
    GameWorld::add_screen(1, 1, screen);
    *pplayer_map = square;
    LogCapture log;
    set_mode(MODE_ENTER_PLAY);
    apply_mode();
    EXPECT_EQ(mode, MODE_PLAY) << square;
    EXPECT_TRUE(RecordingEngine::events.empty()) << square;
    EXPECT_TRUE(log.contains("is not on the map")) << square;
  }
}

TEST(Restart, ClearsThePlayAndStartsOverFromMain) {
  GameWorld world;
  world.script("main", {"main"});
  world.script("other", {"main"});
  spr[1].active = true;
  spr[1].live = 1;
  last_sprite_created = 1;
  // `kept` and `gone` are created alike and differ only in `live`, the flag that carries a sprite
  // through the restart.
  int kept = add_sprite(10, 10, 0, 0, 0);
  spr[kept].live = 1;
  int gone = add_sprite(10, 10, 0, 0, 0);
  int other = scripting_load_script("other", SCRIPT_SPRITE_PERSISTENT, 1);
  ASSERT_GT(other, 0);
  mode = MODE_PLAY;
  screenlock = 1;
  play.minutes = 42;
  screen_hitmap[10][10] = 1;
  // Loading "other" has already been recorded; without this the exact list compared below would
  // start with it.
  RecordingEngine::events.clear();
  game_restart();
  EXPECT_EQ(mode, MODE_START);
  EXPECT_EQ(screenlock, 0);
  EXPECT_EQ(play.minutes, 0);
  EXPECT_EQ(screen_hitmap[10][10], 0);
  EXPECT_TRUE(spr[kept].active);
  EXPECT_FALSE(spr[gone].active);
  EXPECT_EQ(RecordingEngine::events, (std::vector<std::string>{"load main", "run main main"}));
  // The restart loads main, which may take over the freed slot, so an empty slot and one that now
  // holds main both prove that "other" is gone.
  EXPECT_EQ(scripting_slot(other) == nullptr || scripting_slot(other)->name == "main", true)
      << "the persistent script is killed too";
  // attach ran again: the engine reads the fresh variable table.
  ASSERT_NE(plife, nullptr);
  // The addresses are compared as char pointers because `plife` and the entries of `play.var` have
  // different types. The pointer must lie inside the table, from its first entry up to but not
  // including its end.
  EXPECT_TRUE(reinterpret_cast<char*>(plife) >= reinterpret_cast<char*>(&play.var[0]) &&
              reinterpret_cast<char*>(plife) < reinterpret_cast<char*>(&play.var[MAX_VARS]));
}

// The credit is given while the world is torn down, so the inner block ends its life early and the
// log is declared outside to catch the messages. Slot 3 has no saved game here, hence the error,
// and the slot number is cleared even so.
TEST(Quit, CreditsThePlayTimeToTheLastSlot) {
  LogCapture log;
  {
    GameWorld world;
    last_saved_game = 3;
  }
  EXPECT_TRUE(log.contains("💾 Modifying saved game."));
  EXPECT_TRUE(log.contains("💾 Error modifying saved game."));
  EXPECT_EQ(last_saved_game, 0);
}

// The back buffer's first byte of pixel data, whatever its depth.
static uint8_t& first_pixel_byte() {
  // A reference is returned so that the caller can change the byte in place. The casts hold only
  // while the back buffer is a software surface.
  return *static_cast<uint8_t*>(static_cast<IOGfxSurfaceSW*>(IOGFX_backbuffer)->image->pixels);
}

TEST(Digest, FollowsTheObservableStateOnly) {
  GameWorld world;
  live_sprites_manager_init();
  int h = add_sprite(100, 100, 0, 0, 0);
  const uint64_t base = game_state_digest();
  EXPECT_EQ(game_state_digest(), base) << "reading it changes nothing";
  struct Case {
    const char* what;
    std::function<void()> change, undo;
  };
  // Each change has an exact inverse, so the digest must move away from `base` and then return to
  // it; it may depend on the present state only, not on the fact that something was touched.
  // Flipping the same bit twice restores the pixel whatever its value. The mode is undone to
  // MODE_START, the mode in which the base digest was taken.
  const Case cases[] = {
      {"mode", [] { mode = 3; }, [] { mode = MODE_START; }},
      {"a sprite's place", [h] { spr[h].x++; }, [h] { spr[h].x--; }},
      {"a sprite's text", [h] { spr[h].text[0] = 'a'; }, [h] { spr[h].text[0] = 0; }},
      {"a variable", [] { *plife += 1; }, [] { *plife -= 1; }},
      {"the hardness", [] { screen_hitmap[3][3] = 1; }, [] { screen_hitmap[3][3] = 0; }},
      {"a pixel", [] { first_pixel_byte() ^= 1; }, [] { first_pixel_byte() ^= 1; }},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_NE(game_state_digest(), base) << c.what;
    c.undo();
    EXPECT_EQ(game_state_digest(), base) << c.what;
  }
  // What the digest does not cover: a free slot's leftovers, owned pointers.
  spr[h + 1].x = 77;
  // This adds an entry to the map that the active sprite owns, so the sprite's own bytes stay the
  // same and the digest must too.
  spr[h].custom->emplace("k", 1);
  EXPECT_EQ(game_state_digest(), base);
}
