// Owns the game's sound effects: audio start-up and shutdown, the 100 sound
// slots, playing a slot (positional at a sprite, repeating, surviving screen
// changes), the script-facing voice operations, the one-shot file and speech.
// The effect engine itself is sfx_voice; this module never plays music.
#include "sfx.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app.h"
#include "debug.h"
#include "io_util.h"
#include "live_sprite.h"
#include "live_sprites_manager.h"
#include "paths.h"
#include "sfx_speech.h"
#include "sfx_voice.h"

// These four are copied into each positional play when it starts, so a change reaches only voices
// started afterwards. dist_max also caps the distance behind the start delay: 610 / 3430 gives at
// most about 0.18 seconds.
float dist_min = 20.0f;
float dist_max = 610.0f;
int dist_model = 2;
float atten = 0.8f;

static constexpr int buf_samples = 1024;
// Bounds memory as well as length: at 44100 Hz the cap is 26,460,000 mono floats, roughly 106 MB
// for one file.
static constexpr double MAX_DECODED_SECONDS = 600.0;
static constexpr float SOUND_SPEED = 3430.0f;  // pixels per second, for the distance delay
static constexpr int READ_CHUNK_FRAMES = 4096;
// The most frames mix_effects renders in one pass; audio.scratch is sized from it, so the two must
// change together.
static constexpr int SCRATCH_FRAMES = 4096;
static constexpr int MEMINFO_SOUNDS = 16800;

namespace {

// The flags record how far start-up got, so sfx_quit undoes exactly those stages even when
// sfx_init returned halfway. The format, channel count and scratch buffer are read by mix_effects
// on the audio thread and must be set before that callback is installed.
struct AudioState {
  bool sdl_audio = false;
  bool mixer_open = false;
  bool mixer_inited = false;
  bool postmix = false;
  Uint16 format = AUDIO_S16LSB;
  int channels = 2;
  std::vector<float> scratch;
};

AudioState audio;
// A null entry is an empty slot and plays nothing. Entries are exchanged through replace_slot,
// which first stops the voices of the old sound.
std::array<std::shared_ptr<sfx_sound>, SFX_SLOTS> gSFX;
std::shared_ptr<sfx_sound> gWave;
// Voice of the latest one-shot file, 0 when there is none. play_one_shot stops it before starting
// the next, so one-shots replace each other.
uint32_t wave_voice = 0;
// Group of the repeating voices started without a sprite; kill_repeat_sounds fades and pauses it.
uint32_t gh = 0;
// Group of the voices marked as surviving. A voice can be in this group and in gh at once, which
// is why kill_repeat_sounds treats gh first.
uint32_t gs = 0;
// Read only when sfx_say builds a request, so new values apply from the next spoken text on.
sfx_speech_params speech;

// Created and seeded from the system on first use; random_seed later reseeds this same engine. It
// has no lock, so two threads must not draw from it at once.
std::mt19937& random_engine() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

}  // namespace

// Both ends are included and their order does not matter: random_int(5, 2) gives 2, 3, 4 or 5. The
// swap is needed because the distribution requires a <= b.
int random_int(int a, int b) {
  if (a > b) std::swap(a, b);
  return std::uniform_int_distribution<int>(a, b)(random_engine());
}

void random_seed(uint32_t seed) { random_engine().seed(seed); }

// Both tests are needed: sfx_init sets sound_on before it opens the effect engine, so when that
// opening fails music is on while effects are not.
static bool engine_ready() { return sound_on != 0 && sfxv_is_open(); }

// ---- decoding ----

// Decoded mono samples of a file and its rate; nullopt (with a warning naming
// libsndfile's reason) when the file opens but does not decode.
static std::optional<std::pair<std::vector<float>, int>> decode_file(const std::string& path) {
  // Zeroed because libsndfile expects the format field to be 0 when a file is opened for reading.
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) {
    // With no handle to ask, a null argument makes libsndfile report why the last open failed.
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "🔊 Cannot decode %s: %s", path.c_str(), sf_strerror(nullptr));
    return std::nullopt;
  }
  if (info.channels <= 0 || info.samplerate <= 0) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "🔊 Cannot decode %s: no audio in it", path.c_str());
    sf_close(file);
    return std::nullopt;
  }
  // Vorbis near full scale wraps in 16-bit reads: read float, clamp.
  sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
  // The result is mono, so this frame limit is also the limit on elements in the mono vector.
  const std::size_t limit = std::size_t(MAX_DECODED_SECONDS * info.samplerate);
  // Holds interleaved frames: a stereo file needs 4096 x 2 = 8192 floats per read.
  std::vector<float> chunk(std::size_t(READ_CHUNK_FRAMES) * info.channels);
  std::vector<float> mono;
  // Frame counts of compressed formats are estimates: read until nothing comes.
  for (;;) {
    // Counts whole frames, not single samples, which is why the index below multiplies by the
    // channel count.
    const sf_count_t got = sf_readf_float(file, chunk.data(), READ_CHUNK_FRAMES);
    if (got <= 0) break;
    for (sf_count_t f = 0; f < got; f++) {
      float sum = 0;
      for (int c = 0; c < info.channels; c++) sum += chunk[std::size_t(f) * info.channels + c];
      // Averaging keeps a loud stereo file in range: 0.8 and 0.8 give 0.8, where a plain sum would
      // give 1.6. The clamp catches decoders that overshoot full scale.
      mono.push_back(std::clamp(sum / info.channels, -1.0f, 1.0f));
    }
    // Tested after a whole chunk was appended, so the vector can overshoot by up to one chunk and
    // is then trimmed back. A file of exactly the limit gives no warning.
    if (mono.size() > limit) {
      SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "🔊 %s is longer than %d seconds; the rest is cut", path.c_str(),
                  int(MAX_DECODED_SECONDS));
      mono.resize(limit);
      break;
    }
  }
  // Has to be read before sf_close, which ends the handle.
  const int error = sf_error(file);
  sf_close(file);
  // An error after some samples were read keeps what was decoded; only an error with nothing
  // decoded counts as failure.
  if (error != SF_ERR_NO_ERROR && mono.empty()) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "🔊 Cannot decode %s: %s", path.c_str(), sf_error_number(error));
    return std::nullopt;
  }
  return std::make_pair(std::move(mono), info.samplerate);
}

// Returns null when the file cannot be decoded; decode_file has already logged the reason. The
// samples are moved out of the decoded pair rather than copied.
static std::shared_ptr<sfx_sound> load_sound(const std::string& path) {
  auto decoded = decode_file(path);
  if (!decoded) return nullptr;
  return sfxv_make_sound(std::move(decoded->first), decoded->second);
}

// ---- start-up and shutdown ----

static const char* format_name(Uint16 format) {
  switch (format) {
    case AUDIO_U8:
      return "U8";
    case AUDIO_S8:
      return "S8";
    case AUDIO_U16LSB:
      return "U16LSB";
    case AUDIO_S16LSB:
      return "S16LSB";
    case AUDIO_U16MSB:
      return "U16MSB";
    case AUDIO_S16MSB:
      return "S16MSB";
    case AUDIO_S32LSB:
      return "S32LSB";
    case AUDIO_S32MSB:
      return "S32MSB";
    case AUDIO_F32LSB:
      return "F32LSB";
    case AUDIO_F32MSB:
      return "F32MSB";
    default:
      return "Unknown";
  }
}

// Adds the rendered effect mix to the music, clamping (float mixes have no
// limiter). Runs on SDL's audio thread; any length works through the scratch.
static void mix_effects(void*, Uint8* stream, int len) {
  const int out_channels = audio.channels;
  // SDL gives the sample size in bits. For 16-bit stereo a frame is 2 x 2 = 4 bytes, so a stream
  // of 4096 bytes holds 1024 frames.
  const int sample_bytes = SDL_AUDIO_BITSIZE(audio.format) / 8;
  const int frame_bytes = sample_bytes * out_channels;
  if (frame_bytes <= 0) return;
  const int engine_channels = sfxv_channels();
  // Only channels present on both sides are mixed. Further device channels keep just the music,
  // and further engine channels are left out.
  const int used = std::min(out_channels, engine_channels);
  int frames = len / frame_bytes;
  Uint8* out = stream;
  while (frames > 0) {
    // A long buffer is handled in pieces: 10000 frames are rendered as 4096, 4096 and 1808.
    const int n = std::min(frames, SCRATCH_FRAMES);
    float* mix = audio.scratch.data();
    sfxv_render(mix, n);
    for (int f = 0; f < n; f++) {
      for (int c = 0; c < used; c++) {
        const float add = mix[f * engine_channels + c];
        // The stream already holds the music, so effects are added to it. In 16 bits, a music
        // sample of 30000 plus an effect of 0.5 makes 46383.5, which the clamp holds at 32767
        // instead of letting it wrap. Formats other than native 16-bit and float pass through
        // unchanged.
        if (audio.format == AUDIO_S16SYS) {
          auto* p = reinterpret_cast<int16_t*>(out) + f * out_channels + c;
          *p = int16_t(std::clamp(float(*p) + add * 32767.0f, -32768.0f, 32767.0f));
        } else if (audio.format == AUDIO_F32SYS) {
          auto* p = reinterpret_cast<float*>(out) + f * out_channels + c;
          *p = std::clamp(*p + add, -1.0f, 1.0f);
        }
      }
    }
    out += n * frame_bytes;
    frames -= n;
  }
}

// Settings shared by the device path and the offline one.
static void engine_setup() {
  // Needs an engine that sfxv_open has opened, since the groups are created in it. Both start-up
  // paths come through here, so gh and gs exist before a repeating or surviving voice needs them.
  sfxv_set_listener_motion(0, 0, 1, -1);
  sfxv_set_global_volume(dbg.sfxvol);
  gh = sfxv_create_group();
  gs = sfxv_create_group();
  sfxs_start();
}

// Runs before Mix_Init, so the hint and the instrument files are in place by the time SDL_mixer
// chooses its MIDI backend.
static void choose_midi_player() {
  static constexpr int MIDI_TIMIDITY = 2;
  static constexpr int MIDI_FLUIDSYNTH = 4;
  if (midiplayer == MIDI_TIMIDITY) {
    SDL_SetHint("SDL_MIXER_DISABLE_FLUIDSYNTH", "1");
  } else if (midiplayer != MIDI_FLUIDSYNTH) {
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🎹 MIDI player %d is not available; using FluidSynth, else TiMidity",
                midiplayer);
  }
  // A sound font named in the environment wins. Otherwise the first listed file that exists is
  // used, and with none of them SDL_mixer keeps its own default.
  if (std::getenv("SDL_SOUNDFONTS") == nullptr) {
    for (const char* font : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                             "/usr/share/sounds/sf2/TimGM6mb.sf2"}) {
      if (exist(font)) {
        Mix_SetSoundFonts(font);
        break;
      }
    }
  }
  static constexpr const char* FREEPATS = "/etc/timidity/freepats.cfg";
  if (std::getenv("TIMIDITY_CFG") == nullptr && exist(FREEPATS)) Mix_SetTimidityCfg(FREEPATS);
}

// On entry sound_on is the request for sound, on return it is the result. The stages build on each
// other, and each sets its flag as soon as it succeeds so that sfx_quit can undo a partial start.
void sfx_init() {
  if (sound_on == 0) {
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🔇 OpenAL Soft initted with no audio");
    return;
  }
  // Cleared first, so that an early return below leaves sound off; it is set again once the mixer
  // is open.
  sound_on = 0;
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "📻 Initting sound");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "📻 SDL_Init(SDL_INIT_AUDIO): %s", SDL_GetError());
    return;
  }
  audio.sdl_audio = true;
  choose_midi_player();
  Mix_Init(MIX_INIT_FLAC | MIX_INIT_MOD | MIX_INIT_MP3 | MIX_INIT_OGG | MIX_INIT_MID);
  audio.mixer_inited = true;
  if (Mix_OpenAudio(audio_samplerate, AUDIO_S16LSB, 2, buf_samples) < 0) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Mix_OpenAudio: %s", Mix_GetError());
    return;
  }
  audio.mixer_open = true;
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "📻 Audio driver: %s", SDL_GetCurrentAudioDriver());
  int frequency = 0;
  int channels = 0;
  Uint16 format = 0;
  // The device may have opened with another rate, format or channel count than was asked for. The
  // effect engine must render at the real values, or its output would not line up with the stream
  // it is added to.
  const int opened = Mix_QuerySpec(&frequency, &format, &channels);
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION,
              "📻 Audio hardware info: frequency=%dHz\tformat=%s\tchannels=%d\topened=%d times", frequency,
              format_name(format), channels, opened);
  // Set before the effect engine opens: if that fails, the mixer stays usable for music while
  // engine_ready keeps effects silent.
  sound_on = 1;
  Mix_VolumeMusic(dbg.musvol);
  audio.format = format;
  audio.channels = channels;
  if (!sfxv_open(frequency, channels)) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "📻 OpenAL Soft loopback device could not be opened");
    return;
  }
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "📻 OpenAL Soft initted at %dHz with buffer of %d using %s with %d channels",
              frequency, buf_samples, SDL_GetCurrentAudioDriver(), sfxv_channels());
  // Sized by the engine's channel count, which need not equal the device's, and allocated here so
  // the audio callback does not have to allocate.
  audio.scratch.assign(std::size_t(SCRATCH_FRAMES) * sfxv_channels(), 0.0f);
  engine_setup();
  // Comes last because mix_effects can run on the audio thread from this moment and uses the
  // format, the scratch buffer and the open engine.
  Mix_SetPostMix(mix_effects, nullptr);
  audio.postmix = true;
}

// Opens the engine in stereo without an audio device or mixer; the caller pulls the sound through
// sfx_render. The AudioState flags stay false, so sfx_quit skips the SDL stages.
bool sfx_open_offline(int rate) {
  if (!sfxv_open(rate, 2)) return false;
  sound_on = 1;
  engine_setup();
  return true;
}

// The span holds interleaved stereo, so 2048 floats are 1024 frames. This matches the two channels
// opened by sfx_open_offline.
void sfx_render(std::span<float> out) { sfxv_render(out.data(), int(out.size() / 2)); }

double sfx_audio_clock() { return sfxv_clock(); }

// Takes the stages down in reverse. Each SDL step depends on its flag and clears it, so the
// function also works after a partial start-up and skips those steps on a second call.
void sfx_quit() {
  // The callback must be gone before the device it renders is destroyed;
  // removing it waits for a running one.
  if (audio.postmix) Mix_SetPostMix(nullptr, nullptr);
  audio.postmix = false;
  sfxs_stop();
  for (auto& slot : gSFX) slot.reset();
  gWave.reset();
  // Handles belong to the engine about to close; zeroing them keeps a later start from using old
  // ones.
  wave_voice = gh = gs = 0;
  sfxv_close();
  if (audio.mixer_open) Mix_CloseAudio();
  audio.mixer_open = false;
  if (audio.mixer_inited) Mix_Quit();
  audio.mixer_inited = false;
  if (audio.sdl_audio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audio.sdl_audio = false;
}

// Second half of speech: sfx_say only requests it, and the finished samples are collected here and
// given to the engine. With the engine closed it returns before taking a result, so none is lost
// to a closed engine.
void sfx_tick() {
  if (!sfxv_is_open()) return;
  sfxs_result spoken;
  if (sfxs_take(spoken)) sfxv_speak(spoken.samples, spoken.rate, dbg.speevol);
  sfxv_tick();
}

// ---- slots ----

static void replace_slot(int index, std::shared_ptr<sfx_sound> sound) {
  // Voices still playing the old sound are stopped while the slot still holds it; reloading a slot
  // therefore cuts it off.
  if (gSFX[index]) sfxv_stop_sound(gSFX[index].get());
  gSFX[index] = std::move(sound);
}

// Returns 0 only for an index outside the table. Disabled sound, a null name and a missing or
// undecodable file all return 1, so 1 does not prove that something was loaded.
int CreateBufferFromWaveFile(const char* filename, int index) {
  if (index < 0 || index >= SFX_SLOTS) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "SCRIPTING ERROR: sound index %d is too big.", index);
    return 0;
  }
  if (!engine_ready() || filename == nullptr) return 1;
  const std::string name = std::string("sound/") + filename;
  const std::string fallback = paths_fallbackfile_existing(name);
  const std::string questlet = paths_questletfile_existing(name);
  // The fallback copy is loaded first and the questlet's copy then replaces it. If the questlet's
  // copy does not decode, the fallback stays; if neither loads, the slot keeps the sound it had.
  for (const std::string* path : {&fallback, &questlet}) {
    if (path->empty()) continue;
    // When both lookups find the same file it is decoded once.
    if (path == &questlet && questlet == fallback) continue;
    if (auto sound = load_sound(*path)) replace_slot(index, std::move(sound));
  }
  // Copied from the debug setting at load time, so changing the setting affects a slot only at its
  // next load.
  if (gSFX[index]) gSFX[index]->audiodelay = dbg.audiodelay;
  return 1;
}

// ---- playing ----

static int SoundPlayEffectChannel(int sound, int min, int plus, int sprite, int repeat) {
  SDL_LogVerbose(
      SDL_LOG_CATEGORY_APPLICATION,
      "Enter: SoundPlayEffectChannel: sound: %d, min: %d, plus: %d, sound3d: %d, repeat: %d, explicit_channel: %d",
      sound, min, plus, sprite, repeat, -1);
  if (sound < 0 || sound >= SFX_SLOTS) return 0;
  // Numbers past the table count as 0; so does a sprite removed this frame,
  // whose brain still runs once: no group is made that nobody would destroy.
  if (sprite >= 1 && (!lsm_isValidSprite(sprite) || !spr[sprite].active)) sprite = 0;
  if (!engine_ready() || !gSFX[sound]) return 0;
  const sp& player = spr[1];
  // The listener is brought up to date at each start instead of waiting for update_sound. The
  // third value is the player's size as a fraction: size 100 gives 1.0.
  sfxv_set_listener_position(float(player.x), float(player.y), float(player.size) / 100.0f);
  int rate = min;
  // With min 22050 and plus 100 the rate falls in 22050 to 22149. A plus of 0 keeps min exactly.
  if (plus != 0) rate = random_int(min, min + plus - 1);
  sfxv_play play;
  if (sprite >= 1) {
    const sp& s = spr[sprite];
    play.positional = true;
    play.at = {float(s.x), float(s.y), float(s.mx), float(s.my)};
    play.min_distance = dist_min;
    play.max_distance = dist_max;
    play.model = dist_model;
    play.rolloff = atten;
    // Delays the start by the time sound takes to cross the distance: 343 pixels give 0.1 seconds.
    // Distances beyond dist_max count as dist_max.
    if (gSFX[sound]->audiodelay) {
      const float d = std::hypot(float(s.x - player.x), float(s.y - player.y));
      play.start_delay = std::min(d, dist_max) / SOUND_SPEED;
    }
  }
  const uint32_t voice = sfxv_start(gSFX[sound], play);
  if (voice == 0) return 0;
  if (sprite >= 1) {
    // A reference, so a newly made group is stored in the sprite itself. The sprite's later sounds
    // join it, and update_sound moves them all through it. A handle that no longer names a group
    // is replaced.
    uint32_t& group = spr[sprite].sounds;
    if (!sfxv_is_group(group)) group = sfxv_create_group();
    sfxv_add_to_group(group, voice);
  }
  // A min of 0 means the file's own rate, and any random variation computed above is then ignored.
  if (min != 0) sfxv_set_hz(voice, rate);
  if (repeat == 1) {
    sfxv_set_looping(voice, true);
    sfxv_set_keep(voice, true);
    // A repeating voice at a sprite belongs to the sprite's group instead, so kill_repeat_sounds
    // does not fade it.
    if (sprite == 0) sfxv_add_to_group(gh, voice);
  }
  // Unpausing comes last, once group, rate and looping are set, so the voice is not heard with
  // unfinished settings.
  sfxv_set_pause(voice, false);
  SDL_LogVerbose(SDL_LOG_CATEGORY_APPLICATION, "Exit: SoundPlayEffectChannel: %d", int(voice));
  return int(voice);
}

int SoundPlayEffect(int sound, int min, int plus, int sound3d, int repeat) {
  return SoundPlayEffectChannel(sound, min, plus, sound3d, repeat);
}

int playsound(int sound, int min, int plus, int sound3d, int repeat) {
  SDL_LogVerbose(SDL_LOG_CATEGORY_APPLICATION,
                 "Enter: playsound: sound: %d, min: %d, plus: %d, sound3d: %d, repeat: %d", sound, min, plus, sound3d,
                 repeat);
  const int handle = SoundPlayEffectChannel(sound, min, plus, sound3d, repeat);
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "🎵 Sound played on handle: %d", handle);
  SDL_LogVerbose(SDL_LOG_CATEGORY_APPLICATION, "Exit: playsound: %d", handle);
  return handle;
}

// Scripts hold voice handles as int while the engine uses uint32_t; the cast restores the same
// bits. The functions taking a soundbank below rely on this too.
int playing(int handle) { return sfxv_valid(uint32_t(handle)) ? 1 : 0; }

void kill_repeat_sounds() {
  if (!engine_ready()) return;
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🔇 Killing non-surviving repeating sounds");
  // This order lets a surviving voice that is also repeating play on at full
  // volume: setting the volume cancels the fade, unpausing the scheduled pause.
  sfxv_fade(gh, sfxv_param::volume, 0.0, 0.3);
  sfxv_set(gs, sfxv_param::volume, 1.0);
  sfxv_schedule_pause(gh, 1.0);
  sfxv_set_pause(gs, false);
}

// Stops the group at once, with no fade. Repeating voices attached to a sprite are not in gh and
// are not reached by this call.
void kill_repeat_sounds_all() { sfxv_stop(gh); }

void update_sound() {
  if (!engine_ready()) return;
  for (int i = 1; i < static_cast<int>(spr.size()); i++) {
    const sp& s = spr[i];
    if (s.active && sfxv_is_group(s.sounds)) {
      // One call per group carries all of a sprite's voices along with it.
      sfxv_set_position(s.sounds, {float(s.x), float(s.y), float(s.mx), float(s.my)});
    }
  }
  const sp& player = spr[1];
  float up_x = 0;
  float up_y = -1;
  if (dbg.debug_audiopos) {
    up_x = float(player.mx);
    up_y = float(-player.my);
  }
  sfxv_set_listener_position(float(player.x), float(player.y), 0);
  // The vertical movement is negated: a player moving with my = 2 is passed on as -2.
  sfxv_set_listener_motion(float(player.mx), float(-player.my), up_x, up_y);
}

void sfx_destroy_group(uint32_t group) {
  if (sound_on != 0) sfxv_destroy_group(group);
}

// The new file is decoded before the old voice is stopped, so a missing or broken file leaves the
// current one-shot playing. Speed and pan are percentages: 150 becomes 1.5 and -50 becomes -0.5. A
// speed of 0 or less and a pan of 0 leave the engine's defaults.
static int play_one_shot(const std::string& path, int speed, int pan) {
  if (!engine_ready() || path.empty()) return 0;
  auto sound = load_sound(path);
  if (!sound) return 0;
  sfxv_stop(wave_voice);
  gWave = std::move(sound);
  wave_voice = sfxv_start(gWave, sfxv_play{});
  if (wave_voice == 0) return 0;
  if (speed > 0) sfxv_set(wave_voice, sfxv_param::speed, speed / 100.0);
  if (pan != 0) sfxv_set(wave_voice, sfxv_param::pan, pan / 100.0);
  sfxv_set_pause(wave_voice, false);
  return int(wave_voice);
}

int playsfx(const char* filename, int speed, int pan) {
  return filename != nullptr ? play_one_shot(filename, speed, pan) : 0;
}

// Searches the questlet first and then the fallback, giving the questlet's file the same
// precedence as in the sound slots. playsfx, by contrast, uses its filename as the path.
int playsfx_data(const char* name, int speed, int pan) {
  if (name == nullptr || !engine_ready()) return 0;
  std::string path = paths_questletfile_existing(name);
  if (path.empty()) path = paths_fallbackfile_existing(name);
  if (path.empty()) return 0;
  return play_one_shot(path, speed, pan);
}

void sfx_log_meminfo() { SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Sounds   = %8d", MEMINFO_SOUNDS); }

// ---- per-voice operations ----

// Script values: NaN and infinities are ignored, negative times count as 0.
static bool usable(double value) { return std::isfinite(value); }
static double seconds_of(double time) { return time > 0 ? time : 0.0; }
// Getters give value x 100 truncated; the tiny nudge keeps 0.29 at 29.
static int percent_of(double value) {
  if (!std::isfinite(value)) return 0;
  return int(std::trunc(value * 100.0 + (value >= 0 ? 1e-9 : -1e-9)));
}

void sound_set_kill(int soundbank) { sfxv_stop(uint32_t(soundbank)); }

void sound_set_survive(int soundbank, int survive) {
  const uint32_t handle = uint32_t(soundbank);
  sfxv_set_protect(handle, survive != 0);
  // Membership in gs is what lets kill_repeat_sounds bring the voice back after it has started
  // fading gh.
  if (survive != 0) sfxv_add_to_group(gs, handle);
}

int sound_get_survive(int soundbank) { return sfxv_get_protect(uint32_t(soundbank)); }

// Takes ten-thousandths, so 10000 is full volume, whereas lua_set_vol takes percent. sound_get_vol
// answers in percent for both: after setting 5000 here it gives 50.
void sound_set_vol(int soundbank, int volume) {
  if (!sfxv_valid(uint32_t(soundbank))) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "👹 Attempted to set the volume of invalid voice handle!");
  }
  sfxv_set(uint32_t(soundbank), sfxv_param::volume, std::max(0.0, volume / 10000.0));
}

void lua_set_vol(int soundbank, double volume) {
  if (usable(volume)) sfxv_set(uint32_t(soundbank), sfxv_param::volume, std::max(0.0, volume / 100.0));
}

int sound_get_vol(int soundbank) { return percent_of(sfxv_get(uint32_t(soundbank), sfxv_param::volume)); }

void sound_fade_vol(int soundbank, double vol, double time) {
  if (usable(vol) && !std::isnan(time))
    sfxv_fade(uint32_t(soundbank), sfxv_param::volume, std::max(0.0, vol / 100.0), seconds_of(time));
}

void sound_set_pan(int soundbank, double pan) {
  if (usable(pan)) sfxv_set(uint32_t(soundbank), sfxv_param::pan, pan / 100.0);
}

int sound_get_pan(int soundbank) { return percent_of(sfxv_get(uint32_t(soundbank), sfxv_param::pan)); }

void sound_fade_pan(int soundbank, double pan, double time) {
  if (usable(pan) && !std::isnan(time)) sfxv_fade(uint32_t(soundbank), sfxv_param::pan, pan / 100.0, seconds_of(time));
}

void sound_set_hz(int soundbank, double hz) {
  if (usable(hz)) sfxv_set_hz(uint32_t(soundbank), hz);
}

int sound_get_hz(int soundbank) { return int(sfxv_get_hz(uint32_t(soundbank))); }

// A speed of 0 or less is ignored rather than clamped, so the voice keeps its present speed.
void sound_set_speed(int soundbank, double speed) {
  if (usable(speed) && speed > 0) sfxv_set(uint32_t(soundbank), sfxv_param::speed, speed / 100.0);
}

int sound_get_speed(int soundbank) { return percent_of(sfxv_get(uint32_t(soundbank), sfxv_param::speed)); }

void sound_fade_speed(int soundbank, double speed, double time) {
  if (usable(speed) && speed > 0 && !std::isnan(time))
    sfxv_fade(uint32_t(soundbank), sfxv_param::speed, speed / 100.0, seconds_of(time));
}

void sound_set_pause(int soundbank, bool pause) { sfxv_set_pause(uint32_t(soundbank), pause); }
int sound_get_pause(int soundbank) { return sfxv_get_pause(uint32_t(soundbank)); }

void sound_schedule_pause(int soundbank, double time) {
  if (!std::isnan(time)) sfxv_schedule_pause(uint32_t(soundbank), seconds_of(time));
}

void sound_schedule_stop(int soundbank, double time) {
  if (!std::isnan(time)) sfxv_schedule_stop(uint32_t(soundbank), seconds_of(time));
}

void sound_set_loop_point(int soundbank, double looppoint) {
  if (usable(looppoint)) sfxv_set_loop_point(uint32_t(soundbank), seconds_of(looppoint));
}

int sound_get_loop_point(int soundbank) { return int(sfxv_get_loop_point(uint32_t(soundbank))); }
int sound_get_loop_count(int soundbank) { return sfxv_get_loop_count(uint32_t(soundbank)); }
int sound_get_pos(int soundbank) { return int(sfxv_get_position(uint32_t(soundbank))); }

// Limits are percentages, 50 to 100 becoming 0.5 to 1.0. Unlike the fades, which treat a negative
// time as 0, this drops the whole request unless the time is positive.
static void oscillate(int soundbank, sfxv_param param, double from, double to, double time) {
  if (usable(from) && usable(to) && usable(time) && time > 0)
    sfxv_oscillate(uint32_t(soundbank), param, from / 100.0, to / 100.0, time);
}

void sound_oscillate_vol(int soundbank, double from, double to, double time) {
  oscillate(soundbank, sfxv_param::volume, from, to, time);
}
void sound_oscillate_pan(int soundbank, double from, double to, double time) {
  oscillate(soundbank, sfxv_param::pan, from, to, time);
}
void sound_oscillate_speed(int soundbank, double from, double to, double time) {
  oscillate(soundbank, sfxv_param::speed, from, to, time);
}

void sound_set_looping(int soundbank, bool looping) { sfxv_set_looping(uint32_t(soundbank), looping); }
int sound_get_looping(int soundbank) { return sfxv_get_looping(uint32_t(soundbank)); }

// ---- speech ----

void sfx_say(const char* text) {
  // Texts of two bytes or fewer are not spoken: "ok" is skipped, "yes" is not.
  if (!dbg.debug_speechsynth || text == nullptr || std::strlen(text) <= 2 || !engine_ready()) return;
  // Silences the previous text before the new one is requested. The parameters are copied into the
  // request, and the sound begins only after sfx_tick picks up the result.
  sfxv_stop_speech();
  sfxs_request(text, sfxs_params{speech.base_frequency, speech.base_speed, speech.declination});
}

// Blocks until the synthesizer is idle, then ticks once so that the finished speech has reached
// the engine on return.
void sfx_speech_wait() {
  sfxs_wait_idle();
  sfx_tick();
}

// ---- the audio window ----

sfx_speech_params sfx_get_speech_params() { return speech; }
void sfx_set_speech_params(const sfx_speech_params& params) { speech = params; }
float sfx_get_global_volume() { return sfxv_get_global_volume(); }
// The value lives in the engine, not here; the next start-up sets it again from dbg.sfxvol.
void sfx_set_global_volume(float volume) { sfxv_set_global_volume(volume); }
int sfx_active_voice_count() { return sfxv_active_voices(); }
void sfx_stop_all() {
  sfxv_stop_all();
  sfxv_stop_speech();
}
std::array<float, 256> sfx_get_wave() { return sfxv_wave(); }
std::array<float, 256> sfx_get_spectrum() { return sfxv_spectrum(); }
