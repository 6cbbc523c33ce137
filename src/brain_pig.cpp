// The pig: a scripted move comes before everything (no damage is taken
// during one), a frozen pig still takes damage, and one oink plays at a
// time, kept in the pig's `last_sound`.
#include "brain_pig.h"

#include "brain.h"
#include "brain_creature.h"
#include "game_engine.h"
#include "game_state.h"
#include "gfx_sprites.h"
#include "live_screen.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "sfx.h"

static constexpr int FIRST_OINK_EFFECT = 2;  // effects 2..5
static constexpr int OINK_EFFECTS = 4;
static constexpr int OINK_SPREAD = 800;
static constexpr int RIGHT_EDGE = 630;
static constexpr int TOP_EDGE = 10;
static constexpr int LEFT_EDGE = 10;

// True when the pig died (or its "DIE" removed it).
static bool take_damage(int sprite, sprite_ref me) {
  sp& s = spr[sprite];
  draw_damage(sprite);
  s.hitpoints = brain_saturate(static_cast<long long>(s.hitpoints) - s.damage);
  s.damage = 0;
  if (s.hitpoints > 0) return false;
  add_exp(s.exp, sprite);
  check_for_kill_script(sprite);
  if (!brain_ref_alive(me)) return true;
  s.speed = 0;
  s.brain = BRAIN_ONCE_THEN_GONE;
  s.base_walk = -1;
  s.seq = GENERIC_DEATH_SEQUENCE;
  return true;
}

// One oink unless the last one still plays; the pig stands still a moment
// either way.
static void oink(int sprite) {
  sp& s = spr[sprite];
  const int rate = creature_call_rate(s.size);
  const int effect = FIRST_OINK_EFFECT - 1 + random_int(1, OINK_EFFECTS);
  if (s.last_sound != 0 && !playing(s.last_sound)) s.last_sound = 0;
  if (s.last_sound == 0) s.last_sound = SoundPlayEffect(effect, rate, OINK_SPREAD, sprite, 0);
  s.mx = s.my = 0;
  s.wait = thisTickCount + random_int(200, 500);
}

static void wander(int sprite) {
  sp& s = spr[sprite];
  if (s.seq != 0) return;
  if (creature_turns_now()) {
    const int d = random_int(1, 9);
    if (d == 1 || d == 3 || d == 7 || d == 9) {
      changedir(d, sprite, s.base_walk);
      return;
    }
    oink(sprite);
  }
  if (s.mx != 0 || s.my != 0) s.seq = s.seq_orig;
}

void pig_brain(int sprite) {
  if (!lsm_isValidSprite(sprite) || !spr[sprite].active) return;
  const sprite_ref me = brain_ref(sprite);
  sp& s = spr[sprite];
  if (s.move_active) {
    process_move(sprite);
    return;
  }
  if (s.damage > 0 && take_damage(sprite, me)) return;
  if (s.freeze) return;
  wander(sprite);
  const rect& box = sprites_pic_info(getpic(sprite)).box;
  if (s.y > playy - box.bottom / 4) changedir(9, sprite, s.base_walk);
  if (s.x > static_cast<long long>(RIGHT_EDGE) - box.right) changedir(1, sprite, s.base_walk);
  if (s.y < TOP_EDGE) changedir(1, sprite, s.base_walk);
  if (s.x < LEFT_EDGE) changedir(3, sprite, s.base_walk);
  automove(sprite);
  if (check_if_move_is_legal(sprite) != 0) creature_reverse_diagonally(sprite);
}
