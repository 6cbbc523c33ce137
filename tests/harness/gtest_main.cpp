// The tests' main: headless SDL drivers, a private HOME and XDG folders, no
// system data prefixes, and the registered resets before each test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"
#include "paths.h"

namespace {

// Points HOME and the XDG folders into a fresh directory for this process, so
// no test reads or writes the user's real files.
void sandbox_environment() {
  static harness::TempDir home;
  setenv("HOME", home.str().c_str(), 1);
  setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
}

// OpenGL tests ask for the display back under these names.
void hide_display() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (const char* value = std::getenv(name)) setenv((std::string("QUODDLE_TEST_") + name).c_str(), value, 1);
    unsetenv(name);
  }
}

class ResetListener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { harness::run_resets(); }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  hide_display();
  sandbox_environment();
  // The build prefix and the four fixed ones point at nothing real.
  std::vector<std::string> prefixes;
  for (int i = 1; i <= 5; i++) prefixes.push_back((harness::sandbox_home() / ("no-prefix-" + std::to_string(i))).string());
  paths_set_system_prefixes(prefixes);
  testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
  return RUN_ALL_TESTS();
}
