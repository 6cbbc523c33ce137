// Owns the hook behind SDL's logger: the kept last message, the debug log text
// and the program logger with its console and file sinks. One lock covers all
// three, since loader threads and the music thread log too. Never passes a
// message as a format string and never lets a logger exception escape.
#include "log.h"

#include <memory>
#include <mutex>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "debug.h"

int debug_mode = 0;

static const char* const PROGRAM_LOGGER = "multi_sink";
// When the text outgrows its capacity it is cut back to this, so trimming
// (a move of the whole text) happens once per many messages, not per message.
static constexpr std::size_t LOG_BUFFER_TRIMMED = LOG_BUFFER_CAPACITY / 2;

static std::mutex log_mutex;
static std::string last_message;
static std::string Buf;
static std::shared_ptr<spdlog::logger> program_logger;
static SDL_LogOutputFunction saved_output = nullptr;
static void* saved_userdata = nullptr;

static std::unique_ptr<spdlog::formatter> program_formatter() {
  return std::make_unique<spdlog::pattern_formatter>("%+", spdlog::pattern_time_type::local, "\r\n");
}

static spdlog::level::level_enum spdlog_level(SDL_LogPriority priority) {
  switch (priority) {
    case SDL_LOG_PRIORITY_ERROR:
    case SDL_LOG_PRIORITY_CRITICAL:
      return spdlog::level::err;
    case SDL_LOG_PRIORITY_WARN:
      return spdlog::level::warn;
    case SDL_LOG_PRIORITY_INFO:
      return spdlog::level::info;
    case SDL_LOG_PRIORITY_DEBUG:
      return spdlog::level::debug;
    default:
      return spdlog::level::trace;
  }
}

// Appends one line; past the capacity whole lines leave from the front.
static void buffer_append(const char* message) {
  Buf.append(message);
  Buf.push_back('\n');
  if (Buf.size() <= LOG_BUFFER_CAPACITY) return;
  std::size_t excess = Buf.size() - LOG_BUFFER_TRIMMED;
  std::size_t cut = Buf.find('\n', excess - 1);
  Buf.erase(0, cut == std::string::npos ? Buf.size() : cut + 1);
}

void log_init() {
  SDL_LogOutputFunction current = nullptr;
  void* current_userdata = nullptr;
  SDL_LogGetOutputFunction(&current, &current_userdata);
  // Called again, the hook must not save itself as the function behind it.
  if (current != log_output) {
    saved_output = current;
    saved_userdata = current_userdata;
  }

  auto console = std::make_shared<spdlog::sinks::stdout_color_sink_mt>();
  console->set_level(spdlog::level::debug);
  console->set_formatter(program_formatter());
  auto logger = std::make_shared<spdlog::logger>(PROGRAM_LOGGER, console);
  logger->set_level(spdlog::level::info);
  // The debug log file must hold every line even when the program dies.
  logger->flush_on(spdlog::level::trace);
  {
    std::lock_guard lock(log_mutex);
    spdlog::drop(PROGRAM_LOGGER);
    spdlog::register_logger(logger);
    spdlog::set_default_logger(logger);
    program_logger = logger;
  }
  SDL_LogSetOutputFunction(log_output, saved_userdata);
}

void log_output(void* userdata, int category, SDL_LogPriority priority, const char* message) {
  std::lock_guard lock(log_mutex);
  last_message = message;
  buffer_append(message);
  // spdlog's own error handler catches sink failures inside log().
  if (dbg.debug_coltext && program_logger != nullptr)
    program_logger->log(spdlog_level(priority), "{}", message);
  else if (saved_output != nullptr) {
    saved_output(userdata, category, priority, message);
  }
}

std::string log_getLastLog() {
  std::lock_guard lock(log_mutex);
  return last_message;
}

void log_read_buffer(const std::function<void(std::string_view text)>& reader) {
  std::lock_guard lock(log_mutex);
  reader(Buf);
}

void log_clear_buffer() {
  std::lock_guard lock(log_mutex);
  Buf.clear();
}

void log_debug_on(int level) {
  debug_mode = 1;
  switch (level) {
    case 0:
      SDL_LogSetAllPriority(SDL_LOG_PRIORITY_ERROR);
      spdlog::set_level(spdlog::level::err);
      break;
    case 1:
      SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_DEBUG);
      spdlog::set_level(spdlog::level::debug);
      break;
    case 2:
      SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_VERBOSE);
      spdlog::set_level(spdlog::level::info);
      break;
    default:
      SDL_LogSetAllPriority(SDL_LOG_PRIORITY_VERBOSE);
      spdlog::set_level(spdlog::level::trace);
      break;
  }
}

void log_debug_off() {
  debug_mode = 0;
  spdlog::set_level(spdlog::level::off);
  SDL_LogResetPriorities();
  SDL_LogSetAllPriority(SDL_LOG_PRIORITY_ERROR);
  SDL_LogSetPriority(SDL_LOG_CATEGORY_ERROR, SDL_LOG_PRIORITY_CRITICAL);
}

void log_debug_toggle() {
  if (debug_mode)
    log_debug_off();
  else
    log_debug_on(1);
}

void log_set_output_file(const char* filename) {
  std::shared_ptr<spdlog::sinks::basic_file_sink_mt> file;
  try {
    file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(filename, true);
  } catch (const std::exception& e) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Could not create the debug log file '%s': %s", filename, e.what());
    return;
  }
  // Same lines as the console: same format, same lowest level.
  file->set_level(spdlog::level::debug);
  file->set_formatter(program_formatter());
  std::lock_guard lock(log_mutex);
  if (program_logger != nullptr) program_logger->sinks().push_back(file);
}

void log_quit() {
  SDL_LogOutputFunction current = nullptr;
  void* current_userdata = nullptr;
  SDL_LogGetOutputFunction(&current, &current_userdata);
  if (current == log_output) SDL_LogSetOutputFunction(saved_output, saved_userdata);
  std::lock_guard lock(log_mutex);
  if (program_logger == nullptr) return;
  program_logger->flush();
  spdlog::drop(PROGRAM_LOGGER);
  program_logger.reset();
}
