// Owns the background music track and its kept tags. The finished hook runs
// on SDL_mixer's audio thread, where no mixer call is allowed, and the main
// thread may be reading the track: it only raises `music_finished`, and the
// main thread frees the halted track. Never touches sound effects.
#include "bgm.h"

#include <SDL.h>

#include <atomic>
#include <optional>

#include "app.h"
#include "io_util.h"
#include "paths.h"
#include "str_util.h"

int loop_midi = 0;
int midi_active = 1;
std::string tag_title;
std::string tag_artist;
std::string tag_album;
double mus_duration = 0;
Mix_MusicType mus_type = MUS_NONE;

static std::optional<std::string> last_midi;
static Mix_Music* music_data = nullptr;
static std::atomic<bool> music_finished{false};

void callback_HookMusicFinished() { music_finished = true; }

static void free_track() {
  if (music_data != nullptr) Mix_FreeMusic(music_data);
  music_data = nullptr;
  music_finished = false;
}

void bgm_tick() {
  if (music_finished.exchange(false) && music_data != nullptr && !Mix_PlayingMusic()) free_track();
}

// The file to play for `name`: a MIDI name prefers a recorded version of the
// piece (Ogg, or MP3 in the Questlet only), the Questlet before the base game.
static std::string find_music(const std::string& name) {
  const std::string file = "sound/" + name;
  const bool midi = name.size() >= 4 && compare(std::string_view(name).substr(name.size() - 4), ".mid");
  if (!midi) {
    if (auto p = paths_questletfile_existing(file); !p.empty()) return p;
    return paths_fallbackfile_existing(file);
  }
  const std::string base = file.substr(0, file.size() - 4);
  for (const std::string& candidate : {base + ".ogg", base + ".mp3", file}) {
    if (auto p = paths_questletfile_existing(candidate); !p.empty()) return p;
  }
  for (const std::string& candidate : {base + ".ogg", file}) {
    if (auto p = paths_fallbackfile_existing(candidate); !p.empty()) return p;
  }
  return {};
}

static std::string tag_copy(const char* tag) { return tag != nullptr ? std::string(tag) : std::string(); }

int PlayMidi(const char* midi_filename) {
  if (sound_on == 0) return 1;
  bgm_tick();
  if (midi_filename == nullptr) return 0;
  const std::string name = midi_filename;
  if (!io_confine_relative(name)) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "🚫 Refusing music name %s", name.c_str());
    return 0;
  }
  if (last_midi && compare(*last_midi, name) && Mix_PlayingMusic()) {
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🤔 I think %s is already playing, I should skip it...", name.c_str());
    return 0;
  }
  const std::string path = find_music(name);
  if (path.empty()) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "🚫 Error playing music %s, doesn't exist in any dir.", name.c_str());
    return 0;
  }
  last_midi = name;
  Mix_HaltMusic();
  free_track();
  music_data = Mix_LoadMUS(path.c_str());
  if (music_data == nullptr) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "🚫 Unable to play '%s': %s", path.c_str(), Mix_GetError());
    return 0;
  }
  Mix_HookMusicFinished(callback_HookMusicFinished);
  if (Mix_PlayMusic(music_data, loop_midi == 1 ? -1 : 1) < 0) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "🚫 Unable to play '%s': %s", path.c_str(), Mix_GetError());
    free_track();
    return 0;
  }
  tag_album = tag_copy(Mix_GetMusicAlbumTag(music_data));
  tag_artist = tag_copy(Mix_GetMusicArtistTag(music_data));
  tag_title = tag_copy(Mix_GetMusicTitleTag(music_data));
  mus_duration = Mix_MusicDuration(music_data);
  mus_type = Mix_GetMusicType(music_data);
  return 1;
}

int PauseMidi() {
  Mix_PauseMusic();
  return 1;
}

int ResumeMidi() {
  Mix_ResumeMusic();
  return 1;
}

int StopMidi() {
  bgm_tick();
  Mix_HaltMusic();
  free_track();
  return 1;
}

int loopmidi(int arg_loop_midi) {
  loop_midi = arg_loop_midi > 0 ? 1 : 0;
  return loop_midi;
}

int play_modorder(int order) { return Mix_ModMusicJumpToOrder(order); }

int something_playing() { return Mix_PlayingMusic(); }

void bgm_init() {}

void bgm_quit() {
  StopMidi();
  last_midi.reset();
}
