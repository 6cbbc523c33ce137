// The PluxC console's line ring, its keyboard switch and its execution entry.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "harness.h"
#include "pluxc.h"
#include "pluxc_console.h"

namespace {

// Only the scancode is filled in and the key symbol stays zero, so these tests rely on the console
// telling keys apart by scancode.
SDL_Event key_down(SDL_Scancode scancode) {
  SDL_Event ev{};
  ev.type = SDL_KEYDOWN;
  ev.key.state = SDL_PRESSED;
  ev.key.keysym.scancode = scancode;
  return ev;
}

// The event starts zeroed and at most size - 1 bytes are copied, so the text is terminated even
// when it is cut.
SDL_Event typed(const char* text) {
  SDL_Event ev{};
  ev.type = SDL_TEXTINPUT;
  std::strncpy(ev.text.text, text, sizeof ev.text.text - 1);
  return ev;
}

void press(SDL_Scancode scancode) {
  SDL_Event ev = key_down(scancode);
  pluxc_console_process_key(&ev);
}

// Sends one event per character, because the console takes only the first byte of each event.
void type(const std::string& text) {
  for (char c : text) {
    char one[2] = {c, '\0'};
    SDL_Event ev = typed(one);
    pluxc_console_process_key(&ev);
  }
}

// Gives a std::string, so the checks compare text and not pointers.
std::string line(int n) { return pluxc_console_line(n); }

// Every test starts from an empty, hidden console and leaves one behind.
class PluxcConsole : public testing::Test {
 protected:
  // The console's state is global, so whatever an earlier test left would otherwise be typed onto.
  void SetUp() override { pluxc_console_reset(); }
  void TearDown() override { pluxc_console_reset(); }
};

}  // namespace

TEST_F(PluxcConsole, ShowAndHideSwitchTheKeyboard) {
  pluxc_console_show();
  EXPECT_EQ(console_active, 1);
  EXPECT_TRUE(SDL_IsTextInputActive());
  pluxc_console_hide();
  EXPECT_EQ(console_active, 0);
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(PluxcConsole, TypingAndBackspaceEditTheCurrentLine) {
  type("say(\"hi\");");
  EXPECT_EQ(line(0), "say(\"hi\");");
  press(SDL_SCANCODE_BACKSPACE);
  press(SDL_SCANCODE_BACKSPACE);
  EXPECT_EQ(line(0), "say(\"hi\"");
  // Eight characters are left, so the last twelve presses meet an empty line.
  for (int i = 0; i < 20; i++) press(SDL_SCANCODE_BACKSPACE);
  EXPECT_EQ(line(0), "") << "backspace on an empty line does nothing";
}

// The cases share one line and build on each other, so their order matters: the ignored events
// must leave "a" as it was, and then the blank and the tilde are added to it.
TEST_F(PluxcConsole, OnlyTheFirstPrintableAsciiByteIsTaken) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"ab", "a"},        // one byte per event
      {"\xc3\xa9", "a"},  // a non-ASCII character is ignored
      {"\t", "a"},        // control characters too
      {"\x7f", "a"},      // and DEL
      {" ", "a "},        // the blank is printable
      {"~", "a ~"},
  };
  for (const Case& c : cases) {
    SDL_Event ev = typed(c.text);
    pluxc_console_process_key(&ev);
    EXPECT_EQ(line(0), c.expected) << "after typing '" << c.text << "'";
  }
}

// A line holds 254 characters; the next one is dropped and the text before it stays.
TEST_F(PluxcConsole, AFullLineTakesNoMore) {
  type(std::string(254, 'x'));
  ASSERT_EQ(line(0).size(), 254u);
  type("y");
  EXPECT_EQ(line(0), std::string(254, 'x'));
}

TEST_F(PluxcConsole, TwentyReturnsComeBackEmptyingEachLinePassed) {
  for (int i = 0; i < PLUXC_CONSOLE_LINES; i++) {
    type("line" + std::to_string(i));
    press(SDL_SCANCODE_DOWN);
  }
  ASSERT_EQ(pluxc_console_current_line(), 0);
  ASSERT_EQ(line(5), "line5");
  for (int i = 1; i <= PLUXC_CONSOLE_LINES; i++) {
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(pluxc_console_current_line(), i % PLUXC_CONSOLE_LINES);
    EXPECT_EQ(line(i % PLUXC_CONSOLE_LINES), "") << "line " << i % PLUXC_CONSOLE_LINES << " was not emptied";
  }
}

TEST_F(PluxcConsole, UpAndDownWalkTheRing) {
  press(SDL_SCANCODE_UP);
  EXPECT_EQ(pluxc_console_current_line(), 19);
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_DOWN);
  EXPECT_EQ(pluxc_console_current_line(), 1);
  press(SDL_SCANCODE_A);
  EXPECT_EQ(pluxc_console_current_line(), 1) << "other keys do nothing";
}

TEST_F(PluxcConsole, EscapeGivesTheKeyboardBack) {
  pluxc_console_show();
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(console_active, 0);
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(PluxcConsole, OtherEventsChangeNothing) {
  type("ab");
  SDL_Event ev{};
  ev.type = SDL_KEYUP;
  // The release of the key must not delete anything; only a press does.
  ev.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
  pluxc_console_process_key(&ev);
  ev.type = SDL_MOUSEBUTTONDOWN;
  pluxc_console_process_key(&ev);
  // A null event is ignored, and line numbers outside the ring read as empty text.
  pluxc_console_process_key(nullptr);
  EXPECT_EQ(line(0), "ab");
  EXPECT_EQ(line(-1), "");
  EXPECT_EQ(line(PLUXC_CONSOLE_LINES), "");
}

// The text is not executed: the answer is whatever returnint already held, here 42, and one error
// is logged.
TEST_F(PluxcConsole, ExecutingALineOnlyAnswersThatItCannot) {
  harness::LogCapture log;
  returnint = 42;
  EXPECT_EQ(pluxc_execute_one_liner("int &x = 5;"), 42);
  EXPECT_EQ(returnint, 42);
  // Fatal, because the next lines read the first entry.
  ASSERT_EQ(log.entries().size(), 1u) << log.text();
  EXPECT_EQ(log.entries()[0].priority, SDL_LOG_PRIORITY_ERROR);
  EXPECT_EQ(log.entries()[0].message, "The PluxC console is inoperable for this release");
}

// Text is put on two lines and the current line is moved, so a reset that cleared only the current
// line would be caught.
TEST_F(PluxcConsole, AResetEmptiesEveryLineAndHidesIt) {
  pluxc_console_show();
  type("kept");
  press(SDL_SCANCODE_DOWN);
  type("too");
  pluxc_console_reset();
  EXPECT_EQ(console_active, 0);
  EXPECT_FALSE(SDL_IsTextInputActive());
  EXPECT_EQ(pluxc_console_current_line(), 0);
  for (int i = 0; i < PLUXC_CONSOLE_LINES; i++) EXPECT_EQ(line(i), "") << "line " << i;
}
