// Package-data files opened as SDL streams.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harness.h"
#include "paths.h"
#include "resources.h"

namespace {

namespace fs = std::filesystem;

// The fixture makes a temporary directory the working directory, lays a data root in it and opens
// the paths there. The font is stored as Fonts/Sans.TTF while the test asks for fonts/sans.ttf, so
// finding it needs a lookup that ignores case.
class Resources : public testing::Test {
 protected:
  void SetUp() override {
    saved_cwd_ = fs::current_path();
    fs::current_path(work_.path());
    harness::make_data_root(work_.path());
    harness::write_file(work_ / "quoddle" / "Fonts" / "Sans.TTF", "font bytes");
    ASSERT_TRUE(paths_init("quoddle", nullptr, nullptr));
  }
  void TearDown() override {
    paths_quit();
    // Leaves the directory before work_ is destroyed, since members go after TearDown.
    fs::current_path(saved_cwd_);
  }

  harness::TempDir work_;
  harness::PackageDataDir beside_working_directory_{""};
  fs::path saved_cwd_;
};

TEST_F(Resources, StreamReadsThePackageFileAndClosesIt) {
  SDL_RWops* stream = find_resource_as_rwops("fonts/sans.ttf");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(SDL_RWsize(stream), 10);
  // Ten bytes of font text and a closing zero, which EXPECT_STREQ needs.
  char bytes[11] = {};
  EXPECT_EQ(SDL_RWread(stream, bytes, 1, 10), 10u);
  EXPECT_STREQ(bytes, "font bytes");
  EXPECT_EQ(SDL_RWclose(stream), 0);
}

TEST_F(Resources, MissingOrRefusedNamesGiveNull) {
  harness::LogCapture log;
  EXPECT_EQ(find_resource_as_rwops("missing.ttf"), nullptr);
  EXPECT_EQ(find_resource_as_rwops("../plux/graphics"), nullptr);
  EXPECT_EQ(find_resource_as_rwops(nullptr), nullptr);
  EXPECT_TRUE(log.contains("../plux/graphics")) << log.text();
}

}  // namespace
