// Owns the effect engine under the sound module: the OpenAL loopback device
// and context, the voice table over AL sources, voice groups, faders and
// schedules on the audio clock, the audible-voice limit, the speech source
// and the tap of the rendered mix. Knows nothing of slots, sprites or scripts.
#pragma once

#include <AL/al.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// One decoded sound, mono (pan and 3-D apply to every sound), as an AL buffer.
struct sfx_sound {
  ALuint buffer = 0;
  std::vector<float> samples;
  int rate = 0;
  bool audiodelay = false;
  sfx_sound() = default;
  sfx_sound(const sfx_sound&) = delete;
  sfx_sound& operator=(const sfx_sound&) = delete;
  ~sfx_sound();
};

// Null when the engine is closed or the buffer cannot be made.
std::shared_ptr<sfx_sound> sfxv_make_sound(std::vector<float> mono, int rate);

bool sfxv_open(int rate, int channels);
void sfxv_close();
bool sfxv_is_open();
// Renders `frames` frames of the effect mix (channels as opened) into `out`.
void sfxv_render(float* out, int frames);
int sfxv_channels();
double sfxv_clock();
void sfxv_tick();

struct sfxv_position {
  float x = 0, y = 0, vx = 0, vy = 0;
};

struct sfxv_play {
  bool positional = false;
  sfxv_position at;
  float min_distance = 1, max_distance = 1, rolloff = 0;
  int model = 0;
  double start_delay = 0;  // seconds after unpausing
};

// Starts paused; 0 when the engine is closed or no voice can be had.
uint32_t sfxv_start(std::shared_ptr<const sfx_sound> sound, const sfxv_play& play);
// Screen coordinates (y down); a source right of the listener sounds right.
void sfxv_set_listener_position(float x, float y, float z);
void sfxv_set_listener_motion(float vx, float vy, float up_x, float up_y);

bool sfxv_is_group(uint32_t handle);
bool sfxv_valid(uint32_t handle);
uint32_t sfxv_create_group();
void sfxv_destroy_group(uint32_t group);
// `voice` may be a group: its live members are added.
void sfxv_add_to_group(uint32_t group, uint32_t voice);

enum class sfxv_param { volume, pan, speed };
// Setting a value cancels that value's fader or oscillator.
void sfxv_set(uint32_t handle, sfxv_param param, double value);
void sfxv_fade(uint32_t handle, sfxv_param param, double to, double seconds);
void sfxv_oscillate(uint32_t handle, sfxv_param param, double from, double to, double period);
// NaN when the handle names no live voice (a group reads its first member).
double sfxv_get(uint32_t handle, sfxv_param param);

void sfxv_set_hz(uint32_t handle, double hz);
double sfxv_get_hz(uint32_t handle);
// Unpausing also cancels a scheduled pause.
void sfxv_set_pause(uint32_t handle, bool pause);
int sfxv_get_pause(uint32_t handle);
void sfxv_schedule_pause(uint32_t handle, double seconds);
void sfxv_schedule_stop(uint32_t handle, double seconds);
void sfxv_stop(uint32_t handle);
void sfxv_set_looping(uint32_t handle, bool looping);
int sfxv_get_looping(uint32_t handle);
// Repeating voices run on muted instead of being dropped when not audible.
void sfxv_set_keep(uint32_t handle, bool keep);
void sfxv_set_protect(uint32_t handle, bool protect);
int sfxv_get_protect(uint32_t handle);
void sfxv_set_loop_point(uint32_t handle, double seconds);
double sfxv_get_loop_point(uint32_t handle);
int sfxv_get_loop_count(uint32_t handle);
double sfxv_get_position(uint32_t handle);
void sfxv_set_position(uint32_t handle, const sfxv_position& at);
// Stops every voice that plays `sound` (before its slot is reloaded).
void sfxv_stop_sound(const sfx_sound* sound);
void sfxv_stop_all();
int sfxv_active_voices();
void sfxv_set_global_volume(float volume);
float sfxv_get_global_volume();

void sfxv_speak(std::span<const float> samples, int rate, float volume);
void sfxv_stop_speech();
bool sfxv_speech_playing();

std::array<float, 256> sfxv_wave();
std::array<float, 256> sfxv_spectrum();
