// The choice menu on the real display (dummy video driver, true colour):
// moving the selection with keys and the mouse under fixed-step frames,
// wrapping, centring, paging, the answer and its sounds, empty and
// overfull menus, the arrow animation, and what is drawn where in which
// colour under both rule sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "choice_fixture.h"
#include "game_choice.h"
#include "game_choice_renderer.h"
#include "gfx_fixture.h"
#include "gfx_fonts.h"
#include "gfx_sprites.h"
#include "pluxini.h"
#include "process.h"
#include "sound_recorder.h"

namespace {

using namespace gfx_test;
using choice_test::ATTACK;
using choice_test::DOWN;
using choice_test::frame;
using choice_test::Input;
using choice_test::tap;
using choice_test::UP;

// Drives the choice menu through its logic and its renderer and checks both its record and the
// pixels it leaves in the back buffer. A test opens a menu, runs frames with chosen input or calls
// the logic alone, and then looks at the selection, the answer, the recorded sounds or the colours
// in an area. The logic has to run before the renderer, because it works out the page and the
// list's position that the drawing uses. The menu, the player record and the tick count are
// globals, so the fixture resets them. The last test plays the sample game as a separate program.
constexpr Rgb WHITE{255, 255, 255};
constexpr Rgb YELLOW{255, 255, 2};
constexpr Rgb SHADOW{8, 14, 21};
// Probes sit inside a drawn square, so one pixel of its colour is enough to tell which picture was
// drawn there.
constexpr int PIECE_SIZE = 10;

// Under the 100 characters an option holds, and still several lines high.
const std::string LONG_OPTION = "A rather long option that the menu wraps over several lines of its narrow box.";

// Holds the display and the variable that receives the menu's answer. Its helpers build menus,
// measure text with the menu's own font and count colours.
class ChoiceMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    truecolor = 1;
    ASSERT_EQ(world_.start(), 0);
    dversion = 108;
    std::memset(&play, 0, sizeof play);
    // The menu writes its answer through this pointer, so result_ shows what a script would get.
    presult = &result_;
    // A fixed starting time makes the arrow animation repeatable; tests move it on by hand.
    thisTickCount = 1000;
    sjoy = {};
    mouse1 = 0;
    game_choice_clear();
  }
  void TearDown() override {
    game_choice_clear();
    // The answer variable goes away with the fixture, so the global pointer must not outlive it.
    presult = nullptr;
  }

  // Opens a menu whose option i answers 10 * i.
  static void open(const std::vector<std::string>& options, int newy = GAME_CHOICE_DEFAULT_Y) {
    // Clearing zeroes the whole record, so it has to come before the position and the options are
    // filled in.
    game_choice_clear();
    game_choice.newy = newy;
    // Options are numbered from 1, and entry 0 stays unused. After the loop i is one past the last
    // option, so an empty list starts a menu with 0 options.
    int i = 1;
    for (const std::string& text : options) {
      std::snprintf(game_choice.line[i], GAME_CHOICE_LINE_SIZE, "%s", text.c_str());
      game_choice.line_return[i] = 10 * i;
      i++;
    }
    game_choice_start(0, i - 1);
  }

  // Measures with the menu's left and right edges and the dialog font, so expected positions
  // follow from the real line wrapping and need no fixed pixel heights.
  static int height(const std::string& text) {
    rect box{GAME_CHOICE_BOX_LEFT, 0, GAME_CHOICE_BOX_RIGHT, 435};
    return print_text_wrap(text.c_str(), &box, 1, 1, FONT_DIALOG);
  }

  // A PIECE_SIZE square picture of one colour as frame `frame_no` of `seq_no`.
  static void install(int seq_no, int frame_no, int picture, Rgb colour) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, PIECE_SIZE, PIECE_SIZE, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, colour.r, colour.g, colour.b));
    GFX_k[picture].k = g_display->upload(s);
    // The sequence stores the number of the picture and not the picture itself. It is held in 16
    // bits, so picture numbers must not exceed 32767.
    seq[seq_no].frame[frame_no] = static_cast<int16_t>(picture);
  }

  static SDL_Surface* back() { return image_of(IOGFX_backbuffer); }

  // The right and bottom edges are not included. The area is cut to the screen first, since text
  // near an edge can give limits outside it.
  static int count(Rgb colour, int left, int top, int right, int bottom) {
    int found = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, GFX_SCREEN_H); y++) {
      for (int x = std::max(left, 0); x < std::min(right, GFX_SCREEN_W); x++) found += pixel_at(back(), x, y) == colour;
    }
    return found;
  }

  // A play counts only with both the sound number and the rate of 22050. The tests look for 11
  // when the selection moves and 17 when an option is chosen.
  static int selects(const harness::SoundRecorder& sounds, int effect) {
    int n = 0;
    for (const auto& p : sounds.plays()) n += p.sound == effect && p.min == 22050;
    return n;
  }

  Graphics world_;
  int result_ = 0;
};

}  // namespace

// ---- Opening ---------------------------------------------------------------------------

TEST_F(ChoiceMenu, StartOpensAtTheFirstOptionOfTheFirstPage) {
  harness::LogCapture log(SDL_LOG_PRIORITY_ERROR);
  open({"a", "b"});
  EXPECT_EQ(game_choice.active, 1);
  EXPECT_EQ(game_choice.cur, 1);
  EXPECT_EQ(game_choice.page, 1);
  EXPECT_EQ(game_choice.cur_view, 1);
  EXPECT_EQ(game_choice.last, 2);
  // Whether the mouse can be captured depends on the video driver, so the message is required only
  // where it could not.
  if (!SDL_GetRelativeMouseMode()) {
    EXPECT_TRUE(log.contains("🐀 Relative mouse positionning not supported on this platform.")) << log.text();
  }
  // The count of 25 is cut to the size of the tables, and the 7 is kept as the script to resume.
  game_choice_start(7, 25);
  EXPECT_EQ(game_choice.last, GAME_CHOICE_MAX_OPTIONS) << "the tables hold 20 options";
  EXPECT_EQ(game_choice.script.slot, 7);
}

TEST_F(ChoiceMenu, ClearZeroesTheRecordAndTheMouse) {
  open({"a"});
  // The mouse accumulator lives in the player record and not in the menu's, so comparing the menu
  // alone would miss it.
  play.mouse = 15;
  game_choice_clear();
  const game_choice_struct zero{};
  EXPECT_EQ(std::memcmp(&game_choice, &zero, sizeof zero), 0);
  EXPECT_EQ(play.mouse, 0);
}

// ---- Moving ------------------------------------------------------------------------------

TEST_F(ChoiceMenu, KeysMoveAndWrapTheSelection) {
  struct Case {
    const char* name;
    int from;
    Input input;
    int to;
    int select_sounds;
  };
  // The keys of a frame are added up before the selection moves: down and right together go from 1
  // to 3 with a single sound, while down and up give 0 and stay silent. Past either end the
  // selection wraps.
  const Case cases[] = {
      {"up on the first selects the last", 1, UP, 4, 1},
      {"down on the last selects the first", 4, DOWN, 1, 1},
      {"down moves to the next", 1, DOWN, 2, 1},
      {"right moves to the next", 2, {{SDL_SCANCODE_RIGHT}}, 3, 1},
      {"left moves to the previous", 3, {{SDL_SCANCODE_LEFT}}, 2, 1},
      {"two keys in one frame count twice", 1, {{SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT}}, 3, 1},
      {"opposite keys cancel out", 2, {{SDL_SCANCODE_DOWN, SDL_SCANCODE_UP}}, 2, 0},
      {"no key, no move", 3, {}, 3, 0},
  };
  for (const Case& c : cases) {
    open({"one", "two", "three", "four"});
    game_choice.cur = c.from;
    frame();
    // Recording begins after the frame without input, so only sounds of the tested input are
    // counted.
    harness::SoundRecorder sounds;
    frame(c.input);
    EXPECT_EQ(game_choice.cur, c.to) << c.name;
    EXPECT_EQ(selects(sounds, 11), c.select_sounds) << c.name;
  }
}

TEST_F(ChoiceMenu, TheMouseMovesOneOptionPerTwentyOnePixels) {
  open({"one", "two", "three"});
  frame();
  Input motion;
  motion.mouse_y = 20;
  frame(motion);
  EXPECT_EQ(game_choice.cur, 1) << "20 pixels do nothing";
  // Small movements are collected and not lost: 20 and then 1 make the 21 that moves the
  // selection, and the step uses them up. Going up works the same way with -21.
  EXPECT_EQ(play.mouse, 20) << "and stay in the accumulator";
  motion.mouse_y = 1;
  frame(motion);
  EXPECT_EQ(game_choice.cur, 2);
  EXPECT_EQ(play.mouse, 0);
  motion.mouse_y = -21;
  frame(motion);
  EXPECT_EQ(game_choice.cur, 1);
  EXPECT_EQ(play.mouse, 0);
}

// ---- Layout ------------------------------------------------------------------------------

TEST_F(ChoiceMenu, AShortListIsCentredWithoutMeasuringItsLastOption) {
  struct Case {
    int newy;
    int top;
  };
  for (const Case& c : {Case{GAME_CHOICE_DEFAULT_Y, 94}, {150, 150}}) {
    open({"short", "also short", "a third"}, c.newy);
    game_choice_logic();
    const int measured = height("short") + height("also short");
    // The list is centred between its top and 335 and then raised by 20. If the first two options
    // took 40 pixels together, a top of 94 would give 94 + (335 - 94 - 40) / 2 - 20 = 174, with
    // the half pixel dropped.
    EXPECT_EQ(game_choice.choices_y, c.top + (335 - c.top - measured) / 2 - 20) << c.newy;
    EXPECT_EQ(game_choice.cur_view_end, 3);
  }
}

TEST_F(ChoiceMenu, LongListsArePagedAtTheLastOptionThatFits) {
  std::vector<std::string> options(10, LONG_OPTION);
  open(options);
  int y = GAME_CHOICE_DEFAULT_TOP;
  int end = 0;
  // Works out the end of the first page independently, by adding options while they still end at
  // or above 335. With a top of 94 and options 60 high, four would fit, ending at 334.
  while (y + height(LONG_OPTION) <= 335) {
    y += height(LONG_OPTION);
    end++;
  }
  ASSERT_GE(end, 1);
  // At least two options must remain after the first page, since the steps below cross into the
  // second one.
  ASSERT_LT(end, 9) << "the test needs more than one page";
  game_choice_logic();
  EXPECT_EQ(game_choice.cur_view_end, end);
  EXPECT_EQ(game_choice.choices_y, GAME_CHOICE_DEFAULT_TOP) << "a list that does not fit is not centred";
  // From option 1, end - 1 steps reach the last option of the first page, so the next press has to
  // turn the page.
  tap(DOWN, end - 1);
  EXPECT_EQ(game_choice.cur, end);
  EXPECT_EQ(game_choice.page, 1);
  tap(DOWN);
  EXPECT_EQ(game_choice.cur, end + 1);
  EXPECT_EQ(game_choice.cur_view, end + 1) << "the next page starts at the newly selected option";
  EXPECT_EQ(game_choice.page, 2);
  tap(UP);
  EXPECT_EQ(game_choice.cur, end);
  EXPECT_EQ(game_choice.cur_view, 1) << "going back starts again at the first option";
  EXPECT_EQ(game_choice.page, 1);
  // end - 1 steps lead back to option 1 and the one after that wraps to the tenth. The pages must
  // then have moved on far enough to include it.
  tap(UP, end);
  EXPECT_EQ(game_choice.cur, 10) << "wrapped to the last";
  EXPECT_LE(game_choice.cur_view, 10);
  EXPECT_GE(game_choice.cur_view_end, 10);
}

// Below 335 not even one option fits, which still makes a page of its own.
TEST_F(ChoiceMenu, WhereverTheListStandsTheSelectedOptionIsShown) {
  // The values run from just above the lower edge to the ends of int, where adding a text height
  // to an unlimited position would overflow.
  for (int newy : {330, 2000, GAME_CHOICE_PLACEMENT_LIMIT, -GAME_CHOICE_PLACEMENT_LIMIT, INT_MAX, INT_MIN}) {
    open({LONG_OPTION, LONG_OPTION, LONG_OPTION, LONG_OPTION}, newy);
    std::snprintf(game_choice.buffer, sizeof game_choice.buffer, "%s", "A title");
    // Six steps through four options visit 2, 3, 4, 1, 2 and 3, so the wrap is covered as well.
    // The three steps up then end on 4, wrapping the other way.
    for (int step = 0; step < 6; step++) {
      tap(DOWN);
      EXPECT_GE(game_choice.cur, game_choice.cur_view) << newy << " step " << step;
      EXPECT_LE(game_choice.cur, game_choice.cur_view_end) << newy << " step " << step;
    }
    tap(UP, 3);
    EXPECT_LE(game_choice.cur_view, game_choice.cur);
    EXPECT_GE(game_choice.cur_view_end, game_choice.cur);
  }
}

// ---- Choosing ----------------------------------------------------------------------------

TEST_F(ChoiceMenu, TheMouseButtonAnswersLikeTheAttackButton) {
  for (bool mouse : {false, true}) {
    open({"one", "two", "three"});
    frame();
    tap(DOWN);
    // Started after the move, so the recorder hears the choice and not the step to the second
    // option.
    harness::SoundRecorder sounds;
    const Input pick = mouse ? Input{{}, 0, true} : ATTACK;
    frame(pick);
    EXPECT_EQ(game_choice.active, 0) << mouse;
    EXPECT_EQ(result_, 20) << "the number of the second option";
    // The click is used up, so it cannot also act on whatever comes after the menu.
    EXPECT_EQ(mouse1, 0);
    EXPECT_EQ(selects(sounds, 17), 1);
    // Clearing the answer first shows that the second press, made with the menu closed, writes
    // nothing.
    result_ = 0;
    tap(DOWN);
    frame(pick);
    EXPECT_EQ(result_, 0) << "a closed menu answers nothing";
  }
}

TEST_F(ChoiceMenu, AnEmptyMenuStaysQuietAndAnswersNothing) {
  open({});
  harness::SoundRecorder sounds;
  tap(DOWN, 3);
  tap(UP);
  EXPECT_EQ(selects(sounds, 11), 0);
  // -1 is no possible answer here, so the 0 below shows that the empty menu did write one.
  result_ = -1;
  frame(ATTACK);
  EXPECT_EQ(game_choice.active, 0);
  EXPECT_EQ(result_, 0);

  // A record opened by hand, every count and position zero or out of range.
  game_choice_clear();
  game_choice.active = 1;
  frame();
  game_choice.last = 500;
  game_choice.cur = -40;
  game_choice.cur_view = 900;
  frame();
  EXPECT_EQ(game_choice.cur, GAME_CHOICE_MAX_OPTIONS) << "wrapped to the last option the tables hold";
  EXPECT_LE(game_choice.cur_view, GAME_CHOICE_MAX_OPTIONS);
}

TEST_F(ChoiceMenu, TheArrowsStepEveryHundredMillisecondsThroughSevenFrames) {
  open({"a", "b"});
  std::vector<int> seen;
  for (int k = 0; k < 9; k++) {
    // Steps of 101 ms are just over the interval, so every call is due and nine calls give the
    // seven frames and then 1 and 2 again. The last one falls on 1808, so 50 ms later, at 1858,
    // nothing changes.
    thisTickCount = 1000 + static_cast<Uint32>(k) * 101;
    game_choice_logic();
    seen.push_back(game_choice.curf);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1, 2}));
  thisTickCount += 50;
  game_choice_logic();
  EXPECT_EQ(game_choice.curf, 2) << "not before its time";
}

// ---- Drawing -----------------------------------------------------------------------------

TEST_F(ChoiceMenu, TheFrameAndTheArrowsAreDrawnWhereTheyBelong) {
  const Rgb pieces[] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
  // Frames 2, 3 and 4 of sequence 30 are the left, middle and right pieces of the menu frame. A
  // colour of its own for each shows a swapped piece.
  install(30, 2, 3001, pieces[0]);
  install(30, 3, 3002, pieces[1]);
  install(30, 4, 3003, pieces[2]);
  for (int f = 1; f <= 7; f++) {
    // The blue part carries the frame number, so a probe tells not only which arrow was drawn but
    // also which step of its animation.
    install(456, f, 3010 + f, {100, 10, static_cast<int>(f)});
    install(457, f, 3020 + f, {10, 100, static_cast<int>(f)});
  }
  open({"one", "two", "three"});
  game_choice.cur = 2;
  game_choice_logic();
  // The second option starts one text height below the first. Arrows stand 4 pixels above their
  // option's top, and the extra 1 in the probes moves them inside the square.
  const int second_top = game_choice.choices_y + height("one");
  // Blacking the buffer out makes sure that what the probes find comes from this drawing.
  IOGFX_backbuffer->fillRect(nullptr, 0, 0, 0);
  game_choice_renderer_render();
  EXPECT_EQ(pixel_at(back(), 49, 45), pieces[0]);
  EXPECT_EQ(pixel_at(back(), 218, 87), pieces[1]);
  EXPECT_EQ(pixel_at(back(), 398, 46), pieces[2]);
  const int curf = game_choice.curf;
  EXPECT_EQ(pixel_at(back(), 127, second_top - 4 + 1), (Rgb{100, 10, curf})) << "left arrow at the selected option";
  EXPECT_EQ(pixel_at(back(), 470, second_top - 4 + 1), (Rgb{10, 100, curf})) << "right arrow";

  // Shown options without the selected one put the arrows at 200.
  game_choice.cur = 3;
  // Changed after the logic ran and drawn without running it again, since the logic would bring
  // the selected option back onto the page.
  game_choice.cur_view_end = 2;
  IOGFX_backbuffer->fillRect(nullptr, 0, 0, 0);
  game_choice_renderer_render();
  EXPECT_EQ(pixel_at(back(), 127, 201), (Rgb{100, 10, curf}));
}

TEST_F(ChoiceMenu, DeclaredMenuSequencesAreLoadedWhenFirstDrawn) {
  struct Declared {
    int seq_no;
    const char* prefix;
    int frames;
    Rgb colour;
  };
  // All frames of one sequence share a colour, so the checks do not depend on which animation step
  // is shown.
  const Declared declared[] = {
      {30, "menu-", 4, {0, 0, 200}}, {456, "up-", 7, {200, 0, 0}}, {457, "down-", 7, {0, 200, 0}}};
  const fs::path status = world_.questlet() / "graphics" / "status";
  fs::create_directories(status);
  pluxini_init(1000);
  for (const Declared& d : declared) {
    for (int f = 1; f <= d.frames; f++) {
      char name[32];
      // Files are numbered from 01 with two digits, as in "menu-01.bmp", and the declaration below
      // names just the part before the number.
      std::snprintf(name, sizeof name, "%s%02d.bmp", d.prefix, f);
      save_bmp(make_xrgb(PIECE_SIZE, PIECE_SIZE, [&](int, int) { return xrgb(d.colour.r, d.colour.g, d.colour.b); }),
               status / name);
    }
    const std::string line =
        "LOAD_SEQUENCE graphics\\status\\" + std::string(d.prefix) + " " + std::to_string(d.seq_no) + " 80";
    // Only the declaration is handed over and nothing is loaded here, so a picture on the screen
    // proves that drawing it fetched the files.
    seq_set_ini(d.seq_no, line.c_str());
    seq[d.seq_no].is_active = 1;
  }
  open({"one"});
  game_choice_logic();
  const int arrow_y = game_choice.choices_y - 4;
  IOGFX_backbuffer->fillRect(nullptr, 0, 0, 0);
  game_choice_renderer_render();
  EXPECT_EQ(pixel_at(back(), 49, 45), declared[0].colour) << "the menu frame";
  EXPECT_EQ(pixel_at(back(), 127, arrow_y + 1), declared[1].colour) << "the left arrow";
  EXPECT_EQ(pixel_at(back(), 463, arrow_y + 1), declared[2].colour) << "the right arrow";
  pluxini_quit();
}

TEST_F(ChoiceMenu, AMissingFramePictureIsReportedAndTheRestDrawn) {
  harness::LogCapture log(SDL_LOG_PRIORITY_ERROR);
  open({"one"});
  std::snprintf(game_choice.buffer, sizeof game_choice.buffer, "%s", "Title");
  game_choice_logic();
  IOGFX_backbuffer->fillRect(nullptr, 0, 0, 0);
  game_choice_renderer_render();
  // No pictures were installed, so the arrows and the frame have nothing to show. That must cost a
  // log line and not the text.
  EXPECT_TRUE(log.contains("🖍️ Could not draw sprite 0: ")) << log.text();
  EXPECT_GT(count(WHITE, 184, 94, 464, 94 + height("Title")), 0) << "the title is drawn";
  EXPECT_GT(count(WHITE, 184, game_choice.choices_y - height("one"), 464, game_choice.choices_y), 0)
      << "the option is drawn";
}

TEST_F(ChoiceMenu, TitleColoursFollowTheCodeAndTheRuleSet) {
  // The table of font colours has to be filled before an entry is read from it for the expected
  // value.
  gfx_fonts_init_colors();
  const Rgb colour3{font_colors[3].r, font_colors[3].g, font_colors[3].b};
  struct Case {
    int version;
    int code;
    Rgb colour;
    Rgb not_colour;
  };
  // Codes 0, -1 and 16 name no colour of their own and fall back to the rule set's default, yellow
  // under 1.07 and white under 1.08. Code 3 takes its colour from the table under both.
  const Case cases[] = {
      {107, 0, YELLOW, WHITE},  {108, 0, WHITE, YELLOW},  {107, 16, YELLOW, WHITE},
      {108, -1, WHITE, YELLOW}, {108, 3, colour3, WHITE}, {107, 3, colour3, YELLOW},
  };
  for (const Case& c : cases) {
    dversion = c.version;
    open({"x"});
    std::snprintf(game_choice.buffer, sizeof game_choice.buffer, "%s", "The title");
    game_choice.color = c.code;
    game_choice_logic();
    IOGFX_backbuffer->fillRect(nullptr, 0, 0, 0);
    game_choice_renderer_render();
    const int bottom = 94 + height("The title") + 1;
    EXPECT_GT(count(c.colour, 184, 94, 465, bottom), 0) << c.version << " code " << c.code;
    // The other colour must be absent altogether, which catches a title drawn twice or in the
    // wrong default.
    EXPECT_EQ(count(c.not_colour, 184, 94, 465, bottom), 0) << c.version << " code " << c.code;
    EXPECT_GT(count(SHADOW, 184, 94, 465, bottom), 0) << "the shadow under the title";
  }
}

TEST_F(ChoiceMenu, TheSelectedOptionIsWhiteAndTheOthersYellow) {
  for (int version : {107, 108}) {
    dversion = version;
    open({"first", "second"});
    game_choice.cur = 2;
    game_choice_logic();
    const int top = game_choice.choices_y;
    const int first = height("first");
    IOGFX_backbuffer->fillRect(nullptr, 0, 0, 0);
    game_choice_renderer_render();
    // Both areas begin 2 pixels above their option's top and meet at top + first - 2, so a colour
    // found in one cannot belong to the other.
    EXPECT_GT(count(YELLOW, 180, top - 2, 470, top + first - 2), 0) << version;
    EXPECT_EQ(count(WHITE, 180, top - 2, 470, top + first - 2), 0) << version;
    EXPECT_GT(count(WHITE, 180, top + first - 2, 470, top + first + height("second")), 0) << version;
    EXPECT_GT(count(SHADOW, 180, top - 2, 470, top + first), 0) << version;
  }
}

TEST_F(ChoiceMenu, AClosedMenuDrawsNothing) {
  open({"one"});
  game_choice_stop();
  IOGFX_backbuffer->fillRect(nullptr, 0, 0, 0);
  game_choice_renderer_render();
  // Every pixel has to be black still, so even a stray shadow would fail the check.
  EXPECT_EQ(count({0, 0, 0}, 0, 0, GFX_SCREEN_W, GFX_SCREEN_H), GFX_SCREEN_W * GFX_SCREEN_H);
}

TEST_F(ChoiceMenu, TextsFillingTheirWholeFieldsAreDrawnSafely) {
  open({"x"});
  // Neither field keeps a terminating zero, so code that looked for one would read on into the
  // neighbouring data. Measuring and drawing have to stop at the size of the field.
  std::memset(game_choice.buffer, 'T', sizeof game_choice.buffer);
  std::memset(game_choice.line[1], 'o', GAME_CHOICE_LINE_SIZE);
  game_choice_logic();
  game_choice_renderer_render();
  EXPECT_EQ(game_choice.active, 1);
}

// ---- The sample game, headless -------------------------------------------------------

// The menu key opens the sample's escape menu ("Continue", "Save the game",
// "Load a game", "Quit"); its answer is acted on by the waiting script.
TEST(SampleEscapeMenu, TheAnswerIsActedOnByTheWaitingScript) {
  const fs::path build = QUODDLE_BUILD_DIR;
  // The program started below reads its data from the build directory, so a clear message comes
  // first if that is absent.
  ASSERT_TRUE(fs::exists(build / "bin" / "plux" / "map.dat")) << "the sample game is generated by the build";
  // A tap is two events, the key going down in one frame and up in the next, each given to the
  // program as frame:scancode:state.
  const auto tap_at = [](int frame_no, int scancode) {
    return std::vector<std::string>{"--key", std::to_string(frame_no) + ":" + std::to_string(scancode) + ":down",
                                    "--key", std::to_string(frame_no + 1) + ":" + std::to_string(scancode) + ":up"};
  };
  // Runs the game for 900 frames with a report at the last one. The menu is opened shortly after
  // frame 600, the given frames move the selection down, and the attack key at 660 chooses.
  const auto play = [&](const std::vector<int>& downs) {
    std::vector<std::string> argv = {(build / "tools" / "quoddle-frames").string(),
                                     "-s",
                                     "-j",
                                     "-r",
                                     (build / "bin").string(),
                                     "--frames",
                                     "900",
                                     "--every",
                                     "900"};
    // The player's brain runs every few frames: repeated presses reach it.
    for (int f : {601, 603, 605, 607})
      for (const std::string& a : tap_at(f, SDL_SCANCODE_ESCAPE)) argv.push_back(a);
    for (int f : downs)
      for (const std::string& a : tap_at(f, SDL_SCANCODE_DOWN)) argv.push_back(a);
    for (const std::string& a : tap_at(660, SDL_SCANCODE_LCTRL)) argv.push_back(a);
    return harness::run_program(argv);
  };
  const harness::ProgramResult go_on = play({});
  ASSERT_EQ(go_on.status, 0) << go_on.err;
  // The report for frame 900 appears only if the game lasted that long; its absence shows that the
  // game ended early.
  EXPECT_NE(go_on.out.find("frame=900 "), std::string::npos) << "\"Continue\" plays on\n" << go_on.out;
  // Three steps down lead from the first entry to the fourth, "Quit". The exit status is 0 in both
  // runs, so only the report tells them apart.
  const harness::ProgramResult quit = play({620, 630, 640});
  ASSERT_EQ(quit.status, 0) << quit.err;
  EXPECT_EQ(quit.out.find("frame=900 "), std::string::npos) << "\"Quit\" ends the game\n" << quit.out;
}
