// Owns the settings record and the run-time debug switches.
#pragma once

extern bool debug_paused;
