// Owns the sound effects: audio start-up and shutdown (SDL audio, the music
// mixer's device, the effect engine rendered into it), the 100 sound slots,
// playing them (positional at a sprite, repeating, surviving screen changes),
// per-voice operations on handles, the one-shot file player and speech.
// Never plays music (bgm does) and never changes a sprite.
#pragma once

#include <array>
#include <cstdint>
#include <span>

inline constexpr int SFX_SLOTS = 100;

// 3-D settings applied to positional sounds started afterwards; the debug
// interface may change them while the game runs.
extern float dist_min;
extern float dist_max;
extern int dist_model;  // 0 none, 1 inverse, 2 linear, 3 exponential
extern float atten;

void sfx_init();
void sfx_quit();
// Advances scheduled pauses and stops, faders, delayed starts and the voice
// limit on the audio clock; once per main-loop pass, also while paused.
void sfx_tick();

int CreateBufferFromWaveFile(const char* filename, int index);
int playsound(int sound, int min, int plus, int sound3d, int repeat);
int SoundPlayEffect(int sound, int min, int plus, int sound3d, int repeat);
int playing(int handle);
void kill_repeat_sounds();
void kill_repeat_sounds_all();
void update_sound();
// `filename` is a full path, used unchanged (package data, debug interface).
int playsfx(const char* filename, int speed, int pan);
// Script entry: a relative name of the Questlet's data, then the base game's.
int playsfx_data(const char* name, int speed, int pan);
void sfx_log_meminfo();

// Stops the voices of a sprite's group and destroys it; no effect on a
// handle that names no group.
void sfx_destroy_group(uint32_t group);

// Per-voice operations; `soundbank` is a voice or voice-group handle. Volumes
// of sound_set_vol are in 1/10000, the others in percent; times in seconds.
void sound_set_kill(int soundbank);
void sound_set_survive(int soundbank, int survive);
int sound_get_survive(int soundbank);
void sound_set_vol(int soundbank, int volume);
void lua_set_vol(int soundbank, double volume);
int sound_get_vol(int soundbank);
void sound_fade_vol(int soundbank, double vol, double time);
void sound_set_pan(int soundbank, double pan);
int sound_get_pan(int soundbank);
void sound_fade_pan(int soundbank, double pan, double time);
void sound_set_hz(int soundbank, double hz);
int sound_get_hz(int soundbank);
void sound_set_speed(int soundbank, double speed);
int sound_get_speed(int soundbank);
void sound_fade_speed(int soundbank, double speed, double time);
void sound_set_pause(int soundbank, bool pause);
int sound_get_pause(int soundbank);
void sound_schedule_pause(int soundbank, double time);
void sound_schedule_stop(int soundbank, double time);
void sound_set_loop_point(int soundbank, double looppoint);
int sound_get_loop_point(int soundbank);
int sound_get_loop_count(int soundbank);
int sound_get_pos(int soundbank);
void sound_oscillate_vol(int soundbank, double from, double to, double time);
void sound_oscillate_pan(int soundbank, double from, double to, double time);
void sound_oscillate_speed(int soundbank, double from, double to, double time);
void sound_set_looping(int soundbank, bool looping);
int sound_get_looping(int soundbank);

// Speaks `text` (stopping what is being spoken) when spoken texts are on and
// it is longer than two characters.
void sfx_say(const char* text);

// For the audio window.
struct sfx_speech_params {
  float base_frequency = 2000.0f;
  float base_speed = 6.0f;
  float declination = 2.0f;
  int waveform = 1;  // kept for the window; the synthesiser has one voice model
};
sfx_speech_params sfx_get_speech_params();
void sfx_set_speech_params(const sfx_speech_params& params);
float sfx_get_global_volume();
void sfx_set_global_volume(float volume);
int sfx_active_voice_count();
inline constexpr int SFX_AUDIBLE_VOICES = 64;
// Every voice and the text being spoken.
void sfx_stop_all();
// The last 256 samples of the effect mix (channels averaged) and their spectrum.
std::array<float, 256> sfx_get_wave();
std::array<float, 256> sfx_get_spectrum();

// The program-wide Mersenne Twister shared by brains, sound rates and the
// random built-ins: a uniform integer in [a, b], both ends included.
int random_int(int a, int b);
void random_seed(uint32_t seed);

// Test hooks: run the effect engine on an offline loopback device at `rate`
// (no SDL audio), render interleaved stereo frames into `out` (advancing the
// audio clock), and read the audio clock in seconds.
bool sfx_open_offline(int rate);
void sfx_render(std::span<float> out);
double sfx_audio_clock();
// Waits until speech given so far is synthesised and playing (tests).
void sfx_speech_wait();
