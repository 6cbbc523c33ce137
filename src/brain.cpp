// The brain dispatch table, then the shared brain framework. Entries stay
// empty until their brain exists; an empty entry is a sprite without brain.
#include "brain.h"

// ---- Dispatch table ------------------------------------------------------------

static constexpr std::array<brain_function, BRAIN_COUNT> PROGRAM_BRAINS{};

std::array<brain_function, BRAIN_COUNT> brain_table = PROGRAM_BRAINS;

brain_function brain_for(int brain) {
  if (brain < 0 || brain >= BRAIN_COUNT) return nullptr;
  return brain_table[brain];
}

void brain_table_reset() { brain_table = PROGRAM_BRAINS; }
