// Placeholder bodies until the module lands.
#include "update_frame.h"

void updateFrame() {}
