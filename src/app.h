// Owns the generic application sequence: options, start-up order, the main
// loop pass and the shutdown of the platform layers. The game itself comes
// from the derived class (AppAmbrel); this class never touches game tables.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <optional>
#include <string>

// Program-wide flags set by the command line and the launcher.
extern int sound_on;
extern int joystick;
extern int truecolor;
// Those three back to their values at program start, from which the options
// and the launcher set them.
void app_reset_flags();

// Values read from "quodl.ini" by check_arg; until then the built-in defaults.
inline constexpr std::size_t CONFIG_FONT_NAME_SIZE = 200;  // up to 199 bytes and the NUL
extern char debugfon[CONFIG_FONT_NAME_SIZE];
extern char dispfon[CONFIG_FONT_NAME_SIZE];
extern int window_w;
extern int window_h;
extern int debug_fontsize;
extern int audio_samplerate;
extern int midiplayer;

// Sets the values above from "quodl.ini": the --conf file `conf`, else the
// package-data one; a missing file or key gives the built-in default.
void app_read_config(const std::optional<std::string>& conf);

// Live-sprite capacity; each executable defines it (300 or 3000), tests their own.
extern const int MAX_LIVE_SPRITES;

inline constexpr const char* APP_NAME = "Quoddle";
inline constexpr const char* APP_VERSION = "0.86";
inline constexpr const char* APP_TITLE = "Quoddle 0.86";

class App {
 public:
  std::string description;
  const char* splash_path = nullptr;
  int run = 1;
  int g_b_no_write_ini = 0;
  int opt_version = 108;
  bool pluxini_playmidi = false;
  bool pluxgl = true;
  bool windowed = false;

  App();
  virtual ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  virtual void init() = 0;
  virtual void input(SDL_Event* ev) = 0;
  virtual void logic() = 0;

  // Start-up, init(), loop(); 0 after a normal quit, 1 when start-up failed.
  int SDL_main(int argc, char** argv);
  void loop();
  void one_iter();

  bool check_arg(int argc, char** argv);
  [[noreturn]] void print_help(int argc, char** argv);
  [[noreturn]] void print_version();

 protected:
  // True once the settings file was read, so shutdown may write it back.
  bool settings_loaded = false;
};

// Shows the start-up error box with the last logged message; prints the text
// on stderr when no box can be shown (headless runs).
void app_show_startup_error();
