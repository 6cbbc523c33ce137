// A loose sequence frame (BMP or PNG, told apart by its bytes) loaded with
// each key colour, then freed.
#include "fuzz_world.h"
#include "gfx_sprites.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::start_world(fuzz::Graphics::on);
  fuzz::write_input("fuzz/f01.bmp", fuzz::input(data, size));
  constexpr int SEQUENCE = 10;
  for (int flags : {0, SPRITES_FLAG_BLACK_KEY}) {
    load_sprites("fuzz\\f", SEQUENCE, 0, 0, 0, {}, flags);
    free_seq(SEQUENCE);
  }
  return 0;
}
