// The debug interface on the dummy display: what a frame draws and when, the
// menu items' actions, check marks and greyed states (also picked with the
// mouse), the overlay's text, the console lines with their histories and
// pause, and the hardness overlay's pixels in the back buffer.
#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "IOGfxDisplay.h"
#include "debug.h"
#include "debug_gui.h"
#include "debug_imgui.h"
#include "frame_fixture.h"
#include "gfx_fixture.h"
#include "log.h"
#include "lua_game_world.h"
#include "pluxc_console.h"
#include "pluxlua.h"
#include "sample_writers.h"
#include "savegame.h"
#include "status.h"

using namespace frame_test;
using harness::LogCapture;
using Item = DebugMenuItem;

namespace {

using debug_gui::RECORD;
using debug_gui::SQUARE;
using DebugWorld = debug_gui::DebugGuiWorld;

// One GUI frame of the 640 x 480 window, with the mouse at `mouse`.
void gui_frame(ImVec2 mouse = ImVec2(-FLT_MAX, -FLT_MAX), bool down = false) {
  // ImGui takes a position of -FLT_MAX to mean that there is no mouse, so a plain gui_frame()
  // hovers nothing.
  debug_gui::frame(ImVec2(640, 480), mouse, down);
}

// Names of the windows that drew this frame (the GUI's implicit fallback
// window is always there and never drawn).
std::string windows_drawn() {
  std::string names;
  // The context keeps windows from earlier frames, hence the test for Active. Hidden leaves out a
  // window that ImGui is still measuring in its first frame. The names come out in the context's
  // own order, which the exact comparisons in the tests depend on.
  for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
    if (window->Active && !window->Hidden && std::strcmp(window->Name, "Debug##Default") != 0)
      names += std::string(names.empty() ? "" : ", ") + window->Name;
  return names;
}

// Moves the mouse along `positions` until the GUI reports `id` hovered;
// false when it never is.
bool hover(ImGuiID id, const std::function<ImVec2(int step)>& position, int steps, ImVec2& found) {
  // Every step costs a whole frame, because ImGui works out the hovered item while the items are
  // being drawn. `found` is written only on success.
  for (int i = 0; i < steps; i++) {
    gui_frame(position(i));
    if (ImGui::GetCurrentContext()->HoveredId == id) {
      found = position(i);
      return true;
    }
  }
  return false;
}

void click(ImVec2 at) {
  // Press and release need separate frames, since ImGui reads the button once per frame. The two
  // further frames give a popup opened by the click time to be laid out and shown.
  gui_frame(at, true);
  gui_frame(at, false);
  gui_frame(at, false);
  gui_frame(at, false);
}

ImGuiID menu_bar_id(const char* label) {
  // The bar must have been drawn at least once before this call, because its window supplies the
  // seed of the hash. The id is built the way ImGui builds it: window id, then "##menubar", then
  // the label.
  ImGuiWindow* bar = ImGui::FindWindowByName("##MainMenuBar");
  return ImHashStr(label, 0, ImHashStr("##menubar", 0, bar->ID));
}

// The popup window of the menu opened last (the deepest one open).
ImGuiWindow* open_menu_window() {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  return g.OpenPopupStack.Size > 0 ? g.OpenPopupStack.back().Window : nullptr;
}

// Opens `menu` of the bar by a click; true when its label was found.
bool open_menu(const char* menu) {
  ImVec2 at;
  // The steps run along y = 8 from x = 2 to x = 629, three pixels at a time, which covers the
  // width of the 640 pixel window.
  if (!hover(
          menu_bar_id(menu), [](int i) { return ImVec2(2.0f + 3.0f * i, 8.0f); }, 210, at))
    return false;
  click(at);
  return open_menu_window() != nullptr;
}

// Finds `item` in the open menu by moving down it; clicks it unless it is a
// submenu, which hovering opens.
bool pick_in_menu(const char* item, bool submenu = false) {
  ImGuiWindow* menu = open_menu_window();
  if (menu == nullptr) return false;
  float x = menu->Pos.x + 15.0f;
  float top = menu->Pos.y;
  ImVec2 at;
  // The search goes down the menu two pixels at a time, for up to 400 pixels. The id is seeded
  // with the menu's own window, so an item of the same name in another menu does not match.
  if (!hover(
          menu->GetID(item), [&](int i) { return ImVec2(x, top + 2.0f + 2.0f * i); }, 200, at))
    return false;
  // A submenu has opened when the deepest popup is no longer the menu we started in. The next
  // pick_in_menu call then searches the submenu by itself.
  if (submenu) {
    for (int i = 0; i < 4; i++) gui_frame(at);
    return open_menu_window() != menu;
  }
  click(at);
  return true;
}

const Item window_items[] = {Item::Gamepad,       Item::DebugLog,     Item::UltimateCheat, Item::Scripts,
                             Item::Sprites,       Item::Variables,    Item::Audio,         Item::SystemInformation,
                             Item::MapIndex,      Item::Tiles,        Item::PluxIni,       Item::HardDat,
                             Item::MagicAndItems, Item::HelpContents, Item::About,         Item::EditorOverrides,
                             Item::ColourPalette};

}  // namespace

TEST(DebugFrame, NothingIsDrawnOutsideDebugModeOrBeforeTheGameStarts) {
  DebugWorld world;
  dbg.dswitch = true;
  gui_frame();
  gui_frame();  // an auto-sized window shows from its second frame
  EXPECT_EQ(windows_drawn(), "##MainMenuBar, Example: Simple overlay");
  // The overlay stays switched on through these cases, so an empty list means the whole interface
  // was skipped and not just that nothing was open.
  struct Case {
    int debug;
    int game_mode;
  } cases[] = {{1, MODE_START}, {0, MODE_PLAY}, {0, MODE_TITLE_SCREEN}};
  for (const Case& c : cases) {
    debug_mode = c.debug;
    mode = c.game_mode;
    gui_frame();
    EXPECT_EQ(windows_drawn(), "") << "debug " << c.debug << ", mode " << c.game_mode;
  }
}

TEST(DebugFrame, AFreshStartShowsOnlyTheMenuBar) {
  DebugWorld world;
  // Two frames are drawn so that an auto-sized window opened by mistake would have had time to
  // show up in the list.
  gui_frame();
  gui_frame();
  EXPECT_NE(ImGui::FindWindowByName("##MainMenuBar"), nullptr);
  EXPECT_EQ(windows_drawn(), "##MainMenuBar");
}

TEST(DebugFrame, EveryWindowOpenAtOnceDrawsThroughTheDisplay) {
  DebugWorld world;
  for (Item item : window_items) {
    dbg_menu_choose(item);
    EXPECT_TRUE(dbg_menu_checked(item)) << "window item " << int(item);
  }
  dbg.devmode = true;
  dbg.dswitch = true;
  drawhard = true;
  debug_gamewindow = true;
  pluxc_enabled = 1;
  pluxlua_enabled = 1;
  pluxc_console_show();
  // The last argument alternates, starting and ending with true, so flips of both kinds happen
  // while everything is open.
  for (int i = 0; i < 5; i++) g_display->flip(IOGFX_backbuffer, nullptr, false, i % 2 == 0);
  for (int i = 0; i < 3; i++) gui_frame(ImVec2(300, 200));
  EXPECT_NE(ImGui::FindWindowByName("Example: Simple overlay"), nullptr);
  EXPECT_NE(ImGui::FindWindowByName("About"), nullptr);
  EXPECT_NE(ImGui::FindWindowByName("A Brief Description of Quoddle"), nullptr);
  // The console was switched on by a call of its own and not through a local object, so the test
  // switches it off again before it ends.
  pluxc_console_hide();
}

// The child window ImGui keeps for the scrolling region (a child region or
// a scrolling table) drawn in `window` this frame.
const ImGuiWindow* scrolling_region(const ImGuiWindow* window) {
  // Only a direct child that is active this frame counts. The first match is returned, or null
  // when the window has no such region.
  for (const ImGuiWindow* child : ImGui::GetCurrentContext()->Windows)
    if (child->ParentWindow == window && child->Active && (child->Flags & ImGuiWindowFlags_ChildWindow)) return child;
  return nullptr;
}

TEST(DebugFrame, WindowsWithAScrollingRegionOpenAtAUsableSizeInsideTheGameWindow) {
  struct Case {
    Item item;
    const char* title;
  };
  for (Case c : {Case{Item::DebugLog, "Log"}, Case{Item::PluxIni, "Plux.ini"}}) {
    DebugWorld world;
    dbg.devmode = true;
    dbg_menu_choose(c.item);
    // Several frames are needed before the sizes are read, because ImGui settles the size of a new
    // window and its child over its first frames.
    for (int i = 0; i < 3; i++) gui_frame();
    const ImGuiWindow* window = ImGui::FindWindowByName(c.title);
    ASSERT_NE(window, nullptr) << c.title;
    const ImGuiWindow* region = scrolling_region(window);
    ASSERT_NE(region, nullptr) << c.title;
    // The limit is given in text lines and not in pixels, so it moves with the font.
    EXPECT_GE(region->Size.y, 10 * ImGui::GetTextLineHeightWithSpacing()) << c.title << ": ten lines at least";
    EXPECT_GE(window->Size.x, 400.0f) << c.title;
    EXPECT_LE(window->Pos.x + window->Size.x, 640.0f) << c.title;
    EXPECT_LE(window->Pos.y + window->Size.y, 480.0f) << c.title;
    // Choosing the item a second time closes the window again before the next case opens its own.
    dbg_menu_choose(c.item);
  }
}

TEST(DebugMenu, TogglesFlipTheirSwitchAndShowIt) {
  DebugWorld world;
  truecolor = 1;  // the smooth-drawing items are greyed out in 8-bit mode
  // Each lambda reads the variable behind the item, and bool() evens out the different types. The
  // loop can then compare the real value with the check mark, which would expose a mark tied to
  // the wrong variable.
  struct Case {
    Item item;
    std::function<bool()> value;
  } cases[] = {
      {Item::Pause, [] { return debug_paused; }},
      {Item::DeveloperMode, [] { return bool(dbg.devmode); }},
      {Item::InfoOverlay, [] { return bool(dbg.dswitch); }},
      {Item::GamePopout, [] { return debug_gamewindow; }},
      {Item::ConsolePause, [] { return bool(dbg.debug_conpause); }},
      {Item::RenderGame, [] { return debug_drawgame; }},
      {Item::PinkSquares, [] { return bool(dbg.debug_pinksquares); }},
      {Item::HardnessOverlay, [] { return drawhard; }},
      {Item::DrawInvisibleSprites, [] { return debug_invspri; }},
      {Item::IgnoreVisions, [] { return debug_vision; }},
      {Item::TextureFiltering, [] { return bool(dbg.debug_interp); }},
      {Item::IgnoreAspectRatio, [] { return bool(dbg.debug_assratio); }},
      {Item::ScreenTransition, [] { return bool(dbg.screentrans); }},
      {Item::SmoothShadows, [] { return bool(dbg.debug_goodshadows); }},
      {Item::SmoothFade, [] { return bool(dbg.altfade); }},
  };
  for (const Case& c : cases) {
    // Some switches may start on and others off, so the loop compares with the value it found and
    // puts it back with a second choice.
    const bool before = c.value();
    EXPECT_EQ(dbg_menu_checked(c.item), before) << "item " << int(c.item);
    dbg_menu_choose(c.item);
    EXPECT_EQ(c.value(), !before) << "item " << int(c.item);
    EXPECT_EQ(dbg_menu_checked(c.item), !before) << "item " << int(c.item);
    dbg_menu_choose(c.item);
    EXPECT_EQ(c.value(), before) << "item " << int(c.item);
  }
  // Two choices open and close each window, so a mark that is still set afterwards means that the
  // item does not toggle.
  for (Item item : window_items) {
    dbg_menu_choose(item);
    dbg_menu_choose(item);
    EXPECT_FALSE(dbg_menu_checked(item)) << "window item " << int(item);
  }
  EXPECT_FALSE(dbg_menu_checked(Item::Restart)) << "plain actions carry no check mark";
}

TEST(DebugMenu, GreyedItemsFollowTheModeAndColourDepth) {
  DebugWorld world;
  const Item quick[] = {Item::QuickSave1, Item::QuickSave2, Item::QuickSave3,
                        Item::QuickLoad1, Item::QuickLoad2, Item::QuickLoad3};
  const Item playing_only[] = {Item::EditorOverrides, Item::Tiles, Item::MagicAndItems};
  // The two groups differ only in MODE_ENTER_PLAY, where quick slots are already allowed but the
  // editors are not. The title screen allows neither.
  struct Case {
    int game_mode;
    bool quick_enabled;
    bool editors_enabled;
  } cases[] = {{MODE_START, false, false},
               {MODE_TITLE_SCREEN, false, false},
               {MODE_ENTER_PLAY, true, false},
               {MODE_PLAY, true, true}};
  for (const Case& c : cases) {
    mode = c.game_mode;
    for (Item item : quick) EXPECT_EQ(dbg_menu_enabled(item), c.quick_enabled) << "mode " << c.game_mode;
    for (Item item : playing_only) EXPECT_EQ(dbg_menu_enabled(item), c.editors_enabled) << "mode " << c.game_mode;
  }
  for (int colour : {0, 1}) {
    truecolor = colour;
    EXPECT_EQ(dbg_menu_enabled(Item::SmoothShadows), colour == 1);
    EXPECT_EQ(dbg_menu_enabled(Item::SmoothFade), colour == 1);
  }
  EXPECT_TRUE(dbg_menu_enabled(Item::Pause));

  // The items are chosen here by a direct call, without a menu that could block the click, so
  // dbg_menu_choose itself has to refuse a disabled item.
  truecolor = 0;
  const bool fade = dbg.altfade;
  dbg_menu_choose(Item::SmoothFade);
  EXPECT_EQ(bool(dbg.altfade), fade) << "a greyed-out item does nothing";
  mode = MODE_TITLE_SCREEN;
  dbg_menu_choose(Item::QuickSave1);
  EXPECT_FALSE(fs::exists(world.base() / "save1337.dat")) << "no quick save on the title screen";
}

TEST(DebugMenu, LogLevelItems) {
  DebugWorld world;
  // The standard level comes last, so the SDL priority, which is global to the process, ends the
  // loop at debug level.
  struct Case {
    Item item;
    SDL_LogPriority application;
  } cases[] = {{Item::LogVerbose, SDL_LOG_PRIORITY_VERBOSE},
               {Item::LogErrorsOnly, SDL_LOG_PRIORITY_ERROR},
               {Item::LogStandard, SDL_LOG_PRIORITY_DEBUG}};
  for (const Case& c : cases) {
    dbg_menu_choose(c.item);
    EXPECT_EQ(SDL_LogGetPriority(SDL_LOG_CATEGORY_APPLICATION), c.application) << "item " << int(c.item);
    // Changing the log level must leave the interface open, unlike HideInterface below, which sets
    // debug_mode to 0.
    EXPECT_EQ(debug_mode, 1);
  }
  dbg_menu_choose(Item::HideInterface);
  EXPECT_EQ(debug_mode, 0) << "hiding the interface ends debug mode";
}

TEST(DebugMenu, SpeedItems) {
  DebugWorld world;
  struct Case {
    Item item;
    int speed;
  } cases[] = {{Item::HighSpeed, 1}, {Item::SlowSpeed, -1}, {Item::NormalSpeed, 0}};
  for (const Case& c : cases) {
    dbg_menu_choose(c.item);
    EXPECT_EQ(high_speed, c.speed) << "item " << int(c.item);
  }
}

TEST(DebugMenu, RestartStartsTheGameOver) {
  DebugWorld world;
  world.script("main", {"main"});
  // The 77 is a marker that a restart has to clear. Emptying the event list next makes sure that
  // the main script found there was run by the restart and not earlier.
  play.var[3].var = 77;
  RecordingEngine::events.clear();
  dbg_menu_choose(Item::Restart);
  EXPECT_EQ(mode, MODE_START);
  EXPECT_EQ(play.var[3].var, 0);
  EXPECT_NE(std::find(RecordingEngine::events.begin(), RecordingEngine::events.end(), "run main main"),
            RecordingEngine::events.end());
}

TEST(DebugMenu, QuitAndConsoleItems) {
  DebugWorld world;
  // Events left in the queue are dropped first, so that the count below can be exactly one.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  dbg_menu_choose(Item::Quit);
  SDL_PumpEvents();
  // With a null buffer SDL_PEEKEVENT just counts the matching events, and the quit event stays in
  // the queue.
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 1);
  pluxc_console_show();
  dbg_menu_choose(Item::DeactivateConsole);
  EXPECT_EQ(console_active, 0);
}

TEST(DebugMenu, WindowSizeItemsLeaveFullScreen) {
  DebugWorld world;
  SDL_Window* window = g_display->window;
  struct Case {
    Item item;
    int w, h;
  } cases[] = {{Item::Window1280, 1280, 960}, {Item::Window1920, 1920, 1440}, {Item::Window640, 640, 480}};
  for (const Case& c : cases) {
    // Every case starts by going to full screen. This works as a toggle only because the size
    // chosen in the previous case has left full screen.
    dbg_menu_choose(Item::ToggleFullScreen);
    dbg_menu_choose(c.item);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u) << "a window size leaves full screen";
  }
}

TEST(DebugMenu, QuickSlotsSaveAndLoadTheGame) {
  DebugWorld world;
  struct Slot {
    Item save, load;
    int number;
  } slots[] = {{Item::QuickSave1, Item::QuickLoad1, 1337},
               {Item::QuickSave2, Item::QuickLoad2, 1338},
               {Item::QuickSave3, Item::QuickLoad3, 1339}};
  // Each slot gets its own life value, 37, 38 and 39, so loading the wrong file would show. All
  // three are saved before the first load, which also proves that no save overwrites another.
  for (const Slot& s : slots) {
    *plife = s.number - 1300;
    dbg_menu_choose(s.save);
    EXPECT_TRUE(fs::exists(world.base() / ("save" + std::to_string(s.number) + ".dat"))) << s.number;
  }
  for (const Slot& s : slots) {
    *plife = 1;
    *pupdate_status = 0;
    // Life and the status flag are both set to other values just before this, so what is checked
    // afterwards can come only from the load.
    dbg_menu_choose(s.load);
    EXPECT_EQ(*plife, s.number - 1300) << "slot " << s.number;
    EXPECT_EQ(*pupdate_status, 1) << "the status bar counts again after a load";
  }
}

TEST(DebugMenu, QuickLoadOfAnEmptySlotKeepsTheGameRunning) {
  DebugWorld world;
  world.script("guard", {"main"});
  // A script is left running so that the test can see whether a failed load throws it away. The
  // load has to find out that the file cannot be read before it clears anything.
  int script = scripting_load_script("guard", 0, 1);
  ASSERT_GT(script, 0);
  LogCapture log;
  dbg_menu_choose(Item::QuickLoad2);
  EXPECT_NE(scripting_slot(script), nullptr) << "the running scripts were kept";
  EXPECT_TRUE(log.contains("Quick save slot 1338 cannot be read")) << log.text();
}

TEST(DebugMenu, ItemsPickedWithTheMouse) {
  DebugWorld world;
  // One frame must be drawn first, because open_menu looks up the bar's window, which does not
  // exist until then.
  gui_frame();
  ASSERT_TRUE(open_menu("File"));
  ASSERT_TRUE(pick_in_menu("Pause"));
  EXPECT_TRUE(debug_paused);

  ASSERT_TRUE(open_menu("Debug"));
  ASSERT_TRUE(pick_in_menu("Developer mode"));
  EXPECT_TRUE(dbg.devmode);

  // The menu closed when its item was picked, so it has to be opened again for the next one.
  ASSERT_TRUE(open_menu("Debug"));
  ASSERT_TRUE(pick_in_menu("Log Level", true));
  ASSERT_TRUE(pick_in_menu("Verbose"));
  EXPECT_EQ(SDL_LogGetPriority(SDL_LOG_CATEGORY_APPLICATION), SDL_LOG_PRIORITY_VERBOSE);

  ASSERT_TRUE(open_menu("Quick Save/Load")) << "developer mode shows the quick slots";
  ASSERT_TRUE(pick_in_menu("QuickSave #2"));
  EXPECT_TRUE(fs::exists(world.base() / "save1338.dat"));
}

TEST(DebugMenu, EveryMenuOpensInDeveloperMode) {
  DebugWorld world;
  dbg.devmode = true;
  // The warning is a menu of its own in the bar and is there only while the console is active, so
  // the console is opened to get all nine labels.
  pluxc_console_show();
  gui_frame();
  const char* menus[] = {"File",
                         "Debug",
                         "Display",
                         "System",
                         "Engine Data",
                         "Speed",
                         "Quick Save/Load",
                         "Help",
                         "Warning! Console Active!"};
  for (const char* menu : menus) EXPECT_TRUE(open_menu(menu)) << menu;
  pluxc_console_hide();
  // The bar has to be drawn again without the warning before the search. The search then crosses
  // the whole bar and gives up.
  gui_frame();
  gui_frame();
  EXPECT_FALSE(open_menu("Warning! Console Active!")) << "the warning goes with the console";
}

TEST(DebugOverlay, FrameRateLineAndColour) {
  // The limits belong to the better colour: 50.0 is still green and 30.0 still yellow, while 49.9
  // and 29.5 fall to yellow and red. The time is 1000 / fps, so 49.9 gives 20.040 ms.
  struct Case {
    float fps;
    const char* text;
    DbgOverlayColour colour;
  } cases[] = {
      {60.0f, "Application average 16.667 ms/frame (60.0 FPS)", {0.1f, 1.0f, 0.0f}},
      {50.0f, "Application average 20.000 ms/frame (50.0 FPS)", {0.1f, 1.0f, 0.0f}},
      {49.9f, "Application average 20.040 ms/frame (49.9 FPS)", {1.0f, 1.0f, 0.0f}},
      {30.0f, "Application average 33.333 ms/frame (30.0 FPS)", {1.0f, 1.0f, 0.0f}},
      {29.5f, "Application average 33.898 ms/frame (29.5 FPS)", {1.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dbg_overlay_frame_text(c.fps), c.text);
    DbgOverlayColour got = dbg_overlay_frame_colour(c.fps);
    EXPECT_EQ(got.r, c.colour.r) << c.fps;
    EXPECT_EQ(got.g, c.colour.g) << c.fps;
    EXPECT_EQ(got.b, c.colour.b) << c.fps;
  }
  EXPECT_STREQ(dbg_overlay_title(), "Debug mode enabled. Alt+D to disable, Alt+C for console");
}

TEST(DebugOverlay, SpriteLineShowsTheTrailAndTheScreen) {
  DebugWorld world;
  last_sprite_created = 7;
  // The four trail numbers are all different, so the expected text also fixes their order: both
  // values at index 0 come before the speed and both at index 1 after it.
  spr[1].lpx[0] = 101;
  spr[1].lpy[0] = 202;
  spr[1].moveman = 3;
  spr[1].lpx[1] = 104;
  spr[1].lpy[1] = 205;
  // The number in brackets is the map's entry for the player's square, and the one before it is
  // the square itself.
  g_questlet.map.loc[SQUARE] = 42;
  EXPECT_EQ(dbg_overlay_sprite_text(), "Sprites: 7 Moveman X101 X202: Speed: 3 Y104 Y205, Screen: 5 (42)");
  *pplayer_map = 900;
  EXPECT_EQ(dbg_overlay_sprite_text(), "Sprites: 7 Moveman X101 X202: Speed: 3 Y104 Y205, Screen: 900 (0)")
      << "a square off the map has no screen";
}

TEST(DebugOverlay, PinnedToItsCorner) {
  DebugWorld world;
  dbg.dswitch = true;
  struct Case {
    // The corner number works as two bits: 1 stands for right and 2 for bottom, so 3 is the bottom
    // right corner.
    int corner;
    bool right, bottom;
  } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
  for (const Case& c : cases) {
    dbg.corner = c.corner;
    for (int i = 0; i < 3; i++) gui_frame();
    ImGuiWindow* overlay = ImGui::FindWindowByName("Example: Simple overlay");
    ASSERT_NE(overlay, nullptr);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Both edges are worked out from position and size, because a window held at the right or
    // bottom has a left or top that depends on its text. The work area leaves out the main menu
    // bar, so the upper corners lie below it.
    float left = overlay->Pos.x, top = overlay->Pos.y;
    float right = left + overlay->Size.x, bottom = top + overlay->Size.y;
    if (c.right)
      EXPECT_FLOAT_EQ(right, viewport->WorkPos.x + viewport->WorkSize.x - 10) << "corner " << c.corner;
    else
      EXPECT_FLOAT_EQ(left, viewport->WorkPos.x + 10) << "corner " << c.corner;
    if (c.bottom)
      EXPECT_FLOAT_EQ(bottom, viewport->WorkPos.y + viewport->WorkSize.y - 10) << "corner " << c.corner;
    else
      EXPECT_FLOAT_EQ(top, viewport->WorkPos.y + 10) << "corner " << c.corner;
  }
}

// ---- Console lines ----

namespace {

// Runs a history callback on `line` as the GUI would for Up or Down.
std::string browse(int (*callback)(ImGuiInputTextCallbackData*), char* line, bool up) {
  ImGuiInputTextCallbackData data;
  data.EventFlag = ImGuiInputTextFlags_CallbackHistory;
  data.EventKey = up ? ImGuiKey_UpArrow : ImGuiKey_DownArrow;
  // The callback edits `line` in place and is told that it has 128 bytes, so the caller's buffer
  // must be at least that large.
  data.Buf = line;
  data.BufSize = 128;
  data.BufTextLen = static_cast<int>(std::strlen(line));
  EXPECT_EQ(callback(&data), 0);
  return line;
}

void type_pluxc(const char* text) {
  std::snprintf(debugbuf, sizeof debugbuf, "%s", text);
  // The argument decides whether the line enters the history: true keeps it, and the Log window
  // test below passes false.
  dbg_console_submit_pluxc(true);
}

}  // namespace

TEST(DebugConsole, PluxcLineRunsAndIsRemembered) {
  LogCapture log;
  type_pluxc("int &gold = 5;");
  EXPECT_STREQ(debugbuf, "") << "the line is emptied";
  EXPECT_TRUE(log.contains("The PluxC console is inoperable for this release")) << log.text();
  EXPECT_EQ(browse(PluxcConsoleCallback, debugbuf, true), "int &gold = 5;");
}

TEST(DebugConsole, LogWindowLineKeepsNoPluxcHistory) {
  std::snprintf(debugbuf, sizeof debugbuf, "%s", "wait(1);");
  dbg_console_submit_pluxc(false);
  EXPECT_STREQ(debugbuf, "");
  EXPECT_EQ(browse(PluxcConsoleCallback, debugbuf, true), "");
}

TEST(DebugConsole, HistoryBrowsingWalksAndWraps) {
  EXPECT_EQ(browse(PluxcConsoleCallback, debugbuf, true), "") << "Up in an empty history";
  EXPECT_EQ(browse(PluxcConsoleCallback, debugbuf, false), "") << "Down in an empty history";
  type_pluxc("a");
  type_pluxc("b");
  // The blank line and the two entries form a ring. Up goes blank, b, a and back to blank, while
  // Down goes blank, a, b and back to blank. The steps pass the blank line in both directions and
  // change direction in between.
  struct Step {
    bool up;
    const char* shown;
  } steps[] = {{true, "b"},  {true, "a"},  {true, ""},  {true, "b"}, {false, ""},
               {false, "a"}, {false, "b"}, {false, ""}, {true, "b"}, {false, ""}};
  int n = 0;
  for (const Step& s : steps) {
    EXPECT_EQ(browse(PluxcConsoleCallback, debugbuf, s.up), s.shown) << "step " << n;
    n++;
  }
  EXPECT_EQ(browse(LuaConsoleCallback, luabuf, true), "") << "each line has its own history";
}

TEST(DebugConsole, LuaLineRunsThroughTheLuaEngineAndIsRemembered) {
  ASSERT_EQ(luaVM, nullptr) << "without a Lua state the line runs nowhere";
  std::snprintf(luabuf, sizeof luabuf, "%s", "print(1)");
  dbg_console_submit_lua();
  EXPECT_STREQ(luabuf, "");
  std::snprintf(luabuf, sizeof luabuf, "%s", "x = 2");
  // Two lines are submitted so that the order shows: Up must bring the newer one first. Both are
  // remembered although there is no Lua state to run them.
  dbg_console_submit_lua();
  EXPECT_EQ(browse(LuaConsoleCallback, luabuf, true), "x = 2");
  EXPECT_EQ(browse(LuaConsoleCallback, luabuf, true), "print(1)");
  EXPECT_EQ(browse(PluxcConsoleCallback, debugbuf, true), "") << "the PluxC history stays empty";
}

TEST(DebugConsole, LuaLineRunsInTheGamesLuaState) {
  lua_game::LuaGameWorld world;
  ASSERT_NE(luaVM, nullptr);
  // The typed line reports through plux.note, and notes() gives its arguments back joined by a
  // space. The text "sprite 1" can appear only if the player object was set before the line ran.
  std::snprintf(luabuf, sizeof luabuf, "%s", "plux.note('typed', tostring(player))");
  dbg_console_submit_lua();
  EXPECT_EQ(lua_game::notes(), std::vector<std::string>{"typed sprite 1"}) << "the line ran with the player object set";
  EXPECT_STREQ(luabuf, "");
  EXPECT_EQ(browse(LuaConsoleCallback, luabuf, true), "plux.note('typed', tostring(player))");
}

TEST(DebugConsole, PauseFollowsTheConsoleWhileTheSettingIsOn) {
  DebugWorld world;
  dbg.dswitch = true;
  dbg.debug_conpause = true;
  pluxc_console_show();
  // A frame is drawn between each change of the console and its check, which gives the interface
  // its turn to set or clear the pause.
  gui_frame();
  EXPECT_TRUE(debug_paused) << "opening the console pauses";
  pluxc_console_hide();
  gui_frame();
  EXPECT_FALSE(debug_paused) << "closing it resumes";

  pluxc_console_show();
  gui_frame();
  ASSERT_TRUE(debug_paused);
  // The setting is switched off while the console still holds the game paused. Closing the console
  // must then leave the pause as it is.
  dbg_menu_choose(Item::ConsolePause);
  pluxc_console_hide();
  gui_frame();
  EXPECT_TRUE(debug_paused) << "with the setting off the pause stays until Pause is switched off";
  dbg_menu_choose(Item::Pause);
  EXPECT_FALSE(debug_paused);
}

TEST(DebugConsole, ConsoleWithoutThePauseSettingLeavesThePauseAlone) {
  DebugWorld world;
  // The pause setting is not touched here, so the test counts on it being off in a new world.
  dbg.dswitch = true;
  pluxc_console_show();
  gui_frame();
  EXPECT_FALSE(debug_paused);
  pluxc_console_hide();
}

TEST(DebugConsole, OpeningTheConsoleShowsTheOverlay) {
  DebugWorld world;
  pluxc_console_show();
  // With the Log window open the overlay must stay off. Choosing the item again closes that
  // window, the console lines have no place left, and the next frame has to switch the overlay on.
  dbg_menu_choose(Item::DebugLog);
  gui_frame();
  EXPECT_FALSE(dbg.dswitch) << "the Log window holds the console lines too";
  dbg_menu_choose(Item::DebugLog);
  gui_frame();
  EXPECT_TRUE(dbg.dswitch);
  // The frame before this one set the switch, so another is drawn before the overlay's window is
  // looked up.
  gui_frame();
  EXPECT_NE(ImGui::FindWindowByName("Example: Simple overlay"), nullptr);
  pluxc_console_hide();
}

// Every item id the mouse finds over `window`, moved over it in a grid.
static std::set<ImGuiID> ids_under_mouse(ImGuiWindow* window) {
  std::set<ImGuiID> seen;
  // Position and size are copied before the first frame, so the grid stays fixed while frames are
  // drawn. Its steps are 8 by 4 pixels, and an item smaller than that could slip through.
  const ImVec2 pos = window->Pos, size = window->Size;
  for (float y = pos.y + 1; y < pos.y + size.y; y += 4)
    for (float x = pos.x + 1; x < pos.x + size.x; x += 8) {
      gui_frame(ImVec2(x, y));
      if (ImGui::GetCurrentContext()->HoveredId != 0) seen.insert(ImGui::GetCurrentContext()->HoveredId);
    }
  return seen;
}

TEST(DebugConsole, ConsoleLinesFollowTheEnginesThatAreOn) {
  DebugWorld world;
  dbg.dswitch = true;
  pluxc_console_show();
  struct Case {
    int pluxc, lua;
    bool pluxc_line, lua_line;
  } cases[] = {{1, 1, true, true}, {1, 0, true, false}, {0, 1, false, true}};
  for (const Case& c : cases) {
    pluxc_enabled = c.pluxc;
    pluxlua_enabled = c.lua;
    // The number of lines changes the overlay's size, so two frames let it settle before the grid
    // is laid over it.
    gui_frame();
    gui_frame();
    ImGuiWindow* overlay = ImGui::FindWindowByName("Example: Simple overlay");
    ASSERT_NE(overlay, nullptr);
    std::set<ImGuiID> seen = ids_under_mouse(overlay);
    EXPECT_EQ(seen.count(overlay->GetID("PluxC Console")) == 1, c.pluxc_line) << c.pluxc << c.lua;
    EXPECT_EQ(seen.count(overlay->GetID("Lua Console")) == 1, c.lua_line) << c.pluxc << c.lua;
    EXPECT_EQ(seen.count(overlay->GetID("Off")), 1u) << "one Off button, " << c.pluxc << c.lua;
  }
  pluxc_console_hide();
}

// Where the mouse first finds `id` over `window`, moved over it in a grid.
static bool find_in_window(ImGuiWindow* window, ImGuiID id, ImVec2& at) {
  // Unlike ids_under_mouse this stops at the first hit, and the point it returns can be used for a
  // click.
  for (float y = window->Pos.y + 1; y < window->Pos.y + window->Size.y; y += 4)
    for (float x = window->Pos.x + 1; x < window->Pos.x + window->Size.x; x += 8) {
      gui_frame(ImVec2(x, y));
      if (ImGui::GetCurrentContext()->HoveredId == id) {
        at = ImVec2(x, y);
        return true;
      }
    }
  return false;
}

// A key press and release as the GUI's SDL binding reports them.
static void press_key(ImGuiKey key, ImVec2 mouse) {
  ImGuiIO& io = ImGui::GetIO();
  // ImGui's key names are not indexes into KeysDown here; KeyMap holds the native index for each.
  // The key is down for one frame and up for the next, so that ImGui sees one complete press.
  const int native = io.KeyMap[key];
  io.KeysDown[native] = true;
  gui_frame(mouse);
  io.KeysDown[native] = false;
  gui_frame(mouse);
}

TEST(DebugConsole, TheOverlayLineRunsOnEnterBrowsesOnUpAndEmptiesOnEscape) {
  DebugWorld world;
  dbg.dswitch = true;
  pluxc_enabled = 1;
  pluxc_console_show();
  gui_frame();
  gui_frame();
  ImGuiWindow* overlay = ImGui::FindWindowByName("Example: Simple overlay");
  ASSERT_NE(overlay, nullptr);
  ImVec2 line;
  ASSERT_TRUE(find_in_window(overlay, overlay->GetID("PluxC Console"), line));

  // The text must be in the buffer before the click, because an ImGui input field takes its own
  // copy when it becomes active and works on that.
  std::snprintf(debugbuf, sizeof debugbuf, "%s", "say(\"hi\", 1);");
  LogCapture log;
  click(line);
  press_key(ImGuiKey_Enter, line);
  EXPECT_STREQ(debugbuf, "") << "Enter runs and empties the line";
  EXPECT_TRUE(log.contains("The PluxC console is inoperable for this release")) << log.text();

  std::snprintf(debugbuf, sizeof debugbuf, "%s", "draft");
  // Enter ended the editing, so another click is needed to make the field active and have it read
  // "draft".
  click(line);
  press_key(ImGuiKey_UpArrow, line);
  EXPECT_STREQ(debugbuf, "say(\"hi\", 1);") << "Up brings back the line that ran";
  // Left to itself, ImGui answers Escape by restoring the text from when the field became active,
  // which would be "draft" here. The overlay has to empty the line instead.
  press_key(ImGuiKey_Escape, line);
  EXPECT_STREQ(debugbuf, "") << "Escape empties the line, not back to what it held before";
  pluxc_console_hide();
}

// ---- Hardness overlay ----

TEST(DebugHardness, OverlayPaintsTheHardnessMapIntoTheBackBuffer) {
  truecolor = 1;
  DebugWorld world;
  const int entries[] = {1, 128, 45, 20, 23};
  // Each entry gets a colour of its own, so a wrong entry cannot pass for the right one. Entry 45,
  // for example, becomes 45, 178, 135. None of them equals the 9, 9, 9 background.
  for (int e : entries) GFX_ref_pal[e] = SDL_Color{Uint8(e), Uint8(200 - e / 2), Uint8(3 * e % 256), 255};
  // Values above 100 in the hardness map stand for an editor sprite, numbered by the value minus
  // 100. Cell value 101 is thus sprite 1, a warp, painted with entry 20, and 102 is sprite 2, no
  // warp, painted with entry 23.
  cur_ed_screen.sprite[1].is_warp = 1;
  cur_ed_screen.sprite[2].is_warp = 0;
  IOGFX_backbuffer->fillRect(nullptr, 9, 9, 9);
  struct Cell {
    int x, y;
    unsigned char v;
    int entry;  // -1: left as it was
  } cells[] = {{0, 0, 1, 1},     {599, 399, 2, 128}, {10, 5, 3, 45}, {11, 5, 101, 20}, {12, 5, 102, 23},
               {13, 5, 200, 23}, {14, 5, 100, -1},   {15, 5, 0, -1}, {16, 5, 4, -1},   {300, 200, 1, 1}};
  for (const Cell& c : cells) screen_hitmap[c.x][c.y] = c.v;
  drawhard = true;
  gui_frame();
  SDL_Surface* back = gfx_test::image_of(IOGFX_backbuffer);
  for (const Cell& c : cells) {
    gfx_test::Rgb expected{9, 9, 9};
    if (c.entry >= 0) expected = {GFX_ref_pal[c.entry].r, GFX_ref_pal[c.entry].g, GFX_ref_pal[c.entry].b};
    // The playfield starts 20 pixels into the back buffer, so cell 599, 399 lands on pixel 619,
    // 399. The two checks after the loop look at the columns just outside, 19 and 620.
    EXPECT_EQ(gfx_test::pixel_at(back, 20 + c.x, c.y), expected)
        << "cell " << c.x << "," << c.y << " value " << int(c.v);
  }
  EXPECT_EQ(gfx_test::pixel_at(back, 19, 0), (gfx_test::Rgb{9, 9, 9})) << "nothing left of the playfield";
  EXPECT_EQ(gfx_test::pixel_at(back, 620, 399), (gfx_test::Rgb{9, 9, 9})) << "nothing right of it";
}

TEST(DebugHardness, OverlayOffLeavesTheBackBuffer) {
  truecolor = 1;
  DebugWorld world;
  IOGFX_backbuffer->fillRect(nullptr, 9, 9, 9);
  // This cell would be painted at pixel 20, 0 if the overlay were on. With drawhard left alone,
  // the background has to remain.
  screen_hitmap[0][0] = 1;
  gui_frame();
  EXPECT_EQ(gfx_test::pixel_at(gfx_test::image_of(IOGFX_backbuffer), 20, 0), (gfx_test::Rgb{9, 9, 9}));
}
