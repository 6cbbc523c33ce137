// Placeholder module: declares what start-up and shutdown call.
#pragma once

void bgm_init();
void bgm_quit();
