// The "dir.ff" reader: member lookup, lengths, handles and damaged archives.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "fastfile.h"
#include "harness.h"
#include "sample_frames.h"

namespace {

using sample::ArchiveMember;
using sample::ArchiveOverrides;

// Checks the archive reader against small archives built in memory, written to a temporary
// directory and opened through FastFileInit. A member is read along the whole chain of open, lock,
// read, close stream and close handle, and its text is compared with what went in. The calls name
// no archive, so that state is shared and the fixture ends it after each test. Damage comes from
// overridden counts and offsets or from cutting the file short.
std::vector<uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// Stored back to back from byte 72: 12 bytes up to 84, 6 up to 90 and 9 up to 99, the end of the
// file. The upper-case name lets a lower-case lookup prove that case is ignored.
const std::vector<ArchiveMember> three_members = {
    {"walk01.bmp", bytes_of("first member")},
    {"WALK02.BMP", bytes_of("second")},
    {"walk03.bmp", bytes_of("third one")},
};

// 4 + 17 x 4 = 72 bytes of index before the first member.
constexpr uint32_t DATA_START = 72;

class FastFile : public ::testing::Test {
 protected:
  void TearDown() override { FastFileFini(); }

  std::string write_archive(const std::vector<uint8_t>& bytes) {
    sample::write_bytes(dir_ / "dir.ff", bytes);
    return (dir_ / "dir.ff").string();
  }

  // The member's bytes as its stream gives them; empty when it has no stream.
  static std::string read_member(const char* name) {
    FF_Handle* handle = FastFileOpen(name);
    // The marker text keeps a missing member apart from one that opens but yields no bytes.
    if (handle == nullptr) return "<none>";
    std::string contents;
    SDL_RWops* stream = FastFileLock(handle);
    if (stream != nullptr) {
      contents.resize(FastFileLen(handle));
      // The outer resize cuts the buffer to the bytes really read, so a length larger than the
      // stream gives shorter text and not trailing zeros.
      contents.resize(SDL_RWread(stream, contents.data(), 1, contents.size()));
      SDL_RWclose(stream);
    }
    FastFileClose(handle);
    return contents;
  }

  harness::TempDir dir_;
};

TEST_F(FastFile, MembersAreFoundIgnoringCaseWithTheirExactBytes) {
  ASSERT_EQ(FastFileInit(write_archive(sample::dir_ff_bytes(three_members)).c_str(), 5), 1);
  EXPECT_EQ(read_member("walk01.bmp"), "first member");
  EXPECT_EQ(read_member("walk02.bmp"), "second");
  EXPECT_EQ(read_member("Walk03.BMP"), "third one");
  EXPECT_EQ(read_member("walk04.bmp"), "<none>");
}

TEST_F(FastFile, TheEndMarkerIsNoMember) {
  ASSERT_EQ(FastFileInit(write_archive(sample::dir_ff_bytes(three_members)).c_str(), 5), 1);
  EXPECT_EQ(FastFileOpen(""), nullptr) << "the end marker's empty name must not match";
}

TEST_F(FastFile, NamesHoldTwelveCharacters) {
  std::vector<ArchiveMember> members = {{"abcdefghijkl", bytes_of("twelve")}, {"abcdefghijklm", bytes_of("13")}};
  ASSERT_EQ(FastFileInit(write_archive(sample::dir_ff_bytes(members)).c_str(), 5), 1);
  // The 13th byte is not part of the name: both entries read as 12 characters.
  EXPECT_EQ(read_member("abcdefghijkl"), "twelve");
  EXPECT_EQ(FastFileOpen("abcdefghijklm"), nullptr);
}

TEST_F(FastFile, HandlesRunOutAndComeBack) {
  ASSERT_EQ(FastFileInit(write_archive(sample::dir_ff_bytes(three_members)).c_str(), 2), 1);
  FF_Handle* a = FastFileOpen("walk01.bmp");
  FF_Handle* b = FastFileOpen("walk01.bmp");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Both handles of the pool of two are taken, even though they name the same member, so a
  // different member cannot be opened either.
  EXPECT_EQ(FastFileOpen("walk02.bmp"), nullptr);
  EXPECT_EQ(FastFileClose(a), 1);
  EXPECT_NE(FastFileOpen("walk02.bmp"), nullptr);
  EXPECT_EQ(FastFileClose(nullptr), 0);
  FastFileFini();
  EXPECT_EQ(FastFileClose(b), 0) << "no archive is open any more";
  EXPECT_EQ(FastFileLock(b), nullptr);
}

TEST_F(FastFile, RefusesFilesItCannotRead) {
  harness::LogCapture log;
  EXPECT_EQ(FastFileInit((dir_ / "missing.ff").string().c_str(), 5), 0);
  EXPECT_EQ(FastFileInit(dir_.str().c_str(), 5), 0) << "a directory";
  EXPECT_EQ(FastFileOpen("walk01.bmp"), nullptr);
  EXPECT_EQ(FastFileLock(nullptr), nullptr);
  FastFileFini();
  FastFileFini();
}

struct IndexCase {
  const char* what;
  ArchiveOverrides overrides;
  int init;           // FastFileInit's result
  const char* walk02;  // member 1's bytes ("<none>": no such member)
};

TEST_F(FastFile, DamagedIndexesAreRefusedOrClampedToTheFile) {
  constexpr uint32_t huge = std::numeric_limits<uint32_t>::max();
  // Offsets are keyed by entry: 0 to 2 are the members, 3 is the end marker. Member 1 normally
  // spans 84 to 90. With entry 2 at 100000 its end becomes 99, which gives the 15 bytes
  // "secondthird one"; with entry 2 at 72, before its own start, nothing is left. A count of 1000
  // needs 4 + 17 x 1000 = 17004 bytes of index, more than the 99 in the file.
  const IndexCase cases[] = {
      {"count 2^32-1", {huge, {}}, 0, "<none>"},
      {"count past the file", {1000, {}}, 0, "<none>"},
      {"count 0", {0, {}}, 1, "<none>"},
      {"count 1", {1, {}}, 1, "<none>"},
      {"count 2 keeps one member", {2, {}}, 1, "<none>"},
      {"member offset past the end", {std::nullopt, {{1, 100000}}}, 1, ""},
      {"next offset past the end is clamped", {std::nullopt, {{2, 100000}}}, 1, "secondthird one"},
      {"next offset 0 skips to the one after", {std::nullopt, {{2, 0}}}, 1, "secondthird one"},
      {"next offset before its own", {std::nullopt, {{2, DATA_START}}}, 1, ""},
      {"end marker 0 takes the file's end", {std::nullopt, {{3, 0}}}, 1, "second"},
  };
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(c.what);
    harness::LogCapture log;
    EXPECT_EQ(FastFileInit(write_archive(sample::dir_ff_bytes(three_members, c.overrides)).c_str(), 5), c.init);
    EXPECT_EQ(read_member("walk02.bmp"), c.walk02);
    FastFileFini();
  }
}

TEST_F(FastFile, EndMarkerZeroAtTheLastMemberTakesTheFileSize) {
  ArchiveOverrides overrides;
  overrides.offsets[3] = 0;
  ASSERT_EQ(FastFileInit(write_archive(sample::dir_ff_bytes(three_members, overrides)).c_str(), 5), 1);
  EXPECT_EQ(read_member("walk03.bmp"), "third one");
}

TEST_F(FastFile, EveryTruncationStaysInsideTheFile) {
  std::vector<uint8_t> whole = sample::dir_ff_bytes(three_members);
  for (std::size_t size = 0; size <= whole.size(); size++) {
    SCOPED_TRACE("size " + std::to_string(size));
    harness::LogCapture log;
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    int opened = FastFileInit(write_archive(cut).c_str(), 5);
    // The index must be whole, but the member data may be missing entirely: 72 bytes are enough to
    // open.
    EXPECT_EQ(opened, size >= DATA_START ? 1 : 0);
    for (const ArchiveMember& member : three_members) {
      std::string contents = read_member(member.name.c_str());
      if (contents == "<none>") continue;
      std::string expected(member.bytes.begin(), member.bytes.end());
      // substr stops at the expected length, so a result that runs into the next member fails too.
      // A cut at 87 leaves three bytes of walk02, and "sec" passes.
      EXPECT_EQ(contents, expected.substr(0, contents.size())) << "a member reads only its own bytes";
    }
    FastFileFini();
  }
}

}  // namespace
