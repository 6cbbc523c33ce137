// Owns the program's log output: the hook behind SDL's logger, the kept last
// message, the debug log text shown by the Log window, the console and file
// loggers, and the verbosity of debug mode. Never formats a message it is
// handed: texts from scripts and files pass through as plain arguments.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// 1 while debug mode is on; written only by log_debug_on and log_debug_off.
extern int debug_mode;

// The debug log text keeps at most this many bytes, dropping whole lines from
// its front, so a verbose run cannot exhaust memory.
inline constexpr std::size_t LOG_BUFFER_CAPACITY = 4 * 1024 * 1024;

// Installs log_output behind SDL's logger and builds the program logger
// "multi_sink" (made spdlog's default). Calling it again rebuilds the logger.
void log_init();
void log_output(void* userdata, int category, SDL_LogPriority priority, const char* message);
// A copy of the last message that reached log_output.
std::string log_getLastLog();

// Runs `reader` on the debug log text under the log lock; `reader` must not log.
void log_read_buffer(const std::function<void(std::string_view text)>& reader);
void log_clear_buffer();

void log_debug_on(int level);
void log_debug_off();
// The debug key and button: off when on, else on at level 1.
void log_debug_toggle();
// Adds a truncating file sink for `filename` to the program logger; a file
// that cannot be created is reported and logging goes on without it.
void log_set_output_file(const char* filename);
// Puts SDL's own output function back and drops the program logger.
void log_quit();
