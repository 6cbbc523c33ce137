// Placeholder module: declares what start-up and shutdown call.
#pragma once

void input_init();
void input_quit();
void input_reset();
