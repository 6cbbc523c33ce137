// The text brain (brain 8): keeps a spoken text above its speaker and ends
// it with the speaker; screen texts and floating numbers move by their step.
// Never draws a text (the text module does).
#pragma once

void text_brain(int sprite);
