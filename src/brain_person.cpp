// A person alternates standing and walking. A new action is chosen when
// the action's time ran out and no animation plays, or, two times in
// three, after running into something.
#include "brain_person.h"

#include <SDL.h>

#include "brain.h"
#include "brain_creature.h"
#include "game_engine.h"
#include "game_state.h"
#include "live_screen.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "sfx.h"

// In people_brain ACTION_NONE only marks that a choice is due: find_action replaces it at once
// with one of the other two.
static constexpr int ACTION_NONE = 0;
static constexpr int ACTION_STAND = 1;
static constexpr int ACTION_WALK = 2;
static constexpr int DIAGONALS[] = {1, 3, 7, 9};
static constexpr int TOP_EDGE = 20;
static constexpr int LEFT_EDGE = 30;
static constexpr int KEEP_ON_AFTER_STOP = 2;  // of a draw in 0..2

// random_int includes both ends, so 1..4 less one covers the indexes 0..3.
static int random_diagonal() { return DIAGONALS[random_int(1, 4) - 1]; }

void find_action(int sprite) {
  if (!lsm_isValidSprite(sprite)) return;
  sp& s = spr[sprite];
  s.action = random_int(ACTION_STAND, ACTION_WALK);
  switch (s.action) {
    case ACTION_STAND:
      s.move_wait = thisTickCount + random_int(400, 3400);
      if (s.base_walk != -1) {
        // The first picture of a diagonal walk is the standing pose.
        const int d = random_diagonal();
        s.pframe = 1;
        // Only the picture is set here, not `seq`: with a base_walk of 20 and a diagonal of 3 the
        // person stands in frame 1 of sequence 23. A base_walk of -1 has no walk to borrow from,
        // so the old picture stays.
        s.pseq = brain_saturate(static_cast<long long>(s.base_walk) + d);
      }
      break;
    case ACTION_WALK: {
      s.move_wait = thisTickCount + random_int(500, 3500);
      const int d = random_diagonal();
      s.pframe = 1;
      changedir(d, sprite, s.base_walk);
      break;
    }
    default:
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "❌ Internal error:  Brain 16, unknown action.");
      break;
  }
}

static bool coin() { return random_int(0, 1) == 1; }

void people_brain(int sprite) {
  if (!lsm_isValidSprite(sprite) || !spr[sprite].active) return;
  const sprite_ref me = brain_ref(sprite);
  if (creature_take_damage(sprite, me, {true, BRAIN_NONE})) return;
  if (creature_head(sprite, true)) return;
  sp& s = spr[sprite];
  // Both must hold, so a walk whose time ran out still finishes its current animation.
  if (s.move_wait < thisTickCount && s.seq == 0) s.action = ACTION_NONE;
  if (s.action == ACTION_NONE) find_action(sprite);
  if (s.action != ACTION_WALK) {
    s.seq = 0;
    return;
  }
  // The animation ended before the walk's time did, so it starts again.
  if (s.seq_orig != 0 && s.seq == 0) s.seq = s.seq_orig;
  // The edge tests run in turn and the last match wins: at x 10, y 10 the top test picks 1 or 3,
  // then the left test replaces it with 3 or 9.
  if (s.y > playy) changedir(coin() ? 9 : 7, sprite, s.base_walk);
  if (s.x > playx) changedir(coin() ? 1 : 7, sprite, s.base_walk);
  if (s.y < TOP_EDGE) changedir(coin() ? 1 : 3, sprite, s.base_walk);
  if (s.x < LEFT_EDGE) changedir(coin() ? 3 : 9, sprite, s.base_walk);
  automove(sprite);
  if (check_if_move_is_legal(sprite) == 0) return;
  if (random_int(0, 2) == KEEP_ON_AFTER_STOP) {
    creature_reverse_diagonally(sprite);
    return;
  }
  // Zero time and no sequence meet the test for a finished action, so the next frame chooses anew
  // although `action` still says walking.
  s.move_wait = 0;
  s.pframe = 1;
  s.seq = 0;
}
