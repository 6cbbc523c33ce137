// Map screen records of "map.dat": every field at its offset, reading back,
// record numbers, short files, atomic patching, the depth order of a
// screen's sprites and the checked sprite accessor.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <string>

#include "editor_screen.h"
#include "world_fixture.h"

namespace {

namespace fs = std::filesystem;
using world_test::bytes_of;
using world_test::int_at;
using world_test::World;
using world_test::write_bytes;

// A record is 31280 bytes. Tiles start at 20 and are 80 bytes apart, sprites start at 8020 and are
// 220 bytes apart, and 101 sprites end at 8020 + 22220 = 30240, where the script name begins.
constexpr std::size_t RECORD = 31280;
constexpr std::size_t TILES_AT = 20;
constexpr std::size_t SPRITES_AT = 8020;
constexpr std::size_t SPRITE = 220;
constexpr std::size_t SCREEN_SCRIPT_AT = 30240;

// Ties a field's name and its offset within a sprite record to a function that reaches it. One
// table then serves filling, comparing and checking bytes, so a new integer field needs only one
// more row.
struct IntField {
  const char* name;
  std::size_t offset;
  // Returns a reference so the same function can read and write. It takes a non-const sprite,
  // which is why the code below copies sprites out of const screens before reading them.
  int& (*field)(editor_sprite&);
};

// The lambda captures nothing and so converts to a plain function pointer. Spelling the member out
// in its body also lets nested ones such as alt.left work, and the stringized name labels
// failures.
#define FIELD(member, offset)                                           \
  {                                                                     \
#member, offset, [](editor_sprite & s) -> int& { return s.member; } \
  }
// The four-byte integers only. The gaps at 24 and 40 belong to the active byte and the 14-byte
// script, which are handled separately; the remaining gaps are areas that must be written as zero.
const IntField SPRITE_FIELDS[] = {
    FIELD(x, 0),
    FIELD(y, 4),
    FIELD(seq, 8),
    FIELD(frame, 12),
    FIELD(type, 16),
    FIELD(size, 20),
    FIELD(rotation, 28),
    FIELD(special, 32),
    FIELD(brain, 36),
    FIELD(speed, 92),
    FIELD(base_walk, 96),
    FIELD(base_idle, 100),
    FIELD(base_attack, 104),
    FIELD(base_hit, 108),
    FIELD(timing, 112),
    FIELD(que, 116),
    FIELD(hard, 120),
    FIELD(alt.left, 124),
    FIELD(alt.top, 128),
    FIELD(alt.right, 132),
    FIELD(alt.bottom, 136),
    FIELD(is_warp, 140),
    FIELD(warp_map, 144),
    FIELD(warp_x, 148),
    FIELD(warp_y, 152),
    FIELD(parm_seq, 156),
    FIELD(base_die, 160),
    FIELD(gold, 164),
    FIELD(hitpoints, 168),
    FIELD(strength, 172),
    FIELD(defense, 176),
    FIELD(exp, 180),
    FIELD(sound, 184),
    FIELD(vision, 188),
    FIELD(nohit, 192),
    FIELD(touch_damage, 196),
};
#undef FIELD

// A screen where every field holds its own value.
editor_screen distinct_screen() {
  editor_screen screen;
  for (int i = 0; i < SCREEN_TILE_ENTRIES; i++) {
    // Kept within 16 bits and starting at -900, so that negative tile numbers are part of the
    // ordinary round trip.
    screen.t[i].square_full_idx0 = static_cast<int16_t>(i * 53 - 900);
    screen.t[i].althard = static_cast<int16_t>(-i * 3 + 7);
  }
  for (int s = 0; s < SCREEN_SPRITE_ENTRIES; s++) {
    editor_sprite& sprite = screen.sprite[s];
    int n = 0;
    // Sprites are 1000 apart and there are fewer than 1000 fields, so no two values meet. Sprite 2
    // starts with x = -48000, y = -47999; sprite 50 starts with x = 0.
    for (const IntField& f : SPRITE_FIELDS) f.field(sprite) = s * 1000 + n++ - 50000;
    // Takes the values 0, 1 and 2, so a reader or writer that reduced the byte to a yes or no
    // would fail.
    sprite.active = static_cast<char>(s % 3);
    std::snprintf(sprite.script, sizeof sprite.script, "spr%d", s % 1000);
  }
  // Twenty characters and the NUL fill the 21-byte name completely.
  std::strcpy(screen.script, "screen-script-20char");
  return screen;
}

// The ASSERT macros return from this helper only; a test calling it goes on after a mismatch.
// Names are compared up to their NUL, so bytes behind it do not matter.
void expect_screens_equal(const editor_screen& a, const editor_screen& b) {
  for (int i = 0; i < SCREEN_TILE_ENTRIES; i++) {
    ASSERT_EQ(a.t[i].square_full_idx0, b.t[i].square_full_idx0) << "tile " << i;
    ASSERT_EQ(a.t[i].althard, b.t[i].althard) << "tile " << i;
  }
  for (int s = 0; s < SCREEN_SPRITE_ENTRIES; s++) {
    editor_sprite x = a.sprite[s];
    editor_sprite y = b.sprite[s];
    for (const IntField& f : SPRITE_FIELDS) ASSERT_EQ(f.field(x), f.field(y)) << "sprite " << s << " " << f.name;
    ASSERT_EQ(x.active, y.active) << "sprite " << s;
    ASSERT_STREQ(x.script, y.script) << "sprite " << s;
  }
  EXPECT_STREQ(a.script, b.script);
}

// An existing screen file of `records` zeroed records.
void make_map_dat(const World& world, int records) {
  write_bytes(world.questlet() / "map.dat", std::vector<uint8_t>(records * RECORD, 0));
}

// save_screen writes the global cur_ed_screen, so the tests fill that first. Record numbers count
// from 1: record n starts at (n - 1) * 31280, and saving record 2 here makes a one-record file
// grow to two.
TEST(MapDat, EveryFieldLiesAtItsOffsetAndReadsBack) {
  World world;
  make_map_dat(world, 1);
  cur_ed_screen = distinct_screen();
  save_screen("map.dat", 2);
  std::vector<uint8_t> file = bytes_of(world.questlet() / "map.dat");
  ASSERT_EQ(file.size(), 2 * RECORD);
  const uint8_t* record = file.data() + RECORD;
  // A copy of record 2 alone, so that the offsets used below count from the start of the record.
  std::vector<uint8_t> r(record, record + RECORD);
  EXPECT_EQ(0, std::memcmp(record, "Quoddle\0\0\0\0\0\0\0\0\0\0\0\0\0", 20));
  for (int i = 0; i < SCREEN_TILE_ENTRIES; i++) {
    EXPECT_EQ(int_at(r, TILES_AT + 80 * i), cur_ed_screen.t[i].square_full_idx0) << "tile " << i;
    // Within a tile's 80 bytes, the number is at 0 and althard at 8, each widened from 16 bits in
    // memory to 32 in the file.
    EXPECT_EQ(int_at(r, TILES_AT + 80 * i + 8), cur_ed_screen.t[i].althard) << "tile " << i;
  }
  for (int s = 0; s < SCREEN_SPRITE_ENTRIES; s++) {
    std::size_t at = SPRITES_AT + SPRITE * s;
    editor_sprite sprite = cur_ed_screen.sprite[s];
    for (const IntField& f : SPRITE_FIELDS)
      EXPECT_EQ(int_at(r, at + f.offset), f.field(sprite)) << "sprite " << s << " " << f.name;
    EXPECT_EQ(r[at + 24], static_cast<uint8_t>(sprite.active)) << "sprite " << s;
    EXPECT_EQ(0, std::memcmp(&r[at + 40], sprite.script, 14)) << "sprite " << s;
  }
  EXPECT_EQ(0, std::memcmp(&r[SCREEN_SCRIPT_AT], cur_ed_screen.script, 21));

  // Skipped areas are written as zeros.
  std::vector<std::pair<std::size_t, std::size_t>> skips = {{7780, 240}, {30261, 1019}};
  for (int i = 0; i < SCREEN_TILE_ENTRIES; i++) {
    skips.push_back({TILES_AT + 80 * i + 4, 4});
    skips.push_back({TILES_AT + 80 * i + 12, 68});
  }
  for (int s = 0; s < SCREEN_SPRITE_ENTRIES; s++) {
    skips.push_back({SPRITES_AT + SPRITE * s + 25, 3});
    // In a sprite, 25 to 27 follow the active byte, 54 to 91 follow the script, and 200 to 219
    // follow the last integer.
    skips.push_back({SPRITES_AT + SPRITE * s + 54, 38});
    skips.push_back({SPRITES_AT + SPRITE * s + 200, 20});
  }
  for (auto [at, size] : skips)
    for (std::size_t i = 0; i < size; i++) ASSERT_EQ(r[at + i], 0) << "skipped byte " << at + i;

  editor_screen loaded;
  // Reading back comes last, after the bytes are known to be right, so a matching error in reader
  // and writer cannot hide.
  ASSERT_EQ(load_screen_to("map.dat", 2, &loaded), 0);
  expect_screens_equal(cur_ed_screen, loaded);
}

// Guards against counting records from 0, which would put this screen at byte 31280. The unchanged
// size and the zero in record 2 also show that a save patches one record and leaves its neighbour
// alone.
TEST(MapDat, RecordOneStartsTheFile) {
  World world;
  make_map_dat(world, 2);
  cur_ed_screen = distinct_screen();
  save_screen("map.dat", 1);
  std::vector<uint8_t> file = bytes_of(world.questlet() / "map.dat");
  ASSERT_EQ(file.size(), 2 * RECORD);
  // The first tile holds -900, so a record left at zero would not pass.
  EXPECT_EQ(int_at(file, TILES_AT), cur_ed_screen.t[0].square_full_idx0);
  EXPECT_EQ(int_at(file, RECORD + TILES_AT), 0) << "record 2 untouched";
}

// Starting from an empty file, record 3 begins at byte 62560. The two records before it have to be
// filled with zeros for the offset to hold.
TEST(MapDat, ARecordPastTheEndExtendsTheFileWithZeros) {
  World world;
  make_map_dat(world, 0);
  cur_ed_screen = distinct_screen();
  save_screen("map.dat", 3);
  std::vector<uint8_t> file = bytes_of(world.questlet() / "map.dat");
  ASSERT_EQ(file.size(), 3 * RECORD);
  for (std::size_t i = 0; i < 2 * RECORD; i++) ASSERT_EQ(file[i], 0) << "byte " << i;
  editor_screen loaded;
  ASSERT_EQ(load_screen_to("map.dat", 3, &loaded), 0);
  expect_screens_equal(cur_ed_screen, loaded);
}

// A 16-bit -1 must be sign-extended when stored in 32 bits; widened as unsigned, it would appear
// in the file as 65535.
TEST(MapDat, NegativeTileNumbersKeepTheirSign) {
  World world;
  make_map_dat(world, 1);
  cur_ed_screen = editor_screen{};
  cur_ed_screen.t[5].square_full_idx0 = -1;
  cur_ed_screen.t[5].althard = -1;
  save_screen("map.dat", 1);
  std::vector<uint8_t> file = bytes_of(world.questlet() / "map.dat");
  EXPECT_EQ(int_at(file, TILES_AT + 5 * 80), -1);
  editor_screen loaded;
  ASSERT_EQ(load_screen_to("map.dat", 1, &loaded), 0);
  EXPECT_EQ(loaded.t[5].square_full_idx0, -1);
  EXPECT_EQ(loaded.t[5].althard, -1);
}

// Reading keeps the low 16 bits and takes them as signed: 0x12345 becomes 0x2345, and 65535, which
// is 0xFFFF, becomes -1.
TEST(MapDat, Int32TileValuesAreTruncatedTo16Bits) {
  World world;
  make_map_dat(world, 1);
  std::vector<uint8_t> file = bytes_of(world.questlet() / "map.dat");
  world_test::put_int(file, TILES_AT, 0x12345);
  world_test::put_int(file, TILES_AT + 8, 65535);
  write_bytes(world.questlet() / "map.dat", file);
  editor_screen loaded;
  ASSERT_EQ(load_screen_to("map.dat", 1, &loaded), 0);
  EXPECT_EQ(loaded.t[0].square_full_idx0, 0x2345);
  EXPECT_EQ(loaded.t[0].althard, -1);
}

TEST(MapDat, NamesAreNulPaddedAndTheirLastByteForcedToNul) {
  World world;
  make_map_dat(world, 1);
  cur_ed_screen = editor_screen{};
  editor_sprite& sprite = cur_ed_screen.sprite[1];
  std::memcpy(sprite.script, "abcdefghijklmn", 14);  // 14 bytes, no NUL
  // Bytes after the NUL stand for leftovers in memory. The writer must stop at the NUL and pad
  // with zeros, or they would end up in the file.
  std::memcpy(cur_ed_screen.sprite[2].script, "ab\0stale-bytes", 14);
  std::memcpy(cur_ed_screen.script, "room\0stale-stale-stal", 21);
  save_screen("map.dat", 1);
  std::vector<uint8_t> file = bytes_of(world.questlet() / "map.dat");
  // A name without a NUL is written with all 14 of its bytes; the last one is given up only on
  // reading, which leaves the 13 characters checked below.
  EXPECT_EQ(0, std::memcmp(&file[SPRITES_AT + SPRITE + 40], "abcdefghijklmn", 14));
  EXPECT_EQ(0, std::memcmp(&file[SPRITES_AT + 2 * SPRITE + 40], "ab\0\0\0\0\0\0\0\0\0\0\0\0", 14));
  EXPECT_EQ(0, std::memcmp(&file[SCREEN_SCRIPT_AT], "room\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 21));
  editor_screen loaded;
  ASSERT_EQ(load_screen_to("map.dat", 1, &loaded), 0);
  EXPECT_STREQ(loaded.sprite[1].script, "abcdefghijklm");
  EXPECT_STREQ(loaded.sprite[2].script, "ab");
  EXPECT_STREQ(loaded.script, "room");

  // A stored 21-byte screen name reads as its first 20 bytes.
  std::memset(&file[SCREEN_SCRIPT_AT], 'z', 21);
  // Puts the altered bytes back, so the reader meets a name that has no NUL of its own.
  write_bytes(world.questlet() / "map.dat", file);
  ASSERT_EQ(load_screen_to("map.dat", 1, &loaded), 0);
  EXPECT_EQ(std::string(loaded.script), std::string(20, 'z'));
}

// Record numbers below 1 name no record: saving one writes nothing but logs
// both lines; reading refuses it.
TEST(MapDat, RecordNumbersBelowOneAreRefused) {
  // INT_MIN is the hard case: computing num - 1 as an int before the range check would overflow.
  for (int num : {0, -1, INT_MIN}) {
    SCOPED_TRACE("record " + std::to_string(num));
    World world;
    make_map_dat(world, 1);
    cur_ed_screen = distinct_screen();
    std::vector<uint8_t> before = bytes_of(world.questlet() / "map.dat");
    // The "Done" line is expected even though the save returns false, unlike a save that fails on
    // a missing file or in writing, where that line must be absent.
    harness::LogCapture log;
    EXPECT_FALSE(save_screen("map.dat", num));
    EXPECT_TRUE(log.contains("💾 Saving screen data.."));
    EXPECT_TRUE(log.contains("💾 Done saving screen data..")) << log.text();
    EXPECT_EQ(bytes_of(world.questlet() / "map.dat"), before);

    log.clear();
    editor_screen screen = distinct_screen();
    EXPECT_EQ(load_screen_to("map.dat", num, &screen), -1);
    EXPECT_TRUE(log.contains("😱 Screen record " + std::to_string(num) + " of map.dat is below 1")) << log.text();
    // A refused read must leave the caller's screen as it was, not clear it.
    expect_screens_equal(distinct_screen(), screen);
  }
}

// The map index may point a square at any record: records past 768 read
// and save as the others do, at offsets far past 2^31 bytes as well, and a
// record past the end of the file reads as a zeroed screen.
TEST(MapDat, RecordsPastTheMapSquaresLoadAndSave) {
  World world;
  make_map_dat(world, 800);
  fs::path file = world.questlet() / "map.dat";
  cur_ed_screen = distinct_screen();
  ASSERT_TRUE(save_screen("map.dat", 800));
  EXPECT_EQ(fs::file_size(file), 800 * RECORD);
  editor_screen loaded;
  ASSERT_EQ(load_screen_to("map.dat", 800, &loaded), 0);
  expect_screens_equal(distinct_screen(), loaded);

  // Leaves a gap of 99 records between 800 and 900, which the loop below samples at 850.
  ASSERT_TRUE(save_screen("map.dat", 900));
  EXPECT_EQ(fs::file_size(file), 900 * RECORD) << "a record past the end extends the file";
  harness::LogCapture quiet;
  // 850 lies in the gap, 901 is the first record past the end. Record 70000 starts at 69999 *
  // 31280 = 2189568720, just over 2^31, and INT_MAX needs a 64-bit offset by far.
  for (int num : {850, 901, 70000, INT_MAX}) {
    SCOPED_TRACE("record " + std::to_string(num));
    // Refilled on each pass, so the zeros compared below must come from the read and not from an
    // earlier one.
    loaded = distinct_screen();
    ASSERT_EQ(load_screen_to("map.dat", num, &loaded), 0);
    expect_screens_equal(editor_screen{}, loaded);
  }
  // The reads past the end must not have disturbed the file or later reads of real records.
  ASSERT_EQ(load_screen_to("map.dat", 900, &loaded), 0);
  expect_screens_equal(distinct_screen(), loaded);
}

TEST(MapDat, MissingFileIsNeitherReadNorCreated) {
  World world;
  write_bytes(world.base() / "map.dat", std::vector<uint8_t>(RECORD, 0));  // never a fallback
  harness::LogCapture log;
  editor_screen screen = distinct_screen();
  EXPECT_EQ(load_screen_to("map.dat", 1, &screen), -1);
  EXPECT_TRUE(log.contains("😱 Cannot find map.dat file!!!")) << log.text();
  // A read that returns -1 does not touch the screen, in contrast to a record past the end, which
  // returns 0 and clears it.
  expect_screens_equal(distinct_screen(), screen);

  log.clear();
  testing::internal::CaptureStderr();
  // Patching needs an existing file: the save reports on stderr and must not create one holding a
  // single record.
  save_screen("map.dat", 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Cannot save screen: "), std::string::npos) << err;
  EXPECT_FALSE(log.contains("💾 Done saving screen data.."));
  EXPECT_FALSE(fs::exists(world.questlet() / "map.dat"));
}

TEST(MapDat, FailedWriteKeepsTheOldFileAndReports) {
  World world;
  make_map_dat(world, 2);
  std::vector<uint8_t> before = bytes_of(world.questlet() / "map.dat");
  // Makes the write fail, so the old bytes can survive only if the new content does not go
  // straight into map.dat.
  io_set_write_failure_hook([](const std::string&, IoWriteStep) { return true; });
  cur_ed_screen = distinct_screen();
  harness::LogCapture log;
  testing::internal::CaptureStderr();
  save_screen("map.dat", 2);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Cannot save screen: "), std::string::npos) << err;
  EXPECT_FALSE(log.contains("💾 Done saving screen data.."));
  EXPECT_EQ(bytes_of(world.questlet() / "map.dat"), before);
  // Nothing but map.dat may remain in the directory, so a failed save has to clear up after
  // itself.
  EXPECT_EQ(world_test::files_in(world.questlet()), std::vector<std::string>{"map.dat"});
}

// A file that ends inside sprite 50 of record 2: what it holds is read, the
// rest is zero (so the later sprites are inactive), with a warning.
TEST(MapDat, ARecordCutShortReadsAsZerosBeyondTheCut) {
  World world;
  make_map_dat(world, 1);
  cur_ed_screen = distinct_screen();
  save_screen("map.dat", 2);
  // 8020 + 50 * 220 + 100 = 19120 bytes of the record remain, and the whole file is 31280 + 19120
  // = 50400 bytes long.
  std::size_t cut = SPRITES_AT + 50 * SPRITE + 100;  // inside sprite 50, after `timing`
  std::vector<uint8_t> file = bytes_of(world.questlet() / "map.dat");
  file.resize(RECORD + cut);
  write_bytes(world.questlet() / "map.dat", file);

  harness::LogCapture log(SDL_LOG_PRIORITY_WARN);
  // Starts from a filled screen, so values left from before would show where zeros are due.
  editor_screen loaded = distinct_screen();
  ASSERT_EQ(load_screen_to("map.dat", 2, &loaded), 0);
  // The count in the warning is what the record holds, 19120, and not the length of the file.
  EXPECT_TRUE(log.contains("map.dat holds only " + std::to_string(cut))) << log.text();
  for (int s = 0; s < 50; s++) EXPECT_EQ(loaded.sprite[s].x, cur_ed_screen.sprite[s].x) << "sprite " << s;
  editor_sprite cut_sprite = loaded.sprite[50];
  editor_sprite saved_sprite = cur_ed_screen.sprite[50];
  // The same rule as for the map index: a field counts only if it is whole. base_walk at 96 ends
  // at 100 and is kept, while base_idle at 100 is the first integer to read as 0.
  for (const IntField& f : SPRITE_FIELDS)
    EXPECT_EQ(f.field(cut_sprite), f.offset + 4 <= 100 ? f.field(saved_sprite) : 0) << f.name;
  for (int s = 51; s < SCREEN_SPRITE_ENTRIES; s++) {
    EXPECT_EQ(loaded.sprite[s].active, 0) << "sprite " << s;
    EXPECT_EQ(loaded.sprite[s].x, 0) << "sprite " << s;
    EXPECT_STREQ(loaded.sprite[s].script, "") << "sprite " << s;
  }
  EXPECT_STREQ(loaded.script, "");

  // Wholly past the end: a zeroed screen, still 0.
  log.clear();
  loaded = distinct_screen();
  // Record 5 would start at 125120, beyond the 50400 bytes of the file, so none of it is held.
  ASSERT_EQ(load_screen_to("map.dat", 5, &loaded), 0);
  expect_screens_equal(editor_screen{}, loaded);
  EXPECT_TRUE(log.contains("map.dat holds only 0")) << log.text();
}

TEST(MapDat, EveryTruncationAndMutationReadsWithoutFault) {
  World world;
  make_map_dat(world, 0);
  cur_ed_screen = distinct_screen();
  save_screen("map.dat", 1);
  std::vector<uint8_t> valid = bytes_of(world.questlet() / "map.dat");
  fs::path file = world.questlet() / "map.dat";
  harness::LogCapture quiet;
  // Shrinking the file byte by byte visits every truncation.
  for (std::size_t length = valid.size() + 1; length-- > 0;) {
    fs::resize_file(file, length);
    editor_screen screen;
    ASSERT_EQ(load_screen_to("map.dat", 1, &screen), 0);
    for (int s = SCREEN_FIRST_SPRITE; s <= SCREEN_LAST_SPRITE; s++)
      ASSERT_LT(std::strlen(screen.sprite[s].script), 14u);
  }
  for (uint32_t seed = 0; seed < 50; seed++) {
    write_bytes(file, world_test::mutated(valid, seed, 500));
    editor_screen screen;
    ASSERT_EQ(load_screen_to("map.dat", 1, &screen), 0);
    // Damage may overwrite the terminator in the file, so the length stays below 21 only because
    // the reader sets the last byte itself.
    ASSERT_LT(std::strlen(screen.script), 21u);
  }
}

// The screen file stays open between reads; every read must still see the
// file that the name stands for at that moment.
TEST(MapDat, EachReadSeesTheFileTheNameStandsForThen) {
  World world;
  make_map_dat(world, 2);
  fs::path file = world.questlet() / "map.dat";
  cur_ed_screen = distinct_screen();
  // Created with zeros first because save_screen cannot make a file; record 2 is then patched to
  // hold the filled screen.
  write_bytes(world.questlet() / "other.dat", std::vector<uint8_t>(2 * RECORD, 0));
  ASSERT_TRUE(save_screen("other.dat", 2));
  editor_screen screen = distinct_screen();
  // Reads map.dat before anything happens to it, so that it is already open when it is replaced
  // below.
  ASSERT_EQ(load_screen_to("map.dat", 2, &screen), 0);
  expect_screens_equal(editor_screen{}, screen);

  // Replaced by another file renamed over it, as outside tools do.
  fs::rename(world.questlet() / "other.dat", file);
  // Cleared so that the filled screen can come only from the new file. A handle kept from before
  // the rename would still reach the old one, with its zeros.
  screen = editor_screen{};
  ASSERT_EQ(load_screen_to("map.dat", 2, &screen), 0);
  expect_screens_equal(distinct_screen(), screen);

  // Written over in place.
  write_bytes(file, std::vector<uint8_t>(2 * RECORD, 0));
  // Name and length are the same as before and only the content differs, so neither may be taken
  // as a sign that nothing has changed.
  ASSERT_EQ(load_screen_to("map.dat", 2, &screen), 0);
  expect_screens_equal(editor_screen{}, screen);

  // Saved through the engine's own writer.
  ASSERT_EQ(load_screen_to("map.dat", 1, &screen), 0);
  // Record 1 was read just before, so the file is open when the save changes it; the next read
  // must find the saved record.
  ASSERT_TRUE(save_screen("map.dat", 2));
  ASSERT_EQ(load_screen_to("map.dat", 2, &screen), 0);
  expect_screens_equal(distinct_screen(), screen);

  // Removed: missing, and the screen is left as it was.
  fs::remove(file);
  harness::LogCapture log;
  screen = distinct_screen();
  // On POSIX systems an open handle still reads a deleted file, so the reader has to look the name
  // up again to notice that it is gone.
  EXPECT_EQ(load_screen_to("map.dat", 2, &screen), -1);
  EXPECT_TRUE(log.contains("😱 Cannot find map.dat file!!!")) << log.text();
  expect_screens_equal(distinct_screen(), screen);

  // Made again under the same name.
  make_map_dat(world, 2);
  // Having been missing must not be remembered either: the file made anew is found and read.
  ASSERT_EQ(load_screen_to("map.dat", 2, &screen), 0);
  expect_screens_equal(editor_screen{}, screen);
}

TEST(MapDat, ReadsOfTwoScreenFilesAndTwoQuestletsStayApart) {
  editor_screen screen;
  {
    World world;
    make_map_dat(world, 1);
    cur_ed_screen = distinct_screen();
    write_bytes(world.questlet() / "other.dat", std::vector<uint8_t>(RECORD, 0));
    ASSERT_TRUE(save_screen("other.dat", 1));
    // Repeated so that later turns come back to a file already read. Were the open file not
    // matched to its name, one screen would show up in place of the other.
    for (int turn = 0; turn < 3; turn++) {
      ASSERT_EQ(load_screen_to("map.dat", 1, &screen), 0);
      expect_screens_equal(editor_screen{}, screen);
      ASSERT_EQ(load_screen_to("other.dat", 1, &screen), 0);
      expect_screens_equal(distinct_screen(), screen);
    }
  }
  // Another Questlet's file of the same name.
  World world;
  cur_ed_screen = distinct_screen();
  make_map_dat(world, 1);
  ASSERT_TRUE(save_screen("map.dat", 1));
  screen = editor_screen{};
  // In the first Questlet, map.dat held zeros; here it holds the filled screen. A file kept open
  // from there would give a cleared screen.
  ASSERT_EQ(load_screen_to("map.dat", 1, &screen), 0);
  expect_screens_equal(distinct_screen(), screen);
}

// Slots 0 and 100 exist in the array but are not placed sprites, so they give a null pointer just
// as numbers outside the array do.
TEST(EditorScreen, SpriteAccessorTakesOnlyPlacedSprites) {
  editor_screen screen;
  for (int num : {0, 100, -1, 101, 1 << 30}) EXPECT_EQ(screen.sprite_at(num), nullptr) << num;
  EXPECT_EQ(screen.sprite_at(1), &screen.sprite[1]);
  EXPECT_EQ(screen.sprite_at(99), &screen.sprite[99]);
}

// Placing order: active sprites 1..99 by `que`, else `y`, the lower number
// first among equals; keys of 22000 or more are never ranked.
TEST(EditorScreen, SpritesAreRankedByDepthKey) {
  struct Sprite {
    int num;
    int y;
    int que;
    bool active;
  };
  // order lists the expected sprite numbers from the front of the ranking. With que 300 against a
  // y of 200, sprite 2 comes first; a que of 0 means that y is used. Keys -40, -5 and 10 give the
  // order 2, 3, 1.
  struct Case {
    const char* what;
    std::vector<Sprite> sprites;
    std::vector<int> order;
  } cases[] = {
      {"equal y: lower number first", {{7, 100, 0, true}, {3, 100, 0, true}}, {3, 7}},
      {"que replaces y", {{1, 10, 300, true}, {2, 200, 0, true}}, {2, 1}},
      {"22000 is never ranked, 21999 is", {{1, 22000, 0, true}, {2, 0, 21999, true}}, {2}},
      {"sprites 0 and 100 are never ranked", {{0, 5, 0, true}, {100, 5, 0, true}, {50, 9, 0, true}}, {50}},
      {"inactive sprites are skipped", {{4, 5, 0, false}, {5, 6, 0, true}}, {5}},
      {"negative que sorts first", {{1, 10, 0, true}, {2, 500, -40, true}, {3, -5, 0, true}}, {2, 3, 1}},
      {"no sprites", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The ranking reads the global screen, so sprites left from the previous case must be cleared
    // first.
    cur_ed_screen = editor_screen{};
    for (const Sprite& s : c.sprites) {
      cur_ed_screen.sprite[s.num].y = s.y;
      cur_ed_screen.sprite[s.num].que = s.que;
      cur_ed_screen.sprite[s.num].active = s.active ? 1 : 0;
    }
    std::array<int, SCREEN_RANK_SIZE> rank;
    // Filled with -1 so that slots the function leaves unwritten differ from the zeros it has to
    // put after the last ranked sprite.
    rank.fill(-1);
    screen_rank_editor_sprites(rank);
    std::vector<int> expected = c.order;
    // Unused places are expected to be 0, which cannot be mistaken for a sprite because number 0
    // is never ranked.
    expected.resize(SCREEN_RANK_SIZE, 0);
    EXPECT_EQ(std::vector<int>(rank.begin(), rank.end()), expected);
  }
  // All 99 ranked: the list is full.
  cur_ed_screen = editor_screen{};
  for (int s = 1; s <= 99; s++) {
    cur_ed_screen.sprite[s].active = 1;
    // Higher numbers get a smaller y, from 999 for sprite 1 to 901 for sprite 99. The ranking must
    // therefore reverse the numbers, with sprite 99 in rank[0] and sprite 1 in rank[98].
    cur_ed_screen.sprite[s].y = 1000 - s;
  }
  std::array<int, SCREEN_RANK_SIZE> rank;
  screen_rank_editor_sprites(rank);
  for (int i = 0; i < SCREEN_RANK_SIZE; i++) ASSERT_EQ(rank[i], 99 - i);
}

}  // namespace
