// Owns the program's log output: the hook behind SDL's logger, the kept last
// message, the debug log text and the console and file loggers.
#pragma once

#include <SDL.h>
#include <string>

extern int debug_mode;

void log_init();
void log_output(void* userdata, int category, SDL_LogPriority priority, const char* message);
std::string log_getLastLog();
void log_debug_on(int level);
void log_debug_off();
void log_set_output_file(const char* filename);
void log_quit();
