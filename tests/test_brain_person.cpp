// The person: standing and walking for random whiles, the coin at each
// edge, the choice after running into something.
#include "brain_person.h"

#include "brain_frames.h"

using namespace brain_frames;

namespace {

constexpr int WALK = 200;

struct PersonWorld : BrainWorld {
  int player = make_sprite(100, 100, 1);
  PersonWorld() { family_of(WALK, 2, 50); }
  int person(int x, int y) {
    int n = make_sprite(x, y, 16);
    spr[n].speed = 1;
    spr[n].base_walk = WALK;
    spr[n].hitpoints = 5;
    return n;
  }
};

TEST(FindAction, StandingOrWalkingForARandomWhile) {
  std::set<int> actions;
  PersonWorld w;
  for (uint32_t seed = 1; seed <= 30; seed++) {
    random_seed(seed);
    const int n = w.person(300, 200);
    find_action(n);
    const sp& s = spr[n];
    actions.insert(s.action);
    EXPECT_EQ(s.pframe, 1);
    if (s.action == 1) {
      EXPECT_GE(s.move_wait, thisTickCount + 400);
      EXPECT_LE(s.move_wait, thisTickCount + 3400);
      // A standing person shows the first picture of a walk sequence, so pseq less WALK gives the
      // way it faces: 203 is 3.
      EXPECT_TRUE(diagonal(s.pseq - WALK)) << s.pseq;
    } else {
      ASSERT_EQ(s.action, 2);
      EXPECT_GE(s.move_wait, thisTickCount + 500);
      EXPECT_LE(s.move_wait, thisTickCount + 3500);
      EXPECT_TRUE(diagonal(s.dir)) << s.dir;
      EXPECT_EQ(s.seq, WALK + s.dir);
    }
    lsm_remove_sprite(n);
  }
  EXPECT_EQ(actions, (std::set<int>{1, 2}));
}

TEST(FindAction, StandingWithoutWalkFamilyKeepsItsPicture) {
  PersonWorld w;
  for (uint32_t seed = 1; seed <= 10; seed++) {
    random_seed(seed);
    const int n = w.person(300, 200);
    // With no walk family, base plus direction would name an unrelated sequence, such as -1 + 3 =
    // 2, so a standing person must leave pseq alone.
    spr[n].base_walk = -1;
    spr[n].pseq = 42;
    find_action(n);
    if (spr[n].action == 1) {
      EXPECT_EQ(spr[n].pseq, 42);
    }
    lsm_remove_sprite(n);
  }
}

TEST(PeopleBrain, StandsStillThenWalksWhenTheTimeRunsOut) {
  PersonWorld w;
  const int n = w.person(300, 200);
  spr[n].action = 1;
  spr[n].move_wait = thisTickCount + 100;
  spr[n].seq = 0;
  // Five frames of 16 ms make 80 ms, less than the 100 ms wait, so nothing may change yet.
  for (int i = 0; i < 5; i++) {
    frame(n);
    EXPECT_EQ(spr[n].x, 300);
    EXPECT_EQ(spr[n].seq, 0);
  }
  // The wait is over: a new action is drawn until it is a walk.
  bool walked = false;
  // A stand lasts up to 3400 ms, about 213 frames, and can be drawn several times in a row; 2000
  // frames leave room for that.
  for (int i = 0; i < 2000 && !walked; i++) {
    frame(n);
    walked = spr[n].x != 300 || spr[n].y != 200;
  }
  EXPECT_TRUE(walked);
}

struct CoinCase {
  const char* edge;
  int x, y;
  std::set<int> dirs;
};

TEST(PeopleBrain, EachEdgeTossesACoinBetweenTwoDiagonals) {
  const CoinCase cases[] = {
      {"bottom", 300, 401, {9, 7}},
      {"right", 621, 200, {1, 7}},
      {"top", 300, 19, {1, 3}},
      {"left", 29, 200, {3, 9}},
  };
  PersonWorld w;
  family_of(WALK, 1, 1000, true);
  animation(WALK + 5, 1, 1000, true);
  for (const CoinCase& c : cases) {
    std::set<int> seen;
    // Each edge allows the two diagonals that lead away from it, and 24 seeds make it very
    // unlikely that one side of the coin is missed.
    for (uint32_t seed = 1; seed <= 24; seed++) {
      random_seed(seed);
      const int n = w.person(c.x, c.y);
      spr[n].action = 2;
      // A walk whose wait ends far ahead keeps the person from choosing a new action, so the edge
      // alone sets the direction.
      spr[n].move_wait = thisTickCount + 10000;
      spr[n].seq = WALK + 5;
      frame(n);
      seen.insert(spr[n].dir);
      lsm_remove_sprite(n);
    }
    EXPECT_EQ(seen, c.dirs) << c.edge;
  }
}

TEST(PeopleBrain, AStopAtHardnessTurnsOnceInThreeElseChoosesAgain) {
  int turned = 0, chose_again = 0;
  PersonWorld w;
  family_of(WALK, 1, 1000, true);
  set_hard(301, 201, 1);
  for (uint32_t seed = 1; seed <= 60; seed++) {
    random_seed(seed);
    const int n = w.person(300, 200);
    spr[n].action = 2;
    spr[n].move_wait = thisTickCount + 10000;
    changedir(3, n, WALK);
    frame(n);
    EXPECT_EQ(spr[n].x, 300);
    // The wait was set 10000 ms ahead, so a 0 here marks a person that chose again; a plain turn
    // keeps the wait.
    if (spr[n].move_wait == 0) {
      chose_again++;
      EXPECT_EQ(spr[n].pframe, 1);
    } else {
      turned++;
      EXPECT_TRUE(spr[n].dir == 9 || spr[n].dir == 7) << spr[n].dir;
    }
    lsm_remove_sprite(n);
  }
  EXPECT_GT(turned, 8);
  // The two counts add up to 60, so this holds while turned is at most 26: 34 > 32 is true, but 27
  // turns would need 33 > 34. With the check above, 9 to 26 turns pass, around the expected 20.
  EXPECT_GT(chose_again, 2 * turned - 20);
}

TEST(PeopleBrain, WanderingStaysInsideItsWallsWalkingDiagonally) {
  PersonWorld w;
  random_seed(3);
  const int n = w.person(300, 200);
  EXPECT_EQ(wander_in_room(n, 5000, 150, 100, 450, 300), (std::set<int>{1, 3, 7, 9}));
}

}  // namespace
