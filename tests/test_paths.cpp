// The data directories decided at start-up, the Questlet name rules, file
// name confinement, the case-insensitive lookup and where save games go.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "io_util.h"
#include "paths.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;
using harness::make_data_root;
using harness::read_file;
using harness::TempDir;
using harness::write_file;

using harness::sandbox_prefix;

// Every test starts in a fresh working directory with no data root in
// reach, package data looked for beside it, dialogs answered "cancel", and
// leaves the process as it found it.
class Paths : public testing::Test {
 protected:
  // The old directory has to be read before the process moves into work_. The hook answers as a
  // cancelled dialog does, so a test that finds no data root does not wait for a user.
  void SetUp() override {
    saved_cwd_ = fs::current_path();
    fs::current_path(work_.path());
    io_set_folder_dialog_hook([](const std::string&) { return std::nullopt; });
    // Only variables that are set are recorded, with their values copied, because a later setenv
    // may invalidate the pointer from getenv.
    for (const char* name : {"HOME", "XDG_DATA_HOME"})
      if (const char* value = std::getenv(name)) saved_env_.emplace_back(name, value);
  }
  // The start directory, the search paths and the hooks belong to the whole process, so they are
  // reset here for the tests that follow. The working directory is restored before work_ is
  // destroyed, so the process is not left in a removed directory.
  void TearDown() override {
    paths_quit();
    paths_set_start_dir("");
    harness::use_sandbox_paths();
    io_set_folder_dialog_hook({});
    io_set_write_failure_hook({});
    for (const auto& [name, value] : saved_env_) setenv(name.c_str(), value.c_str(), 1);
    fs::current_path(saved_cwd_);
  }

  // The working directory as the system spells it.
  std::string cwd() const { return fs::current_path().string(); }

  // As a member it exists before SetUp moves into it and is destroyed only after TearDown has
  // moved out.
  TempDir work_;
  // These tests choose the package data as the program does.
  harness::PackageDataDir beside_working_directory_{""};
  fs::path saved_cwd_;
  std::vector<std::pair<std::string, std::string>> saved_env_;
};

TEST_F(Paths, WorkingDirectoryHoldingTheBaseGameIsTheDataRoot) {
  make_data_root(work_.path());
  harness::LogCapture log;
  ASSERT_TRUE(paths_init("quoddle", nullptr, nullptr)) << log.text();
  std::string root = cwd();
  EXPECT_STREQ(paths_getfallbackdir(), (root + "/plux").c_str());
  // Without a game option the base game itself is the Questlet, so both directories are the same.
  EXPECT_STREQ(paths_getquestletdir(), (root + "/plux").c_str());
  EXPECT_STREQ(paths_getquestletname(), "plux");
  EXPECT_STREQ(paths_getpkgdatadir(), "../share/quoddle");
  // The info lines come in a fixed order.
  std::vector<std::string> order = {"datadir = ",     "pkgdatadir = ",       "refdir = " + root, "fallbackdir = ",
                                    "questletdir = ", "questletname = plux", "userappdir = "};
  std::vector<harness::LogCapture::Entry> entries = log.entries();
  // at moves on only when a message starts with the next expected prefix. Other messages may stand
  // in between, but a missing or misplaced line leaves at below order.size().
  std::size_t at = 0;
  for (const auto& entry : entries)
    if (at < order.size() && entry.message.rfind(order[at], 0) == 0) at++;
  EXPECT_EQ(at, order.size()) << log.text();
}

TEST_F(Paths, PackageDataBesideTheExecutableWins) {
  make_data_root(work_.path());
  fs::create_directories(work_ / "quoddle");
  ASSERT_TRUE(paths_init("quoddle", nullptr, nullptr));
  EXPECT_STREQ(paths_getpkgdatadir(), "./quoddle");
  // Written after paths_init and with a capital letter, so the file is found only if the name is
  // looked up at the time of the call and without regard to case.
  write_file(work_ / "quoddle" / "Quodl.ini", "[fonts]\n");
  EXPECT_EQ(paths_pkgdatafile("quodl.ini"), "./quoddle/Quodl.ini");
}

TEST_F(Paths, SystemPrefixesAreTriedInOrder) {
  TempDir second, fourth;
  make_data_root(second.path());
  make_data_root(fourth.path());
  // The second and the fourth of five prefixes qualify. Getting the second shows that prefixes
  // without data are passed over and that the search ends at the first match.
  paths_set_system_prefixes({sandbox_prefix(1), second.str(), sandbox_prefix(3), fourth.str(), sandbox_prefix(5)});
  ASSERT_TRUE(paths_init("quoddle", nullptr, nullptr));
  EXPECT_EQ(paths_getfallbackdir(), second.str() + "/plux");
}

TEST_F(Paths, UnknownWorkingDirectoryIsSkipped) {
  TempDir prefix;
  make_data_root(prefix.path());
  fs::create_directories(work_ / "gone");
  // The process enters the directory before it is removed, which leaves it without a usable
  // working directory. The search must then go on to the prefixes instead of failing.
  fs::current_path(work_ / "gone");
  fs::remove(work_ / "gone");  // getcwd now fails with ENOENT
  paths_set_system_prefixes({prefix.str()});
  ASSERT_TRUE(paths_init("quoddle", nullptr, nullptr));
  EXPECT_EQ(paths_getfallbackdir(), prefix.str() + "/plux");
}

TEST_F(Paths, HalfABaseGameDoesNotQualify) {
  // Only graphics is created; without tiles beside it the directory is no data root.
  fs::create_directories(work_ / "plux" / "graphics");
  harness::LogCapture log;
  EXPECT_FALSE(paths_init("quoddle", nullptr, nullptr));
}

TEST_F(Paths, NoDataRootAndCancelledDialogListsTheCandidates) {
  // Besides cancelling, this object records the titles it was asked with, so the check below shows
  // that the dialog came up exactly once.
  harness::FolderDialogAnswer cancel(std::nullopt);
  harness::LogCapture log;
  EXPECT_FALSE(paths_init("quoddle", nullptr, nullptr));
  EXPECT_EQ(cancel.titles(), std::vector<std::string>{"Please select your main data location"});
  // The list follows the search order: the working directory, then the five prefixes, of which the
  // first is labelled as the build prefix and the rest as hard-coded.
  std::string expected = "Error: cannot find reference directory (--refdir). I looked in:\n- " + cwd() +
                         " [current dir]\n- " + sandbox_prefix(1) + " [build prefix]\n- " + sandbox_prefix(2) +
                         " [hard-coded prefix]\n- " + sandbox_prefix(3) + " [hard-coded prefix]\n- " +
                         sandbox_prefix(4) + " [hard-coded prefix]\n- " + sandbox_prefix(5) +
                         " [hard-coded prefix]\nThe reference directory contains among others the 'plux/graphics/' "
                         "and 'plux/tiles/' directories (as well as Questlets).";
  EXPECT_TRUE(log.contains(expected)) << log.text();
}

TEST_F(Paths, ABaseGameInAnyLetterCaseMakesADataRoot) {
  struct Case {
    const char* base;
    const char* graphics;
    const char* tiles;
  };
  const Case cases[] = {{"plux", "Graphics", "Tiles"}, {"PLUX", "graphics", "tiles"}, {"Plux", "GRAPHICS", "TILES"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base + std::string("/") + c.graphics + ", " + c.tiles);
    TempDir root;
    fs::create_directories(root / c.base / c.graphics);
    fs::create_directories(root / c.base / c.tiles);
    // The directories and the Questlet name are expected in the spelling found on disk, such as
    // "PLUX", and not in the lower case that was searched for.
    const std::string base = root.str() + "/" + c.base;
    // Found as the option, as a system prefix and as the working directory.
    for (int how = 0; how < 3; how++) {
      // One route is open in each round: how 0 passes the option, 1 sets the prefix and 2 changes
      // the working directory. The other two are pointed at places without a base game, so they
      // cannot supply the answer.
      paths_set_system_prefixes({how == 1 ? root.str() : sandbox_prefix(1)});
      fs::current_path(how == 2 ? root.path() : work_.path());
      harness::LogCapture log;
      ASSERT_TRUE(paths_init("quoddle", how == 0 ? root.str().c_str() : nullptr, nullptr)) << how << log.text();
      EXPECT_EQ(paths_getfallbackdir(), base) << how;
      EXPECT_EQ(paths_getquestletdir(), base) << how;
      EXPECT_STREQ(paths_getquestletname(), c.base) << how;
      paths_quit();
    }
  }
}

TEST_F(Paths, FolderPickedInTheDialogIsTakenWithoutTheTest) {
  TempDir picked;
  // The folder has neither graphics nor tiles, which would rule it out in the automatic search,
  // but the user's choice is accepted as it is.
  fs::create_directories(picked / "plux");
  harness::FolderDialogAnswer answer(picked.str());
  ASSERT_TRUE(paths_init("quoddle", nullptr, nullptr));
  EXPECT_EQ(paths_getfallbackdir(), picked.str() + "/plux");
}

TEST_F(Paths, InvalidRefdirNamesBothSubdirectories) {
  TempDir bad;
  make_data_root(work_.path());  // a qualifying working directory must not rescue a bad option
  harness::LogCapture log;
  // A bad option ends the start-up instead of falling through to the other candidates, and the
  // message names both directories without telling which one is absent.
  EXPECT_FALSE(paths_init("quoddle", bad.str().c_str(), nullptr));
  std::string expected = "Invalid --refdir option: " + bad.str() + "/plux/graphics and/or " + bad.str() +
                         "/plux/tiles are not accessible.";
  EXPECT_TRUE(log.contains(expected)) << log.text();
}

TEST_F(Paths, RelativeOptionsMeanTheStartDirectoryFirst) {
  TempDir start;
  make_data_root(start / "data");
  fs::create_directories(start / "mygame");
  // The working directory is work_, which holds neither name, so the relative options can resolve
  // only against the start directory.
  paths_set_start_dir(start.str());
  EXPECT_EQ(paths_get_start_dir(), start.str());
  ASSERT_TRUE(paths_init("quoddle", "data", "mygame"));
  EXPECT_EQ(paths_getfallbackdir(), start.str() + "/data/plux");
  EXPECT_EQ(paths_getquestletdir(), start.str() + "/mygame");
  EXPECT_STREQ(paths_getquestletname(), "mygame");
}

TEST_F(Paths, BareQuestletNameMissingFromTheStartDirectoryIsLookedUpUnderTheRoot) {
  TempDir start;
  TempDir root;
  make_data_root(root.path());
  fs::create_directories(root / "island");
  fs::create_directories(start / "other");
  paths_set_start_dir(start.str());
  ASSERT_TRUE(paths_init("quoddle", root.str().c_str(), "island"));
  EXPECT_EQ(paths_getquestletdir(), root.str() + "/island");
  paths_quit();
  // The same name now exists in both places, so only the search order decides. paths_quit before
  // it clears the first result, so the second call has to search again.
  fs::create_directories(start / "island");
  ASSERT_TRUE(paths_init("quoddle", root.str().c_str(), "island"));
  EXPECT_EQ(paths_getquestletdir(), start.str() + "/island") << "the start directory comes first";
}

TEST_F(Paths, RelativeRefdirFallsBackToTheWorkingDirectory) {
  TempDir start;
  make_data_root(work_ / "data");
  paths_set_start_dir(start.str());
  ASSERT_TRUE(paths_init("quoddle", "data", nullptr));
  // "data" is missing from the start directory, so the option is used as given; the result stays
  // relative to the working directory.
  EXPECT_STREQ(paths_getfallbackdir(), "data/plux");
}

TEST_F(Paths, QuestletNames) {
  TempDir root;
  make_data_root(root.path());
  fs::create_directories(root / "island");
  fs::create_directories(root / "win\\isle");
  // This directory really exists, so its row can fail only because no name is left after the
  // backslash, not because the directory is missing.
  fs::create_directories(root / "win\\");
  fs::create_directories(work_ / "local");
  fs::create_directories(root / "local");
  fs::create_directories(root / "under-root");
  struct Case {
    std::string game;
    bool ok;
    std::string dir;  // expected Questlet directory, or the logged error
    std::string name;
  };
  const std::string r = root.str();
  // Trailing slashes are dropped, and the name is what follows the last slash or backslash:
  // "win\isle" keeps its whole directory but is named "isle". "local" exists in both the working
  // directory and the root, which shows that the first wins. An empty option counts as none and
  // gives the base game.
  const Case cases[] = {
      {r + "/island//", true, r + "/island", "island"},
      {r + "/win\\isle", true, r + "/win\\isle", "isle"},
      {r + "/win\\", false, "Error: not loading nameless Questlet ''", ""},
      {r + "/.", false, "Error: not loading nameless Questlet '.'", ""},
      {".", false, "Error: not loading nameless Questlet '.'", ""},
      {"local", true, "local", "local"},  // a directory in the working directory is taken as given
      {"under-root", true, r + "/under-root", "under-root"},
      {"island//", true, r + "/island", "island"},
      {"", true, r + "/plux", "plux"},
  };
  for (const Case& c : cases) {
    harness::LogCapture log;
    bool ok = paths_init("quoddle", r.c_str(), c.game.c_str());
    EXPECT_EQ(ok, c.ok) << "game '" << c.game << "': " << log.text();
    if (ok) {
      EXPECT_EQ(paths_getquestletdir(), c.dir) << c.game;
      EXPECT_EQ(paths_getquestletname(), c.name) << c.game;
    } else {
      EXPECT_TRUE(log.contains(c.dir)) << "game '" << c.game << "': " << log.text();
      // A refused game also leaves no Questlet directory behind, although the data root itself was
      // found.
      EXPECT_EQ(paths_getquestletdir(), nullptr);
    }
    paths_quit();
  }
}

TEST_F(Paths, MissingQuestletListsWhereItLooked) {
  TempDir root;
  make_data_root(root.path());
  harness::LogCapture log;
  EXPECT_FALSE(paths_init("quoddle", root.str().c_str(), "nowhere"));
  // A bare name is tried in the working directory and then under the data root; the message lists
  // both in that order.
  std::string expected = "Error: Questlet directory 'nowhere' doesn't exist. I looked in:\n- ./nowhere\n- " +
                         root.str() + "/nowhere (refdir is '" + root.str() + "')";
  EXPECT_TRUE(log.contains(expected)) << log.text();
}

TEST_F(Paths, QuitForgetsEveryDirectory) {
  make_data_root(work_.path());
  ASSERT_TRUE(paths_init("quoddle", nullptr, nullptr));
  paths_quit();
  EXPECT_EQ(paths_getpkgdatadir(), nullptr);
  EXPECT_EQ(paths_getquestletdir(), nullptr);
  EXPECT_EQ(paths_getquestletname(), nullptr);
  EXPECT_EQ(paths_getfallbackdir(), nullptr);
  EXPECT_EQ(paths_getuserappdir(), nullptr);
  // With no directories set, the file functions answer with an empty name or a null stream instead
  // of building a path from a null directory.
  EXPECT_EQ(paths_questletfile("x"), "");
  EXPECT_EQ(paths_savegame_fopen(1, "rb"), nullptr);
}

TEST_F(Paths, PerUserDirectoryFallbacks) {
  make_data_root(work_.path());
  struct Case {
    const char* xdg;  // null: unset
    const char* home;
    std::string expected;
  };
  // An absolute XDG_DATA_HOME is used. A relative or empty one is ignored in favour of
  // .local/share under HOME, and with neither variable the plain working directory is taken,
  // without "/plux" behind it.
  const Case cases[] = {
      {"/xdg/data", "/home/u", "/xdg/data/plux"},
      {"relative/data", "/home/u", "/home/u/.local/share/plux"},
      {"", "/home/u", "/home/u/.local/share/plux"},
      {nullptr, "/home/u", "/home/u/.local/share/plux"},
      {nullptr, nullptr, cwd()},
  };
  for (const Case& c : cases) {
    // Unset and empty are different cases in the table, so null removes the variable and "" is
    // really set. The directory is decided in paths_init, which is why each row starts it anew.
    c.xdg != nullptr ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
    c.home != nullptr ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    ASSERT_TRUE(paths_init("quoddle", nullptr, nullptr));
    EXPECT_EQ(paths_getuserappdir(), c.expected)
        << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
    paths_quit();
  }
  EXPECT_FALSE(fs::exists("/xdg/data/plux")) << "the per-user directory is created only when written to";
}

TEST(BuildPath, JoinsWithOneSlash) {
  struct Case {
    const char* dir;
    const char* file;
    const char* expected;
  };
  // An empty directory adds no slash, so "x" stays relative instead of becoming "/x". A backslash
  // does not count as a separator here, so "a\" still gets its slash, and an empty file name
  // leaves "a/".
  const Case cases[] = {{"", "x", "x"}, {"a/", "x", "a/x"}, {"a", "x", "a/x"}, {"a\\", "x", "a\\/x"}, {"a", "", "a/"}};
  for (const Case& c : cases) EXPECT_EQ(br_build_path(c.dir, c.file), c.expected) << c.dir << " + " << c.file;
  EXPECT_EQ(br_strcat("a", "b"), "ab");
  // A null argument counts as an empty string, on either side or on both.
  EXPECT_EQ(br_strcat(nullptr, "b"), "b");
  EXPECT_EQ(br_strcat("a", nullptr), "a");
  EXPECT_EQ(br_strcat(nullptr, nullptr), "");
}

TEST_F(Paths, RefusedNamesLogTheNameAndGiveNothing) {
  make_data_root(work_.path());
  ASSERT_TRUE(paths_init("quoddle", nullptr, nullptr));
  struct Case {
    std::string file;
    std::string logged;
  };
  // Backslashes count as separators in names, so the third row climbs out of the directory just
  // like one written with slashes. The last row needs the explicit length 3, because the string
  // would otherwise end at its zero byte; the log shows that byte as the two characters \0.
  const Case cases[] = {{"/etc/passwd", "/etc/passwd"},
                        {"../secret", "../secret"},
                        {"story/..\\..\\x", "story/..\\..\\x"},
                        {std::string("a\0b", 3), "a\\0b"}};
  for (const Case& c : cases) {
    harness::LogCapture log;
    EXPECT_EQ(paths_questletfile(c.file), "") << c.logged;
    EXPECT_EQ(paths_fallbackfile(c.file), "") << c.logged;
    EXPECT_EQ(paths_pkgdatafile(c.file), "") << c.logged;
    EXPECT_EQ(paths_questletfile_fopen(c.file, "rb"), nullptr) << c.logged;
    EXPECT_TRUE(log.contains(c.logged)) << log.text();
    // Further entries of other priorities are allowed; it is enough that one of them is an error.
    bool error = false;
    for (const auto& entry : log.entries()) error |= entry.priority == SDL_LOG_PRIORITY_ERROR;
    EXPECT_TRUE(error) << c.logged;
  }
}

// A base game with mixed-case files, as they come from case-insensitive systems.
class CaseLookup : public Paths {
 protected:
  // The base SetUp has to run first, since it enters work_ and closes off the other places. The
  // two spellings of "intro" are separate files, so these tests need a file system that
  // distinguishes case.
  void SetUp() override {
    Paths::SetUp();
    base_ = make_data_root(work_.path()).string();
    write_file(work_ / "plux" / "Graphics" / "Walk-01.BMP", "w");
    write_file(work_ / "plux" / "Story" / "Main.c", "m");
    write_file(work_ / "plux" / "Story" / "INTRO.c", "i1");
    write_file(work_ / "plux" / "Story" / "intro.C", "i2");
    write_file(work_ / "plux" / "Story" / "exact.c", "e");
    ASSERT_TRUE(paths_init("quoddle", work_.str().c_str(), nullptr));
  }
  // Dates every directory of the base game long ago, so that the listings
  // read from now on are settled and answer for the names they hold.
  void settle_directories() {
    // UTIME_OMIT leaves the access time alone; the modification time goes back 100 seconds.
    struct timespec long_ago[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 100, 0}};
    // The base directory is added by hand, because the iterator yields only what lies below it.
    std::vector<fs::path> directories{base_};
    for (const auto& entry : fs::recursive_directory_iterator(base_))
      if (entry.is_directory()) directories.push_back(entry.path());
    for (const fs::path& directory : directories)
      ASSERT_EQ(utimensat(AT_FDCWD, directory.c_str(), long_ago, 0), 0) << directory;
  }
  std::string base_;
};

TEST_F(CaseLookup, ComponentsMatchIgnoringCase) {
  struct Case {
    const char* file;
    const char* expected;  // below the base game
  };
  // The first pass works on directories changed a moment ago, the second on ones dated back. The
  // answers must be the same whether or not a listing is relied on.
  for (bool settled : {false, true}) {
    SCOPED_TRACE(settled ? "settled listings" : "fresh listings");
    if (settled) settle_directories();
    const Case cases[] = {
      {"graphics/WALK-01.bmp", "graphics/WALK-01.bmp"},  // the exact "graphics" exists beside "Graphics"
      {"GRAPHICS/walk-01.bmp", "Graphics/Walk-01.BMP"},
      {"story/main.C", "Story/Main.c"},
      {"Story\\main.c", "Story/Main.c"},
      {"story//./MAIN.C", "Story/Main.c"},
      {"story/intro.c", "Story/INTRO.c"},  // several spellings: the first in byte order
      {"story/intro.C", "Story/intro.C"},  // the exact spelling first
      {"story/exact.c", "Story/exact.c"},
      {"story/New.c", "Story/New.c"},  // unmatched names keep their spelling
      {"NoDir/Sub/File.c", "NoDir/Sub/File.c"},
    };
    // "GRAPHICS" matches neither spelling exactly, so byte order decides and "Graphics" wins, as
    // capitals sort before small letters. The first unmatched component stops the matching, so the
    // rest of "NoDir/Sub/File.c" is kept as given.
    for (const Case& c : cases) EXPECT_EQ(paths_fallbackfile(c.file), base_ + "/" + c.expected) << c.file;
    EXPECT_EQ(paths_questletfile("STORY/MAIN.C"), base_ + "/Story/Main.c");
    FILE* f = paths_fallbackfile_fopen("STORY/main.c", "rb");
    ASSERT_NE(f, nullptr);
    // The letter is the content of Main.c, so the right file was opened and not merely the right
    // name built.
    EXPECT_EQ(std::fgetc(f), 'm');
    std::fclose(f);
    EXPECT_EQ(exist(paths_fallbackfile("graphics/walk-01.bmp").c_str()), 0)
        << "the exact directory 'graphics' is taken, and it has no such file";
  }
}

TEST_F(CaseLookup, ExistingFilesAreThoseThatCanBeOpened) {
  // Made before the directories are dated back; making it later would change Story again and
  // unsettle its listing.
  fs::create_directories(work_ / "plux" / "Story" / "Sub");
  for (bool settled : {false, true}) {
    SCOPED_TRACE(settled ? "settled listings" : "fresh listings");
    if (settled) settle_directories();
    EXPECT_EQ(paths_fallbackfile_existing("story/main.C"), base_ + "/Story/Main.c");
    EXPECT_EQ(paths_questletfile_existing("story/intro.C"), base_ + "/Story/intro.C");
    EXPECT_EQ(paths_fallbackfile_existing("story/none.c"), "");
    EXPECT_EQ(paths_fallbackfile_existing("NoDir/main.c"), "");
    EXPECT_EQ(paths_fallbackfile_existing("story/SUB"), "") << "a directory is no file";
    // ciconvert_existing also accepts directories and reports a missing name as nullopt, whereas
    // the paths functions want a file that can be opened and give an empty string.
    EXPECT_EQ(ciconvert_existing(base_, "STORY/sub"), base_ + "/Story/Sub");
    EXPECT_EQ(ciconvert_existing(base_, "story/none.c"), std::nullopt);
  }
  harness::LogCapture log;
  EXPECT_EQ(paths_fallbackfile_existing("../story/main.c"), "");
  EXPECT_TRUE(log.contains("Refused file name '../story/main.c'")) << log.text();
}

TEST_F(CaseLookup, ASettledListingFollowsFilesComingAndGoing) {
  settle_directories();
  // These two lookups, one hit and one miss, make sure that answers from a settled listing exist
  // before the directory changes.
  ASSERT_EQ(paths_fallbackfile_existing("story/main.c"), base_ + "/Story/Main.c");
  ASSERT_EQ(paths_fallbackfile_existing("story/later.c"), "");
  fs::remove(work_ / "plux" / "Story" / "Main.c");
  // Removing and creating a file both give Story a new modification time, so the old listing no
  // longer applies: the former hit must become a miss and the former miss a hit.
  write_file(work_ / "plux" / "Story" / "LATER.c", "l");
  EXPECT_EQ(paths_fallbackfile_existing("story/main.c"), "");
  EXPECT_EQ(paths_fallbackfile_existing("story/later.c"), base_ + "/Story/LATER.c");
  // The plain lookup still names a file to create: the directory in its spelling on disk, the
  // missing file as requested.
  EXPECT_EQ(paths_fallbackfile("story/main.c"), base_ + "/Story/main.c");
}

TEST_F(CaseLookup, FileCreatedAfterTheFirstLookupIsFound) {
  // The miss must not be remembered: once Later.c exists, the same request has to return the
  // spelling on disk.
  EXPECT_EQ(paths_fallbackfile("story/later.C"), base_ + "/Story/later.C");
  write_file(work_ / "plux" / "Story" / "Later.c", "l");
  EXPECT_EQ(paths_fallbackfile("story/later.C"), base_ + "/Story/Later.c");

  // A listing taken long after the directory last changed is trusted until
  // the directory changes again.
  struct timespec old_times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 100, 0}};
  // Dates the directory back by 100 seconds, so the next lookup reads a settled listing. Writing
  // Newest.c then changes the directory, which has to make that listing void.
  ASSERT_EQ(utimensat(AT_FDCWD, (work_ / "plux" / "Story").c_str(), old_times, 0), 0);
  EXPECT_EQ(paths_fallbackfile("story/LATER.c"), base_ + "/Story/Later.c");
  write_file(work_ / "plux" / "Story" / "Newest.c", "n");
  EXPECT_EQ(paths_fallbackfile("story/NEWEST.C"), base_ + "/Story/Newest.c");
}

TEST_F(CaseLookup, OwnWritesAreSeenAtOnce) {
  std::string target = paths_fallbackfile("story/Saved.c");
  EXPECT_EQ(target, base_ + "/Story/Saved.c");
  const uint8_t bytes[] = {'s'};
  // The write follows the lookup directly, so the new file has to show up even though Story was
  // listed only a moment before.
  ASSERT_TRUE(io_write_file_atomic(target, bytes));
  EXPECT_EQ(paths_fallbackfile("STORY/saved.C"), base_ + "/Story/Saved.c");
}

TEST_F(CaseLookup, ThreeThreadsAtOnce) {
  for (int i = 0; i < 300; i++) write_file(work_ / "plux" / "Graphics" / ("Frame-" + std::to_string(i) + ".BMP"), "f");
  // Each thread appends only to its own list and the lists are read after the joins, so they need
  // no lock.
  std::vector<std::string> mismatches[3];
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; t++)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 5; round++)
        for (int i = 0; i < 300; i++) {
          std::string expected = base_ + "/Graphics/Frame-" + std::to_string(i) + ".BMP";
          // Both components differ in case from the names on disk, so every one of the 4500
          // lookups needs the directory listings that the threads share.
          std::string got = paths_fallbackfile("GRAPHICS/frame-" + std::to_string(i) + ".bmp");
          if (got != expected) mismatches[t].push_back(got);
        }
    });
  for (std::thread& thread : threads) thread.join();
  // front() is evaluated only when the check fails, and then the list holds at least one entry.
  for (const auto& list : mismatches) EXPECT_TRUE(list.empty()) << list.front();
}

// Save games of the Questlet "island" under a data root in the working directory.
class SaveGames : public Paths {
 protected:
  // XDG_DATA_HOME is set after the base SetUp has recorded its old value and before paths_init,
  // which decides the per-user directory.
  void SetUp() override {
    Paths::SetUp();
    make_data_root(work_.path());
    questlet_ = work_ / "island";
    fs::create_directories(questlet_);
    setenv("XDG_DATA_HOME", (work_ / "user").c_str(), 1);
    ASSERT_TRUE(paths_init("quoddle", nullptr, questlet_.c_str()));
    // The per-user directory gets one subdirectory for each Questlet, named after it.
    save_dir_ = work_ / "user" / "plux" / "island";
  }

  // The result is that of the close, because the save takes effect only there. False thus means
  // either that no stream was given or that the finished file could not be put in place.
  static bool save(int slot, const std::string& contents) {
    FILE* f = paths_savegame_fopen(slot, "wb");
    if (f == nullptr) return false;
    std::fputs(contents.c_str(), f);
    return paths_savegame_close(f);
  }
  static std::optional<std::string> load(int slot) {
    FILE* f = paths_savegame_fopen(slot, "rb");
    if (f == nullptr) return std::nullopt;
    std::string contents;
    // c is an int so that a byte of value 255 is not taken for EOF.
    for (int c; (c = std::fgetc(f)) != EOF;) contents += static_cast<char>(c);
    EXPECT_TRUE(paths_savegame_close(f));
    return contents;
  }
  // The failure is injected at the open step, for files directly in the Questlet directory only.
  // Permission bits would not do, since a privileged user may write regardless of them.
  void questlet_unwritable() {
    io_set_write_failure_hook([this](const std::string& target, IoWriteStep step) {
      return step == IoWriteStep::open && fs::path(target).parent_path() == questlet_;
    });
  }

  fs::path questlet_;
  fs::path save_dir_;
};

TEST_F(SaveGames, ReadingFindsNothingAndCreatesNothing) {
  EXPECT_EQ(load(1), std::nullopt);
  // "rb+" writes too, but it needs an existing save, so it must not create one or the per-user
  // directory.
  EXPECT_EQ(paths_savegame_fopen(1, "rb+"), nullptr);
  EXPECT_FALSE(fs::exists(work_ / "user"));
}

TEST_F(SaveGames, WritableQuestletDirectoryGetsTheSave) {
  ASSERT_TRUE(save(1, "first"));
  EXPECT_EQ(read_file(questlet_ / "save1.dat"), "first");
  EXPECT_FALSE(fs::exists(work_ / "user")) << "no per-user directory is needed";
  EXPECT_EQ(load(1), "first");
}

TEST_F(SaveGames, UnwritableQuestletDirectoryFallsBackToPerUser) {
  questlet_unwritable();
  ASSERT_TRUE(save(1, "mine"));
  // The save lands below the per-user directory, which is created on the way, and loading finds it
  // there without being told.
  EXPECT_EQ(read_file(save_dir_ / "save1.dat"), "mine");
  EXPECT_FALSE(fs::exists(questlet_ / "save1.dat"));
  EXPECT_EQ(load(1), "mine");
}

TEST_F(SaveGames, SavingReplacesTheCopyThatLoadingReads) {
  // Loading prefers the per-user copy when both exist, so saving has to write that one. Replacing
  // the one in the Questlet would leave the player loading the old game.
  write_file(questlet_ / "save3.dat", "shipped");
  write_file(save_dir_ / "save3.dat", "per-user");
  EXPECT_EQ(load(3), "per-user");
  ASSERT_TRUE(save(3, "newer"));
  EXPECT_EQ(load(3), "newer") << "a save must never be hidden by a stale copy";
  EXPECT_EQ(read_file(questlet_ / "save3.dat"), "shipped");

  // Only the Questlet has slot 4, under another spelling. The save goes into that very file, so no
  // second copy appears under either name.
  write_file(questlet_ / "SAVE4.DAT", "only in the Questlet");
  ASSERT_TRUE(save(4, "updated"));
  EXPECT_EQ(read_file(questlet_ / "SAVE4.DAT"), "updated");
  EXPECT_FALSE(fs::exists(save_dir_ / "save4.dat"));
}

TEST_F(SaveGames, ShippedSaveInAnUnwritableQuestletIsReplacedPerUser) {
  write_file(questlet_ / "save6.dat", "shipped");
  write_file(questlet_ / "save7.dat", "0000shipped");
  questlet_unwritable();
  ASSERT_TRUE(save(6, "mine"));
  EXPECT_EQ(load(6), "mine");
  EXPECT_EQ(read_file(questlet_ / "save6.dat"), "shipped");

  // The stream shows the shipped contents, but its target is the per-user directory. Overwriting
  // the first four characters turns "0000shipped" into "0042shipped", while the shipped file is
  // left as it was.
  FILE* f = paths_savegame_fopen(7, "rb+");
  ASSERT_NE(f, nullptr);
  std::fputs("0042", f);
  ASSERT_TRUE(paths_savegame_close(f));
  EXPECT_EQ(load(7), "0042shipped") << "the per-user copy starts from the shipped one";
  EXPECT_EQ(read_file(save_dir_ / "save7.dat"), "0042shipped");
}

TEST_F(SaveGames, UnwritablePerUserCopyIsNeverHiddenBehind) {
  write_file(save_dir_ / "save8.dat", "per-user");
  // This time only the per-user directory refuses. The Questlet directory could take the file, but
  // loading would still choose the old per-user copy, so opening has to fail instead.
  io_set_write_failure_hook([this](const std::string& target, IoWriteStep step) {
    return step == IoWriteStep::open && fs::path(target).parent_path() == save_dir_;
  });
  EXPECT_EQ(paths_savegame_fopen(8, "wb"), nullptr) << "a save the loader would not find must fail";
  EXPECT_FALSE(fs::exists(questlet_ / "save8.dat"));
}

TEST_F(SaveGames, RewriteInPlaceIsAtomic) {
  ASSERT_TRUE(save(2, "0000rest"));
  FILE* f = paths_savegame_fopen(2, "rb+");
  ASSERT_NE(f, nullptr);
  char head[5] = {};
  ASSERT_EQ(std::fread(head, 1, 4, f), 4u);
  EXPECT_STREQ(head, "0000");
  // C requires a positioning call between reading and writing on the same stream; this one also
  // goes back to the start, so "0042" replaces "0000".
  std::fseek(f, 0, SEEK_SET);
  std::fputs("0042", f);
  EXPECT_EQ(read_file(questlet_ / "save2.dat"), "0000rest") << "nothing changes before the close";
  ASSERT_TRUE(paths_savegame_close(f));
  EXPECT_EQ(load(2), "0042rest");
}

TEST_F(SaveGames, FailedSaveKeepsTheOldGame) {
  ASSERT_TRUE(save(5, "good"));
  // The failure comes at the last step, after the new contents were written, so it is the close
  // that reports it.
  io_set_write_failure_hook([](const std::string&, IoWriteStep step) { return step == IoWriteStep::commit; });
  EXPECT_FALSE(save(5, "broken"));
  io_set_write_failure_hook({});
  EXPECT_EQ(load(5), "good");
  // The listing must hold the old save alone, so a failed write leaves no partly written file
  // beside it.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(questlet_)) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"save5.dat"});
}

TEST_F(SaveGames, NowhereToWriteGivesNull) {
  questlet_unwritable();
  // A regular file stands where the per-user directory would be created, so that cannot be made
  // either and no place is left.
  write_file(work_ / "user", "a file where the per-user directory should be");
  EXPECT_EQ(paths_savegame_fopen(1, "wb"), nullptr);
}

}  // namespace

namespace {

// An install as a user makes it: this build installed under a prefix by the
// same cmake, a data root <prefix>/share/plux holding the sample base game,
// and the program
// started from a directory that holds no data, before and after the whole
// tree is moved. Its Questlet only quits, so the run ends by itself.
TEST(InstalledTree, FindsItsDataFromAnyDirectoryAndAfterAMove) {
  TempDir dir;
  const fs::path installed = dir / "installed";
  const fs::path moved = dir / "moved";
  harness::ProgramResult install =
      harness::run_program({QUODDLE_CMAKE_COMMAND, "--install", QUODDLE_BUILD_DIR, "--prefix", installed.string()});
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  fs::create_directories(installed / "share/plux");
  // The link leads out of the installed tree into the build directory, so renaming the tree does
  // not disturb it.
  fs::create_directory_symlink(fs::path(QUODDLE_BUILD_DIR) / "bin/plux", installed / "share/plux/plux");
  // The package data is found too: its configuration file's bad value is reported.
  write_file(installed / "share/quoddle/quodl.ini", "[display]\nwindow_w=wide\n");
  // The Questlet lies outside the installed tree, so its path stays valid after the move.
  const fs::path quitter = dir / "quitter";
  write_file(quitter / "story/main.c", "void main( void )\n{\n  kill_game();\n}\n");
  TempDir elsewhere;
  for (const fs::path& prefix : {installed, moved}) {
    SCOPED_TRACE(prefix.string());
    // From here on the prefix used at install time no longer exists, so the program has to work
    // out its data directories from where it now is.
    if (prefix == moved) fs::rename(installed, moved);
    // If the Questlet did not quit, timeout would end the program after 120 seconds with a status
    // other than 0, so the test fails instead of hanging. The run starts in an empty directory, so
    // no data can come from there.
    harness::ProgramResult run = harness::run_program(
        {"/usr/bin/timeout", "120", (prefix / "bin/quoddle").string(), "-w", "-s", "-j", "-i", "-g", quitter.string()},
        elsewhere.path());
    EXPECT_EQ(run.status, 0) << run.err;
    // The warning can appear only if the quodl.ini written above was read, so it proves that the
    // package data was found, before and after the move.
    EXPECT_NE(run.err.find("quodl.ini: [display] window_w = 'wide' is not a whole number from 1 to 16384; using 640"),
              std::string::npos)
        << run.err;
  }
}

}  // namespace
