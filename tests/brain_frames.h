// Drives one sprite's brain the way the frame update does (trail reset,
// brain by number, movement check, animation step) on a clock that moves
// 16 ms a frame, with animations and hard walls built in memory.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "brain_fixture.h"
#include "sfx.h"

namespace brain_frames {

using namespace brain_test;

inline constexpr Uint32 FRAME_MS = 16;

// Sequence `n` with `length` frames of `delay` ms each, showing picture `n`
// (box and hard box as given); `loops` makes it start over instead of
// ending.
inline void animation(int n, int length, int delay, bool loops = false, rect box = {}, rect hardbox = {}) {
  seq[n].is_active = 1;
  seq[n].len = static_cast<int16_t>(length);
  for (int f = 1; f <= length; f++) {
    seq[n].frame[f] = static_cast<int16_t>(n);
    seq[n].delay[f] = static_cast<int16_t>(delay);
  }
  seq[n].frame[length + 1] = static_cast<int16_t>(loops ? -1 : 0);
  k[n].box = box;
  k[n].hardbox = hardbox;
}

// The eight directions of a family, each a looping or ending animation.
inline void family_of(int base, int length, int delay, bool loops = false, rect box = {}, rect hardbox = {}) {
  for (int d : {1, 2, 3, 4, 6, 7, 8, 9}) animation(base + d, length, delay, loops, box, hardbox);
}

// Hard cells around the rectangle (left, top)..(right, bottom) of screen
// coordinates, one cell thick.
inline void walls_around(int left, int top, int right, int bottom) {
  for (int x = left - 1; x <= right + 1; x++) {
    set_hard(x, top - 1, 1);
    set_hard(x, bottom + 1, 1);
  }
  for (int y = top - 1; y <= bottom + 1; y++) {
    set_hard(left - 1, y, 1);
    set_hard(right + 1, y, 1);
  }
}

// One frame for sprite `h`, as the frame update runs it.
inline void frame(int h) {
  thisTickCount += FRAME_MS;
  if (!spr[h].active) return;
  sp& s = spr[h];
  s.moveman = 0;
  s.lpx[0] = s.x;
  s.lpy[0] = s.y;
  if (brain_function brain = brain_for(s.brain)) brain(h);
  if (!spr[h].active) return;
  check_if_move_is_legal(h);
  bool hitting = false;
  live_sprite_animate(h, thisTickCount, &hitting);
}

inline void frames(int h, int count) {
  for (int i = 0; i < count; i++) frame(h);
}

// Frames until `h` is removed, at most `limit`: how many it took.
inline int frames_until_gone(int h, int limit) {
  int count = 0;
  while (spr[h].active && count < limit) {
    frame(h);
    count++;
  }
  return count;
}

// A walled room (left, top)..(right, bottom): `count` frames of `h`, which
// must never leave it. The directions it faced (0 excepted).
inline std::set<int> wander_in_room(int h, int count, int left, int top, int right, int bottom) {
  walls_around(left, top, right, bottom);
  std::set<int> dirs;
  for (int i = 0; i < count; i++) {
    frame(h);
    const sp& s = spr[h];
    if (s.x < left || s.x > right || s.y < top || s.y > bottom) {
      ADD_FAILURE() << "left the room at " << s.x << "," << s.y << " in frame " << i;
      break;
    }
    if (s.dir != 0) dirs.insert(s.dir);
  }
  return dirs;
}

// Live sprites of brain `brain` other than `except`.
inline std::vector<int> sprites_of_brain(int brain, int except = 0) {
  std::vector<int> found;
  for (int i = 1; i < static_cast<int>(spr.size()); i++)
    if (spr[i].active && spr[i].brain == brain && i != except) found.push_back(i);
  return found;
}

// The floating damage number shown for `sprite`, 0 when none.
inline int damage_number_of(int sprite) {
  for (int i : sprites_of_brain(BRAIN_TEXT))
    if (spr[i].brain_parm == sprite) return i;
  return 0;
}

inline bool diagonal(int dir) { return dir == 1 || dir == 3 || dir == 7 || dir == 9; }
inline bool straight(int dir) { return dir == 2 || dir == 4 || dir == 6 || dir == 8; }

}  // namespace brain_frames
