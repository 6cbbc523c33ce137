// Placeholder body until the inventory lands: the screen shows nothing.
#include "inventory.h"

void process_item() {}
