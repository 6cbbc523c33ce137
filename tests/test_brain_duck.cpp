// The duck: quacks and wanders, loses its head on the first hit (the head
// flies on as a one-time sprite), dies headless on the second, and turns
// back at the playfield's edges.
#include "brain_duck.h"

#include "brain_creature.h"
#include "brain_frames.h"
#include "text.h"

using namespace brain_frames;
using harness::LogCapture;
using harness::SoundRecorder;

namespace {

// Each family is a base plus the direction: facing 6, the whole duck walks in 36 and the headless
// one in 116, while a head flying that way uses 126.
constexpr int WALK = 30;
constexpr int HEADLESS = 110;
constexpr int HEAD = 120;

struct DuckWorld : BrainWorld {
  int player = make_sprite(100, 100, 1);
  DuckWorld() {
    family_of(WALK, 2, 50);
    family_of(HEADLESS, 2, 50);
    family_of(HEAD, 2, 50);
    sequence_with_box(GENERIC_DEATH_SEQUENCE);
    sequence_with_box(1);
    // Wandering, quacking and bleeding depend on random numbers; a fixed seed makes each run
    // repeat the same course.
    random_seed(11);
  }
  int duck(int x, int y, int dir = 6) {
    int n = make_sprite(x, y, 3, WALK + 6);
    spr[n].speed = 1;
    spr[n].base_walk = WALK;
    spr[n].size = 80;
    spr[n].exp = 3;
    spr[n].last_hit = 1;
    changedir(dir, n, WALK);
    // pseq is the picture by which the brain tells a whole duck from a headless one. It must lie
    // in the walk family even when changedir leaves seq at 0, or a hit would stay pending.
    spr[n].pseq = spr[n].seq != 0 ? spr[n].seq : WALK + 6;
    return n;
  }
};

struct HeadCase {
  int dir, body_dir;
};

// Directions 0, 4 and 6 become the diagonals 1, 7 and 3, while 2, 8, 9 and 1 stay. Body and head
// share the result: a duck facing 4 turns to 7 and its head plays 120 + 7 = 127.
TEST(DuckHit, LosesItsHeadWhichFliesTheBodysWay) {
  const HeadCase cases[] = {{0, 1}, {4, 7}, {6, 3}, {2, 2}, {8, 8}, {9, 9}, {1, 1}};
  for (const HeadCase& c : cases) {
    DuckWorld w;
    // The duck is built with a real direction, since changedir needs one to choose a sequence. The
    // raw 0 is put in afterwards.
    const int duck = w.duck(300, 200, c.dir == 0 ? 6 : c.dir);
    spr[duck].dir = c.dir;
    spr[duck].follow = w.player;
    spr[duck].damage = 2;
    w.attach_script(duck, "duck", {"die"});
    const int exp_before = *pexp;
    duck_brain(duck);
    const sp& body = spr[duck];
    EXPECT_TRUE(body.active);
    EXPECT_TRUE(w.happened("run duck die")) << c.dir;
    EXPECT_EQ(body.damage, 0);
    EXPECT_EQ(body.follow, 0);
    EXPECT_EQ(body.base_walk, HEADLESS);
    EXPECT_EQ(body.speed, 1);
    EXPECT_EQ(body.timing, 0);
    EXPECT_EQ(body.dir, c.body_dir) << c.dir;
    EXPECT_EQ(*pexp, exp_before + 3);
    EXPECT_NE(damage_number_of(duck), 0);
    std::vector<int> heads = sprites_of_brain(BRAIN_ONCE_THEN_BACKGROUND);
    ASSERT_EQ(heads.size(), 1u) << c.dir;
    const sp& head = spr[heads[0]];
    EXPECT_EQ(head.base_walk, HEAD);
    EXPECT_EQ(head.dir, c.body_dir);
    EXPECT_EQ(head.seq, HEAD + c.body_dir);
    EXPECT_EQ(head.size, 80);
    // The head's speed is random, so the range 1 to 3 is tested and not one value.
    EXPECT_GE(head.speed, 1);
    EXPECT_LE(head.speed, 3);
  }
}

TEST(DuckHit, HeadlessDuckDiesForGoodWithItsTextsAndScripts) {
  DuckWorld w;
  const int duck = w.duck(300, 200);
  spr[duck].damage = 2;
  duck_brain(duck);
  ASSERT_EQ(spr[duck].base_walk, HEADLESS);
  // The first hit changes base_walk at once, but pseq still shows the old picture. Without this
  // frame the second hit would be judged as one on a whole duck.
  frame(duck);  // shows the headless walk
  ASSERT_TRUE(in_this_base(spr[duck].pseq, HEADLESS));
  // Attached after the first hit, so whatever it runs belongs to the second. A headless duck calls
  // duckdie and not die.
  const int slot = w.attach_script(duck, "body", {"duckdie"});
  say_text("quack", duck, 0);
  spr[duck].damage = 1;
  duck_brain(duck);
  EXPECT_FALSE(spr[duck].active);
  EXPECT_TRUE(w.happened("run body duckdie"));
  EXPECT_FALSE(w.happened("run body die"));
  EXPECT_EQ(text_owned_by(duck), 0);
  EXPECT_EQ(scripting_slot(slot), nullptr);
  std::vector<int> deaths = sprites_of_brain(BRAIN_ONCE_THEN_GONE);
  ASSERT_EQ(deaths.size(), 1u);
  EXPECT_EQ(spr[deaths[0]].seq, GENERIC_DEATH_SEQUENCE);
  EXPECT_EQ(spr[deaths[0]].speed, 0);
}

// Picture 77 belongs to neither duck family, so the hit is neither applied nor dropped: damage
// stays 2 and the walk base stays 30.
TEST(DuckHit, OtherPictureKeepsTheDamagePending) {
  DuckWorld w;
  const int duck = w.duck(300, 200);
  spr[duck].pseq = 77;
  spr[duck].damage = 2;
  spr[duck].freeze = 1;
  duck_brain(duck);
  EXPECT_EQ(spr[duck].damage, 2);
  EXPECT_EQ(spr[duck].base_walk, WALK);
}

// The script removes the duck in the middle of the brain call. The brain has to notice this before
// it makes the head, which would otherwise come from a dead slot.
TEST(DuckHit, DieThatRemovesTheDuckMakesNoHead) {
  DuckWorld w;
  const int duck = w.duck(300, 200);
  spr[duck].damage = 2;
  w.attach_script(duck, "gone", {"die"});
  w.on_run("gone die", [duck](int) { lsm_remove_sprite(duck); });
  duck_brain(duck);
  EXPECT_FALSE(spr[duck].active);
  EXPECT_TRUE(sprites_of_brain(BRAIN_ONCE_THEN_BACKGROUND).empty());
}

TEST(DuckQuack, PlaysAtItsRateAndStandsStill) {
  DuckWorld w;
  const int duck = w.duck(300, 200);
  SoundRecorder sounds;
  int quacks = 0;
  // The frame of the first quack is random. The loop stops right there, so thisTickCount below is
  // still the time of the quack, and the limit of 3000 frames turns a silent duck into a failure.
  for (int i = 0; i < 3000 && quacks == 0; i++) {
    frame(duck);
    quacks = static_cast<int>(sounds.plays().size());
  }
  ASSERT_EQ(quacks, 1);
  // Size 80 gives the rate 16000 + 100 * 80 = 24000, which the line after next also checks as a
  // plain number.
  const SoundRecorder::Play expected{1, creature_call_rate(80), 800, duck, 0};
  EXPECT_EQ(sounds.plays()[0], expected);
  EXPECT_EQ(creature_call_rate(80), 24000);
  EXPECT_EQ(spr[duck].mx, 0);
  EXPECT_EQ(spr[duck].my, 0);
  // The pause after a quack is random, from 201 to 500 ticks.
  EXPECT_GT(spr[duck].wait, thisTickCount + 200);
  EXPECT_LE(spr[duck].wait, thisTickCount + 500);
}

struct EdgeCase {
  int x, y, dir;
};

// Each position lies just past one edge, and the answer points away from it: y 401 gives 9,
// upward, and x 29 gives 3, to the right. The ducks start facing 2, so none of the expected
// directions is there beforehand.
TEST(DuckEdges, TurnBackIntoThePlayfield) {
  const EdgeCase cases[] = {{300, 401, 9}, {591, 200, 7}, {300, 9, 1}, {29, 200, 3}};
  for (const EdgeCase& c : cases) {
    DuckWorld w;
    family_of(WALK, 1, 1000, true);
    const int duck = w.duck(c.x, c.y, 2);
    frame(duck);
    EXPECT_EQ(spr[duck].dir, c.dir) << c.x << "," << c.y;
  }
}

TEST(DuckWandering, HeadlessBodyBleedsAndStaysInsideItsWalls) {
  DuckWorld w;
  const int duck = w.duck(300, 200);
  spr[duck].damage = 1;
  duck_brain(duck);
  ASSERT_EQ(spr[duck].base_walk, HEADLESS);
  // The flying head has the same brain as the blood sprites and would be counted as one of them.
  lsm_remove_sprite(sprites_of_brain(BRAIN_ONCE_THEN_BACKGROUND)[0]);
  LogCapture quiet(SDL_LOG_PRIORITY_WARN);
  wander_in_room(duck, 2000, 200, 100, 400, 300);
  // Blood is a one-time sprite that only its own brain would stamp away.
  const int bleeds = static_cast<int>(sprites_of_brain(BRAIN_ONCE_THEN_BACKGROUND).size());
  // Bleeding is random, so the bounds are wide: they catch a body that hardly bleeds as well as
  // one that bleeds all the time.
  EXPECT_GT(bleeds, 5);
  EXPECT_LT(bleeds, 50);
}

TEST(DuckWandering, WholeDuckStaysInsideItsWalls) {
  DuckWorld w;
  const int duck = w.duck(300, 200);
  LogCapture quiet(SDL_LOG_PRIORITY_WARN);
  EXPECT_GE(wander_in_room(duck, 3000, 200, 100, 400, 300).size(), 4u);
}

}  // namespace
