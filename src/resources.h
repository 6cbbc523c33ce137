// Opens the program's own package-data files as SDL streams (fonts and the like).
#pragma once

#include <SDL.h>

// A read-only stream over a package-data file that closes the file with the
// stream; null when it cannot be opened.
SDL_RWops* find_resource_as_rwops(const char* name);
