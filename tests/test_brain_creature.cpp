// What the creature brains share: the damage rule and death of the diagonal
// monster, the lateral monster and the person, the head of scripted move,
// freeze and following, the call rate of ducks and pigs and the removal of
// a creature with its texts and scripts.
#include "brain_creature.h"

#include "brain_frames.h"
#include "text.h"

using namespace brain_frames;
using harness::LogCapture;

namespace {

// A death sequence is this base plus the direction: 252 for direction 2, 253 for direction 3. The
// constructor skips 5, which is no direction.
constexpr int DEATH_BASE = 250;
constexpr int WALK_BASE = 200;

struct CreatureWorld : BrainWorld {
  // The initialiser runs before the constructor body and before any call of creature(), so the
  // player is the first sprite this struct makes.
  int player = make_sprite(20, 20, 1);
  CreatureWorld() {
    for (int d : {1, 2, 3, 4, 6, 7, 8, 9}) sequence_with_box(DEATH_BASE + d);
    sequence_with_box(GENERIC_DEATH_SEQUENCE);
  }
  // The damage is already pending when the brain first runs, so one brain call is enough to apply
  // it. Direction 2 makes a later turn visible in the death sequence, and exp 7 is the gain the
  // tests look for.
  int creature(int brain, int hitpoints, int damage) {
    int n = make_sprite(300, 200, brain);
    spr[n].hitpoints = hitpoints;
    spr[n].damage = damage;
    spr[n].base_die = DEATH_BASE;
    spr[n].base_walk = WALK_BASE;
    spr[n].dir = 2;
    spr[n].exp = 7;
    spr[n].last_hit = 1;
    spr[n].freeze = 1;  // keeps the rest of the brain still
    return n;
  }
};

// dies decides which of the last two fields is read: hitpoints_after for a survivor, death_seq for
// a dead creature.
struct DamageCase {
  const char* name;
  int brain, hitpoints, damage;
  bool dies;
  int number;           // the floating number, 0 for none
  int hitpoints_after;  // while alive
  int death_seq;        // when it dies
};

// Damage 4 on 10 hit points leaves 6 and shows 4; damage 25 on 10 kills and still shows 25. All
// creatures start facing 2, so a death in 253 means that the brain turned them to 3 first, as
// brains 9 and 16 do. Brain 10 dies in 252.
TEST(CreatureDamage, AppliedShownAndFatalPerBrain) {
  const DamageCase cases[] = {
      {"no hit points: no harm, no number", 9, 0, 5, false, 0, 0, 0},
      {"negative hit points: no harm", 16, -3, 5, false, 0, -3, 0},
      {"part of the hit points", 9, 10, 4, false, 4, 6, 0},
      {"overkill shows the whole hit", 9, 10, 25, true, 25, 0, 253},
      {"exactly the hit points", 10, 10, 10, true, 10, 0, 252},
      {"lateral monster keeps its straight facing", 10, 3, 9, true, 9, 0, 252},
      {"person turns diagonal before dying", 16, 3, 9, true, 9, 0, 253},
  };
  for (const DamageCase& c : cases) {
    CreatureWorld w;
    const int n = w.creature(c.brain, c.hitpoints, c.damage);
    w.attach_script(n, "beast", {"die"});
    // Experience lives outside the creature, behind pexp, so the gain is measured against the
    // value before the brain call.
    const int exp_before = *pexp;
    brain_for(c.brain)(n);
    EXPECT_EQ(spr[n].active, !c.dies) << c.name;
    EXPECT_EQ(w.happened("run beast die"), c.dies) << c.name;
    const int number = damage_number_of(n);
    EXPECT_EQ(number != 0, c.number != 0) << c.name;
    if (number != 0) {
      EXPECT_EQ(spr[number].damage, c.number) << c.name;
    }
    if (!c.dies) {
      EXPECT_EQ(spr[n].hitpoints, c.hitpoints_after) << c.name;
      // The hit is used up even when there were no hit points to take it from; left in place, it
      // would be applied again in the next frame.
      EXPECT_EQ(spr[n].damage, 0) << c.name;
      continue;
    }
    std::vector<int> deaths = sprites_of_brain(BRAIN_ONCE_THEN_BACKGROUND);
    ASSERT_EQ(deaths.size(), 1u) << c.name;
    EXPECT_EQ(spr[deaths[0]].seq, c.death_seq) << c.name;
    EXPECT_EQ(*pexp, exp_before + 7) << c.name;
  }
}

// Damage 8 on 5 hit points is fatal, but the script sets brain 0 while the brain function is still
// running. The brain has to look at the sprite again after the script, and then neither remove it
// nor make a death sprite.
TEST(CreatureDamage, DieThatChangesTheBrainKeepsTheCreature) {
  for (int brain : {9, 10, 16}) {
    CreatureWorld w;
    const int n = w.creature(brain, 5, 8);
    w.attach_script(n, "tough", {"die"});
    w.on_run("tough die", [n](int) { spr[n].brain = 0; });
    brain_for(brain)(n);
    EXPECT_TRUE(spr[n].active) << brain;
    EXPECT_EQ(spr[n].brain, 0) << brain;
    EXPECT_TRUE(sprites_of_brain(BRAIN_ONCE_THEN_BACKGROUND).empty()) << brain;
  }
}

TEST(CreatureDamage, DieThatReplacesTheCreatureLeavesTheNewSpriteAlone) {
  for (int brain : {9, 10, 16}) {
    CreatureWorld w;
    const int n = w.creature(brain, 5, 8);
    w.attach_script(n, "swap", {"die"});
    w.on_run("swap die", [n](int) {
      lsm_remove_sprite(n);
      // The freed slot is taken again at once, so the new sprite has the same number n. An active
      // slot therefore does not prove that the creature is still there; x 50 instead of 300 shows
      // that the new sprite was left alone.
      EXPECT_EQ(add_sprite(50, 60, 0, 0, 0), n);
    });
    brain_for(brain)(n);
    EXPECT_TRUE(spr[n].active) << brain;
    EXPECT_EQ(spr[n].x, 50) << brain;
    EXPECT_TRUE(sprites_of_brain(BRAIN_ONCE_THEN_BACKGROUND).empty()) << brain;
  }
}

struct HeadCase {
  const char* name;
  int brain;
  bool scripted, frozen, following;
  bool moves;  // toward the move's end or the leader
};

// The rows fix the precedence: a scripted move wins over freeze, and freeze wins over following.
// Both goals, x 400 for the move and x 500 for the leader, lie to the right, so x above 300 is
// enough to show movement.
TEST(CreatureHead, ScriptedMoveFreezeAndFollowing) {
  const HeadCase cases[] = {
      {"scripted move walks", 9, true, false, false, true},
      {"scripted move beats freeze", 16, true, true, false, true},
      {"frozen stands", 10, false, true, true, false},
      {"follows its leader", 16, false, false, true, true},
      {"diagonal monster follows too", 9, false, false, true, true},
  };
  for (const HeadCase& c : cases) {
    CreatureWorld w;
    const int leader = make_sprite(500, 200, 0);
    const int n = make_sprite(300, 200, c.brain);
    spr[n].speed = 2;
    spr[n].base_walk = -1;
    spr[n].base_attack = -1;
    spr[n].move_wait = UINT32_MAX;  // no pursuit, no new action
    spr[n].action = 1;
    spr[n].seq = 5;  // no wandering
    if (c.scripted) {
      spr[n].move_active = 1;
      spr[n].move_dir = 6;
      spr[n].move_num = 400;
    }
    spr[n].freeze = c.frozen;
    if (c.following) spr[n].follow = leader;
    // With this rule the distance is the larger of the two axis gaps, here 500 - 300 = 200, well
    // beyond the 39 pixels at which a follower stands still.
    smooth_follow = 1;
    brain_for(c.brain)(n);
    EXPECT_EQ(spr[n].x > 300, c.moves) << c.name;
  }
}

// follow still holds the number of a slot that is no longer active. It must be reset to 0, or a
// sprite that later takes the slot would be followed in the leader's place.
TEST(CreatureHead, GoneLeaderIsDropped) {
  CreatureWorld w;
  const int leader = make_sprite(500, 200, 0);
  const int n = make_sprite(300, 200, 10);
  spr[n].follow = leader;
  lsm_remove_sprite(leader);
  LogCapture log;
  brain_for(10)(n);
  EXPECT_EQ(spr[n].follow, 0);
  EXPECT_TRUE(log.contains("👣 Killing follow"));
}

struct RateCase {
  int size, rate;
};

// Rows below 100 fit 16000 + 100 * size, so 99 gives 25900. Sizes 100 and 200 fit 18000 - 50 *
// size. From 359 on the rows fit 16000 - 5000 * (size - 360), so 364 gives -4000: the result can
// be negative.
TEST(CallRate, BySize) {
  const RateCase cases[] = {{100, 13000}, {50, 21000}, {360, 16000}, {0, 16000},
                            {99, 25900},  {200, 8000}, {359, 21000}, {364, -4000}};
  for (const RateCase& c : cases) EXPECT_EQ(creature_call_rate(c.size), c.rate) << c.size;
}

// 100 * INT_MIN does not fit an int. The result has to stop at INT_MIN; wrapped arithmetic would
// give 16000 and look like a normal rate.
TEST(CallRate, ExtremeSizesStayInRange) {
  EXPECT_EQ(creature_call_rate(INT_MIN), INT_MIN);
  EXPECT_LT(creature_call_rate(INT_MAX), 0);
}

// The second sprite has a text and a script of its own, so the test also notices a removal that
// clears more than it should.
TEST(KillSpriteAll, RemovesTheSpriteItsTextsAndItsScripts) {
  CreatureWorld w;
  const int n = make_sprite(300, 200, 3);
  const int other = make_sprite(100, 200, 3);
  const int slot = w.attach_script(n, "duckling", {});
  const int kept = w.attach_script(other, "survivor", {});
  say_text("quack", n, 0);
  say_text("hello", other, 0);
  kill_sprite_all(n);
  EXPECT_FALSE(spr[n].active);
  EXPECT_EQ(text_owned_by(n), 0);
  EXPECT_NE(text_owned_by(other), 0);
  EXPECT_EQ(scripting_slot(slot), nullptr);
  EXPECT_NE(scripting_slot(kept), nullptr);
}

}  // namespace
