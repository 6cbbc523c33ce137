// The player brain, in its fixed order of steps; each step either ends the
// brain, jumps to the idle pose or to the wall-sliding end part, or falls
// through. Scripts it runs may remove the player: the brain stops acting
// as soon as its sprite is gone or replaced.
#include "brain_human.h"

#include <libintl.h>

#include <algorithm>
#include <span>
#include <string>

#include "bgm.h"
#include "brain.h"
#include "debug.h"
#include "editor_screen.h"
#include "game_choice.h"
#include "game_engine.h"
#include "game_state.h"
#include "gfx_sprites.h"
#include "input.h"
#include "inventory.h"
#include "live_screen.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "scripting.h"
#include "sfx.h"
#include "text.h"

// While `active` is set, player_steps gives the whole frame to process_bow, so the steps from
// pushing to walking do not run during a draw.
attackinfo_struct bow{};

static constexpr char PROGRAM_DOMAIN[] = "quoddle";
static constexpr int HURT_EFFECT_FIRST = 15;
static constexpr int HURT_EFFECT_SECOND = 16;
static constexpr int HURT_RATE = 25050;
static constexpr int HURT_RATE_SPREAD = 2000;
static constexpr Uint32 RUMBLE_MS = 62;
static constexpr Uint16 MOTOR_FULL = 65535;
static constexpr int INVENTORY_EFFECT = 18;
static constexpr int INVENTORY_RATE = 22050;
static constexpr Uint32 PUSH_DELAY = 600;
static constexpr Uint32 KEY_SCRIPT_PAUSE = 200;
static constexpr int ESCAPE_SCRIPT_SPRITE = 1000;
static constexpr int BOW_FULL = 500;
static constexpr int BOW_STEP = 7;
static constexpr Uint32 BOW_STEP_MS = 10;
static constexpr Uint32 BOW_DIAGONAL_HOLD = 100;
// The same frame the charge formula gives at exactly 500 (500 / 100 + 1 = 6), so reaching the cap
// shows no jump.
static constexpr int BOW_FULL_FRAME = 6;
static constexpr int BOW_SEQUENCE_BASE = 100;
// Hardness values above this carry a map sprite: the value minus 100 is its editor index, so 137
// means editor sprite 37.
static constexpr int HARDNESS_OF_MAP_SPRITE = 100;
static constexpr int PUSH_GROW = 2;

// Untranslated message ids; say_remark looks up the translation when it speaks. Its parameter is
// an array of exactly six, so a table of another length does not compile there.
static const char* const NO_TALK_REMARKS[] = {
    "`$I don't see anything here.",
    "`$Huh?",
    "`$I'm fairly sure I can't talk to or use that.",
    "`$What?",
    "`$I'm bored.",
    "`$Not much happening here.",
};
static const char* const NO_MAGIC_REMARKS[] = {
    "`$I don't know any magic.",           "`$I'm no wizard!",    "`$I need to learn magic before trying this.",
    "`$I'm gesturing wildly to no avail!", "`$Nothing happened.", "`$Hocus pocus!",
};

// Scancodes the game itself uses, never offered to "key-%d" scripts: 6 and
// 7, Return, Escape, Tab, Space, the arrows, Control, Shift and Alt.
static bool game_key(int scancode) {
  switch (scancode) {
    case SDL_SCANCODE_6:
    case SDL_SCANCODE_7:
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_TAB:
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_RALT:
      return true;
    default:
      // M is matched by the character the key produces, so it follows the keyboard layout, while
      // the cases above are fixed key positions.
      return SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode)) == SDLK_m;
  }
}

// Knows the four straight directions only. For any other value it answers false, which
// player_steps takes as the push having been let go.
static bool direction_held(int dir) {
  switch (dir) {
    case 2:
      return sjoy.down != 0;
    case 4:
      return sjoy.left != 0;
    case 6:
      return sjoy.right != 0;
    case 8:
      return sjoy.up != 0;
    default:
      return false;
  }
}

// Loads `name` for `sprite` and runs its "MAIN": true when it had one. A
// script that ran stays loaded and ends itself; one without "MAIN" was
// loaded for nothing and goes at once, or held keys would fill every slot.
static bool run_main_of(const char* name, int sprite) {
  const int slot = scripting_load_script(name, sprite, 0);
  if (slot == 0) return false;
  if (!scripting_proc_exists(slot, "MAIN")) {
    scripting_kill_script(slot);
    return false;
  }
  scripting_run_proc(slot, "MAIN");
  return true;
}

static void say_remark(int sprite, const char* const (&remarks)[6]) {
  // The player's earlier texts go first, so pressing the button repeatedly does not stack remarks.
  kill_text_owned_by(sprite);
  const char* remark = remarks[random_int(1, 6) - 1];
  say_text(dgettext(PROGRAM_DOMAIN, remark), sprite, 0);
}

static void take_damage(int sprite) {
  sp& s = spr[sprite];
  draw_damage(sprite);
  if (plife != nullptr) {
    // Subtracted in 64 bits and saturated, then floored at 0: life 5 with damage 8 gives -3 and
    // ends as 0.
    if (!debug_infhp) *plife = brain_saturate(static_cast<long long>(*plife) - s.damage);
    if (*plife < 0) *plife = 0;
  }
  // Cleared even when no life was taken (no life variable, or infinite hit points); otherwise the
  // same hit would be handled again next frame.
  s.damage = 0;
  // One draw picks both sound and motor: 1 plays the first effect with the high-frequency motor, 2
  // the second with the low-frequency one.
  const int r = random_int(1, 2);
  SoundPlayEffect(r == 1 ? HURT_EFFECT_FIRST : HURT_EFFECT_SECOND, HURT_RATE, HURT_RATE_SPREAD, 0, 0);
  if (dbg.jrumble && jcontroller != nullptr)
    SDL_GameControllerRumble(jcontroller, r == 1 ? 0 : MOTOR_FULL, r == 1 ? MOTOR_FULL : 0, RUMBLE_MS);
}

// Diagonals fold into the vertical they lean to: 1 and 3 become 2, 7 and 9 become 8. Without an
// idle base the sequence stays as it is, but `idle` is still set, which makes the next walk start
// at frame 1.
static void idle_pose(int sprite) {
  sp& s = spr[sprite];
  if (s.dir == 1 || s.dir == 3) s.dir = 2;
  if (s.dir == 7 || s.dir == 9) s.dir = 8;
  if (s.base_idle != 0) changedir(s.dir, sprite, s.base_idle);
  s.idle = 1;
}

// Frozen: talk skips every text of the conversation in progress.
static void skip_conversation() {
  const int end = std::min(last_sprite_created, static_cast<int>(spr.size()) - 1);
  // Texts are only marked through `kill_ttl`, not removed here, so no slot changes hands during
  // the loop.
  for (int i = 1; i <= end; i++)
    if (spr[i].active && spr[i].brain == BRAIN_TEXT && spr[i].script == play.last_talk) spr[i].kill_ttl = 1;
}

// The number a "key-%d" script carries: the upper-case letter's code for
// a..z, else the scancode.
static int key_script_number(int scancode) {
  const SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
  // Lower-case and upper-case codes lie 32 apart: `a` is 97, so its script is "key-65".
  if (key >= SDLK_a && key <= SDLK_z) return key - 32;
  return scancode;
}

// True when a key script with "MAIN" ran.
static bool key_scripts(int sprite) {
  // The pause is tested once on entry. Within one pass a held key whose script has no "MAIN" sets
  // the timer, yet the loop still goes on to the next held key.
  if (!(but_timer < thisTickCount)) return false;
  for (int sc = 0; sc < INPUT_SCANCODE_COUNT; sc++) {
    if (game_key(sc) || !input_getscancodestate(static_cast<SDL_Scancode>(sc))) continue;
    but_timer = thisTickCount + KEY_SCRIPT_PAUSE;
    const std::string name = "key-" + std::to_string(key_script_number(sc));
    if (run_main_of(name.c_str(), sprite)) return true;
  }
  return false;
}

// True when an extra button was pressed (its script ran or not).
static bool button_scripts(int sprite) {
  // Before version 108 the range is just ACTION_MAP. The lowest pressed button wins, and others
  // pressed in the same frame are not looked at.
  const int last = dversion >= 108 ? ACTION_BUTTON10 : ACTION_MAP;
  for (int b = ACTION_MAP; b <= last; b++) {
    if (!sjoy.button[b]) continue;
    run_main_of(("button" + std::to_string(b)).c_str(), sprite);
    return true;
  }
  return false;
}

// The walking table: orthogonal steps move first and turn after (so the
// first frame after a turn steps by the old direction's limits), diagonal
// ones turn first.
static void walk(int sprite, bool right, bool left, bool up, bool down) {
  sp& s = spr[sprite];
  const int speed = s.speed;
  // About two thirds of the speed per axis, in whole numbers: speed 3 gives 2, speed 6 gives 4,
  // but speeds 1 and 2 are not reduced.
  const int diagonal = brain_saturate(static_cast<long long>(speed) - speed / 3);
  // Three or more directions, or two opposite ones, match no branch below: the sprite stays put,
  // though its idle state is still ended.
  const int held = right + left + up + down;
  auto straight = [&](char kx, char ky, int dir) {
    move(sprite, speed, kx, ky);
    changedir(dir, sprite, s.base_walk);
  };
  auto slanted = [&](int dir, char kx, char ky) {
    changedir(dir, sprite, s.base_walk);
    move(sprite, diagonal, kx, ky);
  };
  if (held == 1) {
    if (right) straight('+', '0', 6);
    if (left) straight('-', '0', 4);
    if (down) straight('0', '+', 2);
    if (up) straight('0', '-', 8);
  } else if (held == 2 && left && up) {
    slanted(7, '-', '-');
  } else if (held == 2 && left && down) {
    slanted(1, '-', '+');
  } else if (held == 2 && right && down) {
    slanted(3, '+', '+');
  } else if (held == 2 && right && up) {
    slanted(9, '+', '-');
  }
  if (s.idle) {
    s.frame = 1;
    s.idle = 0;
  }
}

// One sliding try: moves by (dx, dy) when that spot is free.
static bool slide_to(sp& s, int dx, int dy) {
  // Only the target spot is tested, not the way to it. The read may also note a warp sprite, which
  // counts as free, so a slide can lead onto a warp.
  if (get_hard_play(s.x + dx, s.y + dy) != 0) return false;
  s.x += dx;
  s.y += dy;
  return true;
}

struct slide_step {
  int dx, dy;
};

static void slide_along_walls(int sprite) {
  sp& s = spr[sprite];
  if (s.dir == 2 || s.dir == 4 || s.dir == 6 || s.dir == 8) return;
  const int c = check_if_move_is_legal(sprite);
  if (c == 0) return;
  // The legality check reports a warp sprite as an obstacle, so it is noted here as well; the
  // sliding tries still follow.
  if (c > HARDNESS_OF_MAP_SPRITE) {
    const editor_sprite* e = cur_ed_screen.sprite_at(c - HARDNESS_OF_MAP_SPRITE);
    if (e != nullptr && e->is_warp == 1) warp_editor_sprite = c;
  }
  // Screen y grows downwards, so a dy of -1 is up. Each list is tried in order and the first free
  // spot ends it, giving at most one slide per frame. Heading 9 tries right, then right with one
  // and two down, then up, then up-left.
  static constexpr slide_step FLAT[] = {{0, -1}};
  static constexpr slide_step UPRIGHT[] = {{-1, 0}};
  static constexpr slide_step UP_RIGHT[] = {{1, 0}, {1, 1}, {1, 2}, {0, -1}, {-1, -1}};
  static constexpr slide_step UP_LEFT[] = {{-1, 0}, {-1, 1}, {-1, 2}, {0, -1}, {1, -1}};
  static constexpr slide_step DOWN_LEFT[] = {{-1, 0}, {-1, -1}, {-1, -2}, {0, 1}, {1, 1}};
  static constexpr slide_step DOWN_RIGHT[] = {{1, 0}, {1, -1}, {1, -2}, {0, 1}, {-1, 1}};
  std::span<const slide_step> tries;
  // The heading comes from the sequence being shown, not from `dir`: base walk 70 and sequence 79
  // give 9. Sequences outside the walking family, such as an idle pose, reach the default and do
  // not slide.
  const int d = static_cast<int>(static_cast<long long>(s.seq) - s.base_walk);
  switch (d) {
    case 4:
    case 6:
      tries = FLAT;
      break;
    case 8:
    case 2:
      tries = UPRIGHT;
      break;
    case 9:
      tries = UP_RIGHT;
      break;
    case 7:
      tries = UP_LEFT;
      break;
    case 1:
      tries = DOWN_LEFT;
      break;
    case 3:
      tries = DOWN_RIGHT;
      break;
    default:
      return;
  }
  for (const slide_step& t : tries)
    if (slide_to(s, t.dx, t.dy)) return;
}

// Steps 1 to 20, in order; false sends the brain to the end part, true
// ends it there and then.
static bool player_steps(int sprite, const sprite_ref me) {
  sp& s = spr[sprite];
  if (mode == MODE_START) return false;
  // A scripted move comes before the damage step, so a hit taken meanwhile stays pending until the
  // move is over.
  if (s.move_active) {
    process_move(sprite);
    return true;
  }
  if (s.damage > 0) take_damage(sprite);

  bool released = false;
  // Letting go of the pushed direction undoes the `nocontrol` that the push step below sets. It
  // has to come before the `nocontrol` test, or the player would remain locked after the push.
  if (play.push_active && !direction_held(play.push_dir)) {
    s.nocontrol = 0;
    play.push_active = false;
    released = true;
  }
  if (!released && s.nocontrol) return true;

  if (game_choice.active) {
    idle_pose(sprite);
    return false;
  }
  if (s.freeze) {
    if (sjoy.button[ACTION_TALK]) skip_conversation();
    idle_pose(sprite);
    return false;
  }
  if (bow.active) {
    process_bow(sprite);
    return true;
  }
  // The direction must be held for more than 600 ticks. Setting `nocontrol` makes later frames
  // stop at the test above, so the "PUSH" procedures are not run again every frame.
  if (play.push_active && play.push_timer + PUSH_DELAY < thisTickCount) {
    s.seq = static_cast<int>(plux_base_push) + s.dir;
    s.frame = 1;
    s.nocontrol = 1;
    run_through_tag_list_push(sprite);
    return true;
  }

  // A talk that finds no answer gets a remark; from version 108 a "pnotalk" script with "MAIN"
  // replaces it. Either way the later steps still run this frame if the player is alive.
  if (sjoy.button[ACTION_TALK] && !run_through_tag_list_talk(sprite)) {
    if (!brain_ref_alive(me)) return true;
    if (dversion < 108 || !run_main_of("pnotalk", 0)) say_remark(sprite, NO_TALK_REMARKS);
  }
  if (!brain_ref_alive(me)) return true;

  if (sjoy.button[ACTION_ATTACK] && weapon_script != 0 && s.base_hit > 0) {
    scripting_run_proc(weapon_script, "USE");
    return false;
  }
  if (key_scripts(sprite)) return false;
  if (button_scripts(sprite)) return false;

  const bool magic = sjoy.joybit[ACTION_MAGIC] || sjoy.button[ACTION_MAGIC];
  if (magic && magic_script != 0) {
    // Missing level or cost variables count as not charged. An uncharged spell falls through
    // without a remark, so the player can keep walking with the button held.
    const bool charged = (pmagic_level != nullptr && pmagic_cost != nullptr && *pmagic_level >= *pmagic_cost);
    if (charged || debug_magcharge) {
      scripting_run_proc(magic_script, "USE");
      return false;
    }
  }
  if (magic_script == 0 && sjoy.button[ACTION_MAGIC]) {
    if (dversion < 108 || !run_main_of("pnomagic", 0)) say_remark(sprite, NO_MAGIC_REMARKS);
    return false;
  }

  if (sjoy.button[ACTION_INVENTORY]) {
    // From version 108 a "button4" script with "MAIN" takes the place of the built-in inventory.
    if (dversion >= 108 && run_main_of("button4", 0)) return true;
    show_inventory = 1;
    SoundPlayEffect(INVENTORY_EFFECT, INVENTORY_RATE, 0, 0, 0);
    return true;
  }
  if (sjoy.button[ACTION_MENU] && !showb.active && !bow.active && !game_choice.active) {
    run_main_of("escape", ESCAPE_SCRIPT_SPRITE);
    return true;
  }

  if (input_getcharstate(SDLK_b)) ResumeMidi();
  if (input_getcharstate(SDLK_n)) PauseMidi();
  if (!brain_ref_alive(me)) return true;

  // Once `skiptimer` has reached `skip`, this frame goes without a walk and the count restarts; a
  // `skip` of 0 turns this off.
  if (s.skip > 0 && s.skip <= s.skiptimer) {
    s.skiptimer = 0;
    return false;
  }

  // Held as bool so that walk can add them up and get the number of directions held.
  const bool right = sjoy.right, left = sjoy.left, up = sjoy.up, down = sjoy.down;
  if (right || left || up || down) {
    walk(sprite, right, left, up, down);
    return false;
  }
  if (not_in_this_base(s.seq, s.base_idle)) idle_pose(sprite);
  return false;
}

void human_brain(int sprite) {
  if (!lsm_isValidSprite(sprite) || !spr[sprite].active) return;
  const sprite_ref me = brain_ref(sprite);
  if (player_steps(sprite, me)) return;
  // A false result can follow a script that removed the player, so the slot is checked before
  // anything slides.
  if (brain_ref_alive(me)) slide_along_walls(sprite);
}

void process_bow(int sprite) {
  if (!lsm_isValidSprite(sprite)) return;
  sp& s = spr[sprite];
  const Uint32 t = thisTickCount;
  // Straight aims wait until a diagonal's hold has run out. Two keys are seldom released in the
  // same frame; without the hold the aim would snap to whichever was let go last.
  if (bow.wait < t) {
    if (sjoy.right) s.dir = 6;
    if (sjoy.left) s.dir = 4;
    if (sjoy.up) s.dir = 8;
    if (sjoy.down) s.dir = 2;
  }
  struct aim {
    bool held;
    int dir;
  };
  const aim diagonals[] = {
      {sjoy.right && sjoy.up, 9}, {sjoy.left && sjoy.up, 7}, {sjoy.right && sjoy.down, 3}, {sjoy.left && sjoy.down, 1}};
  for (const aim& a : diagonals) {
    if (!a.held) continue;
    s.dir = a.dir;
    bow.wait = t + BOW_DIAGONAL_HOLD;
  }
  s.pseq = BOW_SEQUENCE_BASE + s.dir;
  // One step of 7 at most per 10 ms. After 71 steps the charge is 497 and shows frame 5; the 72nd
  // gives 504, which is cut to 500 with frame 6. With `hitme` at 0 the charge stands still.
  if (bow.pull_wait < t) {
    bow.pull_wait = t + BOW_STEP_MS;
    if (bow.hitme) bow.time += BOW_STEP;
    if (bow.time > BOW_FULL) {
      bow.time = BOW_FULL;
      s.pframe = BOW_FULL_FRAME;
    } else {
      s.pframe = bow.time / 100 + 1;
    }
  }
  // The script is resumed last, so it finds the bow inactive and `last_power` already set.
  if (!sjoy.joybit[ACTION_ATTACK]) {
    bow.active = 0;
    bow.last_power = bow.time;
    scripting_resume_ticket(bow.script);
  }
}

unsigned char get_hard_play(int x, int y) {
  long long column = static_cast<long long>(x) - playl;
  long long row = y;
  // With the screen locked, spots outside take the hardness of the nearest edge cell; otherwise
  // they read as free, so the player can walk off the screen. Both paths keep the indexes inside
  // the map.
  if (screenlock) {
    column = std::clamp<long long>(column, 0, playx - playl - 1);
    row = std::clamp<long long>(row, 0, playy - 1);
  } else if (column < 0 || column >= playx - playl || row < 0 || row >= playy) {
    return 0;
  }
  const unsigned char hardness = screen_hitmap[column][row];
  if (hardness > HARDNESS_OF_MAP_SPRITE) {
    const editor_sprite* e = cur_ed_screen.sprite_at(hardness - HARDNESS_OF_MAP_SPRITE);
    if (e != nullptr && e->is_warp == 1) {
      // Stored with the 100 still added, the same form slide_along_walls uses.
      warp_editor_sprite = hardness;
      return 0;
    }
  }
  return hardness;
}

void run_through_tag_list_push(int sprite) {
  if (!lsm_isValidSprite(sprite)) return;
  const sprite_ref pusher = brain_ref(sprite);
  const int end = std::min(last_sprite_created, static_cast<int>(spr.size()) - 1);
  // A "PUSH" procedure may remove the pusher, and the slot's position would then be another
  // sprite's, so the scan stops. The end is fixed beforehand: sprites created in higher slots
  // meanwhile are not visited.
  for (int i = 1; i <= end && brain_ref_alive(pusher); i++) {
    const sp& o = spr[i];
    if (!o.active || i == sprite || o.script <= 0) continue;
    if (!brain_grown(brain_placed_hard_box(i), PUSH_GROW).holds(spr[sprite].x, spr[sprite].y)) continue;
    scripting_run_proc(o.script, "PUSH");
  }
}

// The script ticket is dropped too, without being resumed.
void brain_human_reset() { bow = {}; }
