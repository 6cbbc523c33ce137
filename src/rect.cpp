// Rectangle operations; a null rectangle is left alone and reported as 0.
#include "rect.h"

int rect_set(rect* r, int left, int top, int right, int bottom) {
  if (r == nullptr) return 0;
  *r = {left, top, right, bottom};
  return 1;
}

// Opposite edges move by the same amount, so the size is kept.
int rect_offset(rect* r, int x, int y) {
  if (r == nullptr) return 0;
  r->left += x;
  r->right += x;
  r->top += y;
  r->bottom += y;
  return 1;
}

int rect_copy(rect* dst, const rect* src) {
  if (dst == nullptr || src == nullptr) return 0;
  *dst = *src;
  return 1;
}

// Both sides move, so 0 to 10 with `w` 2 becomes -2 to 12: 15 columns, not 11.
int rect_inflate(rect* r, int w, int h) {
  if (r == nullptr) return 0;
  r->left -= w;
  r->top -= h;
  r->right += w;
  r->bottom += h;
  return 1;
}

// A box with left beyond right, as a large negative inflate leaves, holds no point.
bool inside_box(int x, int y, rect box) { return box.left <= x && x <= box.right && box.top <= y && y <= box.bottom; }
