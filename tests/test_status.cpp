// The status bar: numbers, bars, icons and the magic gauge drawn into the
// background from solid pictures, the full redraw, the 100 ms counting of
// the displayed values with its sounds, the level-up, magic charge and death
// scripts, and the screen lock marks.
#include <functional>
#include <string>
#include <vector>

#include "game_choice.h"
#include "item_world.h"
#include "update_frame.h"

using namespace item_test;
using harness::SoundRecorder;

namespace {

// Each test picture is a solid block of one palette index, so a single pixel tells which picture
// and frame was drawn. The index ranges do not overlap: digits use 11 to 21, the maximum bar 31 to
// 33 and the life bar 41 to 43. New pictures need indices outside these, and not 0, which the
// tests read as undrawn.
constexpr int DIGIT_BASE = 10;    // digit frame f has palette index 10 + f
constexpr int LIFEMAX_BASE = 30;  // bar frame f of sequence 190: 30 + f
constexpr int LIFE_BASE = 40;     // bar frame f of sequence 451: 40 + f
constexpr int BOTTOM_INDEX = 50;
constexpr int LEFT_INDEX = 51;
constexpr int RIGHT_INDEX = 52;
constexpr int GAUGE_V_INDEX = 56;  // 4 x 20
constexpr int GAUGE_H_INDEX = 57;  // 20 x 4

// Registers the digit, bar and gauge pictures before each test body runs, then lets a test read
// the drawing back as text. Digits are 2 pixels wide and bar segments 10, and the sampling steps
// in digits() and bar_row() depend on those widths.
struct StatusWorld : ItemWorld {
  StatusWorld() {
    for (int s : {181, 182, 183, 184, 185, 442})
      for (int f = 1; f <= 11; f++) picture(s, f, 2, 3, DIGIT_BASE + f);
    for (int f = 1; f <= 3; f++) {
      picture(190, f, 10, 4, LIFEMAX_BASE + f);
      picture(451, f, 10, 4, LIFE_BASE + f);
    }
    picture(180, 6, 4, 20, GAUGE_V_INDEX);
    picture(180, 7, 20, 4, GAUGE_H_INDEX);
  }
  // Kept out of the constructor because these pictures cover the whole status area when a full
  // redraw draws them, while other tests rely on undrawn pixels reading 0.
  void frame_pictures() {
    picture(180, 1, 20, 400, LEFT_INDEX);
    picture(180, 2, 20, 400, RIGHT_INDEX);
    picture(180, 3, 640, 80, BOTTOM_INDEX);
  }
  // The digits drawn at (x, y), read back from their pictures' colours.
  static std::string digits(int x, int y, int count) {
    std::string text;
    for (int i = 0; i < count; i++) {
      // An undrawn pixel gives 0 - 10 = -10 and becomes '.', index 11 gives frame 1 and so '1'.
      // Frame 10 stands for '0' and frame 11 for the slash.
      const int frame = pixel(IOGFX_background, x + 2 * i, y) - DIGIT_BASE;
      text += frame >= 1 && frame <= 9 ? static_cast<char>('0' + frame) : frame == 10 ? '0' : frame == 11 ? '/' : '.';
    }
    return text;
  }
  // The bar segments of row `row`, each shown as its frame number ('.' none).
  static std::string bar_row(int row, int base) {
    std::string text;
    for (int n = 0; n < 12; n++) {
      // Samples the second column of each segment, so a cut segment is seen only if at least 2
      // pixels of it remain. Rows lie 9 pixels apart, and the twelfth sample checks that nothing
      // is drawn past the eleven segments of a row.
      const int frame = pixel(IOGFX_background, 284 + 10 * n + 1, 412 + row * 9) - base;
      text += frame >= 1 && frame <= 3 ? static_cast<char>('0' + frame) : '.';
    }
    return text;
  }
};

TEST(StatusNumbers, EachCharacterTakesItsDigitPictureAndAdvancesByItsWidth) {
  struct Case {
    const char* nums;
    const char* shown;
  };
  // The trailing '.' proves that drawing stopped. An unknown character shows the digit before it
  // again, so "1x2" gives 112, while a leading '-' has no digit before it and takes no room.
  const Case cases[] = {{"1234567890/", "1234567890/."}, {"1x2", "112."}, {"-5", "5."}, {"", "."}};
  for (const Case& c : cases) {
    StatusWorld w;
    draw_num(181, c.nums, 100, 100);
    EXPECT_EQ(w.digits(100, 100, static_cast<int>(std::string(c.shown).size())), c.shown) << '"' << c.nums << '"';
  }
}

// With pictures made only of their key colour, a keyed draw leaves nothing and an opaque draw
// still shows the block. The digits of sequence 181 must stay visible, while its slash and the
// digit of 442 must vanish.
TEST(StatusNumbers, OnlyTheSlashAndTheLevelDigitsUseTheColourKey) {
  StatusWorld w;
  // Pictures whose every pixel is their colour key.
  for (int f : {1, 11}) picture(181, f, 2, 3, DIGIT_BASE + f, DIGIT_BASE + f);
  picture(442, 1, 2, 3, DIGIT_BASE + 1, DIGIT_BASE + 1);
  draw_num(181, "1/1", 100, 100);
  draw_num(442, "1", 100, 200);
  // The vanished slash still advances by its width, so the second 1 lands at x = 104 and reads as
  // the third character.
  EXPECT_EQ(w.digits(100, 100, 3), "1.1");
  EXPECT_EQ(w.digits(100, 200, 1), ".");
}

TEST(StatusNumbers, FormatsAndPositionsOfTheValues) {
  struct Case {
    const char* what;
    std::function<void()> set;
    void (*draw)();
    int x, y;
    const char* shown;
  };
  // Strength, defense and magic are padded to three digits and cut after three, so 1000 shows as
  // 100. Gold is padded to five but cut only after six, so 12345678 shows as 123456. A one-digit
  // level starts 5 pixels further right than a longer one, which is cut to two digits.
  const Case cases[] = {
      {"strength 7", [] { fstrength = 7; }, draw_strength, 81, 415, "007."},
      {"strength 1000", [] { fstrength = 1000; }, draw_strength, 81, 415, "100."},
      {"defense 42", [] { fdefense = 42; }, draw_defense, 81, 437, "042."},
      {"magic 5", [] { fmagic = 5; }, draw_magic, 81, 459, "005."},
      {"gold 1234", [] { fgold = 1234; }, draw_gold, 298, 457, "01234."},
      {"gold 99999", [] { fgold = 99999; }, draw_gold, 298, 457, "99999."},
      {"gold 100000", [] { fgold = 100000; }, draw_gold, 298, 457, "100000."},
      {"gold 12345678", [] { fgold = 12345678; }, draw_gold, 298, 457, "123456."},
      {"level 7", [] { *plevel = 7; }, draw_level, 528, 456, "7."},
      {"level 12", [] { *plevel = 12; }, draw_level, 523, 456, "12."},
      {"level 123", [] { *plevel = 123; }, draw_level, 523, 456, "12."},
      {"experience", [] { fexp = 95, fraise = 400; }, draw_exp, 404, 459, "00095/00400."},
  };
  for (const Case& c : cases) {
    StatusWorld w;
    c.set();
    c.draw();
    EXPECT_EQ(w.digits(c.x, c.y, static_cast<int>(std::string(c.shown).size())), c.shown) << c.what;
  }
}

TEST(StatusBars, SegmentsOfTenRowsOfElevenAndTheCutLastSegment) {
  struct Case {
    int life, lifemax;
    const char* row0;
    const char* row1;
  };
  // One segment stands for 10 points. The first takes frame 1, the following ones frame 2, and
  // frame 3 appears only where the bar reaches *plifemax: 30 of 30 gives 123, but 30 of 50 gives
  // 122. With 120 of 120 the twelfth segment wraps to the second row and is the closing one. Zero
  // and negative life draw nothing.
  const Case cases[] = {
      {250, 250, "12222222222.", "22222222222."}, {30, 30, "123.........", "............"},
      {30, 50, "122.........", "............"},   {110, 120, "12222222222.", "............"},
      {120, 120, "12222222222.", "3..........."}, {0, 50, "............", "............"},
      {-5, 50, "............", "............"},
  };
  for (const Case& c : cases) {
    StatusWorld w;
    *plifemax = c.lifemax;
    draw_bar(c.life, 451);
    EXPECT_EQ(w.bar_row(0, LIFE_BASE), c.row0) << c.life << " of " << c.lifemax;
    EXPECT_EQ(w.bar_row(1, LIFE_BASE), c.row1) << c.life << " of " << c.lifemax;
  }
}

TEST(StatusBars, APartialSegmentIsCutFromItsLeftAndShowsTheMaximumFrame) {
  StatusWorld w;
  *plifemax = 25;
  // 25 points make two whole segments and one of 5 pixels, covering x = 304 to 308. The closing
  // frame is used even though that segment is cut.
  draw_bar(25, 190);
  EXPECT_EQ(w.bar_row(0, LIFEMAX_BASE), "123.........");
  EXPECT_EQ(pixel(IOGFX_background, 304, 412), LIFEMAX_BASE + 3);
  EXPECT_EQ(pixel(IOGFX_background, 308, 412), LIFEMAX_BASE + 3);
  EXPECT_EQ(pixel(IOGFX_background, 309, 412), 0) << "half of a 10-pixel segment";
}

TEST(StatusBars, TheLifeBarIsDrawnOverTheMaximumBar) {
  StatusWorld w;
  *plifemax = 40;
  flifemax = 40;
  flife = 20;
  draw_health();
  // Each reading shows the segments of the other bar as '.', because their indices fall outside
  // its frame range. Life 20 of 40 therefore covers the first two segments and leaves frames 2 and
  // 3 of the maximum bar visible.
  EXPECT_EQ(w.bar_row(0, LIFE_BASE), "12..........");
  EXPECT_EQ(w.bar_row(0, LIFEMAX_BASE), "..23........");
}

TEST(StatusGauge, FourQuartersFilledClockwise) {
  struct Spot {
    int x, y, index;
  };
  struct Case {
    int percent;
    std::vector<Spot> spots;
  };
  // Each side of the gauge holds 25 percent over 20 pixels. At 10 percent the left side fills 8
  // rows upwards, 423 to 430. At 60 percent left and top are full and the right side has 8 rows,
  // ending at 418. At 90 percent the bottom has 15 of 25, so 12 columns, 157 to 168, filled from
  // the right. Values above 100 look like a full gauge.
  const Case cases[] = {
      {0, {{149, 430, 0}, {149, 409, 0}}},
      {10, {{149, 422, 0}, {149, 423, GAUGE_V_INDEX}, {149, 430, GAUGE_V_INDEX}, {149, 409, 0}}},
      {60,
       {{149, 420, GAUGE_V_INDEX},
        {168, 409, GAUGE_H_INDEX},
        {215, 418, GAUGE_V_INDEX},
        {215, 419, 0},
        {149, 466, 0},
        {168, 466, 0}}},
      {90, {{215, 430, GAUGE_V_INDEX}, {156, 466, 0}, {157, 466, GAUGE_H_INDEX}, {168, 466, GAUGE_H_INDEX}}},
      {150, {{149, 466, GAUGE_H_INDEX}, {215, 430, GAUGE_V_INDEX}}},
  };
  for (const Case& c : cases) {
    StatusWorld w;
    draw_mgauge(c.percent);
    for (const Spot& s : c.spots)
      EXPECT_EQ(pixel(IOGFX_background, s.x, s.y), s.index) << c.percent << "% at " << s.x << "," << s.y;
  }
}

TEST(StatusRedraw, ResetsTheShownValuesAndDrawsEveryPart) {
  StatusWorld w;
  w.frame_pictures();
  picture(70, 1, 8, 8, 70, 0);
  picture(71, 1, 8, 8, 71, 0);
  // Slots count from 0 but armed numbers from 1, so weapon 3 is item[2] and magic 1 is mitem[0].
  play.item[2] = {1, "sword", 70, 1};
  play.mitem[0] = {1, "fire", 71, 1};
  *pcur_weapon = 3;
  *pcur_magic = 1;
  *plevel = 2;
  *pexp = 500;
  *pstrength = 4, *pdefense = 5, *pmagic = 6, *pgold = 7;
  *plife = 15, *plifemax = 30;
  *pmagic_cost = 200, *pmagic_level = 100;
  // A value other than 0 is planted so that the reset by the redraw can be seen.
  last_magic_draw = 77;
  draw_status_all();
  EXPECT_EQ(fraise, 400);
  // Level 2 has a threshold of 400, so 500 points are shown as 399. Reaching the threshold, and
  // with it the level-up, is left to update_status_all().
  EXPECT_EQ(fexp, 399) << "the shown experience stays below the threshold";
  EXPECT_EQ(last_magic_draw, 0);
  EXPECT_EQ(fstrength, 4);
  EXPECT_EQ(fdefense, 5);
  EXPECT_EQ(fmagic, 6);
  EXPECT_EQ(fgold, 7);
  EXPECT_EQ(flife, 15);
  EXPECT_EQ(flifemax, 30);
  EXPECT_EQ(pixel(IOGFX_background, 0, 0), LEFT_INDEX);
  EXPECT_EQ(pixel(IOGFX_background, 620, 0), RIGHT_INDEX);
  EXPECT_EQ(pixel(IOGFX_background, 639, 479), BOTTOM_INDEX);
  EXPECT_EQ(w.digits(404, 459, 11), "00399/00400");
  EXPECT_EQ(w.digits(81, 415, 3), "004");
  EXPECT_EQ(w.digits(298, 457, 5), "00007");
  EXPECT_EQ(w.digits(528, 456, 1), "2");
  EXPECT_EQ(w.bar_row(0, LIFE_BASE), "12..........");
  EXPECT_EQ(pixel(IOGFX_background, 557, 413), 70) << "weapon icon";
  EXPECT_EQ(pixel(IOGFX_background, 153, 413), 71) << "magic icon";
  // A magic level of 100 at a cost of 200 gives 50 percent, which fills the left and top sides; x
  // = 168 is the last column of the top.
  EXPECT_EQ(pixel(IOGFX_background, 168, 409), GAUGE_H_INDEX) << "gauge at 50%";
}

TEST(StatusRedraw, IconsNeedAnArmedNumberOfAnActiveSlot) {
  struct Case {
    int weapon, magic;
    bool active;
  };
  // Slot 0 holds a drawable icon in each case, so a number that is wrongly clamped or looked up
  // would show as a pixel. The last case arms a valid number whose slot is inactive.
  const Case cases[] = {{0, 0, true}, {17, 9, true}, {-1, -1, true}, {1, 1, false}};
  for (const Case& c : cases) {
    StatusWorld w;
    picture(70, 1, 8, 8, 70);
    play.item[0] = {c.active, "sword", 70, 1};
    play.mitem[0] = {c.active, "fire", 70, 1};
    *pcur_weapon = c.weapon;
    *pcur_magic = c.magic;
    draw_icons();
    EXPECT_EQ(pixel(IOGFX_background, 557, 413), 0) << c.weapon;
    EXPECT_EQ(pixel(IOGFX_background, 153, 413), 0) << c.magic;
  }
}

// Displayed values after each of a run of updates.
TEST(StatusUpdate, CountersMoveTowardTheRealValues) {
  struct Case {
    const char* what;
    std::function<void()> set;
    const int* shown;
    std::vector<int> steps;
  };
  // Lists the values after each downward step, without the start: 50 to 10 by 2 gives 48, 46 and
  // so on to 10. The last entry equals the target only if the distance is a multiple of the step.
  auto down_by = [](int from, int to, int step) {
    std::vector<int> v;
    for (int x = from - step; x >= to; x -= step) v.push_back(x);
    return v;
  };
  // Life moves by 2 and its maximum by 1, and neither overshoots. Strength, defense and magic
  // climb by a fifth of the gap, rounded to nearest and at least 1: from 10 to 30 the first steps
  // are 4, 3 and 3. Strength falls by 1. Gold moves by a rounded fifth both ways and jumps once
  // the gap is 5 or less, as from 995 to 1000. Experience counts by 10.
  const Case cases[] = {
      {"life 50 to 10", [] { *plife = 10, *plifemax = 50, flife = flifemax = 50; }, &flife, down_by(50, 10, 2)},
      {"life 11 to 10", [] { *plife = 10, *plifemax = 50, flife = 11, flifemax = 50; }, &flife, {10}},
      {"life 10 to 13", [] { *plife = 13, *plifemax = 50, flife = 10, flifemax = 50; }, &flife, {12, 13}},
      {"life max 48 to 50", [] { *plife = 5, *plifemax = 50, flife = 5, flifemax = 48; }, &flifemax, {49, 50}},
      {"strength 10 to 30",
       [] { *pstrength = 30, fstrength = 10; },
       &fstrength,
       {14, 17, 20, 22, 24, 25, 26, 27, 28, 29, 30}},
      {"strength 30 to 10", [] { *pstrength = 10, fstrength = 30; }, &fstrength, down_by(30, 10, 1)},
      {"defense 3 to 6", [] { *pdefense = 6, fdefense = 3; }, &fdefense, {4, 5, 6}},
      {"magic 0 to 10", [] { *pmagic = 10, fmagic = 0; }, &fmagic, {2, 4, 5, 6, 7, 8, 9, 10}},
      {"gold 0 to 1000", [] { *pgold = 1000, fgold = 0; }, &fgold, {200, 360, 488, 590, 672, 738, 790, 832, 866,
                                                                    893, 914, 931, 945, 956, 965, 972, 978, 982,
                                                                    986, 989, 991, 993, 994, 995, 1000}},
      {"gold 1000 to 0", [] { *pgold = 0, fgold = 1000; }, &fgold, {800, 640, 512, 410, 328, 262, 210, 168, 134,
                                                                    107, 86,  69,  55,  44,  35,  28,  22,  18,
                                                                    14,  11,  9,   7,   6,   5,   0}},
      {"experience 95",
       [] { *plevel = 2, *pexp = 95, fexp = 0, fraise = 400; },
       &fexp,
       {10, 20, 30, 40, 50, 60, 70, 80, 90, 95}},
  };
  for (const Case& c : cases) {
    StatusWorld w;
    *plife = 50, *plifemax = 50, flife = flifemax = 50;
    *plevel = 1, fraise = 100;
    // Runs after the defaults, so a case changes only the values it cares about and the other
    // counters stay at rest.
    c.set();
    std::vector<int> seen;
    // Two updates beyond the listed steps check that the counter stays on its target.
    for (size_t i = 0; i < c.steps.size() + 2; i++) {
      update_status_all();
      seen.push_back(*c.shown);
    }
    std::vector<int> expected = c.steps;
    expected.push_back(c.steps.back());
    expected.push_back(c.steps.back());
    EXPECT_EQ(seen, expected) << c.what;
  }
}

TEST(StatusUpdate, EachCounterPlaysItsSound) {
  struct Case {
    const char* what;
    std::function<void()> set;
    SoundRecorder::Play sound;
  };
  const Case cases[] = {
      {"strength", [] { *pstrength = 1; }, {22, 22050, 0, 0, 0}},
      {"defense", [] { fdefense = 3; }, {22, 22050, 0, 0, 0}},
      {"gold", [] { *pgold = 50; }, {14, 22050, 0, 0, 0}},
      {"experience", [] { *pexp = 5; }, {13, 29050, 0, 0, 0}},
      {"threshold", [] { fraise = 50; }, {13, 15050, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    StatusWorld w;
    *plife = flife = 10;
    *plevel = 1;
    // Matches the threshold of level 1, so that counter is silent unless the case changes it.
    fraise = 100;
    c.set();
    SoundRecorder sounds;
    update_status_all();
    // The whole list is compared, so a second sound from another counter would fail the case too.
    const std::vector<SoundRecorder::Play> expected{c.sound};
    EXPECT_EQ(sounds.plays(), expected) << c.what;
  }
}

TEST(StatusUpdate, ReachingTheThresholdRaisesTheLevelOnce) {
  StatusWorld w;
  w.script("lraise", {"raise"});
  // Stands in for the script body: the level rises only because the script raises it, not through
  // the status code.
  w.on_run("lraise raise", [](int) { *plevel = 2; });
  *plife = flife = 10;
  *plevel = 1;
  fraise = 100;
  fexp = 95;
  *pexp = 105;
  update_status_all();
  // The shown value reaches the threshold of 100, so it restarts at 0 and the real experience
  // keeps the surplus, 105 - 100 = 5. The script then belongs to sprite 1 without replacing that
  // sprite's own script number.
  EXPECT_EQ(fexp, 0);
  EXPECT_EQ(*pexp, 5);
  EXPECT_EQ(w.count("run lraise raise"), 1);
  const int slot = w.slot_of("lraise");
  ASSERT_NE(slot, 0);
  EXPECT_EQ(scripting_slot(slot)->sprite, 1);
  EXPECT_EQ(spr[w.player].script, 0) << "the player keeps its own script";
  std::vector<int> thresholds;
  for (int i = 0; i < 3; i++) {
    update_status_all();
    thresholds.push_back(fraise);
  }
  const std::vector<int> expected{110, 120, 130};
  // Level 2 needs 400, and 400 / 40 = 10, so the shown threshold climbs 110, 120, 130. Meanwhile
  // the 5 surplus points are counted without a second level-up.
  EXPECT_EQ(thresholds, expected) << "a fortieth of the new threshold per update";
  EXPECT_EQ(fexp, 5);
  EXPECT_EQ(w.count("run lraise raise"), 1);
}

// Only a rise of the threshold is counted up step by step; a fall from 400 to 100 takes one
// update.
TEST(StatusUpdate, ALowerThresholdIsTakenAtOnce) {
  StatusWorld w;
  *plife = flife = 10;
  *plevel = 1;
  fraise = 400;
  update_status_all();
  EXPECT_EQ(fraise, 100);
}

TEST(StatusUpdate, ExperienceWaitsWhileTheWorldIsHeldUnlessFarFromTheThreshold) {
  struct Case {
    const char* what;
    std::function<void()> hold;
    int fexp, exp;
    int expected;
  };
  // One update adds up to 10 points, so from 390 it could reach 400 and start the level-up, and
  // counting must wait. From 389 it reaches 399 at most and may go on. The shown value decides
  // this, not the real experience of 399.
  const Case cases[] = {
      {"choice menu", [] { game_choice.active = 1; }, 390, 399, 390},
      {"inventory", [] { show_inventory = 1; }, 390, 399, 390},
      {"frozen player", [] { spr[1].freeze = 1; }, 390, 399, 390},
      {"choice menu, far below", [] { game_choice.active = 1; }, 389, 399, 399},
      {"nothing held", [] {}, 390, 399, 399},
  };
  for (const Case& c : cases) {
    StatusWorld w;
    *plife = flife = 10;
    *plevel = 2;
    fraise = 400;
    fexp = c.fexp;
    *pexp = c.exp;
    c.hold();
    update_status_all();
    EXPECT_EQ(fexp, c.expected) << c.what;
  }
}

TEST(StatusUpdate, MagicChargesUpToItsCostAndTheGaugeFollows) {
  StatusWorld w;
  *plife = flife = 10;
  *pmagic = fmagic = 30;
  *pmagic_cost = 100;
  *pmagic_level = 0;
  std::vector<int> levels, drawn;
  for (int i = 0; i < 5; i++) {
    update_status_all();
    levels.push_back(*pmagic_level);
    drawn.push_back(last_magic_draw);
  }
  // Each update adds the magic value of 30 and stops at the cost. With a cost of 100 the level and
  // the drawn percentage are the same number.
  EXPECT_EQ(levels, (std::vector<int>{30, 60, 90, 100, 100}));
  EXPECT_EQ(drawn, (std::vector<int>{30, 60, 90, 100, 100}));
  EXPECT_EQ(pixel(IOGFX_background, 168, 466), GAUGE_H_INDEX);

  *pmagic_level = 10;
  show_inventory = 1;
  update_status_all();
  EXPECT_EQ(*pmagic_level, 10) << "no charging behind the inventory";
  // Only charging stops here; the gauge still follows a level changed from outside and drops from
  // 100 to 10.
  EXPECT_EQ(last_magic_draw, 10);
}

// Without a cost there is no percentage to compute, so the gauge must be skipped rather than
// divide by zero, even with a stored level of 5.
TEST(StatusUpdate, NoGaugeWithoutACost) {
  StatusWorld w;
  *plife = flife = 10;
  *pmagic_cost = 0;
  *pmagic_level = 5;
  update_status_all();
  EXPECT_EQ(last_magic_draw, 0);
  EXPECT_EQ(pixel(IOGFX_background, 149, 430), 0);
}

// Adding the magic to the level, multiplying the level by 100 and taking the gap from INT_MIN to
// INT_MAX all exceed an int. The charge must still stop at the cost and the gauge at 100.
TEST(StatusUpdate, HugeScriptValuesDoNotOverflow) {
  StatusWorld w;
  *plife = flife = 10;
  *pmagic = INT_MAX;
  *pmagic_cost = INT_MAX;
  *pmagic_level = INT_MAX - 1;
  *pgold = INT_MAX;
  fgold = INT_MIN;
  update_status_all();
  EXPECT_EQ(*pmagic_level, INT_MAX);
  EXPECT_EQ(last_magic_draw, 100);
  EXPECT_GT(fgold, INT_MIN);
}

TEST(StatusUpdate, ThePlayerFightsWithTheShownValues) {
  StatusWorld w;
  *plife = flife = 10;
  *pstrength = 30, fstrength = 10;
  *pdefense = 2, fdefense = 4;
  update_status_all();
  // The sprite gets the counters after their step in the same update: strength 10 + 4 = 14 and
  // defense 4 - 1 = 3, not the real 30 and 2.
  EXPECT_EQ(spr[1].strength, 14);
  EXPECT_EQ(spr[1].defense, 3);
}

TEST(StatusUpdate, ShownLifeBelowOneRunsTheDeathScriptOnEveryUpdate) {
  StatusWorld w;
  w.script("pxinfo", {"die"});
  *plife = 0;
  *plifemax = 10;
  flife = 2;
  // The real life is 0 from the start, but the script waits for the shown life, which this update
  // takes from 2 to 0.
  update_status_all();
  EXPECT_EQ(w.count("run pxinfo die"), 1);
  update_status_all();
  EXPECT_EQ(w.count("run pxinfo die"), 2);
  const int slot = w.slot_of("pxinfo");
  ASSERT_NE(slot, 0);
  EXPECT_EQ(scripting_slot(slot)->sprite, SCRIPT_SPRITE_PERSISTENT);
}

TEST(StatusUpdate, MissingLevelAndDeathScriptsRunNothing) {
  StatusWorld w;
  *plife = flife = 0;
  *plevel = 1;
  fraise = 100;
  fexp = 95;
  *pexp = 100;
  update_status_all();
  // The level-up still resets the shown experience without a script, so a missing lraise does not
  // leave the counter stuck at the threshold.
  EXPECT_EQ(fexp, 0);
  EXPECT_EQ(w.count("run lraise raise") + w.count("run pxinfo die"), 0);
}

TEST(StatusFrames, TheFrameStepCountsEveryHundredMillisecondsOfGameTime) {
  struct Case {
    Uint32 step;
    int frames;
    int updates;
  };
  // Housekeeping runs on the first frame and then once more than 100 ms
  // of game time have passed.
  const Case cases[] = {{16, 63, 9}, {16, 64, 10}, {34, 30, 10}, {34, 28, 10}, {34, 27, 9}};
  for (const Case& c : cases) {
    StatusWorld w;
    // Clears the timing left by earlier tests, so that the first frame of each case counts as an
    // update.
    update_frame_reset();
    spr[w.player].active = 0;  // no brain meddles with the values
    *pupdate_status = 1;
    *plifemax = flifemax = 100;
    *plife = 0;
    flife = 100;
    for (int f = 0; f < c.frames; f++) {
      frame_test::ticks() += c.step;
      updateFrame();
    }
    // Shown life falls by 2 per update, which makes it a counter of updates. Ten of them leave 80,
    // far from the death script.
    EXPECT_EQ(flife, 100 - 2 * c.updates) << c.frames << " frames of " << c.step << " ms";
  }
}

TEST(StatusLock, MarksOverBothBordersOnTheBackBuffer) {
  StatusWorld w;
  picture(423, 9, 20, 400, 60);
  picture(423, 10, 20, 400, 61);
  drawscreenlock();
  EXPECT_EQ(pixel(IOGFX_backbuffer, 0, 0), 60);
  // The far corner of the left mark; together with x = 620 and the empty centre it shows that only
  // the two 20-pixel borders are covered.
  EXPECT_EQ(pixel(IOGFX_backbuffer, 19, 399), 60);
  EXPECT_EQ(pixel(IOGFX_backbuffer, 620, 0), 61);
  EXPECT_EQ(pixel(IOGFX_backbuffer, 639, 399), 61);
  EXPECT_EQ(pixel(IOGFX_backbuffer, 320, 200), 0);
  EXPECT_EQ(pixel(IOGFX_background, 0, 0), 0) << "never on the background";
}

}  // namespace
