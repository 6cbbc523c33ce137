// The application shell: one main-loop pass, the start-up order of the world
// loaders, shutdown after a failed start-up, and the legacy directory file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "AppAmbrel.h"
#include "fixtures.h"
#include "gfx_fixture.h"
#include "harness.h"
#include "paths.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;

// Records what the main loop hands to the game.
class RecordingApp : public App {
 public:
  // Key-down symbols in arrival order. Other events passed to input() leave no trace here, so the
  // vector can be compared with the exact list of pushed keys.
  std::vector<SDL_Keycode> keys;
  int logic_calls = 0;
  void init() override {}
  void input(SDL_Event* ev) override {
    if (ev->type == SDL_KEYDOWN) keys.push_back(ev->key.keysym.sym);
  }
  void logic() override { logic_calls++; }
};

// The event is zeroed first, so type and key symbol are all it carries. SDL_PushEvent copies it
// into the queue, so the local may go out of scope on return.
void push_key(SDL_Keycode key) {
  SDL_Event ev{};
  ev.type = SDL_KEYDOWN;
  ev.key.keysym.sym = key;
  SDL_PushEvent(&ev);
}

void push_quit() {
  SDL_Event ev{};
  ev.type = SDL_QUIT;
  SDL_PushEvent(&ev);
}

// The quit sits between the two keys on purpose: a loop that stopped reading at it would lose b.
// One call of loop() has to drain all three events, run logic() once and leave run at 0.
TEST(MainLoop, WindowCloseBetweenKeysStillDeliversThemAndRunsOneFrame) {
  RecordingApp app;
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  // Events still queued, for instance from an earlier test in the same process, would mix with the
  // three pushed below.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  push_key(SDLK_a);
  push_quit();
  push_key(SDLK_b);
  app.loop();
  EXPECT_EQ(app.keys, (std::vector<SDL_Keycode>{SDLK_a, SDLK_b}));
  EXPECT_EQ(app.logic_calls, 1);
  EXPECT_EQ(app.run, 0);
}

// The game application, quitting right after its start.
class QuittingApp : public AppAmbrel {
 public:
  // The quit is queued after the base init() has returned, so start-up is complete before the main
  // loop can read it.
  void init() override {
    AppAmbrel::init();
    push_quit();
  }
};

// Command line that skips the launcher and names the data root.
std::vector<std::string> quiet_args(const fs::path& root, std::vector<std::string> more = {}) {
  // The first element takes the place of argv[0]. Extras go behind the fixed options, so {"-i"}
  // gives quoddle -w -s -j -r root -i.
  std::vector<std::string> args = {"quoddle", "-w", "-s", "-j", "-r", root.string()};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// SDL_main wants writable char pointers, so they point into this function's own copy of the
// strings, which lives until the call returns. The closing null pointer is not counted: six
// arguments give argc 6 and seven entries.
int run_app(App& app, std::vector<std::string> args) {
  std::vector<char*> argv;
  // The reference matters: pointers into a per-pass copy would dangle.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return app.SDL_main(static_cast<int>(args.size()), argv.data());
}

fs::path legacy_ini() { return harness::sandbox_home() / ".local/share/plux/pluxtamberly.ini"; }

// Starts the game on a minimal root with `extra` options, quits after init()
// and returns the messages of the run that are among `wanted`, in order.
std::vector<std::string> start_and_quit(std::vector<std::string> extra, const std::vector<std::string>& wanted) {
  fixtures::Root root;
  root.minimal();
  harness::FolderDialogAnswer dialog(root.str());
  harness::LogCapture log;
  {
    // The app is destroyed at the end of this block, before the log is read, so messages from its
    // shutdown are captured too.
    QuittingApp app;
    app_set_frame_wait(false);
    extra.push_back("-dd");  // start-up lets only errors through otherwise
    EXPECT_EQ(run_app(app, quiet_args(root.path(), extra)), 0) << log.text();
  }
  std::vector<std::string> seen;
  // An entry counts when its whole text equals a wanted message. Repeats are kept, which lets a
  // test check how often a message came.
  for (auto& entry : log.entries())
    if (std::find(wanted.begin(), wanted.end(), entry.message) != wanted.end()) seen.push_back(entry.message);
  return seen;
}

// The wanted list is also the expected result, so each of the four messages must appear once and
// in this order.
TEST(StartUp, SequentialLoadersRunInOrderAndLogTheirSummary) {
  // -S asks for the OpenGL display, which the dummy driver cannot give.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  gfx_test::preload_mesa_drivers();
  std::vector<std::string> steps = {"🎨Loading batch...", "👊 Loading hard...", "🗺️ World data....",
                                    "Loaded hard.dat and plux.ini"};
  EXPECT_EQ(start_and_quit({"-S"}, steps), steps);
}

// The summary of the sequential path is wanted but not expected, which proves that it is not
// logged here. Both "done!" messages must come before the map index message.
TEST(StartUp, ParallelLoadersAreJoinedBeforeTheMapIndex) {
  EXPECT_EQ(start_and_quit({}, {"✅ done!", "📇 Loaded Plux.dat", "Loaded hard.dat and plux.ini"}),
            (std::vector<std::string>{"✅ done!", "✅ done!", "📇 Loaded Plux.dat"}));
}

TEST(LegacyDirectoryFile, SaysTrueWhilePlayingAndFalseAfter) {
  fixtures::Root root;
  root.minimal();
  harness::FolderDialogAnswer dialog(root.str());
  std::string while_playing;
  {
    struct PeekingApp : QuittingApp {
      std::string* seen;
      void init() override {
        // The read comes after the base init(), so the file must have been written by then. The
        // text goes through a pointer because the app is gone when it is compared.
        QuittingApp::init();
        *seen = harness::read_file(legacy_ini());
      }
    } app;
    app.seen = &while_playing;
    app_set_frame_wait(false);
    ASSERT_EQ(run_app(app, quiet_args(root.path())), 0);
  }
  // SDL hands over a string that the caller must free, so it is copied into expected_head before
  // SDL_free.
  char* base = SDL_GetBasePath();
  std::string expected_head = std::string("[Plux Tamberly Directory Information for the CD to read]\n") + base + "\n\n";
  SDL_free(base);
  EXPECT_EQ(while_playing, expected_head + "TRUE\n");
  EXPECT_EQ(harness::read_file(legacy_ini()), expected_head + "FALSE\n");
}

TEST(LegacyDirectoryFile, NoIniOptionWritesNothing) {
  fixtures::Root root;
  root.minimal();
  harness::FolderDialogAnswer dialog(root.str());
  {
    QuittingApp app;
    app_set_frame_wait(false);
    ASSERT_EQ(run_app(app, quiet_args(root.path(), {"-i"})), 0);
  }
  EXPECT_FALSE(fs::exists(legacy_ini()));
}

// There is no -r option and the dialog answers std::nullopt, so start-up gets no data root and the
// run returns 1. The file check follows the block and so covers the destructor as well.
TEST(StartUp, FailedStartUpStillShutsDownCleanly) {
  harness::FolderDialogAnswer cancelled(std::nullopt);
  harness::TempDir nowhere;
  int status;
  {
    QuittingApp app;
    status = run_app(app, {"quoddle", "-w", "-s", "-j"});
  }
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(fs::exists(legacy_ini()));
}

TEST(Program, CopiedIntoAnEmptyDirectoryCannotFindItsData) {
  for (const char* name : {"quoddle", "quoddle-3000"}) {
    harness::TempDir dir;
    fs::copy_file(harness::built_program(name), dir / name);
    // By default the mode is replaced, so the copy ends up with read, write and execute for its
    // owner and nothing for others.
    fs::permissions(dir / name, fs::perms::owner_all);
    auto result = harness::run_program({(dir / name).string(), "-w", "-s", "-j"}, dir.path());
    EXPECT_EQ(result.status, 1) << name;
    EXPECT_NE(result.err.find("Error: cannot find reference directory (--refdir)"), std::string::npos)
        << name << " printed: " << result.err;
  }
}

}  // namespace
