// The routines the creature brains share. A "DIE" procedure may remove the
// creature, put another sprite in its slot or give it another brain; each
// routine looks at the slot again after running one.
#include "brain_creature.h"

#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "scripting.h"
#include "sfx.h"

static constexpr int TURN_CHANCE = 12;  // one in twelve
static constexpr int SMALL_SIZE = 100;
static constexpr int SMALL_RATE_BASE = 16000;
static constexpr int SMALL_RATE_PER_SIZE = 100;
static constexpr int LARGE_RATE_BASE = 18000;
static constexpr int LARGE_RATE_PER_SIZE = 50;
static constexpr int LOWEST_LARGE_RATE = 100;
static constexpr int DEATH_DIRECTION = 3;

bool creature_take_damage(int sprite, sprite_ref me, creature_death death) {
  sp& s = spr[sprite];
  if (s.damage <= 0) return false;
  if (s.hitpoints <= 0) {
    s.damage = 0;
    return false;
  }
  draw_damage(sprite);
  if (s.damage > s.hitpoints) {
    s.damage = s.hitpoints;
    s.hitpoints = 0;
  } else {
    s.hitpoints -= s.damage;
  }
  if (s.hitpoints != 0) {
    s.damage = 0;
    return false;
  }
  const int brain = s.brain;
  check_for_kill_script(sprite);
  if (!brain_ref_alive(me) || s.brain != brain) return true;
  if (death.diagonal_turn) {
    if (s.dir == 0) s.dir = DEATH_DIRECTION;
    change_dir_to_diag(&s.dir);
  }
  if (death.brain_after != -1) s.brain = death.brain_after;
  add_kill_sprite(sprite);
  lsm_remove_sprite(sprite);
  return true;
}

bool creature_head(int sprite, bool follow_ends) {
  const sp& s = spr[sprite];
  if (s.move_active) {
    process_move(sprite);
    return true;
  }
  if (s.freeze) return true;
  if (s.follow > 0) {
    process_follow(sprite);
    return follow_ends;
  }
  return false;
}

bool creature_turns_now() { return random_int(1, TURN_CHANCE) == 1; }

// Small creatures call higher the smaller they are, large ones lower the
// larger; past the size where that would fall below 100, the small rule
// applied to that result brings it back up.
int creature_call_rate(int size) {
  const long long small = SMALL_RATE_BASE + static_cast<long long>(SMALL_RATE_PER_SIZE) * size;
  if (size < SMALL_SIZE) return brain_saturate(small);
  const long long large = LARGE_RATE_BASE - static_cast<long long>(LARGE_RATE_PER_SIZE) * size;
  if (large >= LOWEST_LARGE_RATE) return brain_saturate(large);
  return brain_saturate(SMALL_RATE_BASE + SMALL_RATE_PER_SIZE * large);
}

void creature_reverse_diagonally(int sprite) {
  const int dir = autoreverse_diag(sprite);
  changedir(dir, sprite, spr[sprite].base_walk);
}

void kill_sprite_all(int sprite) {
  if (!lsm_isValidSprite(sprite)) return;
  lsm_remove_sprite(sprite);
  kill_text_owned_by(sprite);
  scripting_kill_scripts_owned_by(sprite);
}
