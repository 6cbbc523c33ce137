// Fixture of the sequence tests: a temporary data root with a base game and
// a Questlet, the real display on the dummy video driver, the sequence tables
// and the correction queue.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IOGfxSurfaceSW.h"
#include "app.h"
#include "gfx.h"
#include "gfx_sprites.h"
#include "harness.h"
#include "paths.h"
#include "pluxini.h"
#include "sample_frames.h"

namespace fs = std::filesystem;

class SpriteWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = harness::make_data_root(root_.path());
    quest_ = root_.path() / "quest";
    fs::create_directories(quest_);
  }

  void TearDown() override {
    pluxini_quit();
    gfx_quit();
    paths_quit();
  }

  // Starts paths, graphics and the queue; `questlet` false plays the base game.
  void start(bool questlet = true, bool true_colour = false, int nb_idata = 1000) {
    truecolor = true_colour ? 1 : 0;
    ASSERT_TRUE(paths_init("quoddle", root_.str().c_str(), questlet ? quest_.string().c_str() : nullptr));
    ASSERT_EQ(gfx_init(true, true, "Tiles/Splash.bmp"), 0);
    pluxini_init(nb_idata);
  }

  // The directory the Questlet's "plux.ini" lives in.
  const fs::path& ini_dir(bool questlet = true) const { return questlet ? quest_ : base_; }

  static std::vector<int> numbers(int from, int to) {
    std::vector<int> list;
    for (int n = from; n <= to; n++) list.push_back(n);
    return list;
  }

  static SDL_Surface* picture(int seq_no, int frame) {
    IOGfxSurface* surface = sprites_surface(seq[seq_no].frame[frame]);
    return surface != nullptr ? static_cast<IOGfxSurfaceSW*>(surface)->image : nullptr;
  }

  static int pictures_in_use() {
    int count = 0;
    for (const GFX_pic_info& p : GFX_k) count += p.k != nullptr;
    return count;
  }

  harness::TempDir root_;
  fs::path base_;
  fs::path quest_;
};
