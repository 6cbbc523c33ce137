// A spoken text rides on its speaker at the offsets the text module stored
// in `strength` and `defense`; a text whose speaker is gone, or whose owner
// was never a sprite, goes. Texts of the screen (owner 1000) and the
// floating numbers of damage and experience only move.
#include "brain_text.h"

#include <algorithm>

#include "brain.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "text.h"

static constexpr int SPOKEN_TEXT = -1;  // `damage` of a text, else the number shown
static constexpr int NO_OWNER = 0;
static constexpr int LOWEST_POSITION = 1;

void text_brain(int sprite) {
  if (!lsm_isValidSprite(sprite)) return;
  sp& s = spr[sprite];
  const int owner = s.text_owner;
  if (owner != TEXT_OWNER_SCREEN && owner != NO_OWNER && !lsm_isValidSprite(owner)) {
    lsm_remove_sprite(sprite);
    return;
  }
  if (s.damage == SPOKEN_TEXT && owner != TEXT_OWNER_SCREEN) {
    if (!spr[owner].active) {
      lsm_remove_sprite(sprite);
      return;
    }
    s.x = brain_saturate(std::max<long long>(LOWEST_POSITION, static_cast<long long>(spr[owner].x) - s.strength));
    s.y = brain_saturate(std::max<long long>(LOWEST_POSITION, static_cast<long long>(spr[owner].y) - s.defense));
    return;
  }
  if (s.move_active)
    process_move(sprite);
  else
    automove(sprite);
}
