// The tests' main: headless SDL drivers, a private HOME and XDG folders, no
// system data prefixes and the build's package data, all set up again before
// each test with the working directory and the registered resets.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app.h"
#include "debug.h"
#include "harness.h"

namespace {

// OpenGL tests ask for the display back under these names.
void hide_display() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (const char* value = std::getenv(name)) setenv((std::string("QUODDLE_TEST_") + name).c_str(), value, 1);
    unsetenv(name);
  }
}

// The environment as main set it up, given back to every test: tests that set
// a variable (a driver, a data path, HOME) must not change the ones after.
class Environment {
 public:
  Environment() {
    for (char** entry = environ; *entry != nullptr; entry++) {
      std::string_view text = *entry;
      std::size_t equals = text.find('=');
      if (equals != std::string_view::npos) kept_.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
  }
  // Only what differs is touched.
  void restore() const {
    std::vector<std::string> added;
    for (char** entry = environ; *entry != nullptr; entry++) {
      std::string_view text = *entry;
      std::string name(text.substr(0, text.find('=')));
      if (!kept_.contains(name)) added.push_back(name);
    }
    for (const std::string& name : added) unsetenv(name.c_str());
    for (const auto& [name, value] : kept_) {
      const char* now = std::getenv(name.c_str());
      if (now == nullptr || value != now) setenv(name.c_str(), value.c_str(), 1);
    }
  }

 private:
  std::map<std::string, std::string> kept_;
};

// Each test starts as in a process of its own: in the working directory the
// binary was started in (the application object changes it), with main's
// environment, a fresh HOME, the paths pointed at the sandbox, the program
// flags, debug settings and switches of a fresh start, and the registered
// resets run.
class ResetListener : public testing::EmptyTestEventListener {
 public:
  ResetListener() : start_dir_(std::filesystem::current_path()) {}

 private:
  void OnTestStart(const testing::TestInfo&) override {
    std::filesystem::current_path(start_dir_);
    environment_.restore();
    harness::new_sandbox_home();
    harness::use_sandbox_paths();
    app_reset_flags();
    dbg = debugsettings{};
    debug_reset_switches();
    harness::run_resets();
  }
  std::filesystem::path start_dir_;
  Environment environment_;
};

}  // namespace

int main(int argc, char** argv) {
  // A forked child holds none of the threads earlier tests left running (the
  // speech worker lives as long as the process): death tests start afresh.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing::InitGoogleTest(&argc, argv);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  hide_display();
  harness::new_sandbox_home();
  harness::use_sandbox_paths();
  testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
  return RUN_ALL_TESTS();
}
