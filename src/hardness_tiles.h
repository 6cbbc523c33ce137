// Placeholder module: declares what start-up and shutdown call.
#pragma once

void load_hard();
