// A plain PluxC script ("name.c").
#include "fuzz_pluxc_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::load_pluxc_script(fuzz::input(data, size), ".c");
  return 0;
}
