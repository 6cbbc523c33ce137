// Owns the background music track (one at a time) and its kept tags; never
// touches sound effects. SDL_mixer's finished hook only raises a flag: the
// halted track is freed on the main thread.
#pragma once

int PlayMidi(const char* midi_filename);
void bgm_init();
void bgm_quit();
