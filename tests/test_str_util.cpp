// String helpers and rectangles: the splitting and substitution rules that
// scripts rely on, quirks included, and the checked allocators.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "rect.h"
#include "str_util.h"

namespace {

// Words count from 1. A run of spaces inside the line separates only once, but a leading space
// makes word 1 empty and moves the first real word to 2. Tabs and commas belong to words, and a
// number of zero, below zero or past the end gives an empty string.
TEST(GetWord, WordsAreSeparatedBySpacesOnly) {
  struct Case {
    const char* line;
    int word;
    const char* expected;
  };
  const Case cases[] = {
      {"say  hello", 2, "hello"},
      {" a b", 1, ""},
      {" a b", 2, "a"},
      {"a b", 3, ""},
      {"a b", 0, ""},
      {"a b", -1, ""},
      {"a\tb c", 1, "a\tb"},
      {"a\tb c", 2, "c"},
      {"", 1, ""},
      {"one", 1, "one"},
      {"a b  ", 3, ""},
      {"x,y z", 1, "x,y"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(get_word(c.line, c.word), c.expected) << "word " << c.word << " of '" << c.line << "'";
}

// Unlike get_word(), each separator counts, so "a,,b" has an empty second field. A number past the
// end gives an empty string, while zero or a negative number gives the last field. Line-end
// characters do not appear in the results.
TEST(SeparateString, FieldsBetweenSingleSeparators) {
  struct Case {
    const char* line;
    int num;
    const char* expected;
  };
  const Case cases[] = {
      {"a,,b", 1, "a"},  {"a,,b", 2, ""},     {"a,,b", 3, "b"},    {"a,,b", 4, ""}, {"a,,b", 0, "b"}, {"a,,b", -3, "b"},
      {"x\r\n", 1, "x"}, {"a\r,b\n", 1, "a"}, {"a,b\r\n", 2, "b"}, {"", 1, ""},     {"", 0, ""},      {"a,b,", 3, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(separate_string(c.line, c.num, ','), c.expected) << "field " << c.num << " of '" << c.line << "'";
}

TEST(Compare, IgnoresAsciiCaseOnly) {
  EXPECT_TRUE(compare("Hello", "hELLO"));
  EXPECT_TRUE(compare("", ""));
  // A prefix is not a match; both strings must end together.
  EXPECT_FALSE(compare("Hello", "Hell"));
  EXPECT_FALSE(compare("a", "b"));
}

TEST(Replace, SingleScanNeverBacksUp) {
  struct Case {
    const char* find;
    const char* repl;
    const char* line;
    const char* expected;
  };
  // In the first case the second 'a' breaks the match begun by the first one and is not tried as a
  // new start, so the "ab" it begins goes unnoticed. After a match the scan goes on behind it,
  // which turns "aaaa" into two replacements.
  const Case cases[] = {
      {"ab", "X", "aab", "aab"},     // the match starting inside a failed one is missed
      {"AB", "x", "cabab", "cxx"},   // case ignored
      {"b", "bb", "abc", "abbc"},    // inserted text is not matched again
      {"", "x", "abc", "abc"},       // empty find matches nothing
      {"abc", "z", "xxab", "xxab"},  // a partial match at the end stops the scan
      {"&x", "12345", "a &X b &x", "a 12345 b 12345"},
      {"aa", "b", "aaaa", "bb"},
      {"ab", "", "abab!", "!"},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    replace(c.find, c.repl, line);
    EXPECT_EQ(line, c.expected) << "replace '" << c.find << "' by '" << c.repl << "' in '" << c.line << "'";
  }
}

// The std::string form has no size limit set by the caller: 1000 letters, each replaced by three,
// give 3000.
TEST(Replace, GrowsTheLineAsNeeded) {
  std::string line(1000, 'a');
  replace("a", "bcd", line);
  EXPECT_EQ(line.size(), 3000u);
  EXPECT_EQ(line.substr(0, 6), "bcdbcd");
}

TEST(ReplaceNorealloc, ShrinksInPlace) {
  char line[32] = "&life is &LIFE";
  replace_norealloc("&life", "10", line);
  EXPECT_STREQ(line, "10 is 10");
}

// The 16-byte buffer would have room for "abbc", yet the program ends, because the replacement is
// longer than the text it replaces. The exit is checked in a child process, so the test run goes
// on.
TEST(ReplaceNoreallocDeathTest, LongerReplacementEndsTheProgram) {
  EXPECT_EXIT(
      {
        char line[16] = "abc";
        replace_norealloc("b", "bb", line);
      },
      testing::ExitedWithCode(1), "");
}

TEST(Latin1ToUtf8, ConvertsHighBytesToPairs) {
  std::string source(600, '\xE9');
  std::string converted = latin1_to_utf8(source);
  // A size mismatch ends the test here, before the loop reads pairs at fixed positions.
  ASSERT_EQ(converted.size(), 1200u);
  for (std::size_t i = 0; i < converted.size(); i += 2) {
    // 0xE9 has the top bits 3 and the low six bits 0x29, so the pair is 0xC0 + 3 = 0xC3 and 0x80 +
    // 0x29 = 0xA9.
    ASSERT_EQ(static_cast<unsigned char>(converted[i]), 0xC3) << "at " << i;
    ASSERT_EQ(static_cast<unsigned char>(converted[i + 1]), 0xA9) << "at " << i + 1;
  }
  EXPECT_EQ(converted.c_str()[1200], '\0');
  EXPECT_EQ(latin1_to_utf8("plain"), "plain");
  EXPECT_EQ(latin1_to_utf8(std::string("\xFF\x80", 2)), "\xC3\xBF\xC2\x80");
  EXPECT_EQ(latin1_to_utf8(""), "");
}

// The conversion byte by byte, as the rule states it.
std::string utf8_of(std::string_view latin1) {
  std::string utf8;
  // The unsigned type matters: as a signed char, bytes from 128 up would be negative and pass the
  // test for plain ASCII.
  for (unsigned char byte : latin1) {
    if (byte < 128) {
      utf8 += static_cast<char>(byte);
    } else {
      // For bytes from 128 up the shift leaves 2 or 3, so the lead byte is 0xC2 or 0xC3.
      utf8 += static_cast<char>(0xC0 + (byte >> 6));
      utf8 += static_cast<char>(0x80 + (byte & 0x3F));
    }
  }
  return utf8;
}

TEST(Latin1ToUtf8, EveryByteAtEveryAlignment) {
  std::string all;
  for (int i = 1; i < 256; i++) all += static_cast<char>(i);
  // Plain ASCII runs take a faster path than mixed ones: shift the text
  // across it and cut it at every length near the end.
  for (std::size_t skip = 0; skip < 9; skip++) {
    // Prefixes of 0 to 8 letters move the change from ASCII to high bytes across each offset
    // within an 8-byte block.
    std::string text = std::string(skip, 'a') + all;
    EXPECT_EQ(latin1_to_utf8(text), utf8_of(text)) << "after " << skip << " ASCII bytes";
  }
  for (std::size_t length = 0; length < 20; length++) {
    // The last 19 byte values are all above 127, so these texts hold only two-byte characters and
    // end at each short length, the empty one included.
    std::string tail = all.substr(all.size() - length);
    EXPECT_EQ(latin1_to_utf8(tail), utf8_of(tail)) << "last " << length << " bytes";
  }
}

// Slash and dot must pass through unchanged; only letters convert.
TEST(CaseConversion, InPlaceForBothForms) {
  char buffer[] = "Story/Main.C";
  strtolower(buffer);
  EXPECT_STREQ(buffer, "story/main.c");
  strtoupper(buffer);
  EXPECT_STREQ(buffer, "STORY/MAIN.C");
  std::string s = "MiXeD";
  strtolower(s);
  EXPECT_EQ(s, "mixed");
  strtoupper(s);
  EXPECT_EQ(s, "MIXED");
}

TEST(StrcpyNooverlap, OverlappingCopyIsExact) {
  char buffer[16] = "abcdef";
  strcpy_nooverlap(buffer, buffer + 2);
  EXPECT_STREQ(buffer, "cdef");
  char back[16] = "abcdef";
  // The destination lies inside the source, so a plain forward copy would overwrite letters, and
  // the terminator, before reading them.
  strcpy_nooverlap(back + 2, back);
  EXPECT_STREQ(back, "ababcdef");
}

TEST(AsprintfAppend, AppendsAndReturnsTheAddedLength) {
  std::string s = "x=";
  // The result counts only the added "42,y", not the two characters already there.
  EXPECT_EQ(asprintf_append(s, "%d,%s", 42, "y"), 4);
  EXPECT_EQ(s, "x=42,y");
  std::string empty;
  EXPECT_EQ(asprintf_append(empty, "%s", ""), 0);
  EXPECT_EQ(empty, "");
}

TEST(Strchar, ReturnsTheFormerLength) {
  std::string s = "ab";
  // The former length is also the index of the appended character.
  EXPECT_EQ(strchar(s, 'c'), 2);
  EXPECT_EQ(s, "abc");
}

TEST(Strchar, FixedBufferRefusesWhenFull) {
  char buffer[4] = "ab";
  EXPECT_EQ(strchar(buffer, sizeof buffer, 'c'), 2);
  EXPECT_STREQ(buffer, "abc");
  // Three letters and the terminator fill the four bytes, so the next append returns -1 and leaves
  // the text as it was.
  EXPECT_EQ(strchar(buffer, sizeof buffer, 'd'), -1);
  EXPECT_STREQ(buffer, "abc");
}

TEST(CheckedAllocation, SmallRequestsSucceed) {
  void* p = xmalloc(16);
  // The old pointer must not be used after this call, since the block may have moved; p takes the
  // new one.
  p = xrealloc(p, 64);
  std::free(p);
  auto* zeros = static_cast<unsigned char*>(xzalloc(32));
  auto* counted = static_cast<unsigned char*>(xcalloc(8, 4));
  for (int i = 0; i < 32; i++) {
    EXPECT_EQ(zeros[i], 0);
    EXPECT_EQ(counted[i], 0);
  }
  std::free(zeros);
  std::free(counted);
  std::free(xnmalloc(4, 4));
}

TEST(XallocDieDeathTest, PrintsAndAborts) { EXPECT_DEATH(xalloc_die(), "^Memory exhausted!$"); }

TEST(XallocDieDeathTest, CountOverflowDies) {
  // The product of count and size does not fit in size_t, so it has to be caught before a wrapped
  // size reaches the allocator.
  EXPECT_DEATH(xnmalloc(std::numeric_limits<std::size_t>::max() / 2, 4), "Memory exhausted!");
}

TEST(XallocDieDeathTest, ImpossibleAllocationDies) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator reports huge requests itself";
#else
  EXPECT_DEATH(xmalloc(std::numeric_limits<std::size_t>::max() - 4096), "Memory exhausted!");
  EXPECT_DEATH(
      {
        str_util_install_new_handler();
        std::vector<char> huge;
        huge.reserve(std::numeric_limits<std::ptrdiff_t>::max() - 4096);
      },
      "Memory exhausted!");
#endif
}

// A return of 0 reports the null pointer. A failed copy must also leave the valid rectangle at its
// zero defaults.
TEST(Rect, NullRectanglesAreReportedAndLeftAlone) {
  rect r;
  EXPECT_EQ(rect_set(nullptr, 1, 2, 3, 4), 0);
  EXPECT_EQ(rect_offset(nullptr, 1, 1), 0);
  EXPECT_EQ(rect_inflate(nullptr, 1, 1), 0);
  EXPECT_EQ(rect_copy(nullptr, &r), 0);
  EXPECT_EQ(rect_copy(&r, nullptr), 0);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.bottom, 0);
}

TEST(Rect, OperationsChangeTheFourFields) {
  rect r;
  ASSERT_EQ(rect_set(&r, 1, 2, 3, 4), 1);
  ASSERT_EQ(rect_offset(&r, 10, 20), 1);
  EXPECT_EQ(r.left, 11);
  EXPECT_EQ(r.top, 22);
  EXPECT_EQ(r.right, 13);
  EXPECT_EQ(r.bottom, 24);
  // Inflating moves each edge outwards: left and top shrink by 1 and 2, right and bottom grow by
  // the same, so 11, 22, 13, 24 become 10, 20, 14, 26.
  ASSERT_EQ(rect_inflate(&r, 1, 2), 1);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 14);
  EXPECT_EQ(r.bottom, 26);
  rect copy;
  ASSERT_EQ(rect_copy(&copy, &r), 1);
  EXPECT_EQ(copy.left, 10);
  EXPECT_EQ(copy.bottom, 26);
}

TEST(Rect, InsideBoxIncludesAllFourEdges) {
  const rect box{0, 0, 10, 5};
  struct Case {
    int x, y;
    bool inside;
  };
  // Right and bottom edges count as inside, so a box from 0 to 10 accepts eleven x values, and 11
  // is the first one outside.
  const Case cases[] = {{10, 5, true}, {11, 5, false}, {0, 0, true},  {-1, 0, false},
                        {0, 6, false}, {5, -1, false}, {10, 0, true}, {0, 5, true}};
  for (const Case& c : cases) EXPECT_EQ(inside_box(c.x, c.y, box), c.inside) << c.x << "," << c.y;
}

}  // namespace
