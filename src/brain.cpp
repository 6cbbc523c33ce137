// The brain dispatch table, then the shared brain framework. Entries stay
// empty until their brain exists; an empty entry is a sprite without brain.
#include "brain.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <initializer_list>

#include "brain_duck.h"
#include "brain_human.h"
#include "brain_missile.h"
#include "brain_monster.h"
#include "brain_person.h"
#include "brain_pig.h"
#include "brain_pointer.h"
#include "brain_simple.h"
#include "brain_text.h"
#include "game_state.h"
#include "gfx_sprites.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "scripting.h"
#include "sfx.h"

// ---- Dispatch table ------------------------------------------------------------

static constexpr std::array<brain_function, BRAIN_COUNT> PROGRAM_BRAINS{
    no_brain,                 // 0
    human_brain,              // 1
    bounce_brain,             // 2
    duck_brain,               // 3
    pig_brain,                // 4
    one_time_brain,           // 5
    repeat_brain,             // 6
    one_time_brain_for_real,  // 7
    text_brain,               // 8
    pill_brain,               // 9
    dragon_brain,             // 10
    missile_brain_repeat,     // 11
    scale_brain,              // 12
    mouse_brain,              // 13
    button_brain,             // 14
    shadow_brain,             // 15
    people_brain,             // 16
    missile_brain_expire      // 17
};

// A mutable copy of the constant table, so a replaced entry can be undone by copying the constant
// one back over it.
std::array<brain_function, BRAIN_COUNT> brain_table = PROGRAM_BRAINS;

brain_function brain_for(int brain) {
  // The range check comes before the index, so 18 or -1 gives null instead of a read outside the
  // table. Callers must test the result before calling it.
  if (brain < 0 || brain >= BRAIN_COUNT) return nullptr;
  return brain_table[brain];
}

void brain_table_reset() { brain_table = PROGRAM_BRAINS; }

// ---- Shared brain routines -----------------------------------------------------

static constexpr int BRAIN_BACKGROUND_AFTER_ONCE = 5;
// These brain numbers must stay equal to the positions in PROGRAM_BRAINS: 7 there is
// one_time_brain_for_real, 10 is dragon_brain.
static constexpr int BRAIN_GONE_AFTER_ONCE = 7;
static constexpr int BRAIN_DIAGONAL_MONSTER = 9;
static constexpr int BRAIN_LATERAL_MONSTER = 10;
static constexpr int GENERIC_DEATH_SEQUENCE = 164;
static constexpr int DEAD_BODY_OFFSET = 5;  // base_walk + 5 is the dead body
static constexpr int SPEED_CAP = 49;
// Last trail index that move() fills. It increments the index before writing, so lpx and lpy must
// have an element 50.
static constexpr int TRAIL_LAST = 50;
static constexpr int FOLLOW_STAND_DISTANCE = 39;
static constexpr int NO_DISTANCE = 5000;
static constexpr int DAMAGE_NUMBER_TTL = 1000;

// Take the reference before running a script or anything else that may free the slot, then ask
// brain_ref_alive before touching the sprite again.
sprite_ref brain_ref(int sprite) {
  if (!lsm_isValidSprite(sprite)) return {};
  return {sprite, lsm_creation_serial(sprite)};
}

bool brain_ref_alive(sprite_ref ref) {
  // Validity is tested first because the other two tests index by slot. The serial catches a slot
  // that was freed and filled again, where `active` alone would still be true.
  return lsm_isValidSprite(ref.slot) && spr[ref.slot].active && lsm_creation_serial(ref.slot) == ref.serial;
}

// The table check must stay on the left: it keeps an out-of-range number from indexing `seq`.
bool brain_seq_active(int n) { return sequence_in_table(n) && seq[n].is_active; }

int brain_saturate(long long value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

wide_box brain_placed_hard_box(int sprite) {
  if (!lsm_isValidSprite(sprite)) return {};
  const rect& r = sprites_pic_info(getpic(sprite)).hardbox;
  const sp& s = spr[sprite];
  // The sums are widened before adding. A box edge of 20 on a sprite at x INT_MAX gives INT_MAX +
  // 20, where int arithmetic would overflow.
  return {static_cast<long long>(r.left) + s.x, static_cast<long long>(r.top) + s.y,
          static_cast<long long>(r.right) + s.x, static_cast<long long>(r.bottom) + s.y};
}

wide_box brain_grown(wide_box box, long long by) {
  return {box.left - by, box.top - by, box.right + by, box.bottom + by};
}

// base + d without overflow; an out-of-table result is simply never active.
static int family(int base, int d) { return brain_saturate(static_cast<long long>(base) + d); }

// The 1 says that a script is attached, not that it has a "DIE" procedure. The script may remove
// the sprite, so callers must not assume the slot still holds it afterwards.
int check_for_kill_script(int sprite) {
  if (!lsm_isValidSprite(sprite) || spr[sprite].script <= 0) return 0;
  scripting_run_proc(spr[sprite].script, "DIE");
  return 1;
}

// Picks a sequence in this order: base_die plus direction, base_die plus the opposite direction,
// or, when base_die is -1, the dead body of the walk set and then the generic sequence. A separate
// sprite shows it; the dying one is not removed here. Experience is granted on each of these
// paths, even when no sprite could be added.
void add_kill_sprite(int sprite) {
  if (!lsm_isValidSprite(sprite)) return;
  sp& dying = spr[sprite];
  int d = dying.dir;
  // The direction becomes part of a sequence number below, so anything outside 1..9 is replaced,
  // and the sprite itself keeps the new value 3.
  if (d < 1 || d > 9) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "❌ Changing sprites dir from %d (!?) to 3.", d);
    dying.dir = 3;
    d = 3;
  }
  int chosen = 0;
  bool vanishes = false;
  if (dying.base_die != -1) {
    // With base_die 100 and direction 1, 101 is tried first and 109 next. If neither is active the
    // failure is logged and 109 is still used.
    chosen = family(dying.base_die, d);
    // The opposite direction of d is 10 - d (5 stays 5).
    if (!brain_seq_active(chosen)) chosen = family(dying.base_die, 10 - d);
    if (!brain_seq_active(chosen))
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "☠️ Can't make a death sprite for dir %d!", chosen);
    vanishes = dying.base_die == GENERIC_DEATH_SEQUENCE;
  } else {
    const int body = family(dying.base_walk, DEAD_BODY_OFFSET);
    if (brain_seq_active(body)) {
      // Granted before add_sprite because the early return for a full sprite table would otherwise
      // skip it.
      add_exp(dying.exp, sprite);
      const int n = add_sprite(dying.x, dying.y, BRAIN_BACKGROUND_AFTER_ONCE, body, 1);
      if (n == 0) return;
      spr[n].speed = 0;
      spr[n].seq = body;
      spr[n].size = dying.size;
      return;
    }
    chosen = GENERIC_DEATH_SEQUENCE;
    if (!brain_seq_active(chosen))
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "☠️ Can't make a death sprite for dir %d!", chosen);
    vanishes = true;
  }
  const int n = add_sprite(dying.x, dying.y, BRAIN_BACKGROUND_AFTER_ONCE, chosen, 1);
  if (n != 0) {
    spr[n].speed = 0;
    spr[n].base_walk = 0;
    spr[n].seq = chosen;
    // Brain 7 replaces brain 5 for the generic death, whether it was reached as a fallback or
    // named by base_die.
    if (vanishes) spr[n].brain = BRAIN_GONE_AFTER_ONCE;
    spr[n].size = dying.size;
  }
  add_exp(dying.exp, sprite);
}

void draw_damage(int sprite) {
  if (!lsm_isValidSprite(sprite)) return;
  // The sprite is added first and its fields are set afterwards, since 0 means there is none to
  // fill in.
  const int n = add_sprite(spr[sprite].x, spr[sprite].y, BRAIN_TEXT, 0, 0);
  if (n == 0) return;
  const sp& hurt = spr[sprite];
  const pic_info& p = sprites_pic_info(getpic(sprite));
  sp& number = spr[n];
  // Places the number near the upper part of the picture. With x 200, xoffset 30 and a box right
  // of 50 it lands at 200 - 30 + 10 = 180; with y 150, yoffset 60 and a box bottom of 90, at 150 -
  // 60 - 30 = 60.
  number.x = brain_saturate(static_cast<long long>(hurt.x) - p.xoffset + p.box.right / 5);
  number.y = brain_saturate(static_cast<long long>(hurt.y) - p.yoffset - p.box.bottom / 3);
  number.speed = 1;
  number.hard = 1;
  number.brain_parm = sprite;
  number.my = -1;
  number.kill_ttl = DAMAGE_NUMBER_TTL;
  number.dir = 8;
  number.damage = hurt.damage;
}

static bool both_valid(int from, int to) { return lsm_isValidSprite(from) && lsm_isValidSprite(to); }

int get_distance_and_dir(int from, int to, int* dir) {
  return smooth_follow == 1 ? get_distance_and_dir_smooth(from, to, dir) : get_distance_and_dir_nosmooth(from, to, dir);
}

// One of three directions toward a target off both axes: the straight one
// of an axis when the other axis is less than a quarter of it, else the
// diagonal.
static int octant(long long dx, long long dy, int horizontal, int vertical, int diagonal) {
  // With dx 100 and dy 20, 80 < 100 gives the horizontal direction; with dy 25, 100 < 100 fails
  // and the diagonal is taken. The 64-bit operands keep the multiplication by 4 from overflowing.
  if (4 * dy < dx) return horizontal;
  if (4 * dx < dy) return vertical;
  return diagonal;
}

// The distance is the larger of the two axis gaps, not the straight-line length: gaps of 30 and 40
// give 40. When both sprites share one position the result is 0 and `*dir` keeps the caller's
// value.
int get_distance_and_dir_smooth(int from, int to, int* dir) {
  if (!both_valid(from, to) || dir == nullptr) return 0;
  const sp& a = spr[from];
  const sp& b = spr[to];
  const long long dx = std::llabs(static_cast<long long>(a.x) - b.x);
  const long long dy = std::llabs(static_cast<long long>(a.y) - b.y);
  if (a.x < b.x) {
    if (a.y < b.y)
      *dir = octant(dx, dy, 6, 2, 3);
    else if (a.y > b.y)
      *dir = octant(dx, dy, 6, 8, 9);
    else
      *dir = 6;
  } else if (a.x > b.x) {
    if (a.y < b.y)
      *dir = octant(dx, dy, 4, 2, 1);
    else if (a.y > b.y)
      *dir = octant(dx, dy, 4, 8, 7);
    else
      *dir = 4;
  } else if (a.y < b.y) {
    *dir = 2;
  } else if (a.y > b.y) {
    *dir = 8;
  }
  return brain_saturate(std::max(dx, dy));
}

// Each axis gives a distance and a direction; NO_DISTANCE stands for none,
// and the larger pair wins (a tie goes to y). So sprites on one row or in
// one column never get a useful answer, which the game's followers rely on.
int get_distance_and_dir_nosmooth(int from, int to, int* dir) {
  if (!both_valid(from, to) || dir == nullptr) return 0;
  const sp& a = spr[from];
  const sp& b = spr[to];
  const long long dx = std::llabs(static_cast<long long>(a.x) - b.x);
  const long long dy = std::llabs(static_cast<long long>(a.y) - b.y);
  // For a target 60 right and 30 below, 60 beats 30, so the answer is direction 6 and distance 60.
  // In one column the x distance stays at 5000 and beats any smaller y gap, which gives direction
  // 6 and 5000.
  long long x_distance = NO_DISTANCE;
  int x_dir = 6;
  if (b.x > a.x) {
    x_distance = std::min<long long>(dx, NO_DISTANCE);
  } else if (b.x < a.x && dx < NO_DISTANCE) {
    x_distance = dx;
    x_dir = 4;
  }
  if (b.y == a.y || dy >= NO_DISTANCE) {
    *dir = 6;
    return NO_DISTANCE;
  }
  const int y_dir = b.y < a.y ? 8 : 2;
  if (x_distance > dy) {
    *dir = x_dir;
    return static_cast<int>(x_distance);
  }
  *dir = y_dir;
  return static_cast<int>(dy);
}

// Turns each straight direction into a neighbouring diagonal. Diagonals and other values pass
// through unchanged.
void change_dir_to_diag(int* dir) {
  if (dir == nullptr) return;
  switch (*dir) {
    case 2:
      *dir = 3;
      break;
    case 4:
      *dir = 1;
      break;
    case 6:
      *dir = 9;
      break;
    case 8:
      *dir = 7;
      break;
    default:
      break;
  }
}

// The speed a turn steps by: the player and the two monster brains use
// their own, every other sprite's is scaled by the frame's time base.
static int turning_speed(int sprite) {
  const sp& s = spr[sprite];
  if (sprite <= 1 || s.brain == BRAIN_DIAGONAL_MONSTER || s.brain == BRAIN_LATERAL_MONSTER) return s.speed;
  // With speed 10, a base_timing of 16 gives 40, while 20 gives 50, which is cut to 49.
  const long long scaled = static_cast<long long>(s.speed) * (base_timing / 4);
  if (scaled > SPEED_CAP) {
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🏎️ Speed was %d", brain_saturate(scaled));
    return SPEED_CAP;
  }
  return brain_saturate(scaled);
}

// The first active one of `candidates`, else `keep`.
static int first_active(int keep, std::initializer_list<int> candidates) {
  for (int c : candidates)
    if (brain_seq_active(c)) return c;
  return keep;
}

// Sets direction, step and sequence but does not move the sprite; automove does that from mx and
// my. A direction such as 0 or 5 is stored in `dir` but leaves the step unchanged.
void changedir(int dir, int sprite, int base) {
  if (!lsm_isValidSprite(sprite)) return;
  const int speed = turning_speed(sprite);
  // Diagonal steps use about two thirds of the speed on each axis, so a diagonal covers roughly
  // the same ground as a straight step: speed 10 gives 10 - 3 = 7 per axis.
  const int d3 = brain_saturate(static_cast<long long>(speed) - speed / 3);
  const int neg_speed = brain_saturate(-static_cast<long long>(speed));
  const int neg_d3 = brain_saturate(-static_cast<long long>(d3));
  sp& s = spr[sprite];
  s.dir = dir;
  const int old = s.seq;
  const bool sets = base != -1;
  // Diagonals fall back to the opposite diagonal; straight directions, when
  // the sequence so set is not there, to one of their neighbours (this
  // also runs for base -1, on the sprite's own sequence).
  auto diagonal = [&](int mx, int my, int d, int fallback) {
    s.mx = mx;
    s.my = my;
    // The fallback is taken without being tested; the last line of changedir restores the old
    // sequence if it is not active either.
    if (sets) s.seq = first_active(family(base, fallback), {family(base, d)});
  };
  auto straight = [&](int mx, int my, int d, int first, int second) {
    s.mx = mx;
    s.my = my;
    if (sets) s.seq = family(base, d);
    // With base 70 and direction 4, 74 is tried, then 77, then 71.
    if (!brain_seq_active(s.seq)) s.seq = first_active(s.seq, {family(base, first), family(base, second)});
  };
  switch (dir) {
    case 1:
      diagonal(neg_d3, d3, 1, 9);
      break;
    case 2:
      straight(0, speed, 2, 3, 1);
      break;
    case 3:
      diagonal(d3, d3, 3, 7);
      break;
    case 4:
      straight(neg_speed, 0, 4, 7, 1);
      break;
    case 6:
      straight(speed, 0, 6, 3, 9);
      break;
    case 7:
      diagonal(neg_d3, neg_d3, 7, 3);
      break;
    case 8:
      straight(0, neg_speed, 8, 7, 9);
      break;
    case 9:
      diagonal(d3, neg_d3, 9, 1);
      break;
    default:
      break;
  }
  // The animation restarts only on a different sequence, so calling this every frame with the same
  // direction does not hold the sprite on its first frame.
  if (s.seq != old) {
    s.frame = 0;
    s.delay = 0;
  }
  // Must come last: it undoes a choice for which no fallback was active, so the sprite keeps the
  // sequence it had.
  if (!brain_seq_active(s.seq)) s.seq = old;
}

// One axis of one step: moves when the step number is within the axis' limit.
static void step_axis(int& coordinate, char kind, int limit, int step) {
  if (kind == '+' && step <= limit) coordinate = brain_saturate(static_cast<long long>(coordinate) + 1);
  // The limit is widened before the sign change because -INT_MIN does not fit an int. A limit of
  // -3 lets steps 1 to 3 through; a '-' with a positive limit never moves.
  if (kind == '-' && step <= -static_cast<long long>(limit))
    coordinate = brain_saturate(static_cast<long long>(coordinate) - 1);
}

void move(int sprite, int amount, char kind, char kindy) {
  if (!lsm_isValidSprite(sprite) || amount < 1) return;
  sp& s = spr[sprite];
  // A negative count would make the trail writes below land before the arrays.
  if (s.moveman < 0) s.moveman = 0;
  // `moveman` is not reset here, so several calls share the 50 entries. The cap also bounds the
  // loop when a script-set step makes `amount` huge.
  for (int step = 1; step <= amount && s.moveman < TRAIL_LAST; step++) {
    step_axis(s.x, kind, s.mx, step);
    step_axis(s.y, kindy, s.my, step);
    s.moveman++;
    s.lpx[s.moveman] = s.x;
    s.lpy[s.moveman] = s.y;
  }
}

static char step_kind(int step) { return step > 0 ? '+' : step < 0 ? '-' : '0'; }

void automove(int sprite) {
  if (!lsm_isValidSprite(sprite)) return;
  const sp& s = spr[sprite];
  // The longer axis sets the number of steps. With mx 7 and my -3, the first three steps go
  // diagonally and the last four only along x.
  const long long amount = std::max(std::llabs(s.mx), std::llabs(s.my));
  if (amount == 0) return;
  move(sprite, brain_saturate(amount), step_kind(s.mx), step_kind(s.my));
}

void process_follow(int sprite) {
  if (!lsm_isValidSprite(sprite)) return;
  const int f = spr[sprite].follow;
  if (!lsm_isValidSprite(f)) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "👣 Sprite %d cannot 'follow' sprite %d??", sprite, f);
    return;
  }
  if (!spr[f].active) {
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "👣 Killing follow");
    // An inactive leader ends the following for good, so the slot's next occupant is not followed
    // by accident.
    spr[sprite].follow = 0;
    return;
  }
  int dir = spr[sprite].dir;
  // Under the non-smooth rule a leader in the same row or column reports 5000 and direction 6, so
  // the follower walks right instead of standing.
  if (get_distance_and_dir(sprite, f, &dir) <= FOLLOW_STAND_DISTANCE) return;
  changedir(dir, sprite, spr[sprite].base_walk);
  automove(sprite);
}

// `move_num` is a target coordinate: y for directions 2 and 8, x for the others, diagonals
// included. The target is tested before stepping and never snapped to: from x 100 to 105 with a
// step of 3, the sprite goes to 103 and 106, and the next call ends the move.
void process_move(int sprite) {
  if (!lsm_isValidSprite(sprite)) return;
  const sp& s = spr[sprite];
  bool going = false;
  switch (s.move_dir) {
    case 1:
    case 4:
    case 7:
      going = s.x > s.move_num;
      break;
    case 3:
    case 6:
    case 9:
      going = s.x < s.move_num;
      break;
    case 2:
      going = s.y < s.move_num;
      break;
    case 8:
      going = s.y > s.move_num;
      break;
    default:
      return;
  }
  if (!going) {
    done_moving(sprite);
    return;
  }
  changedir(s.move_dir, sprite, s.base_walk);
  automove(sprite);
}

void done_moving(int sprite) {
  if (!lsm_isValidSprite(sprite)) return;
  sp& s = spr[sprite];
  s.move_active = 0;
  s.move_nohard = 0;
  // Resumed last, after the flags are cleared, so that a new move started by the script is not
  // wiped by this function.
  scripting_resume_ticket(s.move_script);
}

// Only returns a new straight direction, chosen at random from two; the caller has to apply it. 0
// means there is no answer for the current direction.
int autoreverse(int sprite) {
  if (!lsm_isValidSprite(sprite)) return 0;
  const int r = random_int(1, 2);
  switch (spr[sprite].dir) {
    case 1:
    case 2:
    case 4:
    case 7:
      return r == 1 ? 8 : 6;
    case 3:
    case 6:
      return r == 1 ? 2 : 4;
    case 8:
    case 9:
      return r == 1 ? 2 : 6;
    default:
      return 0;
  }
}

int autoreverse_diag(int sprite) {
  if (!lsm_isValidSprite(sprite)) return 0;
  sp& s = spr[sprite];
  // Unlike autoreverse, this writes to the sprite: a direction of 0 is stored as 7, which then
  // yields 3 or 9.
  if (s.dir == 0) s.dir = 7;
  const int r = random_int(1, 2);
  switch (s.dir) {
    case 1:
    case 3:
      return r == 1 ? 9 : 7;
    case 4:
    case 7:
      return r == 1 ? 3 : 9;
    case 6:
      return r == 1 ? 7 : 1;
    case 8:
    case 9:
      return r == 1 ? 1 : 7;
    default:
      SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🚶 Auto Reverse Diag was sent a dir %d sprite, base %d walk.", s.dir,
                   s.base_walk);
      return 0;
  }
}
