// Screen, map and world built-ins run from PluxC scripts: loading and
// building screens, the screen's tiles and hardness, the map index,
// tilesets and palette, and the world switches, with the square, position,
// slot and file names from scripts that must stay inside their tables and
// the Questlet.
#include <SDL.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "IOGfxSurfaceSW.h"
#include "QuestLet.h"
#include "bindings_world.h"
#include "editor_screen.h"
#include "game_engine.h"
#include "game_state.h"
#include "gfx.h"
#include "live_screen.h"

using bindings_test::ScriptWorld;
using harness::LogCapture;

namespace {

// The square and its record differ on purpose, so a load that took the square number for the
// record number would not find the test's tile.
constexpr int SQUARE = 5;
constexpr int RECORD = 2;

// The tile is narrowed to int16_t, so values above 32767 would not survive. Only the first square
// is set; script commands call it tile 1, while the array calls it t[0].
editor_screen screen_with_tile(int tile) {
  editor_screen s;
  s.t[0].square_full_idx0 = static_cast<int16_t>(tile);
  return s;
}

// Returns the raw palette index, not a colour. The row offset uses pitch because SDL may pad rows
// beyond the picture's width. It assumes one byte per pixel and a software surface, since the
// static_cast checks nothing, and x and y must lie inside the image.
Uint8 background_index_at(int x, int y) {
  const SDL_Surface* image = static_cast<IOGfxSurfaceSW*>(IOGFX_background)->image;
  return static_cast<const Uint8*>(image->pixels)[y * image->pitch + x];
}

// An 8-bit picture whose palette entry 1 is `c`.
void write_palette_picture(const std::filesystem::path& file, SDL_Color c) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 8, SDL_PIXELFORMAT_INDEX8);
  // A fatal assertion leaves only this helper, which must return void for it to compile; the
  // calling test carries on.
  ASSERT_NE(s, nullptr);
  // Start 1 and count 1 replace a single palette entry, so tests that look at the loaded palette
  // have to read entry 1.
  SDL_SetPaletteColors(s->format->palette, &c, 1, 1);
  ASSERT_EQ(SDL_SaveBMP(s, file.string().c_str()), 0);
  SDL_FreeSurface(s);
}

}  // namespace

TEST(ScreenBuiltins, LoadScreenReadsTheSquaresRecordAndRemembersOutdoorSquares) {
  ScriptWorld world;
  ScriptWorld::add_screen(SQUARE, RECORD, screen_with_tile(33));
  ScriptWorld::add_screen(SQUARE + 1, RECORD + 1, screen_with_tile(44));
  // The indoor flags are indexed by map square, not by screen record.
  g_questlet.map.indoor[SQUARE + 1] = 1;
  play.last_map = 1;

  *pplayer_map = SQUARE;
  world.run("load_screen();\n");
  EXPECT_EQ(cur_ed_screen.t[0].square_full_idx0, 33);
  EXPECT_EQ(play.last_map, SQUARE);

  *pplayer_map = SQUARE + 1;
  world.run("load_screen();\n");
  EXPECT_EQ(cur_ed_screen.t[0].square_full_idx0, 44);
  EXPECT_EQ(play.last_map, SQUARE) << "an indoor square is not the last outdoor one";
}

TEST(ScreenBuiltins, LoadScreenRefusesSquaresOutsideTheMap) {
  // Each pass builds a new world and plants 99 and 3 again, so an unchanged tile and last_map show
  // that this very square was refused before anything was loaded or remembered.
  for (int square : {769, INT_MAX, -1, INT_MIN}) {
    ScriptWorld world;
    ScriptWorld::add_screen(SQUARE, RECORD, screen_with_tile(33));
    play.last_map = 3;
    cur_ed_screen.t[0].square_full_idx0 = 99;
    *pplayer_map = square;
    LogCapture log;
    world.run("load_screen();\n");
    EXPECT_EQ(cur_ed_screen.t[0].square_full_idx0, 99) << square;
    EXPECT_EQ(play.last_map, 3) << square;
    EXPECT_TRUE(log.contains("❌ [PluxC] probe:3:load_screen(): invalid screen " + std::to_string(square)))
        << log.text();
  }
}

TEST(ScreenBuiltins, DrawScreenStopsOnlyScriptsTheBuildKills) {
  struct Case {
    int owner;
    bool goes_on;
  };
  for (const Case c : {Case{0, false}, Case{1000, true}}) {
    ScriptWorld world;
    ScriptWorld::add_screen(SQUARE, RECORD, screen_with_tile(1));
    *pplayer_map = SQUARE;
    // The marker is set before the run because the script's assignment may never be reached: with
    // owner 0 the script ends inside draw_screen() and the marker stays, with owner 1000 it goes
    // on and stores 5.
    ScriptWorld::set_r(ScriptWorld::RESULT_UNSET);
    const int slot = world.run("draw_screen();\n&r = 5;\n", c.owner);
    EXPECT_EQ(ScriptWorld::r(), c.goes_on ? 5 : ScriptWorld::RESULT_UNSET) << c.owner;
    EXPECT_EQ(scripting_slot(slot) != nullptr, c.goes_on) << c.owner;
  }
}

TEST(ScreenBuiltins, ForceVisionKeepsItsScriptAliveThroughTheBuild) {
  ScriptWorld world;
  ScriptWorld::add_screen(SQUARE, RECORD, screen_with_tile(1));
  *pplayer_map = SQUARE;
  ScriptWorld::set_r(ScriptWorld::RESULT_UNSET);
  const int slot = world.run("force_vision(2);\n&r = 6;\n");
  EXPECT_EQ(ScriptWorld::r(), 6) << "not suspended";
  const scriptinfo* info = scripting_slot(slot);
  // Fatal, because the next check dereferences the pointer; a script killed by the build would
  // leave its slot null.
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->sprite, SCRIPT_SPRITE_PERSISTENT);
}

TEST(ScreenBuiltins, DrawHardMapRebuildsTheHardnessFromTheTiles) {
  ScriptWorld world;
  // No tile in this world gives hardness at that spot, so the planted 9 only disappears if the
  // rebuild overwrites old values instead of adding to them.
  screen_hitmap[10][10] = 9;
  LogCapture log;
  world.run("draw_hard_map();\n");
  EXPECT_EQ(screen_hitmap[10][10], 0);
  EXPECT_TRUE(log.contains("🗾 Drawing hard map..")) << log.text();
}

TEST(ScreenBuiltins, FillScreenTakesEntryZeroForIndicesOutsideThePalette) {
  struct Case {
    int index;
    Uint8 expected;
  };
  ScriptWorld world;
  ASSERT_EQ(IOGFX_background->fill_screen(9, GFX_ref_pal), 0);
  // The order matters: both out-of-range indices follow a non-zero fill, so reading 0 proves that
  // a fill took place. Zero also rules out truncation to a byte, which would turn 300 into 44 and
  // -1 into 255.
  for (const Case c : {Case{5, 5}, Case{300, 0}, Case{255, 255}, Case{-1, 0}}) {
    world.run("fill_screen(" + std::to_string(c.index) + ");\n");
    EXPECT_EQ(background_index_at(100, 100), c.expected) << c.index;
  }
}

TEST(ScreenBuiltins, MapTileAndMapHardTileStayInsideTheScreen) {
  struct Case {
    const char* call;
    int expected;  // the result, found as 77
  };
  // All rows share one world and run in order. The last one expects 40 because the row before it
  // stored 40. A bad square leaves the result at 77, while a bad value on a good square changes
  // nothing and returns the current one. Zero is a real value: map_tile(2, 0) replaces the 9.
  const Case cases[] = {
      {"map_tile(97, 5)", 77},      {"map_tile(0, 5)", 77},       {"map_tile(1, 5344)", 12},
      {"map_tile(1, -1)", 12},      {"map_tile(96, 5343)", 5343}, {"map_tile(2, 0)", 0},
      {"map_hard_tile(0, 5)", 77},  {"map_hard_tile(97, 5)", 77}, {"map_hard_tile(3, 0)", 0},
      {"map_hard_tile(3, 40)", 40}, {"map_hard_tile(3, -1)", 40},
  };
  ScriptWorld world;
  cur_ed_screen.t[0].square_full_idx0 = 12;
  cur_ed_screen.t[1].square_full_idx0 = 9;
  for (const Case& c : cases) EXPECT_EQ(world.result_of(c.call, 0, 77), c.expected) << c.call;
  EXPECT_EQ(cur_ed_screen.t[0].square_full_idx0, 12);
  EXPECT_EQ(cur_ed_screen.t[95].square_full_idx0, 5343);
  EXPECT_EQ(cur_ed_screen.t[1].square_full_idx0, 0);
  EXPECT_EQ(cur_ed_screen.t[2].althard, 40);
  // Square 97 would land here if the upper bound were off by one, since square n is stored at t[n
  // - 1].
  EXPECT_EQ(cur_ed_screen.t[96].square_full_idx0, 0) << "the kept entry after the screen's squares";

  LogCapture log;
  world.result_of("map_tile(1, 5344)");
  EXPECT_TRUE(log.contains("🏞️ [PluxC] probe:3:map_tile: pxc_map_tile: invalid tile index '5344'")) << log.text();
}

TEST(ScreenBuiltins, ScreenlockUnderBothRuleSets) {
  struct Case {
    int version;
    int value;
    int result;  // found as 77
    int lock;    // the lock was 1 before
  };
  // Under 108 the call returns the resulting lock and ignores values other than 0 and 1, so 2
  // leaves the lock at 1 and returns 1. Under 107 the value is stored as given, so 2 becomes the
  // lock, and the result stays untouched at 77.
  const Case cases[] = {
      {108, 2, 1, 1}, {108, 0, 0, 0}, {108, 1, 1, 1}, {108, -1, 1, 1}, {107, 2, 77, 2}, {107, 0, 77, 0},
  };
  for (const Case& c : cases) {
    ScriptWorld world(c.version);
    screenlock = 1;
    EXPECT_EQ(world.result_of("screenlock(" + std::to_string(c.value) + ")", 0, 77), c.result)
        << c.version << " " << c.value;
    EXPECT_EQ(screenlock, c.lock) << c.version << " " << c.value;
  }
}

TEST(ScreenBuiltins, WorldSwitches) {
  ScriptWorld world;
  world.run("plux_can_walk_off_screen(1);\nset_smooth_follow(1);\n");
  EXPECT_EQ(walk_off_screen, 1);
  EXPECT_EQ(smooth_follow, 1);
  world.run("set_smooth_follow(5);\n");
  EXPECT_EQ(smooth_follow, 1) << "only 0 and 1 are taken";
  world.run("set_smooth_follow(0);\nplux_can_walk_off_screen(0);\n");
  EXPECT_EQ(smooth_follow, 0);
  EXPECT_EQ(walk_off_screen, 0);
}

TEST(ScreenBuiltins, LoadMapAdoptsAnotherIndexOfTheQuestlet) {
  ScriptWorld world;
  // The constructor takes the index file first and the map file second; load_map() in the script
  // takes them the other way round.
  EditorMap other("other.dat", "other_map.dat");
  other.loc[3] = 7;
  other.indoor[3] = 1;
  ASSERT_TRUE(other.save());
  world.run("load_map(\"other_map.dat\", \"other.dat\");\n");
  EXPECT_EQ(g_questlet.map.plux_dat, "other.dat");
  EXPECT_EQ(g_questlet.map.map_dat, "other_map.dat");
  EXPECT_EQ(g_questlet.map.loc[3], 7);
  EXPECT_EQ(g_questlet.map.indoor[3], 1);
}

TEST(ScreenBuiltins, LoadMapReadsNothingOutsideTheQuestlet) {
  ScriptWorld world;
  // Every byte is 1, so an entry read from this file could not be mistaken for the zeros expected
  // below.
  harness::write_file(world.base().parent_path() / "outside.dat", std::string(10000, '\x01'));
  LogCapture log;
  world.run("load_map(\"map.dat\", \"../outside.dat\");\n");
  // Squares count from 1, so the loop includes MAP_SQUARES itself.
  for (int square = 1; square <= MAP_SQUARES; square++) ASSERT_EQ(g_questlet.map.loc[square], 0) << square;
  EXPECT_TRUE(log.contains("../outside.dat")) << "the refused name is logged\n" << log.text();
}

TEST(ScreenBuiltins, LoadTileFillsTheSlotAndKeepsTheName) {
  ScriptWorld world;
  write_palette_picture(world.base() / "tiles" / "mine.bmp", SDL_Color{1, 2, 3, 255});
  world.run("load_tile(\"tiles/mine.bmp\", 7);\n");
  EXPECT_NE(g_questlet.bgTilesets.slots[7], nullptr);
  EXPECT_STREQ(play.tile[7].file, "tiles/mine.bmp");

  // Longer than the name field, and no such picture is written here, so the name is kept whether
  // or not a tileset could be loaded.
  const std::string long_name(70, 'a');
  world.run("load_tile(\"" + long_name + "\", 8);\n");
  EXPECT_EQ(std::string(play.tile[8].file), long_name.substr(0, sizeof play.tile[8].file - 1))
      << "cut to the field, still ended";

  // The picture exists and loaded into slot 7 above, so these refusals can only come from the slot
  // number.
  for (int slot : {0, 42, -1}) {
    LogCapture log;
    world.run("load_tile(\"tiles/mine.bmp\", " + std::to_string(slot) + ");\n");
    EXPECT_TRUE(log.contains("🏞️ [PluxC] probe:3:load_tile: pxc_load_tile: invalid tileset index '" +
                             std::to_string(slot) + "'"))
        << log.text();
  }
  EXPECT_EQ(play.tile[0].file[0], '\0');
}

TEST(ScreenBuiltins, LoadPaletteTakesThePicturesColoursOrKeepsThePhysicalOnes) {
  ScriptWorld world;
  write_palette_picture(world.base() / "pal.bmp", SDL_Color{10, 20, 30, 255});
  world.run("load_palette(\"pal.bmp\");\n");
  EXPECT_EQ(GFX_ref_pal[1].r, 10);
  EXPECT_EQ(GFX_ref_pal[1].g, 20);
  EXPECT_EQ(GFX_ref_pal[1].b, 30);
  EXPECT_STREQ(play.palette, "pal.bmp");

  LogCapture log;
  // SDL keeps its last error until it is replaced or cleared, so a stale message could be reported
  // for the missing file. The log must give the system's text for ENOENT instead.
  SDL_SetError("Invalid audio device ID");  // an earlier call's error must not be the reason
  world.run("load_palette(\"missing.bmp\");\n");
  EXPECT_TRUE(
      log.contains(std::string("🏞️ [PluxC] Couldn't load palette from 'missing.bmp': ") + std::strerror(ENOENT)))
      << log.text();
  EXPECT_STREQ(play.palette, "missing.bmp") << "kept even after a failure";
  // Still the red value from pal.bmp: the failed load replaces the remembered name but not the
  // reference colours.
  EXPECT_EQ(GFX_ref_pal[1].r, 10);
}

TEST(ScreenBuiltins, SequenceLinesAndPreloadsFromScripts) {
  ScriptWorld world;
  LogCapture log;
  // Only 5000 has its refusal checked in the log; -3 and 5 merely have to run through.
  world.run("init(\"SET_FRAME_DELAY 5 1 100\");\npreload_seq(5000);\npreload_seq(-3);\npreload_seq(5);\n");
  EXPECT_TRUE(log.contains("Set delay.  5 1 100")) << log.text();
  EXPECT_TRUE(log.contains("invalid sequence 5000")) << log.text();
}
