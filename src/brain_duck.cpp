// The duck in its three states: whole (its own walking family), headless
// (walking family 110, bleeding now and then) and gone. The head it loses
// is a one-time sprite of family 120 that flies on in the body's direction.
#include "brain_duck.h"

#include "brain.h"
#include "brain_creature.h"
#include "game_engine.h"
#include "game_state.h"
#include "gfx_sprites.h"
#include "live_screen.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "scripting.h"
#include "sfx.h"

static constexpr int HEADLESS_WALK = 110;
static constexpr int HEAD_WALK = 120;
static constexpr int HEAD_SEQUENCE = 1;
static constexpr int BLEED_CHANCE = 100;  // one in a hundred
static constexpr int BLOOD_ABOVE = 18;
static constexpr int QUACK_EFFECT = 1;
static constexpr int QUACK_SPREAD = 800;
static constexpr Uint32 QUACK_PAUSE = 200;
static constexpr int RIGHT_EDGE_MARGIN = 29;
static constexpr int TOP_EDGE = 10;
static constexpr int LEFT_EDGE = 30;

int check_for_duck_script(int sprite) {
  if (!lsm_isValidSprite(sprite) || spr[sprite].script <= 0) return 0;
  scripting_run_proc(spr[sprite].script, "DUCKDIE");
  return 1;
}

// The headless body is hit: it dies for good.
static void duck_dies(int sprite, sprite_ref me) {
  check_for_duck_script(sprite);
  if (!brain_ref_alive(me)) return;
  const sp& s = spr[sprite];
  const int death = add_sprite(s.x, s.y, BRAIN_ONCE_THEN_GONE, GENERIC_DEATH_SEQUENCE, 1);
  if (death != 0) {
    spr[death].speed = 0;
    spr[death].base_walk = 0;
    spr[death].seq = GENERIC_DEATH_SEQUENCE;
  }
  draw_damage(sprite);
  spr[sprite].damage = 0;
  add_exp(spr[sprite].exp, sprite);
  kill_sprite_all(sprite);
}

// Walking straight sideways has no headless form: those directions turn
// to the diagonal that keeps going the same way.
static int headless_direction(int dir) {
  switch (dir) {
    case 0:
      return 1;
    case 4:
      return 7;
    case 6:
      return 3;
    default:
      return dir;
  }
}

// The whole duck is hit: the head comes off and flies, the body walks on.
static void duck_loses_head(int sprite, sprite_ref me) {
  draw_damage(sprite);
  add_exp(spr[sprite].exp, sprite);
  spr[sprite].damage = 0;
  check_for_kill_script(sprite);
  if (!brain_ref_alive(me)) return;
  sp& body = spr[sprite];
  body.follow = 0;
  const int head = add_sprite(body.x, body.y, BRAIN_ONCE_THEN_BACKGROUND, HEAD_SEQUENCE, 1);
  if (head != 0) {
    spr[head].speed = 0;
    spr[head].base_walk = 0;
    spr[head].size = body.size;
    spr[head].speed = random_int(1, 3);
  }
  body.base_walk = HEADLESS_WALK;
  body.speed = 1;
  body.wait = 0;
  body.timing = 0;
  body.frame = 0;
  body.dir = headless_direction(body.dir);
  changedir(body.dir, sprite, HEADLESS_WALK);
  if (head != 0) {
    spr[head].dir = body.dir;
    spr[head].base_walk = HEAD_WALK;
    changedir(body.dir, head, HEAD_WALK);
  }
  automove(sprite);
}

// True when the brain ends with this frame's turn or quack.
static bool wander(int sprite) {
  sp& s = spr[sprite];
  if (s.seq != 0) return false;
  if (!creature_turns_now()) {
    if (s.mx != 0 || s.my != 0) s.seq = s.seq_orig;
    return false;
  }
  const int d = random_int(1, 10);
  if (d == 2 || d == 5 || d == 8) {
    SoundPlayEffect(QUACK_EFFECT, creature_call_rate(s.size), QUACK_SPREAD, sprite, 0);
    s.mx = s.my = 0;
    s.wait = thisTickCount + QUACK_PAUSE + random_int(1, 300);
    return true;
  }
  changedir(d, sprite, s.base_walk);
  return true;
}

void duck_brain(int sprite) {
  if (!lsm_isValidSprite(sprite) || !spr[sprite].active) return;
  const sprite_ref me = brain_ref(sprite);
  if (spr[sprite].damage > 0) {
    if (in_this_base(spr[sprite].pseq, HEADLESS_WALK)) {
      duck_dies(sprite, me);
      return;
    }
    if (in_this_base(spr[sprite].pseq, spr[sprite].base_walk)) {
      duck_loses_head(sprite, me);
      return;
    }
  }
  if (creature_head(sprite, true)) return;
  sp& s = spr[sprite];
  if (s.base_walk == HEADLESS_WALK) {
    if (random_int(1, BLEED_CHANCE) == 1)
      random_blood(s.x, brain_saturate(static_cast<long long>(s.y) - BLOOD_ABOVE), sprite);
  } else if (wander(sprite)) {
    return;
  }
  if (s.y > playy) changedir(9, sprite, s.base_walk);
  if (s.x >= playx - RIGHT_EDGE_MARGIN) changedir(7, sprite, s.base_walk);
  if (s.y < TOP_EDGE) changedir(1, sprite, s.base_walk);
  if (s.x < LEFT_EDGE) changedir(3, sprite, s.base_walk);
  automove(sprite);
  if (check_if_move_is_legal(sprite) != 0 && s.dir != 0) creature_reverse_diagonally(sprite);
}
