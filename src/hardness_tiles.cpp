// Owns the tile hardness table `hmap` (800 blocks of 51 x 51 cells and the
// default block of every tile) and its file "hard.dat", and says which block
// a tile of the current screen uses. Never builds the screen's hardness map
// (the live screen does, from realhard and the blocks).
#include "hardness_tiles.h"

#include <SDL.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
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

// The blocks are read straight into the table, each one's cells and `used`
// byte where ts_block holds them and its skipped bytes into a scratch, then
// the default blocks: the 2 MB of blocks are copied once, by the read.
static_assert(sizeof(ts_block) == BLOCK_USED_AT + 1);
static constexpr std::size_t BLOCK_SKIPPED = BLOCK_SIZE - sizeof(ts_block);

// Bytes of the file read into `hmap.htile`, up to the end of the blocks.
static std::size_t read_blocks(int fd) {
  std::array<uint8_t, BLOCK_SKIPPED> skipped;
  std::array<iovec, 2 * HARD_BLOCKS> parts;
  for (std::size_t b = 0; b < HARD_BLOCKS; b++) {
    parts[2 * b] = {&hmap.htile[b], sizeof(ts_block)};
    parts[2 * b + 1] = {skipped.data(), skipped.size()};
  }
  std::size_t got = 0;
  std::size_t next = 0;
  while (next < parts.size()) {
    int count = static_cast<int>(std::min<std::size_t>(parts.size() - next, IOV_MAX));
    ssize_t n = preadv(fd, &parts[next], count, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
    for (auto left = static_cast<std::size_t>(n); left > 0;) {
      iovec& part = parts[next];
      std::size_t taken = std::min(left, part.iov_len);
      part.iov_base = static_cast<uint8_t*>(part.iov_base) + taken;
      part.iov_len -= taken;
      left -= taken;
      if (part.iov_len == 0) next++;
    }
  }
  return got;
}

// `got` bytes of the blocks were read; whatever the file lacks reads as zero.
static void clear_unread_blocks(std::size_t got) {
  for (std::size_t b = got / BLOCK_SIZE; b < HARD_BLOCKS; b++) {
    std::size_t kept = b == got / BLOCK_SIZE ? std::min(got % BLOCK_SIZE, sizeof(ts_block)) : 0;
    std::memset(reinterpret_cast<uint8_t*>(&hmap.htile[b]) + kept, 0, sizeof(ts_block) - kept);
  }
}

static void decode_indices(std::span<const uint8_t> indices) {
  enum { squares_bar, indices_bar };
  std::unique_ptr<ConsoleProgress> bars;
  if (debug_mode) {
    bars = std::make_unique<ConsoleProgress>(
        std::vector<ProgressBarStyle>{{"Hard.dat squares: ", HARD_BLOCKS, 80, ProgressColor::cyan, false},
                                      {"Hard.dat indices: ", HARD_TILES, 80, ProgressColor::green, false}});
    bars->mark_complete(squares_bar);
  }
  for (std::size_t t = 0; t < HARD_TILES; t++) {
    int16_t index = static_cast<int16_t>(lsb_int_at(indices, t * 4));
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
  FILE* in = open_hard_dat();
  if (in == nullptr) {
    hmap.htile.fill(ts_block{});
    hmap.btile_default.fill(0);
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "😩 Did not find existing hard.dat, using empty data.");
    return;
  }
  int fd = fileno(in);
  std::size_t got = read_blocks(fd);
  clear_unread_blocks(got);
  std::array<uint8_t, HARD_TILES * 4> indices;
  ssize_t read_indices = got == INDICES_AT ? pread(fd, indices.data(), indices.size(), INDICES_AT) : 0;
  std::size_t kept = read_indices > 0 ? static_cast<std::size_t>(read_indices) : 0;
  std::fclose(in);
  got += kept;
  if (got < HARD_DAT_SIZE)
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "😩 %s is only %zu bytes long; what it lacks reads as zero", HARD_DAT,
                got);
  decode_indices({indices.data(), kept});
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
