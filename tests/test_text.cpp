// Text sprites: what a new text holds and how long it lives, its place above
// the speaker, screen texts, bad owners, a full sprite table; the drawing of
// spoken texts and floating numbers (colour codes, colours, boxes, dimming,
// the kept picture), compared pixel for pixel with a picture composed here
// from the dialog font; expiry through the frame update; speech.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "IOGfxSurfaceSW.h"
#include "brain_fixture.h"
#include "debug.h"
#include "gfx.h"
#include "gfx_fonts.h"
#include "i18n.h"
#include "io_util.h"
#include "paths.h"
#include "sfx.h"
#include "text.h"

using brain_test::make_sprite;
using harness::LogCapture;

namespace {

// unique_ptr would otherwise call delete, but a surface allocated by SDL has to go back through
// SDL_FreeSurface. Each Picture owns its surface, so the tests and helpers can return early
// without leaking one.
struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Picture = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Sets the colour depth before the world starts its graphics.
struct ColourDepth {
  explicit ColourDepth(bool true_colour) { truecolor = true_colour ? 1 : 0; }
};

// Base classes are constructed in the order they are listed, so ColourDepth writes truecolor
// before the BrainWorld constructor runs. With the two swapped, the world would start with
// whatever depth the previous test left behind.
class TextWorld : ColourDepth, public brain_test::BrainWorld {
 public:
  // Speech is off by default, so drawing tests make no sound; the speech test turns it on again.
  // The back buffer starts in BACKGROUND, the colour expected_picture fills its own copy with.
  explicit TextWorld(bool true_colour = true, int version = 108) : ColourDepth(true_colour), BrainWorld(version) {
    dbg.debug_speechsynth = false;
    clear_back_buffer();
  }
  static constexpr SDL_Color BACKGROUND{40, 60, 80, 255};
  static void clear_back_buffer() { IOGFX_backbuffer->fillRect(nullptr, BACKGROUND.r, BACKGROUND.g, BACKGROUND.b); }
  // The screenshot is a surface of its own that the returned Picture frees, so it keeps its pixels
  // when the back buffer is cleared or drawn on later.
  static Picture back_buffer() { return Picture(IOGFX_backbuffer->screenshot()); }
  // One frame of the whole step with the test clock.
  static void frame(Uint32 step = 16) {
    // The clock moves before the update, so the frame already sees the new time. Moving it
    // afterwards would make each expiry one frame late.
    frame_test::ticks() += step;
    updateFrame();
  }
};

// Each call leaves its text in the sprite table. With a full table say_text_xy returns 0 and this
// would read the unused slot 0, so call it with room to spare.
int life_of(const std::string& text) { return spr[say_text_xy(text.c_str(), 10, 10, 0)].kill_ttl; }

// ---- Making texts -------------------------------------------------------------

TEST(TextMaking, ATextLivesSeventySevenMsACharacterAndAtLeast2700) {
  TextWorld w;
  struct Case {
    std::size_t length;
    int life;
  };
  // A text too long to count in an int of milliseconds lives as long as one allows.
  const Case cases[] = {{0, 2700}, {10, 2700}, {35, 2700}, {36, 2772}, {40, 3080}, {300, 23100}, {30'000'000, INT_MAX}};
  // The edge of the minimum lies between 35 and 36 characters: 35 * 77 = 2695 is raised to 2700,
  // while 36 * 77 = 2772 stands. For 30,000,000 characters the product is 2,310,000,000, above
  // INT_MAX (2,147,483,647), so the life is capped instead of wrapping to a negative number.
  for (const Case& c : cases) EXPECT_EQ(life_of(std::string(c.length, 'a')), c.life) << c.length << " characters";
}

TEST(TextMaking, ANewTextHoldsAtMost199CharactersItsOwnerAndScript) {
  TextWorld w;
  // The y has index 198 and the z index 199, so a copy of 199 characters ends in y. A cut one
  // place too early or too late changes the last letter and fails the comparison.
  const std::string long_text = std::string(198, 'x') + "yz" + std::string(100, 'q');
  const int n = add_text_sprite(long_text.c_str(), 7, 42, 33, 44);
  ASSERT_NE(n, 0);
  const sp& s = spr[n];
  EXPECT_EQ(std::string(s.text), long_text.substr(0, 199));
  EXPECT_EQ(s.text[199], '\0');
  // The life comes from the full length handed in, 300 * 77 = 23100 ms, and not from the 199
  // characters kept, which would give 15323.
  EXPECT_EQ(s.kill_ttl, 300 * 77);
  EXPECT_EQ(s.brain, BRAIN_TEXT);
  // Floating numbers are text sprites too: FloatingNumbersShowTheirValue sets damage to 25 and
  // sees that number drawn. A spoken text holds -1 here so that its words are shown.
  EXPECT_EQ(s.damage, -1);
  EXPECT_EQ(s.text_owner, 42);
  EXPECT_EQ(s.script, 7);
  EXPECT_EQ(s.hard, 1);
  EXPECT_EQ(s.nohit, 1);
  EXPECT_EQ(s.x, 33);
  EXPECT_EQ(s.y, 44);
  EXPECT_EQ(*plast_text, n) << "the script variable of the last text";
  // A null text is taken as an empty one: it still gets a sprite and the minimum life.
  const int empty = add_text_sprite(nullptr, 0, 1000, 0, 0);
  ASSERT_NE(empty, 0);
  EXPECT_STREQ(spr[empty].text, "");
  EXPECT_EQ(spr[empty].kill_ttl, 2700);
}

TEST(TextMaking, AFullSpriteTableMakesNoTextAndSaysSo) {
  TextWorld w;
  *plast_text = 77;
  // add_sprite returns 0 when no slot is free, so the loop ends with the table full.
  while (add_sprite(0, 0, 0, 0, 0) != 0) {
  }
  LogCapture log;
  EXPECT_EQ(say_text("Hello", 1000, 3), 0);
  EXPECT_EQ(say_text_xy("Hello", 5, 5, 3), 0);
  EXPECT_TRUE(log.contains("🧚♀️ Couldn't say something, out of sprites.")) << log.text();
  // A failed say must leave the script variable of the last text alone; writing 0 into it would
  // lose the number of the text made before.
  EXPECT_EQ(*plast_text, 77);
}

TEST(TextMaking, ASpeakersTextStandsAboveItsPicture) {
  TextWorld w;
  brain_test::sequence_with_box(30);
  // The box is 60 high and yoffset is 45, so the text goes 60 - 45 + 100 = 115 above the speaker:
  // from y 250 to 135. The speaker without a picture gets 250 - 100 = 150.
  k[30].box = {0, 0, 40, 60};
  k[30].yoffset = 45;
  struct Case {
    int pseq;  // shown by the speaker
    int height;
  };
  // Without a picture the speaker counts as picture 0, whose box is empty.
  const Case cases[] = {{30, 60 - 45 + 100}, {0, 100}};
  for (const Case& c : cases) {
    const int speaker = make_sprite(300, 250, 0, c.pseq);
    const int n = say_text("Look!", speaker, 4);
    ASSERT_NE(n, 0);
    EXPECT_EQ(spr[n].x, 300 - 75) << c.pseq;
    EXPECT_EQ(spr[n].y, 250 - c.height) << c.pseq;
    // strength and defense of a text sprite hold its distance from the speaker, 75 to the left and
    // the height upwards, so both must agree with the place checked above.
    EXPECT_EQ(spr[n].strength, 75) << c.pseq;
    EXPECT_EQ(spr[n].defense, c.height) << c.pseq;
    EXPECT_EQ(spr[n].text_owner, speaker);
    EXPECT_EQ(spr[n].script, 4);
  }
}

TEST(TextMaking, ASpeakerShowingTheLoopMarkerCountsAsHavingNoPicture) {
  TextWorld w;
  // The sequence has one real frame, and frame 2 holds the marker -1. With pframe on 2, getpic
  // returns -1, which must not be used as an index into the picture table; the text then gets the
  // plain height of 100.
  seq[31].is_active = 1;
  seq[31].len = 1;
  seq[31].frame[1] = 31;
  seq[31].frame[2] = -1;
  const int speaker = make_sprite(300, 250, 0, 31);
  spr[speaker].pframe = 2;
  ASSERT_EQ(getpic(speaker), -1);
  const int n = say_text("Again", speaker, 0);
  ASSERT_NE(n, 0);
  EXPECT_EQ(spr[n].defense, 100);
}

TEST(TextMaking, TheScreenAndBadOwnersSpeakAtOneHundredOneHundred) {
  TextWorld w;
  // Besides the screen's number 1000 the list tries zero, a negative number, the table size itself
  // and a number far past it. None of these may be used to look up a speaker's position.
  for (int owner : {1000, 0, -3, MAX_LIVE_SPRITES, 5000}) {
    const int n = say_text("Who said that?", owner, 0);
    ASSERT_NE(n, 0) << owner;
    EXPECT_EQ(spr[n].x, 100) << owner;
    EXPECT_EQ(spr[n].y, 100) << owner;
    // strength is 75 here as for a real speaker, but x was not shifted by it: the text is at 100,
    // not at 25.
    EXPECT_EQ(spr[n].strength, 75) << owner;
    EXPECT_EQ(spr[n].defense, 0) << owner;
    EXPECT_EQ(spr[n].text_owner, owner);
  }
}

TEST(TextMaking, AScreenTextAtAPlaceKeepsNoDistance) {
  TextWorld w;
  // Unlike say_text with owner 1000, this form takes the place as given and leaves both distances
  // at 0.
  const int n = say_text_xy("Here", 250, 320, 9);
  ASSERT_NE(n, 0);
  EXPECT_EQ(spr[n].x, 250);
  EXPECT_EQ(spr[n].y, 320);
  EXPECT_EQ(spr[n].text_owner, TEXT_OWNER_SCREEN);
  EXPECT_EQ(spr[n].strength, 0);
  EXPECT_EQ(spr[n].defense, 0);
  EXPECT_EQ(spr[n].script, 9);
}

TEST(TextMaking, AGoneSpeakerWhoseSlotTheTextWouldTakeSaysNothing) {
  TextWorld w;
  // The sprite just removed leaves the first free slot, so a text said by it would land in that
  // very slot and become its own owner. say_text returns 0 instead, and the slot stays inactive.
  const int last = make_sprite(400, 300);
  lsm_remove_sprite(last);
  *plast_text = 12;
  EXPECT_EQ(say_text("Boo", last, 0), 0);
  EXPECT_FALSE(spr[last].active);
  EXPECT_EQ(*plast_text, 12);
  // Another free slot is taken first: the text is made where the speaker
  // stood and leaves with its gone owner like any other.
  const int low = make_sprite(100, 100);
  // Both slots are freed, and the lower one is handed out first. The text therefore does not
  // overwrite its speaker, whose x of 400 can still be read after the removal and gives 400 - 75 =
  // 325.
  const int high = make_sprite(400, 300);
  lsm_remove_sprite(low);
  lsm_remove_sprite(high);
  const int n = say_text("Boo", high, 0);
  EXPECT_EQ(n, low);
  EXPECT_EQ(spr[n].x, 400 - 75);
  EXPECT_EQ(spr[n].text_owner, high);
}

TEST(TextMaking, TextsArriveFinalAndAreNotTranslatedAgain) {
  TextWorld w;
  // The say built-ins hand over a translated UTF-8 text: a second pass
  // would read it as Latin-1 and change it.
  const std::string translated = "`4Gr\xC3\xBC\xC3\x9F dich";
  const int n = say_text(translated.c_str(), 1000, 0);
  ASSERT_NE(n, 0);
  EXPECT_EQ(std::string(spr[n].text), translated);
}

// ---- Drawing ------------------------------------------------------------------

struct Pass {
  int dx, dy;
  bool outline;
};
// Order matters: the four outline passes surround the point (-1, 0), and the coloured pass comes
// last at that point so that it covers the dark pixels in the middle. The whole text thus sits one
// pixel left of its nominal place.
constexpr Pass PASSES[] = {{0, 0, true}, {-2, 0, true}, {-1, 1, true}, {-1, -1, true}, {-1, 0, false}};
constexpr SDL_Color OUTLINE{8, 14, 21, 255};

// The back buffer as a one-line text of `words` in `colour` centred in a box
// of width `box_w` at (left, top) should show it, composed from the font's
// own renderings.
Picture expected_picture(const std::string& words, int left, int top, int box_w, SDL_Color colour) {
  // Converting a screenshot gives a surface with the format and size of the back buffer, which
  // differing_pixels relies on. Its contents don't matter, since the fill below covers them.
  Picture out(SDL_ConvertSurface(TextWorld::back_buffer().get(), TextWorld::back_buffer()->format, 0));
  SDL_FillRect(out.get(), nullptr,
               SDL_MapRGB(out->format, TextWorld::BACKGROUND.r, TextWorld::BACKGROUND.g, TextWorld::BACKGROUND.b));
  // SDL_ttf gives no surface for a text of zero width, so an empty text is expected to leave the
  // bare background.
  if (words.empty()) return out;
  for (const Pass& p : PASSES) {
    Picture line(TTF_RenderUTF8_Solid(dialog_font, words.c_str(), p.outline ? OUTLINE : colour));
    EXPECT_NE(line, nullptr);
    if (!line) continue;
    SDL_Rect at{left + p.dx + box_w / 2 - line->w / 2, top + p.dy, 0, 0};
    SDL_BlitSurface(line.get(), nullptr, out.get(), &at);
  }
  return out;
}

// Pixels that differ between two pictures of the same format and size.
int differing_pixels(SDL_Surface* a, SDL_Surface* b) {
  // Rows are addressed by each surface's own pitch, since they may end in padding bytes. Only the
  // pixel bytes are compared, so differing padding does not count.
  int count = 0;
  const int bytes = a->format->BytesPerPixel;
  for (int y = 0; y < a->h; y++)
    for (int x = 0; x < a->w; x++)
      count += std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch + x * bytes,
                           static_cast<Uint8*>(b->pixels) + y * b->pitch + x * bytes, bytes) != 0;
  return count;
}

int pixels_of(SDL_Surface* s, SDL_Color c) {
  int count = 0;
  for (int y = 0; y < s->h; y++)
    for (int x = 0; x < s->w; x++) {
      // A pixel may have fewer than four bytes, so the rest of value must be zero before the copy.
      // For an 8-bit surface the value is a palette index, which SDL_GetRGB turns into the entry's
      // colour.
      Uint32 value = 0;
      std::memcpy(&value, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                  s->format->BytesPerPixel);
      Uint8 r, g, b;
      SDL_GetRGB(value, s->format, &r, &g, &b);
      count += r == c.r && g == c.g && b == c.b;
    }
  return count;
}

// Draws text `n` alone on a cleared back buffer and compares it with the
// expected picture.
void expect_drawn(int n, const std::string& words, int left, int top, int box_w, SDL_Color colour,
                  double brightness = 256.0) {
  // Clearing first lets the same sprite be drawn repeatedly without the last result showing
  // through. The sprite itself is not reset, so a second call tests the kept picture.
  TextWorld::clear_back_buffer();
  text_draw(n, brightness);
  Picture drawn = TextWorld::back_buffer();
  Picture expected = expected_picture(words, left, top, box_w, colour);
  EXPECT_EQ(differing_pixels(drawn.get(), expected.get()), 0)
      << "\"" << words << "\" at " << left << ", " << top << " in (" << int(colour.r) << ", " << int(colour.g) << ", "
      << int(colour.b) << ")";
}

// Colours 1..15 made distinct, so that each code shows which one it chose.
void distinct_colours() {
  // Number 4 becomes (64, 191, 104) and number 15 becomes (240, 15, 115). All values stay within 0
  // to 255, because set_font_color refuses larger ones.
  for (int no = 1; no <= 15; no++) set_font_color(no, 16 * no, 255 - 16 * no, 100 + no);
}

TEST(TextDrawing, LeadingCodesChooseTheColourAndAreNotShown) {
  struct Case {
    int version;
    const char* text;
    const char* shown;
    int colour;
  };
  // When several codes lead, the last one wins: `#`7 gives 7. An unknown code such as `z is
  // swallowed and leaves colour 14, and a code after the first shown character is drawn as plain
  // text. Under version 107 the codes `@ and `! are still swallowed but choose nothing, so `3`!Go
  // stays in colour 3.
  const Case cases[] = {
      {108, "`4Hello", "Hello", 4}, {108, "`#`7Hello", "Hello", 7}, {108, "`0Go", "Go", 10},
      {108, "`!Go", "Go", 11},      {108, "`@Go", "Go", 12},        {108, "`$Go", "Go", 14},
      {108, "`%Go", "Go", 15},      {108, "`zGo", "Go", 14},        {108, "Go `4on", "Go `4on", 14},
      {108, "`", "`", 14},          {107, "`@Go", "Go", 14},        {107, "`3`!Go", "Go", 3},
  };
  for (const Case& c : cases) {
    TextWorld w(true, c.version);
    distinct_colours();
    const int n = say_text_xy(c.text, 10, 20, 0);
    ASSERT_NE(n, 0);
    SCOPED_TRACE(c.text);
    expect_drawn(n, c.shown, 10, 20, 620, font_colors[c.colour]);
  }
}

TEST(TextDrawing, ColoursFollowTheTableTheScriptsSet) {
  TextWorld w;
  set_font_color(4, 10, 200, 30);
  set_font_color(4, 300, 0, 0);  // refused: the colour stays
  // 16 is one past the last colour; the call must not disturb number 4.
  set_font_color(16, 1, 2, 3);
  const int n = say_text_xy("`4Green", 10, 20, 0);
  expect_drawn(n, "Green", 10, 20, 620, SDL_Color{10, 200, 30, 255});
}

TEST(TextDrawing, ASpokenTextIsCentredInAOneHundredFiftyBoxThatEndsBy620) {
  struct Case {
    int x;
    int left;
  };
  // A box of 150 that ends at 620 starts at 470. From x 525 it would reach 675, so it is moved
  // left to 470, while x 470 just fits and stays.
  const Case cases[] = {{200, 200}, {470, 470}, {525, 470}, {600, 470}};
  for (const Case& c : cases) {
    TextWorld w;
    const int n = say_text("Hi there", make_sprite(300, 300), 0);
    spr[n].x = c.x;
    spr[n].y = 50;
    SCOPED_TRACE(c.x);
    expect_drawn(n, "Hi there", c.left, 50, 150, font_colors[14]);
  }
}

TEST(TextDrawing, ASpeakerAtX600GetsABoxFrom470To620) {
  TextWorld w;
  const int speaker = make_sprite(600, 300);
  const int n = say_text("Over here", speaker, 0);
  // The text is made at 600 - 75 = 525 and keeps that x; the move to 470 happens when it is drawn.
  ASSERT_EQ(spr[n].x, 525);
  expect_drawn(n, "Over here", 470, spr[n].y, 150, font_colors[14]);
}

TEST(TextDrawing, ALongTextWrapsIntoItsBox) {
  TextWorld w;
  const std::string words =
      "This line is far too long to stand on one line of a small box, so it is broken into several lines";
  const int speaker = make_sprite(300, 300);
  const int spoken = say_text(words.c_str(), speaker, 0);
  const int screen = say_text_xy(words.c_str(), 0, 0, 0);
  text_draw(spoken, 256.0);
  text_draw(screen, 256.0);
  ASSERT_TRUE(spr[spoken].text_cache);
  ASSERT_TRUE(spr[screen].text_cache);
  // Heights are measured in line skips, so the limits hold for whatever size the dialog font has.
  // The same words need four lines or more in the narrow box and fewer than three in the wide one.
  const int line = TTF_FontLineSkip(dialog_font);
  EXPECT_LE(spr[spoken].text_cache->w, 152) << "the box and the outline's two pixels";
  EXPECT_GE(spr[spoken].text_cache->h, 4 * line);
  EXPECT_GT(spr[screen].text_cache->w, 152);
  EXPECT_LT(spr[screen].text_cache->h, 3 * line);
  // A single word wider than the box keeps one line of its own.
  const int word = say_text(std::string(199, 'W').c_str(), speaker, 0);
  // 199 characters is the most a text sprite holds, so the word arrives uncut. With no space to
  // break at, it must stay in one line instead of looping or vanishing.
  text_draw(word, 256.0);
  ASSERT_TRUE(spr[word].text_cache);
  EXPECT_LT(spr[word].text_cache->h, 2 * line);
}

TEST(TextDrawing, AnEmptyTextDrawsNothingAndKeepsNoPicture) {
  TextWorld w;
  // The second and third texts become empty only after their colour codes are taken off, so the
  // check for emptiness has to come after that step.
  for (const char* text : {"", "`4", "`#`$"}) {
    const int n = say_text_xy(text, 10, 20, 0);
    SCOPED_TRACE(text);
    expect_drawn(n, "", 10, 20, 620, font_colors[14]);
    EXPECT_FALSE(spr[n].text_cache);
  }
}

TEST(TextDrawing, FloatingNumbersShowTheirValue) {
  struct Case {
    int brain_parm;
    int y;
    int drawn_y;
    SDL_Color colour;
  };
  const Case cases[] = {
      {5000, 120, 120, {255, 255, 2, 0}},  // experience: colour 14
      {3, 120, 120, {255, 255, 255, 0}},   // damage: white
      {3, -20, 0, {255, 255, 255, 0}},     // never above the top edge
  };
  for (const Case& c : cases) {
    TextWorld w;
    // A floating number is a plain sprite with the text brain and a damage value, made here
    // without the say functions. It is centred in a box 50 wide.
    const int n = add_sprite(200, c.y, BRAIN_TEXT, 0, 0);
    spr[n].damage = 25;
    spr[n].brain_parm = c.brain_parm;
    SCOPED_TRACE(c.brain_parm);
    expect_drawn(n, "25", 200, c.drawn_y, 50, c.colour);
    // The raised position is written back to the sprite: y -20 becomes 0 in the table as well as
    // on the screen.
    EXPECT_EQ(spr[n].y, c.drawn_y);
  }
}

TEST(TextDrawing, ADarkenedTrueColourScreenDrawsEveryTextInColour15UnlessFadingUp) {
  struct Case {
    bool true_colour;
    double brightness;
    int fading_up;
    int colour;
  };
  const Case cases[] = {
      {true, 256.0, 0, 4}, {true, 128.0, 0, 15}, {true, 0.0, 0, 15}, {true, 128.0, 1, 4}, {false, 128.0, 0, 4},
  };
  for (const Case& c : cases) {
    TextWorld w(c.true_colour);
    distinct_colours();
    // Set after the world is built and before the draw, because text_draw reads this global when
    // it picks the colour.
    process_upcycle = c.fading_up;
    const int n = say_text_xy("`4Dim", 10, 20, 0);
    text_draw(n, c.brightness);
    ASSERT_TRUE(spr[n].text_cache);
    const SDL_Color drawn = spr[n].text_cache_color;
    const SDL_Color want = font_colors[c.colour];
    // Alpha is left out of the comparison; only the three colour channels tell the entries apart.
    EXPECT_TRUE(drawn.r == want.r && drawn.g == want.g && drawn.b == want.b)
        << c.true_colour << " " << c.brightness << " " << c.fading_up;
  }
}

TEST(TextDrawing, ThePictureIsKeptUntilTheColourChanges) {
  TextWorld w;
  distinct_colours();
  const int n = say_text_xy("`4Kept", 10, 20, 0);
  text_draw(n, 256.0);
  // The address identifies the kept picture: an unchanged pointer after the second draw means that
  // the sprite did not get a new one.
  const IOGfxSurface* first = spr[n].text_cache.get();
  ASSERT_NE(first, nullptr);
  expect_drawn(n, "Kept", 10, 20, 620, font_colors[4]);
  EXPECT_EQ(spr[n].text_cache.get(), first) << "drawn again from the kept picture";
  // Each change between its own colour and the dimmed one draws anew.
  expect_drawn(n, "Kept", 10, 20, 620, font_colors[15], 100.0);
  expect_drawn(n, "Kept", 10, 20, 620, font_colors[4]);
  // The text still carries code 4, and only the table entry behind it changes. Comparing colour
  // numbers would miss this and go on showing the old picture.
  set_font_color(4, 1, 2, 3);
  expect_drawn(n, "Kept", 10, 20, 620, SDL_Color{1, 2, 3, 255});
  // The kept picture moves with the text.
  spr[n].x = 300;
  spr[n].y = 200;
  expect_drawn(n, "Kept", 300, 200, 620, SDL_Color{1, 2, 3, 255});
}

TEST(TextDrawing, EightBitTextsUsePaletteColours) {
  TextWorld w(false);
  const int n = say_text_xy("`%Bright", 10, 20, 0);
  TextWorld::clear_back_buffer();
  text_draw(n, 256.0);
  Picture drawn = TextWorld::back_buffer();
  // An 8-bit surface has a palette and a true-colour one has none, so this also proves that the
  // world really started in 8-bit mode.
  const SDL_Palette* palette = drawn->format->palette;
  ASSERT_NE(palette, nullptr);
  // The text's colour is the palette entry nearest to white.
  const SDL_Color white = palette->colors[SDL_MapRGB(drawn->format, 255, 255, 255)];
  EXPECT_GT(pixels_of(drawn.get(), white), 20);
}

TEST(TextDrawing, BadSpriteNumbersDrawNothing) {
  TextWorld w;
  const int free_slot = make_sprite(10, 10);
  lsm_remove_sprite(free_slot);
  Picture before = TextWorld::back_buffer();
  // The list covers both sides of the table's range, slot 0 and a slot whose sprite was removed.
  for (int n : {-1, 0, free_slot, MAX_LIVE_SPRITES, 1000}) text_draw(n, 256.0);
  EXPECT_EQ(differing_pixels(before.get(), TextWorld::back_buffer().get()), 0);
}

TEST(TextDrawing, ATranslationKeepsItsColourMarkAndIsDrawnInUtf8) {
  TextWorld w;
  harness::TempDir l10n;
  setenv("LC_ALL", "C.UTF-8", 1);
  setenv("LANGUAGE", "xx", 1);
  // An empty name makes setlocale read the environment, so both variables have to be set before
  // this call.
  ASSERT_NE(std::setlocale(LC_MESSAGES, ""), nullptr);
  const std::string domain = paths_getquestletname();
  const std::filesystem::path messages = l10n / "xx" / "LC_MESSAGES";
  std::filesystem::create_directories(messages);
  // gettext looks for xx/LC_MESSAGES/<domain>.mo below the bound directory, so folder and file
  // name must match the language and the domain. The entry with the empty msgid is the catalogue's
  // header and declares its charset.
  harness::write_file(messages / (domain + ".po"),
                      "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                      "msgid \"Hello\"\nmsgstr \"Gr\xC3\xBC\xC3\x9F dich\"\n");
  // This runs the msgfmt tool, which has to be installed; otherwise the assertion below ends the
  // test before anything is drawn.
  auto ran =
      io_run_tool({"msgfmt", "-o", (messages / (domain + ".mo")).string(), (messages / (domain + ".po")).string()});
  ASSERT_TRUE(ran && ran->exit_status == 0);
  i18n_bind_questlet(domain.c_str(), l10n.str().c_str());
  // As the say built-ins prepare it: the mark stays in front of the translation.
  const std::string text = "`4" + i18n_translate("intro", 3, "Hello");
  distinct_colours();
  const int n = say_text_xy(text.c_str(), 10, 20, 0);
  expect_drawn(n, "Gr\xC3\xBC\xC3\x9F dich", 10, 20, 620, font_colors[4]);
}

// ---- Through the frame update ---------------------------------------------------

TEST(TextFrames, AnExpiredTextResumesTheScriptWaitingOnIt) {
  TextWorld w;
  w.script("talker", {"main"});
  const int slot = scripting_load_script("talker", 1000, 1);
  ASSERT_GT(slot, 0);
  const int n = say_text_xy("Forty characters long, give or take none", 10, 20, slot);
  ASSERT_EQ(spr[n].kill_ttl, 3080);
  // The ticket ties this text to the script in the slot; it is what the expiry uses to find whom
  // to resume.
  spr[n].say_stop_callback = scripting_ticket(slot);
  TextWorld::frame();
  const Uint32 started = spr[n].kill_start;
  ASSERT_NE(started, 0u);
  // Loading the script has already recorded events, which would spoil both the check for an early
  // resume and the exact comparison at the end.
  w.events().clear();
  // The life counts from kill_start, which the first frame sets, and not from the making of the
  // text. At exactly 3080 ms the text may still be shown; it must go in the first frame after
  // that.
  while (thisTickCount - started <= 3080) {
    ASSERT_TRUE(spr[n].active) << "still shown at " << thisTickCount - started;
    ASSERT_TRUE(w.events().empty()) << "resumed early at " << thisTickCount - started;
    TextWorld::frame();
  }
  EXPECT_FALSE(spr[n].active);
  EXPECT_FALSE(spr[n].text_cache) << "the picture leaves with the sprite";
  EXPECT_EQ(w.events(), std::vector<std::string>{"resume talker"});
}

TEST(TextFrames, EachFrameDrawsItsTexts) {
  TextWorld w;
  const int n = say_text_xy("On top", 10, 20, 0);
  TextWorld::frame();
  ASSERT_TRUE(spr[n].text_cache) << "drawn in the frame";
  EXPECT_EQ(spr[n].text_cache_color.r, font_colors[14].r);
}

TEST(TextFrames, RemovingTheSpeakerRemovesItsTexts) {
  TextWorld w;
  const int speaker = make_sprite(300, 250);
  const int n = say_text("Bye", speaker, 0);
  // Drawn once so that there is a kept picture for the removal to drop.
  text_draw(n, 256.0);
  kill_text_owned_by(speaker);
  EXPECT_FALSE(spr[n].active);
  EXPECT_FALSE(spr[n].text_cache);
}

// ---- Speech -------------------------------------------------------------------

constexpr int RATE = 22050;

// Loudness of the next `seconds` of the effect mix.
double loudness(double seconds) {
  // Two floats per frame for stereo: 0.6 s gives 13230 frames, or 26460 values. Rendering consumes
  // the mix, so each call hears the stretch after the last one. The result is the root mean
  // square, so seconds must be large enough for at least one frame.
  std::vector<float> out(static_cast<std::size_t>(seconds * RATE) * 2);
  sfx_render(out);
  double sum = 0;
  for (float v : out) sum += double(v) * v;
  return std::sqrt(sum / double(out.size()));
}

TEST(TextSpeech, ATextIsSpokenWhenDrawnAnewOnly) {
  TextWorld w;
  ASSERT_TRUE(sfx_open_offline(RATE));
  dbg.debug_speechsynth = true;
  dbg.speevol = 1.0f;
  sfx_speech_wait();
  const int n = say_text_xy("`4Hello there, traveller.", 10, 20, 0);
  const int short_one = say_text_xy("`4Hi", 10, 200, 0);
  struct Step {
    int sprite;
    double brightness;
    bool spoken;
  };
  // The steps depend on their order: whether a draw speaks follows from the picture the step
  // before left in the same sprite. The colour code does not count towards the length, so `4Hi has
  // two characters.
  const Step steps[] = {
      {n, 256.0, true},           // first drawn
      {n, 256.0, false},          // the kept picture
      {n, 100.0, true},           // the colour changed
      {short_one, 256.0, false},  // two characters are never spoken
      {short_one, 100.0, false},
  };
  int i = 0;
  for (const Step& s : steps) {
    text_draw(s.sprite, s.brightness);
    // Speech has to be ready before the level is measured, or a spoken step could be heard as
    // silence.
    sfx_speech_wait();
    const double level = loudness(0.6);
    EXPECT_EQ(level > 0.005, s.spoken) << "step " << i << " level " << level;
    // Three more seconds are rendered and thrown away so that the rest of this utterance is not
    // taken for the next step's sound.
    loudness(3.0);
    i++;
  }
  sfx_quit();
}

}  // namespace
