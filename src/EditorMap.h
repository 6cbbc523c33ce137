// The map index "plux.dat".
#pragma once

class EditorMap {
 public:
  // Placeholder until the map index is read.
  int load() { return 0; }
};
