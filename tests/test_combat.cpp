// Talking, touch damage, the damage formula and attack hits.
#include <climits>
#include <set>

#include "brain_fixture.h"
#include "sfx.h"

using namespace brain_test;
using harness::LogCapture;
using harness::SoundRecorder;

namespace {

constexpr int BOX_SEQ = 60;  // hard box (-10, -10) .. (10, 10)

// The player is created by a member initialiser, which runs after the BrainWorld base is built and
// before the constructor body. It therefore exists before BOX_SEQ gets its box, and every target
// made later can rely on that box.
struct CombatWorld : BrainWorld {
  int player = make_sprite(100, 100, 1);
  explicit CombatWorld(int version = 108) : BrainWorld(version) { sequence_with_box(BOX_SEQ, {-10, -10, 10, 10}); }
  // A null script leaves the sprite without one, while a script with an empty procs list gives a
  // sprite that has a script but answers nothing. The tests need both kinds.
  int target(int x, int y, const char* script = nullptr, std::initializer_list<const char*> procs = {}) {
    int n = make_sprite(x, y, 0, BOX_SEQ);
    if (script != nullptr) attach_script(n, script, procs);
    return n;
  }
};

TEST(Talk, BoxReachesFiftySidewaysTowardTheFacing) {
  // The hard box's left edge is at x - 10; grown by 10 and stretched by 50.
  for (int gap : {60, 61}) {
    CombatWorld w;
    spr[w.player].dir = 6;
    // With a gap of 60 the target stands at x 170, so its reach starts at 170 - 10 - 10 - 50 =
    // 100, exactly the player's x, and it still answers. One pixel more gives 101 and no answer.
    int t = w.target(100 + 10 + gap, 100, "talker", {"talk"});
    EXPECT_EQ(run_through_tag_list_talk(w.player), gap == 60 ? 1 : 0) << gap;
    EXPECT_EQ(w.happened("run talker talk"), gap == 60) << gap;
    (void)t;
  }
}

TEST(Talk, FirstInSlotOrderWithTalkAnswersTextsSkipped) {
  CombatWorld w;
  spr[w.player].dir = 2;
  int text = w.target(100, 120, "said", {"talk"});
  // This sprite is created first, lies nearest and has a talk procedure, so its brain is the one
  // thing that can rule it out.
  spr[text].brain = BRAIN_TEXT;
  // A script without talk must be passed over without ending the search, or "first" would never be
  // reached.
  w.target(100, 121, "mute", {});
  w.target(100, 122, "first", {"talk"});
  w.target(100, 123, "second", {"talk"});
  EXPECT_EQ(run_through_tag_list_talk(w.player), 1);
  EXPECT_TRUE(w.happened("run first talk"));
  EXPECT_FALSE(w.happened("run second talk"));
  EXPECT_FALSE(w.happened("run said talk"));
}

TEST(Touch, ImmunityEndsTheScanAndLastsFourHundredMs) {
  CombatWorld w;
  int a = w.target(100, 100);
  int b = w.target(101, 100);
  spr[a].touch_damage = 3;
  spr[b].touch_damage = 3;
  spr[w.player].defense = 0;
  thisTickCount = 5000;
  run_through_touch_damage_list(w.player);
  EXPECT_EQ(spr[w.player].damage, 3) << "the second sprite is not looked at while immune";
  EXPECT_EQ(spr[w.player].last_hit, a);
  EXPECT_EQ(spr[w.player].notouch_timer, 5400u);
  // The clock still stands at 5000, before the 5400 at which immunity ends, so this second scan
  // must add nothing.
  run_through_touch_damage_list(w.player);
  EXPECT_EQ(spr[w.player].damage, 3);
  spr[w.player].notouch = 0;  // what the frame update does after 400 ms
  // One more hit of 3 brings the total to 6. If the scan went on to the second sprite after the
  // first hit, it would be 9.
  run_through_touch_damage_list(w.player);
  EXPECT_EQ(spr[w.player].damage, 6);
}

TEST(Touch, ScriptOnlyTouchAndItsMissingScript) {
  CombatWorld w;
  int scripted = w.target(100, 100, "toucher", {"touch"});
  // The bare sprite comes after the scripted one, so its log message also shows that running a
  // touch script does not end the scan.
  int bare = w.target(101, 100);
  spr[scripted].touch_damage = -1;
  spr[bare].touch_damage = -1;
  spr[w.player].notouch = 1;  // immunity does not hold back a -1 sprite
  LogCapture log;
  run_through_touch_damage_list(w.player);
  EXPECT_TRUE(w.happened("run toucher touch"));
  EXPECT_TRUE(log.contains("💔 Sprites touch damage is set to -1 but there is no script set!"));
  EXPECT_EQ(spr[w.player].damage, 0);
}

TEST(Damage, StrengthTenAgainstDefenseThree) {
  CombatWorld w;
  int attacker = w.target(100, 100);
  spr[attacker].strength = 10;
  spr[attacker].dir = 6;
  spr[w.player].defense = 3;
  spr[w.player].x = 95;  // inside the grown box of the attacker's target
  std::set<int> seen;
  for (uint32_t s = 0; s < 2000; s++) {
    // Seeding twice with the same value replays the generator: the first draw predicts x, the
    // second is used up by the attack. This holds only while the attack's first draw is
    // random_int(1, 10).
    random_seed(s);
    spr[w.player].damage = 0;
    const int x = random_int(1, 10);
    random_seed(s);
    run_through_tag_list(attacker, 0);
    // Both halves are integer divisions. For x = 1 the result is 5 + 0 + 1 - 3 = 3 and for x = 10
    // it is 5 + 5 + 1 - 3 = 8, while x = 2 and x = 3 both give 4.
    EXPECT_EQ(spr[w.player].damage, 10 / 2 + x / 2 + 1 - 3) << "x = " << x;
    seen.insert(spr[w.player].damage);
  }
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6, 7, 8}));
}

TEST(Damage, ArmourGivesOneOrNothingByCoinToss) {
  CombatWorld w;
  spr[w.player].defense = 20;
  std::set<int> seen;
  for (uint32_t s = 0; s < 200; s++) {
    random_seed(s);
    seen.insert(hurt_thing(w.player, 5, 0));
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1}));
  // A strength of zero or less must give 0, without even the occasional 1 that armour lets
  // through.
  EXPECT_EQ(hurt_thing(w.player, 0, 0), 0);
  EXPECT_EQ(hurt_thing(w.player, -7, 0), 0);
}

TEST(Damage, IntExtremesSaturate) {
  CombatWorld w;
  // Taking INT_MIN from INT_MAX overflows an int, and so does adding the result to a damage that
  // is one short of the maximum. Both steps have to stop at INT_MAX.
  spr[w.player].defense = INT_MIN;
  spr[w.player].damage = INT_MAX - 1;
  EXPECT_EQ(hurt_thing(w.player, INT_MAX, 0), INT_MAX);
  EXPECT_EQ(spr[w.player].damage, INT_MAX);
  int attacker = w.target(100, 100);
  spr[attacker].strength = INT_MAX;
  spr[attacker].range = INT_MAX;
  spr[attacker].dir = 6;
  run_through_tag_list(attacker, 0);
  // The opposite extremes must neither lower the damage already at its maximum nor wrap it round.
  spr[attacker].strength = INT_MIN;
  spr[attacker].range = INT_MIN;
  run_through_tag_list(attacker, 0);
  EXPECT_EQ(spr[w.player].damage, INT_MAX);
}

TEST(Hits, BoxLimitsPerFacing) {
  struct Case {
    // The rows come in pairs, the last offset that hits and the next one that misses. A range of 0
    // does not mean no reach: facing right it hits from 43 pixels away, while range 16 hits from
    // 31.
    int dir, range, dx, dy;
    bool hit;
  };
  // Target hard box (90..110, 90..110) at (100, 100); attacker offsets.
  const Case cases[] = {
      {6, 0, -43, 0, true},    {6, 0, -44, 0, false},    {6, 0, -43, -25, true}, {6, 0, -43, -26, false},
      {4, 0, 43, 0, true},     {4, 0, 44, 0, false},     {2, 0, 0, -51, true},   {2, 0, 0, -52, false},
      {8, 0, 0, 56, true},     {8, 0, 0, 57, false},     {6, 16, -31, 0, true},  {6, 16, -32, 0, false},
      {6, 16, -31, -27, true}, {6, 16, -31, -28, false}, {2, 12, 0, -29, true},  {2, 12, 0, -30, false},
      {8, 12, 0, 34, true},    {8, 12, 0, 35, false},    {3, 0, 15, 20, true},   {3, 0, 16, 20, false},
  };
  for (const Case& c : cases) {
    CombatWorld w;
    // The player is moved far away so that the victim is the one sprite near the attack.
    spr[w.player].x = 400;
    int victim = w.target(100, 100);
    spr[victim].hitpoints = 10;
    int attacker = make_sprite(100 + c.dx, 100 + c.dy, 0);
    spr[attacker].strength = 4;
    spr[attacker].range = c.range;
    spr[attacker].dir = c.dir;
    run_through_tag_list(attacker, 0);
    EXPECT_EQ(spr[victim].last_hit == attacker, c.hit) << c.dir << " r" << c.range << " " << c.dx << "," << c.dy;
  }
}

TEST(Hits, NoHitRunsOnlyHitAndOneSoundPerVictim) {
  CombatWorld w;
  spr[w.player].x = 400;
  int shielded = w.target(100, 100, "shield", {"hit"});
  spr[shielded].nohit = 1;
  spr[shielded].hitpoints = 10;
  int plain = w.target(101, 100);
  spr[plain].hitpoints = 10;
  int unscripted_nohit = w.target(102, 100);
  spr[unscripted_nohit].nohit = 1;
  int attacker = make_sprite(100, 100, 0);
  spr[attacker].strength = 4;
  spr[attacker].dir = 6;
  SoundRecorder sounds;
  run_through_tag_list(attacker, 0);
  EXPECT_TRUE(w.happened("run shield hit"));
  EXPECT_EQ(spr[shielded].damage, 0);
  EXPECT_EQ(*penemy_sprite, attacker);
  EXPECT_EQ(*pmissle_source, attacker);
  EXPECT_GT(spr[plain].damage, 0);
  // Comparing the whole list makes any additional sound fail the test, although three sprites
  // stand in reach.
  const std::vector<SoundRecorder::Play> expected{{9, 22050, 0, 0, 0}};
  EXPECT_EQ(sounds.plays(), expected);
}

TEST(Hits, OldRulesSetNoMissileSource) {
  // Under the default 108 the same attack stores the attacker in *pmissle_source, as the test
  // above expects. Under 107 the zero written beforehand must survive.
  CombatWorld w(107);
  *pmissle_source = 0;
  spr[w.player].x = 400;
  w.target(100, 100);
  int attacker = make_sprite(100, 100, 0);
  spr[attacker].dir = 6;
  run_through_tag_list(attacker, 0);
  EXPECT_EQ(*pmissle_source, 0);
}

TEST(Hits, HitThatRemovesTheAttackerEndsTheScan) {
  CombatWorld w;
  spr[w.player].x = 400;
  int first = w.target(100, 100, "first", {"hit"});
  int second = w.target(101, 100, "second", {"hit"});
  int attacker = make_sprite(100, 100, 0);
  spr[attacker].dir = 6;
  // The callback runs inside the scan, from the first victim's hit script, so the scan has to
  // notice that its own attacker is gone before it turns to the next sprite.
  w.on_run("first hit", [&](int) { lsm_remove_sprite(attacker); });
  run_through_tag_list(attacker, 0);
  EXPECT_TRUE(w.happened("run first hit"));
  EXPECT_FALSE(w.happened("run second hit"));
  (void)first;
  (void)second;
}

}  // namespace
