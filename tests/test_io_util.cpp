// File tests, little-endian fields, name confinement, the atomic writer and
// the folder dialog layer (with fake dialog tools on PATH).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"
#include "io_util.h"

namespace {

namespace fs = std::filesystem;
using harness::read_file;
using harness::TempDir;
using harness::write_file;

// A directory iterator gives its entries in no fixed order; sorting makes the list comparable with
// ==.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The answer is an int, 1 for a file and 0 for anything else. A null name is accepted and counts
// as missing.
TEST(Exist, FilesOnlyNotDirectories) {
  TempDir dir;
  write_file(dir / "a.txt", "x");
  EXPECT_EQ(exist((dir / "a.txt").c_str()), 1);
  EXPECT_EQ(exist((dir / "missing").c_str()), 0);
  EXPECT_EQ(exist(dir.str().c_str()), 0);
  EXPECT_EQ(exist(nullptr), 0);
}

TEST(IsDirectory, AcceptsATrailingSeparator) {
  TempDir dir;
  write_file(dir / "a.txt", "x");
  EXPECT_TRUE(is_directory(dir.str().c_str()));
  EXPECT_TRUE(is_directory((dir.str() + "/").c_str()));
  EXPECT_FALSE(is_directory((dir / "a.txt").c_str()));
  EXPECT_FALSE(is_directory((dir / "missing").c_str()));
}

// Either kind of slash separates, and whichever comes last is the cut. A name without one comes
// back whole, not empty: "main.c" stays "main.c", while "/x" gives an empty string because nothing
// stands before the slash.
TEST(Pdirname, CutsAtTheLastSeparator) {
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {{"story/main.c", "story"}, {"main.c", "main.c"}, {"a\\b\\c.c", "a\\b"},
                        {"a/b\\c", "a/b"},         {"/x", ""},           {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(pdirname(c.name), c.expected) << c.name;
}

// Builds the depth from folder names of 60 letters, since a single name is limited to 255 bytes on
// common file systems. A reader that gave up when its buffer was too small would return no path.
TEST(WorkingDirectory, LongerThanTheFirstBuffer) {
  TempDir dir;
  fs::path deep = dir.path();
  while (deep.string().size() < 700) deep /= std::string(60, 'd');
  fs::create_directories(deep);
  // The current directory belongs to the whole process. It is put back before the check, so a
  // failure here does not leave later tests inside a folder that is about to be removed.
  fs::path saved = fs::current_path();
  fs::current_path(deep);
  std::optional<std::string> cwd = io_working_directory();
  fs::current_path(saved);
  // The system reports the working directory with symbolic links resolved, so the expected path
  // has to be resolved too in case the temporary folder lies behind a link.
  EXPECT_EQ(cwd, fs::canonical(deep).string());
}

// A stream over a temporary file holding `bytes`, positioned at the start.
FILE* stream_with(const std::string& bytes) {
  // tmpfile deletes its file when the stream is closed, so the caller has to fclose the result and
  // has nothing else to clean up.
  FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

// The values are the limits of their types and numbers whose sign bit is set, where a wrong
// widening of bytes would show.
TEST(LsbFields, RoundTripsAndByteOrder) {
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  const int32_t ints[] = {0, 1, -1, -123456789, INT32_MIN, INT32_MAX};
  const uint32_t uints[] = {0, 0xFFFFFFFFu, 0x80000000u, 0x01020304u};
  const int16_t shorts[] = {0, -1, -32768, 32767, 0x0102};
  for (int32_t v : ints) write_lsb_int(v, f);
  for (uint32_t v : uints) write_lsb_uint(v, f);
  for (int16_t v : shorts) write_lsb_short(v, f);
  std::rewind(f);
  for (int32_t v : ints) EXPECT_EQ(read_lsb_int(f), v);
  for (uint32_t v : uints) EXPECT_EQ(read_lsb_uint(f), v);
  for (int16_t v : shorts) EXPECT_EQ(read_lsb_short(f), v);
  // Holds because reading exactly up to the last byte does not set the end-of-file flag; only an
  // attempt to read beyond it does. It proves that the readers took no more bytes than the writers
  // wrote.
  EXPECT_FALSE(std::feof(f));
  std::fclose(f);

  // Fixed bytes check the order itself, which a round trip cannot: a writer and a reader that both
  // had it reversed would still agree. FE FF is 0xFFFE, or -2 as a signed short.
  FILE* order = stream_with(std::string("\x04\x03\x02\x01\xFE\xFF", 6));
  EXPECT_EQ(read_lsb_uint(order), 0x01020304u);
  EXPECT_EQ(read_lsb_short(order), -2);
  std::fclose(order);
}

// A field that is cut short gives 0, not the part that was there: the single byte 7F must not come
// back as 127. As 0 is also a legal value, callers have to ask feof to tell the two apart.
TEST(LsbFields, CutFieldReadsZeroAndSetsEndOfFile) {
  struct Case {
    const char* what;
    std::string bytes;
    // Chooses the reader rather than giving a byte count in every case: 2 is short, 4 is int, and
    // 5 merely marks the unsigned int.
    int width;
  };
  const Case cases[] = {{"int of 3 bytes", std::string("\x01\x02\x03", 3), 4},
                        {"uint of 1 byte", std::string("\xFF", 1), 5},
                        {"short of 1 byte", std::string("\x7F", 1), 2},
                        {"int of nothing", std::string(), 4}};
  for (const Case& c : cases) {
    FILE* f = stream_with(c.bytes);
    long value = c.width == 2   ? read_lsb_short(f)
                 : c.width == 4 ? read_lsb_int(f)
                                : static_cast<long>(read_lsb_uint(f));
    EXPECT_EQ(value, 0) << c.what;
    EXPECT_TRUE(std::feof(f)) << c.what;
    std::fclose(f);
  }
}

// A read whose last byte would lie outside the view gives 0. Of the 6 bytes, an int at 2 uses 2 to
// 5 and fits, while an int at 3 would need byte 6 and a short at 5 likewise.
TEST(LsbFields, BufferReadersCheckTheirRange) {
  const uint8_t bytes[] = {0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF};
  std::span<const uint8_t> view(bytes);
  EXPECT_EQ(lsb_uint_at(view, 0), 0x12345678u);
  EXPECT_EQ(lsb_int_at(view, 2), static_cast<int32_t>(0xFFFF1234u));
  EXPECT_EQ(lsb_short_at(view, 4), -1);
  EXPECT_EQ(lsb_int_at(view, 3), 0);
  EXPECT_EQ(lsb_short_at(view, 5), 0);
  EXPECT_EQ(lsb_short_at(view, 100), 0);
}

TEST(LsbFields, BufferWritersStoreWhatTheReadersReadAndSkipWhatDoesNotFit) {
  std::vector<uint8_t> bytes(6, 0xAA);
  put_lsb_uint(bytes, 0, 0x12345678u);
  // Overlaps the first field on purpose: -2 is FE FF FF FF and replaces bytes 2 to 5, so 34 12
  // disappear while 78 56 stay.
  put_lsb_int(bytes, 2, -2);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x78, 0x56, 0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(lsb_int_at(bytes, 2), -2);
  // At 3 a part of the field would still fit, at 6 the field starts right at the end, and 100 is
  // far outside. A partial write counts as a failure as well, so the whole buffer is compared.
  for (std::size_t offset : {3u, 6u, 100u}) {
    std::vector<uint8_t> kept = bytes;
    put_lsb_int(kept, offset, 7);
    EXPECT_EQ(kept, bytes) << "a field at " << offset << " of 6 bytes is not written";
  }
}

// The result uses forward slashes, drops empty and "." parts and keeps upper and lower case. A
// part that is exactly ".." is refused even where the path would stay inside, as in "a/../b";
// "..x" is an ordinary name. A refusal is nullopt, which differs from the empty string returned
// for "" and ".".
TEST(ConfineRelative, RefusesEscapesAndNormalises) {
  struct Case {
    // A std::string and not a char pointer, because one case contains a zero byte that would end a
    // C string early.
    std::string file;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"story/main.c", "story/main.c"},
      {"Story\\Main.C", "Story/Main.C"},
      {"a//b/./c/", "a/b/c"},
      {"./x", "x"},
      {"", ""},
      {".", ""},
      {"..x/y..", "..x/y.."},
      {"/etc/passwd", std::nullopt},
      {"\\etc\\passwd", std::nullopt},
      {"..", std::nullopt},
      {"a/../b", std::nullopt},
      {"a\\..\\b", std::nullopt},
      {"a/..", std::nullopt},
      {std::string("a\0b", 3), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(io_confine_relative(c.file), c.expected) << "'" << c.file << "'";
}

// The new contents go to a temporary file in the target's folder and take the target's name on
// commit, so a reader sees either the old file or the new one.
TEST(AtomicFile, CommitReplacesTheTargetAndLeavesNoTemp) {
  TempDir dir;
  fs::path target = dir / "save1.dat";
  write_file(target, "old contents");
  AtomicFile file;
  FILE* f = file.open(target.string());
  ASSERT_NE(f, nullptr);
  std::fputs("new", f);
  EXPECT_EQ(read_file(target), "old contents") << "the target changes only on commit";
  EXPECT_TRUE(file.commit());
  EXPECT_EQ(read_file(target), "new");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"save1.dat"});
}

// The hook is asked before a write step and makes it fail by returning true. The first half fails
// only the commit of this target, the second half any step of the whole-file writer; both must
// leave the old contents and no temporary file.
TEST(AtomicFile, FailedCommitKeepsTheOldFile) {
  TempDir dir;
  fs::path target = dir / "settings.plux";
  write_file(target, "old contents");
  io_set_write_failure_hook(
      [&](const std::string& t, IoWriteStep step) { return t == target.string() && step == IoWriteStep::commit; });
  AtomicFile file;
  FILE* f = file.open(target.string());
  ASSERT_NE(f, nullptr);
  std::fputs("half-written", f);
  EXPECT_FALSE(file.commit());
  // The hook is global and this one refers to a local variable, so it has to be taken out before
  // the test ends, and before later writes that should succeed.
  io_set_write_failure_hook({});
  EXPECT_EQ(read_file(target), "old contents");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"settings.plux"});

  io_set_write_failure_hook([](const std::string&, IoWriteStep) { return true; });
  const uint8_t bytes[] = {1, 2, 3};
  EXPECT_FALSE(io_write_file_atomic(target.string(), bytes));
  io_set_write_failure_hook({});
  EXPECT_EQ(read_file(target), "old contents");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"settings.plux"});
}

// The id of a process that has ended (its number not handed out again yet).
pid_t ended_process() {
  pid_t child = fork();
  // _exit ends the child at once, without running the exit handlers or flushing the stream buffers
  // it inherited from the test program.
  if (child == 0) _exit(0);
  // Until its parent has waited for it, an ended child still occupies its process id and would
  // look alive to a check by number.
  waitpid(child, nullptr, 0);
  return child;
}

// A writer killed before its rename leaves "save1.dat.tmp-PID-N"; the next
// successful write of save1.dat removes those of ended processes and leaves
// the temps of running ones, of other files and of other name shapes.
TEST(AtomicFile, ASuccessfulWriteRemovesTheTempsOfEndedWriters) {
  TempDir dir;
  fs::path target = dir / "save1.dat";
  // Two real process ids are needed, one that has ended and the test's own, since the clean-up
  // decides by whether the process still exists.
  std::string ended = std::to_string(ended_process());
  std::string running = std::to_string(getpid());
  const std::vector<std::string> stale = {"save1.dat.tmp-" + ended + "-0", "save1.dat.tmp-" + ended + "-17"};
  // In turn: a running writer, process 1 which runs as long as the system does, another target's
  // file, a counter that is no number, a missing counter and a missing process id. Only a name
  // that matches the full pattern may be removed.
  const std::vector<std::string> kept = {"save1.dat.tmp-" + running + "-3", "save1.dat.tmp-1-0",
                                         "save2.dat.tmp-" + ended + "-0",   "save1.dat.tmp-" + ended + "-x",
                                         "save1.dat.tmp-" + ended,          "save1.dat.tmp--0"};
  for (const std::string& name : stale) write_file(dir / name, "left by a crash");
  for (const std::string& name : kept) write_file(dir / name, "not ours to remove");
  const uint8_t bytes[] = {1, 2, 3};

  // The clean-up belongs to a successful write, so a failed one has to leave all eight files where
  // they are.
  io_set_write_failure_hook([](const std::string&, IoWriteStep) { return true; });
  EXPECT_FALSE(io_write_file_atomic(target.string(), bytes));
  io_set_write_failure_hook({});
  EXPECT_EQ(names_in(dir.path()).size(), stale.size() + kept.size()) << "a failed write removes nothing";

  EXPECT_TRUE(io_write_file_atomic(target.string(), bytes));
  std::vector<std::string> expected = kept;
  expected.push_back("save1.dat");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names_in(dir.path()), expected);
}

// Leaving the inner block destroys the AtomicFile without a commit. That must remove the temporary
// file and must not create the target.
TEST(AtomicFile, UncommittedFileIsDiscarded) {
  TempDir dir;
  fs::path target = dir / "map.dat";
  {
    AtomicFile file;
    ASSERT_NE(file.open(target.string()), nullptr);
    std::fputs("never", file.stream());
  }
  EXPECT_TRUE(names_in(dir.path()).empty());
}

// The second argument of open fills the temporary file with the target's present contents and
// leaves the stream at the start. A caller can then change a few bytes and keep the rest.
TEST(AtomicFile, StartsFromACopyForInPlaceRewrites) {
  TempDir dir;
  fs::path target = dir / "save2.dat";
  write_file(target, "ABCDEFGH");
  chmod(target.c_str(), 0640);
  AtomicFile file;
  FILE* f = file.open(target.string(), true);
  ASSERT_NE(f, nullptr);
  char head[3] = {};
  ASSERT_EQ(std::fread(head, 1, 2, f), 2u);
  EXPECT_STREQ(head, "AB");
  // The C library requires a repositioning call between reading and writing on the same stream, so
  // this is needed even though the position is already 2.
  std::fseek(f, 2, SEEK_SET);
  std::fputs("cd", f);
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(read_file(target), "ABcdEFGH");
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the rewrite keeps the file's permissions";
}

// Neither a missing folder nor a missing file to copy from is created on the way. One object is
// used for both attempts, and commit on it then reports failure because no file is open.
TEST(AtomicFile, MissingDirectoryOrCopySourceFails) {
  TempDir dir;
  AtomicFile file;
  EXPECT_EQ(file.open((dir / "no" / "such.dat").string()), nullptr);
  EXPECT_EQ(file.open((dir / "absent.dat").string(), true), nullptr);
  EXPECT_FALSE(file.commit());
  EXPECT_TRUE(names_in(dir.path()).empty());
}

TEST(AtomicFile, WholeFileWriterCreatesTheTarget) {
  TempDir dir;
  const uint8_t bytes[] = {'o', 'k', '\n'};
  EXPECT_TRUE(io_write_file_atomic((dir / "a.ini").string(), bytes));
  EXPECT_EQ(read_file(dir / "a.ini"), "ok\n");
}

TEST(MakeDirectories, CreatesMissingParents) {
  TempDir dir;
  fs::path deep = dir / "a" / "b" / "c";
  EXPECT_TRUE(io_make_directories(deep.string()));
  EXPECT_TRUE(fs::is_directory(deep));
  // A folder that is already there counts as success, so callers need not check first. A plain
  // file in the place of a parent is an error.
  EXPECT_TRUE(io_make_directories(deep.string()));
  write_file(dir / "file", "x");
  EXPECT_FALSE(io_make_directories((dir / "file" / "sub").string()));
}

// PATH holding only fake dialog tools written as small shell scripts; each
// records its arguments one per line in "args".
class FolderDialog : public testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    // Copied into a string because the setenv that follows may invalidate the pointer getenv
    // returned.
    saved_path_ = path != nullptr ? path : "";
    // With no other folder on PATH, a dialog program installed on the machine cannot be started by
    // accident. The script bodies can therefore use only what the shell has built in, such as
    // echo, printf and kill.
    setenv("PATH", dir_.str().c_str(), 1);
  }
  void TearDown() override { setenv("PATH", saved_path_.c_str(), 1); }

  // The redirection rewrites "args" at each start, so the file describes the latest call only. One
  // line per argument shows where the caller separated them.
  void tool(const std::string& name, const std::string& body) {
    fs::path script = dir_ / name;
    write_file(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + (dir_ / "args").string() +
                           "'\n" + body + "\n");
    // The kernel starts a script only if it is executable, and write_file does not promise that.
    fs::permissions(script, fs::perms::owner_all);
  }
  std::string args() const { return read_file(dir_ / "args"); }

  TempDir dir_;
  std::string saved_path_;
};

// The title is full of characters a shell would act on. It has to arrive as one argument with
// these characters unchanged, which the recorded list proves.
TEST_F(FolderDialog, ZenityChoiceIsTakenWithoutItsNewline) {
  tool("zenity", "echo /games/island; exit 0");
  std::optional<std::string> chosen = io_pick_folder("Pick $(touch pwned) 'one'");
  EXPECT_EQ(chosen, "/games/island");
  EXPECT_EQ(args(), "--file-selection\n--directory\n--title=Pick $(touch pwned) 'one'\n");
  EXPECT_FALSE(fs::exists(dir_ / "pwned")) << "the title must never reach a shell";
}

// A path counts only if the tool exits with 0 and prints a line that is not empty. "/x" is thrown
// away because of the exit code 5, and a tool ended by a signal has no exit code at all.
TEST_F(FolderDialog, CancelledOrEmptyAnswers) {
  struct Case {
    const char* what;
    const char* body;
  };
  const Case cases[] = {{"cancel button", "exit 1"},
                        {"empty line", "echo; exit 0"},
                        {"answer with failure", "echo /x; exit 5"},
                        {"killed", "kill -9 $$"}};
  for (const Case& c : cases) {
    tool("zenity", c.body);
    EXPECT_EQ(io_pick_folder("t"), std::nullopt) << c.what;
  }
}

// Kdialog is the second choice and takes different options. The blank in "/data root" must
// survive, since only the newline at the end is removed.
TEST_F(FolderDialog, KdialogWhenZenityIsMissing) {
  tool("kdialog", "echo '/data root'");
  EXPECT_EQ(io_pick_folder("Title with spaces"), "/data root");
  EXPECT_EQ(args(), "--getexistingdirectory\n--title\nTitle with spaces\n");
}

// PATH holds no tool at all here. The caller sees the same result as after a cancel, so the log is
// the only place that tells the difference.
TEST_F(FolderDialog, NoToolMeansCancelledWithAWarning) {
  harness::LogCapture log;
  EXPECT_EQ(io_pick_folder("t"), std::nullopt);
  EXPECT_TRUE(log.contains("zenity")) << log.text();
}

TEST_F(FolderDialog, LongOutputIsReadBeforeWaiting) {
  // More than a pipe holds: a parent waiting before reading would hang here.
  tool("zenity",
       "echo /chosen; i=0; while [ $i -lt 3000 ]; do echo "
       "'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'; "
       "i=$((i+1)); done");
  // Only the first line is the answer. The 3000 lines after it exceed the 65536 bytes a Linux pipe
  // holds by default, so they must be read to the end for the tool to finish.
  EXPECT_EQ(io_pick_folder("t"), "/chosen");
}

TEST_F(FolderDialog, HookAnswersInsteadOfTheTools) {
  tool("zenity", "echo /from-tool");
  {
    // The answer stays installed as long as this object lives. The zenity script exists
    // throughout, so the first result shows that the hook has priority and the one after the block
    // that the tools are back in use.
    harness::FolderDialogAnswer answer(std::string("/from-hook"));
    EXPECT_EQ(io_pick_folder("Asked"), "/from-hook");
    EXPECT_EQ(answer.titles(), std::vector<std::string>{"Asked"});
  }
  EXPECT_EQ(io_pick_folder("t"), "/from-tool");
}

// Picking a file differs from picking a folder in the options: zenity gets no --directory, and
// kdialog expects a start folder, here ".", ahead of the filter.
TEST_F(FolderDialog, FilePickPassesItsFilterToEitherTool) {
  tool("zenity", "echo /fonts/Face.ttf");
  EXPECT_EQ(io_pick_file("Choose a face", "*.ttf"), "/fonts/Face.ttf");
  EXPECT_EQ(args(), "--file-selection\n--title=Choose a face\n--file-filter=*.ttf\n");
  // Zenity is preferred while it can be found, so it has to go before kdialog is tried.
  fs::remove(dir_ / "zenity");
  tool("kdialog", "echo /fonts/Other.ttf");
  EXPECT_EQ(io_pick_file("Choose a face", "*.ttf"), "/fonts/Other.ttf");
  EXPECT_EQ(args(), "--getopenfilename\n.\n*.ttf\n--title\nChoose a face\n");
}

}  // namespace
