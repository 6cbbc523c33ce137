// Placeholder log module: quiet priorities only; the hook comes with logging.
#include "log.h"

int debug_mode = 0;

void log_init() {}
void log_output(void*, int, SDL_LogPriority, const char*) {}
std::string log_getLastLog() { return {}; }
void log_debug_on(int) { debug_mode = 1; }
void log_debug_off() {
  debug_mode = 0;
  SDL_LogResetPriorities();
  SDL_LogSetAllPriority(SDL_LOG_PRIORITY_ERROR);
  SDL_LogSetPriority(SDL_LOG_CATEGORY_ERROR, SDL_LOG_PRIORITY_CRITICAL);
}
void log_set_output_file(const char*) {}
void log_quit() {}
