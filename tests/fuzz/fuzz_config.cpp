// The configuration file "quodl.ini", named as the --conf option names it.
#include "app.h"
#include "fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::start_world();
  const fuzz::fs::path file = fuzz::game_dir().parent_path() / "quodl.ini";
  fuzz::write_input(file, fuzz::input(data, size));
  app_read_config(file.string());
  return 0;
}
