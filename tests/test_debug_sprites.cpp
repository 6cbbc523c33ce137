// The Sprites window of the debug interface on the dummy display: every tab
// drawn in a GUI frame, the actions behind its controls driven directly
// (selections, kills, clicks in the plots, picture values, the map sprite
// editor and its saving, the appended "plux.ini" line) and the previews it
// paints into the back buffer.
#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "IOGfxSurfaceSW.h"
#include "debug.h"
#include "debug_imgui.h"
#include "frame_fixture.h"
#include "gfx_sprites.h"
#include "log.h"
#include "pluxini.h"

namespace fs = std::filesystem;
using frame_test::GameWorld;

namespace {

// Square and record numbers differ, so a save that mixed up the two would miss the record that
// saved_record reads.
constexpr int SQUARE = 7;
constexpr int RECORD = 2;
constexpr int SEQ = 40;
constexpr int PICTURE = 120;
constexpr int NEXT_PICTURE = PICTURE + 1;

// A playing game on the dummy display whose current map square has a
// screen record, sequence SEQ showing PICTURE in frame 1 and NEXT_PICTURE in
// frame 2, and the GUI's fonts built by one shown frame.
class SpritesWorld : public GameWorld {
 public:
  // Many expected numbers in the tests come from the values set here: PICTURE is 40 by 30 with its
  // dot at (20, 10) and a hard box from (-5, -4) to (6, 3) relative to that dot.
  SpritesWorld() {
    add_screen(SQUARE, RECORD, editor_screen{});
    *pplayer_map = SQUARE;
    mode = MODE_PLAY;
    seq[SEQ].frame[1] = PICTURE;
    seq[SEQ].frame[2] = NEXT_PICTURE;
    k[PICTURE] = picture({0, 0, 40, 30}, {-5, -4, 6, 3}, 20, 10);
    k[NEXT_PICTURE] = picture({0, 0, 20, 20}, {-2, -2, 2, 2}, 7, 8);
    debug_mode = 0;
    // This flip runs with debug_mode off and gets the fonts built. gui_frame later calls
    // ImGui::NewFrame itself, which needs them to be ready.
    g_display->flip(IOGFX_backbuffer, nullptr, false, false);
    debug_mode = 1;
  }
  // debug_mode is a global, so it is switched off again for tests that use another world.
  ~SpritesWorld() { debug_mode = 0; }

  static pic_info picture(rect box, rect hardbox, int xoffset, int yoffset) {
    pic_info p{};
    p.box = box;
    p.hardbox = hardbox;
    p.xoffset = xoffset;
    p.yoffset = yoffset;
    return p;
  }
  // An active live sprite showing frame `frame` of SEQ.
  static int sprite(int x, int y, int frame = 1, int brain = 0) { return add_sprite(x, y, brain, SEQ, frame); }
  const fs::path ini() const { return base() / "plux.ini"; }
};

// One GUI frame with the mouse at `mouse` (none by default), its left
// button and the Ctrl and Shift keys as given. The display is tall enough
// for the editor with every node open.
void gui_frame(ImVec2 mouse = ImVec2(-FLT_MAX, -FLT_MAX), bool down = false, bool ctrl = false, bool shift = false) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(1600, 4000);
  // Dear ImGui expects a time step above zero, so a fixed sixtieth of a second stands in for a
  // clock.
  io.DeltaTime = 1.0f / 60.0f;
  io.MousePos = mouse;
  // The state is written straight into the IO structure. ImGui finds presses and releases by
  // comparing it with the previous frame, so callers need separate frames for button up and button
  // down.
  io.MouseDown[0] = down;
  io.KeyCtrl = ctrl;
  io.KeyShift = shift;
  ImGui::NewFrame();
  dbg_imgui();
  // Render finishes the draw data of this frame, which plots_drawn reads afterwards.
  ImGui::Render();
}

// A press and release at `at`, after a frame that lets the GUI see the
// mouse over the window.
void click(ImVec2 at, bool ctrl = false, bool shift = false) {
  gui_frame(at, false, ctrl, shift);
  gui_frame(at, true, ctrl, shift);
  gui_frame(at, false, ctrl, shift);
}

// A press at `from`, a move to `to` with the button held, a release there.
void drag(ImVec2 from, ImVec2 to) {
  gui_frame(from);
  gui_frame(from, true);
  // The position changes while the button stays down, which is what makes this a drag. The release
  // then happens at the same point and adds no further movement.
  gui_frame(to, true);
  gui_frame(to);
}

// The plots of the last GUI frame, top to bottom, found by the fill colour
// of their background.
std::vector<ImRect> plots_drawn() {
  // Has to equal the background colour the window uses for its plots. If the two differ, no plot
  // is found and the size checks in the tests fail.
  const ImU32 background = IM_COL32(20, 20, 28, 255);
  std::vector<ImRect> plots;
  const ImDrawData* data = ImGui::GetDrawData();
  for (int list = 0; data != nullptr && list < data->CmdListsCount; list++) {
    const ImVector<ImDrawVert>& vertices = data->CmdLists[list]->VtxBuffer;
    // A plain filled rectangle puts four corners into the buffer in turn, starting at the top
    // left, so v and v + 2 are opposite corners. The bound keeps all four inside the buffer.
    for (int v = 0; v + 3 < vertices.Size; v++) {
      if (vertices[v].col != background || vertices[v + 2].col != background) continue;
      plots.emplace_back(vertices[v].pos, vertices[v + 2].pos);
      // Together with the loop's own v++ this steps over all four corners, so one rectangle is not
      // counted again from its second corner.
      v += 3;
    }
  }
  // Sorting by the upper edge gives the tests a fixed order, whatever order the draw lists come
  // in.
  std::sort(plots.begin(), plots.end(), [](const ImRect& a, const ImRect& b) { return a.Min.y < b.Min.y; });
  return plots;
}

// The screen point of plot position (x, y) in a plot of axes x_max, y_max.
ImVec2 plot_point(const ImRect& plot, double x, double y, double x_max, double y_max) {
  // Scales the position by the plot's size and adds its corner. On a 320 by 240 plot with axes 40
  // and 30, the point (20.5, 15.5) lies 164 pixels right of and 124 below the top left corner.
  return {plot.Min.x + static_cast<float>(x / x_max) * plot.GetWidth(),
          plot.Min.y + static_cast<float>(y / y_max) * plot.GetHeight()};
}

bool sprites_window_shown() {
  const ImGuiWindow* window = ImGui::FindWindowByName("Sprites");
  // ImGui remembers windows it has drawn before, so finding the name is not enough; Active tells
  // whether the last frame still submitted it.
  return window != nullptr && window->Active;
}

// The parts are int rather than Uint8, so that a failed comparison prints numbers instead of
// characters.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb back_pixel(int x, int y) {
  SDL_Surface* s = static_cast<IOGfxSurfaceSW*>(IOGFX_backbuffer)->image;
  Uint32 value = 0;
  // Rows are pitch bytes apart, which can be more than the width needs. Copying only BytesPerPixel
  // bytes into the zeroed value handles narrow pixels too, with the bytes in the low end on a
  // little-endian machine.
  std::memcpy(&value, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
              s->format->BytesPerPixel);
  Uint8 r, g, b;
  SDL_GetRGB(value, s->format, &r, &g, &b);
  return {r, g, b};
}

// Reads the record back from the map file, so a test sees what was really written and not what
// cur_ed_screen holds in memory.
editor_screen saved_record() {
  editor_screen loaded;
  EXPECT_EQ(load_screen_to(g_questlet.map.map_dat.c_str(), RECORD, &loaded), 0);
  return loaded;
}

}  // namespace

// ---- Drawing ----------------------------------------------------------------

TEST(SpritesWindow, EveryTabDrawsWithItsNodesOpenForEachKindOfSprite) {
  SpritesWorld world;
  const int pictured = SpritesWorld::sprite(100, 100);
  const int text = SpritesWorld::sprite(200, 150, 1, BRAIN_TEXT);
  std::snprintf(spr[text].text, sizeof spr[text].text, "%s", "Hello");
  // Sequence 0 and frame 0 leave this sprite without a picture, so the tabs must also draw when
  // there is nothing to show.
  const int bare = add_sprite(300, 200, 0, 0, 0);
  // The index ties the live sprite to map entry 3. The placed map sprite and the saved type set
  // next give the map tab something to draw.
  spr[pictured].sp_index = 3;
  cur_ed_screen.sprite[1] = frame_test::editor(50, 60, 1, "guard");
  play.spmap[SQUARE].type[1] = 2;
  dbg.devmode = true;
  dbg_menu_choose(DebugMenuItem::Sprites);
  for (int shown : {pictured, text, bare}) {
    ASSERT_TRUE(dbg_sprites_select_live(shown));
    for (int tab : {DBG_SPRITES_TAB_LIST, DBG_SPRITES_TAB_LIVE, DBG_SPRITES_TAB_MAP, DBG_SPRITES_TAB_PLOT}) {
      for (int game_mode : {MODE_TITLE_SCREEN, MODE_PLAY}) {
        mode = game_mode;
        dbg_sprites_show_tab(tab, true);
        gui_frame();
        // A second frame also covers what ImGui settles only one frame after a window or tab first
        // appears.
        gui_frame();
        EXPECT_TRUE(sprites_window_shown()) << "tab " << tab << " sprite " << shown;
      }
    }
  }
  // The same window through the display's own GUI frame.
  for (int i = 0; i < 2; i++) g_display->flip(IOGFX_backbuffer, nullptr, false, false);
  dbg_menu_choose(DebugMenuItem::Sprites);
  gui_frame();
  EXPECT_FALSE(sprites_window_shown());
}

// ---- Selections and the sprite list ------------------------------------------

TEST(SpritesWindow, TheArrowsStopAtTheEndsAndEditButtonsRefuseNumbersOutsideTheTables) {
  SpritesWorld world;
  EXPECT_EQ(dbg_sprites_live(), 2);
  EXPECT_EQ(dbg_sprites_map(), 1);
  struct Case {
    int start, step, expected;
  };
  const Case live[] = {{MAX_LIVE_SPRITES - 1, 1, MAX_LIVE_SPRITES - 1}, {1, -1, 1}, {5, 1, 6}, {5, -1, 4}};
  for (const Case& c : live) {
    ASSERT_TRUE(dbg_sprites_select_live(c.start));
    // Rows whose start equals the expected number sit at an end of the table and are stepped three
    // times, to show that the selection stays there. The other rows move once: 5 stepped by -1
    // gives 4.
    for (int i = 0; i < 3 && c.start == c.expected; i++) dbg_sprites_step_live(c.step);
    if (c.start != c.expected) dbg_sprites_step_live(c.step);
    EXPECT_EQ(dbg_sprites_live(), c.expected) << c.start << " stepped by " << c.step;
  }
  const Case map[] = {{SCREEN_LAST_SPRITE, 1, SCREEN_LAST_SPRITE}, {1, -1, 1}, {50, 1, 51}};
  for (const Case& c : map) {
    ASSERT_TRUE(dbg_sprites_select_map(c.start));
    for (int i = 0; i < 3 && c.start == c.expected; i++) dbg_sprites_step_map(c.step);
    if (c.start != c.expected) dbg_sprites_step_map(c.step);
    EXPECT_EQ(dbg_sprites_map(), c.expected) << c.start << " stepped by " << c.step;
  }
  ASSERT_TRUE(dbg_sprites_select_live(9));
  ASSERT_TRUE(dbg_sprites_select_map(9));
  for (int wrong : {0, -1, MAX_LIVE_SPRITES, 100000}) EXPECT_FALSE(dbg_sprites_select_live(wrong)) << wrong;
  for (int wrong : {0, -3, SCREEN_LAST_SPRITE + 1, SCREEN_SPRITE_ENTRIES}) EXPECT_FALSE(dbg_sprites_select_map(wrong));
  // The refused numbers must leave both earlier selections at 9 instead of clearing them or moving
  // them to the nearest valid entry.
  EXPECT_EQ(dbg_sprites_live(), 9);
  EXPECT_EQ(dbg_sprites_map(), 9);
}

TEST(SpritesWindow, KillLetsTheFrameUpdateRemoveTheSprite) {
  SpritesWorld world;
  const int n = SpritesWorld::sprite(100, 100);
  // The kill only sets a time to live of one millisecond. The sprite stays in the table until
  // updateFrame removes it.
  dbg_sprites_kill(n);
  EXPECT_EQ(spr[n].kill_ttl, 1);
  // The first frame starts the one millisecond to live, the next ends it.
  for (int frame = 0; frame < 2; frame++) {
    // ticks() gives access to the clock the game reads. Moving it 20 ms per frame is more than the
    // one millisecond the sprite has left.
    frame_test::ticks() += 20;
    updateFrame();
  }
  EXPECT_FALSE(spr[n].active);
  // Numbers outside the table are ignored.
  dbg_sprites_kill(0);
  dbg_sprites_kill(MAX_LIVE_SPRITES);
}

TEST(SpritesWindow, AClickInAPositioningPlotTakesXYOrBothTruncated) {
  struct Case {
    bool ctrl, shift;
    int x, y;
  };
  const Case cases[] = {
      {false, false, 123, 45}, {true, false, 123, 300}, {false, true, 10, 45}, {true, true, 123, 300}};
  for (const Case& c : cases) {
    int x = 10, y = 300;
    // From (10, 300), Ctrl alone takes x and gives (123, 300), and Shift alone takes y and gives
    // (10, 45). With both keys held the click acts as with neither. Fractions are cut off, so 45.7
    // becomes 45.
    dbg_sprites_place_by_click(&x, &y, 123.9, 45.7, c.ctrl, c.shift);
    EXPECT_EQ(x, c.x) << "ctrl " << c.ctrl << " shift " << c.shift;
    EXPECT_EQ(y, c.y) << "ctrl " << c.ctrl << " shift " << c.shift;
  }
}

TEST(SpritesWindow, CopyButtonsFormatTheirTexts) {
  SpritesWorld world;
  const int n = SpritesWorld::sprite(111, 222, 2, 9);
  ASSERT_TRUE(dbg_sprites_select_live(n));
  EXPECT_EQ(dbg_sprites_position_text(3, 4), "3, 4");
  // The order is x, y, brain, sequence, frame: brain 9, sequence 40 and frame 2 here.
  EXPECT_EQ(dbg_sprites_create_text(), "create_sprite(111, 222, 9, 40, 2)");
  // Frame 2 shows NEXT_PICTURE, so the text holds that picture's dot, 7 8, followed by its hard
  // box, left, top, right, bottom.
  EXPECT_EQ(dbg_sprites_box_text(), "7 8 -2 -2 2 2");
  spr[n].pseq = 0;
  EXPECT_EQ(dbg_sprites_box_text(), "");
}

// ---- Live sprite to map sprite --------------------------------------------------

TEST(SpritesWindow, LiveValuesGoToTheMapSpriteTheyCameFromAndOnlyThose) {
  SpritesWorld world;
  cur_ed_screen.sprite[4] = frame_test::editor(1, 2, 1, "keeper");
  // base_walk and speed are not among the copied fields. The live sprite gets base_walk 90 below,
  // so a copy of it would show up as 90 instead of 70.
  cur_ed_screen.sprite[4].base_walk = 70;
  cur_ed_screen.sprite[4].speed = 3;
  const int n = SpritesWorld::sprite(300, 250, 2, 9);
  sp& s = spr[n];
  // sp_index names the map entry the live sprite came from, and livesprtomap writes to that entry,
  // here 4.
  s.sp_index = 4;
  s.size = 150;
  s.que = -7;
  s.hitpoints = 12;
  s.exp = 30;
  s.gold = 5;
  s.sound = 17;
  s.touch_damage = 4;
  s.alt = {1, 2, 30, 25};
  s.base_walk = 90;
  livesprtomap(n);
  const editor_sprite& e = cur_ed_screen.sprite[4];
  EXPECT_EQ(e.x, 300);
  EXPECT_EQ(e.y, 250);
  EXPECT_EQ(e.seq, SEQ);
  EXPECT_EQ(e.frame, 2);
  EXPECT_EQ(e.size, 150);
  EXPECT_EQ(e.brain, 9);
  EXPECT_EQ(e.que, -7);
  EXPECT_EQ(e.hitpoints, 12);
  EXPECT_EQ(e.exp, 30);
  EXPECT_EQ(e.gold, 5);
  EXPECT_EQ(e.sound, 17);
  EXPECT_EQ(e.touch_damage, 4);
  EXPECT_EQ(e.alt.right, 30);
  EXPECT_EQ(e.alt.bottom, 25);
  EXPECT_EQ(e.base_walk, 70) << "fields outside the list stay";
  EXPECT_EQ(e.speed, 3);
  EXPECT_STREQ(e.script, "keeper");

  // No map origin, or one outside the placed sprites: nothing changes.
  for (int index : {0, SCREEN_LAST_SPRITE + 1, -2}) {
    const editor_screen before = cur_ed_screen;
    s.sp_index = index;
    // The new x makes a wrong copy visible: entry 4 holds 300 from the first copy, so writing the
    // sprite again would change it to 5.
    s.x = 5;
    livesprtomap(n);
    EXPECT_EQ(std::memcmp(&before.sprite, &cur_ed_screen.sprite, sizeof before.sprite), 0) << index;
  }
}

TEST(SpritesWindow, CopyAndSaveWritesTheLiveValuesIntoTheCurrentSquaresRecord) {
  SpritesWorld world;
  cur_ed_screen.sprite[6] = frame_test::editor(1, 2, 1);
  const int n = SpritesWorld::sprite(321, 123);
  spr[n].sp_index = 6;
  ASSERT_TRUE(dbg_sprites_select_live(n));
  dbg_sprites_save_live_to_map();
  // Saving also moves the map selection to the entry that was written.
  EXPECT_EQ(dbg_sprites_map(), 6);
  const editor_screen loaded = saved_record();
  EXPECT_EQ(loaded.sprite[6].x, 321);
  EXPECT_EQ(loaded.sprite[6].y, 123);
  EXPECT_EQ(loaded.sprite[6].seq, SEQ);
}

TEST(SpritesWindow, SaveChangesWritesTheEditedScreenAndLeavesOtherRecords) {
  SpritesWorld world;
  // A second record in the same map file. It is read back at the end to show that saving record 2
  // does not write over its neighbour.
  editor_screen other;
  other.sprite[1] = frame_test::editor(9, 9, 0);
  GameWorld::add_screen(SQUARE + 1, RECORD + 1, other);
  cur_ed_screen.sprite[3] = frame_test::editor(77, 88, 1, "door");
  std::snprintf(cur_ed_screen.script, sizeof cur_ed_screen.script, "%s", "scr");
  dbg_sprites_save_screen();
  const editor_screen loaded = saved_record();
  EXPECT_EQ(loaded.sprite[3].x, 77);
  EXPECT_STREQ(loaded.sprite[3].script, "door");
  EXPECT_STREQ(loaded.script, "scr");
  editor_screen untouched;
  ASSERT_EQ(load_screen_to(g_questlet.map.map_dat.c_str(), RECORD + 1, &untouched), 0);
  EXPECT_EQ(untouched.sprite[1].x, 9);
}

// ---- Picture values --------------------------------------------------------------

TEST(SpritesWindow, PictureEditsReachEverySpriteShowingThatPictureAndNoOther) {
  SpritesWorld world;
  const int a = SpritesWorld::sprite(100, 100);
  const int b = SpritesWorld::sprite(200, 100);
  ASSERT_TRUE(dbg_sprites_select_live(a));
  dbg_sprites_move_dot(12.8, 9.2);
  // The edit was made with sprite a selected but is read through b. Dot and hard box belong to the
  // picture's entry in k, so every sprite showing that picture changes with it.
  EXPECT_EQ(k[getpic(b)].xoffset, 12);
  EXPECT_EQ(k[getpic(b)].yoffset, 9);
  dbg_sprites_set_hardbox_from_plot(2.5, 3.5, 30.9, 20.1);
  // The corners come in as plot positions, are truncated and then stored relative to the dot,
  // which the step before moved to (12, 9). The result is left -10, top -6, right 18, bottom 11.
  const rect expected{2 - 12, 3 - 9, 30 - 12, 20 - 9};
  EXPECT_EQ(k[getpic(b)].hardbox.left, expected.left);
  EXPECT_EQ(k[getpic(b)].hardbox.top, expected.top);
  EXPECT_EQ(k[getpic(b)].hardbox.right, expected.right);
  EXPECT_EQ(k[getpic(b)].hardbox.bottom, expected.bottom);
  dbg_sprites_zero_picture();
  EXPECT_EQ(k[PICTURE].xoffset, 0);
  EXPECT_EQ(k[PICTURE].hardbox.right, 0);
  EXPECT_EQ(k[PICTURE].box.right, 40) << "the picture's box is not one of the zeroed values";
  EXPECT_EQ(k[NEXT_PICTURE].xoffset, 7) << "the next picture's entry is untouched";
  EXPECT_EQ(k[NEXT_PICTURE].hardbox.left, -2);
}

TEST(SpritesWindow, TrimmingFollowsTheBoxAndTheDraggedCorners) {
  SpritesWorld world;
  const int n = SpritesWorld::sprite(100, 100);
  ASSERT_TRUE(dbg_sprites_select_live(n));
  // Takes the size of the picture's box, 40 by 30, as the trim rectangle. Unlike the picture
  // values, the trim is stored in the live sprite itself.
  dbg_sprites_trim_to_box();
  EXPECT_EQ(spr[n].alt.right, 40);
  EXPECT_EQ(spr[n].alt.bottom, 30);
  dbg_sprites_set_trim(1.9, 2.2, 35.5, 28.7);
  EXPECT_EQ(spr[n].alt.left, 1);
  EXPECT_EQ(spr[n].alt.top, 2);
  EXPECT_EQ(spr[n].alt.right, 35);
  EXPECT_EQ(spr[n].alt.bottom, 28);
}

TEST(SpritesWindow, PictureActionsOnASpriteWithoutAPictureTouchNoEntry) {
  SpritesWorld world;
  // Entry 0 is the one an action would hit if it used a picture number of 0 without checking it,
  // so its bytes are compared after every round.
  const pic_info zero = k[0];
  for (int frame : {0, 3}) {  // no frame, and a loop marker
    seq[SEQ].frame[3] = -1;
    const int n = SpritesWorld::sprite(100, 100, frame);
    ASSERT_TRUE(dbg_sprites_select_live(n));
    dbg_sprites_zero_picture();
    dbg_sprites_move_dot(5, 5);
    dbg_sprites_set_hardbox_from_plot(1, 1, 2, 2);
    dbg_sprites_trim_to_box();
    EXPECT_FALSE(add_text());
    EXPECT_EQ(std::memcmp(&k[0], &zero, sizeof zero), 0) << "frame " << frame;
  }
  EXPECT_FALSE(fs::exists(world.ini())) << "no line for a sprite without a picture";
}

// ---- The appended plux.ini line ------------------------------------------------

TEST(SpritesWindow, AppendingTwiceAddsTwoIdenticalLinesThatTheDefinitionReaderApplies) {
  SpritesWorld world;
  harness::write_file(world.ini(), "LOAD_SEQUENCE graphics\\x 40 75\n");
  const int n = SpritesWorld::sprite(100, 100);
  ASSERT_TRUE(dbg_sprites_select_live(n));
  ASSERT_TRUE(add_text());
  ASSERT_TRUE(add_text());
  // The fields are sequence 40, frame 1, dot 20 10, and the hard box -5 -4 6 3, the same values
  // the world gave PICTURE.
  const std::string line = "SET_SPRITE_INFO 40 1 20 10 -5 -4 6 3\n";
  EXPECT_EQ(harness::read_file(world.ini()), "LOAD_SEQUENCE graphics\\x 40 75\n" + line + line);
  // Wiping the values first makes sure that the numbers checked below come from figure_out reading
  // the line and are not left over.
  k[PICTURE].xoffset = 0;
  k[PICTURE].hardbox = {};
  figure_out(line.c_str());
  EXPECT_EQ(k[PICTURE].xoffset, 20);
  EXPECT_EQ(k[PICTURE].yoffset, 10);
  EXPECT_EQ(k[PICTURE].hardbox.left, -5);
  EXPECT_EQ(k[PICTURE].hardbox.bottom, 3);
}

TEST(SpritesWindow, AppendingStartsANewLineWhenTheFileEndsWithoutOne) {
  struct Case {
    const char* before;
    const char* after;
  };
  // A line break is put in front only when the file has text that does not end with one. An empty
  // file gets no blank first line, and a file that already ends with a break gets no second one.
  const Case cases[] = {
      {"", "SET_SPRITE_INFO 40 1 20 10 -5 -4 6 3\n"},
      {"// last", "// last\nSET_SPRITE_INFO 40 1 20 10 -5 -4 6 3\n"},
      {"// last\n", "// last\nSET_SPRITE_INFO 40 1 20 10 -5 -4 6 3\n"},
  };
  SpritesWorld world;
  const int n = SpritesWorld::sprite(100, 100);
  ASSERT_TRUE(dbg_sprites_select_live(n));
  for (const Case& c : cases) {
    harness::write_file(world.ini(), c.before);
    ASSERT_TRUE(add_text());
    EXPECT_EQ(harness::read_file(world.ini()), c.after) << "after \"" << c.before << "\"";
  }
  fs::remove(world.ini());
  ASSERT_TRUE(add_text());
  EXPECT_EQ(harness::read_file(world.ini()), cases[0].after) << "a missing file is created";
}

TEST(SpritesWindow, AnUnopenablePluxIniIsReportedOnStderrAndNothingIsWritten) {
  SpritesWorld world;
  // A directory under the file's name makes opening it for writing fail, whatever rights the user
  // running the test has.
  fs::create_directories(world.ini());
  const int n = SpritesWorld::sprite(100, 100);
  ASSERT_TRUE(dbg_sprites_select_live(n));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(add_text());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("add_text: ", 0), 0u) << err;
  // The path is still a directory with nothing in it, so the failed call did not leave a file
  // behind.
  EXPECT_TRUE(fs::is_empty(world.ini()));
}

// ---- Map sprite editor ----------------------------------------------------------

TEST(SpritesWindow, MakeDuplicateFillsTheFirstFreeEntryBelow99OrChangesNothing) {
  SpritesWorld world;
  for (int n = 1; n <= 5; n++) cur_ed_screen.sprite[n] = frame_test::editor(n, n, 1);
  // Entry 3 is the only gap among the first five, so the copy of 5 has to go there. Its active
  // flag must be set again, and the selection follows the copy.
  cur_ed_screen.sprite[3].active = 0;
  ASSERT_TRUE(dbg_sprites_select_map(5));
  ASSERT_TRUE(dbg_sprites_duplicate_map_sprite());
  EXPECT_EQ(dbg_sprites_map(), 3);
  EXPECT_EQ(cur_ed_screen.sprite[3].x, 5);
  EXPECT_EQ(cur_ed_screen.sprite[3].active, 1);

  // Fills every entry below SCREEN_LAST_SPRITE and leaves only that last one free. Duplicating
  // does not use it, so the call fails and both the entries and the selection stay as they were.
  for (int n = SCREEN_FIRST_SPRITE; n < SCREEN_LAST_SPRITE; n++) cur_ed_screen.sprite[n] = frame_test::editor(n, n, 1);
  cur_ed_screen.sprite[SCREEN_LAST_SPRITE] = editor_sprite{};
  ASSERT_TRUE(dbg_sprites_select_map(7));
  const editor_screen before = cur_ed_screen;
  EXPECT_FALSE(dbg_sprites_duplicate_map_sprite());
  EXPECT_EQ(dbg_sprites_map(), 7);
  EXPECT_EQ(std::memcmp(&before.sprite, &cur_ed_screen.sprite, sizeof before.sprite), 0);
}

TEST(SpritesWindow, RemoveAllClearsEveryEntryWithoutSaving) {
  SpritesWorld world;
  // Entry 0 cannot be selected in the editor, yet it has to be cleared too, like the last entry of
  // the array filled below.
  cur_ed_screen.sprite[0].x = 1;
  cur_ed_screen.sprite[50] = frame_test::editor(5, 5, 1, "x");
  cur_ed_screen.sprite[SCREEN_SPRITE_ENTRIES - 1].x = 3;
  // Saved before the removal, so the file holds sprite 50 and the final check can tell memory from
  // disk.
  dbg_sprites_save_screen();
  dbg_sprites_remove_all_map_sprites();
  const editor_sprite zero{};
  for (const editor_sprite& e : cur_ed_screen.sprite) EXPECT_EQ(std::memcmp(&e, &zero, sizeof zero), 0);
  EXPECT_EQ(saved_record().sprite[50].x, 5) << "the file keeps the sprites until saved";
}

TEST(SpritesWindow, TheOverrideWarningFollowsTheSavedTypeAndFrameOfTheSquare) {
  SpritesWorld world;
  ASSERT_TRUE(dbg_sprites_select_map(4));
  EXPECT_FALSE(dbg_sprites_map_overridden());
  // A saved frame or a saved type is enough for the warning, each on its own. The frame goes back
  // to 0 before the type is tried, so the second result does not rest on the first.
  play.spmap[SQUARE].frame[4] = 2;
  EXPECT_TRUE(dbg_sprites_map_overridden());
  play.spmap[SQUARE].frame[4] = 0;
  play.spmap[SQUARE].type[4] = 1;
  EXPECT_TRUE(dbg_sprites_map_overridden());
  play.spmap[SQUARE].seq[5] = 9;
  ASSERT_TRUE(dbg_sprites_select_map(5));
  EXPECT_FALSE(dbg_sprites_map_overridden()) << "the sequence alone does not warn";
  // The square number is the index into play.spmap, so numbers outside the map have to be turned
  // down before the lookup.
  for (int square : {-1, MAP_SQUARES + 1}) {
    *pplayer_map = square;
    EXPECT_FALSE(dbg_sprites_map_overridden()) << square;
  }
}

// ---- Previews in the back buffer --------------------------------------------------

TEST(SpritesWindow, PreviewsPaintDotOverHardboxOverHighlightWhileTheWindowIsOpen) {
  // The checks below compare exact colours, which needs a true colour back buffer, so the switch
  // is set before the world is built.
  truecolor = 1;
  SpritesWorld world;
  const int n = SpritesWorld::sprite(100, 100);
  ASSERT_TRUE(dbg_sprites_select_live(n));
  IOGFX_backbuffer->fillRect(nullptr, 0, 0, 0);
  spoutline = hboxprev = ddotprev = true;
  gui_frame();
  EXPECT_EQ(back_pixel(80, 90), (Rgb{0, 0, 0})) << "nothing while the window is closed";

  dbg_menu_choose(DebugMenuItem::Sprites);
  gui_frame();
  // Highlight: x 100 + 0 - 20 = 80 .. 119, y 100 + 0 - 10 = 90 .. 119.
  EXPECT_EQ(back_pixel(80, 90), (Rgb{255, 100, 0}));
  EXPECT_EQ(back_pixel(119, 119), (Rgb{255, 100, 0}));
  // One pixel past the right edge stays black, so the highlight is exactly 40 pixels wide, from 80
  // to 119.
  EXPECT_EQ(back_pixel(120, 100), (Rgb{0, 0, 0}));
  // Hard box: x 95 .. 105, y 96 .. 102.
  EXPECT_EQ(back_pixel(95, 96), (Rgb{0, 100, 255}));
  EXPECT_EQ(back_pixel(105, 102), (Rgb{0, 100, 255}));
  // Dot: 99 .. 100.
  EXPECT_EQ(back_pixel(99, 99), (Rgb{255, 10, 0}));
  EXPECT_EQ(back_pixel(100, 100), (Rgb{255, 10, 0}));
  // Just outside the dot but inside the hard box, so the hard box colour shows. With (99, 99)
  // above, this fixes the painting order: highlight first, then hard box, then dot.
  EXPECT_EQ(back_pixel(101, 101), (Rgb{0, 100, 255}));

  // The previews stay in the back buffer after a frame, so it is blackened before checking that an
  // inactive sprite paints nothing.
  IOGFX_backbuffer->fillRect(nullptr, 0, 0, 0);
  spr[n].active = false;
  gui_frame();
  EXPECT_EQ(back_pixel(99, 99), (Rgb{0, 0, 0})) << "nothing for an inactive sprite";
  spr[n].active = true;
  spoutline = hboxprev = false;
  gui_frame();
  EXPECT_EQ(back_pixel(99, 99), (Rgb{255, 10, 0}));
  EXPECT_EQ(back_pixel(80, 90), (Rgb{0, 0, 0})) << "only the previews switched on";
}

// ---- The plots, driven by the mouse ------------------------------------------------

TEST(SpritesWindow, ClicksInScreenPositioningPlaceTheSpriteWithYGrowingDownwards) {
  SpritesWorld world;
  const int n = SpritesWorld::sprite(10, 10);
  ASSERT_TRUE(dbg_sprites_select_live(n));
  dbg_menu_choose(DebugMenuItem::Sprites);
  // With the nodes closed, the positioning plot is the only one drawn, so plots[0] is certain to
  // be it.
  dbg_sprites_show_tab(DBG_SPRITES_TAB_LIVE, false);
  gui_frame();
  gui_frame();
  std::vector<ImRect> plots = plots_drawn();
  ASSERT_EQ(plots.size(), 1u);
  EXPECT_EQ(plots[0].GetWidth(), 310);
  EXPECT_EQ(plots[0].GetHeight(), 200);
  // Aiming at 310.5 and not at 310 leaves room for rounding on the way to the screen and back,
  // before the value is truncated to 310.
  click(plot_point(plots[0], 310.5, 300.5, playx, playy));
  EXPECT_EQ(spr[n].x, 310);
  EXPECT_EQ(spr[n].y, 300);
  click(plot_point(plots[0], 62.5, 40.5, playx, playy), true, false);
  EXPECT_EQ(spr[n].x, 62);
  EXPECT_EQ(spr[n].y, 300) << "Ctrl takes only x";
  click(plot_point(plots[0], 500.5, 100.5, playx, playy), false, true);
  EXPECT_EQ(spr[n].x, 62) << "Shift takes only y";
  EXPECT_EQ(spr[n].y, 100);
}

TEST(SpritesWindow, DraggedCornersTrimTheSpriteAndEditTheHardboxOnlyWhenAskedTo) {
  SpritesWorld world;
  const int n = SpritesWorld::sprite(100, 100);
  ASSERT_TRUE(dbg_sprites_select_live(n));
  // The trim starts as the whole 40 by 30 picture, so its bottom right corner lies at the far end
  // of the plot's axes, where the first drag picks it up.
  spr[n].alt = {0, 0, 40, 30};
  dbg_menu_choose(DebugMenuItem::Sprites);
  dbg_sprites_show_tab(DBG_SPRITES_TAB_LIVE, true);
  gui_frame();
  gui_frame();
  std::vector<ImRect> plots = plots_drawn();
  ASSERT_EQ(plots.size(), 3u) << "positioning, trimming, box and dot";
  const ImRect trim = plots[1], box = plots[2];
  // 320 by 240 for a picture of 40 by 30 means eight screen pixels per picture pixel.
  EXPECT_EQ(trim.GetWidth(), 320);
  EXPECT_EQ(trim.GetHeight(), 240);

  // The bottom right corner of the trim rectangle, dragged to (20, 15).
  drag(plot_point(trim, 39.7, 29.7, 40, 30), plot_point(trim, 20.5, 15.5, 40, 30));
  EXPECT_EQ(spr[n].alt.right, 20);
  EXPECT_EQ(spr[n].alt.bottom, 15);
  EXPECT_EQ(spr[n].alt.left, 0);

  // The hard box (-5, -4)..(6, 3) around the dot (20, 10): its top left
  // corner lies at (15, 6) in the plot.
  const pic_info before = k[PICTURE];
  // The same drag runs twice, first with sprplotedit off and then with it on, so the switch alone
  // accounts for the difference.
  drag(plot_point(box, 15, 6, 40, 30), plot_point(box, 10.5, 2.5, 40, 30));
  EXPECT_EQ(std::memcmp(&before, &k[PICTURE], sizeof before), 0) << "no edit while interactive editing is off";
  sprplotedit = true;
  drag(plot_point(box, 15, 6, 40, 30), plot_point(box, 10.5, 2.5, 40, 30));
  // The corner is dropped at (10.5, 2.5), truncated to (10, 2) and stored relative to the dot at
  // (20, 10), which gives -10 and -8. The opposite corner keeps its 6.
  EXPECT_EQ(k[PICTURE].hardbox.left, 10 - 20);
  EXPECT_EQ(k[PICTURE].hardbox.top, 2 - 10);
  EXPECT_EQ(k[PICTURE].hardbox.right, 6);

  // Ctrl and a click move the dot instead.
  click(plot_point(box, 30.5, 20.5, 40, 30), true, false);
  EXPECT_EQ(k[PICTURE].xoffset, 30);
  EXPECT_EQ(k[PICTURE].yoffset, 20);
  // Because the edges are relative, the hard box travels with the dot: its left side now lies at
  // 30 - 10 = 20 in the picture, where it was at 10 before the click.
  EXPECT_EQ(k[PICTURE].hardbox.left, -10) << "the box keeps its edges relative to the dot";
}

TEST(SpritesWindow, ATextSpriteHasNoBoxAndDotPlot) {
  SpritesWorld world;
  const int n = SpritesWorld::sprite(100, 100, 1, BRAIN_TEXT);
  ASSERT_TRUE(dbg_sprites_select_live(n));
  dbg_menu_choose(DebugMenuItem::Sprites);
  dbg_sprites_show_tab(DBG_SPRITES_TAB_LIVE, true);
  gui_frame();
  gui_frame();
  // An ordinary sprite with its nodes open has three plots; the one for box and dot is left out
  // for text.
  EXPECT_EQ(plots_drawn().size(), 2u) << "positioning and trimming only";
}

TEST(SpritesWindow, ThePlotTabShowsTheWholePlayfieldAndTheMapTabPlacesMapSprites) {
  SpritesWorld world;
  cur_ed_screen.sprite[1] = frame_test::editor(50, 60, 1);
  dbg_menu_choose(DebugMenuItem::Sprites);
  dbg_sprites_show_tab(DBG_SPRITES_TAB_PLOT, false);
  gui_frame();
  gui_frame();
  std::vector<ImRect> plots = plots_drawn();
  ASSERT_EQ(plots.size(), 1u);
  EXPECT_EQ(plots[0].GetWidth(), 640);
  EXPECT_EQ(plots[0].GetHeight(), 480);

  dbg_sprites_show_tab(DBG_SPRITES_TAB_MAP, false);
  gui_frame();
  gui_frame();
  // The plots are read again because the rectangle found before belonged to the other tab. The
  // click below moves entry 1, which is the map selection at the start.
  plots = plots_drawn();
  ASSERT_EQ(plots.size(), 1u);
  click(plot_point(plots[0], 400.5, 200.5, playx, playy));
  EXPECT_EQ(cur_ed_screen.sprite[1].x, 400);
  EXPECT_EQ(cur_ed_screen.sprite[1].y, 200);

  // Greyed out on the title screen: the click changes nothing.
  mode = MODE_TITLE_SCREEN;
  click(plot_point(plots[0], 100.5, 100.5, playx, playy));
  // The x value from the earlier click is still there, so the title screen click did not reach the
  // sprite.
  EXPECT_EQ(cur_ed_screen.sprite[1].x, 400);
}
