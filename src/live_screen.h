// Placeholder module: declares what start-up and shutdown call.
#pragma once

void live_screen_init();
