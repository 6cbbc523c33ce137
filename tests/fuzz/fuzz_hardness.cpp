// The tile hardness file "hard.dat", and the blocks the current screen's
// tiles then use.
#include "editor_screen.h"
#include "fuzz_world.h"
#include "hardness_tiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::start_world();
  fuzz::write_input("hard.dat", fuzz::input(data, size));
  load_hard();
  // Tiles that name every tileset square, so each default block is looked up.
  for (int first = 0; first < HARD_TILES; first += SCREEN_TILE_ENTRIES) {
    for (int tile = 0; tile < SCREEN_TILE_ENTRIES; tile++)
      cur_ed_screen.t[tile].square_full_idx0 = static_cast<int16_t>((first + tile) % HARD_TILES);
    for (int tile = 0; tile < SCREEN_TILE_ENTRIES; tile++) realhard(tile);
  }
  cur_ed_screen = editor_screen{};
  return 0;
}
