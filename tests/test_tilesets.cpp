// Tileset pictures: which file each of the 41 slots is loaded from (PNG only
// from the Questlet itself, else BMP from the Questlet or the base game),
// slots emptied by a failed load, and a missing default ending the program.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "BgTilesetsManager.h"
#include "IOGfxDisplay.h"
#include "IOGfxSurfaceSW.h"
#include "QuestLet.h"
#include "editor_screen.h"
#include "harness.h"
#include "process.h"
#include "sample_frames.h"
#include "sample_game.h"
#include "sample_writers.h"
#include "world_fixture.h"

namespace {

namespace fs = std::filesystem;
using world_test::World;

// A display that only wraps pictures: enough for loading tilesets headless.
class PictureDisplay : public IOGfxDisplay {
 public:
  PictureDisplay() : IOGfxDisplay(640, 480, true, 0) {}
  void clear() override {}
  void flip(IOGfxSurface*, SDL_Rect*, bool, bool) override {}
  void onSizeChange(int, int) override {}
  // Wraps the decoded picture as it is, so grey_in can cast a slot's surface back to
  // IOGfxSurfaceSW and read its pixels. A display returning another surface type here would make
  // that cast invalid.
  IOGfxSurface* upload(SDL_Surface* image) override { return new IOGfxSurfaceSW(image); }
  IOGfxSurface* allocBuffer(int, int) override { return nullptr; }
  SDL_Surface* screenshot(SDL_Rect*) override { return nullptr; }
};

// Fixture with one display and one manager per test. TearDown empties the slots before it clears
// g_display, so the surfaces are released while the display they were uploaded through is still
// set.
class Tilesets : public testing::Test {
 protected:
  void SetUp() override { g_display = &display_; }
  void TearDown() override {
    manager_.unloadAll();
    g_display = nullptr;
  }

  // A 50 x 50 sheet of one colour, named by its grey level.
  static void write_sheet(const fs::path& file, uint8_t grey) {
    // Every pixel is index 0 and the palette has one entry, so the whole sheet has the same colour
    // and reading a single pixel identifies it.
    const uint8_t pixels[50 * 50] = {};
    const SDL_Color palette[1] = {{grey, grey, grey, 255}};
    SDLSurfacePtr picture = sample::indexed_picture(50, 50, pixels, palette);
    // The comparison is case-sensitive: ".PNG" writes a PNG, any other extension a BMP.
    if (file.extension() == ".PNG")
      sample::write_png(file, picture.get());
    else
      sample::write_bmp(file, picture.get());
  }

  // Pads to two digits: slot 5 with ".BMP" gives "Ts05.BMP", slot 41 gives "Ts41.BMP".
  static std::string name(int slot, const char* extension) {
    return std::string("Ts") + (slot <= 9 ? "0" : "") + std::to_string(slot) + extension;
  }

  // The grey of the sheet loaded into `slot`, -1 when the slot is empty.
  int grey_in(int slot) const {
    // The array is indexed by the slot number itself, from 1 to 41, without subtracting one.
    IOGfxSurface* surface = manager_.slots[slot];
    if (surface == nullptr) return -1;
    SDL_Surface* image = static_cast<IOGfxSurfaceSW*>(surface)->image;
    // Converting to a 32-bit format lets the first pixel be read as one Uint32, whatever depth the
    // sheet was loaded with. The copy belongs to this function and is freed below; the slot keeps
    // its own image.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGB888, 0);
    Uint8 r, g, b;
    SDL_GetRGB(*static_cast<Uint32*>(rgb->pixels), rgb->format, &r, &g, &b);
    SDL_FreeSurface(rgb);
    return r;
  }

  // The base game holds a BMP of every slot, grey 100 + slot.
  static void write_base_sheets(const World& world) {
    // Greys run from 101 to 141, which fits a uint8_t and stays clear of the small greys the tests
    // give to Questlet sheets, so a value tells where a sheet came from.
    for (int slot = 1; slot <= TILESET_COUNT; slot++)
      write_sheet(world.base() / "tiles" / name(slot, ".BMP"), static_cast<uint8_t>(100 + slot));
  }

  PictureDisplay display_;
  BgTilesetsManager manager_;
};

// Where slot 5 comes from, by what the Questlet and the base game hold.
TEST_F(Tilesets, APngIsTakenOnlyFromTheQuestletItself) {
  // The grey encodes the source: 1 is the Questlet PNG, 2 a BMP written by the case, 3 a base PNG,
  // and 105 the base BMP of slot 5 (100 + 5). A result of 3 would mean that the base PNG had been
  // taken.
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> files;  // ("quest"/"base", extension)
    int grey;
  } cases[] = {
      {"Questlet PNG wins over the base BMP", {{"quest", ".PNG"}}, 1},
      {"Questlet BMP wins over a base PNG", {{"quest", ".BMP"}, {"base", ".PNG"}}, 2},
      {"a base PNG is never used", {{"base", ".PNG"}}, 105},
      {"Questlet PNG wins over the Questlet BMP", {{"quest", ".PNG"}, {"quest", ".BMP"}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new World per case keeps the files of one case out of the next. The manager is shared, so
    // loadDefault must also replace what is already loaded: the third case expects 105 in a slot
    // that held 2 before.
    World world;
    write_base_sheets(world);
    for (auto [where, extension] : c.files) {
      fs::path dir = std::string(where) == "quest" ? world.questlet() : world.base();
      uint8_t grey = std::string(extension) == ".PNG" ? (dir == world.questlet() ? 1 : 3) : 2;
      write_sheet(dir / "tiles" / name(5, extension), grey);
    }
    ASSERT_TRUE(manager_.loadDefault());
    EXPECT_EQ(grey_in(5), c.grey);
    EXPECT_EQ(grey_in(4), 104) << "the other slots come from the base game";
    EXPECT_EQ(grey_in(41), 141);
  }
}

// Ts9.PNG is a decoy with grey 90: a name built without the zero would put 90 in slot 9. The base
// sheets would give 109 and 110, so 9 and 10 also show that the Questlet files were found.
TEST_F(Tilesets, NumbersBelowTenHaveALeadingZero) {
  World world;
  write_base_sheets(world);
  write_sheet(world.questlet() / "tiles" / "Ts09.PNG", 9);
  write_sheet(world.questlet() / "tiles" / "Ts10.PNG", 10);
  write_sheet(world.questlet() / "tiles" / "Ts9.PNG", 90);
  harness::LogCapture log(SDL_LOG_PRIORITY_INFO);
  ASSERT_TRUE(manager_.loadDefault());
  EXPECT_TRUE(log.contains("◻️ loading tilescreens...")) << log.text();
  EXPECT_EQ(grey_in(9), 9);
  EXPECT_EQ(grey_in(10), 10);
}

// Slot 7 has no file in the Questlet or the base game. The manager starts empty in each test, so
// -1 there means that nothing was loaded, while slot 6 shows that the sheets before the gap were.
TEST_F(Tilesets, AMissingDefaultFailsWithItsName) {
  World world;
  write_base_sheets(world);
  fs::remove(world.base() / "tiles" / "Ts07.BMP");
  harness::LogCapture log;
  EXPECT_FALSE(manager_.loadDefault());
  EXPECT_TRUE(log.contains(std::string("❌ Couldn't find tilescreen tiles/Ts07.BMP: ") + std::strerror(ENOENT)))
      << log.text();
  EXPECT_EQ(grey_in(6), 106);
  EXPECT_EQ(grey_in(7), -1);
}

TEST_F(Tilesets, AFailedLoadEmptiesTheSlot) {
  World world;
  write_sheet(world.questlet() / "tiles" / "mine.BMP", 50);
  harness::write_file(world.questlet() / "tiles" / "garbage.BMP", "not a picture at all");
  // The file outside the Questlet is a valid picture, so the refusal expected below must come from
  // its name and not from its contents.
  fs::copy_file(world.questlet() / "tiles" / "mine.BMP", world.root() / "outside.BMP");
  manager_.loadSlot(3, "tiles/mine.BMP");
  ASSERT_EQ(grey_in(3), 50);

  // The message ends with the real reason, never with an earlier call's error.
  struct Case {
    const char* name;
    std::string reason;
  } cases[] = {{"tiles/missing.BMP", std::strerror(ENOENT)},
               {"tiles/garbage.BMP", "Unsupported image format"},
               {"../outside.BMP", "refused file name"},
               {"/etc/passwd", "refused file name"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fills the slot again before each failure. Without this the -1 left by the previous case
    // would satisfy the check even if the failed load did not touch the slot.
    manager_.loadSlot(3, "tiles/mine.BMP");
    harness::LogCapture log;
    // Plants a stale SDL error. A loader that reported SDL_GetError() without a new failure from
    // SDL would log this text instead of the expected reason.
    SDL_SetError("left over from an earlier call");
    manager_.loadSlot(3, c.name);
    EXPECT_EQ(grey_in(3), -1);
    const std::string expected = std::string("❌ Couldn't find tilescreen ") + c.name + ": " + c.reason;
    bool logged = false;
    // Compares whole messages, so extra text after the reason fails the test; other log entries
    // are allowed beside the expected one.
    for (const auto& entry : log.entries()) logged |= entry.message == expected;
    EXPECT_TRUE(logged) << log.text();
  }
}

TEST_F(Tilesets, SlotsOutsideOneTo41AreRefused) {
  World world;
  write_sheet(world.questlet() / "tiles" / "mine.BMP", 50);
  // 0 and 42 are the nearest numbers outside the range at either end, and -1 would index before
  // the array. The refusal must name the number in the log.
  for (int slot : {0, 42, -1}) {
    harness::LogCapture log;
    manager_.loadSlot(slot, "tiles/mine.BMP");
    EXPECT_TRUE(log.contains(std::to_string(slot))) << log.text();
  }
  // Walks the whole array, entry 0 included, to show that no refused number was stored under
  // another slot.
  for (IOGfxSurface* surface : manager_.slots) EXPECT_EQ(surface, nullptr);
}

TEST_F(Tilesets, MemoryUseIsTheSumOverTheSheets) {
  World world;
  write_base_sheets(world);
  ASSERT_TRUE(manager_.loadDefault());
  int expected = 0;
  // Each slot is dereferenced without a null check, which relies on the assertion above that all
  // defaults were loaded.
  for (int slot = 1; slot <= TILESET_COUNT; slot++) expected += manager_.slots[slot]->getMemUsage();
  // Keeps the comparison below from passing as 0 against 0.
  EXPECT_GT(expected, 0);
  EXPECT_EQ(manager_.getMemUsage(), expected);
  manager_.unloadAll();
  EXPECT_EQ(manager_.getMemUsage(), 0);
}

TEST_F(Tilesets, EveryTruncationAndMutationOfASheetLoadsWithoutFault) {
  World world;
  for (const char* extension : {".BMP", ".PNG"}) {
    SCOPED_TRACE(extension);
    fs::path file = world.questlet() / "tiles" / (std::string("sheet") + extension);
    write_sheet(file, 77);
    std::vector<uint8_t> valid = world_test::bytes_of(file);
    std::string name = "tiles/sheet" + std::string(extension);
    harness::LogCapture quiet;
    // The condition compares before it decrements, so the body sees the full size first and 0
    // last; a 3-byte file would give 3, 2, 1, 0. The first round leaves the file whole and must
    // load as grey 77. Each later one cuts a byte off the end.
    for (std::size_t length = valid.size() + 1; length-- > 0;) {
      fs::resize_file(file, length);
      manager_.loadSlot(1, name);
      if (length == valid.size()) {
        EXPECT_EQ(grey_in(1), 77);
      }
    }
    // Each round mutates the valid bytes, not the result of the round before. No grey is checked,
    // because a changed sheet may still load or may be rejected; the test asks that loadSlot
    // returns either way.
    for (uint32_t seed = 0; seed < 200; seed++) {
      world_test::write_bytes(file, world_test::mutated(valid, seed, 8));
      manager_.loadSlot(1, name);
    }
  }
}

// A save game that reloads the defaults cannot go on without them.
TEST_F(Tilesets, AMissingDefaultAtRunTimeEndsTheProgram) {
  World world;
  write_base_sheets(world);
  fs::remove(world.base() / "tiles" / "Ts41.BMP");
  // EXPECT_EXIT runs the call in a child process, so the exit with status 1 does not end the test
  // program. The call goes through the global g_questlet, not the fixture's manager.
  EXPECT_EXIT(g_questlet.reloadDefaultTilesets(), testing::ExitedWithCode(1), "");
}

// The program itself, headless, on a data root whose base game lacks
// Ts07: start-up fails with the tileset's message and status 1.
TEST(TilesetsProgram, AMissingDefaultEndsStartUpWithStatusOne) {
  harness::TempDir root;
  fs::path game = harness::make_data_root(root.path());
  sample::write_tilesets(game, 50, 50);
  fs::remove(game / "tiles" / "Ts07.BMP");
  // The dummy drivers let SDL start without a screen or sound device. LC_ALL=C fixes the language
  // of the system error, which is compared below as literal English text.
  harness::ProgramResult result =
      harness::run_program({harness::built_program("quoddle").string(), "-r", root.str(), "-w", "-s", "-j", "-i"},
                           root.path(), {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "LC_ALL=C"});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.err.find("❌ Couldn't find tilescreen tiles/Ts07.BMP: No such file or directory\n"),
            std::string::npos)
      << result.err;
}

}  // namespace

namespace {

// The generated base game: every file start-up reads is there, in its format.
TEST(SampleWorld, HoldsTilesetsMapIndexScreensAndHardness) {
  harness::TempDir root;
  sample::write_sample_game(root.path(), fs::path(QUODDLE_SOURCE_DIR) / "tools" / "story");
  fs::path game = root.path() / "plux";
  EXPECT_EQ(fs::file_size(game / "plux.dat"), 9248u);
  EXPECT_EQ(fs::file_size(game / "hard.dat"), 2107776u);
  // The map must be a whole number of 31280-byte blocks. An empty file would meet this too, so the
  // count of loaded screens at the end is needed as well.
  EXPECT_EQ(fs::file_size(game / "map.dat") % 31280, 0u);

  // Points the path lookup at the temporary root. This has to come before the tilesets and the map
  // are loaded, since both are then named without that root.
  ASSERT_TRUE(paths_init("test", root.str().c_str(), nullptr));
  PictureDisplay display;
  g_display = &display;
  BgTilesetsManager manager;
  EXPECT_TRUE(manager.loadDefault());
  g_display = nullptr;

  EditorMap map("plux.dat", "map.dat");
  ASSERT_EQ(map.load(), 1);
  int screens = 0;
  for (int square = 1; square <= MAP_SQUARES; square++) {
    // A location of 0 marks a square without a screen, so there is nothing to load for it.
    if (map.loc_at(square) == 0) continue;
    editor_screen screen;
    harness::LogCapture log(SDL_LOG_PRIORITY_WARN);
    ASSERT_EQ(load_screen_to(map.map_dat.c_str(), map.loc_at(square), &screen), 0);
    // Checked apart from the return value, so that a screen which loads with 0 but logs this
    // warning still fails.
    EXPECT_FALSE(log.contains("holds only")) << "square " << square;
    screens++;
  }
  EXPECT_GT(screens, 0);
  paths_quit();
}

}  // namespace
