// "plux.ini" and single definition lines: word splitting, the start-up and
// run-time rules, the correction queue and lazy loading.
#include <cstdlib>
#include <cstring>
#include <map>

#include "scripting.h"
#include "sprite_world.h"

namespace {

// Fixture for the tests below. SetUp only puts graphics on disk, so each test starts the game
// itself, by start_with or by start, and then feeds single lines to figure_out when it wants the
// run-time rules.
class PluxIni : public SpriteWorld {
 protected:
  // Base-game frames: "w" 60 x 90 (five), "s" frame 1 60 x 90 then 30 x 40.
  void SetUp() override {
    SpriteWorld::SetUp();
    fs::path hero = base_ / "graphics" / "hero";
    sample::write_loose_frames(hero, "w", numbers(1, 5));
    sample::write_loose_frames(hero, "s", {1});
    // Frames 2 and 3 are smaller than frame 1 so that a test can tell which frame the offsets came
    // from: 40, 65 belong to a 60 x 90 picture and 20, 29 to a 30 x 40 one.
    sample::write_loose_frames(hero, "s", {2, 3}, {30, 40});
  }

  void write_ini(std::string_view text) { harness::write_file(base_ / "plux.ini", text); }

  // Starts the base game with `text` as its "plux.ini" and reads it.
  void start_with(std::string_view text, int nb_idata = 1000) {
    // The text has to be on disk before load_batch, which opens and reads the file. Corrections in
    // it are already applied when start_with returns.
    write_ini(text);
    // nb_idata is the size of the correction queue. One spot of it stays unused, so 1000 leaves
    // room for 999 corrections.
    start(false, false, nb_idata);
    load_batch(false);
  }

  // A sequence can be declared (is_active) without being loaded. Only a surface behind frame 1
  // proves the load, so the lazy loading tests check both.
  static bool loaded(int seq_no) { return sprites_surface(seq[seq_no].frame[1]) != nullptr; }
  // Goes through the picture number held in the sequence. While a sequence is unloaded its frames
  // still hold 0, so this would give the record of picture 0 rather than fail.
  static const pic_info& frame_info(int seq_no, int frame) { return k[seq[seq_no].frame[frame]]; }
};

// One row of the table below, filled by position, so the field order has to match the rows.
struct LineCase {
  const char* line;
  int seq_no;
  int delay;
  int x1, y1;  // frame 1's offsets
  int x2, y2;  // frame 2's offsets (30 x 40: own defaults 20, 29)
  int key;     // 255 white, 0 black
  rect box2;   // frame 2's hard box
};

// Without NOTANIM or LEFTALIGN frame 2 takes over frame 1's offsets, 40, 65. With either flag and
// no numbers it keeps its own 20, 29, and offsets given in the line win over both. Offsets of 0 0
// count as not given, though the hard box after them is still used, and words past the box are
// ignored.
TEST_F(PluxIni, LoadLinesPickFlagsDelayOffsetsAndHardBox) {
  // The hard box of a 30 x 40 frame when the line gives none.
  const rect own{-7, -4, 7, 4};
  const LineCase cases[] = {
      {"load_sequence_now graphics\\hero\\s 71 43 38 72 -14 -9 14 9", 71, 43, 38, 72, 38, 72, 255, {-14, -9, 14, 9}},
      {"LOAD_SEQUENCE_NOW graphics\\hero\\s 71 43 38 72 -14 -9 14 9\r\n",
       71,
       43,
       38,
       72,
       38,
       72,
       255,
       {-14, -9, 14, 9}},
      {"LOAD_SEQUENCE_NOW graphics/hero/s 71 43 0 0 -14 -9 14 9 77 66", 71, 43, 40, 65, 40, 65, 255, {-14, -9, 14, 9}},
      {"LOAD_SEQUENCE_NOW graphics/hero/s 5 BLACK", 5, 0, 40, 65, 40, 65, 0, own},
      {"LOAD_SEQUENCE_NOW graphics/hero/s 5 black 10 20 -14 -9 14 9", 5, 0, 10, 20, 10, 20, 0, own},
      {"LOAD_SEQUENCE_NOW graphics/hero/s 5 NOTANIM 10 20", 5, 0, 10, 20, 10, 20, 255, own},
      {"LOAD_SEQUENCE_NOW graphics/hero/s 5 NOTANIM", 5, 0, 40, 65, 20, 29, 255, own},
      {"LOAD_SEQUENCE_NOW graphics/hero/s 5 LEFTALIGN", 5, 0, 40, 65, 20, 29, 255, own},
      {"LOAD_SEQUENCE_NOW graphics/hero/s 5 LEFTALIGN 10 20", 5, 0, 10, 20, 10, 20, 255, own},
      {"LOAD_SEQUENCE_NOW graphics/hero/s 5 12abc", 5, 12, 40, 65, 40, 65, 255, own},
      {"LOAD_SEQUENCE_NOW graphics/hero/s 5 abc", 5, 0, 40, 65, 40, 65, 255, own},
      {"LOAD_SEQUENCE_NOW graphics/hero/s 5", 5, 0, 40, 65, 40, 65, 255, own},
  };
  start_with("");
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    // The rows reuse sequences 5 and 71, so each one is also a reload: after the BLACK rows, the
    // NOTANIM row passes only if the colour key turns white again.
    figure_out(c.line);
    ASSERT_TRUE(loaded(c.seq_no));
    EXPECT_EQ(seq[c.seq_no].len, 3);
    EXPECT_EQ(seq[c.seq_no].delay[2], c.delay);
    EXPECT_EQ(frame_info(c.seq_no, 1).xoffset, c.x1);
    EXPECT_EQ(frame_info(c.seq_no, 1).yoffset, c.y1);
    EXPECT_EQ(frame_info(c.seq_no, 2).xoffset, c.x2);
    EXPECT_EQ(frame_info(c.seq_no, 2).yoffset, c.y2);
    const rect& box = frame_info(c.seq_no, 2).hardbox;
    EXPECT_EQ((std::vector<int>{box.left, box.top, box.right, box.bottom}),
              (std::vector<int>{c.box2.left, c.box2.top, c.box2.right, c.box2.bottom}));
    Uint32 key = 0;
    SDL_Surface* image = picture(c.seq_no, 1);
    // SDL_GetColorKey returns 0 only when the surface has a key, so this also proves that one was
    // set. The key is a pixel value in the surface's format and is turned back into RGB; red alone
    // tells white (255) from black (0).
    ASSERT_EQ(SDL_GetColorKey(image, &key), 0);
    Uint8 r, g, b;
    SDL_GetRGB(key, image->format, &r, &g, &b);
    EXPECT_EQ(r, c.key);
    EXPECT_STREQ(seq[c.seq_no].ini, c.line) << "the declaring line is kept as it was";
  }
}

// Every single space ends a word, so two in a row leave an empty one between them. The words shift
// by one: the path lands where the number belongs, reads as 0, and sequence 0 is refused with a
// warning that quotes the line.
TEST_F(PluxIni, TwoSpacesShiftTheWords) {
  harness::LogCapture log;
  start_with("LOAD_SEQUENCE_NOW  graphics/hero/w 71 43\n");
  EXPECT_FALSE(seq[71].is_active) << "the path word is empty and the sequence word is the path";
  EXPECT_TRUE(log.contains("LOAD_SEQUENCE_NOW  graphics/hero/w 71 43")) << log.text();
}

TEST_F(PluxIni, LongLinesGoOnAsFurtherLines) {
  std::string first = "LOAD_SEQUENCE graphics/hero/w 5 10";
  std::string second = "LOAD_SEQUENCE graphics/hero/s 6 10\n";
  // A 255-byte buffer holds 254 characters and the closing NUL. The first command has 34
  // characters, so 220 spaces fill the buffer exactly and the cut falls right before the second
  // command.
  std::string line = first + std::string(254 - first.size(), ' ') + second;
  ASSERT_EQ(line.size(), 254 + second.size());
  start_with(line);
  EXPECT_TRUE(seq[5].is_active);
  EXPECT_TRUE(seq[6].is_active);
  EXPECT_STREQ(seq[6].ini, second.c_str());
}

// The file is cut into lines as a 255-byte fgets buffer cuts it; CR and LF
// anywhere in a word are dropped; a NUL byte ends its line; the last line
// needs no line feed; a file of many read blocks is read whole.
TEST_F(PluxIni, LinesAreCutAsTheLineBufferCutsThem) {
  // The literal holds a NUL byte, at which a plain const char* constructor would stop. The length
  // is therefore given by sizeof of the same literal, less its terminator; both copies must be
  // changed together.
  std::string text("LOAD_SEQUENCE graphics/he\rro/w 7\n1 43\n"
                   "LOAD_SEQUENCE graphics/hero/w 72 43\0 LOAD_SEQUENCE graphics/hero/w 74 1\n",
                   sizeof "LOAD_SEQUENCE graphics/he\rro/w 7\n1 43\n"
                          "LOAD_SEQUENCE graphics/hero/w 72 43\0 LOAD_SEQUENCE graphics/hero/w 74 1\n" - 1);
  // Lines of several lengths, so that some of them straddle the read blocks.
  std::map<int, std::string> long_lines;
  // 899 lines of 151 to 157 bytes, line feed included, give at least 135749 bytes, which is more
  // than two blocks of 65536. None reaches 254 characters, so the line buffer does not cut them.
  for (int n = 100; n < 999; n++) {
    std::string line = "LOAD_SEQUENCE graphics/hero/w " + std::to_string(n) + " 9";
    line.resize(150 + n % 7, ' ');
    long_lines[n] = line + "\n";
    text += long_lines[n];
  }
  text += "LOAD_SEQUENCE graphics/hero/w 73 1";
  ASSERT_GT(text.size(), 65536u * 2);
  start_with(text);
  EXPECT_TRUE(seq[7].is_active) << "the line feed inside the word ends the line";
  // Were the line feed dropped like a CR, "7" and "1" would join to 71. Instead "1 43" becomes a
  // line of its own with no known command.
  EXPECT_FALSE(seq[71].is_active);
  EXPECT_TRUE(seq[72].is_active);
  EXPECT_STREQ(seq[72].ini, "LOAD_SEQUENCE graphics/hero/w 72 43");
  EXPECT_FALSE(seq[74].is_active) << "what follows a NUL byte on its line is lost";
  EXPECT_TRUE(seq[73].is_active);
  // The stored text is compared in full, with padding and line feed, so a byte lost or doubled
  // where two read blocks meet would show up here.
  for (const auto& [n, line] : long_lines) ASSERT_STREQ(seq[n].ini, line.c_str()) << n;

  // Run time: a CR inside a word is dropped from it.
  figure_out("LOAD_SEQUENCE graphics/he\rro/w 7\r5 43\r\n");
  // "he\rro" reads as "hero" and "7\r5" as 75. This line loads the pictures at once, so the
  // cleaned path is proved as well as the number.
  EXPECT_TRUE(loaded(75));
  EXPECT_EQ(seq[75].delay[1], 43);
}

// Every number word reads as the C library's atol reads it.
TEST_F(PluxIni, NumbersReadAsAtolReadsThem) {
  start_with("LOAD_SEQUENCE_NOW graphics/hero/w 10 50\n");
  ASSERT_TRUE(loaded(10));
  // Tab, vertical tab and form feed do not split words; they reach the number reader, which skips
  // them as leading white space. Text after the digits is ignored, and a word without digits gives
  // 0.
  const char* const words[] = {"0",
                               "7",
                               "-14",
                               "+5",
                               "-",
                               "+",
                               "",
                               "abc",
                               "12abc",
                               "-3x",
                               "+-3",
                               "\t7",
                               "\v-3",
                               "\f+2",
                               "007",
                               "000000000000000000000000000042",
                               "123456789012345678",
                               "-123456789012345678",
                               "1234567890123456789",
                               "9223372036854775807",
                               "9223372036854775808",
                               "99999999999999999999",
                               "-99999999999999999999"};
  for (const char* word : words) {
    std::string line = std::string("SET_FRAME_DELAY 10 2 ") + word;
    figure_out(line.c_str());
    // Expected values come from the platform's own atol, then narrow as the field does. With a
    // 64-bit long, 123456789012345678 has 62286 in its lowest 16 bits, which an int16_t holds as
    // -3250.
    EXPECT_EQ(seq[10].delay[2], static_cast<int16_t>(static_cast<int>(std::atol(word)))) << "'" << word << "'";
    // The same word goes into a field as wide as an int, where more of its bits survive than in
    // the 16-bit delay.
    figure_out(("SET_SPRITE_INFO 10 1 " + std::string(word) + " 0 0 0 0 0").c_str());
    EXPECT_EQ(frame_info(10, 1).xoffset, static_cast<int>(std::atol(word))) << "'" << word << "'";
  }
}

TEST_F(PluxIni, LoadSequenceDeclaresAndTheFirstUseLoads) {
  start_with("LOAD_SEQUENCE graphics\\hero\\w 71 43 38 72 -14 -9 14 9\n");
  EXPECT_TRUE(seq[71].is_active);
  EXPECT_FALSE(loaded(71));
  // Both the address and a copy of the text are kept: the address shows that the load did not
  // store a new line, the copy that splitting the words did not write into the old one.
  const char* stored = seq[71].ini;
  std::string before = stored;
  check_seq_status(71);
  ASSERT_TRUE(loaded(71));
  EXPECT_EQ(seq[71].delay[1], 43);
  EXPECT_EQ(frame_info(71, 1).xoffset, 38);
  EXPECT_EQ(frame_info(71, 1).yoffset, 72);
  const rect& box = frame_info(71, 1).hardbox;
  EXPECT_EQ((std::vector<int>{box.left, box.top, box.right, box.bottom}), (std::vector<int>{-14, -9, 14, 9}));
  EXPECT_EQ(seq[71].ini, stored) << "the lazy loader reuses the stored line";
  EXPECT_EQ(before, stored) << "figure_out leaves its line unchanged";
  int first = seq[71].frame[1];
  check_seq_status(71);
  EXPECT_EQ(seq[71].frame[1], first) << "a loaded sequence is not loaded again";
}

TEST_F(PluxIni, LoadSequenceNowLoadsAtStartUp) {
  start_with("LOAD_SEQUENCE_NOW graphics/hero/w 5 BLACK\n");
  EXPECT_TRUE(loaded(5));
  EXPECT_EQ(seq[5].len, 5);
}

TEST_F(PluxIni, SpriteInfoActsOnceTheSequenceIsLoaded) {
  start_with(
      "LOAD_SEQUENCE graphics/hero/w 71 43\n"
      "SET_SPRITE_INFO 71 2 5 6 -1 -2 3 4\n");
  // Frame 2 of the unloaded sequence still holds picture number 0, so applying the queue at
  // start-up writes there. The correction stays queued and is applied again after the load, which
  // is what makes the checks below pass.
  EXPECT_EQ(k[0].xoffset, 5) << "before the load the correction reaches only picture 0";
  check_seq_status(71);
  const pic_info& info = frame_info(71, 2);
  EXPECT_EQ(info.xoffset, 5);
  EXPECT_EQ(info.yoffset, 6);
  EXPECT_EQ((std::vector<int>{info.hardbox.left, info.hardbox.top, info.hardbox.right, info.hardbox.bottom}),
            (std::vector<int>{-1, -2, 3, 4}));
  EXPECT_EQ(frame_info(71, 1).xoffset, 40);
}

TEST_F(PluxIni, FrameCorrectionsAtStartUp) {
  // "s" has three frames, so frame 4 of sequence 20 is an added one that shares the picture number
  // of sequence 10's frame 2. 257 keeps its lowest 8 bits, 1, and 70000 becomes 70000 - 65536 =
  // 4464.
  start_with(
      "LOAD_SEQUENCE_NOW graphics/hero/w 10 50\n"
      "LOAD_SEQUENCE_NOW graphics/hero/s 20 50\n"
      "SET_FRAME_FRAME 10 5 -1\n"
      "SET_FRAME_FRAME 20 4 10 2\n"
      "SET_FRAME_SPECIAL 10 3 257\n"
      "set_frame_delay 10 2 70000\n");
  EXPECT_EQ(seq[10].frame[5], -1) << "frame 5 loops back to the start";
  EXPECT_EQ(seq[20].frame[4], seq[10].frame[2]);
  EXPECT_EQ(seq[10].special[3], 1) << "lowest 8 bits";
  EXPECT_EQ(seq[10].delay[2], static_cast<int16_t>(70000)) << "16 bits";
}

TEST_F(PluxIni, CopiedFrameSurvivesTheCopiersReload) {
  start_with(
      "LOAD_SEQUENCE_NOW graphics/hero/w 10 50\n"
      "LOAD_SEQUENCE_NOW graphics/hero/s 20 50\n"
      "SET_FRAME_FRAME 20 4 10 1\n");
  int copied = seq[10].frame[1];
  IOGfxSurface* surface = GFX_k[copied].k;
  ASSERT_EQ(seq[20].frame[4], copied);
  // Each reload replaces the pictures of sequence 20, but its frame 4 belongs to sequence 10 and
  // must be left alone. The queued correction then puts the same number back into frame 4.
  for (int i = 0; i < 3; i++) figure_out(seq[20].ini);
  // A fresh load looks for free picture numbers. If the reloads had marked the shared number as
  // free, sequence 30 could be given it.
  figure_out("LOAD_SEQUENCE_NOW graphics/hero/w 30 50");
  EXPECT_EQ(GFX_k[copied].k, surface) << "the copier's reload must not delete the source's picture";
  EXPECT_EQ(seq[10].frame[1], copied);
  EXPECT_EQ(seq[20].frame[4], copied);
  for (int f = 1; f <= seq[30].len; f++) EXPECT_NE(seq[30].frame[f], copied) << "the picture number stays taken";
}

TEST_F(PluxIni, FullQueueDropsTheLastCorrection) {
  struct Case {
    int nb_idata;
    int lines;
    bool dropped;
  };
  // A size of N takes N - 1 corrections. The rows lie on both sides of that limit, and the size of
  // 600 shows that the limit follows the setting.
  for (Case c : {Case{1000, 999, false}, Case{1000, 1000, true}, Case{600, 599, false}, Case{600, 600, true}}) {
    SCOPED_TRACE(std::to_string(c.nb_idata) + " " + std::to_string(c.lines));
    std::string text = "LOAD_SEQUENCE_NOW graphics/hero/w 10 50\n";
    // Each delay is its own line number, so the final value tells which correction acted last: 999
    // for both 999 and 1000 lines.
    for (int i = 1; i <= c.lines; i++) text += "SET_FRAME_DELAY 10 1 " + std::to_string(i) + "\n";
    harness::LogCapture log;
    start_with(text, c.nb_idata);
    std::string message = "🤕 Out of idata spots (max is " + std::to_string(c.nb_idata) +
                          "), no more sprite corrections can be allowed.";
    EXPECT_EQ(log.contains(message), c.dropped);
    EXPECT_EQ(seq[10].delay[1], c.nb_idata - 1) << "the last correction that fitted acts";
    // Ends this row's game before the next start. The test framework calls TearDown again after
    // the loop, so it must bear a second call, and SetUp is not repeated, so the base directory
    // has to outlast it.
    TearDown();
  }
}

TEST_F(PluxIni, RunTimeCorrectionsActAtOnceAndAreLostOnReload) {
  start_with("LOAD_SEQUENCE_NOW graphics/hero/w 10 50\n");
  // The "Set ..." messages are logged at debug priority, so the capture has to be opened at that
  // level.
  harness::LogCapture log(SDL_LOG_PRIORITY_DEBUG);
  figure_out("SET_FRAME_DELAY 10 2 500");
  figure_out("SET_FRAME_SPECIAL 10 3 1");
  figure_out("SET_FRAME_FRAME 10 4 -1");
  figure_out("SET_SPRITE_INFO 10 1 3 4 0 0 0 0");
  figure_out(("SET_FRAME_DELAY 10 3 600" + std::string(400, ' ') + "x").c_str());
  EXPECT_EQ(seq[10].delay[3], 600) << "a script's line may be longer than a file line";
  EXPECT_EQ(seq[10].delay[2], 500);
  EXPECT_EQ(seq[10].special[3], 1);
  EXPECT_EQ(seq[10].frame[4], -1);
  EXPECT_EQ(frame_info(10, 1).xoffset, 3);
  EXPECT_TRUE(log.contains("🐢 Set delay.  10 2 500")) << log.text();
  EXPECT_TRUE(log.contains("🌟 Set special.  10 3 1")) << log.text();
  EXPECT_TRUE(log.contains("🎞️ Set frame.  10 4 -1")) << log.text();
  // Corrections given at run time are not queued. Reloading from the stored line therefore brings
  // back the delay of 50, the real frame 4 and the default offset of 40.
  figure_out(seq[10].ini);
  EXPECT_EQ(seq[10].delay[2], 50);
  EXPECT_NE(seq[10].frame[4], -1);
  EXPECT_EQ(frame_info(10, 1).xoffset, 40);
}

TEST_F(PluxIni, EngineSwitchesOnlyAtStartUp) {
  start_with("PLUXC_OFF\npluxlua_enabled\n");
  EXPECT_EQ(pluxc_enabled, 0);
  EXPECT_EQ(pluxlua_enabled, 1);
  // Both switches are set opposite to what the lines ask for, so any effect of figure_out would be
  // seen. pre_figure_out, the start-up half, still obeys.
  pluxc_enabled = 1;
  pluxlua_enabled = 0;
  for (const char* line : {"pluxc_off", "pluxlua_enable", "pluxlua_enabled"}) figure_out(line);
  EXPECT_EQ(pluxc_enabled, 1);
  EXPECT_EQ(pluxlua_enabled, 0);
  pre_figure_out("pluxlua_enable", false);
  EXPECT_EQ(pluxlua_enabled, 1);
}

// The music module refuses an escaping name with a warning naming it, which
// shows whether the line reached it.
TEST_F(PluxIni, PlayMidiOnlyAtStartUpAndWhenAllowed) {
  start(false);
  const char* line = "playmidi ../escape.mid\n";
  harness::LogCapture log;
  pre_figure_out(line, false);
  figure_out(line);
  EXPECT_FALSE(log.contains("../escape.mid")) << log.text();
  // Only the start-up pass with its second argument true hands the line to the music module; the
  // start-up pass with false and the run-time pass both ignore it.
  pre_figure_out(line, true);
  EXPECT_TRUE(log.contains("../escape.mid")) << log.text();
}

// SetUp writes no "plux.ini" and start_with is not used, so load_batch finds no file to open. It
// has to log this and return normally.
TEST_F(PluxIni, MissingFileStillAppliesTheQueue) {
  start(false);
  harness::LogCapture log;
  load_batch(false);
  EXPECT_TRUE(log.contains("📚 Error opening plux.ini for reading.")) << log.text();
}

TEST_F(PluxIni, LinesOutsideTheTablesAreIgnoredWithAWarning) {
  // 4294967306 is 2^32 + 10. Cut to 32 bits it would name sequence 10, which is loaded, so the
  // range has to be checked on the full number.
  const char* lines[] = {
      "LOAD_SEQUENCE graphics/hero/w 1000 10",
      "LOAD_SEQUENCE graphics/hero/w 0 10",
      "LOAD_SEQUENCE graphics/hero/w 4294967306 10",
      "SET_FRAME_DELAY 1000 1 5",
      "SET_FRAME_DELAY -1 1 5",
      "SET_FRAME_DELAY 10 70 5",
      "SET_FRAME_SPECIAL 10 -1 5",
      "SET_SPRITE_INFO 10 71 1 1 1 1 1 1",
      "SET_FRAME_FRAME 10 71 10 1",
      "SET_FRAME_FRAME 10 1 1000 1",
      "SET_FRAME_FRAME 10 1 20 71",
  };
  start_with("LOAD_SEQUENCE_NOW graphics/hero/w 10 50\n");
  sequence before = seq[10];
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    harness::LogCapture log;
    pre_figure_out(line, false);
    figure_out(line);
    // The line passes through the start-up and the run-time function, and each must warn once.
    EXPECT_EQ(log.entries().size(), 2u) << log.text();
    EXPECT_TRUE(log.contains(line)) << log.text();
  }
  // Replays the queue. A refused line that had been queued all the same would change sequence 10
  // now, and the comparison with the saved copy would fail.
  program_idata();
  EXPECT_EQ(seq[10].frame, before.frame);
  EXPECT_EQ(seq[10].delay, before.delay);
  EXPECT_FALSE(seq[0].is_active);
}

TEST_F(PluxIni, CheckSeqStatusRanges) {
  start_with("LOAD_SEQUENCE graphics/hero/w 992 10\nLOAD_SEQUENCE graphics/hero/w 999 10\n");
  harness::LogCapture log;
  check_seq_status(0);
  check_seq_status(-5);
  EXPECT_TRUE(log.entries().empty()) << log.text();
  check_seq_status(1000);
  EXPECT_TRUE(log.contains("🌈 Warning: check_seq_status: invalid sequence 1000")) << log.text();
  log.clear();
  // The bases reach from 990 up to 999 at least, and load what is declared on the way; the
  // undeclared 991 is passed over without being activated. From 995 the same span runs past the
  // end of the table.
  check_base(990);
  EXPECT_TRUE(loaded(992));
  EXPECT_TRUE(loaded(999));
  EXPECT_FALSE(seq[991].is_active);
  check_base(995);
  EXPECT_FALSE(log.contains("invalid sequence")) << "sequences past 999 are skipped";
}

}  // namespace
