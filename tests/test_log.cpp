// The log hook: what reaches SDL's saved output function, the kept last
// message, the debug log text and its cap, the verbosity levels, the debug log
// file and the console logger, and messages logged from several threads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <spdlog/spdlog.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "debug.h"
#include "harness.h"
#include "log.h"

namespace {

namespace fs = std::filesystem;

// The text is copied into a string of its own inside the callback, so the result does not depend
// on how long the view stays valid after log_read_buffer returns.
std::string buffer_text() {
  std::string copy;
  log_read_buffer([&copy](std::string_view text) { copy = text; });
  return copy;
}

// std::getline strips the line feed, so "a\nb\n" gives the two entries "a" and "b", and an empty
// buffer gives no entry at all.
std::vector<std::string> buffer_lines() {
  std::vector<std::string> lines;
  std::istringstream in(buffer_text());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What SDL's output function behind the hook received.
struct Received {
  void* userdata;
  int category;
  SDL_LogPriority priority;
  std::string message;
};
// SDL takes a plain function pointer, so the records live at namespace scope instead of in the
// fixture. Nothing locks this vector: tests that log from several threads must install
// discard_output instead of record_output.
std::vector<Received> received;

// The message is stored as a std::string, so the record stays valid whatever becomes of the
// pointer after this call.
void record_output(void* userdata, int category, SDL_LogPriority priority, const char* message) {
  received.push_back({userdata, category, priority, message});
}

// For tests that look only at the buffer, the levels or the files, and for the threaded test,
// where record_output would race on its vector.
void discard_output(void*, int, SDL_LogPriority, const char*) {}

// Sends the process's standard output into a file while alive.
class StdoutToFile {
 public:
  explicit StdoutToFile(const fs::path& file) {
    // Text already waiting in stdio's buffer belongs to the old output; without this flush it
    // would land in the file and spoil comparisons of its contents.
    std::fflush(stdout);
    // The duplicate keeps the original output open while descriptor 1 points elsewhere, and is
    // what the destructor restores from.
    saved_ = dup(1);
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Replacing descriptor 1 itself catches stdio output as well as direct writes to the
    // descriptor. Afterwards descriptor 1 holds the file open by itself, so fd can be closed.
    dup2(fd, 1);
    close(fd);
  }
  // The flush has to come before dup2: whatever is still buffered was printed while redirected and
  // would otherwise go to the original output instead of the file.
  ~StdoutToFile() {
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }

 private:
  int saved_;
};

// Each test starts quiet, with nothing received or buffered, and gives SDL
// its own output function and priorities back.
class LogTest : public testing::Test {
 protected:
  void SetUp() override {
    SDL_LogGetOutputFunction(&sdl_output_, &sdl_userdata_);
    quiet();
  }
  // log_quit puts back the function that log_init found, which is the test's own recorder, so
  // SDL's original function is set only after it. Tests that already called log_quit reach it here
  // a second time.
  void TearDown() override {
    log_quit();
    quiet();
    SDL_LogSetOutputFunction(sdl_output_, sdl_userdata_);
    SDL_LogResetPriorities();
  }

 private:
  // The buffer is cleared after log_debug_off, so a line logged while switching off could not stay
  // behind. Since this state lets through little but errors, tests that send info or verbose lines
  // raise the priorities themselves.
  static void quiet() {
    received.clear();
    log_debug_off();
    log_clear_buffer();
    dbg.debug_coltext = false;
  }
  SDL_LogOutputFunction sdl_output_ = nullptr;
  void* sdl_userdata_ = nullptr;
};
// The empty subclasses only give the tests separate suite names; set-up and clean-up are those of
// LogTest.
class LogHook : public LogTest {};
class LogLevels : public LogTest {};
class LogFile : public LogTest {};
class LogText : public LogTest {};

TEST_F(LogHook, OutsideDebugModeAnInfoMessageNeverReachesTheHook) {
  SDL_LogSetOutputFunction(record_output, nullptr);
  log_init();
  log_debug_off();
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🔥 the failing step");
  // SDL compares the priority with the category's before it calls any output function. With the
  // application category at error, this line reaches neither the buffer nor the recorder, so one
  // record is expected below.
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "an info line");
  EXPECT_EQ(log_getLastLog(), "🔥 the failing step");
  // The buffer ends each message with a line feed, while log_getLastLog returns the bare message.
  EXPECT_EQ(buffer_text(), "🔥 the failing step\n");
  ASSERT_EQ(received.size(), 1u);
}

TEST_F(LogHook, WithoutColouredTextTheSavedFunctionGetsIdenticalArguments) {
  // Only the address of tag matters: a pointer that nothing else uses shows that the saved
  // userdata is passed on, not a null or the hook's own.
  int tag = 0;
  SDL_LogSetOutputFunction(record_output, &tag);
  log_init();
  // In the quiet state SDL would drop the verbose, info and warning lines before the hook could
  // forward them.
  SDL_LogSetAllPriority(SDL_LOG_PRIORITY_VERBOSE);
  dbg.debug_coltext = false;
  struct Case {
    int category;
    SDL_LogPriority priority;
    const char* text;
  };
  const Case cases[] = {
      {SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_VERBOSE, "verbose line"},
      {SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO, "🌎 localedir: x"},
      {SDL_LOG_CATEGORY_VIDEO, SDL_LOG_PRIORITY_WARN, "video warning"},
      {SDL_LOG_CATEGORY_AUDIO, SDL_LOG_PRIORITY_CRITICAL, "audio critical"},
  };
  std::string expected_buffer;
  for (const Case& c : cases) {
    SDL_LogMessage(c.category, c.priority, "%s", c.text);
    expected_buffer += std::string(c.text) + "\n";
  }
  ASSERT_EQ(received.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); i++) {
    EXPECT_EQ(received[i].userdata, &tag) << i;
    EXPECT_EQ(received[i].category, cases[i].category) << i;
    EXPECT_EQ(received[i].priority, cases[i].priority) << i;
    EXPECT_EQ(received[i].message, cases[i].text) << i;
  }
  EXPECT_EQ(buffer_text(), expected_buffer);
  EXPECT_EQ(log_getLastLog(), "audio critical");
}

TEST_F(LogHook, InitTwiceNeverPutsTheHookBehindItself) {
  SDL_LogSetOutputFunction(record_output, nullptr);
  log_init();
  // If the second call saved the current output function again, it would save the hook itself, and
  // each message would then make the hook call itself. One record, one buffered line and the
  // restored recorder below show that the first saved function is kept.
  log_init();
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "once");
  EXPECT_EQ(received.size(), 1u);
  EXPECT_EQ(buffer_text(), "once\n");
  log_quit();
  SDL_LogOutputFunction now = nullptr;
  void* userdata = nullptr;
  SDL_LogGetOutputFunction(&now, &userdata);
  EXPECT_EQ(now, record_output) << "log_quit restores the function that was there before";
}

// SDL categories the level table is checked on.
const int categories[] = {SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_CATEGORY_ERROR, SDL_LOG_CATEGORY_SYSTEM,
                          SDL_LOG_CATEGORY_AUDIO,       SDL_LOG_CATEGORY_VIDEO, SDL_LOG_CATEGORY_INPUT,
                          SDL_LOG_CATEGORY_CUSTOM};

// The SDL priorities and the spdlog level are separate filters and do not move in step: level 2
// raises the application category to verbose while spdlog goes from debug to info. Levels above 3
// act like 3, as the row for 7 checks.
TEST_F(LogLevels, EachDebugLevelSetsItsPrioritiesAndLoggerLevels) {
  SDL_LogSetOutputFunction(discard_output, nullptr);
  log_init();
  // Each level starts from the quiet state, where the error category is at critical.
  struct Case {
    int level;
    SDL_LogPriority application;
    SDL_LogPriority error;
    SDL_LogPriority others;
    spdlog::level::level_enum spdlog_level;
  };
  const Case cases[] = {
      {0, SDL_LOG_PRIORITY_ERROR, SDL_LOG_PRIORITY_ERROR, SDL_LOG_PRIORITY_ERROR, spdlog::level::err},
      {1, SDL_LOG_PRIORITY_DEBUG, SDL_LOG_PRIORITY_CRITICAL, SDL_LOG_PRIORITY_ERROR, spdlog::level::debug},
      {2, SDL_LOG_PRIORITY_VERBOSE, SDL_LOG_PRIORITY_CRITICAL, SDL_LOG_PRIORITY_ERROR, spdlog::level::info},
      {3, SDL_LOG_PRIORITY_VERBOSE, SDL_LOG_PRIORITY_VERBOSE, SDL_LOG_PRIORITY_VERBOSE, spdlog::level::trace},
      {7, SDL_LOG_PRIORITY_VERBOSE, SDL_LOG_PRIORITY_VERBOSE, SDL_LOG_PRIORITY_VERBOSE, spdlog::level::trace},
  };
  for (const Case& c : cases) {
    // The critical expected for the error category at levels 1 and 2 is the quiet value. Level 0
    // sets that category to error, which could carry over into the next row without this reset.
    log_debug_off();
    log_debug_on(c.level);
    // debug_mode is an on/off flag and not the level: it is 1 even for level 0.
    EXPECT_EQ(debug_mode, 1);
    for (int category : categories) {
      SDL_LogPriority expected = category == SDL_LOG_CATEGORY_APPLICATION ? c.application
                                 : category == SDL_LOG_CATEGORY_ERROR     ? c.error
                                                                          : c.others;
      EXPECT_EQ(SDL_LogGetPriority(category), expected) << "level " << c.level << ", category " << category;
    }
    // The registered logger, the default logger and spdlog's global level are checked separately,
    // because code may log through one of them or read another.
    EXPECT_EQ(spdlog::get("multi_sink")->level(), c.spdlog_level) << "level " << c.level;
    EXPECT_EQ(spdlog::default_logger()->level(), c.spdlog_level) << "level " << c.level;
    EXPECT_EQ(spdlog::get_level(), c.spdlog_level) << "level " << c.level;
  }
}

TEST_F(LogLevels, ToggleSwitchesDebugOnAtLevelOneAndOffAgain) {
  SDL_LogSetOutputFunction(discard_output, nullptr);
  log_init();
  log_debug_toggle();
  EXPECT_EQ(debug_mode, 1);
  EXPECT_EQ(SDL_LogGetPriority(SDL_LOG_CATEGORY_APPLICATION), SDL_LOG_PRIORITY_DEBUG) << "level 1";
  log_debug_toggle();
  EXPECT_EQ(debug_mode, 0);
  EXPECT_EQ(SDL_LogGetPriority(SDL_LOG_CATEGORY_APPLICATION), SDL_LOG_PRIORITY_ERROR);
  log_quit();
}

// Level 3 raises the error category to verbose and level 1 does not, so going through both shows
// that switching off resets each category whatever the level was. The logger ends at off, not at
// the info level it had after log_init.
TEST_F(LogLevels, DebugOnAndOffReturnsToTheQuietState) {
  SDL_LogSetOutputFunction(discard_output, nullptr);
  log_init();
  EXPECT_EQ(spdlog::default_logger()->name(), "multi_sink");
  EXPECT_EQ(spdlog::default_logger()->level(), spdlog::level::info) << "the program logger starts at info";
  log_debug_on(1);
  log_debug_off();
  log_debug_on(3);
  log_debug_off();
  EXPECT_EQ(debug_mode, 0);
  for (int category : categories)
    EXPECT_EQ(SDL_LogGetPriority(category),
              category == SDL_LOG_CATEGORY_ERROR ? SDL_LOG_PRIORITY_CRITICAL : SDL_LOG_PRIORITY_ERROR)
        << "category " << category;
  EXPECT_EQ(spdlog::default_logger()->level(), spdlog::level::off);
  EXPECT_EQ(spdlog::get_level(), spdlog::level::off);
}

TEST_F(LogFile, IsTruncatedAndGetsTheConsoleLinesWithCrLf) {
  harness::TempDir dir;
  fs::path file = dir / "DEBUG.TXT";
  fs::path console = dir / "console.txt";
  harness::write_file(file, "stale contents of an earlier run\n");
  {
    // The redirection is in place before log_init sets up the logger, and it ends with this block,
    // after log_quit, so both files are complete when they are read below.
    StdoutToFile redirect(console);
    SDL_LogSetOutputFunction(discard_output, nullptr);
    log_init();
    // With coloured text on, messages go through the spdlog logger instead of the saved SDL
    // function, which is what fills the console and the file here.
    dbg.debug_coltext = true;
    log_set_output_file(file.c_str());
    log_debug_on(1);
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🌎 localedir for questlet: %s", "/q/l10n");
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "a debug line");
    // Debug level 1 puts the application category at debug, so this line is dropped. The info
    // line, the debug line and the direct spdlog line make the three expected below.
    SDL_LogVerbose(SDL_LOG_CATEGORY_APPLICATION, "a verbose line below the logger's level");
    spdlog::debug("Loaded in {:.3} seconds", 0.123456);
    log_quit();
  }
  std::string written = harness::read_file(file);
  EXPECT_EQ(written.find("stale"), std::string::npos) << written;
  // Every line: "[date time.ms] [multi_sink] [level] text" ended by CR LF.
  std::vector<std::string> lines;
  // Each round takes the text up to the next CR LF and skips both characters. A last line without
  // that ending finds no match and fails the assertion instead of being dropped silently.
  for (std::size_t start = 0; start < written.size();) {
    std::size_t end = written.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "line without CR LF: " << written.substr(start);
    lines.push_back(written.substr(start, end - start));
    start = end + 2;
  }
  ASSERT_EQ(lines.size(), 3u) << written;
  for (const std::string& l : lines) {
    EXPECT_EQ(l.find('\n'), std::string::npos) << l;
    // The time stamp "YYYY-MM-DD HH:MM:SS.mmm" fills characters 1 to 23, so character 24 is its
    // closing bracket. The 16 characters from there are "] [multi_sink] [", and joining them to
    // the opening bracket leaves the changing date out of the comparison.
    EXPECT_EQ(l.substr(0, 1) + l.substr(24, 16), "[] [multi_sink] [") << l;
  }
  EXPECT_NE(written.find("[info] 🌎 localedir for questlet: /q/l10n\r\n"), std::string::npos) << written;
  // The precision in {:.3} counts significant digits, so 0.123456 is printed as 0.123.
  EXPECT_NE(written.find("[debug] Loaded in 0.123 seconds\r\n"), std::string::npos) << written;
  EXPECT_EQ(harness::read_file(console), written) << "the file holds the console's lines";
}

TEST_F(LogFile, ThatCannotBeCreatedIsReportedAndLoggingGoesOn) {
  harness::TempDir dir;
  // A regular file stands where the path needs a directory, so creating the log fails for any
  // user, even one whom permission bits would not stop.
  harness::write_file(dir / "not-a-directory", "");
  std::string file = (dir / "not-a-directory" / "DEBUG.TXT").string();
  SDL_LogSetOutputFunction(discard_output, nullptr);
  log_init();
  dbg.debug_coltext = true;
  EXPECT_NO_THROW(log_set_output_file(file.c_str()));
  EXPECT_NE(log_getLastLog().find("'" + file + "'"), std::string::npos) << log_getLastLog();
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "still logging");
  EXPECT_EQ(log_getLastLog(), "still logging");
}

TEST_F(LogText, BracesAndPercentSignsArePrintedLiterally) {
  harness::TempDir dir;
  const char* text = "{} {0} {:>9} %s %d {{";
  // The two rounds take different routes: plain text goes to the saved SDL function, coloured text
  // through the logger and its formatter. Used as a format string on either route, the text would
  // have its braces or percent signs replaced.
  for (bool coloured : {false, true}) {
    received.clear();
    fs::path file = dir / (coloured ? "coloured.txt" : "plain.txt");
    SDL_LogSetOutputFunction(record_output, nullptr);
    log_init();
    dbg.debug_coltext = coloured;
    log_set_output_file(file.c_str());
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", text);
    log_quit();
    // The last message can still be read after log_quit.
    EXPECT_EQ(log_getLastLog(), text);
    if (coloured) {
      EXPECT_TRUE(received.empty());
      EXPECT_NE(harness::read_file(file).find(std::string("[error] ") + text + "\r\n"), std::string::npos)
          << harness::read_file(file);
    } else {
      ASSERT_EQ(received.size(), 1u);
      EXPECT_EQ(received[0].message, text);
    }
  }
}

TEST_F(LogText, LinesFromFourThreadsNeverInterleave) {
  SDL_LogSetOutputFunction(discard_output, nullptr);
  log_init();
  SDL_LogSetAllPriority(SDL_LOG_PRIORITY_VERBOSE);
  // SDL creates its own output lock on the first message; it must not race.
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "before the threads");
  // Removes the warm-up line, which would otherwise make the count 40001 and match no thread's
  // pattern.
  log_clear_buffer();
  constexpr int threads = 4;
  constexpr int messages = 10000;
  std::vector<std::thread> loggers;
  for (int t = 0; t < threads; t++)
    loggers.emplace_back([t] {
      for (int i = 0; i < messages; i++)
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "thread %d message %d of a line long enough to be torn", t, i);
    });
  for (auto& thread : loggers) thread.join();
  std::vector<std::string> lines = buffer_lines();
  // A line takes at most 55 bytes with its line feed, so the 40000 lines come to less than 2.2
  // million bytes. LOG_BUFFER_CAPACITY has to hold them all, or the oldest would be dropped and
  // this count would fall short.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(threads * messages));
  std::vector<int> next(threads, 0);
  for (const std::string& line : lines) {
    int t = -1;
    int i = -1;
    int length = 0;
    // %n stores how many characters were matched, and only if the whole pattern matched; otherwise
    // length stays 0. Comparing it with the line's size therefore rejects both a cut line and one
    // with something appended.
    std::sscanf(line.c_str(), "thread %d message %d of a line long enough to be torn%n", &t, &i, &length);
    ASSERT_TRUE(t >= 0 && t < threads && length == static_cast<int>(line.size())) << "torn line: '" << line << "'";
    // Lines of different threads may alternate freely, but the numbers of each single thread must
    // rise by one from 0.
    EXPECT_EQ(i, next[t]++) << "thread " << t << " out of order";
  }
}

TEST_F(LogText, IsCappedByDroppingWholeLinesFromTheFront) {
  SDL_LogSetOutputFunction(discard_output, nullptr);
  log_init();
  SDL_LogSetAllPriority(SDL_LOG_PRIORITY_VERBOSE);
  const std::string filler(1000, 'x');
  // A stored line has 6 digits, a space, 1000 filler characters and a line feed, 1008 bytes in
  // all. Dividing twice the capacity by 1000 thus logs slightly more than twice what fits, so
  // dropping is certain.
  const int count = static_cast<int>(2 * LOG_BUFFER_CAPACITY / filler.size());
  for (int i = 0; i < count; i++) SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "%06d %s", i, filler.c_str());
  std::vector<std::string> lines = buffer_lines();
  EXPECT_LE(buffer_text().size(), LOG_BUFFER_CAPACITY);
  ASSERT_FALSE(lines.empty());
  int first = std::stoi(lines.front().substr(0, 6));
  EXPECT_GT(first, 0) << "the oldest lines were dropped";
  // The numbers must run on without a gap from the first line kept, so lines are lost only at the
  // front. A line cut anywhere would differ from its number plus the full filler.
  for (std::size_t i = 0; i < lines.size(); i++) {
    char number[16];
    std::snprintf(number, sizeof number, "%06d ", first + static_cast<int>(i));
    ASSERT_EQ(lines[i], number + filler) << "line " << i << " is not a whole message";
  }
  EXPECT_EQ(first + static_cast<int>(lines.size()), count) << "the newest line is the last message";
  log_clear_buffer();
  EXPECT_EQ(buffer_text(), "");
}

}  // namespace
