// The live sprite table: slot allocation and removal at both table sizes,
// defaults of the two add functions, the lookups, the kill timer, blood
// splashes and the animation step over sequences set up in the test.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "gfx_sprites.h"
#include "harness.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"

namespace {

// The table at 300 and at 3000 entries (the two programs' capacities).
class SpriteTable : public ::testing::TestWithParam<int> {
 protected:
  // The table is replaced before the manager starts, so the initialisation works on a table of the
  // parameter's size.
  void SetUp() override {
    spr = std::vector<sp>(std::size_t(GetParam()));
    live_sprites_manager_init();
  }
  // The slots must come out consecutively, which holds on a freshly initialised table. ASSERT_EQ
  // needs a void function, and a failure here returns from this helper alone, so the calling test
  // runs on.
  static void fill(int from, int to) {
    for (int i = from; i <= to; i++) ASSERT_EQ(add_sprite(0, 0, 0, 0, 0), i);
  }
  // Slot 0 is skipped because the add functions return 0 for "no sprite".
  static std::vector<int> active() {
    std::vector<int> out;
    for (int i = 1; i < int(spr.size()); i++) {
      if (spr[i].active) out.push_back(i);
    }
    return out;
  }
};

TEST_P(SpriteTable, EdgeCases) {
  struct Case {
    const char* what;
    // A plain function pointer takes only lambdas without captures, so the cases reach the table
    // through globals and the fixture's static helpers.
    void (*run)();
    std::vector<int> active;
    int last;
  };
  const Case cases[] = {
      {"a removed slot is reused first, last stays",
       [] {
         // The newest sprite lands in slot 3, yet last_sprite_created must stay 5: it bounds the
         // used slots and does not name the latest addition.
         fill(1, 5);
         lsm_remove_sprite(3);
         EXPECT_EQ(add_sprite(0, 0, 0, 0, 0), 3);
       },
       {1, 2, 3, 4, 5},
       5},
      {"get_last_sprite lowers to the next active slot",
       [] {
         fill(1, 8);
         lsm_remove_sprite(8);
         lsm_remove_sprite(7);
         get_last_sprite();
       },
       {1, 2, 3, 4, 5, 6},
       6},
      {"get_last_sprite never goes below 3",
       [] {
         fill(1, 5);
         // Slots 1 and 2 are still active, but the search does not look that low. With no active
         // slot from 3 up, last_sprite_created keeps its 5 instead of becoming 2.
         for (int i : {3, 4, 5}) lsm_remove_sprite(i);
         get_last_sprite();
       },
       {1, 2},
       5},
      {"kill all non-live without live sprites",
       [] {
         // Slot 1 survives although it is not live, and last_sprite_created drops to 1.
         fill(1, 10);
         lsm_kill_all_nonlive_sprites();
       },
       {1},
       1},
      {"kill all non-live keeps live sprites and last",
       [] {
         fill(1, 10);
         // With a live sprite in slot 7, last_sprite_created stays at 10 even though slots 8 to 10
         // are now inactive.
         spr[7].live = 1;
         lsm_kill_all_nonlive_sprites();
       },
       {1, 7},
       10},
      {"kill all non-live with gaps",
       [] {
         fill(1, 9);
         // Slot 1 is spared by the kill, not revived: removed beforehand, it stays inactive while
         // last_sprite_created still becomes 1.
         lsm_remove_sprite(1);
         lsm_remove_sprite(4);
         lsm_kill_all_nonlive_sprites();
       },
       {},
       1},
      {"invalid numbers are ignored",
       [] {
         fill(1, 2);
         lsm_remove_sprite(0);
         lsm_remove_sprite(-4);
         // The table's size is the first index past its end.
         lsm_remove_sprite(int(spr.size()));
       },
       {1, 2},
       2},
  };
  for (const Case& c : cases) {
    // Each case needs an empty table again, since fill() expects to start at slot 1.
    live_sprites_manager_init();
    c.run();
    EXPECT_EQ(active(), c.active) << c.what;
    EXPECT_EQ(last_sprite_created, c.last) << c.what;
  }
}

TEST_P(SpriteTable, AFullTableStaysUnchanged) {
  const int n = GetParam();
  // Storing the slot number in x marks every sprite, so the final loop notices a failed add that
  // overwrote one of them. A table of 300 entries holds 299 sprites.
  for (int i = 1; i < n; i++) ASSERT_EQ(add_sprite(i, 0, 0, 0, 0), i);
  EXPECT_EQ(add_sprite(7, 7, 7, 7, 7), 0);
  EXPECT_EQ(add_sprite_dumb(7, 7, 7, 7, 7, 7), 0);
  std::srand(3);
  // The splash finds no free slot either and must not write its settings into an existing sprite.
  random_blood(1, 1, 1);
  EXPECT_EQ(last_sprite_created, n - 1);
  for (int i = 1; i < n; i++) ASSERT_EQ(spr[i].x, i);
}

TEST_P(SpriteTable, LookupsOverTexts) {
  fill(1, 6);
  // Brain 8 together with text_owner makes a text sprite, so slots 4 and 6 are texts of sprite 2.
  spr[4].brain = 8;
  spr[4].text_owner = 2;
  spr[6].brain = 8;
  spr[6].text_owner = 2;
  spr[5].text_owner = 2;  // not a text sprite
  // The lowest matching slot is returned, 4 rather than 6, whereas text_owned_by answers just 1 or
  // 0.
  EXPECT_EQ(does_sprite_have_text(2), 4);
  EXPECT_EQ(text_owned_by(2), 1);
  EXPECT_EQ(text_owned_by(3), 0);
  // Both texts go, not just the first one found. Slot 5 stays because its brain is not 8.
  kill_text_owned_by(2);
  EXPECT_EQ(active(), (std::vector<int>{1, 2, 3, 5}));
  EXPECT_EQ(does_sprite_have_text(2), 0);
}

TEST_P(SpriteTable, FindSpriteSeesRemovedSlotsUntilReused) {
  fill(1, 4);
  spr[3].sp_index = 17;
  lsm_remove_sprite(3);
  // The lookup does not test the active flag, so a caller that needs a running sprite has to check
  // it separately. Adding a sprite resets sp_index, which ends the match.
  EXPECT_EQ(find_sprite(17), 3);
  add_sprite(0, 0, 0, 0, 0);
  EXPECT_EQ(find_sprite(17), 0);
}

INSTANTIATE_TEST_SUITE_P(Capacities, SpriteTable, ::testing::Values(300, 3000));

class LiveSprites : public ::testing::Test {
 protected:
  void SetUp() override { live_sprites_manager_init(); }
  // The sequence table is global and is not reset by SetUp, so definitions left here would reach
  // later tests.
  void TearDown() override {
    for (auto& s : seq) s = sequence{};
  }
  // Sequence `s` with the given pictures (then its terminator) and delays.
  static void define(int s, std::vector<int> pictures, int delay = 50, std::vector<int> hitting = {}) {
    seq[s] = sequence{};
    for (std::size_t i = 0; i < pictures.size(); i++) {
      // Frames count from 1: {5, 6, -1} puts 5 in frame[1], 6 in frame[2] and the terminator in
      // frame[3].
      seq[s].frame[i + 1] = int16_t(pictures[i]);
      // The delay array is shorter than the frame array and needs its own bound.
      if (i + 1 < GFX_TIMED_ENTRIES) seq[s].delay[i + 1] = int16_t(delay);
    }
    int len = 0;
    // Terminators 0 and -1 are not pictures, so {7, 8, 9, 0} has length 3, the frame where reverse
    // play begins.
    for (int p : pictures) len += p > 0 ? 1 : 0;
    seq[s].len = int16_t(len);
    for (int f : hitting) seq[s].special[f] = 1;
  }
};

TEST_F(LiveSprites, AddDefaultsDifferBetweenEngineAndMapPlacement) {
  const int a = add_sprite(10, 20, 3, 40, 2);
  const int d = add_sprite_dumb(11, 21, 4, 41, 3, 75);
  struct Case {
    const char* field;
    int engine, map;
    int (*read)(const sp&);
  };
  const Case cases[] = {
      {"speed", 1, 0, [](const sp& s) { return s.speed; }},
      {"timing", 33, 0, [](const sp& s) { return s.timing; }},
      {"size", 100, 75, [](const sp& s) { return s.size; }},
      {"hard", 1, 1, [](const sp& s) { return s.hard; }},
      {"base_walk", 0, -1, [](const sp& s) { return s.base_walk; }},
      {"base_idle", 0, -1, [](const sp& s) { return s.base_idle; }},
      {"base_attack", 0, -1, [](const sp& s) { return s.base_attack; }},
      {"base_hit", 0, -1, [](const sp& s) { return s.base_hit; }},
      {"base_die", 0, -1, [](const sp& s) { return s.base_die; }},
      {"x", 10, 11, [](const sp& s) { return s.x; }},
      {"brain", 3, 4, [](const sp& s) { return s.brain; }},
      {"pseq", 40, 41, [](const sp& s) { return s.pseq; }},
      {"pframe", 2, 3, [](const sp& s) { return s.pframe; }},
      {"seq", 0, 0, [](const sp& s) { return s.seq; }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.read(spr[a]), c.engine) << c.field;
    EXPECT_EQ(c.read(spr[d]), c.map) << c.field;
  }
  // This must stop the test on a null pointer, because the next line dereferences it.
  ASSERT_TRUE(spr[a].custom);
  EXPECT_TRUE(spr[a].custom->empty());
}

TEST_F(LiveSprites, ARemovedSlotComesBackFresh) {
  const int h = add_sprite(1, 2, 3, 4, 5);
  (*spr[h].custom)["gold"] = 12;
  spr[h].kill_ttl = 99;
  lsm_remove_sprite(h);
  EXPECT_FALSE(spr[h].custom) << "removal frees the custom values";
  EXPECT_EQ(spr[h].kill_ttl, 99) << "removal leaves the other fields";
  EXPECT_EQ(add_sprite(0, 0, 0, 0, 0), h);
  EXPECT_TRUE(spr[h].custom->empty());
  EXPECT_EQ(spr[h].kill_ttl, 0);
}

TEST_F(LiveSprites, KillTimerCountsFromTheFirstProcessedFrame) {
  const int h = add_sprite(0, 0, 0, 0, 0);
  struct Case {
    int ttl;
    Uint32 start, now;
    bool expired;
  };
  // Expiry needs more than ttl milliseconds: 1000 elapsed is too few, 1001 is enough. Elapsed time
  // is an unsigned difference and survives the clock's wrap: from 4294967000 to 705 is 296 + 705 =
  // 1001. Comparing against start + ttl would fail for 4000000000 with INT_MAX, as that sum wraps
  // to a value below now.
  const Case cases[] = {
      {1000, 5000, 6000, false},
      {1000, 5000, 6001, true},
      {0, 5000, 90000, false},
      {-5, 5000, 90000, false},
      {INT_MAX, 4000000000u, 4000100000u, false},
      {INT_MAX, 10, 10 + Uint32(INT_MAX) + 1, true},
      {1000, 4294967000u, 705, true},
      {1000, 4294967000u, 704, false},
  };
  for (const Case& c : cases) {
    spr[h].kill_ttl = c.ttl;
    // Zero means the timer has not started, so clearing it lets the next case record its own
    // start.
    spr[h].kill_start = 0;
    live_sprite_set_kill_start(h, c.start);
    live_sprite_set_kill_start(h, c.start + 500);  // later frames do not move the start
    EXPECT_EQ(spr[h].kill_start, c.ttl > 0 ? c.start : 0u);
    EXPECT_EQ(live_sprite_is_expired(h, c.now), c.expired)
        << "ttl " << c.ttl << " start " << c.start << " now " << c.now;
  }
}

TEST_F(LiveSprites, BloodSplashesPickFromTheVictimsSequences) {
  const int victim = add_sprite(50, 80, 9, 0, 0);
  struct Case {
    int bloodseq, bloodnum, sprite, low, high, que;
  };
  // The victim's own range runs from bloodseq to bloodseq + bloodnum - 1, so 50 with 2 gives 50 to
  // 51. A bloodnum of 0 falls back to 187 to 189, as does a splash without a victim.
  const Case cases[] = {
      {0, 0, victim, 187, 189, 81},
      {50, 2, victim, 50, 51, 81},
      {50, 0, victim, 187, 189, 81},
      {0, 0, 0, 187, 189, 0},
  };
  std::srand(11);
  for (const Case& c : cases) {
    spr[victim].bloodseq = c.bloodseq;
    spr[victim].bloodnum = c.bloodnum;
    for (int i = 0; i < 20; i++) {
      random_blood(5, 6, c.sprite);
      // The splash takes slot 2, above the victim in slot 1, so last_sprite_created identifies it.
      const int b = last_sprite_created;
      EXPECT_GE(spr[b].seq, c.low);
      EXPECT_LE(spr[b].seq, c.high);
      EXPECT_EQ(spr[b].pseq, spr[b].seq);
      EXPECT_EQ(spr[b].pframe, 1);
      EXPECT_EQ(spr[b].brain, 5);
      EXPECT_EQ(spr[b].speed, 0);
      EXPECT_EQ(spr[b].base_walk, -1);
      EXPECT_EQ(spr[b].nohit, 1);
      EXPECT_EQ(spr[b].que, c.que);
      lsm_remove_sprite(b);
      get_last_sprite();
      // get_last_sprite does not lower the number below 3, so it is put back by hand to give each
      // round the same start.
      last_sprite_created = victim;
    }
  }
}

TEST_F(LiveSprites, GetpicReadsTheShownFrame) {
  define(12, {30, 31, 0});
  const int h = add_sprite(0, 0, 0, 12, 2);
  EXPECT_EQ(getpic(h), 31);
  struct Case {
    int pseq, pframe, picture;
  };
  // Sequence numbers of 0 or less and frames outside the array give picture 0, as does an empty
  // frame inside it, such as 70.
  const Case cases[] = {{0, 1, 0}, {-3, 1, 0}, {12, 0, 0}, {12, 70, 0}, {12, 71, 0}, {12, -2, 0}, {12, 1, 30}};
  for (const Case& c : cases) {
    spr[h].pseq = c.pseq;
    spr[h].pframe = c.pframe;
    EXPECT_EQ(getpic(h), c.picture) << c.pseq << "/" << c.pframe;
  }
  harness::LogCapture log;
  // Valid sequence numbers end at 999, so 1000 is the first one that must be refused and logged.
  spr[h].pseq = 1000;
  EXPECT_EQ(getpic(h), 0);
  EXPECT_TRUE(log.contains("🎬 Sequence 1000?  But max is 1000!")) << log.text();
}

// One step per listed time; each step records (pseq, pframe, seq, frame, hit).
struct Step {
  Uint32 now;
  // The shown frame is kept apart from the running one: when an animation ends, seq and frame
  // become 0 while pframe holds the last picture.
  int pframe, seq, frame;
  bool hit = false;
};

TEST_F(LiveSprites, AnimationSteps) {
  define(20, {5, 6, -1});          // a b loop
  define(21, {5, 6, 0}, 50, {2});  // a b end, frame 2 hits
  define(22, {7, 8, 9, 0});        // reverse over three frames
  struct Case {
    const char* what;
    int seq;
    // Zero uses the sequence's own delays; another value replaces them for every frame.
    int frame_delay = 0;
    int reverse = 0;
    int picfreeze = 0;
    std::vector<Step> steps;
  };
  // A frame changes once now is greater than its start plus the delay: shown at 1000 with delay
  // 50, it still stands at 1050 and moves on at 1051. The hit is reported on the step that enters
  // the frame and not again while it stays, as at 1201 in the frame_delay case.
  const Case cases[] = {
      {"loop a b a b",
       20,
       0,
       0,
       0,
       {{1000, 1, 20, 1}, {1050, 1, 20, 1}, {1051, 2, 20, 2}, {1102, 1, 20, 1}, {1153, 2, 20, 2}, {1204, 1, 20, 1}}},
      {"end after b", 21, 0, 0, 0, {{1000, 1, 21, 1}, {1051, 2, 21, 2, true}, {1102, 2, 0, 0}}},
      {"frame_delay 100",
       21,
       100,
       0,
       0,
       {{1000, 1, 21, 1}, {1051, 1, 21, 1}, {1101, 2, 21, 2, true}, {1201, 2, 21, 2}, {1202, 2, 0, 0}}},
      {"picfreeze holds", 21, 0, 0, 1, {{1000, 0, 21, 0}, {2000, 0, 21, 0}}},
      {"reverse", 22, 0, 1, 0, {{1000, 3, 22, 3}, {1051, 2, 22, 2}, {1102, 1, 22, 1}, {1153, 1, 0, 0}}},
      {"reverse ignores picfreeze", 22, 0, 1, 1, {{1000, 3, 22, 3}, {1051, 2, 22, 2}}},
      {"a sequence number past the table", 1000, 0, 0, 0, {{1000, 0, 1000, 0}}},
  };
  for (const Case& c : cases) {
    live_sprites_manager_init();
    const int h = add_sprite(0, 0, 0, 0, 0);
    spr[h].seq = c.seq;
    spr[h].frame_delay = c.frame_delay;
    spr[h].reverse = c.reverse;
    spr[h].picfreeze = c.picfreeze;
    // Steps build on each other: frame and delay carry over from one call to the next, so their
    // order matters.
    for (const Step& s : c.steps) {
      bool hit = false;
      live_sprite_animate(h, s.now, &hit);
      EXPECT_EQ(spr[h].pframe, s.pframe) << c.what << " at " << s.now;
      EXPECT_EQ(spr[h].seq, s.seq) << c.what << " at " << s.now;
      EXPECT_EQ(spr[h].frame, s.frame) << c.what << " at " << s.now;
      EXPECT_EQ(hit, s.hit) << c.what << " at " << s.now;
    }
  }
}

TEST_F(LiveSprites, AnEndedAnimationRecordsItsSequence) {
  define(21, {5, 6, 0});
  const int h = add_sprite(0, 0, 0, 0, 0);
  spr[h].seq = 21;
  spr[h].nocontrol = 1;
  // The times lie further apart than the delay of 50, so the three calls show frame 1, show frame
  // 2 and end the animation.
  for (Uint32 t : {1000u, 1100u, 1200u}) {
    bool hit = false;
    live_sprite_animate(h, t, &hit);
  }
  EXPECT_EQ(spr[h].seq, 0);
  EXPECT_EQ(spr[h].seq_orig, 21);
  EXPECT_EQ(spr[h].pseq, 21);
  EXPECT_EQ(spr[h].pframe, 2);
  EXPECT_EQ(spr[h].nocontrol, 0);
}

TEST_F(LiveSprites, FramesPastTheArraysReadAsEmpty) {
  // All 70 frames hold pictures: frame 71 lies past the picture list and 70
  // past the delay list, so the animation ends instead of reading beyond them.
  seq[30] = sequence{};
  for (int f = 1; f < GFX_FRAME_ENTRIES; f++) seq[30].frame[f] = int16_t(100 + f);
  for (int f = 1; f < GFX_TIMED_ENTRIES; f++) seq[30].delay[f] = 10;
  const int h = add_sprite(0, 0, 0, 0, 0);
  spr[h].seq = 30;
  // Starting at 69 with an elapsed delay makes the first call step straight onto frame 70.
  spr[h].frame = 69;
  spr[h].delay = 0;
  bool hit = false;
  live_sprite_animate(h, 100, &hit);
  EXPECT_EQ(spr[h].frame, 70);
  EXPECT_EQ(spr[h].delay, 100u) << "frame 70 has no delay entry: 0";
  // The stored delay is the absolute time 100 + 0, so one millisecond later the sprite already
  // leaves frame 70.
  live_sprite_animate(h, 101, &hit);
  EXPECT_EQ(spr[h].seq, 0);
  EXPECT_EQ(spr[h].pframe, 70);
  spr[h].seq = 30;
  spr[h].frame = 500;
  spr[h].delay = 0;
  live_sprite_animate(h, 200, &hit);
  EXPECT_EQ(spr[h].seq, 0) << "a script-set frame far past the end ends the animation";
}

}  // namespace
