// Owns the background music track; interim body while the player lands.
#include "bgm.h"

int PlayMidi(const char* midi_filename) {
  (void)midi_filename;
  return 1;
}

void bgm_init() {}
void bgm_quit() {}
