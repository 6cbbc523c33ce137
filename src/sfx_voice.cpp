// Owns the effect engine: an OpenAL Soft loopback device rendered on demand
// (inside the music mixer's callback, or by tests), the voice table over AL
// sources, voice groups, faders and schedules. AL calls come from the main
// thread only, except rendering; the tap ring is the one shared buffer and has
// its own lock. Never decodes files and knows nothing of the game.
#define AL_ALEXT_PROTOTYPES
#include "sfx_voice.h"

#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <mutex>
#include <numbers>

#include "sfx.h"

// Equals 1 << VOICE_INDEX_BITS, so the masked index of a handle cannot leave the voice table;
// change both together. MAX_GROUPS and GROUP_INDEX_BITS are tied the same way.
static constexpr int MAX_VOICES = 1024;
static constexpr int MAX_GROUPS = 4096;
// Set in group handles and clear in voice handles: a voice generation stays below 2^20 above 10
// index bits, and a group generation below 2^18 above 12, so both fit below bit 30. Bit 31 stays
// clear, which keeps handles positive as an int.
static constexpr uint32_t GROUP_BIT = 1u << 30;
static constexpr int VOICE_INDEX_BITS = 10;
static constexpr uint32_t VOICE_GENERATIONS = 1u << 20;
static constexpr int GROUP_INDEX_BITS = 12;
static constexpr uint32_t GROUP_GENERATIONS = 1u << 18;
static constexpr float MIX_SCALE = 0.9f;  // headroom of the effect mix before clipping
// AL caps a source's gain at 1 by default; raising the cap is what lets volumes above 100 percent
// take effect, up to four times.
static constexpr float MAX_SOURCE_GAIN = 4.0f;
static constexpr double INAUDIBLE = 0.01;
static constexpr float SPEED_OF_SOUND = 3430.0f;  // pixels per second
static constexpr int TAP_SIZE = 256;

namespace {

// A value moving on the audio clock. For `fade`, `length` is the duration in seconds; for
// `oscillate` it is the period.
struct Fader {
  enum Mode { none, fade, oscillate } mode = none;
  double from = 0, to = 0, start = 0, length = 0;
};

// One slot of the voice table. The AL source belongs to the slot and outlives the sounds played on
// it; release() puts the other fields back to these defaults, except the generation, which moves
// on.
struct Voice {
  uint32_t generation = 1;
  bool used = false;
  ALuint source = 0;
  std::shared_ptr<const sfx_sound> sound;
  // The voice's private copy with loop points, 0 while it plays the shared buffer; owned here and
  // deleted in release().
  ALuint loop_buffer = 0;
  // Indexed by int(sfxv_param), as are the faders, so the enum's order has to match.
  double values[3] = {1.0, 0.0, 1.0};  // volume, pan, relative speed
  Fader faders[3];
  double hz = 0;  // 0 = the sound's own rate
  bool paused = true;
  bool played = false;  // alSourcePlay has run (a delayed start may be pending)
  bool looping = false;
  // Decides what limit_audible() does with a voice that gets no audible place: kept ones go on
  // muted, others are released.
  bool keep = false;
  bool protect = false;
  // Silences the source without touching values[0], so the real volume is still there for
  // loudness() and for unmuting.
  bool muted = false;
  // This and the next two are times on sfxv_clock(); -1 means nothing is scheduled.
  double start_at = -1;
  double pause_at = -1;
  double stop_at = -1;
  double loop_point = 0;
  int loop_count = 0;
  ALint last_offset = 0;
  // Start order, growing with each sfxv_start(); a lower number is an older voice.
  uint64_t serial = 0;
  sfxv_play play;
};

// Members are handles, not pointers, so a voice that ended or whose slot was reused simply stops
// resolving.
struct Group {
  uint32_t generation = 1;
  bool used = false;
  std::vector<uint32_t> members;
};

struct Engine {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  int rate = 0;
  int channels = 2;
  // Atomic because rendering, which may run on the mixer's thread, adds to it while the main
  // thread reads the clock.
  std::atomic<uint64_t> frames_rendered{0};
  std::vector<Voice> voices;
  std::vector<Group> groups;
  uint64_t next_serial = 1;
  float listener_x = 0, listener_y = 0;
  // Lives outside the device's lifetime: a volume set while closed is applied by the next
  // sfxv_open().
  float global_volume = 1.0f;
  ALuint speech_source = 0;
  ALuint speech_buffer = 0;
  std::mutex tap_mutex;
  std::array<float, TAP_SIZE> tap{};
  int tap_pos = 0;
};

Engine engine;

}  // namespace

sfx_sound::~sfx_sound() {
  // A sound can be held by others after sfxv_close(), when there is no context left for AL calls.
  if (buffer != 0 && engine.context != nullptr) alDeleteBuffers(1, &buffer);
}

bool sfxv_is_open() { return engine.context != nullptr; }
int sfxv_channels() { return engine.channels; }

// Time is counted in rendered frames, so 24000 frames at 48000 Hz read as 0.5 s. When nothing is
// rendered, the clock stands still and so do faders and schedules.
double sfxv_clock() {
  if (engine.rate <= 0) return 0.0;
  return double(engine.frames_rendered.load()) / engine.rate;
}

static ALuint make_buffer(const std::vector<float>& samples, int rate) {
  ALuint buffer = 0;
  // Clears an older error, so that the check below speaks for alGenBuffers alone.
  alGetError();
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) return 0;
  // AL copies the data, so the vector may be a temporary, as it is in sfxv_speak().
  alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, samples.data(), ALsizei(samples.size() * sizeof(float)), rate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  return buffer;
}

std::shared_ptr<sfx_sound> sfxv_make_sound(std::vector<float> mono, int rate) {
  if (!sfxv_is_open() || rate <= 0) return nullptr;
  auto sound = std::make_shared<sfx_sound>();
  sound->rate = rate;
  // The samples stay in memory beside the AL buffer because apply_loop_point() needs them to build
  // a voice's own copy.
  sound->samples = std::move(mono);
  // AL refuses empty buffers; a silent frame plays the same as nothing.
  if (sound->samples.empty()) sound->samples.push_back(0.0f);
  sound->buffer = make_buffer(sound->samples, rate);
  if (sound->buffer == 0) return nullptr;
  return sound;
}

bool sfxv_open(int rate, int channels) {
  // An open engine keeps the rate and channels it was first opened with; the arguments are then
  // ignored.
  if (sfxv_is_open()) return true;
  ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
  if (device == nullptr) return false;
  const ALCint layout = channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT;
  if (!alcIsRenderFormatSupportedSOFT(device, rate, layout, ALC_FLOAT_SOFT)) {
    alcCloseDevice(device);
    return false;
  }
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               layout,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               rate,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               ALC_OUTPUT_LIMITER_SOFT,
                               ALC_FALSE,
                               ALC_MONO_SOURCES,
                               MAX_VOICES + 2,
                               ALC_STEREO_SOURCES,
                               2,
                               0};
  ALCcontext* context = alcCreateContext(device, attributes);
  if (context == nullptr || !alcMakeContextCurrent(context)) {
    if (context != nullptr) alcDestroyContext(context);
    alcCloseDevice(device);
    return false;
  }
  engine.device = device;
  engine.context = context;
  engine.rate = rate;
  engine.channels = channels == 1 ? 1 : 2;
  engine.frames_rendered = 0;
  // Without this AL would ignore the AL_DISTANCE_MODEL that sfxv_start() sets on each source and
  // use one model for the whole context.
  alEnable(AL_SOURCE_DISTANCE_MODEL);
  alSpeedOfSound(SPEED_OF_SOUND);
  alListenerf(AL_GAIN, engine.global_volume);
  engine.voices.assign(MAX_VOICES, Voice{});
  engine.groups.assign(MAX_GROUPS, Group{});
  // Sources are made one by one, so a failure costs only its own slot: it keeps source 0 and
  // free_voice() passes over it.
  for (Voice& v : engine.voices) {
    alGetError();
    alGenSources(1, &v.source);
    if (alGetError() != AL_NO_ERROR) v.source = 0;
  }
  alGenSources(1, &engine.speech_source);
  engine.tap.fill(0.0f);
  return true;
}

void sfxv_close() {
  if (!sfxv_is_open()) return;
  // Voices go first, while the context is current: releasing them may drop the last reference to a
  // sound, whose destructor deletes its buffer only as long as engine.context is set.
  sfxv_stop_all();
  sfxv_stop_speech();
  for (Voice& v : engine.voices) {
    if (v.source != 0) alDeleteSources(1, &v.source);
  }
  if (engine.speech_source != 0) alDeleteSources(1, &engine.speech_source);
  engine.speech_source = 0;
  engine.voices.clear();
  engine.groups.clear();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(engine.context);
  alcCloseDevice(engine.device);
  engine.context = nullptr;
  engine.device = nullptr;
  engine.rate = 0;
}

// Fills `out` with interleaved frames and moves the clock on. With no open device, or no frames
// asked for, `out` is left as it was, so a caller must not count on silence being written.
void sfxv_render(float* out, int frames) {
  if (!sfxv_is_open() || frames <= 0) return;
  alcRenderSamplesSOFT(engine.device, out, frames);
  const int channels = engine.channels;
  const std::size_t count = std::size_t(frames) * channels;
  for (std::size_t i = 0; i < count; i++) out[i] *= MIX_SCALE;
  engine.frames_rendered += uint64_t(frames);
  // Taken only after AL has rendered, so a reader of the tap can hold up just the copying below.
  std::lock_guard lock(engine.tap_mutex);
  for (int f = 0; f < frames; f++) {
    float sum = 0;
    for (int c = 0; c < channels; c++) sum += out[f * channels + c];
    engine.tap[engine.tap_pos] = sum / channels;
    engine.tap_pos = (engine.tap_pos + 1) % TAP_SIZE;
  }
}

// ---- handles ----

static Voice* voice_of(uint32_t handle) {
  if (handle == 0 || (handle & GROUP_BIT) != 0 || engine.voices.empty()) return nullptr;
  const uint32_t index = handle & ((1u << VOICE_INDEX_BITS) - 1);
  Voice& v = engine.voices[index];
  if (!v.used || v.generation != (handle >> VOICE_INDEX_BITS)) return nullptr;
  return &v;
}

static uint32_t handle_of(const Voice& v) {
  // Generation 3 in slot 5 gives 3 * 1024 + 5 = 3077. Generations start at 1, so no voice has
  // handle 0.
  return (v.generation << VOICE_INDEX_BITS) | uint32_t(&v - engine.voices.data());
}

static Group* group_of(uint32_t handle) {
  if ((handle & GROUP_BIT) == 0 || engine.groups.empty()) return nullptr;
  const uint32_t index = handle & ((1u << GROUP_INDEX_BITS) - 1);
  Group& g = engine.groups[index];
  if (!g.used || g.generation != ((handle & ~GROUP_BIT) >> GROUP_INDEX_BITS)) return nullptr;
  return &g;
}

bool sfxv_is_group(uint32_t handle) { return group_of(handle) != nullptr; }
bool sfxv_valid(uint32_t handle) { return voice_of(handle) != nullptr || group_of(handle) != nullptr; }

// Calls `f` for the voice, or for every live member of the group.
template <class F>
static void each_voice(uint32_t handle, F f) {
  if (Voice* v = voice_of(handle)) {
    f(*v);
    return;
  }
  Group* g = group_of(handle);
  if (g == nullptr) return;
  // `f` may release the voice: that changes the slot's generation but not this member list, so the
  // loop stays valid.
  for (uint32_t member : g->members) {
    if (Voice* v = voice_of(member)) f(*v);
  }
}

// The voice itself, or the group's first live member.
static Voice* first_voice(uint32_t handle) {
  if (Voice* v = voice_of(handle)) return v;
  Group* g = group_of(handle);
  if (g == nullptr) return nullptr;
  for (uint32_t member : g->members) {
    if (Voice* v = voice_of(member)) return v;
  }
  return nullptr;
}

// ---- applying values to AL ----

static void apply_gain(const Voice& v) {
  alSourcef(v.source, AL_GAIN, v.muted ? 0.0f : float(std::max(0.0, v.values[0])));
}

static void apply_pan(const Voice& v) {
  if (v.play.positional) return;
  const double pan = std::clamp(v.values[1], -1.0, 1.0);
  // Pan becomes a point on the half circle in front of the listener, always at distance 1: pan 0.6
  // gives x 0.6 and z -0.8. The source is listener-relative, so listener movement does not shift
  // it.
  alSource3f(v.source, AL_POSITION, float(pan), 0.0f, float(-std::sqrt(1.0 - pan * pan)));
}

static void apply_pitch(const Voice& v) {
  // The pitch is a ratio to the sound's own rate: a 22050 Hz sound set to 11025 Hz at speed 1.5
  // gets 0.75. The floor below keeps it above zero.
  const double native = v.sound ? v.sound->rate : 1;
  const double hz = v.hz > 0 ? v.hz : native;
  alSourcef(v.source, AL_PITCH, float(std::max(1e-3, hz / native * v.values[2])));
}

static void apply_param(const Voice& v, sfxv_param param) {
  switch (param) {
    case sfxv_param::volume:
      apply_gain(v);
      break;
    case sfxv_param::pan:
      apply_pan(v);
      break;
    case sfxv_param::speed:
      apply_pitch(v);
      break;
  }
}

static void apply_position(const Voice& v) {
  // Screen y grows downwards and AL's y upwards, hence the sign change here, in the velocity and
  // in the listener's functions; all must agree or up and down would swap.
  alSource3f(v.source, AL_POSITION, v.play.at.x, -v.play.at.y, 0.0f);
  alSource3f(v.source, AL_VELOCITY, v.play.at.vx, -v.play.at.vy, 0.0f);
}

static ALint al_model(int model) {
  switch (model) {
    case 1:
      return AL_INVERSE_DISTANCE_CLAMPED;
    case 2:
      return AL_LINEAR_DISTANCE_CLAMPED;
    case 3:
      return AL_EXPONENT_DISTANCE_CLAMPED;
    default:
      return AL_NONE;
  }
}

// ---- voice lifetime ----

static void release(Voice& v) {
  if (v.source != 0) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
  }
  if (v.loop_buffer != 0) alDeleteBuffers(1, &v.loop_buffer);
  const ALuint source = v.source;
  uint32_t generation = v.generation + 1;
  // Wraps to 1, not 0, so the handle stays within its bits and slot 0 never yields handle 0.
  if (generation >= VOICE_GENERATIONS) generation = 1;
  v = Voice{};
  v.source = source;
  v.generation = generation;
}

static Voice* free_voice() {
  for (Voice& v : engine.voices) {
    if (!v.used && v.source != 0) return &v;
  }
  // Paused repeating voices would fill the table over a long game: the
  // oldest paused voice that nobody protects makes room.
  Voice* oldest = nullptr;
  for (Voice& v : engine.voices) {
    if (v.used && v.paused && !v.protect && (oldest == nullptr || v.serial < oldest->serial)) oldest = &v;
  }
  // The new generation turns the evicted voice's handle stale, so its holder's later calls do
  // nothing.
  if (oldest != nullptr) release(*oldest);
  return oldest;
}

// Prepares a voice but does not play it: it stays paused until sfxv_set_pause(handle, false),
// leaving time to set volume, pan or looping first. Returns 0 if the engine is closed, the sound
// is null or no slot can be freed.
uint32_t sfxv_start(std::shared_ptr<const sfx_sound> sound, const sfxv_play& play) {
  if (!sfxv_is_open() || !sound) return 0;
  Voice* v = free_voice();
  if (v == nullptr) return 0;
  v->used = true;
  v->sound = std::move(sound);
  v->play = play;
  v->serial = engine.next_serial++;
  const ALuint s = v->source;
  alSourcei(s, AL_BUFFER, ALint(v->sound->buffer));
  // The source still carries settings from its previous voice, so everything that may differ is
  // set anew here.
  alSourcei(s, AL_LOOPING, AL_FALSE);
  alSourcef(s, AL_MAX_GAIN, MAX_SOURCE_GAIN);
  alSourcei(s, AL_SOURCE_RELATIVE, play.positional ? AL_FALSE : AL_TRUE);
  alSourcei(s, AL_DISTANCE_MODEL, play.positional ? al_model(play.model) : AL_NONE);
  alSourcef(s, AL_REFERENCE_DISTANCE, play.min_distance);
  alSourcef(s, AL_MAX_DISTANCE, play.max_distance);
  alSourcef(s, AL_ROLLOFF_FACTOR, play.rolloff);
  if (play.positional) {
    apply_position(*v);
  } else {
    alSource3f(s, AL_VELOCITY, 0, 0, 0);
    apply_pan(*v);
  }
  apply_gain(*v);
  apply_pitch(*v);
  return handle_of(*v);
}

void sfxv_set_listener_position(float x, float y, float z) {
  if (!sfxv_is_open()) return;
  engine.listener_x = x;
  engine.listener_y = y;
  alListener3f(AL_POSITION, x, -y, z);
}

void sfxv_set_listener_motion(float vx, float vy, float up_x, float up_y) {
  if (!sfxv_is_open()) return;
  alListener3f(AL_VELOCITY, vx, -vy, 0.0f);
  // AL needs an up vector that is not zero; after the sign change below, -1 becomes AL's +1.
  if (up_x == 0 && up_y == 0) up_y = -1;  // a still player faces up the screen
  const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, up_x, -up_y, 0.0f};
  alListenerfv(AL_ORIENTATION, orientation);
}

// ---- groups ----

uint32_t sfxv_create_group() {
  for (std::size_t i = 0; i < engine.groups.size(); i++) {
    Group& g = engine.groups[i];
    if (g.used) continue;
    g.used = true;
    g.members.clear();
    return GROUP_BIT | (g.generation << GROUP_INDEX_BITS) | uint32_t(i);
  }
  return 0;
}

// Releases the live members too, then bumps the generation so that copies of the handle go stale;
// 262143 is followed by 1.
void sfxv_destroy_group(uint32_t group) {
  Group* g = group_of(group);
  if (g == nullptr) return;
  for (uint32_t member : g->members) {
    if (Voice* v = voice_of(member)) release(*v);
  }
  g->members.clear();
  g->used = false;
  g->generation = g->generation + 1 >= GROUP_GENERATIONS ? 1 : g->generation + 1;
}

// `voice` may itself be a group: its live members at this moment are added, and later additions to
// that group do not follow. A voice already listed is not added twice.
void sfxv_add_to_group(uint32_t group, uint32_t voice) {
  Group* g = group_of(group);
  if (g == nullptr || group == voice) return;
  // Members that ended are dropped here, so a group's list stays short.
  std::erase_if(g->members, [](uint32_t member) { return voice_of(member) == nullptr; });
  std::vector<uint32_t> added;
  each_voice(voice, [&](Voice& v) { added.push_back(handle_of(v)); });
  for (uint32_t h : added) {
    if (std::find(g->members.begin(), g->members.end(), h) == g->members.end()) g->members.push_back(h);
  }
}

// ---- per-voice values ----

void sfxv_set(uint32_t handle, sfxv_param param, double value) {
  const int p = int(param);
  each_voice(handle, [&](Voice& v) {
    // Ends a running fader, which would otherwise overwrite the new value at the next tick.
    v.faders[p].mode = Fader::none;
    v.values[p] = value;
    apply_param(v, param);
  });
}

void sfxv_fade(uint32_t handle, sfxv_param param, double to, double seconds) {
  const int p = int(param);
  const double now = sfxv_clock();
  each_voice(handle, [&](Voice& v) {
    if (seconds <= 0) {
      v.faders[p].mode = Fader::none;
      v.values[p] = to;
      apply_param(v, param);
      return;
    }
    // Starts from each voice's current value, so a fade begun during another one continues without
    // a jump, and group members may start from different levels.
    v.faders[p] = Fader{Fader::fade, v.values[p], to, now, seconds};
  });
}

void sfxv_oscillate(uint32_t handle, sfxv_param param, double from, double to, double period) {
  // Written as a negation so that NaN is refused along with zero and negative periods;
  // sfxv_set_hz() does the same.
  if (!(period > 0)) return;
  const int p = int(param);
  const double now = sfxv_clock();
  each_voice(handle, [&](Voice& v) { v.faders[p] = Fader{Fader::oscillate, from, to, now, period}; });
}

// NaN marks a handle without a live voice, as 0 is a valid volume or pan; a caller has to test for
// it before converting.
double sfxv_get(uint32_t handle, sfxv_param param) {
  const Voice* v = first_voice(handle);
  return v != nullptr ? v->values[int(param)] : std::nan("");
}

void sfxv_set_hz(uint32_t handle, double hz) {
  if (!(hz > 0)) return;
  each_voice(handle, [&](Voice& v) {
    v.hz = hz;
    apply_pitch(v);
  });
}

double sfxv_get_hz(uint32_t handle) {
  const Voice* v = first_voice(handle);
  if (v == nullptr) return 0;
  return v->hz > 0 ? v->hz : v->sound->rate;
}

static void play_now(Voice& v) {
  v.start_at = -1;
  v.played = true;
  alSourcePlay(v.source);
}

// Starts or resumes a voice. One that has played resumes at its place; one with a start delay gets
// a start time that tick_voice() waits for; others play at once. Pausing before the delay has run
// out and unpausing again begins the whole delay anew.
static void unpause(Voice& v) {
  v.pause_at = -1;
  if (!v.paused) return;
  v.paused = false;
  if (v.played) {
    alSourcePlay(v.source);
  } else if (v.play.start_delay > 0) {
    v.start_at = sfxv_clock() + v.play.start_delay;
  } else {
    play_now(v);
  }
}

static void pause(Voice& v) {
  v.pause_at = -1;
  v.paused = true;
  // A voice still waiting for its delayed start has nothing to pause in AL; the flag alone makes
  // tick_voice() hold it back.
  if (v.played) alSourcePause(v.source);
}

void sfxv_set_pause(uint32_t handle, bool paused) {
  each_voice(handle, [&](Voice& v) { paused ? pause(v) : unpause(v); });
}

int sfxv_get_pause(uint32_t handle) {
  const Voice* v = first_voice(handle);
  return v != nullptr && v->paused ? 1 : 0;
}

void sfxv_schedule_pause(uint32_t handle, double seconds) {
  // Negative times count as zero, which takes effect at the next tick. A stored time below zero
  // would read as "none".
  const double at = sfxv_clock() + std::max(0.0, seconds);
  each_voice(handle, [&](Voice& v) { v.pause_at = at; });
}

void sfxv_schedule_stop(uint32_t handle, double seconds) {
  const double at = sfxv_clock() + std::max(0.0, seconds);
  each_voice(handle, [&](Voice& v) { v.stop_at = at; });
}

void sfxv_stop(uint32_t handle) {
  // Unlike sfxv_destroy_group(), this leaves a group in place, ready for new members.
  each_voice(handle, [](Voice& v) { release(v); });
}

void sfxv_set_looping(uint32_t handle, bool looping) {
  each_voice(handle, [&](Voice& v) {
    v.looping = looping;
    alSourcei(v.source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
  });
}

int sfxv_get_looping(uint32_t handle) {
  const Voice* v = first_voice(handle);
  return v != nullptr && v->looping ? 1 : 0;
}

void sfxv_set_keep(uint32_t handle, bool keep) {
  each_voice(handle, [&](Voice& v) { v.keep = keep; });
}

void sfxv_set_protect(uint32_t handle, bool protect) {
  each_voice(handle, [&](Voice& v) { v.protect = protect; });
}

int sfxv_get_protect(uint32_t handle) {
  const Voice* v = first_voice(handle);
  return v != nullptr && v->protect ? 1 : 0;
}

// AL only takes loop points on a buffer no source uses, so the voice gets its
// own copy of the sound and keeps its place in it.
static void apply_loop_point(Voice& v) {
  const auto& samples = v.sound->samples;
  // In sample frames: 1.5 s at 22050 Hz is 33075. A point outside the sound leaves the source as
  // it is.
  const ALint start = ALint(v.loop_point * v.sound->rate);
  if (start < 0 || start >= ALint(samples.size())) return;
  const ALuint copy = make_buffer(samples, v.sound->rate);
  if (copy == 0) return;
  const ALint points[2] = {start, ALint(samples.size())};
  alBufferiv(copy, AL_LOOP_POINTS_SOFT, points);
  ALint state = AL_INITIAL;
  ALint offset = 0;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
  // AL accepts a new buffer only on a source that is not playing or paused, and the old copy can
  // be deleted only once it is detached, so this order matters. State and offset were read
  // beforehand because stopping loses them.
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, ALint(copy));
  if (v.loop_buffer != 0) alDeleteBuffers(1, &v.loop_buffer);
  v.loop_buffer = copy;
  alSourcei(v.source, AL_LOOPING, v.looping ? AL_TRUE : AL_FALSE);
  alSourcei(v.source, AL_SAMPLE_OFFSET, offset);
  // A paused source is played and paused at once, so that it ends up paused at the restored offset
  // instead of stopped.
  if (state == AL_PLAYING || state == AL_PAUSED) alSourcePlay(v.source);
  if (state == AL_PAUSED) alSourcePause(v.source);
}

void sfxv_set_loop_point(uint32_t handle, double seconds) {
  if (!(seconds >= 0) || !std::isfinite(seconds)) return;
  each_voice(handle, [&](Voice& v) {
    v.loop_point = seconds;
    apply_loop_point(v);
  });
}

double sfxv_get_loop_point(uint32_t handle) {
  const Voice* v = first_voice(handle);
  return v != nullptr ? v->loop_point : 0;
}

int sfxv_get_loop_count(uint32_t handle) {
  const Voice* v = first_voice(handle);
  return v != nullptr ? v->loop_count : 0;
}

double sfxv_get_position(uint32_t handle) {
  const Voice* v = first_voice(handle);
  if (v == nullptr) return 0;
  ALfloat seconds = 0;
  alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
  return seconds;
}

void sfxv_set_position(uint32_t handle, const sfxv_position& at) {
  each_voice(handle, [&](Voice& v) {
    // Leaves the lambda only: other members of a group still get the position.
    if (!v.play.positional) return;
    v.play.at = at;
    apply_position(v);
  });
}

void sfxv_stop_sound(const sfx_sound* sound) {
  for (Voice& v : engine.voices) {
    // Compares addresses without reading `sound`. A null pointer matches nothing, because a used
    // voice always has a sound.
    if (v.used && v.sound.get() == sound) release(v);
  }
}

void sfxv_stop_all() {
  for (Voice& v : engine.voices) {
    if (v.used) release(v);
  }
}

int sfxv_active_voices() {
  int count = 0;
  for (const Voice& v : engine.voices) {
    // Voices waiting for a delayed start count as well, since they are not paused.
    if (v.used && !v.paused && !v.muted) count++;
  }
  return count;
}

// Sets the listener's gain, which scales speech as well as effects.
void sfxv_set_global_volume(float volume) {
  engine.global_volume = std::max(0.0f, volume);
  if (sfxv_is_open()) alListenerf(AL_GAIN, engine.global_volume);
}

float sfxv_get_global_volume() { return engine.global_volume; }

// ---- the tick ----

static double fader_value(const Fader& f, double now, bool* done) {
  const double t = now - f.start;
  if (f.mode == Fader::fade) {
    if (t >= f.length) {
      *done = true;
      return f.to;
    }
    return f.from + (f.to - f.from) * (t / f.length);
  }
  const double half = std::abs(f.to - f.from) / 2;
  const double middle = std::min(f.from, f.to) + half;
  return middle + half * std::sin(t * 2 * std::numbers::pi / f.length);
}

// The voice's loudness before the listener's gain, as the audible limit sees it.
static double loudness(const Voice& v) {
  double gain = std::max(0.0, v.values[0]);
  if (!v.play.positional || v.play.model == 0) return gain;
  const double dx = v.play.at.x - engine.listener_x;
  const double dy = v.play.at.y - engine.listener_y;
  const double lo = v.play.min_distance;
  const double hi = std::max(lo, double(v.play.max_distance));
  const double d = std::clamp(std::sqrt(dx * dx + dy * dy), lo, hi);
  const double r = v.play.rolloff;
  // Follows AL's clamped distance formulas and has to stay in step with al_model(). With distances
  // 100 to 500, rolloff 1 and d = 300, the inverse model gives 100 / 300 = 0.33, the linear one 1
  // - 200 / 400 = 0.5, and the exponential one 1 / 3.
  switch (v.play.model) {
    case 1:
      gain *= lo / (lo + r * (d - lo));
      break;
    case 2:
      gain *= hi > lo ? 1 - r * (d - lo) / (hi - lo) : 1;
      break;
    case 3:
      gain *= lo > 0 ? std::pow(d / lo, -r) : 1;
      break;
  }
  // The linear model goes below zero with a rolloff above 1: at the far limit, rolloff 2 gives -1.
  return std::max(0.0, gain);
}

static void tick_voice(Voice& v, double now) {
  // Checked first and followed by a return, because release() has reset the slot. It also ends
  // paused voices.
  if (v.stop_at >= 0 && now >= v.stop_at) {
    release(v);
    return;
  }
  // Comes before the delayed start, so if both are due in the same tick the voice stays paused.
  if (v.pause_at >= 0 && now >= v.pause_at) pause(v);
  if (!v.paused && !v.played && now >= v.start_at) play_now(v);
  // Faders run on while a voice is paused, so it resumes at the value the clock has reached.
  for (int p = 0; p < 3; p++) {
    Fader& f = v.faders[p];
    if (f.mode == Fader::none) continue;
    bool done = false;
    v.values[p] = fader_value(f, now, &done);
    if (done) f.mode = Fader::none;
    apply_param(v, sfxv_param(p));
  }
  if (!v.played) return;
  ALint state = AL_STOPPED;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  // A sound that has played to its end frees its slot here; while marked paused it is kept.
  if (state == AL_STOPPED && !v.paused) {
    release(v);
    return;
  }
  ALint offset = 0;
  alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
  // A position lower than at the last tick means the sound wrapped: 40000 followed by 300 counts
  // one loop. A tick adds at most one.
  if (v.looping && offset < v.last_offset) v.loop_count++;
  v.last_offset = offset;
}

static void set_muted(Voice& v, bool muted) {
  if (v.muted == muted) return;
  v.muted = muted;
  apply_gain(v);
}

// At most SFX_AUDIBLE_VOICES voices sound: protected ones first, then the
// loudest. Repeating voices beyond them run on muted, others are dropped, as
// is any non-repeating voice too quiet to hear.
static void limit_audible() {
  std::vector<std::pair<double, Voice*>> running;
  for (Voice& v : engine.voices) {
    if (!v.used || v.paused) continue;
    const double level = loudness(v);
    // Voices not marked `keep` are dropped even when protected, and also at volume 0, so a silent
    // start needs `keep`.
    if (!v.keep && level < INAUDIBLE) {
      release(v);
      continue;
    }
    running.emplace_back(level, &v);
  }
  std::sort(running.begin(), running.end(), [](const auto& a, const auto& b) {
    if (a.second->protect != b.second->protect) return a.second->protect;
    if (a.first != b.first) return a.first > b.first;
    // On equal loudness the newer voice wins the place.
    return a.second->serial > b.second->serial;
  });
  // With 70 running voices, places 0 to 63 sound and the last six are muted or released. The
  // pointers stay valid because release() rewrites a slot in place.
  for (std::size_t i = 0; i < running.size(); i++) {
    Voice& v = *running[i].second;
    if (i < std::size_t(SFX_AUDIBLE_VOICES)) {
      set_muted(v, false);
    } else if (v.keep) {
      set_muted(v, true);
    } else {
      release(v);
    }
  }
}

void sfxv_tick() {
  if (!sfxv_is_open()) return;
  const double now = sfxv_clock();
  // Runs before the limit, so voices that ended free their places and the ranking uses this tick's
  // volumes.
  for (Voice& v : engine.voices) {
    if (v.used) tick_voice(v, now);
  }
  limit_audible();
}

// ---- speech ----

void sfxv_stop_speech() {
  if (engine.speech_source == 0) return;
  alSourceStop(engine.speech_source);
  alSourcei(engine.speech_source, AL_BUFFER, 0);
  if (engine.speech_buffer != 0) alDeleteBuffers(1, &engine.speech_buffer);
  engine.speech_buffer = 0;
}

void sfxv_speak(std::span<const float> samples, int rate, float volume) {
  if (!sfxv_is_open() || engine.speech_source == 0 || samples.empty()) return;
  // Detaches and deletes the previous text's buffer first; only one text plays at a time.
  sfxv_stop_speech();
  engine.speech_buffer = make_buffer(std::vector<float>(samples.begin(), samples.end()), rate);
  if (engine.speech_buffer == 0) return;
  const ALuint s = engine.speech_source;
  alSourcei(s, AL_BUFFER, ALint(engine.speech_buffer));
  alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcei(s, AL_DISTANCE_MODEL, AL_NONE);
  alSource3f(s, AL_POSITION, 0.0f, 0.0f, -1.0f);
  alSourcef(s, AL_MAX_GAIN, MAX_SOURCE_GAIN);
  alSourcef(s, AL_GAIN, std::max(0.0f, volume));
  alSourcePlay(s);
}

bool sfxv_speech_playing() {
  if (engine.speech_source == 0) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(engine.speech_source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

// ---- visualisation ----

std::array<float, 256> sfxv_wave() {
  std::array<float, 256> wave{};
  std::lock_guard lock(engine.tap_mutex);
  // tap_pos is the next place to write and thus the oldest sample: at 10 the result runs from
  // tap[10] to tap[255], then tap[0] to tap[9].
  for (int i = 0; i < TAP_SIZE; i++) wave[i] = engine.tap[(engine.tap_pos + i) % TAP_SIZE];
  return wave;
}

// In-place radix-2 transform without scaling; the size must be a power of two.
static void fft(std::vector<std::complex<float>>& a) {
  const std::size_t n = a.size();
  // Puts the elements in bit-reversed order, with `j` counting as a reversed `i`: for 8 elements,
  // 1 swaps with 4 and 3 with 6. The test i < j keeps a pair from being swapped back.
  for (std::size_t i = 1, j = 0; i < n; i++) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // Joins neighbouring transforms of half the length into ones of `len`, with `w` stepping round
  // the unit circle.
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const float angle = -2.0f * std::numbers::pi_v<float> / float(len);
    const std::complex<float> step(std::cos(angle), std::sin(angle));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<float> w(1.0f, 0.0f);
      for (std::size_t k = 0; k < len / 2; k++) {
        const auto u = a[i + k];
        const auto t = a[i + k + len / 2] * w;
        a[i + k] = u + t;
        a[i + k + len / 2] = u - t;
        w *= step;
      }
    }
  }
}

std::array<float, 256> sfxv_spectrum() {
  const auto wave = sfxv_wave();
  std::vector<std::complex<float>> bins(wave.begin(), wave.end());
  fft(bins);
  std::array<float, 256> magnitudes{};
  // Bin i stands for i * rate / 256 Hz, so 187.5 Hz apart at 48000. The input is real, so the bins
  // above 128 mirror those below; a constant 1.0 would give 256 in bin 0.
  for (int i = 0; i < TAP_SIZE; i++) magnitudes[i] = std::abs(bins[i]);
  return magnitudes;
}
