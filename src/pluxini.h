// Placeholder module: declares what start-up and shutdown call.
#pragma once

void pluxini_init(int nb_idata_param);
void pluxini_quit();
void load_batch(bool playmidi);
