// The command line: options to application fields and program flags, the
// parser's failures with their exact output, the launcher boxes and what
// suppresses them, "quodl.ini" with its damaged values, and the usage and
// version texts of the built program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app.h"
#include "harness.h"
#include "io_util.h"
#include "log.h"
#include "paths.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;

// Most tests here start an App inside the test process through check_arg and then compare the
// global settings, the message boxes and the log with what is expected. The tests of failures and
// of the usage and version texts run the built program instead, because there the exit status and
// exact output count. World supplies the files a start needs, and MessageBoxAnswers replies to
// boxes that would otherwise wait for a user. The settings are globals that outlive an App, so a
// test must not rely on what an earlier one left. The three overrides do nothing, which leaves
// just the start-up code at work.
class CmdlineApp : public App {
 public:
  void init() override {}
  void input(SDL_Event*) override {}
  void logic() override {}
};

// A message box as the program asked for it.
struct Box {
  Uint32 flags;
  // Tells whether the box was tied to a window; the pointer itself would be useless in a
  // comparison.
  bool has_parent;
  std::string title;
  std::string message;
  std::vector<std::tuple<Uint32, int, std::string>> buttons;  // flags, id, text
  // Compares the buttons too, with their order, ids and flags, so one check covers the whole box.
  bool operator==(const Box&) const = default;
};

// Answers the program's message boxes in turn while alive: a button id, -1
// for a box closed without a button, or CANNOT_SHOW. Unplanned boxes are closed.
constexpr int CANNOT_SHOW = -100;
class MessageBoxAnswers {
 public:
  explicit MessageBoxAnswers(std::vector<int> answers = {}) : answers_(answers.begin(), answers.end()) {
    // The hook keeps a pointer to this object, so it must be removed before the object dies; the
    // destructor does that.
    io_set_message_box_hook([this](const SDL_MessageBoxData& data, int* buttonid) {
      Box box{data.flags, data.window != nullptr, data.title, data.message, {}};
      for (int i = 0; i < data.numbuttons; i++)
        box.buttons.emplace_back(data.buttons[i].flags, data.buttons[i].buttonid, data.buttons[i].text);
      // Recorded before the answer is chosen, so a box that cannot be shown is still counted.
      boxes.push_back(box);
      int answer = -1;
      if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
      }
      // Fails as SDL does, with a negative result, and leaves buttonid untouched.
      if (answer == CANNOT_SHOW) return -1;
      *buttonid = answer;
      return 0;
    });
  }
  ~MessageBoxAnswers() { io_set_message_box_hook({}); }
  std::vector<Box> boxes;

 private:
  std::deque<int> answers_;
};

// The ids 0, 1 and 2 are the numbers LauncherCase uses as its first answer; the Return key picks
// Windowed.
const Box first_launcher_box = {
    SDL_MESSAGEBOX_WARNING | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
    false,
    "Choose a display mode to run the main game, or select a Questlet to launch.",
    "Pick your Quoddle launch options",
    {{0, 0, "Full-screen"}, {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Windowed"}, {0, 2, "Select a Questlet"}}};
// Ids 0 and 2 are windowed, 1 and 3 full-screen; 0 and 1 turn truecolor on. The Launcher table
// relies on this numbering for its second answer.
const Box second_launcher_box = {SDL_MESSAGEBOX_WARNING | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                 false,
                                 "Select your display mode for this Questlet",
                                 "If in doubt, select 24-bit.",
                                 {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, "Windowed 24-bit"},
                                  {0, 1, "Full-screen 24-bit"},
                                  {0, 2, "Windowed 8-bit"},
                                  {0, 3, "Full-screen 8-bit"}}};

// Takes the arguments by value because argv needs writable strings that stay in place during the
// call. The result is that of check_arg: false means the start was refused.
bool run_check_arg(App& app, std::vector<std::string> args) {
  // Must come before the pointers are collected, since inserting moves the strings.
  args.insert(args.begin(), "quoddle");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  // Closes argv with a null pointer as main receives it; the count passed below leaves it out.
  argv.push_back(nullptr);
  return app.check_arg(static_cast<int>(args.size()), argv.data());
}

// A data root with a Questlet "island" and a configuration file "800.ini".
struct World {
  // Declared first because root and conf are built from it, and members are initialised in this
  // order.
  harness::TempDir dir;
  fs::path root = dir / "root";
  fs::path conf = dir / "800.ini";
  World() {
    harness::make_data_root(root);
    fs::create_directories(root / "island");
    // 800 differs from the default of 640, so window_w shows whether the file was read.
    harness::write_file(conf, "[display]\nwindow_w=800\n");
  }
  // "ROOT" and "CONF" (also after "=") in `args` stand for the two paths.
  std::vector<std::string> expand(std::vector<std::string> args) const {
    for (auto& a : args) {
      if (a == "ROOT") a = root.string();
      if (a == "CONF") a = conf.string();
      // Cuts the last four letters and puts the path there: "--conf=CONF" keeps "--conf=" and
      // gains the file's path.
      if (a.ends_with("=CONF")) a = a.substr(0, a.size() - 4) + conf.string();
    }
    return args;
  }
};

// One row of the option table. The defaults describe a start without the option in question, so a
// row names just the fields its arguments change.
struct ArgCase {
  const char* name;
  std::vector<std::string> args;
  bool launcher = false;
  // Counts how often debug was asked for: "-dd" gives 2, three separate "-d" give 3.
  int debug_level = 0;  // 0: debug mode off
  bool windowed = false;
  int truecolor = 0;
  int sound_on = 1;
  int joystick = 1;
  int opt_version = 108;
  bool pluxgl = true;
  int no_write_ini = 0;
  int window_w = 640;
  const char* questlet = "plux";
  // Standard output expected from the start, empty except for the note about -nomovie.
  const char* out = "";
};

class Options : public testing::TestWithParam<ArgCase> {};

TEST_P(Options, SetTheirFieldsAndFlags) {
  const ArgCase& c = GetParam();
  World world;
  // With no answers planned, a launcher box is closed at once, which still lets the start succeed.
  MessageBoxAnswers boxes;
  CmdlineApp app;
  testing::internal::CaptureStdout();
  bool accepted = run_check_arg(app, world.expand(c.args));
  // Ends the capture before the first assertion, so a failing one cannot leave standard output
  // redirected.
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(accepted) << log_getLastLog();
  EXPECT_EQ(out, c.out);
  // The launcher counts as shown if at least one box was asked for.
  EXPECT_EQ(!boxes.boxes.empty(), c.launcher);
  EXPECT_EQ(app.windowed, c.windowed);
  EXPECT_EQ(truecolor, c.truecolor);
  EXPECT_EQ(sound_on, c.sound_on);
  EXPECT_EQ(joystick, c.joystick);
  EXPECT_EQ(app.opt_version, c.opt_version);
  EXPECT_EQ(app.pluxgl, c.pluxgl);
  EXPECT_EQ(app.g_b_no_write_ini, c.no_write_ini);
  EXPECT_EQ(window_w, c.window_w);
  EXPECT_EQ(fs::path(paths_getquestletdir()), world.root / c.questlet);

  EXPECT_EQ(debug_mode, c.debug_level > 0 ? 1 : 0);
  // Level 1 opens the application log to debug messages and level 2 to verbose ones. The video log
  // stays at errors until level 3.
  SDL_LogPriority application = c.debug_level == 0   ? SDL_LOG_PRIORITY_ERROR
                                : c.debug_level == 1 ? SDL_LOG_PRIORITY_DEBUG
                                                     : SDL_LOG_PRIORITY_VERBOSE;
  EXPECT_EQ(SDL_LogGetPriority(SDL_LOG_CATEGORY_APPLICATION), application);
  EXPECT_EQ(SDL_LogGetPriority(SDL_LOG_CATEGORY_VIDEO),
            c.debug_level >= 3 ? SDL_LOG_PRIORITY_VERBOSE : SDL_LOG_PRIORITY_ERROR);
  // The debug file appears in the game's directory when debug mode is on and must not be created
  // otherwise.
  EXPECT_EQ(fs::exists(world.root / "plux" / "DEBUG.TXT"), c.debug_level > 0);
}

// truecolor, sound_on and joystick are globals, so the first start leaves them changed. The second
// start names none of their options and must put them back to 0, 1 and 1.
TEST(Options, ASecondStartUpBeginsFromTheStartFlags) {
  World world;
  MessageBoxAnswers boxes;
  CmdlineApp first;
  ASSERT_TRUE(run_check_arg(first, world.expand({"-t", "-s", "-j", "-r", "ROOT"})));
  CmdlineApp second;
  ASSERT_TRUE(run_check_arg(second, world.expand({"-w", "-r", "ROOT"})));
  EXPECT_EQ(truecolor, 0);
  EXPECT_EQ(sound_on, 1);
  EXPECT_EQ(joystick, 1);
}

const char* const nomovie_note = "Note: -nomovie is accepted for compatibility, but has no effect.\n";

// The names become parts of the test names, so they must be unique and consist of letters and
// digits. Long options are accepted with one dash or two and may be shortened. "--con" and "-co"
// begin both "conf" and "config" and must still be taken as the configuration option, not refused
// as ambiguous.
INSTANTIATE_TEST_SUITE_P(
    Table, Options,
    testing::Values(
        ArgCase{.name = "TwoDebugLettersInOneArgument", .args = {"-dd", "-r", "ROOT"}, .debug_level = 2},
        ArgCase{.name = "ThreeSeparateDebugOptions", .args = {"-d", "-d", "-d", "-r", "ROOT"}, .debug_level = 3},
        ArgCase{.name = "LongDebugOption", .args = {"--debug", "-r", "ROOT"}, .debug_level = 1},
        ArgCase{.name = "RefdirWithOneDashStillShowsTheLauncher", .args = {"-refdir", "ROOT"}, .launcher = true},
        ArgCase{.name = "ShortRefdirWithSeparateArgument", .args = {"-r", "ROOT"}, .launcher = true},
        ArgCase{.name = "RefdirPrefix", .args = {"--ref", "ROOT"}, .launcher = true},
        ArgCase{.name = "ConfigAsTheUsageTextSpellsIt",
                .args = {"-w", "-r", "ROOT", "--config", "CONF"},
                .windowed = true,
                .window_w = 800},
        ArgCase{
            .name = "ConfigPrefix", .args = {"-w", "-r", "ROOT", "--confi", "CONF"}, .windowed = true, .window_w = 800},
        ArgCase{
            .name = "ConfExactly", .args = {"-w", "-r", "ROOT", "-conf", "CONF"}, .windowed = true, .window_w = 800},
        ArgCase{.name = "ConfPrefix", .args = {"-w", "-r", "ROOT", "--con", "CONF"}, .windowed = true, .window_w = 800},
        ArgCase{.name = "ConfPrefixWithOneDash",
                .args = {"-w", "-r", "ROOT", "-co", "CONF"},
                .windowed = true,
                .window_w = 800},
        ArgCase{.name = "ConfWithEqualsSign",
                .args = {"-w", "-r", "ROOT", "--conf=CONF"},
                .windowed = true,
                .window_w = 800},
        ArgCase{.name = "ShortConf", .args = {"-w", "-r", "ROOT", "-c", "CONF"}, .windowed = true, .window_w = 800},
        ArgCase{.name = "Version107", .args = {"-v1.07", "-r", "ROOT"}, .launcher = true, .opt_version = 107},
        ArgCase{.name = "ShortVersion107", .args = {"-7", "-r", "ROOT"}, .launcher = true, .opt_version = 107},
        ArgCase{.name = "ShortOpenGl", .args = {"-S", "-r", "ROOT"}, .pluxgl = false},
        ArgCase{.name = "LongOpenGl", .args = {"--software-rendering", "-r", "ROOT"}, .pluxgl = false},
        ArgCase{.name = "NoMovie", .args = {"--nomovie", "-r", "ROOT"}, .launcher = true, .out = nomovie_note},
        ArgCase{.name = "ShortFlags",
                .args = {"-w", "-t", "-s", "-j", "-i", "-r", "ROOT"},
                .windowed = true,
                .truecolor = 1,
                .sound_on = 0,
                .joystick = 0,
                .no_write_ini = 1},
        ArgCase{.name = "LongFlagsWithOneDash",
                .args = {"-window", "-truecolor", "-nosound", "-nojoy", "-noini", "-r", "ROOT"},
                .windowed = true,
                .truecolor = 1,
                .sound_on = 0,
                .joystick = 0,
                .no_write_ini = 1},
        ArgCase{.name = "Game", .args = {"-g", "island", "-r", "ROOT"}, .questlet = "island"},
        ArgCase{.name = "GamePrefix", .args = {"--ga", "island", "-r", "ROOT"}, .questlet = "island"}),
    [](const testing::TestParamInfo<ArgCase>& info) { return std::string(info.param.name); });

// Runs the built program in a directory without data, with messages untranslated.
harness::ProgramResult run_built(std::vector<std::string> args) {
  // Set in the test process and inherited by the child, so that the texts compared below do not
  // depend on the user's language.
  setenv("LC_ALL", "C", 1);
  std::string program = harness::built_program("quoddle").string();
  // The program's own path goes in front as argv[0]; its error messages and usage text begin with
  // it, so the expected texts do too.
  args.insert(args.begin(), program);
  // Static, so the runs share one directory that lasts until the test program ends.
  static harness::TempDir nowhere;
  return harness::run_program(args, nowhere.path());
}

// Standard error without the working-directory notice every start logs.
std::string errors_of(const harness::ProgramResult& result) {
  std::string kept;
  std::size_t start = 0;
  while (start < result.err.size()) {
    std::size_t end = result.err.find('\n', start);
    // Takes the newline into the line, so kept lines are returned unchanged; a last line without
    // one ends at the end of the text.
    end = end == std::string::npos ? result.err.size() : end + 1;
    std::string line = result.err.substr(start, end - start);
    // Searching backwards from position 0 can match only at the start, so this drops lines that
    // begin with the notice and keeps those that merely contain it.
    if (line.rfind("INFO: Woe exe dir: ", 0) != 0) kept += line;
    start = end;
  }
  return kept;
}

TEST(CommandLineFailures, PrintTheExactMessagesAndEndWithStatusOne) {
  const std::string program = harness::built_program("quoddle").string();
  struct Case {
    std::vector<std::string> args;
    std::string err;
    std::string out;
  };
  // Arguments are handled from left to right, so "--bogus" fails even with "--help" behind it.
  // Stray words are gathered from between the options before they are reported: "-w a -s b" names
  // both a and b. That report is split, with the words on standard error and the hint on standard
  // output.
  const Case cases[] = {
      {{"--bogus"}, program + ": unrecognized option '--bogus'\n", ""},
      {{"--bogus", "--help"}, program + ": unrecognized option '--bogus'\n", ""},
      {{"-no"}, program + ": option '-no' is ambiguous; possibilities: '-noini' '-nojoy' '-nosound' '-nomovie'\n", ""},
      {{"-w", "-r"}, program + ": option requires an argument -- 'r'\n", ""},
      {{"--refdir"}, program + ": option '--refdir' requires an argument\n", ""},
      {{"island"}, "Invalid additional argument: island ", " (did you forget '--game'?)\n"},
      {{"-w", "a", "-s", "b"}, "Invalid additional argument: a b ", " (did you forget '--game'?)\n"},
  };
  for (const Case& c : cases) {
    harness::ProgramResult result = run_built(c.args);
    EXPECT_EQ(result.status, 1) << c.args[0];
    EXPECT_EQ(errors_of(result), c.err) << c.args[0];
    EXPECT_EQ(result.out, c.out) << c.args[0];
  }
}

TEST(CommandLineFailures, MissingDataShowsTheErrorBoxWithTheLastMessage) {
  harness::TempDir dir;
  MessageBoxAnswers boxes;
  CmdlineApp app;
  // "-w" suppresses the launcher, so the one box that appears must be the error box.
  EXPECT_FALSE(run_check_arg(app, {"-w", "-r", (dir / "none").string()}));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  const Box& box = boxes.boxes[0];
  EXPECT_EQ(box.flags, static_cast<Uint32>(SDL_MESSAGEBOX_ERROR));
  EXPECT_FALSE(box.has_parent);
  EXPECT_EQ(box.title, "Quoddle 0.86");
  EXPECT_EQ(box.message, "Invalid --refdir option: " + (dir / "none/plux/graphics").string() + " and/or " +
                             (dir / "none/plux/tiles").string() + " are not accessible.");
}

// One run of the launcher: the replies given to it and the state they must lead to.
struct LauncherCase {
  const char* name;
  // Used up in order, the first box first. Once they run out, further boxes are closed.
  std::vector<int> answers;
  // No value means the user cancelled the folder dialog.
  std::optional<std::string> folder;  // the folder dialog's answer ("ISLAND": the Questlet)
  std::size_t boxes;
  bool windowed;
  int truecolor;
  const char* questlet;
};

class Launcher : public testing::TestWithParam<LauncherCase> {};

TEST_P(Launcher, AnswersSetTheDisplayModeAndTheQuestlet) {
  const LauncherCase& c = GetParam();
  World world;
  std::optional<std::string> folder = c.folder;
  // The path is known only once World has made its directory, so the table holds a placeholder.
  if (folder && *folder == "ISLAND") folder = (world.root / "island").string();
  harness::FolderDialogAnswer dialog(folder);
  MessageBoxAnswers boxes(c.answers);
  CmdlineApp app;
  ASSERT_TRUE(run_check_arg(app, {"-r", world.root.string()})) << log_getLastLog();
  // Stops the test on a wrong count, because the checks below index into the list.
  ASSERT_EQ(boxes.boxes.size(), c.boxes);
  EXPECT_EQ(boxes.boxes[0], first_launcher_box);
  // A second box comes only after "Select a Questlet", and the folder dialog must then have opened
  // exactly once; with one box it must not have opened at all.
  if (c.boxes == 2) {
    EXPECT_EQ(boxes.boxes[1], second_launcher_box);
    EXPECT_EQ(dialog.titles(), std::vector<std::string>{"Select your Questlet location"});
  } else {
    EXPECT_TRUE(dialog.titles().empty());
  }
  EXPECT_EQ(app.windowed, c.windowed);
  EXPECT_EQ(truecolor, c.truecolor);
  EXPECT_EQ(fs::path(paths_getquestletdir()), world.root / c.questlet);
}

// Closing a box, or failing to show it, counts as full-screen with truecolor off and does not stop
// the start. Cancelling the folder dialog falls back to the base game, yet the second box is still
// asked and its answer applied: {2, 0} gives windowed and truecolor.
INSTANTIATE_TEST_SUITE_P(
    Table, Launcher,
    testing::Values(LauncherCase{"FullScreen", {0}, std::nullopt, 1, false, 0, "plux"},
                    LauncherCase{"Windowed", {1}, std::nullopt, 1, true, 0, "plux"},
                    LauncherCase{"Closed", {-1}, std::nullopt, 1, false, 0, "plux"},
                    LauncherCase{"CannotShow", {CANNOT_SHOW}, std::nullopt, 1, false, 0, "plux"},
                    LauncherCase{"QuestletWindowed24", {2, 0}, "ISLAND", 2, true, 1, "island"},
                    LauncherCase{"QuestletFullScreen24", {2, 1}, "ISLAND", 2, false, 1, "island"},
                    LauncherCase{"QuestletWindowed8", {2, 2}, "ISLAND", 2, true, 0, "island"},
                    LauncherCase{"QuestletFullScreen8", {2, 3}, "ISLAND", 2, false, 0, "island"},
                    LauncherCase{"QuestletSecondBoxClosed", {2, -1}, "ISLAND", 2, false, 0, "island"},
                    LauncherCase{"QuestletSecondBoxCannotShow", {2, CANNOT_SHOW}, "ISLAND", 2, false, 0, "island"},
                    LauncherCase{"FolderCancelledPlaysTheBaseGame", {2, 0}, std::nullopt, 2, true, 1, "plux"}),
    [](const testing::TestParamInfo<LauncherCase>& info) { return std::string(info.param.name); });

// Options that leave the launcher in place are the configuration file, the 1.07 mode, -i,
// --nomovie and no option at all. The sound and joystick options suppress it as well.
TEST(Launcher, OnlyDisplayGameAndDebugOptionsSuppressIt) {
  World world;
  struct Case {
    std::vector<std::string> args;
    bool shown;
  };
  const Case cases[] = {
      {{"-t"}, false}, {{"-w"}, false},         {{"-S"}, false},       {{"-s"}, false},
      {{"-j"}, false}, {{"-g", "plux"}, false}, {{"-d"}, false},       {{"-c", "CONF"}, true},
      {{"-7"}, true},  {{"-i"}, true},          {{"--nomovie"}, true}, {{}, true},
  };
  for (const Case& c : cases) {
    // Made anew for each row, so boxes from an earlier row are not counted.
    MessageBoxAnswers boxes;
    CmdlineApp app;
    std::vector<std::string> args = world.expand(c.args);
    args.push_back("-r");
    args.push_back(world.root.string());
    // Keeps the note printed for --nomovie out of the test output; the text itself is checked in
    // the Options table.
    testing::internal::CaptureStdout();
    bool accepted = run_check_arg(app, args);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(accepted) << (c.args.empty() ? "no option" : c.args[0]);
    EXPECT_EQ(!boxes.boxes.empty(), c.shown) << (c.args.empty() ? "no option" : c.args[0]);
  }
}

// The settings a configuration file can change, with the defaults that must hold when it says
// nothing or cannot be read.
struct Config {
  std::string debugfon = "Roboto-Medium.ttf";
  std::string dispfon = "LiberationSans-Regular.ttf";
  int window_w = 640;
  int window_h = 480;
  int debug_fontsize = 14;
  int audio_samplerate = 44100;
  int midiplayer = 0;
  bool operator==(const Config&) const = default;
};

// Lets a failed comparison print the values instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Config& c) {
  return out << "{" << c.debugfon << ", " << c.dispfon << ", " << c.window_w << "x" << c.window_h << ", pt "
             << c.debug_fontsize << ", " << c.audio_samplerate << " Hz, midi " << c.midiplayer << "}";
}

Config current_config() {
  // Filled by position, so the order must match the fields of Config; two swapped int values would
  // still compile.
  return {debugfon, dispfon, window_w, window_h, debug_fontsize, audio_samplerate, midiplayer};
}

// Builds an expected result from the defaults plus the one change a row is about, so a setting
// that changes by accident fails the comparison.
Config with(std::function<void(Config&)> change) {
  Config c;
  change(c);
  return c;
}

// What the configuration file made the program report where the user sees
// it (error priority, shown in every mode), one entry per line.
std::vector<std::string> config_reports(const harness::LogCapture& log) {
  std::vector<std::string> reports;
  // Other errors in the log are left out; a report is recognised by naming the configuration file
  // or a name with ".ini" in it.
  for (const auto& entry : log.entries())
    if (entry.priority >= SDL_LOG_PRIORITY_ERROR && (entry.message.find("configuration file") != std::string::npos ||
                                                     entry.message.find(".ini") != std::string::npos))
      reports.push_back(entry.message);
  return reports;
}

TEST(ConfigFile, ValuesDefaultsAndDamagedEntries) {
  World world;
  // Contains a zero byte, so the row below takes its length from sizeof, less the closing zero,
  // instead of stopping at the first zero.
  const char garbage[] = "\x00\xff[[[=\n==\n[x\n\x01=\x02\n";
  // 296 letters and ".ttf" make 300 bytes, which is too long.
  const std::string long_name = std::string(296, 'f') + ".ttf";
  // 195 letters and ".ttf" make 199 bytes, the longest name accepted.
  const std::string longest_name = std::string(195, 'f') + ".ttf";
  struct Case {
    const char* name;
    std::optional<std::string> text;  // nullopt: the named file does not exist
    Config expected;
    std::vector<std::string> reports;  // "FILE" stands for the file's path
  };
  // Sections and keys are matched whatever their case, but reports spell them in lower case. A bad
  // value costs only its own key: with width 16385 and height 16384 the width falls back to 640
  // and the height is kept. An empty font name is a valid value and is not reported, while an
  // unknown key is reported and skipped. Lines that make no sense are passed over without a
  // report.
  const Case cases[] = {
      {"named file missing",
       std::nullopt,
       Config{},
       {"Could not read the configuration file 'FILE': " + std::string(std::strerror(ENOENT)) +
        "; using the defaults"}},
      {"empty debug font, any case", "[FONTS]\nDebugTTF=\n", with([](Config& c) { c.debugfon = ""; }), {}},
      {"width 800", "[display]\nwindow_w=800\n", with([](Config& c) { c.window_w = 800; }), {}},
      {"width abc",
       "[Display]\nWINDOW_W=abc\n",
       Config{},
       {"FILE: [display] window_w = 'abc' is not a whole number from 1 to 16384; using 640"}},
      {"width too large",
       "[display]\nwindow_w=16385\nwindow_h=16384\n",
       with([](Config& c) { c.window_h = 16384; }),
       {"FILE: [display] window_w = '16385' is not a whole number from 1 to 16384; using 640"}},
      {"height negative",
       "[display]\nwindow_h=-5\n",
       Config{},
       {"FILE: [display] window_h = '-5' is not a whole number from 1 to 16384; using 480"}},
      {"font size zero",
       "[fonts]\ndebug_pt_size=0\n",
       Config{},
       {"FILE: [fonts] debug_pt_size = '0' is not a whole number from 1 up; using 14"}},
      {"sample rate overflowing",
       "[audio]\nsamplerate=99999999999999999999\n",
       Config{},
       {"FILE: [audio] samplerate = '99999999999999999999' is not a whole number from 1 up; using 44100"}},
      {"midi player passes",
       "[audio]\nmidiplayer=3\nsamplerate=22050\n",
       with([](Config& c) {
         c.midiplayer = 3;
         c.audio_samplerate = 22050;
       }),
       {}},
      {"midi player not a number",
       "[audio]\nmidiplayer=abc\n",
       Config{},
       {"FILE: [audio] midiplayer = 'abc' is not a whole number; using 0"}},
      {"300-byte font name",
       "[fonts]\ndisplay=" + long_name + "\n",
       Config{},
       {"FILE: [fonts] display is longer than 199 bytes; using 'LiberationSans-Regular.ttf'"}},
      {"199-byte font name",
       "[fonts]\ndisplay=" + longest_name + "\n",
       with([&](Config& c) { c.dispfon = longest_name; }),
       {}},
      {"misspelt key and section",
       "[display]\nwindow_width=800\nwindow_h=600\n[font]\ndisplay=x.ttf\n",
       with([](Config& c) { c.window_h = 600; }),
       {"FILE: unknown key [display] window_width is ignored", "FILE: unknown key [font] display is ignored"}},
      {"every key",
       "[fonts]\ndebugttf=a.ttf\ndisplay=b.ttf\ndebug_pt_size=20\n[display]\nwindow_w=1280\n"
       "window_h=960\n[audio]\nsamplerate=48000\nmidiplayer=2\n",
       Config{"a.ttf", "b.ttf", 1280, 960, 20, 48000, 2},
       {}},
      {"garbage", std::string(garbage, sizeof garbage - 1), Config{}, {}},
  };
  for (const Case& c : cases) {
    fs::path file = world.dir / "case.ini";
    // Removes the previous row's file, so the row without a text really has no file to read.
    fs::remove(file);
    if (c.text) harness::write_file(file, *c.text);
    std::vector<std::string> expected = c.reports;
    // Puts in the real path, known only at run time, once per report.
    for (std::string& report : expected)
      if (std::size_t at = report.find("FILE"); at != std::string::npos) report.replace(at, 4, file.string());
    MessageBoxAnswers boxes;
    CmdlineApp app;  // quiets the log: the capture must come after it
    harness::LogCapture log;
    ASSERT_TRUE(run_check_arg(app, {"-w", "-r", world.root.string(), "-c", file.string()})) << c.name;
    EXPECT_EQ(current_config(), c.expected) << c.name;
    EXPECT_EQ(config_reports(log), expected) << c.name;
  }
}

TEST(ConfigFile, ANamedDirectoryIsReportedAndGivesTheDefaults) {
  World world;
  // Writing a file below "quodl.ini" makes that name a directory, which exists but cannot be read
  // as a file.
  harness::write_file(world.dir / "quodl.ini" / "inside", "");
  MessageBoxAnswers boxes;
  CmdlineApp app;
  harness::LogCapture log;
  ASSERT_TRUE(run_check_arg(app, {"-w", "-r", world.root.string(), "-c", (world.dir / "quodl.ini").string()}));
  EXPECT_EQ(current_config(), Config{});
  EXPECT_EQ(config_reports(log),
            std::vector<std::string>{"Could not read the configuration file '" + (world.dir / "quodl.ini").string() +
                                     "': " + std::strerror(EISDIR) + "; using the defaults"});
}

// The report is shown outside debug mode and with it alike: the file is read
// before the debug level is set.
TEST(ConfigFile, ReportsPassTheLogFilterWithAndWithoutDebug) {
  World world;
  // Either option also keeps the launcher away, so the two runs differ in debug mode alone.
  for (const char* debug : {"-w", "-d"}) {
    MessageBoxAnswers boxes;
    CmdlineApp app;
    harness::LogCapture log(SDL_LOG_PRIORITY_ERROR);  // what a user's console shows
    // The file does not exist, so exactly one report is due in each run.
    ASSERT_TRUE(run_check_arg(app, {debug, "-r", world.root.string(), "--con", (world.dir / "typo.ini").string()}));
    EXPECT_EQ(config_reports(log).size(), 1u) << debug << ": " << log.text();
  }
}

TEST(ConfigFile, WithoutAnyFileTheDefaultsHoldSilently) {
  World world;
  fs::create_directories(world.dir / "a" / "b");
  harness::PackageDataDir beside_working_directory("");
  fs::current_path(world.dir / "a" / "b");  // no package data beside it
  // A value that is not the default, so the comparison below proves that the start sets it and
  // does not merely leave it alone.
  window_w = 1;
  MessageBoxAnswers boxes;
  CmdlineApp app;
  harness::LogCapture log;
  ASSERT_TRUE(run_check_arg(app, {"-w", "-r", world.root.string()}));
  EXPECT_EQ(current_config(), Config{});
  // A missing file is an error only when the user named it; here none was named, so nothing may be
  // reported.
  EXPECT_EQ(config_reports(log), std::vector<std::string>{});
}

TEST(ConfigFile, ARelativeNameIsFoundFromTheStartDirectory) {
  World world;
  harness::TempDir start;
  harness::write_file(start / "mine.ini", "[display]\nwindow_w=1024\n");
  MessageBoxAnswers boxes;
  CmdlineApp app;  // records the real start directory
  // Must follow the construction of app, which would otherwise overwrite it with the real
  // directory. The working directory stays as it is, so the name can be found only through this
  // setting.
  paths_set_start_dir(start.str());
  ASSERT_TRUE(run_check_arg(app, {"-w", "-r", world.root.string(), "-c", "mine.ini"}));
  EXPECT_EQ(window_w, 1024);
}

TEST(ConfigFile, TheShippedFileHoldsEveryKeyWithItsDefault) {
  World world;
  fs::path shipped = fs::path(QUODDLE_SOURCE_DIR) / "share/quodl.ini";
  std::string text = harness::read_file(shipped);
  // Looks for the keys in the text itself, because a key missing from the file would fall back to
  // the same default and pass the comparison below.
  for (const char* key :
       {"debugttf=", "display=", "window_w=", "window_h=", "debug_pt_size=", "samplerate=", "midiplayer="})
    EXPECT_NE(text.find(key), std::string::npos) << key;
  MessageBoxAnswers boxes;
  CmdlineApp app;
  harness::LogCapture log;
  ASSERT_TRUE(run_check_arg(app, {"-w", "-r", world.root.string(), "-c", shipped.string()}));
  EXPECT_EQ(current_config(), Config{});
  // No reports also means that the shipped file holds no unknown key and no value out of range.
  EXPECT_EQ(config_reports(log), std::vector<std::string>{});
}

TEST(ProgramTexts, UsageIsTheGoldenText) {
  const std::string program = harness::built_program("quoddle").string();
  // The text starts with the path the program was called by, so it is put together at run time.
  const std::string usage = "Usage: " + program +
                            " [OPTIONS]...\n"
                            "Starts the Plux Tamberly game or one of its Questlets.\n"
                            "\n"
                            "  -h, --help            Display this help screen\n"
                            "  -v, --version         Display the version\n"
                            "\n"
                            "  -g, --game <dir>      Specify a QuestLet directory\n"
                            "  -r, --refdir <dir>    Specify base directory for plux/graphics, Questlets, etc.\n"
                            "\n"
                            "  -d, --debug           Explain what is being done\n"
                            "  -i, --noini           Do not attempt to write pluxtamberly.ini\n"
                            "  -j, --nojoy           Do not attempt to use joystick\n"
                            "  -s, --nosound         Do not play sound\n"
                            "  -t, --truecolor       Allow more colours (for recent Questlet graphics)\n"
                            "  -w, --window          Use windowed mode instead of screen mode\n"
                            "  -7, --v1.07           Enable v1.07 compatibility mode\n"
                            "  -S, --software-rendering  Do use OpenGL\n"
                            "  -c, --config <quodl.ini>  Specify a config file\n"
                            "\n"
                            "Report bugs to " QUODDLE_BUG_ADDRESS ".\n";
  // The last row is the counterpart of "--bogus --help" above: here help comes first, so the
  // program prints it and ends with status 0 before it reaches the unknown option.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"-h"}, {"-help"}, {"--he"}, {"-w", "--help", "--bogus"}}) {
    harness::ProgramResult result = run_built(args);
    EXPECT_EQ(result.status, 0) << args[0];
    EXPECT_EQ(result.out, usage) << args[0];
    EXPECT_EQ(errors_of(result), "") << args[0];
  }
}

TEST(ProgramTexts, VersionIsTheGoldenText) {
  const std::string version =
      "Quoddle 0.86\n"
      "Copyright (C) 2026 the Quoddle developers\n"
      "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>\n"
      "This is free software: you are free to change and redistribute it.\n"
      "There is NO WARRANTY, to the extent permitted by law.\n";
  // The long name must work with one dash as well as two, and must not be read as the letter v
  // followed by other short options.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--version"}, {"-v"}, {"-version"}}) {
    harness::ProgramResult result = run_built(args);
    EXPECT_EQ(result.status, 0) << args[0];
    EXPECT_EQ(result.out, version) << args[0];
  }
}

}  // namespace
