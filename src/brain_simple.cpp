// Brains without a will of their own: they follow a scripted move, a leader
// or another sprite, bounce off the screen edges, play their animation, grow
// toward a size, or tell their script when the player steps on or off them.
#include "brain_simple.h"

#include <algorithm>

#include "brain.h"
#include "editor_screen.h"
#include "game_state.h"
#include "gfx.h"
#include "gfx_sprites.h"
#include "live_screen.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "scripting.h"

static constexpr int PLAYER = 1;
static constexpr int SCALE_STEP_PER_TIME_BASE = 5;
static constexpr int BUTTON_UP = 0;
static constexpr int BUTTON_DOWN = 1;

static bool present(int sprite) { return lsm_isValidSprite(sprite) && spr[sprite].active; }

// Keeps going the way the sprite faces without changing its sequence.
static void drift(int sprite) {
  changedir(spr[sprite].dir, sprite, -1);
  automove(sprite);
}

void no_brain(int sprite) {
  if (!present(sprite)) return;
  const sp& s = spr[sprite];
  if (s.move_active) {
    process_move(sprite);
    return;
  }
  if (!s.freeze && s.follow > 0) process_follow(sprite);
}

void bounce_brain(int sprite) {
  if (!present(sprite)) return;
  sp& s = spr[sprite];
  const rect& box = sprites_pic_info(getpic(sprite)).box;
  auto reverse = [](int& step) { step = brain_saturate(-static_cast<long long>(step)); };
  if (s.y > playy - box.bottom) reverse(s.my);
  if (s.x > GFX_SCREEN_W - box.right) reverse(s.mx);
  if (s.y < 0) reverse(s.my);
  if (s.x < 0) reverse(s.mx);
  s.x = brain_saturate(static_cast<long long>(s.x) + s.mx);
  s.y = brain_saturate(static_cast<long long>(s.y) + s.my);
}

void one_time_brain(int sprite) {
  if (!present(sprite)) return;
  const sp& s = spr[sprite];
  if (s.move_active) {
    process_move(sprite);
    return;
  }
  if (s.follow > 0) process_follow(sprite);
  if (s.seq != 0) {
    drift(sprite);
    return;
  }
  draw_sprite_game(IOGFX_background, sprite);
  lsm_remove_sprite(sprite);
}

// A finished scripted move resumes its script, which may remove the sprite
// or put another in its slot; the brains that go on after a move check.
static bool moved_and_gone(int sprite) {
  if (!spr[sprite].move_active) return false;
  const sprite_ref me = brain_ref(sprite);
  process_move(sprite);
  return !brain_ref_alive(me);
}

void one_time_brain_for_real(int sprite) {
  if (!present(sprite)) return;
  const sp& s = spr[sprite];
  if (moved_and_gone(sprite)) return;
  if (s.follow > 0) process_follow(sprite);
  if (s.seq == 0) {
    lsm_remove_sprite(sprite);
    return;
  }
  if (s.dir > 0) drift(sprite);
}

void repeat_brain(int sprite) {
  if (!present(sprite)) return;
  sp& s = spr[sprite];
  if (moved_and_gone(sprite)) return;
  if (s.seq_orig == 0 && s.sp_index != 0) {
    // A map sprite's animation: the map screen names it.
    if (const editor_sprite* e = cur_ed_screen.sprite_at(s.sp_index)) {
      s.seq_orig = e->seq;
      s.frame = e->frame;
      s.wait = 0;
    }
  }
  if (s.seq == 0) s.seq = s.seq_orig;
}

void scale_brain(int sprite) {
  if (!present(sprite)) return;
  sp& s = spr[sprite];
  if (s.size == s.brain_parm) {
    lsm_remove_sprite(sprite);
    return;
  }
  const long long step = static_cast<long long>(SCALE_STEP_PER_TIME_BASE) * (base_timing / 4);
  if (s.size < s.brain_parm)
    s.size = static_cast<int>(std::min<long long>(static_cast<long long>(s.size) + step, s.brain_parm));
  else
    s.size = static_cast<int>(std::max<long long>(static_cast<long long>(s.size) - step, s.brain_parm));
  if (s.move_active)
    process_move(sprite);
  else if (s.dir > 0)
    drift(sprite);
}

void button_brain(int sprite) {
  if (!present(sprite)) return;
  sp& s = spr[sprite];
  if (s.move_active) {
    process_move(sprite);
    return;
  }
  if (s.script <= 0) return;
  const bool stands_on = brain_placed_hard_box(sprite).holds(spr[PLAYER].x, spr[PLAYER].y);
  if (s.brain_parm == BUTTON_UP && stands_on) {
    s.brain_parm = BUTTON_DOWN;
    if (scripting_proc_exists(s.script, "BUTTONON")) scripting_run_proc(s.script, "BUTTONON");
  } else if (s.brain_parm == BUTTON_DOWN && !stands_on) {
    s.brain_parm = BUTTON_UP;
    if (scripting_proc_exists(s.script, "BUTTONOFF")) scripting_run_proc(s.script, "BUTTONOFF");
  }
}

// A shadow whose owner is gone (or was never a sprite) goes with it.
void shadow_brain(int sprite) {
  if (!present(sprite)) return;
  sp& s = spr[sprite];
  if (!present(s.brain_parm)) {
    lsm_remove_sprite(sprite);
    return;
  }
  const sp& owner = spr[s.brain_parm];
  s.x = owner.x;
  s.y = owner.y;
  s.size = owner.size;
  if (s.seq == 0 && s.seq_orig != 0) s.seq = s.seq_orig;
}
