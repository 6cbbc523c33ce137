// Warps through map sprites, the fades to black and back, and the
// full-screen picture.
#include "app.h"
#include "brain_fixture.h"
#include "debug.h"
#include "gfx.h"
#include "gfx_palette.h"

using namespace brain_test;
using harness::LogCapture;
using harness::SoundRecorder;

namespace {

// Number of the editor sprite that acts as the warp; special_block takes it, and process_warp
// holds it while the warp is pending.
constexpr int WARP = 5;

// A world with a player at (100, 100) on map 1 and a warp leading to (200, 150) on `warp_map`. A
// nonzero `parm_seq` makes the warp wait for an animation, and a `warp_map` of 0 gives it no valid
// target.
struct WarpWorld : BrainWorld {
  int player = make_sprite(100, 100, 1);
  explicit WarpWorld(int parm_seq = 0, int warp_map = 2) {
    editor_screen first;
    editor_sprite& e = first.sprite[WARP];
    e.active = 1;
    e.is_warp = 1;
    e.warp_map = warp_map;
    e.warp_x = 200;
    e.warp_y = 150;
    e.parm_seq = parm_seq;
    add_screen(1, 1, first);
    add_screen(2, 2, editor_screen{});
    g_questlet.map.indoor[2] = 0;
    *pplayer_map = 1;
    game_load_screen(1);
  }
  // Frames of the warp until it finished or `limit` ran out; the count.
  int run_warp(int limit = 50) {
    int frames = 0;
    // Each round moves the clock on by 16 ms before the step. The limit keeps a warp that does not
    // finish from hanging the test; one still waiting returns the limit itself.
    while (process_warp != 0 && frames < limit) {
      thisTickCount += 16;
      process_warp_man();
      frames++;
    }
    return frames;
  }
};

TEST(Warp, WithoutAnimationFadesSixFramesThenEnters) {
  WarpWorld w;
  SoundRecorder sounds;
  // Touching the warp plays the sound and arms process_warp at once. The move to the new map comes
  // later, from the process_warp_man steps in run_warp.
  EXPECT_EQ(special_block(WARP), 1);
  EXPECT_EQ(process_warp, WARP);
  const std::vector<SoundRecorder::Play> warp_sound{{7, 12000, 0, 0, 0}};
  EXPECT_EQ(sounds.plays(), warp_sound);
  EXPECT_EQ(w.run_warp(), 6);
  EXPECT_EQ(spr[w.player].x, 200);
  EXPECT_EQ(spr[w.player].y, 150);
  EXPECT_EQ(*pplayer_map, 2);
  EXPECT_EQ(play.last_map, 2);
  EXPECT_EQ(process_upcycle, 1);
}

// The first touch arms the warp, so process_warp is cleared by hand halfway. The final 0 then
// shows that none of the three later calls armed it again.
TEST(Warp, NotAWarpAndOwnSound) {
  WarpWorld w;
  cur_ed_screen.sprite[WARP].sound = 33;
  SoundRecorder sounds;
  EXPECT_EQ(special_block(WARP), 1);
  const std::vector<SoundRecorder::Play> own_sound{{33, 22050, 0, 0, 0}};
  EXPECT_EQ(sounds.plays(), own_sound);
  cur_ed_screen.sprite[WARP].is_warp = 0;
  process_warp = 0;
  EXPECT_EQ(special_block(WARP), 0);
  EXPECT_EQ(special_block(0), 0);
  EXPECT_EQ(special_block(150), 0);
  EXPECT_EQ(process_warp, 0);
}

TEST(Warp, WaitsForTheAnimationOfItsSprite) {
  WarpWorld w(77);
  int door = make_sprite(300, 100, 6);
  // Links the live sprite to the editor sprite, which is how special_block finds the door to
  // animate with sequence 77.
  spr[door].sp_index = WARP;
  EXPECT_EQ(special_block(WARP), 1);
  EXPECT_EQ(spr[door].seq, 77);
  EXPECT_EQ(w.run_warp(10), 10) << "waits while the door animates";
  // Stands in for the end of the animation. The six fade frames are counted from here, the same
  // number as for a warp without animation.
  spr[door].seq = 0;
  EXPECT_EQ(w.run_warp(), 6);
  EXPECT_EQ(*pplayer_map, 2);
}

// The door disappears while the warp is waiting for it. In the second round a new sprite takes the
// same slot with the same sp_index and a running sequence 12, so a wait that looked at the slot
// number alone would go on until the limit.
TEST(Warp, SpriteRemovedOrReplacedMidAnimationCompletes) {
  for (bool replaced : {false, true}) {
    WarpWorld w(77);
    int door = make_sprite(300, 100, 6);
    spr[door].sp_index = WARP;
    special_block(WARP);
    w.run_warp(3);
    lsm_remove_sprite(door);
    if (replaced) {
      int again = make_sprite(300, 100, 6);
      EXPECT_EQ(again, door);
      spr[again].seq = 12;
      spr[again].sp_index = WARP;
    }
    EXPECT_EQ(w.run_warp(), 6) << replaced;
    EXPECT_EQ(*pplayer_map, 2) << replaced;
  }
}

// The touch still counts as a warp and returns 1, but with the animated sprite gone nothing is
// left pending.
TEST(Warp, RemovedSpriteIsNotArmed) {
  WarpWorld w(77);
  int door = make_sprite(300, 100, 6);
  spr[door].sp_index = WARP;
  lsm_remove_sprite(door);
  EXPECT_EQ(special_block(WARP), 1);
  EXPECT_EQ(process_warp, 0);
}

TEST(Warp, SquareOffTheMapCancelsAndFadesBack) {
  WarpWorld w(0, 0);
  special_block(WARP);
  LogCapture log;
  // The target is judged after the fade: six frames go dark first, then the warp is dropped. The
  // player stays in place and process_upcycle must be set, or the screen would stay black.
  EXPECT_EQ(w.run_warp(), 6);
  EXPECT_TRUE(log.contains("off the map")) << log.text();
  EXPECT_EQ(*pplayer_map, 1);
  EXPECT_EQ(spr[w.player].x, 100);
  EXPECT_EQ(process_upcycle, 1);
}

TEST(Warp, AnotherScreenBuildCancelsIt) {
  WarpWorld w;
  special_block(WARP);
  // Building a screen drops the pending warp, so the old sprite number is not applied to the
  // sprites of a newly built screen.
  draw_screen_game();
  EXPECT_EQ(process_warp, 0);
}

TEST(Warp, TrueColourGoesOnAtBrightness180) {
  WarpWorld w;
  truecolor = 1;
  dbg.altfade = false;
  special_block(WARP);
  frame_test::ticks() = 1000;
  process_warp_man();  // the first step only takes the clock
  EXPECT_EQ(g_display->brightness, 256.0);
  // At 256 per 400 ms the brightness reaches 180 after 76 * 400 / 256 = 118.75 ms, so 124 ms is
  // just past it and the warp completes in this step, well before full black.
  frame_test::ticks() = 1124;  // 256 - 124 * 256 / 400 = 176.64
  process_warp_man();
  EXPECT_EQ(process_warp, 0);
  EXPECT_EQ(*pplayer_map, 2);
  truecolor = 0;
}

// Channel r of palette entry 10 after each fade step.
std::vector<int> entry_10_steps(void (*step)(), int steps) {
  std::vector<int> seen;
  for (int i = 0; i < steps; i++) {
    step();
    SDL_Color pal[256];
    gfx_palette_get_phys(pal);
    seen.push_back(pal[10].r);
  }
  return seen;
}

// Reads the palette first and changes one entry, so the other 255 keep their values.
void set_entry_10(Uint8 value) {
  SDL_Color pal[256];
  gfx_palette_get_phys(pal);
  pal[10] = {value, value, value, 255};
  gfx_palette_set_phys(pal);
}

TEST(Fade, OldRulesStepByTenThenByOne) {
  BrainWorld world(107);
  set_entry_10(255);
  std::vector<int> steps = entry_10_steps(CyclePalette, 31);
  std::vector<int> expected;
  // From 255, 25 steps of ten lead from 245 to 5, and five single steps from 4 to 0. The 31st step
  // adds another 0, showing that the value stays at black and does not wrap.
  for (int v = 245; v >= 5; v -= 10) expected.push_back(v);
  for (int v = 4; v >= 0; v--) expected.push_back(v);
  expected.push_back(0);
  EXPECT_EQ(steps, expected);
}

TEST(Fade, NewRulesStepByHalfTheFrameTime) {
  BrainWorld world(108);
  set_entry_10(100);
  thisTickCount = 10000;
  // Six steps of 16 take 100 down to 4; the seventh would give -12 and is held at 0.
  lastTickCount = 9968;  // 32 ms: 16 a step
  EXPECT_EQ(entry_10_steps(CyclePalette, 7), (std::vector<int>{84, 68, 52, 36, 20, 4, 0}));
}

TEST(Fade, DownEndsByItsClockOnlyAndResumesOnce) {
  BrainWorld world;
  int slot = world.attach_script(0, "fader", {});
  process_downcycle = 1;
  cycle_clock = 11000;
  cycle_script = scripting_ticket(slot);
  // Eleven steps, the last exactly at the clock value of 11000. The fade must still be running
  // then; it ends at 11001, when the clock has been passed.
  for (Uint32 t = 10000; t <= 11000; t += 100) {
    thisTickCount = t;
    CyclePalette();
  }
  EXPECT_EQ(process_downcycle, 1) << "not past the clock yet, however dark";
  thisTickCount = 11001;
  CyclePalette();
  // The second call at the same time checks that the ended fade does not resume the script again;
  // the ticket was cleared with it.
  CyclePalette();
  EXPECT_EQ(process_downcycle, 0);
  EXPECT_EQ(cycle_script.slot, 0);
  EXPECT_EQ(world.count("resume fader"), 1);
}

TEST(Fade, BackFromBlackReaches255AtStep30AndResumesOnce) {
  BrainWorld world;
  int slot = world.attach_script(0, "fader", {});
  // The reference palette is the target of the fade back, so entry 10 has to climb from 0 to 255.
  GFX_ref_pal[10] = {255, 255, 255, 255};
  set_entry_10(0);
  process_upcycle = 1;
  cycle_script = scripting_ticket(slot);
  std::vector<int> steps = entry_10_steps(up_cycle, 30);
  // Steps count from 0 here: 24 steps of ten give 240 and the 25th gives 250. From there it rises
  // by one, through 254 at index 28 to 255 at index 29.
  EXPECT_EQ(steps[23], 240);
  EXPECT_EQ(steps[24], 250);
  EXPECT_EQ(steps[28], 254);
  EXPECT_EQ(steps[29], 255);
  // Other entries may still differ from the reference: bring them there.
  for (int i = 0; i < 40 && process_upcycle; i++) up_cycle();
  EXPECT_EQ(process_upcycle, 0);
  up_cycle();
  EXPECT_EQ(world.count("resume fader"), 1);
}

TEST(Fade, TrueColourLinearHalfwayAt200ms) {
  BrainWorld world;
  truecolor = 1;
  dbg.altfade = false;
  g_display->brightness = 256.0;
  frame_test::ticks() = 1000;
  CyclePalette();
  EXPECT_EQ(g_display->brightness, 256.0);
  // 200 ms after the first call, 256 - 200 * 256 / 400 = 128. At 1600 the same sum would give
  // -128, so the brightness is held at 0.
  frame_test::ticks() = 1200;
  CyclePalette();
  EXPECT_DOUBLE_EQ(g_display->brightness, 128.0);
  frame_test::ticks() = 1600;
  CyclePalette();
  EXPECT_EQ(g_display->brightness, 0.0);
  // Clears the time of the finished fade, so that the fade up starts its own clock at 2000 instead
  // of measuring from the earlier one. The same is needed in the tween test below.
  truecolor_fade_lasttick = 0;
  process_upcycle = 1;
  for (Uint32 t = 2000; t <= 2500 && process_upcycle; t += 100) {
    frame_test::ticks() = t;
    up_cycle();
  }
  EXPECT_EQ(g_display->brightness, 256.0);
  EXPECT_EQ(process_upcycle, 0);
  truecolor = 0;
}

// The values between the ends are not fixed for this curve. The test asks for exactly 0 and 256 at
// the ends and for a brightness that does not drop on the way up.
TEST(Fade, TrueColourTweenDownAndBack) {
  BrainWorld world;
  truecolor = 1;
  dbg.altfade = true;
  frame_test::ticks() = 1000;
  CyclePalette();
  double last = 256.0;
  for (Uint32 t = 1100; t <= 1800; t += 100) {
    frame_test::ticks() = t;
    CyclePalette();
  }
  last = g_display->brightness;
  EXPECT_EQ(last, 0.0);
  truecolor_fade_lasttick = 0;
  process_upcycle = 1;
  for (Uint32 t = 2000; t <= 3000 && process_upcycle; t += 100) {
    frame_test::ticks() = t;
    up_cycle();
    EXPECT_GE(g_display->brightness, last);
    last = g_display->brightness;
  }
  EXPECT_EQ(g_display->brightness, 256.0);
  EXPECT_EQ(process_upcycle, 0);
  truecolor = 0;
}

TEST(Picture, ClosedByTalkHoldsKeyScriptsNotButtons) {
  BrainWorld world;
  int player = make_sprite(100, 100, 1);
  int slot = world.attach_script(0, "viewer", {});
  showb.active = 1;
  showb.script = scripting_ticket(slot);
  thisTickCount = 20000;
  process_show_bmp();
  EXPECT_EQ(showb.active, 1);
  set_entry_10(0);
  // Three different channel values, so the check for 91 would also catch swapped channels.
  GFX_ref_pal[10] = {90, 91, 92, 255};
  sjoy.button[ACTION_TALK] = 1;
  process_show_bmp();
  SDL_Color pal[256];
  gfx_palette_get_phys(pal);
  EXPECT_EQ(pal[10].g, 91) << "the reference palette is back";
  EXPECT_EQ(showb.active, 0);
  EXPECT_EQ(world.count("resume viewer"), 1);
  // Closing at 20000 holds key scripts for 200 ms. At 20100 button 7 gets its script while the A
  // key does not; at 20201, with button 7 released, the key still held down loads its own.
  EXPECT_EQ(but_timer, 20200u);
  EXPECT_EQ(abort_this_flip, 1);
  // Closing the picture also creates a text sprite. It is found as the last sprite created, so no
  // other sprite may be made between the close and this line.
  const sp& text = spr[last_sprite_created];
  EXPECT_EQ(text.brain, BRAIN_TEXT);
  EXPECT_EQ(text.x, 1);
  EXPECT_EQ(text.y, 440);
  EXPECT_EQ(text.noclip, 1);
  world.script("key-65", {"main"});
  world.script("button7", {"main"});
  clear_buttons();
  key(SDL_SCANCODE_A, true);
  sjoy.button[ACTION_BUTTON7] = 1;
  thisTickCount = 20100;
  human_brain(player);
  EXPECT_FALSE(world.happened("load key-65"));
  EXPECT_TRUE(world.happened("load button7"));
  sjoy.button[ACTION_BUTTON7] = 0;
  thisTickCount = 20201;
  human_brain(player);
  EXPECT_TRUE(world.happened("load key-65"));
}

TEST(Picture, MapDotFollowsItsSequenceAndSkipsAMissingOne) {
  BrainWorld world;
  showb.active = 1;
  showb.showdot = 1;
  play.last_map = 34;
  process_show_bmp();
  EXPECT_EQ(showb.picframe, 0) << "no dot sequence: no frame";
  seq[165].len = 2;
  seq[165].is_active = 1;
  // Frames count from 1, and with a length of 2 the third call wraps back to 1.
  for (int expected : {1, 2, 1}) {
    process_show_bmp();
    EXPECT_EQ(showb.picframe, expected);
  }
}

}  // namespace
