// The map index "plux.dat": its layout, short and damaged files, where it is
// read from, atomic saving, and the checked accessors by map square.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "EditorMap.h"
#include "QuestLet.h"
#include "world_fixture.h"

namespace {

namespace fs = std::filesystem;
using world_test::bytes_of;
using world_test::int_at;
using world_test::World;
using world_test::write_bytes;

// The parts add up exactly: a 20-byte header, then three tables of 769 four-byte integers. 20 +
// 769 * 4 = 3096, 3096 + 3076 = 6172, and 6172 + 3076 = 9248, so no gap lies between tables.
constexpr std::size_t PLUX_DAT_SIZE = 9248;
constexpr std::size_t LOC_AT = 20;
constexpr std::size_t MUSIC_AT = 3096;
constexpr std::size_t INDOOR_AT = 6172;

// Every entry of every table gets its own value.
EditorMap distinct_map() {
  // loc runs from 1 up to 5377 and is never zero, music is wholly negative and indoor alternates
  // in sign. A swapped table, a shifted entry or a lost sign therefore shows up as a mismatch.
  EditorMap map("plux.dat", "map.dat");
  for (int i = 0; i < MAP_ENTRIES; i++) {
    map.loc[i] = i * 7 + 1;
    map.music[i] = -i - 1000;
    map.indoor[i] = i % 2 == 0 ? i : -i;
  }
  return map;
}

void expect_tables_equal(const EditorMap& expected, const EditorMap& got) {
  EXPECT_EQ(expected.loc, got.loc);
  EXPECT_EQ(expected.music, got.music);
  EXPECT_EQ(expected.indoor, got.indoor);
}

// The bytes are checked against offsets written down here before the file is loaded again. A round
// trip alone would still pass if save and load shared the same wrong layout.
TEST(PluxDat, SavedFileHasTheLayoutAndReadsBack) {
  World world;
  EditorMap saved = distinct_map();
  ASSERT_TRUE(saved.save());
  std::vector<uint8_t> file = bytes_of(world.questlet() / "plux.dat");
  ASSERT_EQ(file.size(), PLUX_DAT_SIZE);
  // The array's unset tail is zero-filled by the language, so the comparison covers the 13 padding
  // bytes too.
  const char header[20] = "Quoddle";
  EXPECT_EQ(0, std::memcmp(file.data(), header, sizeof header)) << "header is \"Quoddle\" and 13 NULs";
  for (int i = 0; i < MAP_ENTRIES; i++) {
    EXPECT_EQ(int_at(file, LOC_AT + 4 * i), saved.loc[i]) << "loc " << i;
    EXPECT_EQ(int_at(file, MUSIC_AT + 4 * i), saved.music[i]) << "music " << i;
    EXPECT_EQ(int_at(file, INDOOR_AT + 4 * i), saved.indoor[i]) << "indoor " << i;
  }
  EditorMap loaded("plux.dat", "map.dat");
  EXPECT_EQ(loaded.load(), 1);
  expect_tables_equal(saved, loaded);
}

TEST(PluxDat, AnyHeaderGivesTheSameTables) {
  World world;
  EditorMap saved = distinct_map();
  ASSERT_TRUE(saved.save());
  std::vector<uint8_t> file = bytes_of(world.questlet() / "plux.dat");
  // Overwrites just the 20 header bytes, with values from 0xA0 to 0xB3. The load must still return
  // 1, so the header is written but not checked on reading.
  for (int i = 0; i < 20; i++) file[i] = static_cast<uint8_t>(0xA0 + i);
  write_bytes(world.questlet() / "plux.dat", file);
  EditorMap loaded("plux.dat", "map.dat");
  EXPECT_EQ(loaded.load(), 1);
  expect_tables_equal(saved, loaded);
}

// A file of any length: entries wholly inside it are read, the rest is zero,
// and bytes past the tables are never used.
TEST(PluxDat, ShortAndLongFilesReadWhatTheyHold) {
  // The lengths sit on edges: nothing, a header one byte short, a header alone, one byte missing
  // from the last loc entry, one byte missing from the last indoor entry, and a file with 2240
  // bytes too many.
  for (std::size_t length : {0u, 19u, 20u, 3095u, 9247u, 11488u}) {
    SCOPED_TRACE("length " + std::to_string(length));
    World world;
    EditorMap saved = distinct_map();
    ASSERT_TRUE(saved.save());
    std::vector<uint8_t> file = bytes_of(world.questlet() / "plux.dat");
    // Cuts the file, or pads it with 0x5A. The padding is not zero, so reading it into a table
    // would be noticed.
    file.resize(length, 0x5A);
    write_bytes(world.questlet() / "plux.dat", file);

    harness::LogCapture log(SDL_LOG_PRIORITY_WARN);
    EditorMap loaded = distinct_map();  // stale values must not survive
    EXPECT_EQ(loaded.load(), 1);
    for (int i = 0; i < MAP_ENTRIES; i++) {
      // An entry counts only if all four of its bytes are present. At length 3095, loc[767] ends
      // at 3092 and keeps its value, while loc[768] would end at 3096 and reads as 0.
      auto expect = [&](std::size_t at, int32_t value) { return at + 4 * i + 4 <= length ? value : 0; };
      ASSERT_EQ(loaded.loc[i], expect(LOC_AT, saved.loc[i])) << "loc " << i;
      ASSERT_EQ(loaded.music[i], expect(MUSIC_AT, saved.music[i])) << "music " << i;
      ASSERT_EQ(loaded.indoor[i], expect(INDOOR_AT, saved.indoor[i])) << "indoor " << i;
    }
    bool short_file = length < PLUX_DAT_SIZE;
    // Checked both ways: a short file must be named with its length, and the overlong one must not
    // raise this message.
    EXPECT_EQ(log.contains("plux.dat is only " + std::to_string(length) + " bytes long"), short_file) << log.text();
  }
}

// A missing index is told apart from an empty one by the result: load gives 0 here but 1 for a
// file of length 0.
TEST(PluxDat, MissingFileChangesNothingAndTheBaseGameIsNotRead) {
  World world;
  {
    // The base game's index, written while the base game is the Questlet.
    ASSERT_TRUE(paths_init("test", world.root().c_str(), world.base().c_str()));
    ASSERT_TRUE(distinct_map().save());
    // Points the Questlet back at its own directory, which has no index, while the base game now
    // has a full one.
    ASSERT_TRUE(paths_init("test", world.root().c_str(), world.questlet().c_str()));
  }
  harness::LogCapture log;
  EditorMap map("plux.dat", "map.dat");
  map.loc[5] = 55;
  EXPECT_EQ(map.load(), 0);
  // Had the base game's file been read, loc[5] would be 36 and loc[6] would be 43.
  EXPECT_EQ(map.loc[5], 55);
  EXPECT_EQ(map.loc[6], 0);
  EXPECT_FALSE(log.contains("plux.dat")) << log.text();
}

TEST(PluxDat, FailedWriteKeepsTheOldFileAndReports) {
  World world;
  ASSERT_TRUE(distinct_map().save());
  std::vector<uint8_t> before = bytes_of(world.questlet() / "plux.dat");
  // The hook answers true at whichever step it is asked about, which makes the write fail.
  io_set_write_failure_hook([](const std::string&, IoWriteStep) { return true; });
  // This map has other contents than the saved one, so a write that got through would change the
  // bytes compared below.
  EditorMap changed("plux.dat", "map.dat");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(changed.save());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Cannot save plux.dat: "), std::string::npos) << err;
  EXPECT_EQ(bytes_of(world.questlet() / "plux.dat"), before);
  // The directory listing shows that the failed save leaves no extra file behind.
  EXPECT_EQ(world_test::files_in(world.questlet()), std::vector<std::string>{"plux.dat"});
}

TEST(PluxDat, NamesEscapingTheQuestletAreNeitherReadNorWritten) {
  World world;
  ASSERT_TRUE(distinct_map().save());
  // A complete index lies in the root directory, so if the name were followed there, loc[1] would
  // read 8 instead of 0.
  fs::copy_file(world.questlet() / "plux.dat", world.root() / "plux.dat");
  EditorMap escaping("../plux.dat", "map.dat");
  EXPECT_EQ(escaping.load(), 0);
  EXPECT_EQ(escaping.loc[1], 0);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(escaping.save());
  // Ends the capture begun above; the text of the message is deliberately not compared.
  testing::internal::GetCapturedStderr();
}

TEST(EditorMapValue, AdoptingAMapCopiesNamesAndTables) {
  EditorMap current("plux.dat", "map.dat");
  EditorMap adopted = distinct_map();
  // Both maps start with the same names, so these must differ for the assignment to prove that
  // names are copied.
  adopted.plux_dat = "other.dat";
  adopted.map_dat = "other-map.dat";
  current = adopted;
  EXPECT_EQ(current.plux_dat, "other.dat");
  EXPECT_EQ(current.map_dat, "other-map.dat");
  expect_tables_equal(adopted, current);
}

TEST(EditorMapValue, AccessorsTakeOnlyMapSquares) {
  EditorMap map = distinct_map();
  struct Case {
    int square;
    // Entry 0 exists in the tables but is no square: loc[0] holds 1 and music[0] holds -1000, yet
    // the accessors must give 0. For 1 << 30 the byte offset would be 2^32, which wraps to 0 in 32
    // bits.
    bool valid;
  } cases[] = {{1, true}, {768, true}, {0, false}, {769, false}, {-1, false}, {1 << 30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("square " + std::to_string(c.square));
    // The conditional indexes the table only for a valid square, so the test itself never reads
    // out of bounds.
    EXPECT_EQ(map.loc_at(c.square), c.valid ? map.loc[c.square] : 0);
    EXPECT_EQ(map.music_at(c.square), c.valid ? map.music[c.square] : 0);
    EXPECT_EQ(map.indoor_at(c.square), c.valid ? map.indoor[c.square] : 0);
  }
}

TEST(PluxDat, EveryTruncationAndMutationReadsWithoutFault) {
  World world;
  ASSERT_TRUE(distinct_map().save());
  std::vector<uint8_t> valid = bytes_of(world.questlet() / "plux.dat");
  fs::path file = world.questlet() / "plux.dat";
  harness::LogCapture quiet;
  // Shrinking the file byte by byte visits every truncation.
  for (std::size_t length = valid.size() + 1; length-- > 0;) {
    fs::resize_file(file, length);
    EditorMap map("plux.dat", "map.dat");
    EXPECT_EQ(map.load(), 1);
  }
  for (uint32_t seed = 0; seed < 50; seed++) {
    write_bytes(file, world_test::mutated(valid, seed, 64));
    EditorMap map("plux.dat", "map.dat");
    EXPECT_EQ(map.load(), 1);
    // Uses a possibly damaged value as a square number. Undamaged, loc[1] is 8 and loc_at(8) gives
    // 57; a value outside 1 to 768 must give 0 rather than index the table.
    EXPECT_EQ(map.loc_at(map.loc[1]), map.loc[1] >= 1 && map.loc[1] <= 768 ? map.loc[map.loc[1]] : 0);
  }
}

}  // namespace

// Works on the global Questlet without any file. Both names and one entry of each table are
// changed first, so unload has to reset them all for the checks to hold.
TEST(QuestletMap, UnloadingGivesBackTheFixedNamesAndNoScreens) {
  g_questlet.map = EditorMap("saved.dat", "saved-map.dat");
  g_questlet.map.loc[3] = 7;
  g_questlet.map.music[3] = 2;
  g_questlet.map.indoor[3] = 1;
  g_questlet.unload();
  EXPECT_EQ(g_questlet.map.plux_dat, "plux.dat");
  EXPECT_EQ(g_questlet.map.map_dat, "map.dat");
  EXPECT_EQ(g_questlet.map.loc_at(3), 0);
  EXPECT_EQ(g_questlet.map.music_at(3), 0);
  EXPECT_EQ(g_questlet.map.indoor_at(3), 0);
}
