// Placeholder module: declares what start-up and shutdown call.
#pragma once

void sfx_init();
void sfx_quit();
