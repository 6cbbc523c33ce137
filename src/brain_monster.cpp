// The two monsters. Brain 9 attacks when its target comes within
// `distance` and walks toward it every 200 ms otherwise; both wander
// inside the playfield and turn back at hardness. Their speed is never
// scaled by the frame's time base (the shared turning rule).
#include "brain_monster.h"

#include <SDL.h>

#include <climits>

#include "brain.h"
#include "brain_creature.h"
#include "game_engine.h"
#include "game_state.h"
#include "gfx.h"
#include "gfx_sprites.h"
#include "live_screen.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "scripting.h"
#include "sfx.h"

static constexpr int DEFAULT_DISTANCE = 5;
static constexpr Uint32 PURSUIT_PERIOD = 200;
static constexpr Uint32 STOPPED_PAUSE = 400;
static constexpr int PILL_EDGE = 18;
static constexpr int PILL_FAR_EDGE_MARGIN = 14;

// Until the target is gone or out of range the monster stays on it; the
// caller decides what that costs.
static bool target_present(int target) { return lsm_isValidSprite(target) && spr[target].active; }

void process_target(int sprite) {
  if (!lsm_isValidSprite(sprite)) return;
  sp& s = spr[sprite];
  const int t = s.target;
  if (!lsm_isValidSprite(t)) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "❌ Sprite %d cannot 'target' sprite %d??", sprite, t);
    return;
  }
  if (!spr[t].active) {
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Killing target");
    s.target = 0;
    return;
  }
  int dir = s.dir;
  if (get_distance_and_dir(sprite, t, &dir) < s.distance) return;
  changedir(dir, sprite, s.base_walk);
  automove(sprite);
}

// Brain 9 with a target: true when the brain ends (an attack playing or
// started, or a pursuit step made).
static bool pill_targets(int sprite, sprite_ref me) {
  sp& s = spr[sprite];
  if (in_this_base(s.seq, s.base_attack)) return true;
  if (s.distance == 0) s.distance = DEFAULT_DISTANCE;
  // A target that is gone or out of range is never within reach; the
  // pursuit below reports or drops it.
  int scratch = s.dir;
  const int d = target_present(s.target) ? get_distance_and_dir(sprite, s.target, &scratch) : INT_MAX;
  if (d < s.distance && static_cast<long long>(s.attack_wait) < thisTickCount && s.base_attack != -1) {
    int dir = 6;
    get_distance_and_dir_nosmooth(sprite, s.target, &dir);
    s.dir = dir;
    s.seq = brain_saturate(static_cast<long long>(s.base_attack) + dir);
    s.frame = 0;
    if (s.script != 0) {
      const bool attacked = scripting_proc_exists(s.script, "ATTACK") && scripting_run_proc(s.script, "ATTACK");
      if (!attacked && brain_ref_alive(me)) s.move_wait = thisTickCount + random_int(10, 310);
    }
    return true;
  }
  if (s.move_wait < thisTickCount) {
    process_target(sprite);
    s.move_wait = thisTickCount + PURSUIT_PERIOD;
    return true;
  }
  return false;
}

// A new diagonal now and then; else the last animation is resumed, unless
// it was an attack (then it draws again).
static void pill_wanders(int sprite) {
  sp& s = spr[sprite];
  for (;;) {
    if (creature_turns_now()) {
      const int d = random_int(1, 9);
      if (d == 1 || d == 3 || d == 7 || d == 9) {
        changedir(d, sprite, s.base_walk);
        s.move_wait = thisTickCount + random_int(200, 2200);
      }
      return;
    }
    if (in_this_base(s.seq_orig, s.base_attack)) continue;
    s.seq = s.seq_orig;
    if (s.seq != 0) return;
  }
}

void pill_brain(int sprite) {
  if (!lsm_isValidSprite(sprite) || !spr[sprite].active) return;
  const sprite_ref me = brain_ref(sprite);
  if (creature_take_damage(sprite, me, {true, -1})) return;
  if (creature_head(sprite, false)) return;
  sp& s = spr[sprite];
  if (s.target != 0 && pill_targets(sprite, me)) return;
  if (!brain_ref_alive(me)) return;
  if (s.seq == 0 && (s.base_walk != -1 || s.move_wait < thisTickCount)) pill_wanders(sprite);
  if (s.y >= playy - PILL_FAR_EDGE_MARGIN) changedir(9, sprite, s.base_walk);
  if (s.x >= playx - PILL_FAR_EDGE_MARGIN) changedir(1, sprite, s.base_walk);
  if (s.y < PILL_EDGE) changedir(1, sprite, s.base_walk);
  if (s.x < PILL_EDGE) changedir(3, sprite, s.base_walk);
  automove(sprite);
  if (check_if_move_is_legal(sprite) != 0) {
    s.move_wait = thisTickCount + STOPPED_PAUSE;
    creature_reverse_diagonally(sprite);
  }
}

// A new straight direction now and then; else the last animation resumes.
static void dragon_wanders(int sprite) {
  sp& s = spr[sprite];
  for (;;) {
    if (creature_turns_now()) {
      const int d = random_int(1, 9);
      if (d == 2 || d == 4 || d == 6 || d == 8) changedir(d, sprite, s.base_walk);
      return;
    }
    s.seq = s.seq_orig;
    if (s.seq != 0) return;
  }
}

void dragon_brain(int sprite) {
  if (!lsm_isValidSprite(sprite) || !spr[sprite].active) return;
  const sprite_ref me = brain_ref(sprite);
  if (creature_take_damage(sprite, me, {false, -1})) return;
  if (creature_head(sprite, true)) return;
  sp& s = spr[sprite];
  if (s.target != 0 && static_cast<long long>(s.attack_wait) < thisTickCount && s.script != 0) {
    scripting_run_proc(s.script, "ATTACK");
    if (!brain_ref_alive(me)) return;
  }
  if (s.seq == 0) dragon_wanders(sprite);
  if (s.y > playy) changedir(8, sprite, s.base_walk);
  if (s.x > GFX_SCREEN_W) changedir(4, sprite, s.base_walk);
  if (s.y < 0) changedir(2, sprite, s.base_walk);
  if (s.x < 0) changedir(6, sprite, s.base_walk);
  automove(sprite);
  if (check_if_move_is_legal(sprite) != 0) {
    changedir(autoreverse(sprite), sprite, s.base_walk);
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "real dir changed to %d", s.dir);
  }
}
