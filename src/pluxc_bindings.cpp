// The PluxC built-in table's filling and release; the built-in families
// register their entries here as they arrive.
#include "pluxc_bindings.h"

void pluxc_bindings_init() {}

void pluxc_bindings_quit() {}
