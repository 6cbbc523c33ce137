// The pointer: orthogonal steps for a single held direction, then one
// diagonal step per held pair of directions, then the click. Clickable
// sprites carry a `touch_damage` of -1; in debug mode clicks belong to
// the debug interface.
#include "brain_pointer.h"

#include <SDL.h>

#include <algorithm>

#include "brain.h"
#include "input.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "log.h"
#include "scripting.h"
#include "sfx.h"

static constexpr int CLICKABLE = -1;
static constexpr int MISSED_CLICK_SOUND = 19;
static constexpr int MISSED_CLICK_RATE = 22050;
static constexpr int ATTACK_BUTTON = 1;

// Slots are searched upward from 1, so among overlapping sprites the lowest slot is hit first. The
// pointer's reference is checked on every pass because a "CLICK" script may remove the pointer,
// whose position the hit test reads.
void run_through_mouse_list(int sprite, int special) {
  if (!lsm_isValidSprite(sprite)) return;
  const sprite_ref pointer = brain_ref(sprite);
  // Fixed before any script runs, so sprites that scripts put in higher slots are not searched.
  const int end = std::min(last_sprite_created, static_cast<int>(spr.size()) - 1);
  for (int i = 1; i <= end && brain_ref_alive(pointer); i++) {
    const sp& o = spr[i];
    if (!o.active || i == sprite || o.touch_damage == 0) continue;
    if (o.touch_damage != CLICKABLE && spr[sprite].notouch) return;
    if (!brain_placed_hard_box(i).holds(spr[sprite].x, spr[sprite].y)) continue;
    if (o.touch_damage == CLICKABLE) {
      if (o.script > 0) {
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "📃 running %d's script..", o.script);
        scripting_run_proc(o.script, "CLICK");
      } else {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "❌ Sprites touch damage is set to -1 but there is no script set!");
      }
    }
    // With `special` any sprite hit ends the search, clickable or not, so one with ordinary touch
    // damage covers clickable ones in higher slots. Passing the loop with `special` set therefore
    // means nothing was hit.
    if (special) return;
  }
  if (special) SoundPlayEffect(MISSED_CLICK_SOUND, MISSED_CLICK_RATE, 0, 0, 0);
}

void mouse_brain(int sprite) {
  if (!lsm_isValidSprite(sprite) || !spr[sprite].active) return;
  sp& s = spr[sprite];
  // During a scripted move keys and clicks are not read, and a pending click is left set.
  if (s.move_active) {
    process_move(sprite);
    return;
  }
  const bool right = sjoy.right, left = sjoy.left, up = sjoy.up, down = sjoy.down;
  const int speed = s.speed;
  // Two opposite keys fail this count and match no pair below, so they move nothing. Three keys
  // match two pairs: left, up and down give both 7 and 1.
  if (right + left + up + down == 1) {
    struct straight {
      bool held;
      char kind, kindy;
      int dir;
    };
    const straight steps[] = {{right, '+', '0', 6}, {left, '-', '0', 4}, {down, '0', '+', 2}, {up, '0', '-', 8}};
    for (const straight& step : steps) {
      if (!step.held) continue;
      move(sprite, speed, step.kind, step.kindy);
      changedir(step.dir, sprite, s.base_walk);
    }
  }
  struct slanted {
    bool held;
    int dir;
    char kind, kindy;
  };
  const slanted pairs[] = {
      {left && up, 7, '-', '-'}, {left && down, 1, '-', '+'}, {right && down, 3, '+', '+'}, {right && up, 9, '+', '-'}};
  // About 0.7 of the speed on each axis keeps a diagonal step near the length of a straight one:
  // speed 10 gives 10 - 3 = 7, a length of about 9.9.
  const int diagonal = brain_saturate(static_cast<long long>(speed) - speed / 3);
  for (const slanted& pair : pairs) {
    if (!pair.held) continue;
    changedir(pair.dir, sprite, s.base_walk);
    move(sprite, diagonal, pair.kind, pair.kindy);
  }
  if ((sjoy.button[ATTACK_BUTTON] == 1 || mouse1) && !debug_mode) {
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🐁 running through mouse list..");
    run_through_mouse_list(sprite, 1);
    // Clearing both uses the click up; left set, they would run the list again next frame.
    sjoy.button[ATTACK_BUTTON] = 0;
    mouse1 = 0;
  }
}
