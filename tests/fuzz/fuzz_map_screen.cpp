// Screen records of "map.dat": the first, the ones around the file's end, one
// past the map editor's last and the numbers that name no record, each read
// into the current screen, ranked for placing and looked up for hardness.
#include <array>

#include "editor_screen.h"
#include "fuzz_world.h"
#include "hardness_tiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::start_world();
  fuzz::write_input("map.dat", fuzz::input(data, size));
  const int held = static_cast<int>(size / SCREEN_RECORD_SIZE);
  for (int num : {-1, 0, 1, held, held + 1, held + 2, SCREEN_MAX_RECORD + 32}) {
    cur_ed_screen = editor_screen{};
    if (load_screen_to("map.dat", num, &cur_ed_screen) != 0) continue;
    std::array<int, SCREEN_RANK_SIZE> rank{};
    screen_rank_editor_sprites(rank);
    for (int tile = 0; tile < SCREEN_TILE_ENTRIES; tile++) realhard(tile);
  }
  cur_ed_screen = editor_screen{};
  return 0;
}
