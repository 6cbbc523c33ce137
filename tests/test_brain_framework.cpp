// The routines all brains share: death sprites, turning, the movement
// trail, both distance rules, following, scripted moves and reversal.
#include <climits>
#include <set>

#include "brain_fixture.h"
#include "sfx.h"
#include "update_frame.h"

using namespace brain_test;
using harness::LogCapture;

namespace {

// active lists the sequences that exist in the case; the others count as missing and force the
// next fallback.
struct DeathCase {
  const char* name;
  int base_die, base_walk, dir;
  std::vector<int> active;
  int expected_seq, expected_brain;
  const char* message;  // "" when none
};

// A death base is tried with the sprite's own direction, then with the opposite one: facing 4 with
// base 250 gives 254 if active, otherwise 256. With base -1 the walk base plus 5 is tried, here
// 205, and then 164. When nothing is active the last candidate is still used and a message logged.
// Sequences of the generic family get brain 7, the others brain 5.
TEST(DeathSprite, TableOfFamiliesAndFallbacks) {
  const DeathCase cases[] = {
      {"own family, opposite direction", 250, 0, 4, {256}, 256, 5, ""},
      {"own family, own direction", 250, 0, 4, {254, 256}, 254, 5, ""},
      {"dead body of the walk family", -1, 200, 2, {205}, 205, 5, ""},
      {"generic death vanishes", -1, 200, 2, {164}, 164, 7, ""},
      {"generic family named as death family", 164, 0, 4, {168}, 168, 7, ""},
      {"nothing active: made anyway", 250, 0, 4, {}, 256, 5, "☠️ Can't make a death sprite for dir 256!"},
      {"no generic sequence", -1, 200, 2, {}, 164, 7, "☠️ Can't make a death sprite for dir 164!"},
      {"direction repaired to 3", 250, 0, 12, {253}, 253, 5, "❌ Changing sprites dir from 12 (!?) to 3."},
      {"base past the table", 1000, 0, 4, {}, 1006, 5, "☠️ Can't make a death sprite for dir 1006!"},
  };
  for (const DeathCase& c : cases) {
    BrainWorld world;
    for (int n : c.active) sequence_with_box(n);
    int player = make_sprite(10, 10, 1);
    (void)player;
    int dying = make_sprite(300, 200, 9);
    spr[dying].base_die = c.base_die;
    spr[dying].base_walk = c.base_walk;
    spr[dying].dir = c.dir;
    spr[dying].size = 150;
    LogCapture log;
    add_kill_sprite(dying);
    int made = last_sprite_created;
    // Creating the dying sprite also set last_sprite_created, so an equal number would mean that
    // no death sprite was made and the checks below would read the wrong sprite.
    ASSERT_GT(made, dying) << c.name;
    EXPECT_EQ(spr[made].seq, c.expected_seq) << c.name;
    EXPECT_EQ(spr[made].brain, c.expected_brain) << c.name;
    EXPECT_EQ(spr[made].size, 150) << c.name;
    EXPECT_EQ(spr[made].x, 300) << c.name;
    EXPECT_EQ(spr[made].speed, 0) << c.name;
    // An empty message means that the log is not checked, not that it must be empty.
    if (*c.message != 0) {
      EXPECT_TRUE(log.contains(c.message)) << c.name << "\n" << log.text();
    }
  }
}

// Sequence 164 is active, so the lack of a free slot is the one thing that can stop the death
// sprite. Slot 0 must stay untouched, because a failed creation must not be written there.
TEST(DeathSprite, FullTableMakesNothing) {
  BrainWorld world;
  sequence_with_box(164);
  // One sprite for each slot from 1 up fills the table; slot 0 is left out.
  for (int i = 1; i < static_cast<int>(spr.size()); i++) add_sprite(1, 1, 0, 0, 0);
  spr[5].base_die = -1;
  spr[5].base_walk = 0;
  spr[5].dir = 2;
  add_kill_sprite(5);
  EXPECT_FALSE(spr[0].active);
  EXPECT_EQ(spr[0].seq, 0);
}

struct TurnCase {
  const char* name;
  int dir, base, start_seq;
  std::vector<int> active;
  int seq, mx, my;
  bool frame_reset;
};

// At speed 10 a straight step is 10 and a diagonal one 7 on each axis. With base 300, direction 4
// wants 304 but settles for 301 when that alone is active, and direction 1 falls to 309. If no
// candidate is active the old sequence stays, yet frame and delay are still reset. With base -1,
// direction 2 tries sequence 2, while direction 1 leaves sequence and frame alone.
TEST(Changedir, SequencesStepsAndFallbacks) {
  const TurnCase cases[] = {
      {"only the second fallback", 4, 300, 0, {301}, 301, -10, 0, true},
      {"nothing active keeps the old sequence", 4, 300, 55, {55}, 55, -10, 0, true},
      {"own sequence", 6, 300, 0, {306, 303}, 306, 10, 0, true},
      {"diagonal falls to its opposite", 1, 300, 0, {309}, 309, -7, 7, true},
      {"diagonal without base never changes the sequence", 1, -1, 55, {55, 0}, 55, -7, 7, false},
      {"down without base tries sequence 2", 2, -1, 77, {2}, 2, 0, 10, true},
      {"down without base and none active", 2, -1, 77, {}, 77, 0, 10, false},
      {"unknown direction only stored", 5, 300, 55, {55, 305}, 55, 3, 4, false},
      {"base past the table", 8, 995, 55, {55}, 55, 0, -10, true},
  };
  for (const TurnCase& c : cases) {
    BrainWorld world;
    for (int n : c.active)
      if (n > 0) sequence_with_box(n);
    int p = make_sprite(100, 100, 1);
    spr[p].speed = 10;
    spr[p].seq = c.start_seq;
    // These values differ from what a turn would write, so both a reset and an untouched field can
    // be seen. The row with direction 5 relies on 3 and 4 surviving.
    spr[p].frame = 3;
    spr[p].delay = 99;
    spr[p].mx = 3;
    spr[p].my = 4;
    changedir(c.dir, p, c.base);
    EXPECT_EQ(spr[p].dir, c.dir) << c.name;
    EXPECT_EQ(spr[p].seq, c.seq) << c.name;
    EXPECT_EQ(spr[p].mx, c.mx) << c.name;
    EXPECT_EQ(spr[p].my, c.my) << c.name;
    EXPECT_EQ(spr[p].frame == 0 && spr[p].delay == 0, c.frame_reset) << c.name;
  }
}

// For brain 0 the step is speed * base_timing / 4: speed 4 gives 4 * 12 / 4 = 12, and speed 20
// gives 60, which is cut to 49 and logged. Brains 9 and 10 use the speed as it is.
TEST(Changedir, OtherSpritesScaleByTimeBaseWithCap) {
  struct Case {
    int brain, timing, speed, mx;
    bool capped;
  };
  const Case cases[] = {{0, 12, 20, 49, true}, {0, 12, 4, 12, false}, {9, 12, 20, 20, false}, {10, 12, 20, 20, false}};
  for (const Case& c : cases) {
    BrainWorld world;
    // Takes the first slot, so that the sprite under test is not the player.
    make_sprite(0, 0, 1);
    int n = make_sprite(100, 100, c.brain);
    spr[n].speed = c.speed;
    base_timing = c.timing;
    LogCapture log;
    changedir(6, n, -1);
    EXPECT_EQ(spr[n].mx, c.mx) << c.brain << " " << c.speed;
    // The scaling goes into the step alone. If it were stored in speed, every turn would multiply
    // it again.
    EXPECT_EQ(spr[n].speed, c.speed);
    EXPECT_EQ(log.contains("🏎️ Speed was 60"), c.capped) << log.text();
  }
}

// moveman counts single-pixel steps, as many as the longer axis needs: 7 for -3 and 7. The x axis
// stops after three of them, so the trail holds 99 at step 1 and 97, 103 at step 3, and x is still
// 97 at the end.
TEST(Move, EachAxisLimitedByItsStepAndTrailKept) {
  BrainWorld world;
  int n = make_sprite(100, 100);
  spr[n].mx = -3;
  spr[n].my = 7;
  automove(n);
  EXPECT_EQ(spr[n].moveman, 7);
  EXPECT_EQ(spr[n].x, 97);
  EXPECT_EQ(spr[n].y, 107);
  EXPECT_EQ(spr[n].lpx[3], 97);
  EXPECT_EQ(spr[n].lpy[3], 103);
  EXPECT_EQ(spr[n].lpx[1], 99);
}

// The trail ends at index 50, so of 60 wanted steps 50 are made and x stops at 150. moveman is not
// reset by move(), which is why the second call finds the trail full.
TEST(Move, StepsPastTheTrailAreNotMade) {
  BrainWorld world;
  int n = make_sprite(100, 100);
  spr[n].mx = 60;
  move(n, 60, '+', '0');
  EXPECT_EQ(spr[n].moveman, 50);
  EXPECT_EQ(spr[n].x, 150);
  EXPECT_EQ(spr[n].lpx[50], 150);
  move(n, 5, '+', '0');  // a second call in the same frame adds nothing
  EXPECT_EQ(spr[n].x, 150);
}

TEST(Move, ExtremeStepsStayDefined) {
  BrainWorld world;
  int n = make_sprite(INT_MAX - 1, INT_MIN + 1);
  // INT_MIN has no positive counterpart in an int, so a plain negation to get the step count would
  // overflow.
  spr[n].mx = INT_MIN;
  spr[n].my = INT_MAX;
  automove(n);
  EXPECT_EQ(spr[n].moveman, 50);
  spr[n].moveman = 0;
  spr[n].x = INT_MAX - 1;
  spr[n].mx = INT_MAX;
  // Three steps from INT_MAX - 1: the first reaches INT_MAX and the other two must stay there
  // instead of overflowing.
  move(n, 3, '+', '0');
  EXPECT_EQ(spr[n].x, INT_MAX);
}

struct DistanceCase {
  int smooth;
  int ax, ay, bx, by;
  int distance, dir;
};

// Rule 0 answers 5000 and direction 6 when both sprites share a row or a column, and also when
// they are very far apart, wherever the target lies. Rule 1 returns the larger axis gap and picks
// a diagonal when the smaller gap is big enough: gaps 100 and 20 give 6, gaps 100 and 50 give 3.
TEST(Distance, BothRules) {
  const DistanceCase cases[] = {
      {0, 100, 200, 300, 200, 5000, 6}, {0, 100, 200, 100, 300, 5000, 6},  {0, 300, 200, 100, 210, 200, 4},
      {0, 100, 100, 110, 90, 10, 8},    {0, 100, 100, 6000, 150, 5000, 6}, {0, 6000, 100, 100, 150, 5000, 6},
      {1, 100, 100, 200, 120, 100, 6},  {1, 100, 100, 200, 150, 100, 3},   {1, 100, 100, 100, 300, 200, 2},
      {1, 100, 100, 50, 90, 50, 4},     {1, 100, 100, 90, 40, 60, 8},      {1, 100, 100, 70, 70, 30, 7},
      {1, 100, 100, 100, 100, 0, 42},
  };
  for (const DistanceCase& c : cases) {
    BrainWorld world;
    smooth_follow = c.smooth;
    int a = make_sprite(c.ax, c.ay);
    int b = make_sprite(c.bx, c.by);
    // A value that is no direction. For two sprites on the same spot it must come back unchanged,
    // so callers have to set dir before the call.
    int dir = 42;
    EXPECT_EQ(get_distance_and_dir(a, b, &dir), c.distance) << c.smooth << " " << c.bx << "," << c.by;
    EXPECT_EQ(dir, c.dir) << c.smooth << " " << c.bx << "," << c.by;
  }
}

// The gap from INT_MIN to INT_MAX is about twice what an int can hold, so the distance has to stop
// at INT_MAX while the direction stays right.
TEST(Distance, ExtremePositionsSaturate) {
  BrainWorld world;
  smooth_follow = 1;
  int a = make_sprite(INT_MIN, 0);
  int b = make_sprite(INT_MAX, 0);
  int dir = 0;
  EXPECT_EQ(get_distance_and_dir(a, b, &dir), INT_MAX);
  EXPECT_EQ(dir, 6);
}

// A gap of 39 leaves the follower where it is; at 40 it takes one step of one pixel, from 140 to
// 139.
TEST(Follow, StandsWithin39Pixels) {
  for (int gap : {39, 40}) {
    BrainWorld world;
    smooth_follow = 1;
    int leader = make_sprite(100, 100);
    int follower = make_sprite(100 + gap, 100);
    spr[follower].follow = leader;
    spr[follower].speed = 1;
    spr[follower].brain = 9;  // unscaled speed
    process_follow(follower);
    const int moved = gap == 40 ? 1 : 0;
    EXPECT_EQ(spr[follower].x, 100 + gap - moved) << gap;
    EXPECT_EQ(spr[follower].moveman, moved) << gap;
  }
}

// A number that cannot name a sprite is reported and left as it is. Slot 200 is a possible target
// but not active, so there the follow is ended and set to 0.
TEST(Follow, OutOfTableAndGoneTargets) {
  struct Case {
    int follow;
    const char* message;
    int follow_after;
  };
  const Case cases[] = {{300, "👣 Sprite 2 cannot 'follow' sprite 300??", 300},
                        {-4, "👣 Sprite 2 cannot 'follow' sprite -4??", -4},
                        {0, "👣 Sprite 2 cannot 'follow' sprite 0??", 0},
                        {200, "👣 Killing follow", 0}};
  for (const Case& c : cases) {
    BrainWorld world;
    // Takes slot 1, so the follower becomes sprite 2, the number in the expected messages.
    make_sprite(0, 0);
    int f = make_sprite(10, 10);
    spr[f].follow = c.follow;
    LogCapture log;
    process_follow(f);
    EXPECT_TRUE(log.contains(c.message)) << log.text();
    EXPECT_EQ(spr[f].follow, c.follow_after);
  }
}

// Direction 3 moves one pixel right and one down per frame. The end is reached when x is 102; y is
// not compared with move_num and is at 102 merely because both axes moved alike.
TEST(ScriptedMove, DiagonalsTestXOnlyAndTheEndResumes) {
  BrainWorld world;
  make_sprite(0, 0);
  int n = make_sprite(100, 100);
  int slot = world.attach_script(n, "mover", {});
  spr[n].move_active = 1;
  spr[n].move_nohard = 1;
  // The move keeps a ticket for the script, through which the waiting script is resumed when the
  // move ends. That must happen exactly once.
  spr[n].move_script = scripting_ticket(slot);
  spr[n].move_dir = 3;
  spr[n].move_num = 102;
  spr[n].speed = 1;
  spr[n].brain = 9;
  // The limit of five frames makes a move that does not end fail the test instead of hanging it.
  // moveman is reset in each pass, because a used trail would hold back the next step.
  for (int frame = 0; frame < 5 && spr[n].move_active; frame++) {
    spr[n].moveman = 0;
    process_move(n);
  }
  EXPECT_EQ(spr[n].x, 102);
  EXPECT_EQ(spr[n].y, 102);
  EXPECT_EQ(spr[n].move_active, 0);
  EXPECT_EQ(spr[n].move_nohard, 0);
  EXPECT_EQ(world.count("resume mover"), 1);
}

// Each direction has two possible answers chosen at random. Collecting them over 200 seeds proves
// that both occur and that no third one does. A set of {0} means that there is no reversal, as for
// direction 5.
TEST(Reversal, EachRowGivesExactlyItsTwoDirections) {
  struct Row {
    int dir;
    std::set<int> straight, diagonal;
  };
  const Row rows[] = {{1, {8, 6}, {9, 7}}, {2, {8, 6}, {0}},    {3, {2, 4}, {9, 7}},
                      {4, {8, 6}, {3, 9}}, {6, {2, 4}, {7, 1}}, {7, {8, 6}, {3, 9}},
                      {8, {2, 6}, {1, 7}}, {9, {2, 6}, {1, 7}}, {5, {0}, {0}}};
  BrainWorld world;
  int n = make_sprite(0, 0);
  for (const Row& row : rows) {
    std::set<int> straight, diagonal;
    for (uint32_t s = 0; s < 200; s++) {
      random_seed(s);
      // Set anew for each seed, because autoreverse_diag can write dir, as the check after the
      // loop shows.
      spr[n].dir = row.dir;
      straight.insert(autoreverse(n));
      diagonal.insert(autoreverse_diag(n));
    }
    EXPECT_EQ(straight, row.straight) << row.dir;
    EXPECT_EQ(diagonal, row.diagonal) << row.dir;
  }
  // Direction 0 is first replaced by 7, so the answer comes from the diagonal pair of row 7, which
  // is 3 or 9.
  spr[n].dir = 0;
  random_seed(1);
  const int d = autoreverse_diag(n);
  EXPECT_EQ(spr[n].dir, 7);
  EXPECT_TRUE(d == 3 || d == 9);
}

// The number is placed from the picture's offsets: x is 200 - 25 + 10 = 185 and y is 300 - 80 - 30
// = 190. It carries the damage itself, remembers the hurt sprite in brain_parm, moves up one pixel
// at a time and is given a lifetime of 1000.
TEST(DamageNumber, PlacedAbovePictureAndCarriesDamage) {
  BrainWorld world;
  sequence_with_box(40);
  k[40].box = {0, 0, 50, 90};
  k[40].xoffset = 25;
  k[40].yoffset = 80;
  int hurt = make_sprite(200, 300, 0, 40);
  spr[hurt].damage = 7;
  draw_damage(hurt);
  const sp& n = spr[last_sprite_created];
  EXPECT_EQ(n.brain, BRAIN_TEXT);
  EXPECT_EQ(n.x, 200 - 25 + 10);
  EXPECT_EQ(n.y, 300 - 80 - 30);
  EXPECT_EQ(n.damage, 7);
  EXPECT_EQ(n.kill_ttl, 1000);
  EXPECT_EQ(n.brain_parm, hurt);
  EXPECT_EQ(n.my, -1);
}

}  // namespace

namespace {

// Entries of brain_table are plain functions without state of their own, so the runs are noted
// here. Tests must clear the list before use.
std::vector<std::string> brain_runs;

void counting_brain(int h) {
  brain_runs.push_back("brain " + std::to_string(spr[h].brain) + " on " + std::to_string(h));
}

// Removes its sprite and puts a brain-10 sprite in the slot, the way a
// "DIE" script that makes something new can.
void replacing_brain(int h) {
  // Noted before the removal, while the slot still holds the old brain number.
  counting_brain(h);
  lsm_remove_sprite(h);
  int n = add_sprite(50, 50, 10, 0, 0);
  EXPECT_EQ(n, h);
  // Makes the new sprite due at once, so that a missing run in this frame cannot be put down to
  // its timing.
  spr[n].timing = 0;
}

// Sprite 2 is replaced by its own brain and sprite 3 outlives its lifetime of 10 within the 16
// ticks of the frame. One entry is allowed in the first frame: neither the new brain 10 in slot 2
// nor the expired brain 6 may run.
TEST(RemovedSprites, NothingMoreIsDoneForThemInTheFrame) {
  BrainWorld world;
  brain_runs.clear();
  brain_table[9] = replacing_brain;
  brain_table[10] = counting_brain;
  brain_table[6] = counting_brain;
  make_sprite(0, 0, 0);
  int replaced = make_sprite(100, 100, 9);
  int expired = make_sprite(200, 100, 6);
  spr[replaced].timing = spr[expired].timing = 0;
  spr[expired].kill_ttl = 10;
  spr[expired].kill_start = 1;
  frame_test::ticks() += 16;
  updateFrame();
  EXPECT_EQ(brain_runs, std::vector<std::string>{"brain 9 on 2"});
  EXPECT_FALSE(spr[expired].active);
  brain_runs.clear();
  frame_test::ticks() += 16;
  updateFrame();
  EXPECT_EQ(brain_runs, std::vector<std::string>{"brain 10 on 2"}) << "the new sprite runs from the next frame";
}

}  // namespace
