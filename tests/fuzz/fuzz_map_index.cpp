// The map index "plux.dat": any file fills the three tables or is refused.
#include "EditorMap.h"
#include "fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::start_world();
  fuzz::write_input("plux.dat", fuzz::input(data, size));
  EditorMap map("plux.dat", "map.dat");
  map.load();
  return 0;
}
