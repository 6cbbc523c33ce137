// The generic application sequence: construction, start-up order, the main
// loop pass and the shutdown of the platform layers. Game-specific steps are
// the derived class's init(), input() and logic().
#include "app.h"

#include <libintl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <thread>

#include <spdlog/spdlog.h>

#include "QuestLet.h"
#include "debug_imgui.h"
#include "gfx.h"
#include "hardness_tiles.h"
#include "i18n.h"
#include "input.h"
#include "live_screen.h"
#include "log.h"
#include "paths.h"
#include "pluxini.h"
#include "sfx.h"

int sound_on = 1;
int joystick = 1;
int truecolor = 0;

static const char* const PROGRAM_LOCALEDIR = "ambrel/locale";

// The directory the program was started in, before the chdir below.
static std::string current_directory() {
  std::string buffer(260, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

App::App() {
  paths_set_start_dir(current_directory());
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
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, APP_TITLE, text.c_str(), nullptr) < 0)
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
  std::thread a(screen);
  std::thread b(batch);
  std::thread c(hard);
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
  g_questlet.load(paths_getquestletdir());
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
}

bool App::check_arg(int argc, char** argv) {
  (void)argc;
  if (!paths_init(argv[0], nullptr, nullptr)) {
    app_show_startup_error();
    return false;
  }
  return true;
}

void App::print_help(int, char**) { std::exit(0); }
void App::print_version() { std::exit(0); }
