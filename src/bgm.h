// Owns the background music: one track at a time by file name, its kept tags
// and the halted-track release. Never touches sound effects. SDL_mixer's
// finished hook only raises a flag: the track is freed on the main thread.
#pragma once

#include <SDL_mixer.h>

#include <string>

extern int loop_midi;
extern int midi_active;
// Tags of the track last started: own copies, empty when it has none.
extern std::string tag_title;
extern std::string tag_artist;
extern std::string tag_album;
extern double mus_duration;
extern Mix_MusicType mus_type;

// 1 when started (or sound is off), 0 when not found, refused or undecodable.
int PlayMidi(const char* midi_filename);
int PauseMidi();
int ResumeMidi();
int StopMidi();
int loopmidi(int arg_loop_midi);
int play_modorder(int order);
int something_playing();
void bgm_init();
void bgm_quit();
// Frees a track that ended by itself; once per main-loop pass.
void bgm_tick();
void callback_HookMusicFinished();
