// The generated sample base game and its Lua Questlet, read back with the
// engine's own loaders: tilesets and pictures, sequences, hardness, map index
// and screens with their cross-references, sounds, music and scripts, the
// story's built-in calls against the built-in table; start-up and a headless
// run without a missing name; the generator's determinism and failure
// handling; and the fixture builders the other tests use.
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "AppAmbrel.h"
#include "BgTilesetsManager.h"
#include "EditorMap.h"
#include "bgm.h"
#include "editor_screen.h"
#include "fixtures.h"
#include "game_state.h"
#include "gfx.h"
#include "gfx_sprites.h"
#include "hardness_tiles.h"
#include "harness.h"
#include "live_sprites_manager.h"
#include "paths.h"
#include "pluxc.h"
#include "pluxc_bindings.h"
#include "pluxini.h"
#include "pluxlua.h"
#include "sample_art.h"
#include "sample_audio.h"
#include "sample_game.h"
#include "sample_play.h"
#include "sample_questlet.h"
#include "sample_sequences.h"
#include "sample_world.h"
#include "scripting.h"

namespace {

namespace fs = std::filesystem;

// Tests read the scripts from the source tree, so generated files can be compared with what they
// were made from.
fs::path story_dir() { return fs::path(QUODDLE_SOURCE_DIR) / "tools" / "story"; }

std::string contents(const fs::path& file) { return harness::read_file(file); }

// Every regular file under `dir`, by relative name, with its bytes.
std::map<std::string, std::string> tree(const fs::path& dir) {
  // Names are relative so that trees in two different temporary directories compare equal.
  // Directories are not recorded, so an empty one leaves no trace in the result.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), dir).string()] = contents(entry.path());
  return files;
}

// SDL's priorities rise with severity, so errors and critical messages count here and warnings do
// not.
bool has_error(const harness::LogCapture& log) {
  for (const auto& entry : log.entries())
    if (entry.priority >= SDL_LOG_PRIORITY_ERROR) return true;
  return false;
}

// Each test gets its own freshly generated sample in a temporary root, with the paths opened on it
// and no Questlet chosen. A test that wants the Questlet calls paths_quit and then paths_init
// again with its directory.
class SampleGame : public ::testing::Test {
 protected:
  void SetUp() override {
    sample::write_sample_game(root_.path(), story_dir());
    ASSERT_TRUE(paths_init("test", root_.str().c_str(), nullptr));
  }
  void TearDown() override {
    // Reverse of the order in load_sequences: sequences, then graphics, then paths. It also runs
    // after tests that started neither graphics nor sequences, so the quit functions have to cope
    // with parts that were not started.
    pluxini_quit();
    gfx_quit();
    paths_quit();
  }
  // A failed ASSERT returns from this helper only; the calling test goes on with its next line.
  void start_graphics() { ASSERT_EQ(gfx_init(true, true, "Tiles/Splash.bmp"), 0); }
  // The sequence tables as start-up leaves them.
  void load_sequences() {
    start_graphics();
    pluxini_init(1000);
    load_batch(false);
  }
  fs::path game() const { return root_.path() / "plux"; }

  harness::TempDir root_;
};

TEST_F(SampleGame, TilesetsLoadAndShareOnePalette) {
  harness::LogCapture log(SDL_LOG_PRIORITY_WARN);
  start_graphics();
  BgTilesetsManager tilesets;
  ASSERT_TRUE(tilesets.loadDefault()) << log.text();
  // Holds the raw pixels of each sheet. Equal sheets would collapse into one entry, so the final
  // size tells how many sheets differ.
  std::set<std::string> distinct;
  // Slots are numbered from 1, so the last one is TILESET_COUNT itself.
  for (int sheet = 1; sheet <= TILESET_COUNT; sheet++) {
    ASSERT_NE(tilesets.slots[sheet], nullptr) << "Ts" << sheet;
    EXPECT_EQ(tilesets.slots[sheet]->w, 600) << "Ts" << sheet;
    EXPECT_EQ(tilesets.slots[sheet]->h, 400) << "Ts" << sheet;
    // Numbers below ten get a leading zero: sheet 7 is Ts07.bmp and sheet 12 is Ts12.bmp.
    std::string name = std::string("Ts") + (sheet < 10 ? "0" : "") + std::to_string(sheet) + ".bmp";
    // Reads the file again with plain SDL, to check the stored palette and indices and not the
    // engine's surface.
    SDL_Surface* picture = SDL_LoadBMP((game() / "tiles" / name).c_str());
    ASSERT_NE(picture, nullptr) << name;
    ASSERT_EQ(picture->format->BitsPerPixel, 8) << name;
    const SDL_Color* colours = picture->format->palette->colors;
    for (int i = 0; i < 256; i++) {
      SDL_Color want = sample::game_palette()[i];
      ASSERT_TRUE(colours[i].r == want.r && colours[i].g == want.g && colours[i].b == want.b) << name << " entry " << i;
    }
    // The length is given explicitly because a pixel of index 0 would otherwise end the string. At
    // 600 by 400 with one byte a pixel this is 240000 bytes.
    distinct.insert(std::string(static_cast<const char*>(picture->pixels), picture->pitch * picture->h));
    SDL_FreeSurface(picture);
  }
  EXPECT_EQ(distinct.size(), 41u) << "every tileset is its own";
  // Searched for by its text, because has_error would let the same message pass if it were only a
  // warning.
  EXPECT_FALSE(log.contains("Failed to load default palette")) << log.text();
  EXPECT_FALSE(has_error(log)) << log.text();
}

// Palette entry at (x, y) of an 8-bit picture.
uint8_t index_at(SDL_Surface* picture, int x, int y) {
  return static_cast<const uint8_t*>(picture->pixels)[y * picture->pitch + x];
}

TEST_F(SampleGame, TilesShowOnlyTheirArtAndNoNumbers) {
  for (int sheet : {1, 2, 8, 10, 14, 19, 41}) {
    std::string name = std::string("Ts") + (sheet < 10 ? "0" : "") + std::to_string(sheet) + ".bmp";
    SDL_Surface* picture = SDL_LoadBMP((game() / "tiles" / name).c_str());
    ASSERT_NE(picture, nullptr) << name;
    int differing = 0;
    // Squares lie twelve to a row, 50 pixels each way. Square 14 is column 2 of row 1, so its top
    // left pixel is at (100, 50). Differences are counted, not asserted one by one, so a bad sheet
    // gives one message.
    for (int square = 0; square < sample::SQUARES_DRAWN; square++)
      for (int y = 0; y < 50; y++)
        for (int x = 0; x < 50; x++)
          differing +=
              index_at(picture, square % 12 * 50 + x, square / 12 * 50 + y) != sample::tile_pixel(sheet, square, x, y);
    EXPECT_EQ(differing, 0) << name << ": pixels that are not the tile's own art";
    SDL_FreeSurface(picture);
  }
}

// The pictures the inventory and the choice menu draw over other pictures:
// the cursor and the marks keep the item visible, the menu's pieces back
// the whole text area, and the gauge's pieces meet around the magic icon.
TEST_F(SampleGame, OverlaysFitWhatTheyAreDrawnOver) {
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The result may
  // therefore be null, and each caller has to check it.
  auto picture = [&](const char* file) {
    SDL_Surface* p = SDL_LoadBMP((game() / "graphics" / "status" / file).c_str());
    EXPECT_NE(p, nullptr) << file;
    return p;
  };
  for (const char* file : {"inv-02.bmp", "inv-03.bmp", "inv-04.bmp", "inv-05.bmp"}) {
    SDL_Surface* p = picture(file);
    if (p == nullptr) continue;
    // One point stands for the rim, on the left edge halfway down, and one for the middle. White
    // ink is what counts as see-through.
    EXPECT_NE(index_at(p, 0, p->h / 2), sample::INK_WHITE) << file << ": an inked rim";
    EXPECT_EQ(index_at(p, p->w / 2, p->h / 2), sample::INK_WHITE) << file << ": a see-through middle";
    SDL_FreeSurface(p);
  }

  // Where the renderer puts the pieces of sequence 30.
  struct Piece {
    const char* file;
    // Top left corner on the screen. Subtracting it turns a screen point into a point of the
    // picture.
    int x, y;
  };
  const Piece pieces[] = {{"menu-02.bmp", 48, 44}, {"menu-03.bmp", 217, 86}, {"menu-04.bmp", 397, 45}};
  std::vector<SDL_Surface*> loaded;
  // A picture that failed to load is pushed as null too, so that loaded[i] still belongs to
  // pieces[i].
  for (const Piece& piece : pieces) loaded.push_back(picture(piece.file));
  // Tells whether some piece covers a screen point with ink. For (126, 94) the first piece is
  // asked at (78, 50), since it starts at (48, 44). The bounds are tested before index_at, which
  // does no checking, and a white pixel passes the question on to the next piece.
  auto backed = [&](int x, int y) {
    for (std::size_t i = 0; i < loaded.size(); i++) {
      SDL_Surface* p = loaded[i];
      int px = x - pieces[i].x, py = y - pieces[i].y;
      if (p != nullptr && px >= 0 && py >= 0 && px < p->w && py < p->h && index_at(p, px, py) != sample::INK_WHITE)
        return true;
    }
    return false;
  };
  // Samples every third pixel both ways, 120 columns by 114 rows. Counting the bare points gives
  // one failure with its extent, not thousands.
  int bare = 0;
  // The options' box (184..463 x 94..435) and the arrows beside it.
  for (int y = 94; y < 435; y += 3)
    for (int x = 126; x < 486; x += 3) bare += !backed(x, y);
  EXPECT_EQ(bare, 0) << "points of the menu drawn straight over the scene";
  // A piece that did not load is null here, which SDL_FreeSurface ignores.
  for (SDL_Surface* p : loaded) SDL_FreeSurface(p);

  SDL_Surface* vertical = picture("bar-06.bmp");
  SDL_Surface* horizontal = picture("bar-07.bmp");
  ASSERT_TRUE(vertical != nullptr && horizontal != nullptr);
  // Left piece from y 411 down to the bottom piece at 466; top piece from x
  // 149 across to the right piece at 215.
  EXPECT_EQ(vertical->h, 466 - 411);
  // The horizontal piece reaches to the far edge of the right piece, which starts at 215 and is as
  // wide as the vertical one. With a width of 10 that makes 215 + 10 - 149 = 76.
  EXPECT_EQ(horizontal->w, 215 + vertical->w - 149);
  // Integer division: a height of 55 gives a limit of 13, so the piece may be at most 12 wide.
  EXPECT_LT(vertical->w, vertical->h / 4) << "the vertical piece is upright";
  EXPECT_LT(horizontal->h, horizontal->w / 4) << "the horizontal piece lies flat";
  SDL_FreeSurface(vertical);
  SDL_FreeSurface(horizontal);
}

TEST_F(SampleGame, PaletteKeepsBlackWhiteAndNearWhite) {
  const auto& palette = sample::game_palette();
  // SDL_Color has no comparison operator. A vector of ints can be compared, and prints readable
  // numbers when a check fails.
  auto rgb = [](SDL_Color c) { return std::vector<int>{c.r, c.g, c.b}; };
  EXPECT_EQ(rgb(palette[0]), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(rgb(palette[255]), (std::vector<int>{255, 255, 255}));
  EXPECT_GE(palette[sample::INK_NEAR_WHITE].r, 240);
  // Pure white may stand in entry 255 only. Entries 0 and 255 are left out because they are
  // checked exactly above.
  for (int i = 1; i < 255; i++)
    EXPECT_FALSE(palette[i].r == 255 && palette[i].g == 255 && palette[i].b == 255) << "entry " << i << " is white";
}

TEST_F(SampleGame, FullScreenPicturesAndTheSecondPalette) {
  struct Case {
    const char* file;
    int w, h;
    // Whether the picture must carry the game's palette. When false, the palettes must differ in
    // at least one of the compared entries.
    bool game_palette;
  };
  for (const Case& c :
       {Case{"splash.bmp", 640, 480, true}, Case{"title.bmp", 640, 480, true}, Case{"dusk.bmp", 64, 64, false}}) {
    SDL_Surface* picture = SDL_LoadBMP((game() / "tiles" / c.file).c_str());
    ASSERT_NE(picture, nullptr) << c.file;
    EXPECT_EQ(picture->w, c.w) << c.file;
    EXPECT_EQ(picture->h, c.h) << c.file;
    ASSERT_NE(picture->format->palette, nullptr) << c.file;
    // Compares entries 1 to 254. Black and white at the two ends are left out, so a palette that
    // shares only those with the game's still counts as different.
    bool same = std::equal(sample::game_palette().begin() + 1, sample::game_palette().end() - 1,
                           picture->format->palette->colors + 1,
                           [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; });
    EXPECT_EQ(same, c.game_palette) << c.file;
    SDL_FreeSurface(picture);
  }
}

// Full-screen pictures come from the Questlet directory alone, so each
// Questlet holds every picture its own scripts copy to the screen.
TEST_F(SampleGame, EveryPictureAStoryCopiesIsInItsQuestlet) {
  struct Story {
    const char* questlet;
    fs::path scripts;
    std::vector<std::string> files;
  };
  const Story stories[] = {{"plux", story_dir(), sample::story_files()},
                           {sample::DEMOLET, story_dir() / sample::DEMOLET, sample::demolet_story_files()}};
  // The log is opened after graphics have started, so messages from starting them do not count
  // against the pictures.
  start_graphics();
  harness::LogCapture log(SDL_LOG_PRIORITY_WARN);
  int copied = 0;
  for (const Story& story : stories) {
    // The paths are closed and opened again for each story, so a picture is looked for with that
    // story's own Questlet as the current one.
    paths_quit();
    ASSERT_TRUE(paths_init("test", root_.str().c_str(), (root_ / story.questlet).c_str()));
    for (const std::string& file : story.files) {
      const std::string text = contents(story.scripts / file);
      const std::string call = "copy_bmp_to_screen(\"";
      // Walks through every occurrence of the call in the text. The search resumes one character
      // after the last hit, so it moves forward each time.
      for (std::size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
        std::size_t start = at + call.size();
        // The name runs from the opening quote, which is part of the search text, to the next
        // quote.
        std::string name = text.substr(start, text.find('"', start) - start);
        // A Lua string spells its backslash twice; PluxC takes it as written.
        if (file.ends_with(".lua"))
          for (std::size_t slash = name.find("\\\\"); slash != std::string::npos; slash = name.find("\\\\", slash + 1))
            name.erase(slash, 1);
        copy_bmp(name.c_str());
        // The log gathers over the whole test, so after one bad picture the later checks fail too.
        // The first message names the culprit.
        EXPECT_FALSE(has_error(log)) << story.questlet << " " << file << ": " << name << "\n" << log.text();
        copied++;
      }
    }
  }
  // Keeps the test from passing on nothing, for instance if the spelling of the call changed and
  // no match were found.
  EXPECT_GE(copied, 2);
}

TEST_F(SampleGame, EveryDeclaredSequenceLoadsWithoutError) {
  harness::LogCapture log(SDL_LOG_PRIORITY_WARN);
  load_sequences();
  std::vector<int> numbers = sample::sample_sequence_numbers();
  for (int n : numbers) {
    // An ASSERT, because the frames of an inactive sequence say nothing useful. The frame number
    // is read only after check_seq_status has been called, here and in the next test.
    ASSERT_TRUE(seq[n].is_active) << "sequence " << n;
    check_seq_status(n);
    EXPECT_GT(seq[n].frame[1], 0) << "sequence " << n;
  }
  // The opposite direction: a sequence that is active but missing from the declared list is a
  // failure too. Together the two loops demand that both sets are the same.
  for (int n = 1; n < GFX_MAX_SEQUENCES; n++)
    if (seq[n].is_active) {
      EXPECT_TRUE(std::count(numbers.begin(), numbers.end(), n)) << "undeclared " << n;
    }
  EXPECT_FALSE(has_error(log)) << log.text();
}

TEST_F(SampleGame, EngineSequencesHaveTheFramesTheEngineShows) {
  struct Case {
    // A range of sequence numbers, both ends included, and the least length wanted.
    int first, last, frames;
  };
  const Case cases[] = {{2, 2, 1},      {11, 19, 1},    {101, 109, 4}, {164, 165, 3}, {180, 180, 7},
                        {181, 185, 11}, {442, 442, 11}, {187, 189, 1}, {190, 190, 3}, {451, 451, 3},
                        {311, 319, 3},  {423, 423, 10}, {30, 30, 4},   {456, 457, 7}, {71, 79, 1}};
  load_sequences();
  for (const Case& c : cases)
    for (int n = c.first; n <= c.last; n++) {
      if (n % 10 == 5 && c.first != c.last && n != 75) continue;  // no direction 5 in a family
      check_seq_status(n);
      // A lower bound: a sequence may hold more frames than the table asks for.
      EXPECT_GE(seq[n].len, c.frames) << "sequence " << n;
    }
  // Each way of writing a line must occur at least once in the generated file. The spaces belong
  // to the search text, and the last two forms want a path with each kind of slash.
  std::string ini = contents(game() / "plux.ini");
  for (const char* form : {"LOAD_SEQUENCE_NOW ", " BLACK", " LEFTALIGN", " NOTANIM", "SET_SPRITE_INFO ",
                           "SET_FRAME_SPECIAL ", "SET_FRAME_DELAY ", "SET_FRAME_FRAME ", "graphics\\", "graphics/"})
    EXPECT_NE(ini.find(form), std::string::npos) << form;
  EXPECT_TRUE(fs::exists(game() / "graphics" / "slime" / "dir.ff"));
  // The status bar's pieces: borders 20 x 400, the bar 640 x 80.
  EXPECT_EQ(k[seq[180].frame[1]].box.right, 20);
  EXPECT_EQ(k[seq[180].frame[1]].box.bottom, 400);
  EXPECT_EQ(k[seq[180].frame[3]].box.right, 640);
  EXPECT_EQ(k[seq[180].frame[3]].box.bottom, 80);
  EXPECT_EQ(k[seq[423].frame[1]].box.right, 600);
}

// The block a tile of `screen` uses, as the engine's realhard picks it.
int block_of(const editor_screen_tilerefs& t) {
  return t.althard > 0 ? t.althard : hmap.btile_default[t.square_full_idx0];
}

// One pixel of value 0 makes the block passable, and the search stops there. Any other value
// counts as hard, not just 1.
bool whole_block_hard(int block) {
  for (int x = 0; x < 50; x++)
    for (int y = 0; y < 50; y++)
      if (hmap.htile[block].hm[x][y] == 0) return false;
  return true;
}

TEST_F(SampleGame, ScreensAndTheirCrossReferences) {
  harness::LogCapture log(SDL_LOG_PRIORITY_WARN);
  load_sequences();
  // Must come before the walk over the map, because block_of and whole_block_hard read the
  // hardness it loads.
  load_hard();
  EditorMap map("plux.dat", "map.dat");
  // The two loaders report success differently: load gives 1, while load_screen_to further down
  // gives 0.
  ASSERT_EQ(map.load(), 1);
  BgTilesetsManager tilesets;
  ASSERT_TRUE(tilesets.loadDefault());
  // Built by a lambda called on the spot so that the set can be const. It holds names without
  // extension, so lraise.d is entered as "lraise", the way screens and sprites refer to scripts.
  // The lookups below are case-sensitive.
  const std::set<std::string> story = [&] {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(game() / "story")) names.insert(entry.path().stem().string());
    return names;
  }();
  int screens = 0, indoor = 0, warps = 0;
  bool water = false, fire = false;
  for (int square = 1; square <= MAP_SQUARES; square++) {
    // A location of 0 means that the square has no screen.
    if (map.loc_at(square) == 0) continue;
    screens++;
    indoor += map.indoor_at(square);
    editor_screen screen;
    ASSERT_EQ(load_screen_to(map.map_dat.c_str(), map.loc_at(square), &screen), 0) << "square " << square;
    EXPECT_NE(map.music_at(square), 0) << "square " << square;
    EXPECT_TRUE(fs::exists(game() / "sound" / (std::to_string(map.music_at(square)) + ".ogg")));
    // The script is a character array, so a zero first character means that none is set.
    if (screen.script[0] != 0) {
      EXPECT_TRUE(story.count(screen.script)) << screen.script;
    }
    for (int d = 0; d < SCREEN_TILES; d++) {
      // A tile number holds sheet and square together: 130 / 128 is 1, which is slot 2 as slots
      // start at 1, and 130 % 128 is square 2. The bounds are asserted first because the number is
      // used as an index right after.
      int tile = screen.t[d].square_full_idx0;
      ASSERT_GE(tile, 0);
      ASSERT_LT(tile / 128, TILESET_COUNT);
      EXPECT_NE(tilesets.slots[tile / 128 + 1], nullptr) << "tile " << tile;
      EXPECT_LT(tile % 128, sample::SQUARES_DRAWN) << "tile " << tile << " lies outside its sheet";
      // 896 is 7 * 128, so this range is sheet 8; 2304 below is 18 * 128, which is sheet 19. Both
      // must be used somewhere on the map.
      water |= tile >= 896 && tile < 1024;
      fire |= tile >= 2304 && tile < 2432;
    }
    // Each edge that a walker can cross leads to a square with a screen.
    struct Edge {
      int neighbour;
      // The tile index where the edge begins and the distance to the next tile along it.
      int first, step;
      int count;
    };
    // The map is 32 squares wide and a screen is 12 tiles by 8. The top row is tiles 0 to 11, the
    // bottom row 84 to 95, the left column 0, 12 and so on to 84, and the right column 11, 23 and
    // so on to 95.
    const Edge edges[] = {
        {square - 32, 0, 1, 12}, {square + 32, 84, 1, 12}, {square - 1, 0, 12, 8}, {square + 1, 11, 12, 8}};
    for (const Edge& e : edges) {
      bool open = false;
      // One tile that is not wholly hard is enough to open the edge, since even a partly hard
      // block leaves pixels that can be walked on.
      for (int i = 0; i < e.count; i++) open |= !whole_block_hard(block_of(screen.t[e.first + i * e.step]));
      if (open) {
        EXPECT_NE(map.loc_at(e.neighbour), 0) << "square " << square << " opens onto " << e.neighbour;
      }
    }
    for (int j = SCREEN_FIRST_SPRITE; j <= SCREEN_LAST_SPRITE; j++) {
      const editor_sprite& s = screen.sprite[j];
      if (!s.active) continue;
      EXPECT_TRUE(seq[s.seq].is_active) << "square " << square << " sprite " << j << " sequence " << s.seq;
      // A que of 0 means that none is set, and y is compared in its place.
      EXPECT_LT(s.que != 0 ? s.que : s.y, 22000) << "square " << square << " sprite " << j;
      if (s.script[0] != 0) {
        EXPECT_TRUE(story.count(s.script)) << s.script;
      }
      // Both ends of a warp matter: it is counted for the total below, and its target must be a
      // square with a screen.
      if (s.is_warp) {
        warps++;
        EXPECT_NE(map.loc_at(s.warp_map), 0) << "warp to " << s.warp_map;
      }
    }
  }
  // Exact totals, so adding a screen or a warp to the sample means changing these numbers as well.
  EXPECT_EQ(screens, 5);
  EXPECT_EQ(indoor, 1);
  EXPECT_EQ(warps, 2);
  EXPECT_TRUE(water && fire);
  EXPECT_FALSE(has_error(log)) << log.text();
}

TEST_F(SampleGame, TheFirstScreenHoldsEveryKindOfSprite) {
  EditorMap map("plux.dat", "map.dat");
  ASSERT_EQ(map.load(), 1);
  editor_screen screen;
  ASSERT_EQ(load_screen_to(map.map_dat.c_str(), map.loc_at(sample::SQUARE_START), &screen), 0);
  std::set<int> types;
  // Each flag is raised by at least one active sprite or, for althard, by one tile; no single
  // sprite has to meet them all.
  bool vision = false, looping = false, pickup = false, talker = false, althard = false;
  for (const editor_sprite& s : screen.sprite) {
    if (!s.active) continue;
    types.insert(s.type);
    vision |= s.vision == 1;
    // A sound on a warp does not count here, so some sprite that is no warp must carry one.
    looping |= s.sound != 0 && !s.is_warp;
    pickup |= s.touch_damage == -1 && s.script[0] != 0;
    talker |= s.brain == 16 && s.script[0] != 0;
  }
  for (const auto& t : screen.t) althard |= t.althard > 0;
  // Set equality works both ways: types 0, 1 and 2 must each occur, and no other type may.
  EXPECT_EQ(types, (std::set<int>{0, 1, 2}));
  EXPECT_TRUE(vision && looping && pickup && talker && althard);
  EXPECT_STREQ(screen.script, "vale");
}

TEST_F(SampleGame, EverySoundOpensInLibsndfileAndEverySlotIsLoaded) {
  for (const auto& entry : fs::directory_iterator(game() / "sound")) {
    std::string ext = entry.path().extension().string();
    // Other files in the directory are passed over, as only these two kinds are opened here.
    if (ext != ".wav" && ext != ".ogg") continue;
    // libsndfile wants the structure zeroed before a file is opened for reading.
    SF_INFO info{};
    SNDFILE* f = sf_open(entry.path().c_str(), SFM_READ, &info);
    // With no file handle, sf_strerror reports why the last open failed.
    ASSERT_NE(f, nullptr) << entry.path() << ": " << sf_strerror(nullptr);
    EXPECT_GT(info.frames, 0) << entry.path();
    sf_close(f);
  }
  // main.c's lines of the form: load_sound("file", slot);
  std::istringstream main_script(contents(game() / "story" / "main.c"));
  std::set<int> slots;
  const std::string call = "load_sound(\"";
  // Takes at most one call from a line. For load_sound("a.wav", 5); the name is a.wav, and the
  // text after the comma is " 5);". stoi skips the blank and stops at the bracket, giving slot 5.
  for (std::string line; std::getline(main_script, line);) {
    std::size_t at = line.find(call);
    if (at == std::string::npos) continue;
    std::size_t name_end = line.find('"', at + call.size());
    ASSERT_NE(name_end, std::string::npos) << line;
    std::string file = line.substr(at + call.size(), name_end - at - call.size());
    EXPECT_TRUE(fs::exists(game() / "sound" / file)) << file;
    slots.insert(std::stoi(line.substr(line.find(',', name_end) + 1)));
  }
  // These slots must be among those loaded; main.c may load others besides.
  for (int slot : {2, 3, 4, 5, 7, 9, 11, 13, 14, 15, 16, 17, 18, 19, 22, sample::SOUND_SWING, sample::SOUND_DOOR,
                   sample::SOUND_PICKUP, sample::SOUND_FOUNTAIN})
    EXPECT_TRUE(slots.count(slot)) << "slot " << slot;
}

TEST_F(SampleGame, ScriptsHoldTheProceduresTheEngineRuns) {
  struct Case {
    const char* script;
    // Several names separated by blanks, split by a string stream below.
    const char* procedures;
  };
  const Case cases[] = {{"main", "main"},         {"start", "main"},
                        {"vale", "main grunt"},   {"villager", "talk"},
                        {"getsword", "touch"},    {"sword", "pickup arm use disarm"},
                        {"escape", "main slots"}, {"lraise", "raise"},
                        {"pxinfo", "die"},        {"pig", "main die"},
                        {"rock", "push"},         {"fountain", "talk"},
                        {"lib", "heal"},          {"button", "buttonon buttonoff"},
                        {"getmagic", "touch"},    {"fireball", "pickup arm use disarm"},
                        {"house", "main"},        {"slime", "attack"}};
  // A new story file makes this fail until the table has a row for it.
  EXPECT_EQ(std::size(cases), sample::story_files().size()) << "every story file is checked";
  for (const Case& c : cases) {
    fs::path source = story_dir() / (std::string(c.script) + ".c");
    // Only lraise ships compressed, with the extension .d. The std::string makes this a comparison
    // of text and not of two pointers.
    fs::path shipped = game() / "story" / (std::string(c.script) + (c.script == std::string("lraise") ? ".d" : ".c"));
    ASSERT_TRUE(fs::exists(shipped)) << shipped;
    std::string text = contents(source);
    if (shipped.extension() == ".d") {
      std::string packed = contents(shipped);
      // The decoder returns an empty optional when it fails, so the result is asserted before it
      // is read.
      std::optional<std::string> decoded =
          byte_pair_decompress(std::span(reinterpret_cast<const uint8_t*>(packed.data()), packed.size()));
      ASSERT_TRUE(decoded);
      EXPECT_EQ(*decoded, text) << "the compressed script decodes to its source";
      EXPECT_LT(packed.size(), text.size());
    } else {
      EXPECT_EQ(contents(shipped), text);
    }
    std::istringstream words(c.procedures);
    for (std::string proc; words >> proc;)
      EXPECT_NE(text.find("void " + proc + "( void )"), std::string::npos) << c.script << " lacks " << proc;
  }
  // The headless run below looks for this message in its log, with a number in place of
  // &player_map.
  EXPECT_NE(contents(story_dir() / "vale.c").find("debug(\"sample: entered screen &player_map\")"), std::string::npos);
}

TEST_F(SampleGame, TheScriptManagerFindsEveryScriptAndItsProcedures) {
  struct Case {
    const char* script;
    const char* procedure;
  };
  // Some names are in capitals although the story files are lower case, so the script manager has
  // to ignore case for both scripts and procedures.
  const Case cases[] = {{"main", "main"},        {"START", "MAIN"},     {"vale", "main"},    {"vale", "grunt"},
                        {"villager", "TALK"},    {"getsword", "TOUCH"}, {"sword", "USE"},    {"escape", "MAIN"},
                        {"lraise", "raise"},     {"pxinfo", "die"},     {"pig", "main"},     {"pig", "DIE"},
                        {"rock", "PUSH"},        {"fountain", "TALK"},  {"lib", "heal"},     {"button", "BUTTONON"},
                        {"button", "BUTTONOFF"}, {"getmagic", "TOUCH"}, {"fireball", "USE"}, {"fireball", "ARM"},
                        {"house", "main"},       {"slime", "ATTACK"}};
  dversion = 108;
  live_sprites_manager_init();
  scripting_init();
  harness::LogCapture log(SDL_LOG_PRIORITY_WARN);
  for (const Case& c : cases) {
    // A slot above 0 means success. It is asserted because the procedure lookup needs a loaded
    // script.
    int slot = scripting_load_script(c.script, 0, 0);
    ASSERT_GT(slot, 0) << c.script << "\n" << log.text();
    EXPECT_EQ(scripting_proc_exists(slot, c.procedure), 1) << c.script << " " << c.procedure;
  }
  // The scripts are removed while the engines still run; scripting_quit comes after.
  scripting_kill_all_scripts_for_real();
  scripting_quit();
  EXPECT_FALSE(has_error(log)) << log.text();
}

// ---- the story's built-in calls ----

struct Call {
  std::string name;
  // Uses the same numbers as the params of a binding, so the two lists can be compared directly.
  std::vector<int> kinds;  // 1 integer, 2 string
  // File and line, such as "vale.c:12", for the failure message.
  std::string where;
};

// The calls `name(...)` written in PluxC `text`, with the kind of each
// argument; procedure headers ("void name(") and comment lines are left out.
std::vector<Call> calls_in(const std::string& text, const std::string& file) {
  std::vector<Call> found;
  std::istringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    number++;
    std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos || line.compare(first, 2, "//") == 0 || line.compare(first, 5, "void ") == 0)
      continue;
    for (std::size_t i = first; i < line.size(); i++) {
      // A string outside a call is jumped over, so a name with a bracket inside a text is not
      // taken for a call. A string that is not closed ends the work on this line.
      if (line[i] == '"') {
        i = line.find('"', i + 1);
        if (i == std::string::npos) break;
        continue;
      }
      // A name starts at a letter or underscore that does not continue another word and does not
      // follow '&', which marks a variable. The casts are needed because isalpha and isalnum are
      // undefined for negative characters.
      bool starts = (std::isalpha(static_cast<unsigned char>(line[i])) || line[i] == '_') &&
                    (i == 0 || !(std::isalnum(static_cast<unsigned char>(line[i - 1])) || line[i - 1] == '_' ||
                                 line[i - 1] == '&'));
      if (!starts) continue;
      std::size_t end = i;
      while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_')) end++;
      // The bracket must follow the name at once, so "if (" with a blank is no call.
      if (end >= line.size() || line[end] != '(') {
        i = end;
        continue;
      }
      Call call{line.substr(i, end - i), {}, file + ":" + std::to_string(number)};
      std::size_t close = end + 1;
      std::string argument;
      bool quoted = false;
      // Ends one argument. Its first character that is not a blank decides the kind: a quote gives
      // 2, anything else 1. A blank argument adds nothing, so stopmidi() ends with an empty list.
      auto take = [&] {
        std::size_t a = argument.find_first_not_of(' ');
        if (a != std::string::npos) call.kinds.push_back(argument[a] == '"' ? 2 : 1);
        argument.clear();
      };
      // Commas and brackets inside quotes belong to the text. In say("hi, you", 1) only the second
      // comma splits, giving the kinds 2 and 1.
      for (; close < line.size(); close++) {
        char c = line[close];
        if (c == '"') quoted = !quoted;
        if (!quoted && c == ')') break;
        if (!quoted && c == ',') {
          take();
          continue;
        }
        argument += c;
      }
      // The closing bracket leaves the loop before the last argument has been recorded, so it is
      // taken here.
      take();
      found.push_back(call);
      i = close;
    }
  }
  return found;
}

// Every story script in PluxC: the base game's and the Questlet's.
std::vector<std::pair<std::string, std::string>> pluxc_story() {
  std::vector<std::pair<std::string, std::string>> scripts;
  for (const std::string& name : sample::story_files()) scripts.emplace_back(name, contents(story_dir() / name));
  // The Questlet's Lua files are left out, because calls_in understands PluxC only.
  for (const std::string& name : sample::demolet_story_files())
    if (name.ends_with(".c")) scripts.emplace_back(name, contents(story_dir() / sample::DEMOLET / name));
  return scripts;
}

TEST_F(SampleGame, EveryBuiltInTheStoryCallsIsRegisteredWithTheShapeItUses) {
  dversion = 108;
  live_sprites_manager_init();
  scripting_init();
  // Statement forms and the story's own procedures are not built-ins.
  std::set<std::string> not_built_ins = {"if", "return", "external"};
  // The procedures of all scripts are gathered before any call is checked, since one script may
  // call a procedure of another.
  for (const auto& [file, text] : pluxc_story()) {
    std::istringstream words(text);
    // The word after "void" is a procedure's name, cut at its bracket: "main(" gives "main". The
    // "void" inside the brackets adds a lone ")", which can never match a call.
    for (std::string word, previous; words >> word; previous = word)
      if (previous == "void") not_built_ins.insert(word.substr(0, word.find('(')));
  }
  std::set<std::string> used;
  for (const auto& [file, text] : pluxc_story())
    for (const Call& call : calls_in(text, file)) {
      if (not_built_ins.count(call.name)) continue;
      used.insert(call.name);
      const binding* b = pluxc_bindings_lookup(call.name);
      ASSERT_NE(b, nullptr) << call.where << ": " << call.name << " is no built-in";
      // A first entry of -1 declares a built-in without arguments.
      if (b->params[0] == -1) {
        EXPECT_TRUE(call.kinds.empty()) << call.where << ": " << call.name << " takes no arguments";
        continue;
      }
      // Zeros are unused places and are dropped, so declared parameters 1, 2, 0, 0 become the list
      // 1, 2. Number, kind and order of the arguments must then all agree.
      std::vector<int> declared;
      for (int kind : b->params)
        if (kind != 0) declared.push_back(kind);
      EXPECT_EQ(call.kinds, declared) << call.where << ": " << call.name;
    }
  // One of each family at least: sprites, texts and waiting, screen, player
  // and game control, sound and information.
  for (const char* name :
       {"sp_x", "create_sprite", "say_stop", "wait", "draw_hard_map", "add_item", "add_magic", "save_game", "load_game",
        "set_callback_random", "make_global_function", "playsound", "sound_set_vol", "stopmidi", "get_version"})
    EXPECT_TRUE(used.count(name)) << name << " is never called";
  scripting_quit();
}

// ---- music, scripts and tilesets as the engine finds them ----

TEST_F(SampleGame, EveryScreensMusicResolvesThroughTheMusicSearch) {
  // Music is really started here, so the audio subsystem and the mixer have to be open before
  // PlayMidi is called.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
  harness::LogCapture log(SDL_LOG_PRIORITY_WARN);
  for (const char* questlet : {"plux", sample::DEMOLET}) {
    paths_quit();
    ASSERT_TRUE(paths_init("test", root_.str().c_str(), (root_ / questlet).c_str()));
    EditorMap map("plux.dat", "map.dat");
    ASSERT_EQ(map.load(), 1) << questlet;
    // A set, so a tune shared by several screens is played once.
    std::set<int> tunes;
    for (int square = 1; square <= MAP_SQUARES; square++)
      if (map.loc_at(square) != 0) tunes.insert(map.music_at(square));
    for (int tune : tunes) {
      // The engine is asked for the .mid name although the sample stores the tune as .ogg.
      // mus_type then shows which of the two was chosen.
      std::string name = std::to_string(tune) + ".mid";
      EXPECT_EQ(PlayMidi(name.c_str()), 1) << questlet << " " << name << "\n" << log.text();
      EXPECT_EQ(mus_type, MUS_OGG) << name << " plays its recorded version";
      StopMidi();
    }
  }
  // The music is let go before the mixer that plays it is closed.
  bgm_quit();
  Mix_CloseAudio();
  EXPECT_FALSE(has_error(log)) << log.text();
}

TEST_F(SampleGame, TheLuaQuestletsScriptsAreFoundForTheirEngines) {
  paths_quit();
  ASSERT_TRUE(paths_init("test", root_.str().c_str(), (root_ / sample::DEMOLET).c_str()));
  // The lines of the generated plux.ini end in carriage return and line feed, and the search
  // includes both.
  EXPECT_NE(contents(root_ / sample::DEMOLET / "plux.ini").find("pluxlua_enable\r\n"), std::string::npos);
  struct Case {
    const char* script;
    const char* procedure;
    const char* engine;
    const char* directory;  // where the file is found
  };
  // The last two scripts are expected in plux although the Questlet is the current game: a script
  // it lacks comes from the base game.
  const Case cases[] = {{"start", "main", "Lua", sample::DEMOLET}, {"meadow", "main", "Lua", sample::DEMOLET},
                        {"guide", "talk", "Lua", sample::DEMOLET}, {"well", "talk", "PluxC", sample::DEMOLET},
                        {"main", "main", "PluxC", "plux"},         {"escape", "main", "PluxC", "plux"}};
  dversion = 108;
  // The flag and the engine's two functions are set before scripting_init, which starts the
  // engines.
  pluxlua_enabled = 1;
  scripting_set_lua_engine(pluxlua_initialize, pluxlua_quit);
  live_sprites_manager_init();
  harness::LogCapture log(SDL_LOG_PRIORITY_WARN);
  scripting_init();
  for (const Case& c : cases) {
    int slot = scripting_load_script(c.script, 0, 0);
    ASSERT_GT(slot, 0) << c.script << "\n" << log.text();
    EXPECT_EQ(scripting_slot(slot)->engine->name, c.engine) << c.script;
    EXPECT_EQ(scripting_proc_exists(slot, c.procedure), 1) << c.script << " " << c.procedure;
    const script_engine* engine = scripting_slot(slot)->engine;
    std::string path = scripting_find_script_for_engine(*engine, c.script);
    // The directory is part of the search text, so a script of the same name found in the other
    // game would fail.
    EXPECT_NE(path.find(std::string(c.directory) + "/story/"), std::string::npos) << path;
  }
  // Every game function the Lua story calls ("plux.say_xy(") is one of the
  // game tables' functions.
  ASSERT_NE(luaVM, nullptr);
  int checked = 0;
  for (const std::string& name : sample::demolet_story_files()) {
    if (!name.ends_with(".lua")) continue;
    const std::string text = contents(story_dir() / sample::DEMOLET / name);
    for (const char* table : {"plux", "yield", "choice_menu", "object"}) {
      const std::string prefix = std::string(table) + ".";
      for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
        // Skips a hit in the middle of a longer name, so "myobject." is not read as the table
        // "object".
        if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_')) continue;
        // For "plux.say_xy(" the name taken is what stands between the dot and the bracket,
        // "say_xy".
        std::size_t end = text.find('(', at);
        std::string function = text.substr(at + prefix.size(), end - at - prefix.size());
        // Pushes the table and then its field onto Lua's stack. Both are popped below, so the
        // stack is as high after each round as before it.
        lua_getglobal(luaVM, table);
        lua_getfield(luaVM, -1, function.c_str());
        EXPECT_TRUE(lua_isfunction(luaVM, -1)) << name << ": " << table << "." << function;
        lua_pop(luaVM, 2);
        checked++;
      }
    }
  }
  // Guards against a search that finds nothing and so checks nothing.
  EXPECT_GT(checked, 10);
  scripting_kill_all_scripts_for_real();
  scripting_quit();
  // The flag is global and would otherwise carry over to later tests in the same process.
  pluxlua_enabled = 0;
  EXPECT_FALSE(has_error(log)) << log.text();
}

TEST_F(SampleGame, TheQuestletsPngTilesetTakesThePlaceOfTheBaseGamesBmp) {
  const fs::path png = root_ / sample::DEMOLET / "tiles" / "Ts05.PNG";
  SDL_Surface* own = IMG_Load(png.c_str());
  ASSERT_NE(own, nullptr) << IMG_GetError();
  SDL_Surface* base = SDL_LoadBMP((game() / "tiles" / "Ts05.bmp").c_str());
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(own->w, base->w);
  EXPECT_EQ(own->h, base->h);
  // Both pictures are brought to one 32-bit format, so the comparison is between colours and not
  // between palette indices or file formats.
  SDL_Surface* a = SDL_ConvertSurfaceFormat(own, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_Surface* b = SDL_ConvertSurfaceFormat(base, SDL_PIXELFORMAT_RGBA32, 0);
  EXPECT_NE(std::memcmp(a->pixels, b->pixels, static_cast<std::size_t>(a->pitch) * a->h), 0);
  for (SDL_Surface* surface : {own, base, a, b}) SDL_FreeSurface(surface);
  EXPECT_EQ(tree(root_ / sample::DEMOLET).count("tiles/Ts05.PNG"), 1u);
  // The 5 are the files named in the message besides the story, so a further file in the Questlet
  // changes this number.
  EXPECT_EQ(tree(root_ / sample::DEMOLET).size(), 5u + sample::demolet_story_files().size())
      << "plux.ini, plux.dat, map.dat, one tileset, the title and the story: the rest comes from the base game";

  // From here on the tilesets are loaded with the Questlet as the current game, so its single
  // tileset has to work together with the base game's others.
  paths_quit();
  ASSERT_TRUE(paths_init("test", root_.str().c_str(), (root_ / sample::DEMOLET).c_str()));
  harness::LogCapture log(SDL_LOG_PRIORITY_WARN);
  start_graphics();
  BgTilesetsManager tilesets;
  EXPECT_TRUE(tilesets.loadDefault()) << log.text();
  EXPECT_FALSE(has_error(log)) << log.text();
}

// The game itself on the sample, quitting after its first frame.
class OneFrameApp : public AppAmbrel {
 public:
  void init() override {
    // The base class goes first, since SDL must be running before an event can be queued. SDL
    // copies the event, so a local one will do, and it waits in the queue until the game reads its
    // events.
    AppAmbrel::init();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
};

// The game sets the log priorities itself: "-d" lets its warnings through.
TEST(SampleStartUp, TheGameStartsWithoutAnErrorAboutItsFiles) {
  harness::TempDir root;
  sample::write_sample_game(root.path(), story_dir());
  // Runs twice: first the base game without further arguments, then the Questlet chosen with -g.
  for (const std::vector<std::string>& game : {std::vector<std::string>{}, {"-g", sample::DEMOLET}}) {
    harness::LogCapture log(SDL_LOG_PRIORITY_WARN);
    {
      OneFrameApp app;
      app_set_frame_wait(false);
      std::vector<std::string> args = {"quoddle", "-w", "-s", "-j", "-i", "-d", "-r", root.str()};
      args.insert(args.end(), game.begin(), game.end());
      // The pointers lead into the strings of args, so args must be complete before this and stay
      // unchanged until SDL_main returns.
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      EXPECT_EQ(app.SDL_main(static_cast<int>(argv.size()), argv.data()), 0) << log.text();
    }
    // Proves that the game's messages reach the log. Without it, an empty log would look like a
    // run without faults.
    ASSERT_TRUE(log.contains("Game directory is")) << "the game's messages are heard";
    // Messages of the loaders that read the sample's files.
    const char* file_faults[] = {
        "tilescreen",   "palette",       "Splash",   "plux.ini",        "hard.dat",
        "load_sprites", "dir.ff",        "fastfile", "Sprite_load_pak", "checked for .C and .D",
        "music",        "Unable to play"};
    for (const auto& entry : log.entries()) {
      if (entry.priority < SDL_LOG_PRIORITY_WARN) continue;
      for (const char* fault : file_faults) EXPECT_EQ(entry.message.find(fault), std::string::npos) << entry.message;
    }
  }
}

// Plays the title, the first screen and a walk to the east screen and back
// with debug messages on: no script names a missing script, procedure or
// label, nor calls a built-in with arguments that do not fit.
TEST(SampleStartUp, TheHeadlessRunNamesNothingMissingAndNoCallMisfits) {
  using namespace sample_play;
  harness::TempDir root;
  harness::LogCapture log(SDL_LOG_PRIORITY_DEBUG);
  bool walked = false;
  play_sample(root,
              [&](PlayApp& app) {
                // An ASSERT inside the lambda returns from the lambda only. walked is then still
                // false, so the check after the run reports it as well.
                ASSERT_TRUE(app.frames_until(in_play, TITLE_FRAMES));
                for (auto [scancode, square] : {std::pair{SDL_SCANCODE_RIGHT, sample::SQUARE_EAST},
                                                std::pair{SDL_SCANCODE_LEFT, sample::SQUARE_START}}) {
                  // The key is held until the player stands on the wanted square or 600 frames
                  // have passed. It is released before the result is looked at, so no key stays
                  // down when the walk is given up.
                  key(scancode, true);
                  walked = app.frames_until([&] { return player_square() == square; }, 600);
                  key(scancode, false);
                  if (!walked) return;
                }
                // Gives the scripts of the first screen more time to run after the return, so that
                // their messages reach the log too.
                for (int i = 0; i < 300; i++) app.frame();
              },
              {"-d"});
  EXPECT_TRUE(walked);
  ASSERT_TRUE(log.contains("sample: entered screen 1"));
  for (const auto& entry : log.entries()) {
    EXPECT_EQ(entry.message.find("not found"), std::string::npos) << entry.message;
    // Both parts must occur in one message, which allows for a number between them.
    EXPECT_FALSE(entry.message.find("takes ") != std::string::npos &&
                 entry.message.find(" parameters") != std::string::npos)
        << entry.message;
    EXPECT_EQ(entry.message.find("cannot goto"), std::string::npos) << entry.message;
  }
}

TEST(SampleGenerator, TwoGenerationsAreByteIdentical) {
  harness::TempDir a, b;
  sample::write_sample_game(a.path(), story_dir());
  sample::write_sample_game(b.path(), story_dir());
  auto first = tree(a.path()), second = tree(b.path());
  ASSERT_FALSE(first.empty());
  // With equal sizes, finding each file of the first tree in the second also rules out extra files
  // there.
  EXPECT_EQ(first.size(), second.size());
  for (const auto& [name, bytes] : first) {
    auto other = second.find(name);
    ASSERT_NE(other, second.end()) << name;
    // Compared inside EXPECT_TRUE so that a failure does not print the whole binary contents.
    EXPECT_TRUE(bytes == other->second) << name << " differs";
  }
  EXPECT_FALSE(fs::exists(a / ".plux-new"));
}

TEST(SampleGenerator, ThePackageSoundIsGeneratedStagedAndInstalled) {
  harness::TempDir a, b, prefix;
  sample::write_package_sound(a.path());
  sample::write_package_sound(b.path());
  const std::string sound = contents(a / "sneedle.mp3");
  EXPECT_EQ(sound, contents(b / "sneedle.mp3")) << "the same bytes on every run";
  SF_INFO info{};
  SNDFILE* file = sf_open((a / "sneedle.mp3").c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  sf_close(file);
  // The format field also holds the encoding; the mask leaves only the type of file.
  EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_MPEG);
  // Frames divided by the sample rate are seconds, so the sound must last more than a tenth of a
  // second and less than one. At 44100 Hz that would be between 4410 and 44100 frames.
  EXPECT_GT(info.frames, info.samplerate / 10);
  EXPECT_LT(info.frames, info.samplerate) << "a short sound";

  // Read from the build directory, so the build must have staged the file before this test runs.
  const fs::path staged = fs::path(QUODDLE_BUILD_DIR) / "share" / "quoddle" / "sneedle.mp3";
  EXPECT_EQ(contents(staged), sound) << "the build stages it with the package data";
  // The quotes keep directory names with blanks in one piece, and the redirection hides cmake's
  // list of installed files.
  const std::string install =
      "cmake --install '" + std::string(QUODDLE_BUILD_DIR) + "' --prefix '" + prefix.path().string() + "' > /dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0) << install;
  EXPECT_EQ(contents(prefix / "share" / "quoddle" / "sneedle.mp3"), sound) << "and installs it there";
}

TEST(SampleGenerator, AnUnwritableRootIsNamedInTheError) {
  harness::TempDir dir;
  harness::write_file(dir / "file", "not a directory");
  // The parent is a regular file, so no directory can be made below it, whatever rights the user
  // has.
  fs::path root = dir / "file" / "root";
  try {
    sample::write_sample_game(root, story_dir());
    // FAIL records the failure and returns; it is reached only if the generator did not throw.
    FAIL() << "wrote into " << root;
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find(root.string()), std::string::npos) << e.what();
  }
}

TEST(SampleGenerator, AMissingStoryFileIsNamedAndThePreviousSampleStays) {
  harness::TempDir root, story;
  sample::write_sample_game(root.path(), story_dir());
  // Both trees are read into memory before the failing run, so they can be compared afterwards.
  auto before = tree(root / "plux");
  auto before_questlet = tree(root / sample::DEMOLET);
  for (const std::string& name : sample::story_files())
    if (name != "start.c") fs::copy_file(story_dir() / name, story / name);
  fs::copy(story_dir() / sample::DEMOLET, story / sample::DEMOLET);
  try {
    sample::write_sample_game(root.path(), story.path());
    FAIL() << "generated without start.c";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find((story / "start.c").string()), std::string::npos) << e.what();
  }
  // A failed run may neither change nor remove the earlier sample, and may leave no .plux-new
  // directory behind.
  EXPECT_TRUE(tree(root / "plux") == before);
  EXPECT_TRUE(tree(root / sample::DEMOLET) == before_questlet);
  EXPECT_FALSE(fs::exists(root / ".plux-new"));
}

TEST(SampleGenerator, AMissingQuestletStoryFileIsNamedToo) {
  harness::TempDir root, story;
  for (const std::string& name : sample::story_files()) fs::copy_file(story_dir() / name, story / name);
  // The directory exists but is empty, so it is the missing file that gets named and not the
  // directory.
  fs::create_directories(story / sample::DEMOLET);
  try {
    sample::write_sample_game(root.path(), story.path());
    FAIL() << "generated without the Questlet's story";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find((story / sample::DEMOLET / "start.lua").string()), std::string::npos)
        << e.what();
  }
  // The base game's story was complete, yet nothing of it may appear either: both games are
  // written or none.
  EXPECT_FALSE(fs::exists(root / "plux"));
  EXPECT_FALSE(fs::exists(root / sample::DEMOLET));
}

// ---- the fixture builders, read back through the engine's loaders ----

TEST(Fixtures, TheMinimalRootStartsTheTilesetsInMilliseconds) {
  auto started = std::chrono::steady_clock::now();
  fixtures::Root root;
  root.minimal();
  // Only building the fixture is timed; starting paths and graphics comes after this point.
  auto built = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(paths_init("test", root.str().c_str(), nullptr));
  ASSERT_EQ(gfx_init(true, true, "Tiles/Splash.bmp"), 0);
  BgTilesetsManager tilesets;
  EXPECT_TRUE(tilesets.loadDefault());
  EXPECT_EQ(tilesets.slots[41]->w, 50);
  gfx_quit();
  paths_quit();
  EXPECT_LT(std::chrono::duration<double>(built).count(), 5.0) << "a fixture, not a game";
}

TEST(Fixtures, WorldFilesReadBackThroughTheEngine) {
  fixtures::Root root;
  editor_screen screen;
  screen.t[5].square_full_idx0 = 130;
  screen.sprite[3].active = 1;
  screen.sprite[3].seq = 12;
  // The two screens go to squares 1 and 40, in the order of the list. Their locations are
  // therefore 1 and 2, and load_screen_to below takes a location, not a square.
  root.world({screen, editor_screen{}}, {1, 40});
  ASSERT_TRUE(paths_init("test", root.str().c_str(), nullptr));
  EditorMap map("plux.dat", "map.dat");
  ASSERT_EQ(map.load(), 1);
  EXPECT_EQ(map.loc_at(1), 1);
  EXPECT_EQ(map.loc_at(40), 2);
  editor_screen back;
  ASSERT_EQ(load_screen_to("map.dat", 1, &back), 0);
  EXPECT_EQ(back.t[5].square_full_idx0, 130);
  EXPECT_EQ(back.sprite[3].seq, 12);
  load_hard();
  // In the fixture's hardness data block 1 is hard at this point and block 0 is not.
  EXPECT_EQ(hmap.htile[1].hm[7][9], 1);
  EXPECT_EQ(hmap.htile[0].hm[7][9], 0);
  paths_quit();
}

TEST(Fixtures, ScriptsPlainAndCompressedReadBackAlike) {
  fixtures::Root root;
  const char* text = "void main( void )\n{\n  say(\"hello hello hello\", 1);\n}\n";
  // The last argument asks for the compressed form, which is stored as packed.d instead of
  // packed.c.
  root.script("plux", "plain", text).script("plux", "packed", text, true);
  EXPECT_EQ(contents(root.game() / "story" / "plain.c"), text);
  std::string packed = contents(root.game() / "story" / "packed.d");
  // An empty optional never equals the text, so a failed decoding fails here as well.
  EXPECT_EQ(byte_pair_decompress(std::span(reinterpret_cast<const uint8_t*>(packed.data()), packed.size())), text);
}

TEST(Fixtures, PathsOutsideTheRootAreRefused) {
  fixtures::Root root;
  // An absolute path, one that climbs at once, and one that goes down one level and up two, ending
  // above the root.
  for (const char* bad : {"/etc/x", "../x", "plux/../../x"}) EXPECT_THROW(root.file(bad), std::invalid_argument) << bad;
  EXPECT_EQ(root.file("plux/./tiles"), root.path() / "plux" / "tiles");
}

TEST(Fixtures, DamageWritersRepeatForTheSameSeed) {
  fixtures::Root root;
  std::vector<uint8_t> bytes(64, 7);
  root.bytes("a.bin", bytes).bytes("b.bin", bytes);
  fixtures::flip_bytes(root.file("a.bin"), 11, 5);
  fixtures::flip_bytes(root.file("b.bin"), 11, 5);
  EXPECT_EQ(contents(root.file("a.bin")), contents(root.file("b.bin")));
  // Without this, a writer that changed nothing would also satisfy the comparison above.
  EXPECT_NE(contents(root.file("a.bin")), std::string(64, 7));
  fixtures::truncate_file(root.file("a.bin"), 10);
  EXPECT_EQ(fs::file_size(root.file("a.bin")), 10u);
}

TEST(Fixtures, TonesOpenInLibsndfile) {
  fixtures::Root root;
  ASSERT_TRUE(root.tone("plux/sound/a.wav", 440, 0.2));
  // Without the last argument the tone was written as the .wav above; here Ogg is asked for.
  ASSERT_TRUE(root.tone("plux/sound/b.ogg", 440, 0.2, sample::audio_format::ogg));
  for (const char* name : {"a.wav", "b.ogg"}) {
    SF_INFO info{};
    SNDFILE* f = sf_open((root.game() / "sound" / name).c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << name;
    EXPECT_GT(info.frames, 0) << name;
    sf_close(f);
  }
}

}  // namespace
