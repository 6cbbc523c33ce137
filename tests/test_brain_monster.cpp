// The diagonal monster (attacks and pursues its target, wanders diagonally)
// and the lateral monster (wanders straight, leaves attacks to its script):
// edges, hardness, targets that are gone or out of range.
#include "brain_monster.h"

#include "brain_creature.h"
#include "brain_frames.h"

using namespace brain_frames;
using harness::LogCapture;

namespace {

// Both constants are bases of animation families: the sequence for a direction is base plus
// direction, so walking down and right (3) plays 203.
constexpr int WALK = 200;
constexpr int ATTACK = 300;

struct MonsterWorld : BrainWorld {
  int player = make_sprite(100, 100, 1);
  MonsterWorld() {
    family_of(WALK, 2, 50);
    family_of(ATTACK, 3, 30);
    random_seed(7);
  }
  int monster(int brain, int x, int y) {
    int n = make_sprite(x, y, brain);
    spr[n].speed = 2;
    spr[n].base_walk = WALK;
    spr[n].base_attack = ATTACK;
    spr[n].hitpoints = 10;
    return n;
  }
};

TEST(PillAttack, StartsFacingTheTargetAndRepeatsAfterEachAnimation) {
  MonsterWorld w;
  const int pill = w.monster(9, 300, 200);
  spr[pill].target = w.player;
  spr[w.player].x = 302;
  spr[w.player].y = 203;
  w.attach_script(pill, "pill", {"attack"});
  frame(pill);
  // Non-smooth rule: 3 down beats 2 right.
  EXPECT_EQ(spr[pill].dir, 2);
  EXPECT_TRUE(in_this_base(spr[pill].seq, ATTACK));
  EXPECT_EQ(w.count("run pill attack"), 1);
  int frames_until_next = 0;
  // The limit of 100 ends the loop if the attack doesn't come again; the checks below then fail
  // instead of the test hanging.
  while (w.count("run pill attack") == 1 && frames_until_next < 100) {
    frame(pill);
    frames_until_next++;
  }
  EXPECT_EQ(w.count("run pill attack"), 2);
  // Three frames of 30 ms, shown in 16 ms steps, then the new attack.
  EXPECT_GE(frames_until_next, 5);
  EXPECT_LE(frames_until_next, 8);
  EXPECT_EQ(spr[pill].x, 300);
}

TEST(PillAttack, WithoutAttackProcedureResumesThePursuitSoon) {
  MonsterWorld w;
  const int pill = w.monster(9, 300, 200);
  spr[pill].target = w.player;
  spr[w.player].x = 302;
  spr[w.player].y = 203;
  w.attach_script(pill, "mute", {});
  frame(pill);
  EXPECT_FALSE(w.happened("run mute attack"));
  // With no "attack" procedure to run, the pill holds its pursuit for a drawn pause of 10 to 310
  // ms.
  EXPECT_GE(spr[pill].move_wait, thisTickCount + 10);
  EXPECT_LE(spr[pill].move_wait, thisTickCount + 310);
}

struct HoldCase {
  const char* name;
  int attack_wait_ahead;  // relative to the frame's clock
  int base_attack;
  int distance;
  int gap;  // target below the pill
  bool attacks;
};

// The reach is the distance field, or 5 when that is 0, and the gap must be smaller: 4 attacks and
// 5 doesn't, while with distance 30 a gap of 29 still attacks.
TEST(PillAttack, ConditionsTable) {
  const HoldCase cases[] = {
      {"in reach", -1, ATTACK, 0, 4, true},      {"default reach is 5", -1, ATTACK, 0, 5, false},
      {"own reach", -1, ATTACK, 30, 29, true},   {"attack wait not over", 100, ATTACK, 0, 4, false},
      {"no attack family", -1, -1, 0, 4, false},
  };
  for (const HoldCase& c : cases) {
    MonsterWorld w;
    const int pill = w.monster(9, 300, 200);
    spr[pill].target = w.player;
    spr[pill].base_attack = c.base_attack;
    spr[pill].distance = c.distance;
    // frame() moves the clock on by FRAME_MS before the brain runs, so the wait is set from that
    // later time: -1 is just over, 100 is still ahead.
    spr[pill].attack_wait = static_cast<int>(thisTickCount + FRAME_MS) + c.attack_wait_ahead;
    spr[w.player].x = 301;
    spr[w.player].y = 200 + c.gap;
    frame(pill);
    EXPECT_EQ(c.base_attack != -1 && in_this_base(spr[pill].seq, c.base_attack), c.attacks) << c.name;
  }
}

TEST(PillPursuit, WalksTowardTheTargetEveryTwoHundredMs) {
  MonsterWorld w;
  smooth_follow = 1;
  const int pill = w.monster(9, 300, 200);
  spr[pill].target = w.player;
  spr[w.player].x = 500;
  spr[w.player].y = 200;
  family_of(WALK, 1, 1000, true);  // a looping walk: no wandering turns
  frame(pill);
  EXPECT_EQ(spr[pill].dir, 6);
  EXPECT_GT(spr[pill].x, 300);
  EXPECT_EQ(spr[pill].move_wait, thisTickCount + 200);
}

TEST(PillPursuit, GoneTargetIsDroppedOutOfRangeIsReportedAndKept) {
  MonsterWorld w;
  const int pill = w.monster(9, 300, 200);
  const int gone = make_sprite(301, 200, 0);
  spr[pill].target = gone;
  // The number is stored first and the sprite removed after, which leaves the pill with a number
  // in the valid range whose sprite is inactive. Such a target is cleared to 0.
  lsm_remove_sprite(gone);
  {
    LogCapture log;
    frame(pill);
    EXPECT_EQ(spr[pill].target, 0);
    EXPECT_TRUE(log.contains("Killing target"));
    EXPECT_FALSE(in_this_base(spr[pill].seq, ATTACK));
  }
  // Numbers outside the sprite table, above or below, are reported but left in place, in contrast
  // to a removed sprite's number.
  for (int far_off : {5000, -4}) {
    spr[pill].target = far_off;
    spr[pill].move_wait = 0;
    LogCapture log;
    frame(pill);
    EXPECT_EQ(spr[pill].target, far_off);
    EXPECT_TRUE(
        log.contains("❌ Sprite " + std::to_string(pill) + " cannot 'target' sprite " + std::to_string(far_off) + "??"))
        << log.text();
    EXPECT_FALSE(in_this_base(spr[pill].seq, ATTACK)) << far_off;
  }
}

struct EdgeCase {
  int brain, x, y, dir;
};

TEST(MonsterEdges, TurnBackIntoThePlayfield) {
  // Directions follow the numeric keypad: 2 down, 4 left, 6 right, 8 up, odd numbers diagonal.
  // Brain 9 answers an edge with a diagonal, brain 10 with the straight way back. The lateral
  // limits lie further out: on the right, brain 9 has already turned at 606, while brain 10 goes
  // past 640.
  const EdgeCase cases[] = {
      {9, 300, 386, 9},  {9, 606, 200, 1},  {9, 300, 17, 1},  {9, 17, 200, 3},
      {10, 300, 401, 8}, {10, 641, 200, 4}, {10, 300, -1, 2}, {10, -1, 200, 6},
  };
  for (const EdgeCase& c : cases) {
    MonsterWorld w;
    family_of(WALK, 1, 1000, true);
    const int n = w.monster(c.brain, c.x, c.y);
    spr[n].seq = WALK + 5;  // an animation playing: no wandering draw
    animation(WALK + 5, 1, 1000, true);
    frame(n);
    EXPECT_EQ(spr[n].dir, c.dir) << c.brain << " at " << c.x << "," << c.y;
  }
}

TEST(MonsterEdges, LateralMonsterPassesTheRightEdgeBeforeTurning) {
  MonsterWorld w;
  family_of(WALK, 1, 1000, true);
  const int dragon = w.monster(10, 630, 200);
  changedir(6, dragon, WALK);
  int turned_at = 0;
  for (int i = 0; i < 20 && turned_at == 0; i++) {
    // x is taken before the frame, because the brain turns on the position the frame began with,
    // and the frame may move the sprite as well.
    const int x = spr[dragon].x;
    frame(dragon);
    if (spr[dragon].dir == 4) turned_at = x;
  }
  EXPECT_GT(turned_at, 640);
}

struct WanderCase {
  int brain;
  bool (*allowed)(int dir);
};

TEST(MonsterWandering, StaysInsideItsWallsWithItsOwnDirections) {
  const WanderCase cases[] = {{9, diagonal}, {10, straight}};
  for (const WanderCase& c : cases) {
    for (uint32_t seed : {1u, 2u, 3u}) {
      MonsterWorld w;
      random_seed(seed);
      const int n = w.monster(c.brain, 300, 200);
      LogCapture quiet(SDL_LOG_PRIORITY_WARN);
      const std::set<int> dirs = wander_in_room(n, 3000, 200, 100, 400, 300);
      // At least three directions show that it really wanders; a monster bouncing between two
      // would pass the check on allowed directions alone.
      EXPECT_GE(dirs.size(), 3u) << c.brain;
      for (int d : dirs) EXPECT_TRUE(c.allowed(d)) << c.brain << " went " << d;
    }
  }
}

TEST(PillWandering, StoppedAtHardnessWaitsFourHundredMs) {
  MonsterWorld w;
  family_of(WALK, 1, 1000, true);
  const int pill = w.monster(9, 300, 200);
  spr[pill].seq = WALK + 3;
  changedir(3, pill, WALK);
  // Both pixels lie on the way down and right from (300, 200), so the pill is blocked from its
  // first step. It turns to one of the upward diagonals, 9 or 7.
  set_hard(301, 201, 1);
  set_hard(302, 202, 1);
  frame(pill);
  EXPECT_EQ(spr[pill].x, 300);
  EXPECT_EQ(spr[pill].move_wait, thisTickCount + 400);
  EXPECT_TRUE(spr[pill].dir == 9 || spr[pill].dir == 7) << spr[pill].dir;
}

TEST(DragonAttack, ScriptDecidesEachFrameTheWaitIsOver) {
  MonsterWorld w;
  family_of(WALK, 1, 1000, true);
  const int dragon = w.monster(10, 300, 200);
  spr[dragon].seq = WALK + 6;
  changedir(6, dragon, WALK);
  spr[dragon].target = w.player;
  w.attach_script(dragon, "dragon", {"attack"});
  // The script sets the wait itself. With 16 ms frames, an attack at time 0 waits until 40, so the
  // frames at 16 and 32 pass and the one at 48 attacks. The next wait ends at 88, after the sixth
  // frame at 80, which gives two attacks.
  w.on_run("dragon attack", [dragon](int) { spr[dragon].attack_wait = static_cast<int>(thisTickCount) + 40; });
  frames(dragon, 6);
  // Attacks at 0, then once 40 ms have passed (three frames), and walks on.
  EXPECT_EQ(w.count("run dragon attack"), 2);
  EXPECT_GT(spr[dragon].x, 300);
}

TEST(DragonWandering, TurnsAtHardnessAndSaysSo) {
  MonsterWorld w;
  family_of(WALK, 1, 1000, true);
  const int dragon = w.monster(10, 300, 200);
  spr[dragon].seq = WALK + 6;
  changedir(6, dragon, WALK);
  set_hard(301, 200, 1);
  LogCapture log;
  frame(dragon);
  EXPECT_EQ(spr[dragon].x, 300);
  // Blocked while going right (6), the dragon goes down or back.
  EXPECT_TRUE(spr[dragon].dir == 2 || spr[dragon].dir == 4) << spr[dragon].dir;
  EXPECT_TRUE(log.contains("real dir changed to " + std::to_string(spr[dragon].dir)));
}

}  // namespace
