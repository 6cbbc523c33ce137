// PluxC choice blocks read from real script text: titles, placement and
// title colour lines, conditions in front of options, variables and the
// slot and button keywords, the numbers the options answer, the limits of
// the menu's tables, and the script waiting for the player's pick and going
// on with it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "choice_fixture.h"
#include "game_choice.h"
#include "pluxc_fixture.h"
#include "savegame.h"
#include "sound_recorder.h"

namespace {

using namespace pluxc_test;
using choice_test::ATTACK;
using choice_test::DOWN;
using choice_test::tap;

// Offsets of a slot file's header.
constexpr std::size_t SLOT_DESCRIPTION_AT = 4;
// The description starts at 4 and the minutes at 200, so a description given to write_slot may
// take at most 196 bytes before the minutes overwrite its end.
constexpr std::size_t SLOT_MINUTES_AT = 200;

// Gives each test a script world, a fixed clock and released input, so that taps and frames start
// from the same state. The menu, the input and the clock are globals, which is why the constructor
// sets them and the destructor clears the menu.
class ChoiceBlocks : public ::testing::Test {
 protected:
  // The version goes to the world before the body runs, so attach() already finds the rule set in
  // place. ChoiceBlocks107 uses this parameter to run the same fixture under the older rules.
  explicit ChoiceBlocks(int version = 108) : world_(version) {
    attach();
    thisTickCount = 1000;
    sjoy = {};
    mouse1 = 0;
  }
  // Many tests end with the menu still open. It is cleared here while world_ still exists, since
  // members are destroyed after this body.
  ~ChoiceBlocks() override { game_choice_clear(); }

  // Runs "main" of a script whose body is `body`.
  int run(const std::string& body) { return world_.run("menu", "void main( void )\n{\n" + body + "}\n"); }

  // The menu's rows count from 1 and last is the final row in use, so the loop includes it; with
  // last at 0 the list is empty. Only offered options have a row, hidden ones do not.
  static std::vector<std::string> options() {
    std::vector<std::string> shown;
    for (int i = 1; i <= game_choice.last; i++) shown.push_back(game_choice.line[i]);
    return shown;
  }
  // Goes over the same rows as options(), so entry k of both lists belongs to one option. The
  // numbers may have gaps where an option was hidden.
  static std::vector<int> answers() {
    std::vector<int> numbers;
    for (int i = 1; i <= game_choice.last; i++) numbers.push_back(game_choice.line_return[i]);
    return numbers;
  }

  PluxcWorld world_;
};

class ChoiceBlocks107 : public ChoiceBlocks {
 protected:
  ChoiceBlocks107() : ChoiceBlocks(107) {}
};

// A slot file whose header holds `description` and `minutes`.
void write_slot(int slot, const std::string& description, int minutes) {
  // Filled with zeros to the full size of a slot file, so the description is followed by a zero
  // byte and the fields not set here read as zero.
  std::vector<uint8_t> bytes(SAVEGAME_FILE_SIZE, 0);
  std::copy(description.begin(), description.end(), bytes.begin() + SLOT_DESCRIPTION_AT);
  // Stores the lowest byte first whatever the machine's byte order: 125 becomes 7D 00 00 00.
  for (int b = 0; b < 4; b++) bytes[SLOT_MINUTES_AT + b] = static_cast<uint8_t>(minutes >> (8 * b));
  FILE* f = paths_savegame_fopen(slot, "wb");
  // A fatal check in a helper leaves only the helper. The test that called it goes on and then
  // fails on the slot's text.
  ASSERT_NE(f, nullptr) << "slot " << slot;
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  ASSERT_TRUE(paths_savegame_close(f));
}

}  // namespace

// Follows one block from its lines to the menu and on to the pick. With &n at 3 the condition &n >
// 5 is false, so "Many" is not shown but still takes number 3, and "Leave" in the third row
// answers 4.
TEST_F(ChoiceBlocks, ABlockOpensItsMenuAndTheScriptWaitsForThePick) {
  run("  int &n = 3;\n"
      "  choice_start\n"
      "  set_y 240\n"
      "  set_title_color 4\n"
      "  title_start\n"
      "  You have &n coins.\n"
      "Pick one\n"
      "  title_end\n"
      "  \"Buy &n\"\n"
      "  (&n == 3) \"Three\"\n"
      "  (&n > 5) \"Many\"\n"
      "  \"  Leave\"\n"
      "  choice_end\n"
      "  i(&result);\n");
  EXPECT_TRUE(calls().empty()) << "the statement after the block waits for the pick";
  ASSERT_EQ(game_choice.active, 1);
  EXPECT_EQ(game_choice.newy, 240);
  EXPECT_EQ(game_choice.color, 4);
  EXPECT_STREQ(game_choice.buffer, "You have 3 coins.\nPick one\n");
  // The variable is replaced when the block is read, and the blanks inside the quotes before
  // "Leave" are dropped.
  EXPECT_EQ(options(), (std::vector<std::string>{"Buy 3", "Three", "Leave"}));
  EXPECT_EQ(answers(), (std::vector<int>{1, 2, 4})) << "a hidden option still counts";
  EXPECT_EQ(game_choice.cur, 1);
  EXPECT_EQ(game_choice.page, 1);

  tap(DOWN, 2);
  // cur counts the rows shown, not the answers: two steps down from row 1 give row 3, whose answer
  // is 4.
  EXPECT_EQ(game_choice.cur, 3);
  EXPECT_TRUE(calls().empty());
  tap(ATTACK);
  EXPECT_EQ(game_choice.active, 0);
  // The pick stores the answer in &result before the script resumes, so i(&result) already sees 4.
  EXPECT_EQ(global("&result"), 4);
  EXPECT_EQ(calls(), (std::vector<std::string>{"i(4)"})) << "the script goes on after the block";
}

TEST_F(ChoiceBlocks, TheMouseChoosesLikeTheAttackButton) {
  for (bool mouse : {false, true}) {
    // Both passes share one world and one list of calls, so the first pass's i(2) has to go before
    // the second is checked.
    calls().clear();
    run("  choice_start\n  \"a\"\n  \"b\"\n  \"c\"\n  choice_end\n  i(&result);\n");
    choice_test::Input down;
    // One frame with this movement takes the choice from the first row to the second, so both ways
    // of choosing must answer 2.
    down.mouse_y = 21;
    choice_test::frame(down);
    tap(mouse ? choice_test::Input{{}, 0, true} : ATTACK);
    EXPECT_EQ(calls(), (std::vector<std::string>{"i(2)"})) << (mouse ? "mouse" : "attack");
    EXPECT_EQ(mouse1, 0) << "the click is used up";
  }
}

// Each case compares the rows shown with their numbers, where a hidden option leaves a gap. With
// &a at 0 and &b at 5, the first case hides three options and offers the fourth with the answer 4.
TEST_F(ChoiceBlocks, ConditionsGuardOptionsAndCountEvenWhenFalse) {
  struct Case {
    const char* name;
    std::string lines;
    std::vector<std::string> shown;
    std::vector<int> numbers;
  };
  const Case cases[] = {
      {"the fourth of four alone answers 4",
       "(&a == 1) \"one\"\n(&a == 2) \"two\"\n(&a == 3) \"three\"\n(&a == 0) \"four\"\n",
       {"four"},
       {4}},
      {"every condition in front of an option must hold",
       "(&a == 0) (&b == 5) \"both\"\n(&a == 0)(&b == 6) \"no\"\n",
       {"both"},
       {1}},
      {"a plain value is a condition",
       "(&b) \"b is set\"\n(&a) \"a is set\"\n\"last\"\n",
       {"b is set", "last"},
       {1, 3}},
      {"a built-in cannot serve as a condition", "(i(1) == 1) \"call\"\n\"after\"\n", {"after"}, {2}},
      {"blank lines are skipped", "\n   \n\"x\"\n\n\"y\"\n", {"x", "y"}, {1, 2}},
      {"an empty text still counts and is offered", "\"\"\n\"z\"\n", {"", "z"}, {1, 2}},
  };
  for (const Case& c : cases) {
    calls().clear();
    // No pick is made between the cases, so each block opens while the menu of the case before is
    // still there and must replace it entirely.
    run("  int &a = 0;\n  int &b = 5;\n  choice_start\n" + c.lines + "  choice_end\n");
    EXPECT_EQ(options(), c.shown) << c.name;
    EXPECT_EQ(answers(), c.numbers) << c.name;
    // The case with i(1) in its condition depends on this: the call must be refused, not run and
    // then judged by its result.
    EXPECT_TRUE(calls().empty()) << c.name << ": nothing in the block is run";
  }
}

TEST_F(ChoiceBlocks, WithoutSetYTheMenuKeepsItsOwnPlacement) {
  run("  choice_start\n  \"a\"\n  choice_end\n");
  EXPECT_EQ(game_choice.newy, GAME_CHOICE_DEFAULT_Y);
  EXPECT_EQ(game_choice.color, 0);
  EXPECT_STREQ(game_choice.buffer, "");
}

// The values are the two ends of a 32-bit int and a number too large for one. Moving and drawing
// both happen with that placement, so an overflow in either would show as a wrong row or a crash.
TEST_F(ChoiceBlocks, AnyPlacementKeepsTheMenusArithmeticInRange) {
  for (const char* y : {"2147483647", "-2147483648", "99999999999"}) {
    run(std::string("  choice_start\n  set_y ") + y + "\n  \"a\"\n  \"b\"\n  choice_end\n  i(&result);\n");
    ASSERT_EQ(game_choice.active, 1) << y;
    tap(DOWN);
    // Drawn explicitly, since a tap alone need not reach the renderer's use of the placement.
    game_choice_renderer_render();
    EXPECT_EQ(game_choice.cur, 2) << y;
    tap(ATTACK);
  }
  EXPECT_EQ(calls(), (std::vector<std::string>{"i(2)", "i(2)", "i(2)"}));
}

// The title text depends on the number of blank lines between A and B: one disappears, two leave
// one empty line, and three leave a line holding a single blank.
TEST_F(ChoiceBlocks, BlankTitleLinesShrink) {
  struct Case {
    const char* blank_lines;
    const char* title;
  };
  const Case cases[] = {
      {"", "A\nB\n"},
      {"\n", "A\nB\n"},
      {"\n\n", "A\n\nB\n"},
      {"\n\n\n", "A\n \nB\n"},
  };
  for (const Case& c : cases) {
    run(std::string("  choice_start\n  title_start\nA\n") + c.blank_lines + "B\n  title_end\n  \"x\"\n  choice_end\n");
    // The failure message gives the size of blank_lines, which equals the number of blank lines
    // because each is a bare newline.
    EXPECT_STREQ(game_choice.buffer, c.title) << "blank lines: " << std::string(c.blank_lines).size();
  }
}

// Covers the two text limits: an option keeps 100 bytes of its 150, and a title of 40 lines with
// 100 bytes each, 4000 in all, keeps 2999.
TEST_F(ChoiceBlocks, LongTextsAreCutToTheirFields) {
  const std::string long_option(150, 'o');
  std::string title_lines;
  for (int i = 0; i < 40; i++) title_lines += std::string(99, 't') + "\n";
  run("  choice_start\n  title_start\n" + title_lines + "  title_end\n  \"" + long_option + "\"\n  choice_end\n");
  EXPECT_EQ(std::string(game_choice.line[1]), long_option.substr(0, 100));
  const std::string title = game_choice.buffer;
  EXPECT_EQ(title.size(), 2999u);
  // A plain cut would end inside the thirtieth line: 29 full lines make 2900 bytes and 99 more are
  // all letters. The title must still end with a newline, so the last byte kept is one.
  EXPECT_EQ(title.back(), '\n');

  // A cut never splits a character: 99 plain letters and then a two-byte one.
  run("  choice_start\n  \"" + std::string(99, 'a') + "\xE9\"\n  choice_end\n");
  // The script holds the last letter as the single byte E9, but it takes two bytes in the menu. 99
  // + 2 is 101, one over the limit, so the letter is dropped whole and not halved.
  EXPECT_EQ(std::string(game_choice.line[1]), std::string(99, 'a'));
}

TEST_F(ChoiceBlocks, LinesTooLongToInterpretAreSkippedInsideTheBlockToo) {
  harness::LogCapture log(SDL_LOG_PRIORITY_ERROR);
  std::string conditions;
  // 3000 conditions of three characters make a line of more than 9000. All of them are true, so
  // only the length can keep the option out.
  for (int i = 0; i < 3000; i++) conditions += "(1)";
  run("  choice_start\n  " + conditions + " \"long\"\n  \"short\"\n  choice_end\n");
  EXPECT_EQ(options(), (std::vector<std::string>{"short"}));
  // A line skipped for its length takes no number, unlike an option hidden by its condition:
  // "short" answers 1, not 2.
  EXPECT_EQ(answers(), (std::vector<int>{1}));
  EXPECT_TRUE(log.contains("characters is too long, skipped")) << log.text();
}

// Of 25 options the first 20 stay, with their numbers unchanged, and the rest are reported in the
// log.
TEST_F(ChoiceBlocks, MoreOptionsThanTheMenuHoldsAreDropped) {
  std::string lines;
  for (int i = 1; i <= 25; i++) lines += "  \"option " + std::to_string(i) + "\"\n";
  harness::LogCapture log(SDL_LOG_PRIORITY_WARN);
  run("  choice_start\n" + lines + "  choice_end\n  i(&result);\n");
  ASSERT_EQ(game_choice.last, GAME_CHOICE_MAX_OPTIONS);
  EXPECT_EQ(std::string(game_choice.line[20]), "option 20");
  EXPECT_EQ(game_choice.line_return[20], 20);
  EXPECT_TRUE(log.contains("more than 20 options")) << log.text();
  // Going up from the first row wraps to the last one, so the pick answers 20 and shows that the
  // last row kept can be used.
  tap(choice_test::UP);
  tap(ATTACK);
  EXPECT_EQ(calls(), (std::vector<std::string>{"i(20)"}));
}

// The only option is hidden because &a is 0. The title alone does not open a menu, and the script
// must not wait, since no pick could ever resume it.
TEST_F(ChoiceBlocks, ABlockWithoutOfferedOptionsOpensNothing) {
  harness::LogCapture log(SDL_LOG_PRIORITY_DEBUG);
  run("  int &a = 0;\n  choice_start\n  title_start\nT\n  title_end\n  (&a == 1) \"hidden\"\n  choice_end\n"
      "  i(5);\n");
  EXPECT_EQ(game_choice.active, 0);
  EXPECT_EQ(calls(), (std::vector<std::string>{"i(5)"})) << "reading goes on after the block";
  EXPECT_TRUE(log.contains("⚖️ Error: choice() has 0 options in script menu, offset")) << log.text();
  EXPECT_TRUE(log.contains("👎 Answer is no."));
}

// The third line lacks its opening parenthesis. The block is given up there, the option "a"
// already read is dropped, and reading goes on with the next line as ordinary script, so i(1)
// inside the block runs.
TEST_F(ChoiceBlocks, AConditionWithoutParenthesisEndsTheBlockEarly) {
  harness::LogCapture log(SDL_LOG_PRIORITY_ERROR);
  run("  choice_start\n  \"a\"\n  &a == 1) \"bad\"\n  i(1);\n  \"c\"\n  choice_end\n  i(2);\n");
  EXPECT_EQ(game_choice.active, 0);
  EXPECT_TRUE(log.contains("❗ [PluxC] Error with choice() statement in script menu, offset")) << log.text();
  // The message offers the condition with the missing parenthesis put in front.
  EXPECT_TRUE(log.contains("(&a == 1) ?)")) << log.text();
  EXPECT_EQ(calls(), (std::vector<std::string>{"i(1)", "i(2)"})) << "the rest of the block runs as statements";
}

// Here the parenthesis is opened but not closed. The left-over choice_end is then read as a
// statement of its own and must not keep i(2) from running.
TEST_F(ChoiceBlocks, AConditionWithoutItsCloseEndsTheBlockEarly) {
  harness::LogCapture log(SDL_LOG_PRIORITY_ERROR);
  run("  choice_start\n  (&a == 1 \"bad\"\n  choice_end\n  i(2);\n");
  EXPECT_EQ(game_choice.active, 0);
  EXPECT_TRUE(log.contains("Error with choice() statement")) << log.text();
  EXPECT_EQ(calls(), (std::vector<std::string>{"i(2)"}));
}

// The three texts stop after a finished option, inside an open title, and at a last line without a
// newline. Reaching the end must drop the options already read.
TEST_F(ChoiceBlocks, AScriptThatEndsInsideTheBlockOpensNothing) {
  for (const char* tail : {"  \"a\"\n  \"b\"\n", "  \"a\"\n  title_start\n  T\n", "  \"a\"\n  \"b\""}) {
    harness::LogCapture log(SDL_LOG_PRIORITY_ERROR);
    // Written by hand because run() would add a newline and a closing brace, and the text must
    // stop exactly where tail does.
    world_.write("menu", std::string("void main( void )\n{\n  choice_start\n") + tail);
    int slot = scripting_load_script("menu", 0, 0);
    ASSERT_NE(slot, 0);
    scripting_run_proc(slot, "main");
    EXPECT_EQ(game_choice.active, 0) << tail;
    EXPECT_TRUE(log.contains("choice() without choice_end in script menu")) << log.text();
  }
}

TEST_F(ChoiceBlocks, SaveSlotsAreNamedByTheirOptionNumber) {
  write_slot(2, "By the well", 125);
  write_slot(4, "The cave", 59);
  std::string lines;
  // Slot 3 is hidden: the numbers are still the lines' positions.
  for (int i = 1; i <= 10; i++) lines += i == 3 ? "  (&a == 1) \"&savegameinfo\"\n" : "  \"&savegameinfo\"\n";
  run("  int &a = 0;\n  choice_start\n" + lines + "  \"Cancel &savegameinfo\"\n  choice_end\n");
  // Nine of the ten slot lines are offered, and the Cancel line makes ten.
  ASSERT_EQ(game_choice.last, 10);
  EXPECT_EQ(std::string(game_choice.line[1]), "Slot 1 - Empty");
  EXPECT_EQ(std::string(game_choice.line[2]), "Slot 2 - 2:05 - By the well");
  EXPECT_EQ(std::string(game_choice.line[3]), "Slot 4 - 0:59 - The cave");
  EXPECT_EQ(game_choice.line_return[3], 4);
  EXPECT_EQ(std::string(game_choice.line[9]), "Slot 10 - Empty");
  EXPECT_EQ(std::string(game_choice.line[10]), "Cancel &savegameinfo") << "only a whole text names a slot";
  // The keyword works through this global while a block is read. It must be back at 0 afterwards,
  // or the call below would name a slot too.
  EXPECT_EQ(decipher_savegame, 0);

  std::string outside = "&savegameinfo";
  decipher_string(outside, 1);
  EXPECT_EQ(outside, "&savegameinfo") << "outside a choice block the keyword stays";
}

// An option's number selects the button. The seven empty options in the script only count, so that
// the lines marked 11 to 13 really get those numbers.
TEST_F(ChoiceBlocks, ButtonsAreNamedByTheActionBoundToThem) {
  input_set_default_buttons();
  // Buttons count from 0 here and options from 1, so button 1 is the one named by the second
  // option. The new binding shows that the name comes from the current action and not from a fixed
  // list.
  input_set_button_action(1, ACTION_MAP);
  run("  choice_start\n  \"1: &buttoninfo\"\n  \"2: &BUTTONINFO\"\n  \"3: &buttoninfo\"\n"
      "  \"\"\n  \"\"\n  \"\"\n  \"\"\n  \"\"\n  \"\"\n  \"\"\n  \"11: &buttoninfo\"\n  \"12: &buttoninfo\"\n"
      "  \"13: &buttoninfo\"\n  choice_end\n");
  EXPECT_EQ(std::string(game_choice.line[1]), "1: Attack");
  EXPECT_EQ(std::string(game_choice.line[2]), "2: Map") << "the action bound to the button";
  EXPECT_EQ(std::string(game_choice.line[3]), "3: Magic");
  EXPECT_EQ(std::string(game_choice.line[11]), "11: Error: not mapped") << "speed has no name";
  EXPECT_EQ(std::string(game_choice.line[12]), "12: Error: not mapped");
  EXPECT_EQ(std::string(game_choice.line[13]), "13: Error: not mapped") << "there is no button 13";
  // The bindings are global and nothing in the fixture restores them, so the changed one would
  // reach later tests.
  input_set_default_buttons();
}

// Checks the names directly, without a menu. The values include 0, -1, 11 and 19, which have no
// name and must give the error text.
TEST(ChoiceActionNames, EveryActionHasItsName) {
  struct Case {
    int action;
    const char* name;
  };
  // The first entry spells out Case because a braced list gives the loop no element type; the
  // entries after it take theirs from it.
  for (const Case& c : {Case{1, "Attack"},
                        {2, "Talk/Examine"},
                        {3, "Magic"},
                        {4, "Item Screen"},
                        {5, "Main Menu"},
                        {6, "Map"},
                        {7, "Unused"},
                        {10, "Unused"},
                        {11, "Error: not mapped"},
                        {12, "Down"},
                        {14, "Left"},
                        {16, "Right"},
                        {18, "Up"},
                        {19, "Error: not mapped"},
                        {0, "Error: not mapped"},
                        {-1, "Error: not mapped"}})
    EXPECT_EQ(game_choice_action_name(c.action), c.name) << c.action;
}

// Block keywords are accepted in any mix of capitals, and &current_script is replaced in titles as
// well as in options.
TEST_F(ChoiceBlocks, KeywordsAndSpecialNamesInOptionsAndTitles) {
  run("  choice_start\n  SET_Y 100\n  Set_Title_Color 2\n  TITLE_START\n  &current_script here\n  Title_End\n"
      "  \"slot &current_script\"\n  CHOICE_END\n");
  ASSERT_EQ(game_choice.active, 1);
  // The slot is not known before the script is loaded, so the expected text is built from the one
  // the menu remembers.
  const std::string slot = std::to_string(game_choice.script.slot);
  EXPECT_EQ(game_choice.newy, 100);
  EXPECT_EQ(game_choice.color, 2);
  EXPECT_EQ(std::string(game_choice.buffer), slot + " here\n");
  EXPECT_EQ(std::string(game_choice.line[1]), "slot " + slot);
}

// The two sprites differ only in their owner, 1 for the player and 5 for another sprite, so the
// owner alone must decide which text goes.
TEST_F(ChoiceBlocks, ThePlayersTextsGoWhenTheBlockStarts) {
  int text = add_sprite(100, 100, 8, 0, 0);
  ASSERT_GT(text, 0);
  spr[text].text_owner = 1;
  int other = add_sprite(100, 100, 8, 0, 0);
  spr[other].text_owner = 5;
  run("  choice_start\n  \"a\"\n  choice_end\n");
  EXPECT_EQ(spr[text].active, 0) << "the player's text is removed";
  EXPECT_NE(spr[other].active, 0) << "another sprite's text stays";
}

TEST_F(ChoiceBlocks, AChoiceInACalledProcedureResumesItAndItsCaller) {
  // The body closes main itself and opens pick, whose closing brace is the one that run() adds.
  run("  pick();\n  i(&result);\n  kill_me();\n}\nvoid pick( void )\n{\n  choice_start\n  \"x\"\n  \"y\"\n"
      "  choice_end\n  i(100);\n");
  ASSERT_EQ(game_choice.active, 1);
  tap(DOWN);
  tap(ATTACK);
  // The pick must resume pick() first and then main after the call, with &result still 2 when main
  // reads it.
  EXPECT_EQ(calls(), (std::vector<std::string>{"i(100)", "i(2)", "kill_me()"}));
}

// The recorder is in place before the block is read, and the whole list is compared, so a sound
// made by the opening of the menu would fail the test too.
TEST_F(ChoiceBlocks, TheChoiceIsHeardAndTheWaitingScriptGoesOn) {
  harness::SoundRecorder sounds;
  run("  choice_start\n  \"a\"\n  \"b\"\n  choice_end\n  i(&result);\n");
  choice_test::frame();  // the frame the menu opened in
  tap(DOWN);
  tap(ATTACK);
  const std::vector<harness::SoundRecorder::Play> expected = {{11, 22050, 0, 0, 0}, {17, 22050, 0, 0, 0}};
  EXPECT_EQ(sounds.plays(), expected);
}

// The 2 in the first text is the value of &a, while "Attack" belongs to button 1, the option's
// number. Both replacements in one text must work under the 1.07 rules as well.
TEST_F(ChoiceBlocks107, BlocksReadTheSameInCompatibilityMode) {
  input_set_default_buttons();
  run("  int &a = 2;\n  choice_start\n  (&a == 2) \"&a: &buttoninfo\"\n  \"other\"\n  choice_end\n"
      "  i(&result);\n");
  EXPECT_EQ(options(), (std::vector<std::string>{"2: Attack", "other"}));
  tap(DOWN);
  tap(ATTACK);
  EXPECT_EQ(calls(), (std::vector<std::string>{"i(2)"}));
}
