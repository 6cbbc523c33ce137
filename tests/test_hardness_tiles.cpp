// Tile hardness "hard.dat": its layout and size, identical re-saves, index
// truncation and the debug report of bad indices, where it is read from,
// short and damaged files, and the block a screen tile uses.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "editor_screen.h"
#include "hardness_tiles.h"
#include "log.h"
#include "world_fixture.h"

namespace {

namespace fs = std::filesystem;
using world_test::bytes_of;
using world_test::int_at;
using world_test::World;
using world_test::write_bytes;

// 800 blocks of 2608 bytes make 2086400, and 5344 indices of 4 bytes add 21376.
constexpr std::size_t HARD_DAT_SIZE = 2107776;
// 51 * 51 = 2601 cell bytes, the `used` byte at offset 2601, then six bytes of padding.
constexpr std::size_t BLOCK = 2608;
constexpr std::size_t INDICES_AT = 2086400;

// A table where every block and index holds recognisable values.
void fill_distinct_table() {
  for (int b = 0; b < HARD_BLOCKS; b++) {
    for (int x = 0; x < HARD_BLOCK_CELLS; x++)
      for (int y = 0; y < HARD_BLOCK_CELLS; y++) hmap.htile[b].hm[x][y] = static_cast<uint8_t>(b * 7 + x * 3 + y);
    // x and y carry different weights in the cell values, so swapped coordinates give another
    // byte: cell (1, 0) of block 0 is 3, cell (0, 1) is 1.
    hmap.htile[b].used = static_cast<char>(b % 5);
  }
  // Even tiles get a valid block number, odd ones a negative value, so a save and load must also
  // keep the sign.
  for (int t = 0; t < HARD_TILES; t++) hmap.btile_default[t] = static_cast<int16_t>(t % 2 == 0 ? t % 800 : -t);
}

// The table is 2 MB: cleared in place, never through a temporary.
void clear_table() {
  hmap.htile.fill(ts_block{});
  hmap.btile_default.fill(0);
}

// Runs `body` with stderr on a pseudo-terminal; returns what was drawn there.
std::string on_terminal(const std::function<void()>& body) {
  int master = -1;
  int slave = -1;
  // The returned text holds none of the messages a caller looks for, so the test fails and prints
  // it.
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "no terminal";
  std::string drawn;
  // Reads while `body` is still writing. A pseudo-terminal buffers only a little, so without a
  // reader a long output would block the writer for good.
  std::thread reader([&] {
    char buffer[4096];
    ssize_t got;
    while ((got = read(master, buffer, sizeof buffer)) > 0) drawn.append(buffer, static_cast<std::size_t>(got));
  });
  // Text buffered earlier has to go to the real stderr before the descriptor is switched.
  std::fflush(stderr);
  int saved = dup(STDERR_FILENO);
  dup2(slave, STDERR_FILENO);
  body();
  // Flushed before the switch back, or the last of the output would miss the terminal.
  std::fflush(stderr);
  // This also closes the copy of the slave held as stderr, leaving `slave` as the last open end.
  dup2(saved, STDERR_FILENO);
  close(saved);
  close(slave);  // the reader sees the end once the last slave end closes
  // `drawn` is filled by the thread through a reference, so it may be returned only after the
  // join.
  reader.join();
  close(master);
  return drawn;
}

TEST(HardDat, SavedFileHasTheLayout) {
  World world;
  fill_distinct_table();
  ASSERT_TRUE(save_hard());
  std::vector<uint8_t> file = bytes_of(world.questlet() / "hard.dat");
  ASSERT_EQ(file.size(), HARD_DAT_SIZE);
  for (int b : {0, 1, 417, 799}) {
    for (int x : {0, 1, 49, 50})
      for (int y : {0, 1, 49, 50}) EXPECT_EQ(file[b * BLOCK + 51 * x + y], hmap.htile[b].hm[x][y]) << b << " " << x << " " << y;
    // `used` follows directly after the 2601 cells.
    EXPECT_EQ(file[b * BLOCK + 2601], static_cast<uint8_t>(hmap.htile[b].used));
    for (int skip = 2602; skip < 2608; skip++) EXPECT_EQ(file[b * BLOCK + skip], 0);
  }
  // Odd entries are negative: index 5343 must read back as the 32-bit value -5343, with the sign
  // carried into the upper two bytes.
  for (int t : {0, 1, 2, 5343}) EXPECT_EQ(int_at(file, INDICES_AT + 4 * t), hmap.btile_default[t]) << "index " << t;
}

TEST(HardDat, ReadingAndSavingAgainGivesAnIdenticalFile) {
  World world;
  fill_distinct_table();
  ASSERT_TRUE(save_hard());
  std::vector<uint8_t> first = bytes_of(world.questlet() / "hard.dat");
  // Wiped so that the second save can only contain what load_hard() read.
  clear_table();
  load_hard();
  ASSERT_TRUE(save_hard());
  EXPECT_EQ(bytes_of(world.questlet() / "hard.dat"), first);
}

// Cell (x, y) of a block is its byte 51x + y.
TEST(HardDat, CellsAreStoredXMajor) {
  World world;
  std::vector<uint8_t> file(HARD_DAT_SIZE, 0);
  // Two mirrored cells with different values, at offsets 359 and 109 of block 3; a reader that
  // swapped x and y would exchange them.
  file[3 * BLOCK + 51 * 7 + 2] = 1;
  file[3 * BLOCK + 51 * 2 + 7] = 2;
  write_bytes(world.questlet() / "hard.dat", file);
  load_hard();
  EXPECT_EQ(hmap.htile[3].hm[7][2], 1);
  EXPECT_EQ(hmap.htile[3].hm[2][7], 2);
}

TEST(HardDat, IndicesAreHeldAs16BitsAndBadOnesReportedInDebugMode) {
  World world;
  std::vector<uint8_t> file(HARD_DAT_SIZE, 0);
  // Only the low 16 bits are held: 65535 becomes -1 and 0x10005 becomes 5. 800 fits and is kept,
  // although the last block is 799.
  world_test::put_int(file, INDICES_AT + 4 * 10, 65535);
  world_test::put_int(file, INDICES_AT + 4 * 11, 800);
  world_test::put_int(file, INDICES_AT + 4 * 12, 0x10005);
  write_bytes(world.questlet() / "hard.dat", file);

  load_hard();
  EXPECT_EQ(hmap.btile_default[10], -1);
  EXPECT_EQ(hmap.btile_default[11], 800);
  EXPECT_EQ(hmap.btile_default[12], 5);

  // Debug mode is on only around the load, so that a failing expectation cannot leave it set for
  // later tests.
  debug_mode = 1;
  std::string drawn = on_terminal(load_hard);
  debug_mode = 0;
  EXPECT_NE(drawn.find("Hard.dat squares: "), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("Hard.dat indices: "), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("Bad index detected"), std::string::npos) << drawn;

  // 800 alone is not flagged.
  world_test::put_int(file, INDICES_AT + 4 * 10, 0);
  // Index 12 still holds 0x10005, so this load shows that neither that value nor 800 brings up the
  // message.
  write_bytes(world.questlet() / "hard.dat", file);
  debug_mode = 1;
  drawn = on_terminal(load_hard);
  debug_mode = 0;
  EXPECT_NE(drawn.find("Hard.dat indices: "), std::string::npos) << drawn;
  EXPECT_EQ(drawn.find("Bad index detected"), std::string::npos) << drawn;
}

TEST(HardDat, NoBarsOutsideATerminalButALineEndOnStdout) {
  World world;
  write_bytes(world.questlet() / "hard.dat", std::vector<uint8_t>(HARD_DAT_SIZE, 0));
  debug_mode = 1;
  // Captured stderr goes to a file instead of a terminal, which is the condition under test.
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  load_hard();
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  debug_mode = 0;
  EXPECT_EQ(out, "\n");
  EXPECT_EQ(err.find("Hard.dat"), std::string::npos) << err;
}

TEST(HardDat, TheBaseGameFileServesAQuestletWithoutOne) {
  World world;
  std::vector<uint8_t> file(HARD_DAT_SIZE, 0);
  // Byte 0 is cell (0, 0) of block 0. The two files differ only there, 9 against 4, which tells
  // which of them was read.
  file[0] = 9;
  write_bytes(world.base() / "hard.dat", file);
  load_hard();
  EXPECT_EQ(hmap.htile[0].hm[0][0], 9);

  file[0] = 4;
  write_bytes(world.questlet() / "hard.dat", file);
  load_hard();
  EXPECT_EQ(hmap.htile[0].hm[0][0], 4) << "the Questlet's own file comes first";
}

TEST(HardDat, MissingFileLeavesAnEmptyTable) {
  World world;
  // Filled first, so that the zeros checked below must come from load_hard(): before it, cell (3,
  // 3) of block 5 is 47 and index 7 is -7.
  fill_distinct_table();
  harness::LogCapture log;
  testing::internal::CaptureStdout();
  load_hard();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(log.contains("😩 Did not find existing hard.dat, using empty data.")) << log.text();
  EXPECT_EQ(hmap.htile[5].hm[3][3], 0);
  EXPECT_EQ(hmap.btile_default[7], 0);
}

// Short files read what they hold (zeros beyond, with a warning); bytes
// past the written size are never used.
TEST(HardDat, ShortAndLongFilesReadWhatTheyHold) {
  // The second length ends inside the cells of block 400. The third ends two bytes into index 100,
  // which must then read as 0 and not as half a number.
  struct Case {
    std::size_t length;
    bool warned;
  } cases[] = {{0, true}, {BLOCK * 400 + 1000, true}, {INDICES_AT + 4 * 100 + 2, true},
               {HARD_DAT_SIZE, false}, {HARD_DAT_SIZE + 10624 + 77, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.length));
    World world;
    fill_distinct_table();
    ASSERT_TRUE(save_hard());
    // A copy of the expected table, on the heap because of its 2 MB.
    auto saved = std::make_unique<hardness>(hmap);
    std::vector<uint8_t> file = bytes_of(world.questlet() / "hard.dat");
    // Lengthened files are padded with 0x77 and not with zeros, so any use of the extra bytes
    // would show as a wrong value.
    file.resize(c.length, 0x77);
    write_bytes(world.questlet() / "hard.dat", file);
    harness::LogCapture log(SDL_LOG_PRIORITY_WARN);
    testing::internal::CaptureStdout();
    load_hard();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.contains("hard.dat is only"), c.warned) << log.text();
    for (int b = 0; b < HARD_BLOCKS; b++) {
      std::size_t at = b * BLOCK;
      for (int x = 0; x < HARD_BLOCK_CELLS; x++)
        for (int y = 0; y < HARD_BLOCK_CELLS; y++) {
          std::size_t byte = at + 51 * x + y;
          ASSERT_EQ(hmap.htile[b].hm[x][y], byte < c.length ? saved->htile[b].hm[x][y] : 0) << b;
        }
      // A block cut inside its cells keeps the cells that were read and loses only `used`, which
      // lies behind them.
      ASSERT_EQ(hmap.htile[b].used, at + 2601 < c.length ? saved->htile[b].used : 0) << b;
    }
    // An index counts only if all four of its bytes are present.
    for (int t = 0; t < HARD_TILES; t++)
      ASSERT_EQ(hmap.btile_default[t], INDICES_AT + 4 * t + 4 <= c.length ? saved->btile_default[t] : 0) << t;
  }
}

TEST(HardDat, FailedWriteKeepsTheOldFileAndReports) {
  World world;
  fill_distinct_table();
  ASSERT_TRUE(save_hard());
  std::vector<uint8_t> before = bytes_of(world.questlet() / "hard.dat");
  io_set_write_failure_hook([](const std::string&, IoWriteStep) { return true; });
  // With the table now empty, a write that got through would change the file and be noticed.
  clear_table();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(save_hard());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Couldn't save hard.dat: "), std::string::npos) << err;
  EXPECT_EQ(bytes_of(world.questlet() / "hard.dat"), before);
  // A failed save must leave no partly written file next to the old one.
  EXPECT_EQ(world_test::files_in(world.questlet()), std::vector<std::string>{"hard.dat"});
}

// realhard: `althard` above 0 wins, else the tile's default; anything
// outside the tables is block 0.
TEST(Realhard, GivesTheBlockATileUses) {
  clear_table();
  hmap.btile_default[130] = 42;
  hmap.btile_default[131] = -1;  // 65535 in the file
  hmap.btile_default[132] = 800;
  hmap.btile_default[5343] = 17;
  // An `althard` of 800 is above 0 and so still wins over the default of 42, but lies past the
  // last block and ends as block 0. -3 does not win, so the default applies.
  struct Case {
    int16_t tile;
    int16_t althard;
    int block;
  } cases[] = {{130, 5, 5},   {130, 0, 42},  {130, -3, 42}, {131, 0, 0},    {132, 0, 0},
               {5343, 0, 17}, {5344, 0, 0},  {-1, 0, 0},    {130, 799, 799}, {130, 800, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("tile " + std::to_string(c.tile) + " althard " + std::to_string(c.althard));
    cur_ed_screen = editor_screen{};
    cur_ed_screen.t[13] = {c.tile, c.althard};
    EXPECT_EQ(realhard(13), c.block);
  }
  cur_ed_screen.t[96] = {130, 0};
  EXPECT_EQ(realhard(96), 42) << "entry 96 exists";
  // 97 is the first index past the screen's entries; such positions must be refused before the
  // array is read.
  for (int outside : {-1, 97, 1 << 20}) EXPECT_EQ(realhard(outside), 0) << outside;
}

TEST(Realhard, OnlyValues101To199NameEditorSprites) {
  struct Case {
    int value;
    int sprite;
  } cases[] = {{0, 0}, {1, 0}, {100, 0}, {101, 1}, {150, 50}, {199, 99}, {200, 0}, {255, 0}, {-101, 0}};
  // The sprite is the value less 100, so 150 gives 50; 100 and 200 lie just outside the range and
  // give 0.
  for (const Case& c : cases) EXPECT_EQ(hardness_editor_sprite(c.value), c.sprite) << c.value;
}

TEST(HardDat, TruncationsAndMutationsReadWithoutFault) {
  World world;
  fill_distinct_table();
  ASSERT_TRUE(save_hard());
  std::vector<uint8_t> valid = bytes_of(world.questlet() / "hard.dat");
  fs::path file = world.questlet() / "hard.dat";
  harness::LogCapture quiet;
  testing::internal::CaptureStdout();
  // Cuts around block edges, inside the cells, and through the index table.
  std::vector<std::size_t> lengths = {0, 1, 2, 3, 7, HARD_DAT_SIZE - 1, HARD_DAT_SIZE, HARD_DAT_SIZE + 1};
  // `b` counts blocks from 1. The last pair, 799 * 2608 + 2607 = 2086399, ends one byte short of
  // the index table.
  for (std::size_t b : {1u, 2u, 3u, 399u, 400u, 798u, 799u, 800u})
    for (std::size_t in_block : {0u, 1u, 2u, 1300u, 2600u, 2601u, 2602u, 2607u}) lengths.push_back((b - 1) * BLOCK + in_block);
  // Every 37th index, cut right before it and after its first and third byte.
  for (std::size_t at = INDICES_AT; at < HARD_DAT_SIZE; at += 4 * 37)
    for (std::size_t within : {0u, 1u, 3u}) lengths.push_back(at + within);
  // Longest first, so each cut only shrinks the file (the first one grows it
  // by a byte of zero, past what is read).
  std::sort(lengths.rbegin(), lengths.rend());
  for (std::size_t length : lengths) {
    // Shrinking the file in place avoids writing 2 MB again for each length.
    fs::resize_file(file, length);
    load_hard();
    for (int t : {0, 13, 95}) {
      // Up to 5999, so some tiles lie past the 5344 defaults and must still give a valid block.
      cur_ed_screen.t[t].square_full_idx0 = static_cast<int16_t>(length % 6000);
      int block = realhard(t);
      ASSERT_TRUE(block >= 0 && block < HARD_BLOCKS);
    }
  }
  for (uint32_t seed = 0; seed < 10; seed++) {
    write_bytes(file, world_test::mutated(valid, seed, 5000));
    load_hard();
    for (int t = 0; t < SCREEN_TILE_ENTRIES; t++) {
      // At most 9 * 977 + 96 * 61 = 14649, which fits 16 bits and again goes beyond the table.
      cur_ed_screen.t[t].square_full_idx0 = static_cast<int16_t>(seed * 977 + t * 61);
      ASSERT_TRUE(realhard(t) >= 0 && realhard(t) < HARD_BLOCKS);
    }
  }
  testing::internal::GetCapturedStdout();
}

}  // namespace
