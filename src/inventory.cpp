// Placeholder body until the inventory lands: the screen shows nothing.
#include "inventory.h"

void process_item() {}

int weapon_script = 0;
int magic_script = 0;
