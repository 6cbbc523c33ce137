// A "dir.ff" frame archive whose members are named as frames of prefix "f",
// loaded with each key rule and offset inheritance, then freed.
#include "fuzz_world.h"
#include "gfx_sprites.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::start_world(fuzz::Graphics::on);
  fuzz::write_input("fuzz/dir.ff", fuzz::input(data, size));
  constexpr int SEQUENCE = 10;
  for (int flags : {0, SPRITES_FLAG_BLACK_KEY | SPRITES_FLAG_INHERIT_OFFSETS, SPRITES_FLAG_ARCHIVE_NO_KEY}) {
    load_sprites("fuzz\\f", SEQUENCE, 0, 0, 0, {}, flags);
    free_seq(SEQUENCE);
  }
  return 0;
}
