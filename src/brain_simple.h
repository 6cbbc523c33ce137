// The simple brains: none (0), bounce (2), the animation brains (5 plays
// once and becomes background, 6 loops, 7 plays once and vanishes), scale
// (12), floor button (14) and shadow (15). Never check hardness themselves;
// the frame update checks every move after the brain.
#pragma once

void no_brain(int sprite);
void bounce_brain(int sprite);
void one_time_brain(int sprite);
void repeat_brain(int sprite);
void one_time_brain_for_real(int sprite);
void scale_brain(int sprite);
void button_brain(int sprite);
void shadow_brain(int sprite);
