// Save games: the slot file byte by byte against a record built here from
// the layout, the round trip of every field, slots and their files, play
// time, slot descriptions, cut and spoiled files, failed writes, and what a
// load rebuilds (items re-armed, map index, palette, tilesets, the screen).
#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <ctime>
#include <random>

#include "AppAmbrel.h"
#include "bgm.h"
#include "brain_human.h"
#include "frame_fixture.h"
#include "gfx_palette.h"
#include "inventory.h"
#include "io_util.h"
#include "sample_art.h"
#include "sample_game.h"
#include "sample_writers.h"
#include "savegame.h"

using namespace frame_test;
using harness::LogCapture;

namespace {

// The last table, 100 functions of 30 bytes from offset 322298, ends at 325298. With 750 unused
// bytes after it the record comes to 326048.
constexpr std::size_t FILE_SIZE = 326048;
// The square is a place on the map and the record is the screen shown there. Keeping them
// different makes a mix-up of the two visible.
constexpr int SQUARE = 5;
constexpr int RECORD = 1;

// Returned by reference so that a test can move time forward. It is not set back between tests, so
// they work with differences from the current value and not with fixed times.
time_t& wall_now() {
  static time_t now = 1700000000;
  return now;
}
time_t fake_wall_clock() { return wall_now(); }

// A playable world whose wall clock the test sets; the 22 statistics exist.
class SaveWorld : public GameWorld {
 public:
  // The reset function is registered once per process through the static, however many worlds are
  // built. Setting time_start to the test's clock means that no play time has passed until a test
  // says so, and the screen at SQUARE gives a load something to show.
  explicit SaveWorld(int version = 108) : GameWorld(version) {
    static const bool registered = [] {
      harness::register_reset(savegame_reset);
      return true;
    }();
    (void)registered;
    sample::write_tilesets(base(), 50, 50);
    game_set_wall_clock(fake_wall_clock);
    time_start = wall_now();
    add_screen(SQUARE, RECORD, editor_screen{});
    *pplayer_map = SQUARE;
  }
  // The failure hook is cleared here as well, so a test left early by a failed ASSERT does not
  // make later tests fail to write.
  ~SaveWorld() { io_set_write_failure_hook({}); }

  // The number is printed as it stands, so slot -3 has the file save-3.dat.
  fs::path slot_file(int num) const { return base() / ("save" + std::to_string(num) + ".dat"); }
  // The bytes are returned unsigned, so values above 127 compare and print as the numbers in the
  // layout.
  std::vector<uint8_t> slot_bytes(int num) const {
    std::string text = harness::read_file(slot_file(num));
    return {text.begin(), text.end()};
  }
  // The length is passed explicitly, since a slot file is full of zero bytes that would end a C
  // string.
  void write_slot(int num, const std::vector<uint8_t>& bytes) const {
    harness::write_file(slot_file(num), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
};

// An index of 0 means that the name is unknown. The variable is then created as a global with
// value 0 and looked up again, so the reference points into the table in both cases.
int& var(const char* name) {
  int i = var_exists(name, 0);
  if (i == 0) i = (scripting_make_int(name, 0, 0), var_exists(name, 0));
  return play.var[i].var;
}

// At most size - 1 characters, so a long text fills the field to its end.
void set_name(char* field, std::size_t size, const std::string& text) {
  std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), n);
  // The rest of the field is zeroed, so leftovers of an earlier, longer name cannot disturb the
  // byte comparison.
  std::memset(field + n, 0, size - n);
}

// Every field of the record gets a value of its own.
void fill_play_and_player() {
  // Values are chosen to show mistakes: negative numbers test the sign, a scope of 12 and an
  // inactive variable test the less common fields, and most table values are computed from their
  // index so that shifted entries are noticed.
  play.minutes = 4321;
  for (int i = 0; i < 8; i++) {
    play.mitem[i] = {static_cast<char>(i % 2), {}, 100 + i, 200 + i};
    set_name(play.mitem[i].name, sizeof play.mitem[i].name, "magic" + std::to_string(i));
  }
  for (int i = 0; i < 16; i++) {
    play.item[i] = {static_cast<char>(i % 3 == 0), {}, 300 + i, 400 + i};
    set_name(play.item[i].name, sizeof play.item[i].name, "item-" + std::to_string(i) + "xxxxx");
  }
  play.curitem = 6;
  play.item_type = ITEM_MAGIC;
  for (int m = 0; m < 769; m++) {
    for (int j = 0; j < 100; j++) {
      play.spmap[m].type[j] = m == SQUARE ? 0 : static_cast<unsigned char>((m + j) % 6);
      // The largest value is 768 * 71 + 99 = 54627, which still fits in 16 bits and uses both
      // bytes. The frame below is cut to one byte by its cast.
      play.spmap[m].seq[j] = static_cast<uint16_t>(m * 71 + j);
      play.spmap[m].frame[j] = static_cast<unsigned char>(m * 3 + j);
    }
    play.spmap[m].last_time = 1000u * m + 7;
  }
  var("&gold") = 250;
  var("&level") = 3;
  var("&exp") = -17;
  var("&a_nineteen_chars_") = 19;
  scripting_make_int("&local", 5, 12);
  // The last entry is filled directly, so the comparison reaches the end of the variable table.
  play.var[MAX_VARS - 1] = {99, "&last", 3, 0};
  play.last_map = 77;
  set_name(play.palette, sizeof play.palette, "palette.bmp");
  for (int t = 0; t < 42; t++)
    set_name(play.tile[t].file, sizeof play.tile[t].file, "tiles/Ts" + std::to_string(t) + ".bmp");
  for (int f = 0; f < 100; f++) {
    set_name(play.func[f].file, sizeof play.func[f].file, "f" + std::to_string(f));
    set_name(play.func[f].func, sizeof play.func[f].func, "proc" + std::to_string(f * 7));
  }
  play.push_active = true;
  play.push_dir = 6;
  play.push_timer = 123456;
  play.last_talk = 9;
  play.mouse = -42;
  sp& p = spr[1];
  p.x = 310, p.y = 220, p.size = 110, p.defense = 3, p.dir = 6, p.pframe = 2, p.pseq = 73, p.seq = 74;
  p.frame = 3, p.strength = 12, p.base_walk = 70, p.base_idle = 10, p.base_hit = 100, p.que = 5;
  input_set_button_action(0, 4);
  input_set_button_action(9, 1);
}

// The slot file for the state above, written from the layout table alone.
std::vector<uint8_t> expected_file(int version, std::string_view description) {
  // Everything starts at zero, so any byte not set below, such as padding or an unused area, is
  // required to be zero in the file too. Offsets are written as plain numbers and not taken from
  // the code under test.
  std::vector<uint8_t> e(FILE_SIZE, 0);
  // No terminator is copied, because the zeroed buffer already supplies it.
  auto text = [&](std::size_t at, std::string_view s) { std::memcpy(e.data() + at, s.data(), s.size()); };
  auto i32 = [&](std::size_t at, int32_t v) { put_lsb_int(e, at, v); };
  i32(0, version);
  text(4, description.substr(0, 78));
  i32(200, play.minutes);
  i32(204, 310), i32(208, 220);
  // The player's look as it lies on disk from offset 216: size, defense, direction, frame and
  // sequence pairs, strength, base sequences and queue, four bytes each.
  const int look[] = {110, 3, 6, 2, 73, 74, 3, 12, 70, 10, 100, 5};
  for (int i = 0; i < 12; i++) i32(216 + 4 * i, look[i]);
  // An item takes 20 bytes: the active flag, 11 bytes of name, then sequence and frame at 12 and
  // 16.
  auto item = [&](std::size_t at, const item_struct& it) {
    e[at] = static_cast<uint8_t>(it.active);
    text(at + 1, it.name);
    i32(at + 12, it.seq), i32(at + 16, it.frame);
  };
  // Eight magic items end at 444 and the ordinary ones start at 464, so 20 bytes between them stay
  // zero. Sixteen items from there end at 784, where the current item follows.
  for (int i = 0; i < 8; i++) item(284 + 20 * i, play.mitem[i]);
  for (int i = 0; i < 16; i++) item(464 + 20 * i, play.item[i]);
  // Stored one higher than in memory, so the 6 set above is written as 7 and "none", -1, as 0.
  i32(784, play.curitem + 1);
  for (int m = 0; m < 769; m++) {
    // A square takes 404 bytes: 100 types, 100 sequences of two bytes with the low one first, 100
    // frames and a four-byte time.
    std::size_t at = 800 + 404 * m;
    for (int j = 0; j < 100; j++) {
      e[at + j] = play.spmap[m].type[j];
      e[at + 100 + 2 * j] = play.spmap[m].seq[j] & 0xff;
      e[at + 101 + 2 * j] = play.spmap[m].seq[j] >> 8;
      e[at + 300 + j] = play.spmap[m].frame[j];
    }
    put_lsb_uint(e, at + 400, play.spmap[m].last_time);
  }
  for (int b = 0; b < 10; b++) i32(311480 + 4 * b, input_get_button_action(b));
  // Entry 0 of the variables is not part of the file, so variable 1 lies at 311548. With 32 bytes
  // each, the 249 entries end at 319516, exactly where the next field begins.
  for (int v = 1; v < 250; v++) {
    std::size_t at = 311548 + 32 * (v - 1);
    i32(at, play.var[v].var);
    text(at + 4, play.var[v].name);
    i32(at + 24, play.var[v].scope);
    e[at + 28] = static_cast<uint8_t>(play.var[v].active);
  }
  e[319516] = 1;
  i32(319520, 6), i32(319524, 123456), i32(319528, 9), i32(319532, -42);
  e[319536] = 1;
  i32(319540, 77);
  // From 320048 three names of 50 bytes follow each other: the two map files and the palette. The
  // 42 tileset names from 320198 take 2100 bytes more and end at 322298.
  text(320048, g_questlet.map.map_dat);
  text(320098, g_questlet.map.plux_dat);
  text(320148, "palette.bmp");
  for (int t = 0; t < 42; t++) text(320198 + 50 * t, play.tile[t].file);
  for (int f = 0; f < 100; f++) text(322298 + 30 * f, play.func[f].file), text(322308 + 30 * f, play.func[f].func);
  return e;
}

// The first differing offset, for a message that says where.
std::string first_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // The sizes are compared first, so that the loop can index both vectors. An empty result means
  // that they are equal.
  if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  for (std::size_t i = 0; i < a.size(); i++)
    if (a[i] != b[i])
      return "offset " + std::to_string(i) + ": " + std::to_string(a[i]) + " vs " + std::to_string(b[i]);
  return "";
}

// Field by field, so that padding never counts.
void expect_same_play(const player_info& a, const player_info& b) {
  // Entry 0 of the variables and tile name 0 are left out of the comparison. Each expectation
  // carries its index, so a failure names the entry.
  EXPECT_EQ(a.minutes, b.minutes);
  // Names are compared as strings and not as memory, so bytes after the terminator do not count.
  auto same_items = [](const item_struct* x, const item_struct* y, int count, const char* list) {
    for (int i = 0; i < count; i++) {
      EXPECT_EQ(x[i].active, y[i].active) << list << " " << i;
      EXPECT_STREQ(x[i].name, y[i].name) << list << " " << i;
      EXPECT_EQ(x[i].seq, y[i].seq) << list << " " << i;
      EXPECT_EQ(x[i].frame, y[i].frame) << list << " " << i;
    }
  };
  same_items(a.mitem, b.mitem, 8, "mitem");
  same_items(a.item, b.item, 16, "item");
  EXPECT_EQ(a.curitem, b.curitem);
  EXPECT_EQ(a.item_type, b.item_type);
  for (int m = 0; m < 769; m++) {
    EXPECT_EQ(0, std::memcmp(a.spmap[m].type, b.spmap[m].type, 100)) << m;
    EXPECT_EQ(0, std::memcmp(a.spmap[m].seq, b.spmap[m].seq, sizeof a.spmap[m].seq)) << m;
    EXPECT_EQ(0, std::memcmp(a.spmap[m].frame, b.spmap[m].frame, 100)) << m;
    EXPECT_EQ(a.spmap[m].last_time, b.spmap[m].last_time) << m;
  }
  for (int v = 1; v < MAX_VARS; v++) {
    EXPECT_EQ(a.var[v].var, b.var[v].var) << v;
    EXPECT_STREQ(a.var[v].name, b.var[v].name) << v;
    EXPECT_EQ(a.var[v].scope, b.var[v].scope) << v;
    EXPECT_EQ(a.var[v].active, b.var[v].active) << v;
  }
  EXPECT_EQ(a.last_map, b.last_map);
  EXPECT_STREQ(a.palette, b.palette);
  for (int t = 1; t < 42; t++) EXPECT_STREQ(a.tile[t].file, b.tile[t].file) << t;
  for (int f = 0; f < 100; f++) {
    EXPECT_STREQ(a.func[f].file, b.func[f].file) << f;
    EXPECT_STREQ(a.func[f].func, b.func[f].func) << f;
  }
  EXPECT_EQ(a.push_active, b.push_active);
  EXPECT_EQ(a.push_dir, b.push_dir);
  EXPECT_EQ(a.push_timer, b.push_timer);
  EXPECT_EQ(a.last_talk, b.last_talk);
  EXPECT_EQ(a.mouse, b.mouse);
}

// Priority and text have to match in the same entry; a text logged at another level does not
// count.
bool logged(const LogCapture& log, SDL_LogPriority priority, std::string_view text) {
  for (const auto& e : log.entries())
    if (e.priority == priority && e.message.find(text) != std::string::npos) return true;
  return false;
}

// A slot file of `minutes` with `description`, the rest of the record zero.
std::vector<uint8_t> slot_with(int minutes, std::string_view description) {
  // The minutes go to offset 200 and the description to offset 4, cut at 78 bytes. Because the
  // rest is zero, the result also serves as the expected file when only the minutes may change.
  std::vector<uint8_t> e(FILE_SIZE, 0);
  put_lsb_int(e, 200, minutes);
  std::memcpy(e.data() + 4, description.data(), std::min<std::size_t>(description.size(), 78));
  return e;
}

}  // namespace

TEST(SaveGame, TheFileFollowsTheLayoutByteForByte) {
  SaveWorld world;
  fill_play_and_player();
  set_save_game_info("Level &level");
  save_game(1);
  std::vector<uint8_t> file = world.slot_bytes(1);
  ASSERT_EQ(file.size(), FILE_SIZE);
  // The description may use bytes 4 to 81. The rest of its area up to 200 is checked on its own,
  // so a leak of old text is reported as such before the full comparison.
  for (std::size_t i = 82; i < 200; i++) ASSERT_EQ(file[i], 0) << "byte " << i << " of the description's zero area";
  std::vector<uint8_t> expected = expected_file(108, "Level 3");
  EXPECT_EQ(first_difference(file, expected), "");
}

TEST(SaveGame, EveryFieldComesBackAfterALoad) {
  SaveWorld world;
  fill_play_and_player();
  save_game(1);
  // The copy is taken after saving, so it already includes whatever the save itself changed in
  // play.
  auto saved = std::make_unique<player_info>(play);
  // Spoil everything the record holds.
  std::memset(&play, 0x5a, sizeof play);
  // Entry 0 and the first 22 variables, the statistics, are put back after the spoiling. The
  // remaining entries have to come from the file.
  play.var[0] = saved->var[0];
  for (int v = 1; v <= 22; v++) play.var[v] = saved->var[v];
  sp& p = spr[1];
  p.x = p.y = p.size = p.defense = p.dir = p.pframe = p.pseq = p.seq = p.frame = -1;
  p.strength = p.base_walk = p.base_idle = p.base_hit = p.que = -1;
  // Damage and nodraw, like the three globals set below, are given values that a load has to
  // replace: the expectations want them at fixed starting values, not as they were left.
  p.damage = 8;
  p.nodraw = 1;
  input_set_button_action(0, 0);
  input_set_button_action(9, 0);
  walk_off_screen = 1;
  push_active = 0;
  pluxspeed = 1;

  ASSERT_EQ(load_game(1), 1);
  expect_same_play(play, *saved);
  // The order is that of the array next to it, not that of the file. The values are the ones
  // fill_play_and_player set.
  const int look[] = {310, 220, 110, 3, 6, 2, 73, 74, 3, 12, 70, 10, 100, 5};
  const int now[] = {p.x,   p.y,     p.size,     p.defense,   p.dir,       p.pframe,   p.pseq,
                     p.seq, p.frame, p.strength, p.base_walk, p.base_idle, p.base_hit, p.que};
  for (int i = 0; i < 14; i++) EXPECT_EQ(now[i], look[i]) << "player field " << i;
  EXPECT_EQ(p.damage, 0);
  EXPECT_EQ(p.nodraw, 0);
  EXPECT_EQ(input_get_button_action(0), 4);
  EXPECT_EQ(input_get_button_action(9), 1);
  EXPECT_EQ(walk_off_screen, 0);
  EXPECT_EQ(push_active, 1);
  EXPECT_EQ(pluxspeed, 3);
  EXPECT_EQ(last_saved_game, 1);
  EXPECT_EQ(*pgold, 250) << "the statistics point into the loaded table";
}

TEST(SaveGame, TheRuleVersionIsRecordedAndIgnoredWhenLoading) {
  for (int version : {107, 108}) {
    SaveWorld world(version);
    save_game(4);
    EXPECT_EQ(lsb_int_at(world.slot_bytes(4), 0), version);
    // The rules are switched between saving and loading, so each file is loaded under the other
    // version and still has to be accepted.
    dversion = version == 107 ? 108 : 107;
    EXPECT_EQ(load_game(4), 1) << version;
  }
}

TEST(SaveGame, EachSlotHasItsOwnFile) {
  SaveWorld world;
  // Zero and negative slots are ordinary files here. INT_MIN at the end checks that even the
  // lowest number can be asked about and is simply not there.
  for (int slot : {1, 10, 1337, 0, -3}) {
    save_game(slot);
    EXPECT_TRUE(fs::exists(world.slot_file(slot))) << slot;
    EXPECT_EQ(fs::file_size(world.slot_file(slot)), FILE_SIZE) << slot;
    EXPECT_EQ(last_saved_game, slot);
    EXPECT_EQ(game_exist(slot), 1) << slot;
  }
  EXPECT_EQ(game_exist(2), 0);
  EXPECT_EQ(game_exist(INT_MIN), 0);
}

// An hour passes between saving and loading. For a positive slot used last, 60 minutes would be
// added to its file; here the file has to stay as it was, byte for byte.
TEST(SaveGame, SlotsAtOrBelowZeroAreNeverCreditedLater) {
  for (int slot : {0, -3}) {
    SaveWorld world;
    save_game(slot);
    std::vector<uint8_t> kept = world.slot_bytes(slot);
    wall_now() += 3600;
    LogCapture log;
    ASSERT_EQ(load_game(slot), 1);
    EXPECT_FALSE(log.contains("💾 Modifying saved game.")) << slot;
    EXPECT_EQ(first_difference(world.slot_bytes(slot), kept), "") << slot;
  }
}

TEST(SaveGame, SavingCreditsTheWholeMinutesSinceTheLastSave) {
  SaveWorld world;
  play.minutes = 10;
  // 61 minutes and 59 seconds count as 61, so 10 becomes 71. The count then restarts at the
  // present, and the 59 seconds are dropped.
  time_start = wall_now() - (61 * 60 + 59);
  save_game(1);
  EXPECT_EQ(play.minutes, 71);
  EXPECT_EQ(lsb_int_at(world.slot_bytes(1), 200), 71);
  EXPECT_EQ(time_start, wall_now());
  // A wall clock set back takes nothing away.
  time_start = wall_now() + 600;
  save_game(1);
  EXPECT_EQ(play.minutes, 71);
}

TEST(SaveGame, CreditingAddsTheElapsedMinutesToTheSlotFileOnly) {
  SaveWorld world;
  world.write_slot(2, slot_with(125, "old"));
  // 630 seconds are 10 whole minutes, so the file goes from 125 to 135. The running game's own
  // minutes and its start time stay untouched, since only the file is credited.
  time_start = wall_now() - 10 * 60 - 30;
  play.minutes = 1;
  LogCapture log;
  EXPECT_EQ(add_time_to_saved_game(2), 1);
  std::vector<uint8_t> file = world.slot_bytes(2);
  EXPECT_EQ(lsb_int_at(file, 200), 135);
  EXPECT_EQ(first_difference(file, slot_with(135, "old")), "") << "only the minutes change";
  EXPECT_EQ(time_start, wall_now() - 630) << "the count is not restarted";
  EXPECT_EQ(play.minutes, 1);
  EXPECT_TRUE(logged(log, SDL_LOG_PRIORITY_INFO, "⏰ Ok, adding time.")) << log.text();
  EXPECT_TRUE(logged(log, SDL_LOG_PRIORITY_INFO, "✍️ Wrote it.(135 of time)")) << log.text();

  // Slot 3 has no file, so the call returns 0 and logs an error.
  EXPECT_EQ(add_time_to_saved_game(3), 0);
  EXPECT_TRUE(logged(log, SDL_LOG_PRIORITY_ERROR, "💾 Couldn't load save game 3")) << log.text();
}

TEST(SaveGame, LoadingCreditsTheSlotUsedLastThenRestartsTheCount) {
  SaveWorld world;
  world.write_slot(2, slot_with(125, "two"));
  save_game(3);
  // The slot used last is set to 2 by hand while slot 3 is loaded. The five minutes belong to slot
  // 2, which goes from 125 to 130.
  last_saved_game = 2;
  wall_now() += 5 * 60;
  LogCapture log;
  ASSERT_EQ(load_game(3), 1);
  EXPECT_EQ(lsb_int_at(world.slot_bytes(2), 200), 130);
  EXPECT_TRUE(logged(log, SDL_LOG_PRIORITY_INFO, "💾 Modifying saved game.")) << log.text();
  EXPECT_EQ(time_start, wall_now());
  EXPECT_EQ(last_saved_game, 3);

  // A slot used last that has no file any more.
  fs::remove(world.slot_file(2));
  last_saved_game = 2;
  log.clear();
  // The credit fails because the file is gone, but that is only logged: the load of slot 3 still
  // succeeds.
  ASSERT_EQ(load_game(3), 1);
  EXPECT_TRUE(logged(log, SDL_LOG_PRIORITY_ERROR, "💾 Error modifying saved game.")) << log.text();
}

TEST(SaveGame, TheDescriptionIsTheExpandedTemplate) {
  struct Case {
    const char* templ;
    std::string stored;
  };
  const std::string ninety(90, 'x');
  const Case cases[] = {
      {"Level &level", "Level 3"},
      {"&gold gold", "250 gold"},
      {ninety.c_str(), ninety.substr(0, 78)},
  };
  // Expansion happens on the way into the file, and the result is cut to 78 characters. The
  // template in memory keeps its variable names, so a later save can show newer values.
  for (const Case& c : cases) {
    SaveWorld world;
    var("&level") = 3;
    var("&gold") = 250;
    set_save_game_info(c.templ);
    save_game(2);
    EXPECT_STREQ(save_game_info, c.templ) << "the template itself stays";
    char line[SAVEGAME_INFO_SIZE];
    // The buffer starts full of 'z', so a terminator that was not written would show up as extra
    // text.
    std::memset(line, 'z', sizeof line);
    int minutes = -1;
    ASSERT_EQ(load_game_small(2, line, &minutes), 1);
    EXPECT_EQ(std::string(line), c.stored) << c.templ;
    EXPECT_EQ(minutes, 0);
  }
}

TEST(SaveGame, WithoutAScriptTemplateTheDateDescribesTheSave) {
  SaveWorld world;
  EXPECT_FALSE(sginfo);
  save_game(1);
  char date[200];
  time_t now = wall_now();
  // The expected date is built from the same clock value and in the same locale format, so the
  // test holds in any locale or time zone.
  std::strftime(date, sizeof date, "%c", std::localtime(&now));
  EXPECT_STREQ(save_game_info, date);
  char line[SAVEGAME_INFO_SIZE];
  int minutes = 0;
  ASSERT_EQ(load_game_small(1, line, &minutes), 1);
  EXPECT_EQ(std::string(line), std::string(date).substr(0, 78));
}

TEST(SaveGame, ATemplateLongerThanTheFieldIsCut) {
  SaveWorld world;
  savegame_store_info(std::string(300, 'r'));
  EXPECT_EQ(std::string(save_game_info), std::string(199, 'r'));
  // Only set_save_game_info turns the template on. Text that is merely stored is kept, but sginfo
  // stays false and the next save still uses the date.
  EXPECT_FALSE(sginfo) << "storing alone keeps the date";
  set_save_game_info(std::string(300, 'q'));
  EXPECT_EQ(std::string(save_game_info), std::string(199, 'q'));
  EXPECT_TRUE(sginfo);
}

TEST(SaveGame, SlotMenuLines) {
  SaveWorld world;
  world.write_slot(2, slot_with(125, "Level 3"));
  world.write_slot(4, slot_with(59, "%s %d"));
  // 125 minutes are shown as 2:05, with the minutes padded to two digits, and 59 as 0:59. A slot
  // without a file is listed as empty.
  EXPECT_EQ(savegame_slot_description(2), "Slot 2 - 2:05 - Level 3");
  EXPECT_EQ(savegame_slot_description(4), "Slot 4 - 0:59 - %s %d") << "a description is never a format";
  EXPECT_EQ(savegame_slot_description(7), "Slot 7 - Empty");
}

TEST(SaveGame, TheDescriptionHeaderIsReadWithItsEndForced) {
  SaveWorld world;
  // The description area runs from 4 to 199 and holds no zero byte here. The last of its 196 bytes
  // has to be turned into a terminator, which leaves 195 letters.
  std::vector<uint8_t> file(FILE_SIZE, 'a');
  put_lsb_int(file, 200, 42);
  world.write_slot(5, file);
  char line[SAVEGAME_INFO_SIZE];
  int minutes = 0;
  ASSERT_EQ(load_game_small(5, line, &minutes), 1);
  EXPECT_EQ(std::string(line), std::string(195, 'a'));
  EXPECT_EQ(minutes, 42);
  LogCapture log;
  EXPECT_EQ(load_game_small(6, line, &minutes), 0);
  EXPECT_TRUE(logged(log, SDL_LOG_PRIORITY_INFO, "Couldn't quickload save game 6")) << log.text();
}

TEST(SaveGame, ACutFileIsNoSaveAndChangesNothing) {
  SaveWorld world;
  fill_play_and_player();
  save_game(1);
  std::vector<uint8_t> whole = world.slot_bytes(1);
  // The sizes are an empty file, a cut inside the description, one just after the minutes, and one
  // a single byte short of the 325298 the record needs.
  for (std::size_t size : {std::size_t{0}, std::size_t{100}, std::size_t{204}, std::size_t{325297}}) {
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + size);
    world.write_slot(1, cut);
    // Values that the file does not hold are set before each try, so a load that copied even part
    // of the record would be noticed.
    play.minutes = 999;
    var("&gold") = 7;
    spr[1].x = 123;
    LogCapture log;
    EXPECT_EQ(load_game(1), 0) << size;
    EXPECT_EQ(play.minutes, 999) << size;
    EXPECT_EQ(*pgold, 7) << size;
    EXPECT_EQ(spr[1].x, 123) << size;
    EXPECT_TRUE(logged(log, SDL_LOG_PRIORITY_ERROR, "💾 Couldn't load save game 1")) << size;
    char line[SAVEGAME_INFO_SIZE];
    int minutes = 0;
    // The quick reading refuses these files too, even at 325297 bytes where the description itself
    // is complete. A slot that cannot be loaded is therefore never offered as filled.
    EXPECT_EQ(load_game_small(1, line, &minutes), 0) << size;
    EXPECT_EQ(add_time_to_saved_game(1), 0) << size;
    EXPECT_EQ(world.slot_bytes(1).size(), size) << "crediting leaves a cut file as it was";
    EXPECT_EQ(savegame_slot_description(1), "Slot 1 - Empty") << size;
  }
  // Without the 750 unused bytes at the end the record is whole.
  world.write_slot(1, std::vector<uint8_t>(whole.begin(), whole.end() - 750));
  EXPECT_EQ(load_game(1), 1);
  EXPECT_EQ(play.minutes, 4321);
}

TEST(SaveGame, AFileOfRandomBytesLoadsWithinTheTables) {
  SaveWorld world;
  world.script("main", {});
  // The seed is fixed, and the generator's output is defined by the standard, so the same four
  // files are tried on every run.
  std::mt19937 random(7);
  for (int round = 0; round < 4; round++) {
    std::vector<uint8_t> file(FILE_SIZE);
    for (uint8_t& b : file) b = static_cast<uint8_t>(random());
    world.write_slot(8, file);
    ASSERT_EQ(load_game(8), 1) << round;
    // A length below the field's size proves that a terminator was put inside the field, although
    // the random bytes may hold none.
    for (const item_struct& it : play.item) EXPECT_LT(std::strlen(it.name), sizeof it.name);
    for (const item_struct& it : play.mitem) EXPECT_LT(std::strlen(it.name), sizeof it.name);
    for (int v = 1; v < MAX_VARS; v++) EXPECT_LT(std::strlen(play.var[v].name), sizeof play.var[v].name);
    for (const global_function& f : play.func) {
      EXPECT_LT(std::strlen(f.file), sizeof f.file);
      EXPECT_LT(std::strlen(f.func), sizeof f.func);
    }
    EXPECT_LT(std::strlen(play.palette), sizeof play.palette);
    // Whatever the byte in the file was, the type has to end as one of the two known values.
    EXPECT_TRUE(play.item_type == ITEM_REGULAR || play.item_type == ITEM_MAGIC);
  }
}

TEST(SaveGame, AFailedWriteKeepsTheOldSave) {
  for (IoWriteStep failing : {IoWriteStep::open, IoWriteStep::commit}) {
    SaveWorld world;
    play.minutes = 5;
    save_game(1);
    std::vector<uint8_t> old = world.slot_bytes(1);
    // The hook returns true for the step that has to fail. Opening is tried in one round and the
    // final commit in the other, so both ends of the write are covered.
    io_set_write_failure_hook([failing](const std::string&, IoWriteStep step) { return step == failing; });
    play.minutes = 50;
    time_start = wall_now() - 120;
    testing::internal::CaptureStderr();
    save_game(1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Cannot save game"), std::string::npos) << err;
    EXPECT_EQ(first_difference(world.slot_bytes(1), old), "") << "the old save is whole";
    // Two minutes have passed since time_start, so 50 becomes 52 in memory even though the file on
    // disk keeps its old content.
    EXPECT_EQ(play.minutes, 52) << "the time is credited all the same";
    EXPECT_EQ(last_saved_game, 1);
    io_set_write_failure_hook({});
  }
}

// A save killed before its rename left its temporary file; the next save
// of that slot removes it.
TEST(SaveGame, NoTemporaryFileOutlivesTheNextSuccessfulSave) {
  SaveWorld world;
  save_game(1);
  pid_t child = fork();
  // The child leaves through _exit, so it neither runs the test program's exit handlers nor
  // flushes its copied output a second time.
  if (child == 0) _exit(0);
  // After the wait the child is fully gone, so its number stands for a process that no longer
  // runs. The temporary file named after it then looks like one left by a killed save.
  waitpid(child, nullptr, 0);
  fs::path stale = world.slot_file(1).string() + ".tmp-" + std::to_string(child) + "-0";
  harness::write_file(stale, "half a save");
  save_game(1);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_EQ(fs::file_size(world.slot_file(1)), FILE_SIZE);
}

TEST(SaveGame, CurrentItemMinusOneIsStoredAsZero) {
  SaveWorld world;
  play.curitem = -1;
  save_game(1);
  EXPECT_EQ(lsb_int_at(world.slot_bytes(1), 784), 0);
  // Set to something else before loading, so that the -1 has to come from the stored 0.
  play.curitem = 4;
  ASSERT_EQ(load_game(1), 1);
  EXPECT_EQ(play.curitem, -1);
}

TEST(LoadGame, AnUnreadableSlotDisarmsStopsTheMusicAndFails) {
  SaveWorld world;
  world.script("sword", {"disarm"});
  world.script("fire", {"disarm"});
  weapon_script = scripting_load_script("sword", SCRIPT_SPRITE_PERSISTENT, 0);
  magic_script = scripting_load_script("fire", SCRIPT_SPRITE_PERSISTENT, 0);
  bow.active = 1;
  midi_active = 0;
  // Loading the two scripts was recorded as well; clearing the list leaves just what the load
  // does.
  RecordingEngine::events.clear();
  LogCapture log;
  // Nothing was ever saved in slot 9. Both items are put down and their slots zeroed before the
  // file is found unreadable, so a failed load still leaves the player unarmed.
  EXPECT_EQ(load_game(9), 0);
  EXPECT_EQ(RecordingEngine::events, (std::vector<std::string>{"run sword disarm", "run fire disarm"}));
  EXPECT_EQ(weapon_script, 0);
  EXPECT_EQ(magic_script, 0);
  EXPECT_EQ(bow.active, 0);
  EXPECT_EQ(midi_active, 1);
  EXPECT_TRUE(logged(log, SDL_LOG_PRIORITY_ERROR, "💾 Couldn't load save game 9")) << log.text();
}

TEST(LoadGame, MainRunsThenTheArmedItemsAreLoadedTwice) {
  SaveWorld world;
  world.script("main", {"main"});
  world.script("bow", {"disarm", "arm"});
  world.script("heal", {"disarm", "arm"});
  // The armed number is the item's index plus one, so index 1 is selected by 2, for weapons and
  // magic alike.
  play.item[1] = {1, "bow", 1, 1};
  play.mitem[1] = {1, "heal", 1, 1};
  *pcur_weapon = 2;
  *pcur_magic = 2;
  save_game(1);
  RecordingEngine::events.clear();
  ASSERT_EQ(load_game(1), 1);
  const std::vector<std::string> expected = {"load main", "run main main", "load bow",  "run bow disarm",
                                             "load bow",  "run bow arm",   "load heal", "run heal disarm",
                                             "load heal", "run heal arm"};
  // Only the first ten events are compared, because showing the screen may add more. The min keeps
  // the range inside a shorter list.
  std::vector<std::string> seen(
      RecordingEngine::events.begin(),
      RecordingEngine::events.begin() + std::min(RecordingEngine::events.size(), expected.size()));
  EXPECT_EQ(seen, expected);
  ASSERT_NE(weapon_script, 0);
  ASSERT_NE(magic_script, 0);
  EXPECT_EQ(scripting_slot(weapon_script)->name, "bow");
  EXPECT_EQ(scripting_slot(magic_script)->name, "heal");
  EXPECT_EQ(scripting_slot(weapon_script)->sprite, SCRIPT_SPRITE_PERSISTENT);
  // The first copy ran disarm and was then replaced by a fresh one that ran arm. Counting by name
  // finds both, while weapon_script refers to the armed one.
  int bows = 0;
  for (int s = 1; s < MAX_SCRIPTS; s++) bows += scripting_slot(s) && scripting_slot(s)->name == "bow" ? 1 : 0;
  EXPECT_EQ(bows, 2) << "the put-down copy stays loaded";
}

TEST(LoadGame, ArmedNumbersWithoutTheirItemAreReset) {
  struct Case {
    int weapon, magic;
    int weapon_after, magic_after;
    bool weapon_error, magic_error;
  };
  // Number 3 points to an empty item place and falls back to 1; magic 2 is empty and falls back to
  // 0. The pair 17 and 9 lies past the 16 items and 8 magics, and like -1 it is left alone without
  // an error.
  const Case cases[] = {
      {3, 0, 1, 0, true, false},
      {0, 2, 0, 0, false, true},
      {17, 9, 17, 9, false, false},
      {-1, -1, -1, -1, false, false},
  };
  for (const Case& c : cases) {
    SaveWorld world;
    *pcur_weapon = c.weapon;
    *pcur_magic = c.magic;
    save_game(1);
    LogCapture log;
    ASSERT_EQ(load_game(1), 1);
    EXPECT_EQ(*pcur_weapon, c.weapon_after) << c.weapon;
    EXPECT_EQ(*pcur_magic, c.magic_after) << c.magic;
    EXPECT_EQ(weapon_script, 0);
    EXPECT_EQ(magic_script, 0);
    EXPECT_EQ(
        logged(log, SDL_LOG_PRIORITY_ERROR, "🏹 Loadgame error: Player doesn't have armed weapon - changed to 1."),
        c.weapon_error)
        << c.weapon;
    EXPECT_EQ(
        logged(log, SDL_LOG_PRIORITY_ERROR, "🏹 Loadgame error: Player doesn't have armed magic - changed to 0."),
        c.magic_error)
        << c.magic;
  }
}

// No weapon is armed, so re-arming the magic must not depend on the weapon having been handled
// first.
TEST(LoadGame, MagicIsReArmedWhateverTheWeaponSlotsHold) {
  SaveWorld world;
  world.script("heal", {"arm"});
  play.mitem[1] = {1, "heal", 1, 1};
  *pcur_magic = 2;
  *pcur_weapon = 0;
  save_game(1);
  ASSERT_EQ(load_game(1), 1);
  ASSERT_NE(magic_script, 0);
  EXPECT_EQ(scripting_slot(magic_script)->name, "heal");
}

TEST(LoadGame, TheSavedScreenIsLoadedAndDrawn) {
  SaveWorld world;
  editor_screen screen;
  screen.sprite[3] = editor(200, 200, 1);
  GameWorld::add_screen(9, 2, screen);
  *pplayer_map = 9;
  // The save records square 9. The player is then moved back to SQUARE, so the sprite found later
  // can only come from the square stored in the file.
  save_game(1);
  *pplayer_map = SQUARE;
  LogCapture log;
  ASSERT_EQ(load_game(1), 1);
  EXPECT_NE(live_from(3), 0) << "the screen's sprite was placed";
  EXPECT_TRUE(logged(log, SDL_LOG_PRIORITY_INFO, "🌎 Loaded map.")) << log.text();
  EXPECT_TRUE(logged(log, SDL_LOG_PRIORITY_INFO, "🌎 Map drawn.")) << log.text();
}

TEST(LoadGame, AMapSquareOutsideTheMapLoadsNoScreen) {
  // The squares of the map are 1 to 768, so 0 and 769 lie just outside on either side. The load
  // still succeeds and draws, but no screen is fetched.
  for (int square : {0, 769, -5, INT_MAX}) {
    SaveWorld world;
    *pplayer_map = square;
    save_game(1);
    LogCapture log;
    ASSERT_EQ(load_game(1), 1) << square;
    EXPECT_FALSE(logged(log, SDL_LOG_PRIORITY_INFO, "🌎 Loaded map.")) << square;
    EXPECT_TRUE(logged(log, SDL_LOG_PRIORITY_INFO, "🌎 Map drawn.")) << square;
  }
}

TEST(LoadGame, VariablesNamedOnlyInTheSaveAreFoundAfterALoad) {
  SaveWorld world;
  scripting_make_int("&saved_only", 41, 0);
  save_game(1);
  int entry = var_exists("&saved_only", 0);
  ASSERT_NE(entry, 0);
  // Switching the entry off makes the lookup fail with -1. The load sets it active again, and the
  // lookup has to find it at the same index.
  play.var[entry].active = 0;
  EXPECT_EQ(search_var_with_this_scope("&saved_only", 0), -1);
  ASSERT_EQ(load_game(1), 1);
  EXPECT_EQ(search_var_with_this_scope("&saved_only", 0), entry);
  EXPECT_EQ(play.var[entry].var, 41);
}

TEST(LoadGame, Rules108TakeTheSavedWorldFiles) {
  SaveWorld world;
  // Another map index whose square 9 shows record 2.
  EditorMap other("other.dat", g_questlet.map.map_dat);
  other.loc[9] = 2;
  other.loc[SQUARE] = RECORD;
  EditorMap kept = g_questlet.map;
  // The other index is made current while it is written and while the game is saved, since the
  // save stores the names of the current map. Putting the old one back before the load means that
  // square 9 can only come from disk.
  g_questlet.map = other;
  ASSERT_TRUE(g_questlet.map.save());
  auto dusk = sample::dusk_palette_picture();
  ASSERT_EQ(SDL_SaveBMP(dusk.get(), (world.base() / "dusk.bmp").c_str()), 0);
  std::snprintf(play.palette, sizeof play.palette, "dusk.bmp");
  std::snprintf(play.tile[3].file, sizeof play.tile[3].file, "tiles/Ts05.BMP");
  save_game(1);
  g_questlet.map = kept;
  gfx_palette_reset();
  gfx_palette_get_phys(GFX_ref_pal);
  // One colour is remembered before the load. Afterwards it must differ, and the physical palette
  // must equal the reference palette in all 256 entries.
  SDL_Color before = GFX_ref_pal[1];

  ASSERT_EQ(load_game(1), 1);
  EXPECT_EQ(g_questlet.map.plux_dat, "other.dat");
  EXPECT_EQ(g_questlet.map.loc_at(9), 2);
  SDL_Color after = GFX_ref_pal[1];
  EXPECT_NE(std::memcmp(&before, &after, sizeof before), 0) << "the reference palette follows the saved one";
  SDL_Color phys[256];
  gfx_palette_get_phys(phys);
  EXPECT_EQ(std::memcmp(phys, GFX_ref_pal, sizeof phys), 0);
  EXPECT_NE(g_questlet.bgTilesets.slots[3], nullptr);
}

TEST(LoadGame, Rules107KeepTheCurrentWorldFiles) {
  SaveWorld world(107);
  ASSERT_TRUE(g_questlet.bgTilesets.loadDefault());
  std::snprintf(play.palette, sizeof play.palette, "missing.bmp");
  IOGfxSurface* tileset = g_questlet.bgTilesets.slots[3];
  std::snprintf(play.tile[3].file, sizeof play.tile[3].file, "tiles/none.bmp");
  save_game(1);
  // Changed after saving, so a load that took the stored name would be noticed. The missing
  // palette and tileset files are likewise never tried: no error is logged and the tileset pointer
  // stays the same.
  g_questlet.map.plux_dat = "current.dat";
  LogCapture log;
  ASSERT_EQ(load_game(1), 1);
  EXPECT_EQ(g_questlet.map.plux_dat, "current.dat");
  EXPECT_FALSE(log.contains("Couldn't load palette")) << log.text();
  EXPECT_EQ(g_questlet.bgTilesets.slots[3], tileset);
}

TEST(LoadGame, SavedMapNamesThatAreEmptyOrUnreadableKeepTheCurrentIndex) {
  SaveWorld world;
  g_questlet.map.loc[9] = 4;
  save_game(1);
  std::vector<uint8_t> file = world.slot_bytes(1);
  std::vector<uint8_t> empty_names = file;
  // The 100 bytes cover both map file names of 50 bytes each.
  std::memset(empty_names.data() + 320048, 0, 100);
  std::vector<uint8_t> missing_index = file;
  // The nine bytes include the terminator, so the name ends there whatever stood in the field. No
  // such file exists in the world.
  std::memcpy(missing_index.data() + 320098, "gone.dat\0", 9);
  for (const auto& variant : {empty_names, missing_index}) {
    world.write_slot(1, variant);
    LogCapture log;
    ASSERT_EQ(load_game(1), 1);
    EXPECT_EQ(g_questlet.map.plux_dat, "plux.dat");
    EXPECT_EQ(g_questlet.map.loc_at(9), 4);
  }
}

// The palette is not essential to a load: the error names the file, and the result is still 1.
TEST(LoadGame, AnUnloadablePaletteIsReportedAndTheLoadGoesOn) {
  SaveWorld world;
  std::snprintf(play.palette, sizeof play.palette, "nothere.bmp");
  save_game(1);
  LogCapture log;
  ASSERT_EQ(load_game(1), 1);
  EXPECT_TRUE(logged(log, SDL_LOG_PRIORITY_ERROR, "🎨 Couldn't load palette from 'nothere.bmp': ")) << log.text();
}

namespace {

// The game on the generated sample: enters play, saves, wanders off, loads
// the save back and quits, reporting what it saw at each point. Outside
// debug mode only errors are logged: none may appear while it plays.
class SaveAndLoadApp : public AppAmbrel {
 public:
  struct Seen {
    int saved_x = 0, saved_gold = 0;
    int loaded = -1, x_after = 0, gold_after = 0, mode_after = -1, map_after = 0, sprites_after = 0;
    std::vector<std::string> errors;  // logged while playing, saving and loading
  };
  // Points to a result owned by the test, which has to set it before the game starts and keep it
  // alive longer than the app.
  Seen* seen = nullptr;

  void init() override {
    // The base class sets up the game first. The log is captured only from then on, so messages
    // from the start-up do not count as errors in play.
    AppAmbrel::init();
    LogCapture log;
    *pplayer_map = 1;
    set_mode(MODE_ENTER_PLAY);
    for (int i = 0; i < 20; i++) one_iter();
    *pgold = 77;
    seen->saved_x = spr[1].x;
    seen->saved_gold = *pgold;
    save_game(1);
    // Position and gold are changed after the save, so the values read later can only be right if
    // the load brought them back.
    spr[1].x += 40;
    *pgold = 3;
    for (int i = 0; i < 5; i++) one_iter();
    scripting_kill_all_scripts_for_real();
    seen->loaded = load_game(1);
    // Read before any further frame runs, since play could move the hero again.
    seen->x_after = spr[1].x;
    seen->gold_after = *pgold;
    for (int i = 0; i < 5; i++) one_iter();
    seen->mode_after = mode;
    seen->map_after = *pplayer_map;
    seen->sprites_after = 0;
    for (int s = 1; s <= last_sprite_created; s++) seen->sprites_after += spr[s].active ? 1 : 0;
    for (const auto& e : log.entries())
      if (e.priority >= SDL_LOG_PRIORITY_ERROR) seen->errors.push_back(e.message);
    // The quit event is queued at the end of init, so the main loop finds it and ends by itself.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
};

}  // namespace

TEST(SampleSaveGame, TheSampleIsSavedAndLoadedBackInPlay) {
  harness::TempDir root;
  sample::write_sample_game(root.path(), fs::path(QUODDLE_SOURCE_DIR) / "tools" / "story");
  LogCapture log;
  SaveAndLoadApp::Seen seen;
  {
    // The inner block destroys the app before the results are checked.
    SaveAndLoadApp app;
    app.seen = &seen;
    app_set_frame_wait(false);
    std::vector<std::string> args = {"quoddle", "-w", "-s", "-j", "-i", "-r", root.str()};
    std::vector<char*> argv;
    // argv points into the strings of args, which must not change or go away while the game runs.
    for (auto& a : args) argv.push_back(a.data());
    EXPECT_EQ(app.SDL_main(static_cast<int>(argv.size()), argv.data()), 0) << log.text();
  }
  EXPECT_TRUE(fs::exists(root / "plux" / "save1.dat"));
  EXPECT_EQ(seen.loaded, 1) << log.text();
  EXPECT_EQ(seen.x_after, seen.saved_x);
  EXPECT_EQ(seen.gold_after, 77);
  EXPECT_EQ(seen.mode_after, MODE_PLAY);
  EXPECT_EQ(seen.map_after, 1);
  // The count includes the hero, sprite 1, so it has to exceed 1 to show that others came back.
  EXPECT_GT(seen.sprites_after, 1) << "the saved screen's sprites were placed again";
  EXPECT_EQ(seen.errors, std::vector<std::string>{});
}

// An hour is added to minutes that are already at INT_MAX, once in the file and once in the
// running game, and both have to stay there.
TEST(SaveGame, ExtremeNumbersInAFileNeitherOverflowNorWrap) {
  SaveWorld world;
  std::vector<uint8_t> file = slot_with(INT_MAX, "full");
  put_lsb_int(file, 784, INT_MIN);
  world.write_slot(1, file);
  time_start = wall_now() - 3600;
  EXPECT_EQ(add_time_to_saved_game(1), 1);
  EXPECT_EQ(lsb_int_at(world.slot_bytes(1), 200), INT_MAX);
  ASSERT_EQ(load_game(1), 1);
  // The file holds the item number plus one. Taking one from INT_MIN gives INT_MAX, and saving
  // turns it back into INT_MIN, so the odd value survives the round trip.
  EXPECT_EQ(play.curitem, INT_MAX);
  time_start = wall_now() - 3600;
  save_game(1);
  EXPECT_EQ(play.minutes, INT_MAX);
  std::vector<uint8_t> saved = world.slot_bytes(1);
  EXPECT_EQ(lsb_int_at(saved, 200), INT_MAX);
  EXPECT_EQ(lsb_int_at(saved, 784), INT_MIN);
}
