// Screen loading and placement: reading a record, the player reset under
// both rule sets, revival times, overrides, visions, music numbers, the
// order of the scripts' starts, background stamps and live copies, a
// looping sound in the sprite's own group, and the background redraw.
#include <climits>
#include <cstring>

#include "bgm.h"
#include "debug.h"
#include "frame_fixture.h"
#include "gfx_sprites.h"
#include "sample_audio.h"
#include "sfx.h"

using namespace frame_test;
using harness::LogCapture;

namespace {

// The map square and the record number are different values, so a lookup that confuses the two
// reaches the wrong entry. Tests pass RECORD to game_load_screen directly, while enter() starts
// from the square and asks the map for the record.
constexpr int SQUARE = 5;
constexpr int RECORD = 2;

// Enters the screen as the crossing does: square set, record loaded, built.
int enter(int square = SQUARE) {
  *pplayer_map = square;
  // The load comes before the build, because the build places what the load put into
  // cur_ed_screen. The result is kept until the end, so the build runs even when the load returned
  // -1.
  int loaded = game_load_screen(g_questlet.map.loc_at(square));
  draw_screen_game();
  return loaded;
}

// Each pair gives an editor sprite number and its record; numbers not listed keep their defaults,
// and a number listed twice keeps the later record. A script name too long for the field is cut to
// fit by snprintf.
editor_screen screen_with(std::initializer_list<std::pair<int, editor_sprite>> sprites, const char* script = "") {
  editor_screen s;
  for (const auto& [j, e] : sprites) s.sprite[j] = e;
  std::snprintf(s.script, sizeof s.script, "%s", script);
  return s;
}

}  // namespace

// Sentinel values are planted in state that a successful load overwrites, then read back after
// each refused record. The good load at the end is the control: it shows that the same state does
// change when the record can be read.
TEST(ScreenLoad, AnUnreadableRecordChangesNothing) {
  GameWorld world;
  GameWorld::add_screen(SQUARE, RECORD, screen_with({{3, editor(100, 100, 1)}}));
  // Zero and negative numbers name no record. INT_MIN is the extreme case, as it has no positive
  // counterpart in an int and so cannot simply be negated.
  for (int record : {-1, -500, 0, INT_MIN}) {
    cur_ed_screen.sprite[7].x = 1234;
    spr[1].move_active = 1;
    screen_hitmap[5][5] = 9;
    screenlock = 1;
    EXPECT_EQ(game_load_screen(record), -1) << record;
    EXPECT_EQ(cur_ed_screen.sprite[7].x, 1234) << record;
    EXPECT_EQ(spr[1].move_active, 1) << record;
    EXPECT_EQ(screen_hitmap[5][5], 9) << record;
    EXPECT_EQ(screenlock, 1) << record;
  }
  // The last refused pass left hardness 9 at [5][5]. This load brings it back to 0 and fills
  // sprite 3 from the record, so the unchanged values above were not a matter of looking in the
  // wrong place.
  EXPECT_EQ(game_load_screen(RECORD), 0);
  EXPECT_EQ(cur_ed_screen.sprite[3].x, 100);
  EXPECT_EQ(screen_hitmap[5][5], 0) << "the hardness comes from the tiles again";
}

// The scripted move, the freeze and the screen lock end under both rule sets. The difference is
// move_nohard, which stays 1 in a 107 world and becomes 0 in a 108 world, so the version has to be
// given when the world is built.
TEST(ScreenLoad, ThePlayersScriptedMoveEndsAndOnly108ClearsItsNoHardness) {
  for (int version : {107, 108}) {
    GameWorld world(version);
    GameWorld::add_screen(SQUARE, RECORD, editor_screen{});
    spr[1].move_active = 1;
    spr[1].move_nohard = 1;
    spr[1].freeze = 1;
    screenlock = 1;
    *pplayer_map = SQUARE;
    ASSERT_EQ(game_load_screen(RECORD), 0);
    EXPECT_EQ(spr[1].move_active, 0) << version;
    EXPECT_EQ(spr[1].move_nohard, version == 108 ? 0 : 1) << version;
    EXPECT_EQ(spr[1].freeze, 0) << version;
    EXPECT_EQ(screenlock, 0) << version;
  }
}

TEST(ScreenLoad, DeadSpritesReviveAfterTheirTime) {
  struct Case {
    unsigned char type;
    Uint32 left;
    Uint32 now;
    unsigned char after;
  };
  // Times are in milliseconds and the limit itself does not count as passed: type 6 left at 1000
  // is still dead at 301000, exactly 300000 later, and revives at 301001. Type 7 needs more than
  // 180000 and type 8 more than 60000, while types 1 and 3 stay however late it is. In the last
  // row the clock is 200000 behind the stamp; an unsigned difference would wrap to a huge value
  // and revive the sprite, but type 7 must stay.
  const Case cases[] = {
      {6, 1000, 301000, 6},
      {6, 1000, 301001, 0},
      {7, 1000, 181000, 7},
      {7, 1000, 181001, 0},
      {8, 1000, 61000, 8},
      {8, 1000, 61001, 0},
      {1, 1000, 9000000, 1},
      {3, 1000, 9000000, 3},
      // Stored more than 100 s ahead of the clock (a game saved later on): type 6 only.
      {6, 500000, 300000, 0},
      {6, 500000, 400001, 6},
      {7, 500000, 300000, 7},
  };
  for (const Case& c : cases) {
    // Loading rewrites the override types it revives, so each case starts in a new world rather
    // than on the leftovers of the last one.
    GameWorld world;
    GameWorld::add_screen(SQUARE, RECORD, editor_screen{});
    *pplayer_map = SQUARE;
    play.spmap[SQUARE].type[4] = c.type;
    play.spmap[SQUARE].last_time = c.left;
    thisTickCount = c.now;
    ASSERT_EQ(game_load_screen(RECORD), 0);
    EXPECT_EQ(play.spmap[SQUARE].type[4], c.after) << "type " << int(c.type) << " left " << c.left << " now " << c.now;
  }
}

// Squares 1 and 768 are the two ends of the map and must take the stamp. Entry 0 exists in the
// table but is no square, so it is read back at the end and must still be 0. For 769 and -1
// nothing is read back; the call just has to return.
TEST(ScreenLoad, LeavingStampsTheSquareOnlyOnTheMap) {
  GameWorld world;
  for (int square : {1, 768, 0, 769, -1}) {
    *pplayer_map = square;
    thisTickCount = 4242;
    update_screen_time();
    if (square >= 1 && square <= 768) {
      EXPECT_EQ(play.spmap[square].last_time, 4242u) << square;
    }
  }
  EXPECT_EQ(play.spmap[0].last_time, 0u);
}

// A request for music is observed through its failure: the log then names the file that was asked
// for. Numbers above 1000 lose 1000, so 1005 asks for 5.mid, while 1000 itself is kept as
// 1000.mid. Both 0 and -1 ask for nothing, but -7 is turned into a file name like an ordinary
// number.
TEST(ScreenLoad, MusicNumbers) {
  struct Case {
    int music;
    const char* file;  // nullptr: nothing is played
  };
  const Case cases[] = {{5, "5.mid"}, {1005, "5.mid"}, {1000, "1000.mid"}, {0, nullptr}, {-1, nullptr}, {-7, "-7.mid"}};
  for (const Case& c : cases) {
    GameWorld world;
    GameWorld::add_screen(SQUARE, RECORD, editor_screen{});
    g_questlet.map.music[SQUARE] = c.music;
    midi_active = 1;
    *pplayer_map = SQUARE;
    LogCapture log;
    ASSERT_EQ(game_load_screen(RECORD), 0);
    const bool asked = log.contains("🚫 Error playing music");
    EXPECT_EQ(asked, c.file != nullptr) << c.music;
    if (c.file != nullptr) {
      EXPECT_TRUE(log.contains(std::string("music ") + c.file + ",")) << c.music << "\n" << log.text();
    }
  }
}

TEST(ScreenLoad, NoMusicWhenMusicIsOffOrTheSquareIsOffTheMap) {
  // In the first pass the square is good and music is off; in the other two music is on and the
  // square, 0 or 900, lies off the map. SQUARE has music number 5 throughout, so a request in the
  // log would mean that one of these checks was skipped.
  for (auto [active, square] : {std::pair{0, SQUARE}, std::pair{1, 0}, std::pair{1, 900}}) {
    GameWorld world;
    GameWorld::add_screen(SQUARE, RECORD, editor_screen{});
    g_questlet.map.music[SQUARE] = 5;
    midi_active = active;
    *pplayer_map = square;
    LogCapture log;
    game_load_screen(RECORD);
    EXPECT_FALSE(log.contains("🚫 Error playing music")) << active << " " << square;
  }
}

TEST(ScreenBuild, OverridesChangeTypeHardnessPictureAndDropTheScript) {
  struct Case {
    unsigned char type;
    bool live;
    bool stamped;  // background hard box in the hardness map
  };
  // Type 0 is no override, so the record's own live sprite appears. Types 2 and 4 give a live
  // sprite and only 4 also stamps its hard box; type 5 stamps without leaving a sprite. The other
  // types leave neither.
  const Case cases[] = {{0, true, false}, {1, false, false}, {2, true, false},  {3, false, false}, {4, true, true},
                        {5, false, true}, {6, false, false}, {7, false, false}, {8, false, false}};
  for (const Case& c : cases) {
    GameWorld world;
    world.script("guard", {"main"});
    // A picture with a hard box, so that stamping shows in the map.
    seq[30].frame[1] = 40;
    k[40].box = {0, 0, 20, 20};
    k[40].hardbox = {-5, -5, 5, 5};
    // The record is a live sprite with hard 1, picture 20 and a script. With type 0 these stay in
    // force, so a stamp, picture 30 or a missing script in the other cases comes from the
    // override.
    editor_sprite e = editor(200, 200, 1, "guard");
    e.seq = 20;
    e.frame = 1;
    e.hard = 1;
    GameWorld::add_screen(SQUARE, RECORD, screen_with({{4, e}}));
    play.spmap[SQUARE].type[4] = c.type;
    play.spmap[SQUARE].seq[4] = c.type == 0 ? 0 : 30;
    play.spmap[SQUARE].frame[4] = 1;
    play.spmap[SQUARE].last_time = 0;
    // One second after the stamp is well short of the 60 seconds that type 8 needs, the shortest
    // of the revival times. Without this, types 6 to 8 could be cleared by the load and the sprite
    // would appear as if not overridden.
    thisTickCount = 1000;
    enter();
    int live = live_from(4);
    EXPECT_EQ(live != 0, c.live) << "type " << int(c.type);
    // The map's first index is x less playl and the second is y. A stamped box holds 100 plus the
    // editor number, so sprite 4 leaves 104.
    EXPECT_EQ(screen_hitmap[200 - playl][200] == 104, c.stamped) << "type " << int(c.type);
    const bool script_loaded =
        std::count(RecordingEngine::events.begin(), RecordingEngine::events.end(), "load guard") == 1;
    EXPECT_EQ(script_loaded, c.type == 0) << "type " << int(c.type);
    if (c.type != 0 && c.live) {
      EXPECT_EQ(spr[live].pseq, 30) << "type " << int(c.type);
    }
  }
}

TEST(ScreenBuild, VisionsPickTheSpritesAScreenScriptAsksFor) {
  struct Case {
    int set_vision;
    bool debug_all;
    std::vector<int> present;  // editor sprites placed (vision = the number - 10)
  };
  // Sprite 10 has vision 0 and is placed in each case. Vision 2 adds sprite 12 but not 11, unless
  // the debug switch is on, which places all three.
  const Case cases[] = {{0, false, {10}}, {2, false, {10, 12}}, {1, false, {10, 11}}, {2, true, {10, 11, 12}}};
  for (const Case& c : cases) {
    GameWorld world;
    world.script("scr", {"main"});
    int vision = c.set_vision;
    // The vision is set from inside the screen's main, as a script would do it. It starts as 7,
    // which matches none of the sprites, so placing them before the main had run would leave just
    // sprite 10.
    GameWorld::on_run("scr main", [vision](int) { *pvision = vision; });
    editor_screen s = screen_with({}, "scr");
    for (int j : {10, 11, 12}) {
      s.sprite[j] = editor(100 + j * 10, 100, 1);
      s.sprite[j].vision = j - 10;
    }
    GameWorld::add_screen(SQUARE, RECORD, s);
    debug_vision = c.debug_all;
    *pvision = 7;
    enter();
    std::vector<int> present;
    for (int j : {10, 11, 12})
      if (live_from(j)) present.push_back(j);
    EXPECT_EQ(present, c.present) << "vision " << c.set_vision << " debug " << c.debug_all;
    // The switch is a global that outlives the world, so it is put back before the next case
    // builds its screen.
    debug_vision = false;
  }
}

TEST(ScreenBuild, TheScreenMainRunsBeforePlacementAndSpriteMainsAfterInSlotOrder) {
  GameWorld world;
  world.script("scr", {"main"});
  world.script("aa", {"main"});
  world.script("bb", {"main"});
  world.script("nomain", {"talk"});
  world.script("keep", {"main"});
  world.script("late", {"main"});
  int sprites_during_screen_main = -1;
  int running_flag = -1;
  // The callback runs in the middle of the build and records what a script would see at that
  // moment; the values are checked once enter() has returned.
  GameWorld::on_run("scr main", [&](int) {
    sprites_during_screen_main = active_count();
    running_flag = screen_main_is_running;
    // A script attached to a sprite now has its main run once, after placement.
    int extra = add_sprite(50, 50, 0, 0, 0);
    spr[extra].live = 1;
    scripting_load_script("late", extra, 1);
  });
  // Editor numbers and depths disagree: 5, 6 and 7 lie at y 100, 50 and 150. Loading by depth
  // gives aa, bb, nomain, whereas loading by number would give bb first.
  GameWorld::add_screen(
      SQUARE, RECORD,
      screen_with({{5, editor(300, 100, 1, "bb")}, {6, editor(300, 50, 1, "aa")}, {7, editor(300, 150, 1, "nomain")}},
                  "scr"));
  int persistent = scripting_load_script("keep", SCRIPT_SPRITE_PERSISTENT, 1);
  ASSERT_GT(persistent, 0);
  // The persistent script was loaded just above, and that event must not count. Its main is then
  // missing from the expected list, which shows that entering a screen does not run it again.
  RecordingEngine::events.clear();
  // This brings thisTickCount up to the clock. The 40 ms added afterwards can therefore reach it
  // only if the build reads the clock itself.
  game_compute_speed();
  Uint32 before = thisTickCount;
  ticks() += 40;
  enter();
  EXPECT_EQ(sprites_during_screen_main, 0);
  EXPECT_EQ(running_flag, 1);
  EXPECT_EQ(screen_main_is_running, 0);
  EXPECT_EQ(thisTickCount - before, 40u) << "the clock is read again after placement";
  // Sprites are placed by depth (aa at y 50 first); their mains run by slot.
  EXPECT_EQ(RecordingEngine::events,
            (std::vector<std::string>{"load scr", "run scr main", "load late", "load aa", "load bb", "load nomain",
                                      "run late main", "run aa main", "run bb main"}));
}

// The script file exists and has a main, and both the screen and the sprite name it. The empty
// event list thus comes from the length of the name alone, and the sprite is still placed without
// a script.
TEST(ScreenBuild, AScriptNameOfOneCharacterIsNone) {
  GameWorld world;
  world.script("x", {"main"});
  GameWorld::add_screen(SQUARE, RECORD, screen_with({{3, editor(100, 100, 1, "x")}}, "x"));
  enter();
  EXPECT_TRUE(RecordingEngine::events.empty());
  EXPECT_NE(live_from(3), 0);
}

TEST(ScreenBuild, LiveSpritesTakeTheListedFields) {
  GameWorld world;
  editor_sprite e = editor(250, 180, 1);
  e.seq = 0;
  e.hard = 0;
  e.speed = 4;
  e.brain = 9;
  e.que = 77;
  e.base_walk = 110;
  e.base_idle = 120;
  e.base_attack = 130;
  e.base_hit = 140;
  e.timing = 66;
  e.alt = {1, 2, 3, 4};
  e.base_die = 150;
  e.strength = 5;
  e.defense = 6;
  e.hitpoints = 7;
  e.exp = 8;
  e.gold = 9;
  e.nohit = 1;
  e.touch_damage = 3;
  e.special = 44;
  e.rotation = 90;
  GameWorld::add_screen(SQUARE, RECORD, screen_with({{12, e}}));
  enter();
  int h = live_from(12);
  ASSERT_NE(h, 0);
  const sp& s = spr[h];
  const int got[] = {s.x,         s.y,           s.hard,     s.speed,  s.brain,        s.que,      s.base_walk,
                     s.base_idle, s.base_attack, s.base_hit, s.timing, s.base_die,     s.strength, s.defense,
                     s.hitpoints, s.exp,         s.gold,     s.nohit,  s.touch_damage, s.alt.left, s.alt.bottom};
  // The order must match the list above, since a failure reports just the position: field 10 is
  // timing, expected as 66. Of the trim box, given as 1, 2, 3, 4, the first and last values are
  // compared.
  const int want[] = {250, 180, 0, 4, 9, 77, 110, 120, 130, 140, 66, 150, 5, 6, 7, 8, 9, 1, 3, 1, 4};
  for (std::size_t i = 0; i < std::size(want); i++) EXPECT_EQ(got[i], want[i]) << "field " << i;
  EXPECT_EQ(s.size, 100);
}

TEST(ScreenBuild, BackgroundSpritesStampTheirHardBoxAndLeaveNoSprite) {
  struct Case {
    int type;
    int hard;
    bool stamped;
  };
  // A stamp needs hard 0 and one of the types 0, 1 or 2; type 1 also stays as a live sprite. Types
  // 3 and -1 are ignored by placement.
  const Case cases[] = {{0, 0, true}, {0, 1, false}, {2, 0, true}, {1, 0, true}, {3, 0, false}, {-1, 0, false}};
  for (const Case& c : cases) {
    GameWorld world;
    seq[20].frame[1] = 41;
    k[41].box = {0, 0, 20, 20};
    k[41].hardbox = {-5, -5, 5, 5};
    editor_sprite e = editor(300, 300, c.type);
    e.seq = 20;
    e.hard = c.hard;
    GameWorld::add_screen(SQUARE, RECORD, screen_with({{9, e}}));
    enter();
    EXPECT_EQ(screen_hitmap[300 - playl][300] == 109, c.stamped) << "type " << c.type << " hard " << c.hard;
    EXPECT_EQ(live_from(9) != 0, c.type == 1) << "type " << c.type;
    // fill_back_sprites stamps every soft sprite that is not live, whatever
    // else its type says.
    fill_whole_hard();
    fill_back_sprites();
    // Types 3 and -1 give the opposite result here: placement left no 109, but this function
    // stamps them. Type 1 also turns round, since its box is left out as that of a live sprite.
    EXPECT_EQ(screen_hitmap[300 - playl][300] == 109, c.hard == 0 && c.type != 1) << "type " << c.type;
  }
}

TEST(ScreenBuild, AFullTableStillPlacesTheRest) {
  GameWorld world;
  editor_screen s;
  for (int j = 1; j <= 99; j++) {
    // Depth grows with the number, so with ten free places sprites 1 to 10 are placed. Five of
    // those are odd and carry the script, hence the five loads expected below.
    s.sprite[j] = editor(30 + j * 5, 100 + j, 1, j % 2 ? "odd" : "");
  }
  world.script("odd", {"main"});
  GameWorld::add_screen(SQUARE, RECORD, s);
  spr[1].active = true;
  spr[1].live = 1;
  // Leave room for only ten.
  const int capacity = static_cast<int>(spr.size()) - 1;
  // The hero and the fillers up to capacity - 10 leave ten entries free. They are marked live so
  // that they keep their places through the build instead of making room for the screen's sprites.
  for (int i = 2; i <= capacity - 10; i++) {
    add_sprite(0, 0, 0, 0, 0);
    spr[i].live = 1;
  }
  enter();
  EXPECT_EQ(active_count(), capacity);
  int loads = static_cast<int>(std::count(RecordingEngine::events.begin(), RecordingEngine::events.end(), "load odd"));
  EXPECT_EQ(loads, 5) << "only the placed sprites get scripts";
}

TEST(ScreenBuild, ALoopingSoundStartsInTheSpritesGroupUnlessItIsAWarp) {
  for (int is_warp : {0, 1}) {
    GameWorld world;
    ASSERT_TRUE(sfx_open_offline(44100));
    fs::create_directories(world.base() / "sound");
    ASSERT_TRUE(sample::write_sound(world.base() / "sound" / "hum.wav", sample::sine(440, 0.5, 22050), 1, 22050));
    ASSERT_EQ(CreateBufferFromWaveFile("hum.wav", 12), 1);
    editor_sprite e = editor(320, 200, 1);
    e.sound = 12;
    e.is_warp = is_warp;
    GameWorld::add_screen(SQUARE, RECORD, screen_with({{2, e}}));
    LogCapture log;
    enter();
    int h = live_from(2);
    ASSERT_NE(h, 0);
    EXPECT_EQ(spr[h].sound, 12);
    // A nonzero group shows that the sound was started for this sprite. A warp keeps the sound
    // number in its record, but nothing is started for it.
    EXPECT_EQ(spr[h].sounds != 0, is_warp == 0) << "warp " << is_warp;
    EXPECT_EQ(log.contains("🔔 making sound with sprite " + std::to_string(h) + ".."), is_warp == 0);
    sfx_quit();
  }
}

TEST(ScreenBuild, TheBackgroundRedrawIgnoresTheAllVisionsSwitch) {
  GameWorld world;
  // Sprite 3 would be drawn with a picture in 8-bit colour 200 at its place.
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 10, 10, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_SetPaletteColors(picture->format->palette, GFX_ref_pal, 0, 256);
  SDL_FillRect(picture, nullptr, 200);
  IOGfxSurface* uploaded = g_display->upload(picture);
  ASSERT_NE(uploaded, nullptr);
  // The picture is reached in steps: sequence 21, frame 1 names picture 42, whose surface is in
  // GFX_k and whose box is in k. Each of these has to be filled in for the sprite to be drawn.
  GFX_k[42].k = uploaded;
  seq[21].frame[1] = 42;
  seq[21].is_active = 1;
  k[42].box = {0, 0, 10, 10};
  editor_sprite e = editor(300, 300, 0);
  e.seq = 21;
  e.vision = 3;
  GameWorld::add_screen(SQUARE, RECORD, screen_with({{3, e}}));
  auto drawn = [] {
    SDL_Surface* shot = IOGFX_background->screenshot();
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGB888, 0);
    // The pitch is in bytes and a pixel takes four, so a row is pitch / 4 entries long; this reads
    // x 300, y 300.
    Uint32 pixel = static_cast<Uint32*>(rgb->pixels)[300 * rgb->pitch / 4 + 300];
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(shot);
    const SDL_Color& c = GFX_ref_pal[200];
    return pixel == ((Uint32(c.r) << 16) | (Uint32(c.g) << 8) | c.b);
  };
  debug_vision = true;
  enter();
  EXPECT_TRUE(drawn()) << "placement shows every vision with the switch";
  // Placement has already drawn the sprite here. Without wiping the background, its old pixel
  // could pass for one drawn by the redraw.
  IOGFX_background->fillRect(nullptr, 0, 0, 0);
  draw_screen_game_background();
  EXPECT_FALSE(drawn()) << "the redraw keeps to the current vision";
  debug_vision = false;
}

TEST(ScreenBuild, ThePleaseWaitPictureShowsOnlyDuringAScreenMain) {
  GameWorld world;
  // Frames 7 and 8 of sequence 423 in two 8-bit colours.
  for (int frame : {7, 8}) {
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_SetPaletteColors(picture->format->palette, GFX_ref_pal, 0, 256);
    // Frame 7 is filled with colour 107 and frame 8 with 108, so the colour read back tells which
    // frame was drawn.
    SDL_FillRect(picture, nullptr, 100 + frame);
    GFX_k[50 + frame].k = g_display->upload(picture);
    seq[423].frame[frame] = static_cast<int16_t>(50 + frame);
  }
  // Reads the pixel at x 232 in the top row and turns it back into a frame number: colour 107
  // gives 7, 108 gives 8, and anything else gives 0, meaning no picture.
  auto colour_at_232 = [] {
    SDL_Surface* shot = IOGFX_backbuffer->screenshot();
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGB888, 0);
    Uint32 pixel = static_cast<Uint32*>(rgb->pixels)[232];
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(shot);
    for (int index : {107, 108}) {
      const SDL_Color& c = GFX_ref_pal[index];
      if (pixel == ((Uint32(c.r) << 16) | (Uint32(c.g) << 8) | c.b)) return index - 100;
    }
    return 0;
  };
  EXPECT_EQ(gfx_sprites_loading_listener, draw_wait) << "installed by the game's start";
  screen_main_is_running = 0;
  draw_wait();
  EXPECT_EQ(colour_at_232(), 0);
  screen_main_is_running = 1;
  std::vector<int> shown;
  // Each call while the flag is set moves on to the other frame, so three calls show 7, 8 and 7
  // again. The earlier call with the flag off drew nothing and did not use up a frame.
  for (int i = 0; i < 3; i++) {
    draw_wait();
    shown.push_back(colour_at_232());
  }
  screen_main_is_running = 0;
  EXPECT_EQ(shown, (std::vector<int>{7, 8, 7}));
}
