// The brains: the dispatch table by brain number that the frame update runs
// (and, beside it, the framework the brains share). The table never decides
// when a brain runs; the frame update does.
#pragma once

#include <array>

// ---- Dispatch table ------------------------------------------------------------

inline constexpr int BRAIN_COUNT = 18;  // brains 0..17
inline constexpr int BRAIN_PLAYER = 1;
inline constexpr int BRAIN_TEXT = 8;

using brain_function = void (*)(int h);

// Entry n runs brain n; an empty entry runs no brain.
extern std::array<brain_function, BRAIN_COUNT> brain_table;

// The brain of number `brain`, null when it has none (or is out of range).
brain_function brain_for(int brain);
// Back to the program's table (tests replace entries).
void brain_table_reset();

// ---- Shared brain routines -----------------------------------------------------

// A sprite as it was when a routine took it up: the slot and the slot's
// creation serial. Scripts that a routine runs may remove the sprite or put
// a new one in its slot; the routine then stops acting for it.
struct sprite_ref {
  int slot = 0;
  unsigned serial = 0;
};
sprite_ref brain_ref(int sprite);
// The same sprite is still in its slot and active.
bool brain_ref_alive(sprite_ref ref);

// Sequence `n` exists in the table and is loaded; numbers outside 1..999
// (a base plus a direction can leave the table) are never active.
bool brain_seq_active(int n);
// int64 results brought back into int range.
int brain_saturate(long long value);

// A box in 64 bits: script-set positions and reaches may sit at the int
// limits, and grown edges must not wrap. Edges are inside.
struct wide_box {
  long long left, top, right, bottom;
  bool holds(long long x, long long y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};
// The hard box of the sprite's picture placed at its position (picture 0's
// box, all zeros, for a sprite without one).
wide_box brain_placed_hard_box(int sprite);
wide_box brain_grown(wide_box box, long long by);

// Runs "DIE" of the sprite's script: 1 when it has one.
int check_for_kill_script(int sprite);
// The death animation of a sprite that just died, and its experience.
void add_kill_sprite(int sprite);
// The floating number of the sprite's pending damage.
void draw_damage(int sprite);
// Distance from `from` to `to` and the direction `from` must go; the rule
// follows `smooth_follow`.
int get_distance_and_dir(int from, int to, int* dir);
int get_distance_and_dir_smooth(int from, int to, int* dir);
int get_distance_and_dir_nosmooth(int from, int to, int* dir);
void change_dir_to_diag(int* dir);
// Faces `dir`, sets the step from the speed and, unless `base` is -1, the
// sequence base + dir with its fallbacks.
void changedir(int dir, int sprite, int base);
// `amount` one-pixel steps; `kind`/`kindy` '+', '-' or '0' per axis, each
// axis limited by |mx| / |my| steps. Each position goes to the trail; steps
// past its 50th entry in one frame are not made.
void move(int sprite, int amount, char kind, char kindy);
void automove(int sprite);
void process_follow(int sprite);
void process_move(int sprite);
void done_moving(int sprite);
int autoreverse(int sprite);
int autoreverse_diag(int sprite);
