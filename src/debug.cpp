// Placeholder: the settings record arrives with the settings file.
#include "debug.h"

bool debug_paused = false;
