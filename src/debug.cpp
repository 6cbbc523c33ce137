// Owns the settings record and its file, and the run-time debug switches.
// The installed package data is read-only here, so the record is read from
// the per-user file when there is one, else from the package-data default,
// and written only to the per-user file. Never draws and never reads input.
#include "debug.h"

#include <SDL.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include <cereal/archives/binary.hpp>

#include "io_util.h"
#include "paths.h"

// cereal's binary archives use the host byte order; the file is little-endian.
static_assert(std::endian::native == std::endian::little, "settings.plux is stored in host byte order");

debugsettings dbg;

bool debug_paused = false;
bool drawhard = false;
bool debug_drawgame = true;
bool debug_gamewindow = false;
bool debug_infhp = false;
bool debug_magcharge = false;
bool debug_noclip = false;
bool debug_walkoff = false;
bool debug_invspri = false;
bool debug_vision = false;

void debug_reset_switches() {
  debug_paused = drawhard = debug_gamewindow = debug_infhp = debug_magcharge = debug_noclip = debug_walkoff =
      debug_invspri = debug_vision = false;
  debug_drawgame = true;
}

static const char* const SETTINGS_FILE = "settings.plux";
static constexpr int32_t MUSVOL_MAX = 128;

namespace {

uint8_t& stored(settings_flag& flag) { return flag.raw; }
template <typename T>
T& stored(T& value) {
  return value;
}

// One field as the archive sees it. Loading goes through a temporary that is
// assigned only once all its bytes arrived, so a file cut inside a field
// leaves that field at its default instead of a mix of old and new bytes.
template <typename T>
struct complete_field {
  T& target;
  template <class Archive>
  void save(Archive& archive) const {
    archive(stored(target));
  }
  template <class Archive>
  void load(Archive& archive) {
    T value = target;
    archive(stored(value));
    target = value;
  }
};

template <typename T>
complete_field<T> field(T& target) {
  return {target};
}

}  // namespace

// The file layout: every field in declaration order, nothing between them.
template <class Archive>
static void settings_fields(Archive& archive, debugsettings& s) {
  archive(field(s.drawhard), field(s.dswitch), field(s.logwindow), field(s.lbutton), field(s.debug_meminfo),
          field(s.debug_pinksquares), field(s.debug_drawsprites), field(s.debug_drawgame), field(s.debug_gamewindow),
          field(s.debug_paused), field(s.debug_conpause), field(s.debug_scripboot), field(s.debug_interp),
          field(s.debug_infhp), field(s.debug_magcharge), field(s.debug_invspri), field(s.debug_noclip),
          field(s.debug_vision), field(s.debug_screenlock), field(s.debug_badpic), field(s.debug_conwrite),
          field(s.debug_assratio), field(s.debug_walkoff), field(s.screentrans), field(s.debug_audiopos),
          field(s.debug_speechsynth), field(s.debug_returnint), field(s.debug_coltext), field(s.debug_warpfade),
          field(s.debug_goodshadows), field(s.devmode), field(s.corner), field(s.altfade), field(s.musvol),
          field(s.sfxvol), field(s.speevol), field(s.audiodelay), field(s.jrumble), field(s.shader_colour),
          field(s.shader_colcycle), field(s.shader_r), field(s.shader_g), field(s.shader_b));
}

// $XDG_CONFIG_HOME/plux (only an absolute value counts), else ~/.config/plux;
// "" when neither is known.
static std::string settings_user_file() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return br_build_path(br_build_path(config, "plux"), SETTINGS_FILE);
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return br_build_path(br_build_path(home, ".config/plux"), SETTINGS_FILE);
  return {};
}

// At most the first SETTINGS_FILE_SIZE bytes of `path`; false when it cannot be opened.
static bool read_settings_prefix(const std::string& path, std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  bytes.resize(SETTINGS_FILE_SIZE);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  return true;
}

// No NaN or out-of-range volume may reach audio or the shaders.
static void keep_finite(float& value, float fallback, const char* name) {
  if (std::isfinite(value)) return;
  SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Settings value %s is not finite; using %g", name, fallback);
  value = fallback;
}

static void repair_settings(debugsettings& record) {
  const debugsettings defaults;
  if (record.musvol < 0 || record.musvol > MUSVOL_MAX) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Settings value musvol %d is outside 0..%d; using %d", record.musvol,
                MUSVOL_MAX, defaults.musvol);
    record.musvol = defaults.musvol;
  }
  keep_finite(record.sfxvol, defaults.sfxvol, "sfxvol");
  keep_finite(record.speevol, defaults.speevol, "speevol");
  keep_finite(record.shader_r, defaults.shader_r, "shader_r");
  keep_finite(record.shader_g, defaults.shader_g, "shader_g");
  keep_finite(record.shader_b, defaults.shader_b, "shader_b");
}

std::vector<uint8_t> debug_settings_image(const debugsettings& record) {
  debugsettings copy = record;
  std::ostringstream out;
  {
    cereal::BinaryOutputArchive archive(out);
    settings_fields(archive, copy);
  }
  std::string bytes = out.str();
  return {bytes.begin(), bytes.end()};
}

void debug_load_settings() {
  std::string path = settings_user_file();
  if (path.empty() || !exist(path.c_str())) path = paths_pkgdatafile(SETTINGS_FILE);
  debugsettings record;
  std::string bytes;
  bool complete = false;
  if (read_settings_prefix(path, bytes)) {
    std::istringstream in(bytes);
    try {
      cereal::BinaryInputArchive archive(in);
      settings_fields(archive, record);
      complete = true;
    } catch (const cereal::Exception&) {
      // The fields read before the end keep their values.
    }
  }
  if (!complete) SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Could not load settings! Will create upon exit");
  repair_settings(record);
  dbg = record;
}

bool debug_save_settings() {
  std::string path = settings_user_file();
  bool saved;
  if (path.empty()) {
    path = paths_pkgdatafile(SETTINGS_FILE);
    saved = !path.empty();
  } else {
    saved = io_make_directories(pdirname(path));
  }
  saved = saved && io_write_file_atomic(path, debug_settings_image(dbg));
  if (saved)
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "⛏️ Saved debug mode settings to disk");
  else
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "⛔ Could not save settings! Write protected maybe?");
  return saved;
}
