// PluxC script loading: plain and byte-pair compressed files, the decoder's
// refusals, the line reader and the encoder used for the sample game.
#include <cstdio>

#include "pluxc_fixture.h"

using namespace pluxc_test;
using harness::LogCapture;

namespace {

// Taking int lets characters and values such as 0x81 share one list; listing them directly as
// uint8_t would need no casts only while each is a constant that fits.
std::vector<uint8_t> bytes(std::initializer_list<int> list) { return {list.begin(), list.end()}; }

// Every line the reader gives from the top, with its line number (counted
// from 1 as a procedure search does).
std::vector<std::pair<std::string, int>> all_lines(int slot) {
  // Needs a freshly loaded slot: only the line counter is reset, not the read position. The slot
  // is left at the end of its text.
  pluxc_refinfo(slot)->cur_line = 1;
  std::vector<std::pair<std::string, int>> lines;
  while (std::optional<std::string> line = read_next_line(slot))
    lines.emplace_back(*line, pluxc_refinfo(slot)->debug_line);
  return lines;
}

}  // namespace

// Faults in the table and in the body end differently. A bad table gives no text at all, while an
// unknown code in the body keeps what was decoded before it. The one exception is a body that
// grows too large, which is also refused outright.
TEST(PluxcDecoder, ByteStringsToTextOrError) {
  struct Case {
    const char* what;
    std::vector<uint8_t> input;
    std::optional<std::string> expected;
    const char* message;
  };
  // 0xFF announces 127 pairs. The first is "ab" and each later one is the code before it plus 'x',
  // so the last code, 0xFE, unfolds through 127 levels to "ab" and 126 times 'x'.
  std::vector<uint8_t> chain = {0xFF, 'a', 'b'};
  for (int k = 1; k < 127; k++) chain.insert(chain.end(), {static_cast<uint8_t>(128 + k - 1), 'x'});
  chain.push_back(0xFE);
  // Each code doubles the one before: 2 048 bytes from one body byte.
  std::vector<uint8_t> doubling = {0x8B, 'a', 'b'};
  // 0x8B announces 11 pairs. The first yields 2 bytes and the other ten double it, so 0x8A stands
  // for 2 * 1024 = 2048 bytes, the length of abab.
  for (int k = 1; k < 11; k++)
    doubling.insert(doubling.end(), {static_cast<uint8_t>(128 + k - 1), static_cast<uint8_t>(128 + k - 1)});
  doubling.push_back(0x8A);
  // 127 doubling levels: a few hundred bytes that would expand without bound.
  std::vector<uint8_t> explosive = {0xFF, 'a', 'b'};
  // The same doubling over all 127 pairs would reach 2 to the power 127 bytes, so the decoder has
  // to give up on size rather than finish.
  for (int k = 1; k < 127; k++)
    explosive.insert(explosive.end(), {static_cast<uint8_t>(128 + k - 1), static_cast<uint8_t>(128 + k - 1)});
  explosive.push_back(0xFE);
  std::string abab;
  for (int k = 0; k < 1024; k++) abab += "ab";
  // A first byte of 128 or more gives the number of pairs as its excess over 128; the pairs
  // follow, then the body. Code 128 + k stands for pair k. In "nested pair", 0x82 means two pairs:
  // 0x80 is "ab", 0x81 is 0x80 and 'c', so the body 0x81 0x81 gives "abcabc". A pair may refer
  // only to pairs listed before it.
  const Case cases[] = {
      {"no table", bytes({'h', 'i', '\n'}), "hi\n", nullptr},
      {"empty", {}, "", nullptr},
      {"one pair", bytes({0x81, 'a', 'b', 0x80, 'c', 0x80}), "abcab", nullptr},
      {"nested pair", bytes({0x82, 'a', 'b', 0x80, 'c', 0x81, 0x81}), "abcabc", nullptr},
      {"exactly 128", bytes({0x80, 'a', 0x80, 'b'}), "a",
       "🗜️ decompress: invalid body: references non-existent pair"},
      {"invalid body code", bytes({0x81, 'a', 'b', 'z', 0x81, 'c'}), "z",
       "🗜️ decompress: invalid body: references non-existent pair"},
      {"self reference", bytes({0x81, 0x80, 'a', 'b'}), std::nullopt,
       "🗜️ decompress: invalid header: reference to a pair that is not registered yet"},
      {"forward reference", bytes({0x82, 'a', 0x81, 'b', 'c', 0x80}), std::nullopt,
       "🗜️ decompress: invalid header: reference to a pair that is not registered yet"},
      {"truncated table", bytes({0x82, 'a', 'b', 'c'}), std::nullopt,
       "🗜️ decompress: invalid header: truncated pair table"},
      {"truncated pair", bytes({0x81, 'a'}), std::nullopt, "🗜️ decompress: invalid header: truncated pair table"},
      {"127-deep chain", chain, "ab" + std::string(126, 'x'), nullptr},
      {"doubling chain", doubling, abab, nullptr},
      {"expansion without bound", explosive, std::nullopt, "🗜️ decompress: invalid body: expands beyond"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    std::optional<std::string> text = byte_pair_decompress(c.input);
    EXPECT_EQ(text, c.expected) << c.what;
    if (c.message) {
      EXPECT_TRUE(log.contains(c.message)) << c.what << "\n" << log.text();
    }
  }
}

TEST(PluxcDecoder, EncoderRoundTripOfAScript) {
  std::string text;
  for (int k = 0; k < 40; k++)
    text += "void talk" + std::to_string(k) +
            "()\n{\n  say_stop(\"`5Hello there, traveller.\", &current_sprite);\n"
            "  &gold += " +
            std::to_string(k) + ";\n}\n";
  std::optional<std::vector<uint8_t>> packed = sample::byte_pair_compress(text);
  ASSERT_TRUE(packed);
  EXPECT_LT(packed->size(), text.size() / 2);
  // A first byte of 128 or more shows that a pair table was written; otherwise the decoder would
  // take the data as plain text.
  EXPECT_GE((*packed)[0], 128);
  EXPECT_EQ(byte_pair_decompress(*packed), text);
  // The byte 0xE9 lies in the range used for pair codes, so the encoder refuses text that contains
  // it.
  EXPECT_FALSE(sample::byte_pair_compress("caf\xe9"));
}

TEST(PluxcLoad, CompressedAndPlainFilesGiveTheSameLines) {
  const std::string text = "void main()\n\t&x = 1;\r\n// c\n";
  for (bool compressed : {false, true}) {
    PluxcWorld world;
    world.write("main", text, Where::questlet, compressed);
    int slot = scripting_load_script("main", 0, 0);
    ASSERT_NE(slot, 0);
    // The end is the length of the decoded text, so it is the same for both files whatever their
    // size on disk.
    EXPECT_EQ(pluxc_refinfo(slot)->end, static_cast<int>(text.size()));
    // The reader turns a tab into a space. It also ends a line at '\r' without counting it, so
    // "\r\n" gives the statement and then an empty line, both numbered 2.
    std::vector<std::pair<std::string, int>> expected = {
        {"void main()\n", 1}, {" &x = 1;\n", 2}, {"\n", 2}, {"// c\n", 3}};
    EXPECT_EQ(all_lines(slot), expected) << (compressed ? ".d" : ".c");
  }
}

// A lone '\r' ends a line too and comes back as '\n'. The final "d" has no line ending and is not
// returned, although the position still moves to the end of the text.
TEST(PluxcLoad, LineReaderEnds) {
  PluxcWorld world;
  world.write("main", "a\nb\r\nc\rd");
  int slot = scripting_load_script("main", 0, 0);
  std::vector<std::pair<std::string, int>> expected = {{"a\n", 1}, {"b\n", 2}, {"\n", 2}, {"c\n", 3}};
  EXPECT_EQ(all_lines(slot), expected);
  EXPECT_EQ(pluxc_refinfo(slot)->current, pluxc_refinfo(slot)->end);
  EXPECT_FALSE(read_next_line(slot));
  LogCapture log;
  EXPECT_FALSE(read_next_line(150));
  EXPECT_TRUE(log.contains("❗ Tried to read script 150, it doesn't exist.")) << log.text();
}

TEST(PluxcLoad, CrLfScriptsReportLfLineNumbers) {
  PluxcWorld world;
  LogCapture log;
  world.run("main", "void main()\r\n{\r\n&nope = 1;\r\n}\r\n");
  EXPECT_TRUE(log.contains("main:3:[var_equals]: unknown var &nope")) << log.text();
}

TEST(PluxcLoad, DecodingFollowsTheExtensionNotTheContent) {
  PluxcWorld world;
  // The literal is split because a hex escape takes every hex digit after it, and the 'a' and 'b'
  // would become part of \x81. As compressed data the bytes mean one pair, "ab", and a body of
  // that pair and a newline.
  const std::string packed_looking =
      "\x81"
      "ab\x80\n";
  harness::write_file(world.story(Where::questlet) / "plain.c", packed_looking);
  int slot = scripting_load_script("plain", 0, 0);
  ASSERT_NE(slot, 0);
  EXPECT_EQ(read_next_line(slot), packed_looking);

  harness::write_file(world.story(Where::questlet) / "packed.d", packed_looking);
  slot = scripting_load_script("packed", 0, 0);
  ASSERT_NE(slot, 0);
  EXPECT_EQ(read_next_line(slot), "ab\n");
}

TEST(PluxcLoad, CorruptCompressedFileDoesNotLoad) {
  PluxcWorld world;
  // The first byte promises three pairs, but only one follows. The load must return 0 and also
  // leave no slot occupied.
  harness::write_file(world.story(Where::questlet) / "bad.d", std::string("\x83"
                                                                          "ab",
                                                                          3));
  LogCapture log;
  EXPECT_EQ(scripting_load_script("bad", 0, 0), 0);
  EXPECT_TRUE(log.contains("truncated pair table")) << log.text();
  EXPECT_TRUE(log.contains("❗ Error reading")) << log.text();
  for (int k = 1; k < MAX_SCRIPTS; k++) EXPECT_EQ(scripting_slot(k), nullptr);
}

TEST(PluxcLoad, InvalidBodyLoadsTheTextDecodedSoFar) {
  PluxcWorld world;
  // The table holds one pair, so 0x85 refers to nothing and decoding stops there. The complete
  // main before it still loads and runs; "rest" is lost.
  harness::write_file(world.story(Where::questlet) / "cut.d", std::string("\x81"
                                                                          "abvoid main()\ni(1);\n\x85rest"));
  LogCapture log;
  int slot = scripting_load_script("cut", 0, 0);
  ASSERT_NE(slot, 0);
  scripting_run_proc(slot, "main");
  EXPECT_EQ(calls(), std::vector<std::string>{"i(1)"});
  EXPECT_TRUE(log.contains("invalid body")) << log.text();
}

TEST(PluxcLoad, NulEndsTheText) {
  PluxcWorld world;
  static const char text[] = "void main()\ni(1);\n\0i(2);\n";
  // The explicit size keeps the NUL inside the text and leaves out only the literal's own
  // terminator. Built from the pointer alone, the string would end at the first NUL and the file
  // would not test anything.
  harness::write_file(world.story(Where::questlet) / "nul.c", std::string(text, sizeof text - 1));
  int slot = scripting_load_script("nul", 0, 0);
  // 12 characters for "void main()\n" and 6 for "i(1);\n"; the NUL and what follows it are not
  // part of the script.
  EXPECT_EQ(pluxc_refinfo(slot)->end, 18);
  scripting_run_proc(slot, "main");
  EXPECT_EQ(calls(), std::vector<std::string>{"i(1)"});
}

// An empty text is a valid script, so it gets a slot. It merely has no procedure to find, which
// differs from a failed load returning 0.
TEST(PluxcLoad, EmptyFilesLoadWithoutProcedures) {
  for (bool compressed : {false, true}) {
    PluxcWorld world;
    world.write("empty", "", Where::questlet, compressed);
    int slot = scripting_load_script("empty", 0, 0);
    ASSERT_NE(slot, 0) << compressed;
    EXPECT_EQ(pluxc_refinfo(slot)->end, 0);
    EXPECT_EQ(scripting_proc_exists(slot, "main"), 0);
  }
}

TEST(PluxcLoad, UnopenablePathFallsBackToTheScriptName) {
  PluxcWorld world;
  world.write("holder", "void main()\n");
  world.write("named", "void named()\n", Where::base, true);
  int slot = scripting_load_script("holder", 0, 0);
  LogCapture log;
  // "named" is not a path that can be opened, so it is looked up as a script name and found in the
  // base story as a compressed file. The text replaces that of "holder" in the same slot. When the
  // lookup fails as well, the result is 0.
  EXPECT_EQ(scripting_engine(0)->load_script("named", slot), slot);
  EXPECT_EQ(read_next_line(slot), "void named()\n");
  EXPECT_EQ(scripting_engine(0)->load_script("absent", slot), 0);
  EXPECT_TRUE(log.contains("⛔ Script absent not found. (checked for .C and .D) (requested by 1?)")) << log.text();
}
