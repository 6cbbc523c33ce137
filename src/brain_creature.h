// What the creature brains (duck, pig, diagonal and lateral monster, person)
// share: the damage rule with its death, the head of scripted move, freeze
// and following, the wandering draws, the call rate of ducks and pigs and
// the removal of a creature with its texts and scripts. Never decides on
// its own when a brain runs, and holds no state between frames.
#pragma once

#include "brain.h"

inline constexpr int BRAIN_NONE = 0;
inline constexpr int BRAIN_ONCE_THEN_BACKGROUND = 5;
inline constexpr int BRAIN_ONCE_THEN_GONE = 7;
inline constexpr int BRAIN_DIAGONAL_MONSTER = 9;
inline constexpr int BRAIN_LATERAL_MONSTER = 10;
inline constexpr int BRAIN_PERSON = 16;
inline constexpr int GENERIC_DEATH_SEQUENCE = 164;

// How a creature that was just killed leaves: whether its direction is made
// diagonal first, and the brain it gets before the death sprite is left.
struct creature_death {
  bool diagonal_turn;
  int brain_after;  // -1 keeps the brain
};

// The pending damage of brains 9, 10 and 16: applied (a sprite without hit
// points takes none), and a sprite brought to 0 dies. True when the brain
// ends here (the sprite died, was removed, or its "DIE" gave it another brain).
bool creature_take_damage(int sprite, sprite_ref me, creature_death death);
// Scripted move, freeze, then following: true when the brain ends; following
// ends it only when `follow_ends`.
bool creature_head(int sprite, bool follow_ends);
// A wandering creature turns with a chance of one in twelve this frame.
bool creature_turns_now();
// The playback rate of a duck's quack or a pig's oink by the sprite's size.
int creature_call_rate(int size);
// After a blocked move: the creature turns away diagonally.
void creature_reverse_diagonally(int sprite);

// Removes the sprite, the texts it owns and the scripts it owns.
void kill_sprite_all(int sprite);
