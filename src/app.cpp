// The generic application sequence: construction, start-up order, the main
// loop pass and the shutdown of the platform layers. Game-specific steps are
// the derived class's init(), input() and logic().
#include "app.h"

#include <getopt.h>
#include <libintl.h>
#include <unistd.h>

// Only the narrow, case-insensitive reader is used; the wide-character
// converters would need sources the packaged header does not come with.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <span>
#include <thread>

#include <spdlog/spdlog.h>

#include "IOGfxDisplay.h"
#include "QuestLet.h"
#include "bgm.h"
#include "debug.h"
#include "debug_imgui.h"
#include "gfx.h"
#include "hardness_tiles.h"
#include "i18n.h"
#include "input.h"
#include "io_util.h"
#include "live_screen.h"
#include "log.h"
#include "paths.h"
#include "pluxini.h"
#include "sfx.h"
#include "str_util.h"

int sound_on = 1;
int joystick = 1;
int truecolor = 0;

static const char* const DEFAULT_DEBUG_FONT = "Roboto-Medium.ttf";
static const char* const DEFAULT_DISPLAY_FONT = "LiberationSans-Regular.ttf";
static constexpr int DEFAULT_WINDOW_W = 640;
static constexpr int DEFAULT_WINDOW_H = 480;
static constexpr int DEFAULT_DEBUG_FONTSIZE = 14;
static constexpr int DEFAULT_SAMPLERATE = 44100;
static constexpr int DEFAULT_MIDIPLAYER = 0;

char debugfon[CONFIG_FONT_NAME_SIZE] = "Roboto-Medium.ttf";
char dispfon[CONFIG_FONT_NAME_SIZE] = "LiberationSans-Regular.ttf";
int window_w = DEFAULT_WINDOW_W;
int window_h = DEFAULT_WINDOW_H;
int debug_fontsize = DEFAULT_DEBUG_FONTSIZE;
int audio_samplerate = DEFAULT_SAMPLERATE;
int midiplayer = DEFAULT_MIDIPLAYER;

static const char* const PROGRAM_LOCALEDIR = "ambrel/locale";

App::App() {
  // Recorded before the chdir below: relative options are tried against it.
  paths_set_start_dir(io_working_directory().value_or(""));
  char* base = SDL_GetBasePath();
  if (base != nullptr) {
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Woe exe dir: %s\n", base);
    if (chdir(base) != 0)
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Could not chdir to '%s': %s'", base, std::strerror(errno));
    SDL_free(base);
  }
  log_debug_off();
  // Only the messages' language comes from the environment: LC_CTYPE stays
  // "C", so case folding of script names stays ASCII.
  std::setlocale(LC_MESSAGES, "");
  i18n_init(PROGRAM_LOCALEDIR);
}

App::~App() {
  // A start-up that failed before the settings were read holds only defaults:
  // writing them would reset the user's file.
  if (settings_loaded) debug_save_settings();
  pluxini_quit();
  sfx_quit();
  input_quit();
  g_questlet.unload();
  gfx_quit();
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  SDL_QuitSubSystem(SDL_INIT_TIMER);
  SDL_Quit();
  paths_quit();
  log_quit();
}

void app_show_startup_error() {
  std::string text = log_getLastLog();
  if (io_show_simple_message_box(SDL_MESSAGEBOX_ERROR, APP_TITLE, text.c_str()) < 0)
    std::fprintf(stderr, "%s: %s\n", APP_TITLE, text.c_str());
}

// A loader thread must never let an exception end the process.
template <typename Loader>
static void run_guarded(const char* what, Loader loader) {
  try {
    loader();
  } catch (const std::exception& e) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s failed: %s", what, e.what());
  } catch (...) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s failed", what);
  }
}

static void load_world_data(bool parallel, bool playmidi) {
  auto screen = [] {
    run_guarded("live_screen_init", live_screen_init);
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🎨Loading batch...");
  };
  auto batch = [playmidi] {
    run_guarded("load_batch", [playmidi] { load_batch(playmidi); });
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👊 Loading hard...");
  };
  auto hard = [] {
    run_guarded("load_hard", load_hard);
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🗺️ World data....");
  };
  if (!parallel) {
    screen();
    batch();
    hard();
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Loaded hard.dat and plux.ini");
    return;
  }
  // SDL keeps per-thread data (its error text) that only its own threads
  // release when they end; these are not SDL's threads.
  auto loader_thread = [](auto loader) {
    return std::thread([loader] {
      loader();
      SDL_TLSCleanup();
    });
  };
  std::thread a = loader_thread(screen);
  std::thread b = loader_thread(batch);
  std::thread c = loader_thread(hard);
  a.join();
  c.join();
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "✅ done!");
  b.join();
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "✅ done!");
}

int App::SDL_main(int argc, char** argv) {
  if (!check_arg(argc, argv)) return 1;

  if (SDL_Init(SDL_INIT_TIMER) < 0) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Timer initialization error: %s\n", SDL_GetError());
    app_show_startup_error();
    return 1;
  }
  if (gfx_init(pluxgl, windowed, splash_path) < 0) {
    app_show_startup_error();
    return 1;
  }
  if (!g_questlet.load(paths_getquestletdir())) {
    app_show_startup_error();
    return 1;
  }
  input_init();
  sfx_init();

  auto started = std::chrono::steady_clock::now();

  std::string questlet_localedir = paths_questletfile("l10n");
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🌎 localedir: %s", PROGRAM_LOCALEDIR);
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🌎 localedir for questlet: %s", questlet_localedir.c_str());
  i18n_bind_questlet(paths_getquestletname(), questlet_localedir.c_str());

  pluxini_init(opt_version < 108 ? 600 : 1000);
  load_world_data(pluxgl, pluxini_playmidi);

  g_questlet.map.load();
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "📇 Loaded Plux.dat");

  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
  spdlog::debug("Loaded in {:.3} seconds", elapsed.count());

  init();
  loop();
  return 0;
}

void App::loop() {
  while (run) one_iter();
}

void App::one_iter() {
  input_reset();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    dbg_imgui_process_event(&ev);
    if (ev.type == SDL_QUIT)
      run = 0;
    else
      input(&ev);
  }
  logic();
  // Sound schedules, faders and the finished-music release run every pass,
  // also while the game is paused.
  sfx_tick();
  bgm_tick();
}

// Long option with no short form.
static constexpr int OPTION_NOMOVIE = 256;

static const char* const SHORT_OPTIONS = "dr:c:g:hijsvw7tS";
static const option LONG_OPTIONS[] = {
    {"debug", no_argument, nullptr, 'd'},
    {"refdir", required_argument, nullptr, 'r'},
    // One entry serves "conf" and the usage text's "config": the parser calls
    // a beginning shared by two entries ambiguous even when both mean the
    // same option, which would refuse "--con" and "-co".
    {"config", required_argument, nullptr, 'c'},
    {"game", required_argument, nullptr, 'g'},
    {"help", no_argument, nullptr, 'h'},
    {"noini", no_argument, nullptr, 'i'},
    {"nojoy", no_argument, nullptr, 'j'},
    {"nosound", no_argument, nullptr, 's'},
    {"version", no_argument, nullptr, 'v'},
    {"window", no_argument, nullptr, 'w'},
    {"v1.07", no_argument, nullptr, '7'},
    {"truecolor", no_argument, nullptr, 't'},
    {"nomovie", no_argument, nullptr, OPTION_NOMOVIE},
    {"software-rendering", no_argument, nullptr, 'S'},
    {nullptr, 0, nullptr, 0},
};

// One launcher box: warning icon, no parent, buttons kept in their order.
// The pressed button's id, or -1 when the box was closed or could not show.
static int launcher_box(const char* title, const char* message, std::span<const SDL_MessageBoxButtonData> buttons) {
  const SDL_MessageBoxData data = {SDL_MESSAGEBOX_WARNING | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                   nullptr,
                                   title,
                                   message,
                                   static_cast<int>(buttons.size()),
                                   buttons.data(),
                                   nullptr};
  int buttonid = -1;
  if (io_show_message_box(data, &buttonid) < 0) return -1;
  return buttonid;
}

// Asks for the display mode, or for a Questlet and then its display mode.
// The folder picked, if any, becomes the game option.
static void run_launcher(bool& windowed, std::optional<std::string>& game) {
  static const SDL_MessageBoxButtonData first[] = {
      {0, 0, "Full-screen"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Windowed"},
      {0, 2, "Select a Questlet"},
  };
  int choice = launcher_box("Choose a display mode to run the main game, or select a Questlet to launch.",
                            "Pick your Quoddle launch options", first);
  if (choice == 1) windowed = true;
  if (choice != 2) return;

  if (std::optional<std::string> folder = io_pick_folder("Select your Questlet location")) game = *folder;
  static const SDL_MessageBoxButtonData second[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, "Windowed 24-bit"},
      {0, 1, "Full-screen 24-bit"},
      {0, 2, "Windowed 8-bit"},
      {0, 3, "Full-screen 8-bit"},
  };
  switch (launcher_box("Select your display mode for this Questlet", "If in doubt, select 24-bit.", second)) {
    case 0:
      windowed = true;
      truecolor = 1;
      break;
    case 1:
      truecolor = 1;
      break;
    case 2:
      windowed = true;
      break;
    default:
      break;
  }
}

// A relative configuration file is looked for in the start directory first,
// like the directory options.
static std::string config_option_path(const std::string& conf) {
  for (const std::string& candidate : paths_option_candidates(conf))
    if (exist(candidate.c_str())) return candidate;
  return conf;
}

// The whole int of a decimal text (leading blanks and trailing text allowed,
// as the C library reads numbers); nullopt when there is no number or it
// does not fit.
static std::optional<int> parse_int(const char* text) {
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

// The configuration file being read, with the name its reports give.
struct ConfigFile {
  std::string path;
  CSimpleIniA ini;  // section and key names match without regard to case
};

// What the file says is ignored, so it is reported at error priority: the
// priority shown in every mode, and the file is read before -d takes effect.
static void config_report(const ConfigFile& file, const std::string& what) {
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: %s", file.path.c_str(), what.c_str());
}

// A whole number from `lowest` to `highest`; any other text gives `fallback`.
static int config_number(const ConfigFile& file, const char* section, const char* key, int fallback,
                         int lowest = INT_MIN, int highest = INT_MAX) {
  const char* text = file.ini.GetValue(section, key, nullptr);
  if (text == nullptr) return fallback;
  std::optional<int> value = parse_int(text);
  if (value && *value >= lowest && *value <= highest) return *value;
  std::string wanted = "a whole number";
  if (lowest != INT_MIN)
    wanted += " from " + std::to_string(lowest) + (highest == INT_MAX ? " up" : " to " + std::to_string(highest));
  config_report(file, "[" + std::string(section) + "] " + key + " = '" + text + "' is not " + wanted + "; using " +
                          std::to_string(fallback));
  return fallback;
}

static void config_font(const ConfigFile& file, const char* key, const char* fallback,
                        char (&target)[CONFIG_FONT_NAME_SIZE]) {
  const char* name = file.ini.GetValue("fonts", key, fallback);
  if (std::strlen(name) >= CONFIG_FONT_NAME_SIZE) {
    config_report(file, "[fonts] " + std::string(key) + " is longer than " + std::to_string(CONFIG_FONT_NAME_SIZE - 1) +
                            " bytes; using '" + fallback + "'");
    name = fallback;
  }
  std::snprintf(target, CONFIG_FONT_NAME_SIZE, "%s", name);
}

// Every key the file may hold; others (misspelt ones above all) are reported.
struct ConfigKey {
  const char* section;
  const char* key;
};
static constexpr ConfigKey CONFIG_KEYS[] = {
    {"fonts", "debugttf"},   {"fonts", "display"},    {"fonts", "debug_pt_size"}, {"display", "window_w"},
    {"display", "window_h"}, {"audio", "samplerate"}, {"audio", "midiplayer"},
};

static void config_report_unknown_keys(const ConfigFile& file) {
  CSimpleIniA::TNamesDepend sections;
  file.ini.GetAllSections(sections);
  for (const CSimpleIniA::Entry& section : sections) {
    CSimpleIniA::TNamesDepend keys;
    file.ini.GetAllKeys(section.pItem, keys);
    for (const CSimpleIniA::Entry& key : keys) {
      bool known = std::any_of(std::begin(CONFIG_KEYS), std::end(CONFIG_KEYS), [&](const ConfigKey& k) {
        return compare(k.section, section.pItem) && compare(k.key, key.pItem);
      });
      if (!known) config_report(file, "unknown key [" + std::string(section.pItem) + "] " + key.pItem + " is ignored");
    }
  }
}

// A missing default file is normal; a named file that cannot be read is
// reported with the system's reason.
void app_read_config(const std::optional<std::string>& conf) {
  ConfigFile file{conf ? config_option_path(*conf) : paths_pkgdatafile("quodl.ini"), {}};
  errno = 0;
  bool loaded = !file.path.empty() && !is_directory(file.path.c_str()) && file.ini.LoadFile(file.path.c_str()) >= 0;
  if (!loaded) {
    int reason = errno != 0 ? errno : is_directory(file.path.c_str()) ? EISDIR : EINVAL;
    if (conf || reason != ENOENT)
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Could not read the configuration file '%s': %s; using the defaults",
                   file.path.c_str(), std::strerror(reason));
    file.ini.Reset();
  }
  config_report_unknown_keys(file);
  config_font(file, "debugttf", DEFAULT_DEBUG_FONT, debugfon);
  config_font(file, "display", DEFAULT_DISPLAY_FONT, dispfon);
  window_w = config_number(file, "display", "window_w", DEFAULT_WINDOW_W, 1, IOGFX_MAX_WINDOW_SIDE);
  window_h = config_number(file, "display", "window_h", DEFAULT_WINDOW_H, 1, IOGFX_MAX_WINDOW_SIDE);
  debug_fontsize = config_number(file, "fonts", "debug_pt_size", DEFAULT_DEBUG_FONTSIZE, 1);
  audio_samplerate = config_number(file, "audio", "samplerate", DEFAULT_SAMPLERATE, 1);
  midiplayer = config_number(file, "audio", "midiplayer", DEFAULT_MIDIPLAYER);
}

static const char* optional_c_str(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

void app_reset_flags() {
  sound_on = 1;
  joystick = 1;
  truecolor = 0;
}

bool App::check_arg(int argc, char** argv) {
  // Every start-up decides the flags afresh.
  app_reset_flags();
  optind = 0;  // glibc: a full reset, so check_arg may run more than once
  int debug_count = 0;
  bool launcher_allowed = true;
  std::optional<std::string> refdir;
  std::optional<std::string> game;
  std::optional<std::string> conf;

  int option;
  while ((option = getopt_long_only(argc, argv, SHORT_OPTIONS, LONG_OPTIONS, nullptr)) != -1) {
    switch (option) {
      case 'd':
        debug_count++;
        launcher_allowed = false;
        break;
      case 'r':
        refdir = optarg;
        break;
      case 'c':
        conf = optarg;
        break;
      case 'g':
        game = optarg;
        launcher_allowed = false;
        break;
      case 'h':
        print_help(argc, argv);
      case 'i':
        g_b_no_write_ini = 1;
        break;
      case 'j':
        joystick = 0;
        launcher_allowed = false;
        break;
      case 's':
        sound_on = 0;
        launcher_allowed = false;
        break;
      case 'v':
        print_version();
      case 'w':
        windowed = true;
        launcher_allowed = false;
        break;
      case '7':
        opt_version = 107;
        break;
      case 't':
        truecolor = 1;
        launcher_allowed = false;
        break;
      case 'S':
        pluxgl = false;
        launcher_allowed = false;
        break;
      case OPTION_NOMOVIE:
        std::fputs(gettext("Note: -nomovie is accepted for compatibility, but has no effect.\n"), stdout);
        break;
      default:  // the parser has already printed its warning
        return false;
    }
  }
  if (optind < argc) {
    std::fputs("Invalid additional argument: ", stderr);
    for (int i = optind; i < argc; i++) std::fprintf(stderr, "%s ", argv[i]);
    std::fputs(" (did you forget '--game'?)\n", stdout);
    return false;
  }

  log_init();
  if (launcher_allowed) run_launcher(windowed, game);

  if (!paths_init(argv[0], optional_c_str(refdir), optional_c_str(game))) {
    app_show_startup_error();
    return false;
  }
  app_read_config(conf);

  SDL_LogSetAllPriority(SDL_LOG_PRIORITY_ERROR);
  if (debug_count > 0) {
    log_set_output_file(paths_questletfile("DEBUG.TXT").c_str());
    log_debug_on(debug_count);
  }
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Game directory is '%s'.", paths_getquestletdir());

  debug_load_settings();
  settings_loaded = true;
  return true;
}

// Prints a translated line whose one "%s" stands for `value`; the translation
// is never used as a format string.
static void print_line_with(const char* translated, const char* value) {
  std::string line = translated;
  std::size_t slot = line.find("%s");
  if (slot != std::string::npos) line.replace(slot, 2, value);
  std::fputs(line.c_str(), stdout);
}

void App::print_help(int, char** argv) {
  print_line_with(gettext("Usage: %s [OPTIONS]...\n"), argv[0]);
  std::printf("%s\n", description.c_str());
  for (const char* line : {
           "\n",
           "  -h, --help            Display this help screen\n",
           "  -v, --version         Display the version\n",
           "\n",
           "  -g, --game <dir>      Specify a QuestLet directory\n",
           "  -r, --refdir <dir>    Specify base directory for plux/graphics, Questlets, etc.\n",
           "\n",
           "  -d, --debug           Explain what is being done\n",
           "  -i, --noini           Do not attempt to write pluxtamberly.ini\n",
           "  -j, --nojoy           Do not attempt to use joystick\n",
           "  -s, --nosound         Do not play sound\n",
           "  -t, --truecolor       Allow more colours (for recent Questlet graphics)\n",
           "  -w, --window          Use windowed mode instead of screen mode\n",
           "  -7, --v1.07           Enable v1.07 compatibility mode\n",
           "  -S, --software-rendering  Do use OpenGL\n",
           "  -c, --config <quodl.ini>  Specify a config file\n",
           "\n",
       })
    std::fputs(gettext(line), stdout);
  print_line_with(gettext("Report bugs to %s.\n"), QUODDLE_BUG_ADDRESS);
  std::fflush(stdout);
  std::exit(0);
}

void App::print_version() {
  std::printf("%s %s\n", APP_NAME, APP_VERSION);
  std::fputs(
      "Copyright (C) 2026 the Quoddle developers\n"
      "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>\n"
      "This is free software: you are free to change and redistribute it.\n"
      "There is NO WARRANTY, to the extent permitted by law.\n",
      stdout);
  std::fflush(stdout);
  std::exit(0);
}
