// The missile brains: brain 11 flies and damages what it touches until it
// hits hardness or leaves the screen by far; brain 17 also ends with its
// animation. Never applies damage to hit points (the victims' brains do).
#pragma once

// One frame of a missile; `repeat` loops its animation (brain 11).
void missile_brain(int sprite, int repeat);
// Brain 11: missile_brain with a looping animation.
void missile_brain_repeat(int sprite);
void missile_brain_expire(int sprite);
