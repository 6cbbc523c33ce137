// Owns the rectangle type shared by picture boxes, hardness boxes and screen areas.
// Both edges are inside: a rectangle from 0 to 10 holds 11 columns.
#pragma once

struct rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Each returns 0 and does nothing when given a null rectangle, else 1.
int rect_set(rect* r, int left, int top, int right, int bottom);
int rect_offset(rect* r, int x, int y);
int rect_copy(rect* dst, const rect* src);
int rect_inflate(rect* r, int w, int h);

// Edges inclusive on all four sides.
bool inside_box(int x, int y, rect box);
