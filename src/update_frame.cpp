// The frame step in its fixed order: input, clock, the special modes that
// replace the world, then each ranked sprite (kill timer, brain, movement
// check, animation, hits, drawing), the screen change, texts, the choice
// menu and the callbacks. Scripts resumed in here may change any table, so
// every sprite is looked up again after a call that can run one.
#include "update_frame.h"

#include <SDL.h>

#include <utility>
#include <vector>

#include "QuestLet.h"
#include "app.h"
#include "brain.h"
#include "brain_human.h"
#include "debug.h"
#include "editor_screen.h"
#include "game_choice.h"
#include "game_choice_renderer.h"
#include "game_engine.h"
#include "game_state.h"
#include "gfx.h"
#include "gfx_tiles.h"
#include "input.h"
#include "inventory.h"
#include "live_screen.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "log.h"
#include "pluxini.h"
#include "scripting.h"
#include "sfx.h"
#include "status.h"
#include "text.h"

wait_for_button wait4b{};

// Game time at which the 100 ms tasks last ran.
static Uint32 mold = 0;
// The right stick was pressed in the previous sample: debug mode toggles on
// the press, not on every frame it is held.
static bool right_stick_was_down = false;
static std::vector<int> rank;

static constexpr Uint32 HOUSEKEEPING_PERIOD = 100;
static constexpr int HITMAP_EDITOR_SPRITE = 100;
// Brains in the order they are tried: a change to a later number runs the
// new brain in the same frame.
static constexpr int BRAIN_ORDER[] = {2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};

// Controller: the left shoulder answers `LBUTTON` + 2.
static constexpr int LBUTTON = 7;
static constexpr int BUTTON_SPEED = 19;
static constexpr Sint16 STICK_DEAD_ZONE = 9830;
static constexpr Sint16 TRIGGER_THRESHOLD = 2000;

void update_frame_reset() {
  wait4b = wait_for_button{};
  mold = 0;
  right_stick_was_down = false;
}

// ---- Input ----------------------------------------------------------------------

static SDL_GameController* open_controller() {
  if (jinfo == nullptr) return nullptr;
  SDL_GameController* found = SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(jinfo));
  return found != nullptr ? found : jcontroller;
}

static void sample_controller() {
  if (!joystick || jinfo == nullptr) return;
  SDL_JoystickUpdate();
  SDL_GameController* pad = open_controller();
  if (pad == nullptr) return;
  SDL_GameControllerSetLED(pad, 0, 255, 0);
  struct Mapping {
    SDL_GameControllerButton button;
    int action;
  };
  static constexpr Mapping BUTTONS[] = {
      {SDL_CONTROLLER_BUTTON_A, 1},
      {SDL_CONTROLLER_BUTTON_B, 2},
      {SDL_CONTROLLER_BUTTON_X, 3},
      {SDL_CONTROLLER_BUTTON_Y, 4},
      {SDL_CONTROLLER_BUTTON_START, 5},
      {SDL_CONTROLLER_BUTTON_BACK, 6},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, LBUTTON + 2},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, BUTTON_SPEED},
  };
  for (const Mapping& m : BUTTONS)
    if (SDL_GameControllerGetButton(pad, m.button)) sjoy.joybit[m.action] = 1;

  Sint16 x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
  Sint16 y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
  if (x < -STICK_DEAD_ZONE || SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) sjoy.left = 1;
  if (x > STICK_DEAD_ZONE || SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) sjoy.right = 1;
  if (y < -STICK_DEAD_ZONE || SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP)) sjoy.up = 1;
  if (y > STICK_DEAD_ZONE || SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) sjoy.down = 1;
  if (SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > TRIGGER_THRESHOLD) sjoy.joybit[3] = 1;
  if (SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > TRIGGER_THRESHOLD) sjoy.joybit[1] = 1;

  bool right_stick = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_RIGHTSTICK);
  if (right_stick && !right_stick_was_down) log_debug_toggle();
  right_stick_was_down = right_stick;
}

static bool key(SDL_Scancode sc) { return input_getscancodestate(sc) != 0; }

static void sample_keyboard() {
  if (key(SDL_SCANCODE_LCTRL) || key(SDL_SCANCODE_RCTRL)) sjoy.joybit[1] = 1;
  if (key(SDL_SCANCODE_SPACE)) sjoy.joybit[2] = 1;
  if (key(SDL_SCANCODE_LSHIFT) || key(SDL_SCANCODE_RSHIFT)) sjoy.joybit[3] = 1;
  if (key(SDL_SCANCODE_RETURN)) sjoy.joybit[4] = 1;
  if (key(SDL_SCANCODE_ESCAPE)) sjoy.joybit[5] = 1;
  if (key(SDL_SCANCODE_6) || input_getcharstate(SDLK_m)) sjoy.joybit[6] = 1;
  if (key(SDL_SCANCODE_7)) sjoy.joybit[7] = 1;
}

// Held state from the arrows or the direction buttons; the edge is the
// press of this frame.
static void sample_direction(int& held, int& edge, int& old, SDL_Scancode arrow, int button) {
  held = held || key(arrow) || sjoy.joybit[button];
  edge = held && !old;
  old = held;
}

static void answer_waiting_script() {
  if (!wait4b.active) return;
  if (sjoy.rightd) wait4b.button = ACTION_RIGHT;
  if (sjoy.leftd) wait4b.button = ACTION_LEFT;
  if (sjoy.upd) wait4b.button = ACTION_UP;
  if (sjoy.downd) wait4b.button = ACTION_DOWN;
  sjoy.rightd = sjoy.leftd = sjoy.upd = sjoy.downd = 0;
  for (int i = 0; i < INPUT_ABSTRACT_BUTTONS; i++) {
    if (!sjoy.button[i]) continue;
    wait4b.button = i;
    sjoy.button[i] = 0;
  }
  if (wait4b.button == 0) return;
  if (presult != nullptr) *presult = wait4b.button;
  wait4b.active = 0;
  scripting_resume_ticket(wait4b.script);
}

void check_joystick() {
  for (int i = 0; i < INPUT_ABSTRACT_BUTTONS; i++) sjoy.joybit[i] = 0;
  sjoy.right = sjoy.left = sjoy.up = sjoy.down = 0;
  sjoy.rightd = sjoy.leftd = sjoy.upd = sjoy.downd = 0;
  sample_controller();
  sample_keyboard();
  for (int i = 0; i < INPUT_ABSTRACT_BUTTONS; i++) {
    sjoy.button[i] = sjoy.joybit[i] && !sjoy.joybitold[i];
    sjoy.joybitold[i] = sjoy.joybit[i];
  }
  sample_direction(sjoy.right, sjoy.rightd, sjoy.rightold, SDL_SCANCODE_RIGHT, ACTION_RIGHT);
  sample_direction(sjoy.left, sjoy.leftd, sjoy.leftold, SDL_SCANCODE_LEFT, ACTION_LEFT);
  sample_direction(sjoy.down, sjoy.downd, sjoy.downold, SDL_SCANCODE_DOWN, ACTION_DOWN);
  sample_direction(sjoy.up, sjoy.upd, sjoy.upold, SDL_SCANCODE_UP, ACTION_UP);
  if (!debug_mode) {
    if (key(SDL_SCANCODE_TAB) || sjoy.joybit[BUTTON_SPEED])
      game_set_high_speed();
    else
      game_set_normal_speed();
  }
  if (mode == MODE_TITLE_SCREEN && key(SDL_SCANCODE_TAB) && lsm_isValidSprite(1)) {
    spr[1].x = 320;
    spr[1].y = 240;
  }
  answer_waiting_script();
}

// ---- The frame --------------------------------------------------------------------

static void housekeeping() {
  if (!(mold + HOUSEKEEPING_PERIOD < thisTickCount)) return;
  mold = thisTickCount;
  if (bow.active) bow.hitme = 1;
  if (pupdate_status != nullptr && *pupdate_status == 1) update_status_all();
  update_sound();
  process_animated_tiles(g_questlet.bgTilesets.slots.data(), cur_ed_screen.t.data(), thisTickCount);
}

static void run_brains(int h, sprite_ref me) {
  if (spr[h].brain == BRAIN_PLAYER) {
    run_through_touch_damage_list(h);
    if (process_warp == 0 && brain_ref_alive(me))
      if (brain_function player = brain_for(BRAIN_PLAYER)) player(h);
  }
  for (int brain : BRAIN_ORDER) {
    if (!brain_ref_alive(me)) return;
    if (spr[h].brain == brain)
      if (brain_function run = brain_for(brain)) run(h);
  }
}

static void check_move(int h) {
  int move_result = check_if_move_is_legal(h);
  if (warp_editor_sprite != WARP_EDITOR_SPRITE_NONE) {
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🚜 move result is %d", warp_editor_sprite);
    move_result = warp_editor_sprite;
    warp_editor_sprite = WARP_EDITOR_SPRITE_NONE;
  }
  if (spr[h].brain == BRAIN_PLAYER && move_result > HITMAP_EDITOR_SPRITE) {
    const editor_sprite* block = cur_ed_screen.sprite_at(move_result - HITMAP_EDITOR_SPRITE);
    if (block != nullptr && block->is_warp == 1) special_block(move_result - HITMAP_EDITOR_SPRITE);
  }
}

static void animate(int h) {
  bool hitting = false;
  live_sprite_animate(h, thisTickCount, &hitting);
  if (hitting) run_through_tag_list(h, spr[h].strength);
}

static void process_sprite(int h, bool second_pass) {
  if (!lsm_isValidSprite(h) || !spr[h].active || spr[h].disabled) return;
  spr[h].moveman = 0;
  spr[h].lpx[0] = spr[h].x;
  spr[h].lpy[0] = spr[h].y;
  spr[h].skiptimer++;

  live_sprite_set_kill_start(h, thisTickCount);
  if (live_sprite_is_expired(h, thisTickCount)) {
    // Nothing more is done for a removed sprite: by the time the resumed
    // script returns, its slot may hold another one.
    const script_ticket waiting = std::exchange(spr[h].say_stop_callback, {});
    lsm_remove_sprite(h);
    get_last_sprite();
    scripting_resume_ticket(waiting);
    return;
  }
  const sprite_ref me = brain_ref(h);

  bool brain_due = true;
  if (spr[h].timing > 0) {
    if (spr[h].wait >= thisTickCount)
      brain_due = false;
    else
      spr[h].wait = thisTickCount + spr[h].timing;
  }
  bool skip_to_drawing = false;
  if (brain_due) {
    if (spr[h].notouch && spr[h].notouch_timer < thisTickCount) spr[h].notouch = 0;
    if (second_pass)
      skip_to_drawing = true;
    else
      run_brains(h, me);
  }
  // A brain or a script it ran may have removed the sprite.
  if (!brain_ref_alive(me)) return;
  if (!skip_to_drawing) {
    check_move(h);
    animate(h);
    if (!brain_ref_alive(me)) return;
  }
  check_seq_status(spr[h].seq);
  draw_sprite_game(IOGFX_backbuffer, h);
}

// One pass from the clock on; false when a special mode took the frame.
static bool run_pass(bool second_pass) {
  game_compute_speed();
  if (showb.active) {
    process_show_bmp();
    return false;
  }
  housekeeping();
  if (show_inventory) {
    process_item();
    return false;
  }
  if (transition_in_progress) {
    transition(fps_final);
    return false;
  }
  if (process_upcycle) up_cycle();
  if (process_warp > 0) process_warp_man();
  if (process_downcycle) CyclePalette();

  const int max_s = last_sprite_created;
  rank.assign(spr.size(), 0);
  screen_rank_game_sprites(rank.data());
  if (IOGFX_backbuffer != nullptr && IOGFX_background != nullptr)
    IOGFX_backbuffer->blitNoColorKey(IOGFX_background, nullptr, nullptr);

  if (stop_entire_game == 1) {
    if (game_choice.active) {
      game_choice_logic();
      game_choice_renderer_render();
    } else {
      stop_entire_game = 0;
      draw_screen_game_background();
      draw_status_all();
    }
    return false;
  }
  for (int j = 0; j <= max_s && j < static_cast<int>(rank.size()); j++)
    if (rank[j] != 0) process_sprite(rank[j], second_pass);
  apply_mode();
  return true;
}

static bool player_crossed_screen() {
  return lsm_isValidSprite(1) && spr[1].active && spr[1].brain == BRAIN_PLAYER && did_player_cross_screen();
}

// The new playfield goes to the scroll's second buffer; the frame is not shown.
static void start_scroll() {
  transition_in_progress = 1;
  if (IOGFX_tmp2 != nullptr && IOGFX_backbuffer != nullptr) {
    SDL_Rect from{playl, 0, playx - playl, playy};
    SDL_Rect to{0, 0, 0, 0};
    IOGFX_tmp2->blitNoColorKey(IOGFX_backbuffer, &from, &to);
  }
  abort_this_flip = 1;
}

static void draw_texts() {
  const double brightness = g_display != nullptr ? g_display->brightness : 256.0;
  for (int h : rank) {
    if (h == 0) break;
    if (lsm_isValidSprite(h) && spr[h].active && spr[h].brain == BRAIN_TEXT) text_draw(h, brightness);
  }
}

void updateFrame() {
  check_joystick();
  abort_this_flip = 0;
  if (!run_pass(false)) return;
  // A crossing is looked for in the first pass only: a screen script that
  // puts the player off the new playfield is handled in the next frame
  // instead of chaining crossings within this one.
  const bool crossed = player_crossed_screen();
  if (crossed && !run_pass(true)) return;
  if (crossed && dbg.screentrans) {
    start_scroll();
    return;
  }
  if (screenlock == 1) drawscreenlock();
  draw_texts();
  game_choice_logic();
  game_choice_renderer_render();
  kill_scripts_with_inactive_sprites();
  scripting_process_callbacks();
}
