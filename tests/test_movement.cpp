// Movement legality, pushing and screen crossing.
#include "brain_fixture.h"
#include "debug.h"
#include "gfx.h"
#include "update_frame.h"

using namespace brain_test;
using harness::LogCapture;

namespace {

// Sprite n walks right `steps` one-pixel steps from (100, 100) this frame.
void walk_right(int n, int steps) {
  // Position, first path entry and moveman are all reset, so a sprite that was blocked in an
  // earlier call starts its next walk from the same state.
  spr[n].x = 100;
  spr[n].y = 100;
  spr[n].lpx[0] = 100;
  spr[n].lpy[0] = 100;
  spr[n].moveman = 0;
  spr[n].mx = steps;
  move(n, steps, '+', '0');
}

TEST(Legality, StoppedInTheThirdStepStandsAfterTheSecond) {
  BrainWorld world;
  // The first sprite made is number 1, the player; making it here lets the walker under test be
  // another sprite.
  make_sprite(0, 0, 1);
  int n = make_sprite(0, 0, 9);
  // The steps lead to x = 101, 102 and 103. The third is hard, so the sprite is put back to 102
  // and the call returns the hardness it met, 1.
  set_hard(103, 100, 1);
  walk_right(n, 5);
  EXPECT_EQ(check_if_move_is_legal(n), 1);
  EXPECT_EQ(spr[n].x, 102);
  EXPECT_EQ(spr[n].moveman, 0);
}

// Where movement is free, x ends at 100 + 5 = 105; where it is blocked, at 102. The two results
// are independent: under version 107 a flying or noclip sprite goes the whole way and still gets
// the hardness back. The 107 in the last row is a hardness value and not a version.
TEST(Legality, FlyingNoclipAndNoHardnessUnderBothRuleSets) {
  struct Case {
    const char* name;
    int version, hardness, flying, noclip, nohard, move_active;
    int result, x;
  };
  const Case cases[] = {
      {"flying over low 1.08", 108, 2, 1, 0, 0, 0, 0, 105},
      {"flying over low 1.07", 107, 2, 1, 0, 0, 0, 2, 105},
      {"flying into hard", 108, 1, 1, 0, 0, 0, 1, 102},
      {"walker on low", 108, 2, 0, 0, 0, 0, 2, 102},
      {"noclip 1.08", 108, 1, 0, 1, 0, 0, 0, 105},
      {"noclip 1.07", 107, 1, 0, 1, 0, 0, 2, 105},
      {"no hardness 1.08", 108, 1, 0, 0, 1, 0, 0, 105},
      {"no hardness 1.07 free walk", 107, 1, 0, 0, 1, 0, 1, 102},
      {"no hardness 1.07 scripted", 107, 1, 0, 0, 1, 1, 0, 105},
      {"map sprite", 108, 107, 0, 0, 0, 0, 107, 102},
  };
  for (const Case& c : cases) {
    BrainWorld world(c.version);
    make_sprite(0, 0, 1);
    int n = make_sprite(0, 0, 9);
    set_hard(103, 100, c.hardness);
    spr[n].flying = c.flying;
    spr[n].move_nohard = c.nohard;
    spr[n].move_active = c.move_active;
    // This is a global outside the BrainWorld, so it is cleared again at the end of each row. The
    // checks between do not return early, so that reset is reached.
    debug_noclip = c.noclip != 0;
    walk_right(n, 5);
    EXPECT_EQ(check_if_move_is_legal(n), c.result) << c.name;
    EXPECT_EQ(spr[n].x, c.x) << c.name;
    debug_noclip = false;
  }
}

// The player against a rock: the first blocked frame while facing `dir`.
struct PushWorld : BrainWorld {
  // The member initializer runs after the BrainWorld base is built and before the constructor
  // body, so the player exists when the hard spots are placed.
  int player = make_sprite(100, 100, 1);
  PushWorld() {
    push_active = 1;
    // One spot lies three pixels to the right of the start and the other three pixels above it, so
    // a walk either way is blocked in its third step.
    set_hard(103, 100, 1);
    set_hard(100, 97, 1);
  }
  // Facing and walking are separate: only dir 8 walks up, while any other value walks right. With
  // dir 9 the player thus runs into the right-hand rock while merely facing diagonally.
  int blocked(int dir, Uint32 now) {
    thisTickCount = now;
    spr[player].dir = dir;
    if (dir == 8) {
      spr[player].x = 100;
      spr[player].y = 100;
      spr[player].lpx[0] = 100;
      spr[player].lpy[0] = 100;
      spr[player].moveman = 0;
      spr[player].my = -5;
      move(player, 5, '0', '-');
    } else {
      walk_right(player, 5);
    }
    return check_if_move_is_legal(player);
  }
};

TEST(Push, StartsFacingStraightStopsOnTurnNeverDiagonal) {
  PushWorld w;
  EXPECT_EQ(w.blocked(6, 5000), 1);
  EXPECT_TRUE(play.push_active);
  EXPECT_EQ(play.push_dir, 6);
  EXPECT_EQ(play.push_timer, 5000u);
  EXPECT_EQ(w.blocked(6, 5100), 1);
  EXPECT_EQ(play.push_timer, 5000u) << "a push under way keeps its start";
  EXPECT_EQ(w.blocked(8, 5200), 1);
  EXPECT_FALSE(play.push_active) << "turning while blocked ends the push";
  EXPECT_EQ(w.blocked(9, 5300), 1);
  EXPECT_FALSE(play.push_active) << "pushing diagonally never starts";
  // The global push_active says whether pushing is allowed; play.push_active says whether a push
  // is under way. Facing 6 against the same rock would start one if it were still allowed.
  push_active = 0;
  EXPECT_EQ(w.blocked(6, 5400), 1);
  EXPECT_FALSE(play.push_active) << "pushing not allowed";
}

TEST(Push, LowHardnessAndFreeMovesDoNotPush) {
  PushWorld w;
  set_hard(103, 100, 2);
  EXPECT_EQ(w.blocked(6, 5000), 2);
  EXPECT_FALSE(play.push_active);
  // Set by hand, so that the free move below has a push to end; the low hardness before it never
  // started one.
  play.push_active = true;
  set_hard(103, 100, 0);
  EXPECT_EQ(w.blocked(6, 5000), 0);
  EXPECT_FALSE(play.push_active);
}

TEST(Push, PoseAfter600msRunsPushOnEveryRockThenRelease) {
  PushWorld w;
  plux_base_push = 310;
  // With this box the rocks at x = 104 and 106 cover 99 to 109 and 101 to 111. They overlap, so
  // one push has to run the script of both and not stop at the first.
  sequence_with_box(50, {-5, -5, 5, 5});
  int rock1 = make_sprite(104, 100, 0, 50);
  int rock2 = make_sprite(106, 101, 0, 50);
  w.attach_script(rock1, "rock1", {"push"});
  w.attach_script(rock2, "rock2", {"push"});
  sjoy.right = 1;
  EXPECT_EQ(w.blocked(6, 5000), 1);
  // The push began at 5000, so exactly 600 ms have passed here, which does not count yet; 5601 is
  // the first tick that does.
  thisTickCount = 5600;
  human_brain(w.player);
  EXPECT_FALSE(w.happened("run rock1 push")) << "600 ms are not enough";
  // The first brain run may have left movement behind, so the step counter is reset before the
  // second run.
  spr[w.player].moveman = 0;
  thisTickCount = 5601;
  human_brain(w.player);
  // The pose is the push base plus the direction: 310 + 6 = 316.
  EXPECT_EQ(spr[w.player].seq, 316);
  EXPECT_EQ(spr[w.player].nocontrol, 1);
  EXPECT_TRUE(w.happened("run rock1 push"));
  EXPECT_TRUE(w.happened("run rock2 push"));
  EXPECT_EQ(check_if_move_is_legal(w.player), 0) << "the push pose is always free";
  sjoy.right = 0;
  human_brain(w.player);
  EXPECT_FALSE(play.push_active);
  EXPECT_EQ(spr[w.player].nocontrol, 0);
}

// Crossing on the map of squares 1, 2 (right of 1), 33 (below 1) and 32.
struct CrossWorld : BrainWorld {
  int player = make_sprite(100, 100, 1);
  CrossWorld() {
    // Rows are 32 squares wide, so the square below 1 is 33 and the one above 34 is 2.
    for (int square : {1, 2, 32, 33, 34}) {
      editor_screen screen;
      add_screen(square, square, screen);
    }
    *pplayer_map = 1;
  }
  void at(int x, int y) {
    spr[player].x = x;
    spr[player].y = y;
    // These differ from any x and y passed in, so a result shows its source: after leaving to the
    // right, y is 200 from here and not the 100 of the sprite.
    spr[player].lpx[0] = 300;
    spr[player].lpy[0] = 200;
  }
};

// A player who stays is put back to the edge, 625 to 619 or 15 to 20, unless walking off is
// allowed. One who crosses appears at the opposite edge. Left of 33 is plain 33 - 1 = 32, the last
// square of the row above. last_map changes only on crossing to a square that is not indoors.
TEST(Crossing, TableOfExits) {
  struct Case {
    const char* name;
    int square, x, y;
    int lock, walk_off, indoor_target;
    int result, square_after, x_after, y_after, last_map;
  };
  const Case cases[] = {
      {"left edge of the map", 1, 15, 100, 0, 0, 0, 0, 1, 20, 100, 0},
      {"right into square 2", 1, 625, 100, 0, 0, 0, 1, 2, 20, 200, 2},
      {"right into an indoor square", 1, 625, 100, 0, 0, 1, 1, 2, 20, 200, 0},
      {"left from 33 into 32, no row wrap", 33, 15, 100, 0, 0, 0, 1, 32, 619, 200, 32},
      {"down into 33", 1, 100, 405, 0, 0, 0, 1, 33, 300, 0, 33},
      {"up from 33", 33, 100, -3, 0, 0, 0, 1, 1, 300, 399, 1},
      {"up off the map", 1, 100, -3, 0, 0, 0, 0, 1, 100, 0, 0},
      {"no screen above 34", 34, 100, -3, 0, 0, 0, 0, 34, 100, 0, 0},
      {"screen lock", 1, 625, 100, 1, 0, 0, 0, 1, 619, 100, 0},
      {"walking off allowed", 1, 625, 100, 0, 1, 0, 0, 1, 625, 100, 0},
      {"diagonal exit crosses sideways", 1, 625, 405, 0, 0, 0, 1, 2, 20, 200, 2},
  };
  for (const Case& c : cases) {
    CrossWorld w;
    // Square 2 is both the right neighbour of 1 and the upper neighbour of 34, so clearing its
    // entry leaves 34 without a screen above.
    g_questlet.map.loc[2] = 2;
    g_questlet.map.indoor[2] = c.indoor_target;
    if (c.name == std::string("no screen above 34")) g_questlet.map.loc[2] = 0;
    *pplayer_map = c.square;
    screenlock = c.lock;
    walk_off_screen = c.walk_off;
    w.at(c.x, c.y);
    EXPECT_EQ(did_player_cross_screen(), c.result) << c.name;
    EXPECT_EQ(*pplayer_map, c.square_after) << c.name;
    EXPECT_EQ(spr[w.player].x, c.x_after) << c.name;
    EXPECT_EQ(spr[w.player].y, c.y_after) << c.name;
    EXPECT_EQ(play.last_map, c.last_map) << c.name;
    // Both are globals that outlive the CrossWorld and would change the following rows.
    screenlock = 0;
    walk_off_screen = 0;
  }
}

TEST(Crossing, SquareOutsideTheMapLogsAndStays) {
  for (int square : {0, 5000}) {
    CrossWorld w;
    *pplayer_map = square;
    w.at(625, 100);
    LogCapture log;
    EXPECT_EQ(did_player_cross_screen(), 0);
    EXPECT_EQ(*pplayer_map, square);
    EXPECT_EQ(spr[w.player].x, 619);
    EXPECT_TRUE(log.contains("off the map")) << log.text();
  }
}

TEST(Crossing, NewScreenScriptsRunBeforeThePositionIsSet) {
  CrossWorld w;
  editor_screen screen;
  std::snprintf(screen.script, sizeof screen.script, "%s", "arrive");
  w.add_screen(1, 1, screen);
  w.script("arrive", {"main"});
  int seen_x = 0, seen_y = 0;
  // The callback fires while the new screen's script runs, so it records the position the script
  // sees: x is already the 300 from the path entry, y still the old -3. Only afterwards does y
  // become 399.
  w.on_run("arrive main", [&](int) {
    seen_x = spr[1].x;
    seen_y = spr[1].y;
  });
  *pplayer_map = 33;
  w.at(100, -3);
  EXPECT_EQ(did_player_cross_screen(), 1);
  EXPECT_EQ(seen_x, 300) << "upward exits set x before the build";
  EXPECT_EQ(seen_y, -3);
  EXPECT_EQ(spr[1].y, 399);
}

}  // namespace

namespace {

// The frame update drives the player off the right edge of square 1.
int frames_until_crossing(bool transitions) {
  CrossWorld w;
  dbg.screentrans = transitions;
  spr[w.player].x = 610;
  spr[w.player].y = 200;
  key(SDL_SCANCODE_RIGHT, true);
  // The player starts 10 pixels before the edge, with the key held and 16 ms added per frame. The
  // limit of 60 frames turns a player who never crosses into a failure instead of an endless loop.
  for (int frame = 1; frame <= 60; frame++) {
    frame_test::ticks() += 16;
    updateFrame();
    if (*pplayer_map == 2) {
      EXPECT_EQ(spr[w.player].x, 20);
      EXPECT_EQ(spr[w.player].y, 200);
      EXPECT_EQ(abort_this_flip, transitions ? 1 : 0);
      EXPECT_EQ(transition_in_progress, transitions ? 1 : 0);
      return frame;
    }
  }
  ADD_FAILURE() << "never crossed";
  // 0 also fails the callers' check, which wants more than one frame: the player has to walk to
  // the edge first.
  return 0;
}

TEST(Crossing, WalkingOffTheRightEdgeBuildsTheNeighbour) { EXPECT_GT(frames_until_crossing(false), 1); }

TEST(Crossing, WithTransitionsThatFrameIsNotShown) { EXPECT_GT(frames_until_crossing(true), 1); }

}  // namespace
