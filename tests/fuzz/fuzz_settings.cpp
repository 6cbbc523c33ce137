// The settings file "settings.plux", read into the record from the defaults.
#include <cstdlib>

#include "debug.h"
#include "fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::start_world();
  const fuzz::fs::path file = fuzz::fs::path(std::getenv("XDG_CONFIG_HOME")) / "plux" / "settings.plux";
  fuzz::write_input(file, fuzz::input(data, size));
  dbg = debugsettings{};
  debug_load_settings();
  debug_settings_image(dbg);
  dbg = debugsettings{};
  return 0;
}
