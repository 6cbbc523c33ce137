// The simple brains: none, bounce, the one-time and repeating animations,
// scale, floor button and shadow.
#include "brain_simple.h"

#include "brain_frames.h"
#include "editor_screen.h"

using namespace brain_frames;

namespace {

// The tests set up sprites by hand in the shared spr table, run one brain by a direct call or
// through frame, and then read the sprite's fields back. The third argument of make_sprite picks
// the brain that frame runs, and the fourth is the picture sequence, here one of these two.
// SimpleWorld has to exist before sprites are made, because it registers both sequences and the
// player sprite. A new world is built for each table row, so one row's sprites do not disturb the
// next.
constexpr int BOX_SEQ = 60;  // hard box (-10, -10) .. (10, 10)
constexpr int ANIM = 80;

struct SimpleWorld : BrainWorld {
  int player = make_sprite(50, 50, 1);
  SimpleWorld() {
    sequence_with_box(BOX_SEQ, {-10, -10, 10, 10});
    // The 40 by 30 box decides where BounceBrain has to turn: 640 - 40 = 600 across and 400 - 30 =
    // 370 down.
    animation(ANIM, 3, 20, false, {0, 0, 40, 30});
  }
};

// The first row is frozen as well as scripted and must still move, so a scripted move takes
// precedence over freeze; freeze stops only the following. Leader and follower share y 200, so a
// step in either mode shows up as a larger x.
TEST(NoBrain, ScriptedMoveThenFollowingUnlessFrozen) {
  struct Case {
    const char* name;
    bool scripted, frozen;
    bool moves;
  } const cases[] = {
      {"scripted move", true, true, true},
      {"follows", false, false, true},
      {"frozen does not follow", false, true, false},
  };
  for (const Case& c : cases) {
    SimpleWorld w;
    const int leader = make_sprite(500, 200, 0);
    const int n = make_sprite(300, 200, 0);
    spr[n].speed = 1;
    spr[n].base_walk = -1;
    spr[n].follow = leader;
    spr[n].freeze = c.frozen;
    if (c.scripted) {
      spr[n].move_active = 1;
      spr[n].move_dir = 6;
      spr[n].move_num = 400;
    }
    no_brain(n);
    EXPECT_EQ(spr[n].x > 300, c.moves) << c.name;
  }
}

// The limits themselves are still inside: y 370 keeps its direction and 371 turns.
TEST(BounceBrain, ReversesAtEachEdgeByItsPicture) {
  struct Case {
    int x, y, mx, my;
    int mx_after, my_after;
  } const cases[] = {
      {300, 371, 2, 3, 2, -3},  // bottom: 400 - 30
      {300, 370, 2, 3, 2, 3},   // not yet
      {601, 200, 2, 3, -2, 3},  // right: 640 - 40
      {300, -1, 2, -3, 2, 3},   // top
      {-1, 200, -2, 3, 2, 3},   // left
      {-1, -1, -2, -3, 2, 3},   // a corner reverses both
  };
  for (const Case& c : cases) {
    SimpleWorld w;
    const int n = make_sprite(c.x, c.y, 2, ANIM);
    spr[n].mx = c.mx;
    spr[n].my = c.my;
    bounce_brain(n);
    EXPECT_EQ(spr[n].mx, c.mx_after) << c.x << "," << c.y;
    EXPECT_EQ(spr[n].my, c.my_after) << c.x << "," << c.y;
    // The step is taken with the speed after the reversal, so the sprite leaves the edge in the
    // same call: from y 371 with my 3 it goes to 368.
    EXPECT_EQ(spr[n].x, c.x + c.mx_after);
    EXPECT_EQ(spr[n].y, c.y + c.my_after);
    EXPECT_EQ(spr[n].moveman, 0);
  }
}

TEST(OneTimeBrain, StaysPutUntilItsAnimationEndsThenBecomesBackground) {
  SimpleWorld w;
  const int blood = make_sprite(300, 200, 5, ANIM);
  spr[blood].seq = ANIM;
  spr[blood].speed = 0;
  spr[blood].mx = 0;
  for (int i = 0; i < 4; i++) {
    frame(blood);
    ASSERT_TRUE(spr[blood].active);
    EXPECT_EQ(spr[blood].x, 300);
    EXPECT_EQ(spr[blood].y, 200);
  }
  frames_until_gone(blood, 50);
  EXPECT_FALSE(spr[blood].active);
}

TEST(OneTimeBrain, KeepsMovingItsWayWhileItPlays) {
  SimpleWorld w;
  const int head = make_sprite(300, 200, 5, ANIM);
  spr[head].seq = ANIM;
  spr[head].speed = 2;
  // Direction 6 is right, so one frame at speed 2 takes x from 300 to 302. The check on seq shows
  // that turning did not replace the animation.
  changedir(6, head, -1);
  frame(head);
  EXPECT_EQ(spr[head].x, 302);
  EXPECT_EQ(spr[head].seq, ANIM);
}

TEST(OneTimeBrainForReal, VanishesWhenItsAnimationEnds) {
  SimpleWorld w;
  const int n = make_sprite(300, 200, 7, ANIM);
  spr[n].seq = ANIM;
  spr[n].speed = 1;
  // Direction 2 is down, which is why y must have grown past 200 by the time the sprite is gone.
  changedir(2, n, -1);
  EXPECT_GE(frames_until_gone(n, 50), 4);
  EXPECT_FALSE(spr[n].active);
  EXPECT_GT(spr[n].y, 200);
}

TEST(OneTimeBrainForReal, EndedMoveResumesItsScriptAndTheBrainGoesOn) {
  SimpleWorld w;
  const int n = make_sprite(300, 200, 7, ANIM);
  const int slot = w.attach_script(n, "mover", {});
  spr[n].move_active = 1;
  spr[n].move_dir = 6;
  spr[n].move_num = 100;  // already passed: the move ends at once
  spr[n].move_script = scripting_ticket(slot);
  // One call does everything checked below: it ends the move, resumes the waiting script, and then
  // carries on to remove the sprite because seq is 0.
  one_time_brain_for_real(n);
  EXPECT_TRUE(w.happened("resume mover"));
  EXPECT_EQ(spr[n].move_active, 0);
  EXPECT_FALSE(spr[n].active);  // no animation playing
}

TEST(RepeatBrain, RestartsAndTakesItsAnimationFromTheMapSprite) {
  SimpleWorld w;
  editor_sprite* e = cur_ed_screen.sprite_at(4);
  ASSERT_NE(e, nullptr);
  e->seq = ANIM;
  e->frame = 2;
  const int n = make_sprite(300, 200, 6, ANIM);
  spr[n].sp_index = 4;
  // A wait that is not zero, so the reset by the brain can be seen.
  spr[n].wait = 12345;
  repeat_brain(n);
  EXPECT_EQ(spr[n].seq_orig, ANIM);
  EXPECT_EQ(spr[n].seq, ANIM);
  EXPECT_EQ(spr[n].frame, 2);
  EXPECT_EQ(spr[n].wait, 0u);
  int restarts = 0;
  for (int i = 0; i < 40; i++) {
    // A restart counts when seq was 0 before the frame and is ANIM after it; frames in the middle
    // of the animation do not count.
    const bool ended = spr[n].seq == 0;
    frame(n);
    if (ended && spr[n].seq == ANIM) restarts++;
  }
  EXPECT_GE(restarts, 4);
}

// With a map number that cannot be used, nothing is copied into seq_orig, so there is no animation
// to start either.
TEST(RepeatBrain, MapSpriteNumberOutOfRangeIsIgnored) {
  for (int index : {-3, 100, 5000}) {
    SimpleWorld w;
    const int n = make_sprite(300, 200, 6, ANIM);
    spr[n].sp_index = index;
    repeat_brain(n);
    EXPECT_EQ(spr[n].seq_orig, 0) << index;
    EXPECT_EQ(spr[n].seq, 0) << index;
  }
}

// At a time base of 16 the size changes by 20 a call, and the last step is cut to land on the
// target: 100, 80, 60, then 50 instead of 40. The sprite vanishes on the call after the target is
// reached, so a sprite that starts at its target records no size.
TEST(ScaleBrain, GrowsOrShrinksByTheTimeBaseThenVanishes) {
  struct Case {
    int size, target, timing;
    std::vector<int> sizes;  // after each frame while alive
  } const cases[] = {
      {100, 200, 16, {120, 140, 160, 180, 200}},
      {100, 50, 16, {80, 60, 50}},
      {100, 110, 12, {110}},
      {100, 100, 16, {}},
  };
  for (const Case& c : cases) {
    SimpleWorld w;
    const int n = make_sprite(300, 200, 12, ANIM);
    spr[n].size = c.size;
    spr[n].brain_parm = c.target;
    std::vector<int> sizes;
    // The limit of 20 calls ends the loop even if the sprite never vanishes.
    for (int i = 0; i < 20 && spr[n].active; i++) {
      base_timing = c.timing;
      scale_brain(n);
      if (spr[n].active) sizes.push_back(spr[n].size);
    }
    EXPECT_EQ(sizes, c.sizes) << c.size << " to " << c.target;
    EXPECT_FALSE(spr[n].active);
  }
}

TEST(ButtonBrain, OnAndOffOnceEachAsThePlayerStepsOnAndOff) {
  SimpleWorld w;
  const int button = make_sprite(300, 200, 14, BOX_SEQ);
  w.attach_script(button, "plate", {"buttonon", "buttonoff"});
  // The button's box reaches from 290 to 310 across and from 190 to 210 down, edges included. So
  // (310, 210) is still on it, (311, 200) is off, and staying off a second time must not run
  // buttonoff again.
  const int steps[][2] = {{100, 100}, {300, 200}, {310, 210}, {311, 200}, {311, 200}, {290, 190}};
  // Both tables hold running totals, not the calls made in that step.
  const int on[] = {0, 1, 1, 1, 1, 2};
  const int off[] = {0, 0, 0, 1, 1, 1};
  for (int i = 0; i < 6; i++) {
    spr[w.player].x = steps[i][0];
    spr[w.player].y = steps[i][1];
    button_brain(button);
    EXPECT_EQ(w.count("run plate buttonon"), on[i]) << i;
    EXPECT_EQ(w.count("run plate buttonoff"), off[i]) << i;
  }
}

TEST(ButtonBrain, WithoutScriptOrProceduresNothingRuns) {
  SimpleWorld w;
  const int bare = make_sprite(300, 200, 14, BOX_SEQ);
  const int silent = make_sprite(100, 300, 14, BOX_SEQ);
  w.attach_script(silent, "silent", {});
  spr[w.player].x = 300;
  spr[w.player].y = 200;
  button_brain(bare);
  EXPECT_EQ(spr[bare].brain_parm, 0);
  spr[w.player].x = 100;
  spr[w.player].y = 300;
  button_brain(silent);
  // The pressed state is recorded even though the script has no buttonon to run; the button
  // without a script keeps 0.
  EXPECT_EQ(spr[silent].brain_parm, 1);
  EXPECT_FALSE(w.happened("run silent buttonon"));
}

TEST(ShadowBrain, FollowsItsOwnerAndGoesWithIt) {
  SimpleWorld w;
  const int owner = make_sprite(300, 200, 0);
  spr[owner].size = 150;
  // Starts away from the owner, so that the position it takes over can be seen.
  const int shadow = make_sprite(0, 0, 15);
  spr[shadow].brain_parm = owner;
  spr[shadow].seq_orig = ANIM;
  frame(shadow);
  EXPECT_EQ(spr[shadow].x, 300);
  EXPECT_EQ(spr[shadow].y, 200);
  EXPECT_EQ(spr[shadow].size, 150);
  EXPECT_EQ(spr[shadow].seq, ANIM);
  spr[owner].x = 320;
  frame(shadow);
  EXPECT_EQ(spr[shadow].x, 320);
  lsm_remove_sprite(owner);
  frame(shadow);
  EXPECT_FALSE(spr[shadow].active);
}

// An owner number that names no sprite, 0 included, must end the shadow just as a removed owner
// does.
TEST(ShadowBrain, OwnerThatIsNoSpriteCountsAsGone) {
  for (int owner : {0, -2, 300, 5000}) {
    SimpleWorld w;
    const int shadow = make_sprite(10, 10, 15);
    spr[shadow].brain_parm = owner;
    shadow_brain(shadow);
    EXPECT_FALSE(spr[shadow].active) << owner;
  }
}

}  // namespace
