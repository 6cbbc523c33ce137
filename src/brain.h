// The brains: the dispatch table by brain number that the frame update runs
// (and, beside it, the framework the brains share). The table never decides
// when a brain runs; the frame update does.
#pragma once

#include <array>

// ---- Dispatch table ------------------------------------------------------------

inline constexpr int BRAIN_COUNT = 18;  // brains 0..17
inline constexpr int BRAIN_PLAYER = 1;
inline constexpr int BRAIN_TEXT = 8;

using brain_function = void (*)(int h);

// Entry n runs brain n; an empty entry runs no brain.
extern std::array<brain_function, BRAIN_COUNT> brain_table;

// The brain of number `brain`, null when it has none (or is out of range).
brain_function brain_for(int brain);
// Back to the program's table (tests replace entries).
void brain_table_reset();
