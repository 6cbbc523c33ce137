// The frame step: special modes taking the frame, the sprites walked once
// in rank order (new sprites wait, brain timing, disabled sprites, the kill
// timer, brain hand-overs, the forced move result), the input sampler with
// keys and a virtual controller, the button wait, and repeatable runs of the
// sample game through the headless frame driver.
#include <SDL.h>

#include <cstdlib>
#include <map>

#include "brain_human.h"
#include "debug.h"
#include "frame_fixture.h"
#include "game_choice.h"
#include "harness/process.h"
#include "input.h"
#include "log.h"

using namespace frame_test;
using harness::LogCapture;

namespace {

// Brain calls of this frame, as (sprite, brain) pairs.
std::vector<std::pair<int, int>>& brain_calls() {
  // The brains are plain functions that receive only a sprite number, so their record has to live
  // outside them. It outlives a single test, which is why SetUp empties it.
  static std::vector<std::pair<int, int>> calls;
  return calls;
}

template <int N>
void recording_brain(int h) {
  brain_calls().push_back({h, N});
}

// What a test brain does besides recording, by brain number.
std::map<int, std::function<void(int)>>& brain_actions() {
  // A brain number without an entry here only records its call. The stored lambdas often refer to
  // locals of the test that set them, so SetUp drops them before the next test can run one.
  static std::map<int, std::function<void(int)>> actions;
  return actions;
}

// N is fixed at compile time, so each table slot holds its own function that knows its brain
// number. The call is recorded before the action runs, so an action that changes spr[h].brain is
// still listed under the brain that really ran.
template <int N>
void acting_brain(int h) {
  brain_calls().push_back({h, N});
  // Looks up with find because operator[] would insert an empty std::function, and calling that
  // throws.
  if (auto it = brain_actions().find(N); it != brain_actions().end()) it->second(h);
}

// The pack N is deduced from the sequence argument, and the fold assigns one slot per number. With
// make_integer_sequence<int, BRAIN_COUNT> that covers slots 0 to BRAIN_COUNT - 1.
template <int... N>
void install(std::integer_sequence<int, N...>) {
  ((brain_table[N] = acting_brain<N>), ...);
}

// Gives each test a fresh world in play mode with every real brain replaced by a recording one.
// Tests advance time only through frame(), so the clock moves in known steps.
class Frames : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<GameWorld>();
    brain_calls().clear();
    brain_actions().clear();
    // Filling the table again for each test also restores an entry that an earlier test set to
    // null.
    install(std::make_integer_sequence<int, BRAIN_COUNT>{});
    mode = MODE_PLAY;
    debug_mode = 0;
  }
  void TearDown() override { world_.reset(); }

  // Moves the test clock on before the update, so the step already sees the new time. At the
  // default of 16 ms, 60 calls cover 960 ms.
  static void frame(Uint32 step = 16) {
    ticks() += step;
    updateFrame();
  }
  static int sprite(int brain, int x = 300, int y = 200) { return add_sprite(x, y, brain, 0, 0); }
  // Counts the calls of one sprite under any brain since the list was last cleared. frame() does
  // not clear it, so over several frames this is a running total.
  static int calls_of(int h) {
    int n = 0;
    for (auto [s, b] : brain_calls()) n += s == h ? 1 : 0;
    return n;
  }

  std::unique_ptr<GameWorld> world_;
};

}  // namespace

// Each case puts one plain sprite in the world and arms one mode; an empty call list then shows
// that the mode took the frame. bow.hitme serves as the probe for the housekeeping tasks, which
// the full-screen picture alone is expected to hold back.
TEST_F(Frames, EachSpecialModeTakesTheFrameBeforeAnyBrain) {
  struct Case {
    const char* name;
    std::function<void()> arm;
    bool housekeeping;  // the 100 ms tasks ran first
  };
  // The frozen world has to stay last, because the check after the loop reads the flag that its
  // frame left behind.
  const Case cases[] = {
      {"full-screen picture", [] { showb.active = 1; }, false},
      {"inventory", [] { show_inventory = 1; }, true},
      {"scroll", [] { transition_in_progress = 1; }, true},
      {"frozen world", [] { stop_entire_game = 1; }, true},
  };
  for (const Case& c : cases) {
    live_sprites_manager_init();
    // All four flags are cleared before one is armed, otherwise the mode of the previous case
    // could take the frame instead.
    showb.active = show_inventory = transition_in_progress = stop_entire_game = 0;
    update_frame_reset();
    sprite(0);
    // Starts the probe from zero with only active set, so a hitme of 1 can only come from this
    // frame.
    bow = {};
    bow.active = 1;
    c.arm();
    brain_calls().clear();
    frame();
    EXPECT_TRUE(brain_calls().empty()) << c.name;
    EXPECT_EQ(bow.hitme, c.housekeeping ? 1 : 0) << c.name;
  }
  EXPECT_EQ(stop_entire_game, 0) << "without a menu the frozen world thaws after one frame";
}

// The menu is what makes the difference: the same flag without it is back at 0 after a single
// frame. Two frames are run so that a late thaw would show too.
TEST_F(Frames, TheFrozenWorldWithAMenuStaysFrozen) {
  sprite(0);
  stop_entire_game = 1;
  game_choice.active = 1;
  frame();
  frame();
  EXPECT_TRUE(brain_calls().empty());
  EXPECT_EQ(stop_entire_game, 1);
  game_choice.active = 0;
}

TEST_F(Frames, ASpriteMadeByABrainWaitsForTheNextFrame) {
  int maker = sprite(0);
  int made = 0;
  // The new sprite has brain 0 as well and so runs this same action later. The test on maker and
  // made keeps the creation to a single sprite.
  brain_actions()[0] = [&](int h) {
    if (h == maker && made == 0) made = sprite(0, 100, 100);
  };
  frame();
  ASSERT_NE(made, 0);
  EXPECT_EQ(calls_of(made), 0);
  // Only this second frame may reach the new sprite, which brings its total from 0 to 1.
  frame();
  EXPECT_EQ(calls_of(made), 1);
}

// The gap between two brain runs must exceed the timing, not just reach it. With 16 ms frames the
// first gap above 200 is 13 frames, or 208 ms, so 60 frames leave room for the four runs asked
// for.
TEST_F(Frames, BrainTimingSkipsTheBrainButNotTheRestOfTheStep) {
  int slow = sprite(0);
  spr[slow].timing = 200;
  std::vector<Uint32> ran_at;
  brain_actions()[0] = [&](int) { ran_at.push_back(thisTickCount); };
  for (int i = 0; i < 60; i++) frame();
  ASSERT_GE(ran_at.size(), 4u);
  for (std::size_t i = 1; i < ran_at.size(); i++) EXPECT_GT(ran_at[i] - ran_at[i - 1], 200u);
  EXPECT_EQ(spr[slow].skiptimer, 60) << "the step itself runs every frame";
}

TEST_F(Frames, ADisabledSpriteKeepsItsSlotAndIsLeftAlone) {
  int off = sprite(0, 123, 45);
  spr[off].disabled = 1;
  // A marker that the step must not overwrite. Together with the skiptimer of 0 it shows that the
  // sprite is passed over entirely and not merely denied its brain.
  spr[off].lpx[0] = 9;
  for (int i = 0; i < 5; i++) frame();
  EXPECT_TRUE(spr[off].active);
  EXPECT_EQ(calls_of(off), 0);
  EXPECT_EQ(spr[off].skiptimer, 0);
  EXPECT_EQ(spr[off].lpx[0], 9);
}

TEST_F(Frames, AnExpiredTextResumesItsScriptInTheFrameItExpires) {
  world_->script("talker", {"main"});
  int slot = scripting_load_script("talker", 1000, 1);
  ASSERT_GT(slot, 0);
  int text = sprite(BRAIN_TEXT);
  spr[text].kill_ttl = 2700;
  spr[text].timing = 0;
  // The ticket ties the text to the waiting script, so the end of the text can resume it.
  spr[text].say_stop_callback = scripting_ticket(slot);
  frame();
  // The kill timer starts in the first frame that walks the sprite, so the elapsed time is
  // measured from here and not from the creation.
  const Uint32 started = spr[text].kill_start;
  ASSERT_NE(started, 0u);
  RecordingEngine::events.clear();
  // Runs as long as the limit is not exceeded. In 16 ms steps the last pass starts at 2688 ms, and
  // its frame brings the time to 2704, where the sprite must be gone and the script resumed at
  // once.
  while (thisTickCount - started <= 2700) {
    ASSERT_TRUE(spr[text].active) << "still shown at " << thisTickCount - started;
    ASSERT_TRUE(RecordingEngine::events.empty()) << "resumed early at " << thisTickCount - started;
    frame();
  }
  EXPECT_FALSE(spr[text].active);
  EXPECT_EQ(RecordingEngine::events, std::vector<std::string>{"resume talker"});
  // Emptied again so that the next frame can prove the script is resumed once only.
  RecordingEngine::events.clear();
  frame();
  EXPECT_TRUE(RecordingEngine::events.empty());
}

// Each case changes the brain number from inside a running brain and lists which brains run in
// that frame and the next. Going from 6 to 7 runs both at once, while 7 to 6 has to wait. Brain 0
// counts as later than 2. Neither 18 nor -1 is expected to run at all.
TEST_F(Frames, ABrainHandsOverToLaterBrainsAtOnceAndToEarlierOnesNextFrame) {
  struct Case {
    int from, to;
    std::vector<int> first_frame, second_frame;
  };
  const Case cases[] = {{6, 7, {6, 7}, {7}}, {7, 6, {7}, {6}},   {2, 0, {2, 0}, {0}},
                        {0, 2, {0}, {2}},    {17, 18, {17}, {}}, {5, -1, {5}, {}}};
  for (const Case& c : cases) {
    live_sprites_manager_init();
    int h = sprite(c.from);
    // Without a timing interval nothing but the hand-over decides whether a brain runs in the
    // second frame.
    spr[h].timing = 0;
    // Copied into a local so that the lambda can hold its own value instead of referring to the
    // loop's case.
    int to = c.to;
    brain_actions()[c.from] = [to](int s) { spr[s].brain = to; };
    // Returns the brains run since the last call and clears the list, so each use covers exactly
    // one frame.
    auto brains_run = [&] {
      std::vector<int> run;
      for (auto [s, b] : brain_calls())
        if (s == h) run.push_back(b);
      brain_calls().clear();
      return run;
    };
    brain_calls().clear();
    frame();
    EXPECT_EQ(brains_run(), c.first_frame) << c.from << " -> " << c.to;
    // The action must go before the second frame and before later cases. If 6 still handed over to
    // 7, the case from 7 to 6 would run 6 and then 7 in its second frame instead of 6 alone.
    brain_actions().erase(c.from);
    frame();
    EXPECT_EQ(brains_run(), c.second_frame) << c.from << " -> " << c.to;
  }
}

TEST_F(Frames, AnEmptyTableEntryRunsNoBrain) {
  brain_table[4] = nullptr;
  int h = sprite(4);
  frame();
  EXPECT_EQ(calls_of(h), 0);
  EXPECT_TRUE(spr[h].active);
}

TEST_F(Frames, ABrainCanForceTheNextMoveResult) {
  sprite(0);
  int forced = 0;
  brain_actions()[0] = [&](int) {
    // Forces the result on the first call only; the second frame can then show that one forced
    // value is used once and not repeated.
    if (forced++ == 0) warp_editor_sprite = 105;
  };
  LogCapture log;
  frame();
  EXPECT_TRUE(log.contains("🚜 move result is 105")) << log.text();
  EXPECT_EQ(warp_editor_sprite, WARP_EDITOR_SPRITE_NONE);
  log.clear();
  frame();
  EXPECT_FALSE(log.contains("🚜 move result"));
}

TEST_F(Frames, ThePlayerBrainRunsFirstAndOnlyWithoutAWarp) {
  spr[1].active = true;
  spr[1].brain = BRAIN_PLAYER;
  // The player is written straight into slot 1 without add_sprite, so this count is set by hand
  // too.
  last_sprite_created = 1;
  frame();
  EXPECT_EQ(calls_of(1), 1);
  process_warp = 3;
  frame();
  // The total is still the 1 of the first frame, so the brain did not run while a warp was
  // pending.
  EXPECT_EQ(calls_of(1), 1);
  process_warp = 0;
}

TEST_F(Frames, ACrossingDrawsTheNewScreenInASecondPassAndScrollsWhenTransitionsAreOn) {
  for (bool transitions : {false, true}) {
    // The old world is destroyed before the new one is built. SetUp alone would construct the
    // second GameWorld while the first still existed, because the assignment releases the old one
    // last.
    TearDown();
    SetUp();
    editor_screen second;
    second.sprite[3] = editor(300, 200, 1);
    GameWorld::add_screen(1, 1, editor_screen{});
    GameWorld::add_screen(2, 2, second);
    *pplayer_map = 1;
    ASSERT_EQ(game_load_screen(1), 0);
    draw_screen_game();
    spr[1].active = true;
    spr[1].brain = BRAIN_PLAYER;
    spr[1].x = 600;
    spr[1].y = 200;
    if (last_sprite_created < 1) last_sprite_created = 1;
    // Takes the player from x 600 to 630, past the right edge, from within the brain. The change
    // of screen therefore happens in the middle of this very frame.
    brain_actions()[BRAIN_PLAYER] = [](int h) { spr[h].x = 630; };
    dbg.screentrans = transitions;
    frame();
    EXPECT_EQ(*pplayer_map, 2) << transitions;
    EXPECT_EQ(calls_of(1), 1) << "no brain in the second pass";
    // Finds the live sprite made from editor slot 3, the slot filled on the second screen above.
    int placed = live_from(3);
    ASSERT_NE(placed, 0);
    EXPECT_EQ(calls_of(placed), 0);
    EXPECT_EQ(spr[placed].skiptimer, 1) << "the new screen's sprites are walked in the same frame";
    // With transitions on, the frame leaves its flip aborted and the scroll under way; with them
    // off the new screen needs neither.
    EXPECT_EQ(abort_this_flip, transitions ? 1 : 0);
    EXPECT_EQ(transition_in_progress, transitions ? 1 : 0);
    dbg.screentrans = false;
    transition_in_progress = 0;
  }
}

// joybit tells that a button is held and button marks the sample in which it went down. Two
// samples with unchanged keys must therefore give 1 and 1, then 1 and 0. The A key stands for a
// key without a button, and the last case presses two at once.
TEST_F(Frames, KeysBecomeButtonsWithPressEdges) {
  struct Case {
    std::vector<SDL_Scancode> keys;
    std::vector<int> buttons;
  };
  const Case cases[] = {
      {{SDL_SCANCODE_LCTRL}, {1}},  {{SDL_SCANCODE_RCTRL}, {1}},  {{SDL_SCANCODE_SPACE}, {2}},
      {{SDL_SCANCODE_LSHIFT}, {3}}, {{SDL_SCANCODE_RSHIFT}, {3}}, {{SDL_SCANCODE_RETURN}, {4}},
      {{SDL_SCANCODE_ESCAPE}, {5}}, {{SDL_SCANCODE_6}, {6}},      {{SDL_SCANCODE_M}, {6}},
      {{SDL_SCANCODE_7}, {7}},      {{SDL_SCANCODE_A}, {}},       {{SDL_SCANCODE_SPACE, SDL_SCANCODE_7}, {2, 7}},
  };
  for (const Case& c : cases) {
    for (SDL_Scancode sc : c.keys) key(sc, true);
    check_joystick();
    for (int i = 0; i < INPUT_ABSTRACT_BUTTONS; i++) {
      bool want = std::find(c.buttons.begin(), c.buttons.end(), i) != c.buttons.end();
      EXPECT_EQ(sjoy.joybit[i], want ? 1 : 0) << "button " << i;
      EXPECT_EQ(sjoy.button[i], want ? 1 : 0) << "button " << i;
    }
    check_joystick();
    for (int b : c.buttons) {
      EXPECT_EQ(sjoy.joybit[b], 1) << "held " << b;
      EXPECT_EQ(sjoy.button[b], 0) << "no second edge " << b;
    }
    for (SDL_Scancode sc : c.keys) key(sc, false);
    // The sample after the release is needed for the next press to count as new. Left and right
    // Ctrl both give button 1, so without it the second case would find the button still held and
    // see no edge.
    check_joystick();
  }
}

// The member pointers name the held field and the edge field of each arrow, so one loop can check
// all four pairs.
TEST_F(Frames, ArrowsGiveDirectionsWithEdges) {
  struct Case {
    SDL_Scancode arrow;
    int brom_joy::*held;
    int brom_joy::*edge;
  };
  const Case cases[] = {{SDL_SCANCODE_RIGHT, &brom_joy::right, &brom_joy::rightd},
                        {SDL_SCANCODE_LEFT, &brom_joy::left, &brom_joy::leftd},
                        {SDL_SCANCODE_UP, &brom_joy::up, &brom_joy::upd},
                        {SDL_SCANCODE_DOWN, &brom_joy::down, &brom_joy::downd}};
  for (const Case& c : cases) {
    key(c.arrow, true);
    check_joystick();
    EXPECT_EQ(sjoy.*c.held, 1);
    EXPECT_EQ(sjoy.*c.edge, 1);
    check_joystick();
    EXPECT_EQ(sjoy.*c.held, 1);
    EXPECT_EQ(sjoy.*c.edge, 0);
    key(c.arrow, false);
    check_joystick();
    EXPECT_EQ(sjoy.*c.held, 0);
  }
}

TEST_F(Frames, TheSpeedKeyWorksOnlyOutsideDebugMode) {
  struct Case {
    int debug;
    bool held;
    int speed_before;
    int speed_after;
  };
  // Outside debug mode the key decides alone: held gives 1, and not held gives 0 even from the
  // slow speed of -1. In debug mode the speed stays as it was, whatever the key does.
  const Case cases[] = {{0, true, 0, 1}, {0, false, 1, 0}, {0, false, -1, 0},
                        {1, true, 0, 0}, {1, false, 1, 1}, {1, true, -1, -1}};
  for (const Case& c : cases) {
    if (c.speed_before == 1) game_set_high_speed();
    if (c.speed_before == 0) game_set_normal_speed();
    if (c.speed_before == -1) game_set_slow_speed();
    debug_mode = c.debug;
    key(SDL_SCANCODE_TAB, c.held);
    check_joystick();
    EXPECT_EQ(high_speed, c.speed_after) << "debug " << c.debug << " held " << c.held << " from " << c.speed_before;
    key(SDL_SCANCODE_TAB, false);
  }
  debug_mode = 0;
}

// The same key press is made in both modes. Position 5, 5 must turn into the screen centre 320,
// 240 on the title screen and stay 5, 5 in play.
TEST_F(Frames, TabOnTheTitleScreenCentresThePointer) {
  for (int m : {MODE_TITLE_SCREEN, MODE_PLAY}) {
    mode = m;
    spr[1].x = spr[1].y = 5;
    key(SDL_SCANCODE_TAB, true);
    check_joystick();
    key(SDL_SCANCODE_TAB, false);
    EXPECT_EQ(spr[1].x, m == MODE_TITLE_SCREEN ? 320 : 5) << m;
    EXPECT_EQ(spr[1].y, m == MODE_TITLE_SCREEN ? 240 : 5) << m;
  }
}

TEST_F(Frames, AWaitingScriptGetsTheHighestButtonElseTheDirection) {
  struct Case {
    std::vector<SDL_Scancode> keys;
    int answer;
  };
  // Space is button 2 and wins over the right arrow, whose own answer is 16. Return and Ctrl are
  // buttons 4 and 1, so the answer is 4. Left and down together give the single answer 12, and no
  // key gives no answer.
  const Case cases[] = {{{SDL_SCANCODE_SPACE}, 2},
                        {{SDL_SCANCODE_RIGHT}, 16},
                        {{SDL_SCANCODE_SPACE, SDL_SCANCODE_RIGHT}, 2},
                        {{SDL_SCANCODE_LEFT, SDL_SCANCODE_DOWN}, 12},
                        {{SDL_SCANCODE_RETURN, SDL_SCANCODE_LCTRL}, 4},
                        {{}, 0}};
  world_->script("waiter", {"main"});
  for (const Case& c : cases) {
    int slot = scripting_load_script("waiter", 1000, 1);
    // Arms a fresh wait for this script with no button chosen yet. An answer must switch active
    // off, store the button in *presult and resume the script; without one all three stay as they
    // are.
    wait4b = {scripting_ticket(slot), 0, 1};
    *presult = -1;
    RecordingEngine::events.clear();
    for (SDL_Scancode sc : c.keys) key(sc, true);
    check_joystick();
    EXPECT_EQ(wait4b.button, c.answer);
    EXPECT_EQ(wait4b.active, c.answer == 0 ? 1 : 0);
    EXPECT_EQ(*presult, c.answer == 0 ? -1 : c.answer);
    EXPECT_EQ(RecordingEngine::events,
              c.answer == 0 ? std::vector<std::string>{} : std::vector<std::string>{"resume waiter"});
    // The edges are used up while a script waits, so a press that answers it does not also act in
    // the game.
    for (int i = 0; i < INPUT_ABSTRACT_BUTTONS; i++) EXPECT_EQ(sjoy.button[i], 0) << "edge " << i << " consumed";
    EXPECT_EQ(sjoy.rightd + sjoy.leftd + sjoy.upd + sjoy.downd, 0);
    for (SDL_Scancode sc : c.keys) key(sc, false);
    check_joystick();
    scripting_kill_script(slot);
  }
  // The last case presses nothing and leaves its wait armed, so it is cleared here.
  wait4b = {};
}

// ---- A virtual controller -----------------------------------------------------------

namespace {

// Runs the frame tests' world with a virtual SDL game controller attached, so input passes through
// SDL's own mapping before the sampler reads it.
class Controller : public Frames {
 protected:
  void SetUp() override {
    Frames::SetUp();
    // The test window never has the focus, which would hide the pad's input.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Frame Pad";
    ASSERT_GE(SDL_JoystickAttachVirtualEx(&desc), 0) << SDL_GetError();
    // The device is attached and the joystick switched on before input_init, which has to find and
    // open it; jinfo shows whether it did.
    joystick = 1;
    input_init();
    ASSERT_NE(jinfo, nullptr);
    pad_ = SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(jinfo));
    if (pad_ == nullptr) pad_ = jcontroller;
    ASSERT_NE(pad_, nullptr);
  }
  void TearDown() override {
    // The game lets go of its joystick while the SDL subsystem is still running, and the world
    // goes last, the reverse of SetUp.
    input_quit();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    Frames::TearDown();
  }

  // The virtual device's raw element behind a controller button or axis.
  int raw_button(SDL_GameControllerButton b) { return SDL_GameControllerGetBindForButton(pad_, b).value.button; }
  int raw_axis(SDL_GameControllerAxis a) { return SDL_GameControllerGetBindForAxis(pad_, a).value.axis; }
  void press(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(jinfo, raw_button(b), down); }
  // Sets the raw axis so that the controller reads `value` (triggers are
  // mapped from the raw range, so the raw value is searched for).
  void axis(SDL_GameControllerAxis a, Sint16 value) {
    // Searches for the lowest raw value whose reading is at least the wanted one. This relies on
    // the reading never falling as the raw value rises.
    int lo = SDL_MIN_SINT16, hi = SDL_MAX_SINT16;
    while (lo < hi) {
      // Rounds towards lo, so mid stays below hi and each pass shrinks the range. The bounds are
      // ints because their distance of 65535 does not fit a Sint16.
      int mid = lo + (hi - lo) / 2;
      SDL_JoystickSetVirtualAxis(jinfo, raw_axis(a), static_cast<Sint16>(mid));
      SDL_JoystickUpdate();
      if (SDL_GameControllerGetAxis(pad_, a) < value)
        lo = mid + 1;
      else
        hi = mid;
    }
    // The last value probed may have been a different one, so the result is set once more.
    SDL_JoystickSetVirtualAxis(jinfo, raw_axis(a), static_cast<Sint16>(lo));
    SDL_JoystickUpdate();
    ASSERT_EQ(SDL_GameControllerGetAxis(pad_, a), value);
  }

  // Borrowed from the input code's open controller, so it is not closed here.
  SDL_GameController* pad_ = nullptr;
};

}  // namespace

TEST_F(Controller, ButtonsMapToActions) {
  struct Case {
    SDL_GameControllerButton button;
    int action;
  };
  const Case cases[] = {{SDL_CONTROLLER_BUTTON_A, 1},
                        {SDL_CONTROLLER_BUTTON_B, 2},
                        {SDL_CONTROLLER_BUTTON_X, 3},
                        {SDL_CONTROLLER_BUTTON_Y, 4},
                        {SDL_CONTROLLER_BUTTON_START, 5},
                        {SDL_CONTROLLER_BUTTON_BACK, 6},
                        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 9},
                        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 19}};
  for (const Case& c : cases) {
    press(c.button, true);
    check_joystick();
    for (int i = 0; i < INPUT_ABSTRACT_BUTTONS; i++)
      EXPECT_EQ(sjoy.joybit[i], i == c.action ? 1 : 0) << "controller button " << c.button << " action " << i;
    // Released and sampled between cases, so that no earlier button is still held when the next
    // case checks every action.
    press(c.button, false);
    check_joystick();
  }
}

TEST_F(Controller, StickDeadZoneDpadAndTriggers) {
  struct Case {
    SDL_GameControllerAxis axis;
    Sint16 value;
    int brom_joy::*direction;  // null: none expected
    int button;                // 0: none expected
  };
  // The pairs sit on both sides of each limit: a stick at 9830 does nothing and at 9831 gives a
  // direction, and a trigger changes between 2000 and 2001.
  const Case cases[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, -9830, nullptr, 0},       {SDL_CONTROLLER_AXIS_LEFTX, -9831, &brom_joy::left, 0},
      {SDL_CONTROLLER_AXIS_LEFTX, 9830, nullptr, 0},        {SDL_CONTROLLER_AXIS_LEFTX, 9831, &brom_joy::right, 0},
      {SDL_CONTROLLER_AXIS_LEFTY, -9831, &brom_joy::up, 0}, {SDL_CONTROLLER_AXIS_LEFTY, 9831, &brom_joy::down, 0},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 2000, nullptr, 0},  {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 2001, nullptr, 3},
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 2000, nullptr, 0}, {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 2001, nullptr, 1},
  };
  for (const Case& c : cases) {
    axis(c.axis, c.value);
    check_joystick();
    // All four directions are compared, so a null entry demands that every one of them is 0.
    for (auto d : {&brom_joy::left, &brom_joy::right, &brom_joy::up, &brom_joy::down})
      EXPECT_EQ(sjoy.*d, d == c.direction ? 1 : 0) << "axis " << c.axis << " value " << c.value;
    for (int i = 1; i < INPUT_ABSTRACT_BUTTONS; i++)
      EXPECT_EQ(sjoy.joybit[i], i == c.button ? 1 : 0) << "axis " << c.axis << " value " << c.value;
    bool trigger = c.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || c.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    axis(c.axis, trigger ? 0 : 0);
  }
  press(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  check_joystick();
  EXPECT_EQ(sjoy.up, 1);
  EXPECT_EQ(sjoy.upd, 1);
}

// Holding the stick across several samples counts as one press, and letting go leaves the mode
// alone. Only the second press switches it off.
TEST_F(Controller, TheRightStickTogglesDebugModeOncePerPress) {
  debug_mode = 0;
  press(SDL_CONTROLLER_BUTTON_RIGHTSTICK, true);
  for (int i = 0; i < 5; i++) check_joystick();
  EXPECT_NE(debug_mode, 0);
  press(SDL_CONTROLLER_BUTTON_RIGHTSTICK, false);
  check_joystick();
  EXPECT_NE(debug_mode, 0);
  press(SDL_CONTROLLER_BUTTON_RIGHTSTICK, true);
  for (int i = 0; i < 3; i++) check_joystick();
  EXPECT_EQ(debug_mode, 0);
  log_debug_off();
}

TEST_F(Controller, TheSpeedButtonSpeedsUpLikeTab) {
  press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  check_joystick();
  EXPECT_EQ(high_speed, 1);
  press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
  check_joystick();
  EXPECT_EQ(high_speed, 0);
}

// ---- The sample game, headless --------------------------------------------------------

namespace {

// Runs a build of the frame driver on the generated sample game.
harness::ProgramResult run_driver(const char* program, std::vector<std::string> args, bool sample_game = true) {
  const fs::path build = QUODDLE_BUILD_DIR;
  std::vector<std::string> argv = {(build / "tools" / program).string(), "-s", "-j"};
  // A caller that passes false supplies its own data root in args.
  if (sample_game) argv.insert(argv.end(), {"-r", (build / "bin").string()});
  argv.insert(argv.end(), args.begin(), args.end());
  return harness::run_program(argv);
}

// The driver's report lines (the game may print other lines of its own).
std::vector<std::string> frame_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    // Compares only at the start of a line, so the same text further along a line of the game is
    // not taken for a report.
    if (text.compare(at, 6, "frame=") == 0) lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

}  // namespace

TEST(FrameRunner, TheSampleGameRepeatsFrameForFrameInBothCapacities) {
  const fs::path build = QUODDLE_BUILD_DIR;
  ASSERT_TRUE(fs::exists(build / "bin" / "plux" / "map.dat")) << "the sample game is generated by the build";
  for (const char* program : {"quoddle-frames", "quoddle-frames-3000"}) {
    ASSERT_TRUE(fs::exists(build / "tools" / program)) << program;
    for (bool enter : {false, true}) {
      // One report every 100 of 600 frames gives the six lines expected below. The fixed seed
      // makes the two runs comparable, and their whole output has to match.
      std::vector<std::string> args = {"--frames", "600", "--every", "100", "--seed", "7"};
      if (enter) args.insert(args.end(), {"--enter", "auto"});
      harness::ProgramResult first = run_driver(program, args);
      harness::ProgramResult second = run_driver(program, args);
      ASSERT_EQ(first.status, 0) << program << "\n" << first.err;
      ASSERT_EQ(second.status, 0) << program;
      EXPECT_EQ(first.out, second.out) << program << " enter " << enter;
      std::vector<std::string> lines = frame_lines(first.out);
      ASSERT_EQ(lines.size(), 6u) << first.out;
      EXPECT_NE(lines.back().find("frame=600 "), std::string::npos) << lines.back();
      EXPECT_NE(lines.front().find(enter ? " mode=3 " : " mode=1 "), std::string::npos) << lines.front();
    }
  }
}

TEST(FrameRunner, TheFirstFrameShowsTheTitleScreenAndBadStartUpFails) {
  harness::ProgramResult one = run_driver("quoddle-frames", {"--frames", "1"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_NE(one.out.find("frame=1 tick=1016 fps_final=68 base_timing=22 mode=1 "), std::string::npos) << one.out;
  harness::TempDir empty;
  // The empty directory replaces the sample game as data root, so start-up itself has to fail.
  EXPECT_EQ(run_driver("quoddle-frames", {"-r", empty.str()}, false).status, 1);
  EXPECT_EQ(run_driver("quoddle-frames", {"--frames", "x"}).status, 1);
}

TEST(FrameRunner, QueuedKeysReachTheirFrame) {
  // Tab (scancode 43) held from frame 2 on runs the clock three times as fast.
  harness::ProgramResult run = run_driver("quoddle-frames", {"--frames", "3", "--key", "2:43:down"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> lines = frame_lines(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_NE(lines[0].find("frame=1 tick=1016 "), std::string::npos) << lines[0];
  // Frame 1 ended at 1016. The key is queued before frame 2, which already advances by 3 * 16 = 48
  // to 1064, and frame 3 adds another 48.
  EXPECT_NE(lines[1].find("frame=2 tick=1064 "), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("frame=3 tick=1112 "), std::string::npos) << lines[2];
  // Frames are numbered from 1, so a key for frame 0 is refused, as is any state other than down
  // or up.
  EXPECT_EQ(run_driver("quoddle-frames", {"--key", "0:43:down"}).status, 1);
  EXPECT_EQ(run_driver("quoddle-frames", {"--key", "2:43:sideways"}).status, 1);
}
