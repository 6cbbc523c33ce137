// A full-screen picture, copied onto the background and shown.
#include "fuzz_world.h"
#include "gfx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::start_world(fuzz::Graphics::on);
  fuzz::write_input("fuzz.bmp", fuzz::input(data, size));
  copy_bmp("fuzz.bmp");
  show_bmp("fuzz.bmp", 0);
  abort_this_flip = 0;
  return 0;
}
