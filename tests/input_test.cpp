// The player's input: key tables and press flags, button bindings, the
// joystick search on virtual devices, the application's event routing and
// hot keys, the touch-drag converter and the mouse hook.
#include <gtest/gtest.h>
#include <imgui.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "AppAmbrel.h"
#include "IOGfxDisplay.h"
#include "IOGfxSurfaceSW.h"
#include "IOTouchDragAnywhere.h"
#include "debug.h"
#include "game_choice.h"
#include "game_state.h"
#include "gfx.h"
#include "harness.h"
#include "input.h"
#include "live_sprite.h"
#include "log.h"
#include "pluxc_console.h"

namespace {

// Builds the event as SDL would deliver it, with the pressed state following from the type. The
// tables under test are read by scancode as well as by keycode, so `sym` matters only to tests
// that look at it or at hot keys.
SDL_Event key_event(Uint32 type, SDL_Scancode sc, SDL_Keycode sym = 0, Uint16 mod = 0, Uint8 repeat = 0) {
  SDL_Event ev{};
  ev.type = type;
  ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  ev.key.repeat = repeat;
  ev.key.keysym.scancode = sc;
  ev.key.keysym.sym = sym;
  ev.key.keysym.mod = mod;
  return ev;
}

SDL_Event typed_event(Uint32 type) {
  SDL_Event ev{};
  ev.type = type;
  return ev;
}

// Everything waiting in SDL's queue, taken out.
std::vector<SDL_Event> take_queue() {
  // SDL_PeepEvents does not pump, so this returns what has already been queued and gathers nothing
  // new from the system.
  std::vector<SDL_Event> events;
  SDL_Event ev;
  while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) events.push_back(ev);
  return events;
}

// "up" etc. for the pushed arrow keys, "+" for a press and "-" for a release.
std::string describe_keys(const std::vector<SDL_Event>& events) {
  // Turns the queue into one comparable string, so a test checks keys, directions and order
  // together: up pressed and then released reads "+up -up". Events other than keys are skipped,
  // and a key that is no arrow appears as its scancode number.
  std::string text;
  for (const SDL_Event& ev : events) {
    if (ev.type != SDL_KEYDOWN && ev.type != SDL_KEYUP) continue;
    if (!text.empty()) text += " ";
    text += ev.type == SDL_KEYDOWN ? "+" : "-";
    switch (ev.key.keysym.scancode) {
      case SDL_SCANCODE_UP: text += "up"; break;
      case SDL_SCANCODE_DOWN: text += "down"; break;
      case SDL_SCANCODE_LEFT: text += "left"; break;
      case SDL_SCANCODE_RIGHT: text += "right"; break;
      default: text += std::to_string(ev.key.keysym.scancode);
    }
  }
  return text;
}

bool queue_has_quit(const std::vector<SDL_Event>& events) {
  for (const SDL_Event& ev : events)
    if (ev.type == SDL_QUIT) return true;
  return false;
}

// The application without a game behind it: only its event handling is used.
class QuietApp : public AppAmbrel {
 public:
  // The flag is a global, not a member, so it stays set after the object is gone.
  QuietApp() { g_b_no_write_ini = 1; }
};

// Starts SDL afresh for each test and shuts it down after it. The input module's tables are not
// touched here, so a test or derived fixture calls input_init itself.
class InputTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Events that SDL queued during start-up would otherwise turn up in take_queue.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    // Runs while SDL is still up. JoystickTest has already called input_quit by the time it gets
    // here, so that function must bear a second call.
    input_quit();
    SDL_Quit();
  }
};

// The press flag is not a record of the past: a press and release within one frame leaves both the
// state and the flag at 0. A repeat without a first press does not make the key held either.
TEST_F(InputTest, KeyEventsSetStateAndPressFlags) {
  struct Step {
    Uint32 type;
    Uint8 repeat;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    Uint8 state;
    int just_pressed;
  };
  const std::vector<Case> cases = {
      {"press", {{SDL_KEYDOWN, 0}}, 1, 1},
      {"press then release", {{SDL_KEYDOWN, 0}, {SDL_KEYUP, 0}}, 0, 0},
      {"repeat alone changes nothing", {{SDL_KEYDOWN, 1}}, 0, 0},
      {"release while not held", {{SDL_KEYUP, 0}}, 0, 0},
  };
  for (const Case& c : cases) {
    // Clears the tables, so a key left down by one case does not carry over into the next.
    input_init();
    for (const Step& step : c.steps) {
      SDL_Event ev = key_event(step.type, SDL_SCANCODE_A, SDLK_a, 0, step.repeat);
      input_update(&ev);
    }
    EXPECT_EQ(input_getscancodestate(SDL_SCANCODE_A), c.state) << c.name;
    EXPECT_EQ(input_getscancodejustpressed(SDL_SCANCODE_A), c.just_pressed) << c.name;
  }
}

TEST_F(InputTest, PressFlagsLastOneFrameAndRepeatsKeepTheKeyHeld) {
  input_init();
  SDL_Event down = key_event(SDL_KEYDOWN, SDL_SCANCODE_SPACE, SDLK_SPACE);
  input_update(&down);
  // Stands for the end of a frame: it drops the press flag but leaves the key held. The repeat
  // that follows must not raise the flag again, or a held key would act as a new press.
  input_reset();
  SDL_Event repeat = key_event(SDL_KEYDOWN, SDL_SCANCODE_SPACE, SDLK_SPACE, 0, 1);
  input_update(&repeat);
  EXPECT_EQ(input_getscancodestate(SDL_SCANCODE_SPACE), 1);
  EXPECT_EQ(input_getscancodejustpressed(SDL_SCANCODE_SPACE), 0);
  // The same key looked up by keycode instead of scancode.
  EXPECT_EQ(input_getcharstate(SDLK_SPACE), 1);
}

// A pushed event may hold any number in its scancode field.
SDL_Event odd_key_event(Uint32 type, int scancode, Uint16 mod = 0) {
  SDL_Event ev = key_event(type, SDL_SCANCODE_UNKNOWN, 0, mod);
  // Copies the raw bits, because converting a number such as -1 to the enum would be undefined.
  std::memcpy(&ev.key.keysym.scancode, &scancode, sizeof scancode);
  return ev;
}

// Feeds keys outside the 512-entry table straight to input_update and through the application,
// which has its own uses for a key event. The releases carry Alt so that they take the hot-key
// route too.
TEST_F(InputTest, ScancodesOutsideTheTableAreIgnoredAndReadZero) {
  input_init();
  QuietApp app;
  for (int sc : {-1, 512, 100000, INT_MIN}) {
    SDL_Event ev = odd_key_event(SDL_KEYDOWN, sc);
    input_update(&ev);
    app.input(&ev);
    SDL_Event up = odd_key_event(SDL_KEYUP, sc, KMOD_LALT);
    app.input(&up);
  }
  // Both numbers lie past the table but still within the range the enum can hold, so these casts
  // are well defined, unlike those for the numbers above.
  for (int sc : {512, 1023}) {
    EXPECT_EQ(input_getscancodestate(static_cast<SDL_Scancode>(sc)), 0) << sc;
    EXPECT_EQ(input_getscancodejustpressed(static_cast<SDL_Scancode>(sc)), 0) << sc;
  }
  // Shows that no ignored event was folded onto a real key. ASSERT stops at the first bad entry
  // instead of printing hundreds.
  for (int sc = 0; sc < 512; sc++) ASSERT_EQ(input_getscancodestate(static_cast<SDL_Scancode>(sc)), 0) << sc;
}

// A right click must leave `mouse1` alone, a left click sets it, and input_reset clears it for the
// next pass.
TEST_F(InputTest, LeftClickIsRecordedUntilTheNextPass) {
  input_init();
  SDL_Event right{};
  right.type = SDL_MOUSEBUTTONDOWN;
  right.button.button = SDL_BUTTON_RIGHT;
  input_update(&right);
  EXPECT_EQ(mouse1, 0);
  SDL_Event left = right;
  left.button.button = SDL_BUTTON_LEFT;
  input_update(&left);
  EXPECT_EQ(mouse1, 1);
  input_reset();
  EXPECT_EQ(mouse1, 0);
}

TEST_F(InputTest, ButtonBindingsDefaultsAndInvalidNumbers) {
  input_init();
  std::vector<int> defaults;
  for (int i = 0; i < 12; i++) defaults.push_back(input_get_button_action(i));
  // Buttons 0 to 9 get actions 1 to 10; the last two break the pattern with 19 and 0.
  EXPECT_EQ(defaults, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 19, 0}));

  struct Case {
    int button, action;
    const char* message;  // null: accepted
  };
  // Messages count buttons from 1 while the calls count from 0, hence "button 13" for index 12.
  // Actions run from 0 to 19, so 20 and -1 are the nearest refused values.
  const Case cases[] = {
      {12, 1, "Attempted to set invalid button 13 (internal index 12)"},
      {-1, 1, "Attempted to set invalid button 0 (internal index -1)"},
      {0, 20, "Attempted to set invalid action 20"},
      {0, -1, "Attempted to set invalid action -1"},
      {3, 11, nullptr},  // unnamed actions are still actions
      {11, 0, nullptr},
  };
  for (const Case& c : cases) {
    // Comes before the capture, so whatever it might log can't disturb the check for an empty log.
    input_set_default_buttons();
    harness::LogCapture log;
    input_set_button_action(c.button, c.action);
    if (c.message) {
      EXPECT_TRUE(log.contains(c.message)) << log.text();
      // A refused call must leave the whole table as it was, not just the entry it named.
      for (int i = 0; i < 12; i++) EXPECT_EQ(input_get_button_action(i), defaults[i]) << c.message;
    } else {
      EXPECT_EQ(input_get_button_action(c.button), c.action);
      EXPECT_EQ(log.text(), "");
    }
  }
  // Reading a button that does not exist gives -1, which can't be mistaken for action 0.
  EXPECT_EQ(input_get_button_action(12), -1);
  EXPECT_EQ(input_get_button_action(-1), -1);
}

TEST_F(InputTest, InitSetsHintsFiltersEventsAndClearsTables) {
  // Zero means the joystick is disabled by option, which input_init must log and respect by
  // leaving `jinfo` null. The next lines dirty a key, a pad button and a binding, so that the
  // checks below can tell clearing from values that were never set.
  joystick = 0;
  SDL_Event down = key_event(SDL_KEYDOWN, SDL_SCANCODE_B);
  input_update(&down);
  sjoy.button[1] = 1;
  input_set_button_action(0, 7);
  harness::LogCapture log;
  input_init();
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_RELATIVE_MODE_WARP), "1");
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_TOUCH_EVENTS), "0");
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");
  // SDL_QUERY reads the setting without changing it. Ignored types never enter the queue.
  for (Uint32 type : {SDL_USEREVENT, SDL_SYSWMEVENT, SDL_TEXTINPUT})
    EXPECT_EQ(SDL_EventState(type, SDL_QUERY), SDL_IGNORE) << type;
  EXPECT_EQ(input_getscancodestate(SDL_SCANCODE_B), 0);
  EXPECT_EQ(sjoy.button[1], 0);
  EXPECT_EQ(input_get_button_action(0), 1);
  EXPECT_TRUE(log.contains("👆 Touch devices: 0 found")) << log.text();
  EXPECT_TRUE(log.contains("🕹️ joystick disabled by command-line option")) << log.text();
  EXPECT_EQ(jinfo, nullptr);
}

// Virtual devices stand in for real pads.
int attach_virtual(const char* name) {
  // Returns the device index, or a negative number on failure. The 6 axes and 15 buttons are the
  // figures the log test expects to read back.
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = 6;
  desc.nbuttons = 15;
  desc.name = name;
  return SDL_JoystickAttachVirtualEx(&desc);
}

std::string device_guid(int index) {
  // 32 hexadecimal digits and the terminating zero.
  char guid[33];
  SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
  return guid;
}

// Runs the test body with the working directory in a fresh folder.
class JoystickTest : public InputTest {
 protected:
  void SetUp() override {
    // The base fixture starts only video and events, so the joystick subsystem has to be added
    // before devices can be attached.
    InputTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    // The order matters: the accelerometer must be device 0, so that a search taking the first
    // device found would pick the wrong one.
    ASSERT_EQ(attach_virtual("Virtual Accelerometer"), 0) << SDL_GetError();
    ASSERT_EQ(attach_virtual("Virtual Pad"), 1) << SDL_GetError();
    // The mapping file is looked up in the working directory. An empty folder makes sure a test
    // sees only the file it wrote itself.
    ASSERT_EQ(chdir(dir.str().c_str()), 0);
    joystick = 1;
  }
  void TearDown() override {
    // The module lets go of its handles before the subsystem that owns them is closed.
    input_quit();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    InputTest::TearDown();
  }
  harness::TempDir dir;
};

TEST_F(JoystickTest, SkipsTheAccelerometerKeepsTheNextAndLoadsMappings) {
  // Written before input_init, which loads it. The GUID ties the mapping to the second device, and
  // SDL skips lines for another platform, so the current one is filled in.
  harness::write_file(dir / "gamecontrollerdb.txt",
                      device_guid(1) + ",Test Pad,a:b0,b:b1,x:b2,y:b3,leftx:a0,lefty:a1,platform:" + SDL_GetPlatform() +
                          ",\n");
  harness::LogCapture log;
  input_init();
  ASSERT_NE(jinfo, nullptr) << log.text();
  EXPECT_EQ(joystick, 1);
  EXPECT_STREQ(SDL_JoystickName(jinfo), "Virtual Pad");
  EXPECT_NE(jcontroller, nullptr) << "the frame update reads the pad through its controller";
  for (const char* line : {"🕹️ 2 joystick(s) were found.", "🕹️ The names of the joysticks are:",
                           "🕹️ Loaded controller mappings", "🕹️  #0 Virtual Accelerometer",
                           "🕹️  #1 Virtual Pad", "🕹️ Picking the first available one...",
                           "🕹️ Ignoring accelerometer #0", "🕹️ Name: Virtual Pad", "🕹️ Number of axes: 6",
                           "🕹️ Number of buttons: 15", "🕹️ Number of balls: 0", "🕹️ Number of hats: 0"})
    EXPECT_TRUE(log.contains(line)) << line << "\n" << log.text();
}

// The folder is empty here, so there is no mapping to load. The pad must still be opened as a
// plain joystick, and the log must not claim a mapping.
TEST_F(JoystickTest, WithoutAMappingFileTheGameStillGetsItsPad) {
  harness::LogCapture log;
  input_init();
  EXPECT_NE(jinfo, nullptr) << log.text();
  EXPECT_EQ(joystick, 1);
  EXPECT_FALSE(log.contains("🕹️ Loaded controller mappings"));
}

TEST_F(JoystickTest, OnlyAccelerometersMeansNoJoystick) {
  // Leaves just the accelerometer at index 0. `joystick` was set to 1 by the fixture, so the 0
  // below comes from the failed search.
  SDL_JoystickDetachVirtual(1);
  harness::LogCapture log;
  input_init();
  EXPECT_EQ(jinfo, nullptr);
  EXPECT_EQ(joystick, 0);
  EXPECT_TRUE(log.contains("🕹️ Ignoring accelerometer #0")) << log.text();
}

// SDL counts the opens of a device and releases it at the last close. An arrival makes the module
// search again, so a handle it forgot to close would keep that count above zero for good.
TEST_F(JoystickTest, ArrivalReopensWithoutKeepingTheOldHandle) {
  QuietApp app;
  input_init();
  ASSERT_NE(jinfo, nullptr);
  // Identifies the device independently of the handle, so it can still be looked up after the
  // handle is closed.
  SDL_JoystickID instance = SDL_JoystickInstanceID(jinfo);
  harness::LogCapture log;
  SDL_Event added = typed_event(SDL_JOYDEVICEADDED);
  app.input(&added);
  EXPECT_TRUE(log.contains("🎮 Controller added, attempting to initialise input")) << log.text();
  ASSERT_NE(jinfo, nullptr);
  // Closing what the module holds now must release the device completely.
  SDL_GameControllerClose(jcontroller);
  SDL_JoystickClose(jinfo);
  // Cleared so that the input_quit calls in TearDown do not close the same handles twice.
  jcontroller = nullptr;
  jinfo = nullptr;
  // SDL returns a joystick here only while it is open, so null proves the last reference is gone.
  EXPECT_EQ(SDL_JoystickFromInstanceID(instance), nullptr) << "a handle from the first search was left open";
}

TEST_F(JoystickTest, RemovalDuringPlayOpensTheInventory) {
  QuietApp app;
  input_init();
  struct Case {
    int mode;
    int inventory;
  };
  // Mode 3 is play and mode 1 the title screen, where losing the pad must neither open the
  // inventory nor log anything.
  for (Case c : {Case{3, 1}, Case{1, 0}}) {
    mode = c.mode;
    show_inventory = 0;
    harness::LogCapture log;
    SDL_Event removed = typed_event(SDL_JOYDEVICEREMOVED);
    app.input(&removed);
    EXPECT_EQ(show_inventory, c.inventory) << "mode " << c.mode;
    EXPECT_EQ(log.contains("🎮 Controller removed!"), c.inventory == 1) << log.text();
  }
}

class AppInputTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    // Set before input_init, so no search for pads takes place and tests that need none are spared
    // it.
    joystick = 0;
    play.mouse = 0;  // the choice menu's mouse travel, which mouse events move
    input_init();
  }
  // Goes directly to the key table, past the application's routing, so a test can set up a held
  // key whatever that routing does.
  void hold(SDL_Scancode sc) {
    SDL_Event down = key_event(SDL_KEYDOWN, sc);
    input_update(&down);
  }
  QuietApp app;
};

TEST_F(AppInputTest, KeyRouting) {
  struct Case {
    const char* name;
    bool held_before;
    bool console;
    Uint32 type;
    Uint16 mod;
    Uint8 expected_state;
  };
  // Presses may be taken away from the game, by Alt or by the console, but releases must get
  // through. Were a release swallowed, the key would stay held and the player would keep moving.
  const Case cases[] = {
      {"plain press", false, false, SDL_KEYDOWN, 0, 1},
      {"plain release", true, false, SDL_KEYUP, 0, 0},
      {"press with Alt is a hot key, not a game key", false, false, SDL_KEYDOWN, KMOD_LALT, 0},
      {"release with Alt of a held key is never lost", true, false, SDL_KEYUP, KMOD_RALT, 0},
      {"console takes presses", false, true, SDL_KEYDOWN, 0, 0},
      {"console leaves releases of held keys", true, true, SDL_KEYUP, 0, 0},
  };
  for (const Case& c : cases) {
    input_init();
    if (c.held_before) hold(SDL_SCANCODE_X);
    console_active = c.console;
    SDL_Event ev = key_event(c.type, SDL_SCANCODE_X, SDLK_x, c.mod);
    app.input(&ev);
    EXPECT_EQ(input_getscancodestate(SDL_SCANCODE_X), c.expected_state) << c.name;
  }
  // A global that the fixture does not reset, so it is put back here.
  console_active = 0;
}

TEST_F(AppInputTest, BackKeyQueuesQuitAndMenuKeyNeedsNoDisplay) {
  SDL_Event back = key_event(SDL_KEYDOWN, static_cast<SDL_Scancode>(270));
  app.input(&back);
  // take_queue also empties the queue, so the check after the second key sees only what that key
  // queued. No display exists in this test, so its handler has to cope without one.
  EXPECT_TRUE(queue_has_quit(take_queue()));
  SDL_Event menu = key_event(SDL_KEYDOWN, static_cast<SDL_Scancode>(118));
  app.input(&menu);
  EXPECT_FALSE(queue_has_quit(take_queue()));
}

// Hot keys act on the press event and not on the repeats that the system sends while the key is
// held.
TEST_F(AppInputTest, HotKeysFireOncePerPressNeverOnRepeats) {
  SDL_Event press = key_event(SDL_KEYDOWN, SDL_SCANCODE_D, SDLK_d, KMOD_LALT);
  SDL_Event repeat = key_event(SDL_KEYDOWN, SDL_SCANCODE_D, SDLK_d, KMOD_LALT, 1);
  SDL_Event release = key_event(SDL_KEYUP, SDL_SCANCODE_D, SDLK_d, KMOD_LALT);
  ASSERT_EQ(debug_mode, 0);
  app.input(&press);
  for (int i = 0; i < 30; i++) app.input(&repeat);
  app.input(&release);
  EXPECT_EQ(debug_mode, 1) << "a held Alt+D toggles once";
  app.input(&press);
  EXPECT_EQ(debug_mode, 0);

  // The repeat is tried before the real press, while the queue holds no quit that could hide a
  // wrong one.
  SDL_Event quit_repeat = key_event(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q, KMOD_LALT, 1);
  app.input(&quit_repeat);
  EXPECT_FALSE(queue_has_quit(take_queue()));
  SDL_Event quit = key_event(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q, KMOD_LALT);
  app.input(&quit);
  EXPECT_TRUE(queue_has_quit(take_queue()));

  spr[1].freeze = 1;
  // Uses the right Alt key, where the others use the left: both count as the hot-key modifier.
  SDL_Event unfreeze = key_event(SDL_KEYDOWN, SDL_SCANCODE_U, SDLK_u, KMOD_RALT);
  app.input(&unfreeze);
  EXPECT_EQ(spr[1].freeze, 0);

  drawhard = false;
  SDL_Event hardness = key_event(SDL_KEYDOWN, SDL_SCANCODE_H, SDLK_h, KMOD_LALT);
  app.input(&hardness);
  EXPECT_TRUE(drawhard);
}

TEST_F(AppInputTest, ConsoleHotKeyShowsOnlyInDebugMode) {
  SDL_Event console = key_event(SDL_KEYDOWN, SDL_SCANCODE_C, SDLK_c, KMOD_LALT);
  app.input(&console);
  EXPECT_EQ(console_active, 0) << "outside debug mode the console stays hidden";
  // The same event changes meaning with the debug mode: it is ignored before this line and toggles
  // the console after it.
  log_debug_on(1);
  app.input(&console);
  EXPECT_EQ(console_active, 1);
  app.input(&console);
  EXPECT_EQ(console_active, 0);
  log_debug_off();
}

// The GUI as the last frame left it: what it asked for, and a menu open.
class GuiContext {
 public:
  GuiContext() {
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no file in the working directory
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Building the font atlas is normally the work of a renderer backend. There is none here, and
    // NewFrame requires a built atlas; the pixels themselves are not used.
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }
  ~GuiContext() { ImGui::DestroyContext(); }
  GuiContext(const GuiContext&) = delete;
  GuiContext& operator=(const GuiContext&) = delete;
  // One frame that leaves a popup open (as a menu of the menu bar does) or
  // none; the GUI's wishes are set afterwards, as its next frame would.
  void frame(bool menu_open, bool keyboard, bool mouse) {
    ImGuiIO& io = ImGui::GetIO();
    // NewFrame needs a display size and a positive time step, which a platform backend would
    // otherwise supply.
    io.DisplaySize = ImVec2(640, 480);
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    if (menu_open) {
      ImGui::OpenPopup("menu");
      // EndPopup may be called only when BeginPopup returned true.
      if (ImGui::BeginPopup("menu")) {
        ImGui::TextUnformatted("Quit");
        ImGui::EndPopup();
      }
    }
    ImGui::Render();
    // NewFrame works these out for itself, so they are overwritten after the frame, when the event
    // handler will read them.
    io.WantCaptureKeyboard = keyboard;
    io.WantCaptureMouse = mouse;
  }
};

// Drives whole main-loop passes; the game's frame is left out.
class LoopApp : public QuietApp {
 public:
  // one_iter still takes and routes the queued events, but no game state is needed.
  void logic() override {}
};

// The two wishes act separately: wanting the keyboard holds back keys but not clicks, and wanting
// the mouse holds back clicks but not keys. An open menu is the exception. It takes Escape even
// though the keyboard is not asked for, because that key closes the menu.
TEST_F(AppInputTest, WhatTheDebugInterfaceTakesNeverReachesTheGame) {
  struct Case {
    const char* name;
    bool menu_open, keyboard, mouse;
    SDL_Event ev;
    int key_state, click;
  };
  SDL_Event escape = key_event(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  SDL_Event click = typed_event(SDL_MOUSEBUTTONDOWN);
  click.button.button = SDL_BUTTON_LEFT;
  const Case cases[] = {
      {"Escape while a GUI field has the keyboard", false, true, false, escape, 0, 0},
      {"Escape that closes an open debug menu", true, false, true, escape, 0, 0},
      {"a click on the debug menu bar", false, false, true, click, 0, 0},
      {"a click with a debug menu open", true, false, true, click, 0, 0},
      {"a click while the GUI wants the keyboard only", false, true, false, click, 0, 1},
      {"Escape while the GUI wants the mouse only", false, false, true, escape, 1, 0},
      {"Escape with the GUI wanting nothing", false, false, false, escape, 1, 0},
  };
  GuiContext gui;
  for (const Case& c : cases) {
    input_init();
    // Clears the click and the press flags, so a result of 1 can only come from this case.
    input_reset();
    gui.frame(c.menu_open, c.keyboard, c.mouse);
    SDL_Event ev = c.ev;
    app.input(&ev);
    EXPECT_EQ(input_getscancodestate(SDL_SCANCODE_ESCAPE), c.key_state) << c.name;
    EXPECT_EQ(input_getscancodejustpressed(SDL_SCANCODE_ESCAPE), c.key_state) << c.name;
    EXPECT_EQ(mouse1, c.click) << c.name;
  }
}

TEST_F(AppInputTest, WhileTheDebugInterfaceHasTheMouseTheChoiceMenuStaysPut) {
  GuiContext gui;
  gui.frame(false, false, true);
  game_choice.active = 1;
  SDL_Event motion = typed_event(SDL_MOUSEMOTION);
  // If it got through, this motion would leave `play.mouse` at -7 instead of the 0 set by the
  // fixture.
  motion.motion.yrel = -7;
  app.input(&motion);
  game_choice.active = 0;
  EXPECT_EQ(play.mouse, 0);
}

TEST_F(AppInputTest, WhileTheDebugInterfaceHasTheKeyboardQuitReleasesAndHotKeysStillCount) {
  GuiContext gui;
  gui.frame(false, true, true);
  LoopApp loop;
  // The key is already down when the GUI has the keyboard; its release is queued below and must
  // still reach the table.
  hold(SDL_SCANCODE_RIGHT);
  // Queued first on purpose: the pass must go on to handle the events behind it, which the later
  // checks and the empty queue confirm.
  SDL_Event quit = typed_event(SDL_QUIT);
  SDL_PushEvent(&quit);
  SDL_Event release = key_event(SDL_KEYUP, SDL_SCANCODE_RIGHT);
  SDL_PushEvent(&release);
  SDL_Event letter = key_event(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_w);
  SDL_PushEvent(&letter);
  drawhard = false;
  SDL_Event hardness = key_event(SDL_KEYDOWN, SDL_SCANCODE_H, SDLK_h, KMOD_LALT);
  SDL_PushEvent(&hardness);
  // A plain letter right after Alt+H, to show that letting the hot key through does not open the
  // way for the next key.
  SDL_Event ev = key_event(SDL_KEYDOWN, SDL_SCANCODE_E, SDLK_e);
  SDL_PushEvent(&ev);
  loop.one_iter();
  EXPECT_EQ(loop.run, 0) << "a window close while typing in the debug interface must end the loop";
  EXPECT_EQ(input_getscancodestate(SDL_SCANCODE_RIGHT), 0) << "the player would walk on";
  EXPECT_EQ(input_getscancodestate(SDL_SCANCODE_W), 0);
  EXPECT_EQ(input_getscancodestate(SDL_SCANCODE_E), 0);
  EXPECT_EQ(input_getscancodestate(SDL_SCANCODE_H), 0);
  EXPECT_TRUE(drawhard) << "Alt+H works while the GUI has the keyboard";
  EXPECT_TRUE(take_queue().empty());
  drawhard = false;
}

// Positions are fractions of the window from 0 to 1, with y growing downwards. The default device
// 7 lets a test bring in a second touch device by passing another number.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
  SDL_Event ev{};
  ev.type = type;
  ev.tfinger.touchId = device;
  ev.tfinger.fingerId = id;
  ev.tfinger.x = x;
  ev.tfinger.y = y;
  return ev;
}

// The converter compares the finger with the place where it went down, not with its last position.
// In the second case the finger ends 0.02 above its start, inside the dead zone, so the arrow is
// released, although it has just moved 0.04 down. Only the first finger on its own device steers.
TEST_F(AppInputTest, TouchDragHoldsArrows) {
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::string pushed;
  };
  // The expected strings also fix the order. Going from 0.6 to 0.4 across the start at 0.5 gives
  // "+right +left -right": the new arrow is pressed before the old one is let go, so there is no
  // moment without a direction.
  const std::vector<Case> cases = {
      {"0.06 up and 0.02 right holds only up",
       {finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f), finger(SDL_FINGERMOTION, 0, 0.52f, 0.44f)},
       "+up"},
      {"back inside the dead zone releases",
       {finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f), finger(SDL_FINGERMOTION, 0, 0.5f, 0.44f),
        finger(SDL_FINGERMOTION, 0, 0.5f, 0.48f)},
       "+up -up"},
      {"exactly on the dead zone holds nothing",
       {finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f), finger(SDL_FINGERMOTION, 0, 0.5f, 0.5f)},
       ""},
      {"a diagonal holds two, pressed in order",
       {finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f), finger(SDL_FINGERMOTION, 0, 0.4f, 0.6f)},
       "+down +left"},
      {"a second finger changes nothing",
       {finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f), finger(SDL_FINGERMOTION, 0, 0.5f, 0.4f),
        finger(SDL_FINGERDOWN, 1, 0.9f, 0.9f), finger(SDL_FINGERMOTION, 1, 0.1f, 0.1f),
        finger(SDL_FINGERUP, 1, 0.1f, 0.1f)},
       "+up"},
      {"another device's finger 0 moving changes nothing",
       {finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f), finger(SDL_FINGERMOTION, 0, 0.1f, 0.5f, 8)},
       ""},
      {"switching sides presses before it releases",
       {finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f), finger(SDL_FINGERMOTION, 0, 0.6f, 0.5f),
        finger(SDL_FINGERMOTION, 0, 0.4f, 0.5f)},
       "+right +left -right"},
      {"finger up releases all in order",
       {finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f), finger(SDL_FINGERMOTION, 0, 0.6f, 0.4f),
        finger(SDL_FINGERUP, 0, 0.6f, 0.4f)},
       "+up +right -up -right"},
  };
  for (const Case& c : cases) {
    // A new converter forgets the finger and the held arrows of the case before. Draining the
    // queue does the same for events that case left behind.
    app.touchConv = IOTouchDragAnywhere{};
    take_queue();
    for (SDL_Event ev : c.events) app.input(&ev);
    EXPECT_EQ(describe_keys(take_queue()), c.pushed) << c.name;
  }
}

TEST_F(AppInputTest, PushedArrowsAreBareKeyEventsThatReachTheTables) {
  SDL_Event down = finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f);
  SDL_Event motion = finger(SDL_FINGERMOTION, 0, 0.5f, 0.3f);
  app.input(&down);
  app.input(&motion);
  std::vector<SDL_Event> pushed = take_queue();
  // Putting the finger down pushes nothing; only the motion, 0.2 upwards, produces a key.
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].key.state, SDL_PRESSED);
  EXPECT_EQ(pushed[0].key.keysym.sym, 0);
  EXPECT_EQ(pushed[0].key.keysym.mod, 0);
  EXPECT_EQ(pushed[0].key.windowID, 0u);
  // Plays the part of the main loop, which would take the pushed event from the queue. The arrow
  // reaches the key table on this second trip, not while the touch is handled.
  app.input(&pushed[0]);
  EXPECT_EQ(input_getscancodestate(SDL_SCANCODE_UP), 1);
}

TEST_F(AppInputTest, TouchEventsAreLoggedWithTheirIds) {
  harness::LogCapture log;
  // The device id is 2^32, one more than 32 bits can hold, so a log line that cut ids short would
  // print 0 instead of 4294967296.
  SDL_Event ev = finger(SDL_FINGERDOWN, 3, 0.25f, 0.75f, 0x100000000LL);
  ev.tfinger.timestamp = 42;
  ev.tfinger.pressure = 1.0f;
  app.input(&ev);
  EXPECT_TRUE(log.contains("SDL_FINGERDOWN @42 id4294967296,3 (0.250000,0.750000) 0.000000,0.000000 p1.000000"))
      << log.text();
}

// The pointer follows the mouse when sprite 1 has brain 13, debug mode is off, and the game is on
// the title screen or `keep_mouse` is set. Positions are clamped to 0..639 and 0..479. No display
// is set, so the coordinates are taken as they come, without scaling.
TEST_F(AppInputTest, MouseDrivesThePointerSpriteOnlyWhenAllowed) {
  struct Case {
    const char* name;
    int mode, keep_mouse, brain, debug;
    int x, y;
    int expected_x, expected_y;
  };
  const Case cases[] = {
      {"title screen, pointer brain", 1, 0, 13, 0, 700, 500, 639, 479},
      {"negative clamps to 0", 1, 0, 13, 0, -5, -1, 0, 0},
      {"kept mouse in play", 3, 1, 13, 0, 100, 200, 100, 200},
      {"in play without keep_mouse", 3, 0, 13, 0, 100, 200, 50, 60},
      {"another brain", 1, 0, 1, 0, 100, 200, 50, 60},
      {"debug mode on", 1, 0, 13, 1, 100, 200, 50, 60},
  };
  for (const Case& c : cases) {
    mode = c.mode;
    keep_mouse = c.keep_mouse;
    spr[1].active = true;
    spr[1].brain = c.brain;
    // The starting place 50, 60 differs from the mouse positions sent, so finding it afterwards
    // means the sprite was left alone.
    spr[1].x = 50;
    spr[1].y = 60;
    if (c.debug) log_debug_on(1);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = c.x;
    motion.motion.y = c.y;
    app.input(&motion);
    if (c.debug) log_debug_off();
    EXPECT_EQ(spr[1].x, c.expected_x) << c.name;
    EXPECT_EQ(spr[1].y, c.expected_y) << c.name;
  }
}

// A window of the given size that records what the handler asks of it.
class RecordingDisplay : public IOGfxDisplay {
 public:
  // The remaining overrides do nothing; they exist so that the class can be created without a real
  // window behind it.
  RecordingDisplay(int w, int h) : IOGfxDisplay(w, h, true, 0) {}
  std::vector<std::pair<int, int>> sizes;
  void clear() override {}
  void flip(IOGfxSurface*, SDL_Rect*, bool, bool) override {}
  void onSizeChange(int new_w, int new_h) override { sizes.emplace_back(new_w, new_h); }
  IOGfxSurface* upload(SDL_Surface*) override { return nullptr; }
  IOGfxSurface* allocBuffer(int, int) override { return nullptr; }
  SDL_Surface* screenshot(SDL_Rect*) override { return nullptr; }
};

TEST_F(AppInputTest, WindowSizeChangesReachTheDisplay) {
  RecordingDisplay display(640, 480);
  g_display = &display;
  SDL_Event resized = typed_event(SDL_WINDOWEVENT);
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resized.window.data1 = 800;
  resized.window.data2 = 600;
  app.input(&resized);
  // The move event still carries 800 and 600, so only its type can keep it from being taken for a
  // second size change.
  resized.window.event = SDL_WINDOWEVENT_MOVED;
  app.input(&resized);
  // `g_display` points to a local object and must be cleared before that goes out of scope.
  g_display = nullptr;
  EXPECT_EQ(display.sizes, (std::vector<std::pair<int, int>>{{800, 600}}));
}

TEST_F(AppInputTest, WindowSizeChangesReachTheDisplayWhileTheDebugInterfaceHasTheInput) {
  GuiContext gui;
  gui.frame(true, true, true);
  RecordingDisplay display(640, 480);
  g_display = &display;
  LoopApp loop;
  SDL_Event resized = typed_event(SDL_WINDOWEVENT);
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resized.window.data1 = 1024;
  resized.window.data2 = 768;
  SDL_PushEvent(&resized);
  SDL_Event letter = key_event(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_w);
  SDL_PushEvent(&letter);
  resized.window.data1 = 800;
  resized.window.data2 = 600;
  // The second size change comes behind a key that the GUI takes. Both sizes must arrive, in
  // order, within the single pass below.
  SDL_PushEvent(&resized);
  loop.one_iter();
  g_display = nullptr;
  EXPECT_EQ(display.sizes, (std::vector<std::pair<int, int>>{{1024, 768}, {800, 600}}));
}

// Window positions have the border subtracted, are divided by the scale, rounded down and then
// clamped to the frame. The sprite with the pointer brain makes the result readable.
TEST_F(AppInputTest, MouseInAScaledWindowIsTakenToScreenCoordinates) {
  // 1280 x 720: the 640 x 480 frame is shown 960 x 720 from x 160.
  RecordingDisplay display(1280, 720);
  IOGfxSurfaceSW backbuffer(SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_RGB888));
  g_display = &display;
  // The 640 x 480 buffer gives the frame size and the display gives the window size; the scale
  // comes from the two.
  IOGFX_backbuffer = &backbuffer;
  mode = 1;
  spr[1].active = true;
  spr[1].brain = 13;
  struct Case {
    int window_x, window_y, x, y;
  };
  // The scale is 720 / 480 = 1.5 and the side border (1280 - 960) / 2 = 160. So x 163 gives 3 /
  // 1.5 = 2, and 1119 gives 959 / 1.5 = 639.3, cut to 639. Positions 0 and 1279 lie in the borders
  // and are clamped to the edges 0 and 639.
  for (Case c : {Case{160, 0, 0, 0}, Case{161, 1, 0, 0}, Case{163, 3, 2, 2}, Case{1119, 719, 639, 479},
                 Case{640, 360, 320, 240}, Case{0, 0, 0, 0}, Case{1279, 719, 639, 479}}) {
    SDL_Event motion = typed_event(SDL_MOUSEMOTION);
    motion.motion.x = c.window_x;
    motion.motion.y = c.window_y;
    app.input(&motion);
    EXPECT_EQ(spr[1].x, c.x) << c.window_x;
    EXPECT_EQ(spr[1].y, c.y) << c.window_y;
  }
  // Twice the size, letterboxed: 1280 x 960 in a 1280 x 1000 window from y 20.
  RecordingDisplay twice(1280, 1000);
  g_display = &twice;
  // Here the scale is 2 and the border lies above and below: (1000 - 960) / 2 = 20. So y 979 gives
  // 959 / 2 = 479.5, cut to 479.
  for (Case c : {Case{0, 20, 0, 0}, Case{1, 21, 0, 0}, Case{2, 22, 1, 1}, Case{1279, 979, 639, 479}}) {
    SDL_Event motion = typed_event(SDL_MOUSEMOTION);
    motion.motion.x = c.window_x;
    motion.motion.y = c.window_y;
    app.input(&motion);
    EXPECT_EQ(spr[1].x, c.x) << c.window_x << " doubled";
    EXPECT_EQ(spr[1].y, c.y) << c.window_y << " doubled";
  }
  // Both globals point to objects of this test, which are destroyed when it returns.
  g_display = nullptr;
  IOGFX_backbuffer = nullptr;
}

TEST_F(AppInputTest, MouseMotionMovesAnOpenChoiceMenu) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.yrel = -7;
  // With the menu closed the motion must not be stored up. Once it is open, relative motion adds
  // up: two events of -7 make -14.
  app.input(&motion);
  EXPECT_EQ(play.mouse, 0);
  game_choice.active = 1;
  app.input(&motion);
  app.input(&motion);
  EXPECT_EQ(play.mouse, -14);
}

}  // namespace
