// Placeholder module: the inventory screen's frame step.
#pragma once

// One frame of the inventory screen.
void process_item();
