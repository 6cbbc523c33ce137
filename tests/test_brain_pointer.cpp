// The pointer: steps by the held directions, and the click that runs
// "CLICK" of a clickable sprite, misses with a sound, or does nothing.
#include "brain_pointer.h"

#include "brain_frames.h"
#include "log.h"

using namespace brain_frames;
using harness::LogCapture;
using harness::SoundRecorder;

namespace {

constexpr int BOX_SEQ = 60;  // hard box (-10, -10) .. (10, 10)
constexpr int POINTER_WALK = 90;

struct PointerWorld : BrainWorld {
  int player = make_sprite(50, 50, 1);
  int pointer = make_sprite(300, 200, 13);
  PointerWorld() {
    sequence_with_box(BOX_SEQ, {-10, -10, 10, 10});
    family_of(POINTER_WALK, 1, 1000, true);
    spr[pointer].speed = 6;
    spr[pointer].base_walk = POINTER_WALK;
    // Clicks do nothing in debug mode, so a value left by another test must not leak in.
    debug_mode = 0;
  }
  int clickable(int x, int y, const char* script) {
    int n = make_sprite(x, y, 0, BOX_SEQ);
    // A touch_damage of -1 marks a sprite as clickable; a positive one makes it harmful.
    spr[n].touch_damage = -1;
    if (script != nullptr) attach_script(n, script, {"click"});
    return n;
  }
  void hold(bool right, bool left, bool up, bool down) {
    clear_buttons();
    sjoy.right = right;
    sjoy.left = left;
    sjoy.up = up;
    sjoy.down = down;
  }
};

struct StepCase {
  const char* name;
  bool right, left, up, down;
  int dx, dy, dir;
};

// With right, left and up held, right with up steps (4, -4) and left with up steps (-4, -4): x
// cancels, y adds up to -8, and the direction ends as 9. Right and left without a vertical key
// cancel fully and leave direction 0.
TEST(PointerSteps, ByTheHeldDirections) {
  // Speed 6: straight steps of 6, diagonal steps of 4 on each axis.
  const StepCase cases[] = {
      {"right", true, false, false, false, 6, 0, 6},
      {"left", false, true, false, false, -6, 0, 4},
      {"up", false, false, true, false, 0, -6, 8},
      {"down", false, false, false, true, 0, 6, 2},
      {"left and up", false, true, true, false, -4, -4, 7},
      {"right and down", true, false, false, true, 4, 4, 3},
      {"three keys: two diagonal steps", true, true, true, false, 0, -8, 9},
      {"left and right cancel", true, true, false, false, 0, 0, 0},
      {"none", false, false, false, false, 0, 0, 0},
  };
  for (const StepCase& c : cases) {
    PointerWorld w;
    const int p = w.pointer;
    // The first frame after a turn steps by the old direction's limits, as
    // the player does; a second frame shows the step.
    w.hold(c.right, c.left, c.up, c.down);
    frame(p);
    const int x = spr[p].x, y = spr[p].y;
    frame(p);
    EXPECT_EQ(spr[p].x - x, c.dx) << c.name;
    EXPECT_EQ(spr[p].y - y, c.dy) << c.name;
    EXPECT_EQ(spr[p].dir, c.dir) << c.name;
  }
}

TEST(PointerSteps, ScriptedMoveTakesOver) {
  PointerWorld w;
  spr[w.pointer].move_active = 1;
  spr[w.pointer].move_dir = 2;
  spr[w.pointer].move_num = 300;
  // Right is held as well, but while the scripted move down to 300 lasts the key has no effect: x
  // stays and y grows.
  w.hold(true, false, false, false);
  frame(w.pointer);
  EXPECT_EQ(spr[w.pointer].x, 300);
  EXPECT_GT(spr[w.pointer].y, 200);
}

TEST(PointerClick, RunsClickOfTheSpriteUnderIt) {
  for (bool by_mouse : {false, true}) {
    PointerWorld w;
    // The lever's box runs from 295 to 315 on x and from 195 to 215 on y, so the pointer at (300,
    // 200) is inside it without sharing its position.
    w.clickable(305, 205, "lever");
    w.hold(false, false, false, false);
    if (by_mouse)
      mouse1 = 1;
    else
      sjoy.button[1] = 1;
    LogCapture log;
    SoundRecorder sounds;
    mouse_brain(w.pointer);
    EXPECT_TRUE(w.happened("run lever click")) << by_mouse;
    EXPECT_TRUE(log.contains("🐁 running through mouse list.."));
    EXPECT_TRUE(log.contains("📃 running " + std::to_string(BrainWorld::slot_of("lever")) + "'s script.."));
    EXPECT_TRUE(sounds.plays().empty());
    // Both inputs are used up by the click, so one press doesn't click again in the next frame.
    EXPECT_EQ(sjoy.button[1], 0);
    EXPECT_EQ(mouse1, 0);
  }
}

struct ClickCase {
  const char* name;
  int touch_damage;  // of the sprite under the pointer; 0 = nothing there
  bool has_script;
  bool debug;
  bool missed_sound;
  const char* error;
};

TEST(PointerClick, OutcomesTable) {
  // A harmful sprite under the pointer uses up the click as well: no script runs, yet the missed
  // sound stays away because something was hit. That sound, 19 at 22050, is for empty ground.
  const ClickCase cases[] = {
      {"empty ground plays the missed sound", 0, false, false, true, ""},
      {"a harmful sprite plays nothing", 5, true, false, false, ""},
      {"clickable without script is reported", -1, false, false, false,
       "❌ Sprites touch damage is set to -1 but there is no script set!"},
      {"debug mode never clicks", -1, true, true, false, ""},
  };
  for (const ClickCase& c : cases) {
    PointerWorld w;
    if (c.touch_damage != 0) {
      const int n = w.clickable(300, 200, c.has_script ? "thing" : nullptr);
      spr[n].touch_damage = c.touch_damage;
    }
    w.hold(false, false, false, false);
    sjoy.button[1] = 1;
    debug_mode = c.debug;
    LogCapture log;
    SoundRecorder sounds;
    mouse_brain(w.pointer);
    debug_mode = 0;
    const std::vector<SoundRecorder::Play> missed{{19, 22050, 0, 0, 0}};
    EXPECT_EQ(sounds.plays(), c.missed_sound ? missed : std::vector<SoundRecorder::Play>{}) << c.name;
    EXPECT_FALSE(w.happened("run thing click")) << c.name;
    if (*c.error != 0) {
      EXPECT_TRUE(log.contains(c.error)) << c.name;
    }
    // In debug mode the press isn't taken, so the button is still down afterwards.
    EXPECT_EQ(sjoy.button[1], c.debug ? 1 : 0) << c.name;
  }
}

TEST(MouseList, FirstHitEndsASpecialScanAnOrdinaryOneGoesOn) {
  for (int special : {0, 1}) {
    PointerWorld w;
    w.clickable(300, 200, "first");
    w.clickable(302, 202, "second");
    SoundRecorder sounds;
    // The pointer lies inside both boxes, and the sprite made first is reached first. With special
    // 1 the scan stops at that click; with 0 it goes on and runs the second too.
    run_through_mouse_list(w.pointer, special);
    EXPECT_TRUE(w.happened("run first click")) << special;
    EXPECT_EQ(w.happened("run second click"), special == 0) << special;
    EXPECT_TRUE(sounds.plays().empty()) << special;
  }
}

TEST(MouseList, AnImmunePointerStopsAtTheFirstHarmfulSprite) {
  PointerWorld w;
  // Made first, so the scan reaches it before "behind". It stands at (100, 100), far from the
  // pointer, yet with notouch set on the pointer the scan ends here, with neither a click nor the
  // missed sound.
  const int harmful = make_sprite(100, 100, 0, BOX_SEQ);
  spr[harmful].touch_damage = 3;
  w.clickable(300, 200, "behind");
  spr[w.pointer].notouch = 1;
  SoundRecorder sounds;
  run_through_mouse_list(w.pointer, 1);
  EXPECT_FALSE(w.happened("run behind click"));
  EXPECT_TRUE(sounds.plays().empty());
}

TEST(MouseList, NoClickWhileNothingIsPressed) {
  PointerWorld w;
  w.clickable(300, 200, "idle");
  // The sprite is clickable and right under the pointer, so the missing press is what prevents the
  // click.
  w.hold(false, false, false, false);
  mouse_brain(w.pointer);
  EXPECT_FALSE(w.happened("run idle click"));
}

}  // namespace
