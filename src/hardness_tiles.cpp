// Owns the tile hardness table `hmap` (800 blocks of 51 x 51 cells and the
// default block of every tile) and its file "hard.dat", and says which block
// a tile of the current screen uses. Never builds the screen's hardness map
// (the live screen does, from realhard and the blocks).
#include "hardness_tiles.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "editor_screen.h"
#include "io_util.h"
#include "log.h"
#include "paths.h"

hardness hmap;

static const char* const HARD_DAT = "hard.dat";

// "hard.dat": the blocks (cells x-major, `used`, 6 skipped bytes), then one
// int32 default block per tile. Readers ignore whatever follows.
static constexpr std::size_t BLOCK_SIZE = 2608;
static constexpr std::size_t BLOCK_USED_AT = sizeof ts_block::hm;
static constexpr std::size_t INDICES_AT = HARD_BLOCKS * BLOCK_SIZE;
static constexpr std::size_t HARD_DAT_SIZE = INDICES_AT + HARD_TILES * 4;
static_assert(BLOCK_USED_AT == 2601 && HARD_DAT_SIZE == 2107776);

// Indices above this, read as unsigned 16-bit, are reported in debug mode.
static constexpr unsigned HIGHEST_PLAUSIBLE_INDEX = 800;

static FILE* open_hard_dat() {
  FILE* in = paths_questletfile_fopen(HARD_DAT, "rb");
  return in != nullptr ? in : paths_fallbackfile_fopen(HARD_DAT, "rb");
}

static void decode_hard(std::span<const uint8_t> file) {
  enum { squares_bar, indices_bar };
  std::unique_ptr<ConsoleProgress> bars;
  if (debug_mode)
    bars = std::make_unique<ConsoleProgress>(std::vector<ProgressBarStyle>{
        {"Hard.dat squares: ", HARD_BLOCKS, 80, ProgressColor::cyan, false},
        {"Hard.dat indices: ", HARD_TILES, 80, ProgressColor::green, false}});
  for (std::size_t b = 0; b < HARD_BLOCKS; b++) {
    std::size_t at = b * BLOCK_SIZE;
    ts_block& block = hmap.htile[b];
    if (at < file.size()) {
      std::size_t cells = std::min(sizeof block.hm, file.size() - at);
      std::memcpy(block.hm, file.data() + at, cells);
    }
    if (at + BLOCK_USED_AT < file.size()) block.used = static_cast<char>(file[at + BLOCK_USED_AT]);
    if (bars) bars->tick(squares_bar);
  }
  if (bars) bars->mark_complete(squares_bar);
  for (std::size_t t = 0; t < HARD_TILES; t++) {
    int16_t index = static_cast<int16_t>(lsb_int_at(file, INDICES_AT + t * 4));
    hmap.btile_default[t] = index;
    if (!bars) continue;
    if (static_cast<uint16_t>(index) > HIGHEST_PLAUSIBLE_INDEX) {
      bars->set_color(indices_bar, ProgressColor::red);
      bars->set_postfix(indices_bar, "Bad index detected");
    }
    bars->tick(indices_bar);
  }
  if (bars) bars->mark_complete(indices_bar);
}

void load_hard() {
  hmap.htile.fill(ts_block{});
  hmap.btile_default.fill(0);
  FILE* in = open_hard_dat();
  if (in == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "😩 Did not find existing hard.dat, using empty data.");
    return;
  }
  auto bytes = std::make_unique_for_overwrite<uint8_t[]>(HARD_DAT_SIZE);
  std::size_t got = std::fread(bytes.get(), 1, HARD_DAT_SIZE, in);
  std::fclose(in);
  if (got < HARD_DAT_SIZE)
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "😩 %s is only %zu bytes long; what it lacks reads as zero", HARD_DAT,
                got);
  decode_hard({bytes.get(), got});
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

bool save_hard() {
  static const uint8_t block_padding[BLOCK_SIZE - BLOCK_USED_AT - 1] = {};
  errno = 0;
  AtomicFile file;
  FILE* out = file.open(paths_questletfile(HARD_DAT));
  bool written = out != nullptr;
  if (written) {
    for (const ts_block& block : hmap.htile) {
      std::fwrite(block.hm, 1, sizeof block.hm, out);
      std::fputc(static_cast<uint8_t>(block.used), out);
      std::fwrite(block_padding, 1, sizeof block_padding, out);
    }
    for (int16_t index : hmap.btile_default) write_lsb_int(index, out);
    written = file.commit();
  }
  if (!written) {
    if (errno == 0) errno = EIO;
    std::perror("Couldn't save hard.dat");
  }
  return written;
}

static int block_or_zero(int block) { return block >= 0 && block < HARD_BLOCKS ? block : 0; }

int realhard(int tile) {
  if (tile < 0 || tile >= SCREEN_TILE_ENTRIES) return 0;
  const editor_screen_tilerefs& ref = cur_ed_screen.t[tile];
  if (ref.althard > 0) return block_or_zero(ref.althard);
  int t = ref.square_full_idx0;
  return t >= 0 && t < HARD_TILES ? block_or_zero(hmap.btile_default[t]) : 0;
}

int hardness_editor_sprite(int value) {
  constexpr int FIRST_SPRITE_VALUE = 100 + SCREEN_FIRST_SPRITE;
  constexpr int LAST_SPRITE_VALUE = 100 + SCREEN_LAST_SPRITE;
  return value >= FIRST_SPRITE_VALUE && value <= LAST_SPRITE_VALUE ? value - 100 : 0;
}
