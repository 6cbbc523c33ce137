// The settings record and "settings.plux": the byte layout and defaults,
// short, long and damaged files, raw flag bytes, the run-time switches that
// never reach the file, where the file is read and written, failed saves, and
// the runs that must not write it at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "debug.h"
#include "harness.h"
#include "io_util.h"
#include "paths.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Spaces serve only for grouping and are dropped first, so "01000000 01" gives five bytes. A
// single digit left over at the end is ignored, and std::stoi throws when a pair starts with no
// hex digit.
Bytes from_hex(std::string_view hex) {
  Bytes bytes;
  std::string digits;
  for (char c : hex)
    if (c != ' ') digits += c;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return bytes;
}

// The default file: 34 zero bytes, then corner .. shader_b.
Bytes default_file() {
  Bytes bytes(34, 0);
  // In file order: corner 1, altfade on, musvol 100, sfxvol 1.0, speevol 0.0, audiodelay and
  // jrumble on, the two shader flags off, and three shader values of 1.0. These 33 bytes bring the
  // file to 67.
  Bytes tail = from_hex("01000000 01 64000000 0000803f 00000000 01 01 00 00 0000803f 0000803f 0000803f");
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

Bytes as_bytes(const std::string& text) { return {text.begin(), text.end()}; }
std::string as_text(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

fs::path user_file() { return harness::sandbox_home() / ".config/plux/settings.plux"; }

// A valid record whose every field differs from its default, with no byte
// of shader_b's first three equal to the default's, so a mix would show.
debugsettings pattern_record() {
  debugsettings s;
  for (settings_flag* flag :
       {&s.drawhard,          &s.dswitch,        &s.logwindow,        &s.debug_meminfo,     &s.debug_pinksquares,
        &s.debug_drawsprites, &s.debug_drawgame, &s.debug_gamewindow, &s.debug_paused,      &s.debug_conpause,
        &s.debug_scripboot,   &s.debug_interp,   &s.debug_infhp,      &s.debug_magcharge,   &s.debug_invspri,
        &s.debug_noclip,      &s.debug_vision,   &s.debug_screenlock, &s.debug_badpic,      &s.debug_conwrite,
        &s.debug_assratio,    &s.debug_walkoff,  &s.screentrans,      &s.debug_audiopos,    &s.debug_speechsynth,
        &s.debug_returnint,   &s.debug_coltext,  &s.debug_warpfade,   &s.debug_goodshadows, &s.devmode,
        &s.shader_colour,     &s.shader_colcycle})
    *flag = true;
  // These three flags are on by default, so here "different" means off.
  s.altfade = false;
  s.audiodelay = false;
  s.jrumble = false;
  s.lbutton = 7;
  s.corner = 3;
  s.musvol = 64;
  s.sfxvol = 0.25f;
  s.speevol = 0.75f;
  s.shader_r = 0.5f;
  s.shader_g = 0.3f;
  // Stored as cd cc cc 3d against the default's 00 00 80 3f. The file of 66 bytes further down
  // ends after the first three of these, and a half-read field would show up as a mixture.
  s.shader_b = 0.1f;
  return s;
}

void write_user_file(const Bytes& bytes) { harness::write_file(user_file(), as_text(bytes)); }

TEST(SettingsFile, DefaultsAreTheDocumentedBytes) {
  EXPECT_EQ(debug_settings_image(debugsettings{}), default_file());
  // The shipped file is compared with the same bytes as the record in memory, so changing a
  // default in one place alone fails here.
  EXPECT_EQ(as_bytes(harness::read_file(fs::path(QUODDLE_BUILD_DIR) / "share/quoddle/settings.plux")), default_file())
      << "the staged package data holds the default file";
}

TEST(SettingsFile, EachFieldLiesAtItsOffsetLittleEndian) {
  // Each case changes one field of a default record and names the bytes that must then stand at
  // its offset.
  struct Case {
    const char* field;
    std::function<void(debugsettings&)> change;
    std::size_t offset;
    const char* bytes;
  };
  // The fields are packed without padding, so lbutton starts at the odd offset 3, right after
  // three flags. Its value has four different bytes to reveal their order: 0x01020304 is stored as
  // 04 03 02 01, and corner -2 as fe ff ff ff.
  const Case cases[] = {
      {"drawhard", [](debugsettings& s) { s.drawhard = true; }, 0, "01"},
      {"lbutton", [](debugsettings& s) { s.lbutton = 0x01020304; }, 3, "04030201"},
      {"debug_meminfo", [](debugsettings& s) { s.debug_meminfo = true; }, 7, "01"},
      {"debug_drawgame", [](debugsettings& s) { s.debug_drawgame = true; }, 10, "01"},
      {"debug_paused", [](debugsettings& s) { s.debug_paused = true; }, 12, "01"},
      {"debug_conwrite", [](debugsettings& s) { s.debug_conwrite = true; }, 23, "01"},
      {"debug_coltext", [](debugsettings& s) { s.debug_coltext = true; }, 30, "01"},
      {"devmode", [](debugsettings& s) { s.devmode = true; }, 33, "01"},
      {"corner", [](debugsettings& s) { s.corner = -2; }, 34, "feffffff"},
      {"altfade", [](debugsettings& s) { s.altfade = false; }, 38, "00"},
      {"musvol", [](debugsettings& s) { s.musvol = 128; }, 39, "80000000"},
      {"sfxvol", [](debugsettings& s) { s.sfxvol = 0.5f; }, 43, "0000003f"},
      {"speevol", [](debugsettings& s) { s.speevol = 2.0f; }, 47, "00000040"},
      {"audiodelay", [](debugsettings& s) { s.audiodelay = false; }, 51, "00"},
      {"jrumble", [](debugsettings& s) { s.jrumble = false; }, 52, "00"},
      {"shader_colour", [](debugsettings& s) { s.shader_colour = true; }, 53, "01"},
      {"shader_colcycle", [](debugsettings& s) { s.shader_colcycle = true; }, 54, "01"},
      {"shader_r", [](debugsettings& s) { s.shader_r = 0.5f; }, 55, "0000003f"},
      {"shader_g", [](debugsettings& s) { s.shader_g = 0.5f; }, 59, "0000003f"},
      {"shader_b", [](debugsettings& s) { s.shader_b = 0.5f; }, 63, "0000003f"},
  };
  for (const Case& c : cases) {
    debugsettings record;
    c.change(record);
    Bytes expected = default_file();
    Bytes changed = from_hex(c.bytes);
    std::copy(changed.begin(), changed.end(), expected.begin() + static_cast<std::ptrdiff_t>(c.offset));
    // The complete image is compared, so a change that also touched a neighbouring field would
    // fail.
    EXPECT_EQ(debug_settings_image(record), expected) << c.field;
  }
}

TEST(SettingsFile, ShortAndLongFilesKeepWholeFieldsAndSaveSixtySevenBytes) {
  const Bytes pattern = debug_settings_image(pattern_record());
  const Bytes defaults = default_file();
  struct Case {
    int length;            // -1: no file
    std::size_t complete;  // bytes of the fields read completely
    bool message;
  };
  // With 66 bytes shader_b, which starts at 63, has only three of its four bytes, so 63 count as
  // complete. The 33 surplus bytes of the longest file are ignored without a message.
  const Case cases[] = {{-1, 0, true}, {10, 10, true}, {66, 63, true}, {67, 67, false}, {100, 67, false}};
  for (const Case& c : cases) {
    fs::remove(user_file());
    if (c.length >= 0) {
      Bytes file = pattern;
      // Cuts the pattern for the short files; for the long one it appends 0xEE, which must not
      // turn up in the next save.
      file.resize(static_cast<std::size_t>(c.length), 0xEE);
      write_user_file(file);
    }
    // Fields that were read whole keep the file's value and the rest keep their defaults; a short
    // file is not thrown away as a whole.
    Bytes expected(pattern.begin(), pattern.begin() + static_cast<std::ptrdiff_t>(c.complete));
    expected.insert(expected.end(), defaults.begin() + static_cast<std::ptrdiff_t>(c.complete), defaults.end());

    harness::LogCapture log;
    debug_load_settings();
    EXPECT_EQ(log.contains("Could not load settings! Will create upon exit"), c.message)
        << "length " << c.length << ": " << log.text();
    EXPECT_EQ(debug_settings_image(dbg), expected) << "length " << c.length;
    ASSERT_TRUE(debug_save_settings()) << log.text();
    // The save writes the full 67 bytes whatever was loaded, so a short file is completed and a
    // long one is trimmed.
    EXPECT_EQ(as_bytes(harness::read_file(user_file())), expected) << "next save, length " << c.length;
  }
}

TEST(SettingsFile, TenBytesFillTheFirstSevenFields) {
  const Bytes pattern = debug_settings_image(pattern_record());
  // Three flags, the four bytes of lbutton and three more flags make up the ten bytes; the cut
  // falls exactly between two fields.
  write_user_file(Bytes(pattern.begin(), pattern.begin() + 10));
  debug_load_settings();
  EXPECT_TRUE(dbg.debug_drawsprites) << "offset 9 comes from the file";
  EXPECT_EQ(dbg.lbutton, 7);
  EXPECT_FALSE(dbg.debug_drawgame) << "offset 10 keeps its default";
  EXPECT_EQ(dbg.corner, 1);
  EXPECT_EQ(dbg.musvol, 100);
}

TEST(SettingsFile, AFlagByteOfTwoIsTrueAndWrittenBackUnchanged) {
  Bytes file = default_file();
  // Any byte other than zero counts as true, but the byte itself must be kept: a flag that nobody
  // touches is saved as the 2 it was read as.
  file[0] = 0x02;   // drawhard, stored only
  file[30] = 0x02;  // debug_coltext, read by the log hook
  write_user_file(file);
  debug_load_settings();
  EXPECT_TRUE(dbg.drawhard);
  EXPECT_TRUE(dbg.debug_coltext);
  ASSERT_TRUE(debug_save_settings());
  EXPECT_EQ(as_bytes(harness::read_file(user_file())), file);

  // Passing through a plain bool loses the 2, so assigning it back stores 1 even though the flag
  // is as true as before.
  bool edited = dbg.debug_coltext;  // the debug interface edits a bool copy
  dbg.debug_coltext = edited;
  ASSERT_TRUE(debug_save_settings());
  EXPECT_EQ(as_bytes(harness::read_file(user_file()))[30], 0x01) << "a flag the program sets is stored as 1";
}

TEST(SettingsFile, DamagedNumbersFallBackToTheirDefaultsWithAWarning) {
  const Bytes pattern = debug_settings_image(pattern_record());
  const Bytes defaults = default_file();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Copies the bits as they lie in memory, the only way to get a NaN or an infinity into the file
  // image. It relies on a little-endian machine, like the expected bytes elsewhere.
  auto float_bytes = [](float value) {
    Bytes bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
  };
  struct Case {
    const char* field;
    std::size_t offset;
    Bytes bytes;
  };
  // Floats that are not finite are refused, and so are the musvol values 200 (c8000000) and -1
  // (ffffffff).
  const Case cases[] = {
      {"sfxvol", 43, float_bytes(nan)},     {"speevol", 47, float_bytes(inf)},  {"shader_r", 55, float_bytes(-inf)},
      {"shader_g", 59, float_bytes(nan)},   {"shader_b", 63, float_bytes(inf)}, {"musvol", 39, from_hex("c8000000")},
      {"musvol", 39, from_hex("ffffffff")},
  };
  for (const Case& c : cases) {
    Bytes file = pattern;
    std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(c.offset));
    write_user_file(file);
    Bytes expected = pattern;
    // Only the four damaged bytes return to the default. All other fields must keep the pattern,
    // so one bad number does not cost the user the rest of the settings.
    std::copy(defaults.begin() + static_cast<std::ptrdiff_t>(c.offset),
              defaults.begin() + static_cast<std::ptrdiff_t>(c.offset + 4),
              expected.begin() + static_cast<std::ptrdiff_t>(c.offset));
    harness::LogCapture log;
    debug_load_settings();
    EXPECT_EQ(debug_settings_image(dbg), expected) << c.field;
    bool warned = false;
    // The warning has to name the field, and it must be logged as a warning; an ordinary message
    // with the name would not count.
    for (const auto& entry : log.entries())
      warned |= entry.priority == SDL_LOG_PRIORITY_WARN && entry.message.find(c.field) != std::string::npos;
    EXPECT_TRUE(warned) << c.field << ": " << log.text();
  }
}

TEST(SettingsFile, RunTimeSwitchesNeverReachTheFile) {
  Bytes file = default_file();
  file[12] = 0x01;  // the stored debug_paused
  write_user_file(file);
  debug_load_settings();
  // Two things share this name: the stored field dbg.debug_paused, which is 1 here, and the switch
  // the running game uses. Loading must not copy the first into the second.
  EXPECT_FALSE(debug_paused) << "the game starts unpaused whatever the file says";
  EXPECT_TRUE(debug_drawgame);
  for (bool* flag : {&debug_paused, &drawhard, &debug_gamewindow, &debug_infhp, &debug_magcharge, &debug_noclip,
                     &debug_walkoff, &debug_invspri, &debug_vision})
    *flag = true;
  debug_drawgame = false;
  ASSERT_TRUE(debug_save_settings());
  // All switches were turned over, yet the saved file equals the loaded one, including the 1 at
  // offset 12.
  EXPECT_EQ(as_bytes(harness::read_file(user_file())), file);
}

TEST(SettingsFile, AFailedSaveReportsAndKeepsTheOldFile) {
  const Bytes old = debug_settings_image(pattern_record());
  write_user_file(old);
  // The record now differs from the file on disk, so a write that got through in spite of the
  // failure would be noticed.
  dbg = debugsettings{};
  // Only the commit step fails and the earlier steps succeed. The old file must therefore stay
  // whole until that last step.
  io_set_write_failure_hook([](const std::string&, IoWriteStep step) { return step == IoWriteStep::commit; });
  harness::LogCapture log;
  EXPECT_FALSE(debug_save_settings());
  // An empty hook switches the failure off again, so the second save goes through.
  io_set_write_failure_hook({});
  EXPECT_TRUE(log.contains("⛔ Could not save settings! Write protected maybe?")) << log.text();
  EXPECT_FALSE(log.contains("Saved debug mode settings")) << log.text();
  EXPECT_EQ(as_bytes(harness::read_file(user_file())), old);

  log.clear();
  EXPECT_TRUE(debug_save_settings());
  EXPECT_TRUE(log.contains("⛏️ Saved debug mode settings to disk")) << log.text();
  EXPECT_EQ(as_bytes(harness::read_file(user_file())), default_file());
}

// Package data in "quoddle" of a fresh data root.
struct PackageData {
  harness::TempDir dir;
  fs::path file;
  // Built from dir, so it has to be declared after it; members are constructed in this order and
  // destroyed in reverse.
  harness::PackageDataDir package_dir{dir / "quoddle"};
  explicit PackageData(const Bytes& settings) {
    harness::make_data_root(dir.path());
    file = dir / "quoddle" / "settings.plux";
    harness::write_file(file, as_text(settings));
    // Runs last, when the data root and the settings file are already in place.
    EXPECT_TRUE(paths_init("quoddle", dir.str().c_str(), nullptr));
  }
};

TEST(SettingsLocation, ThePerUserFileComesBeforeThePackageData) {
  debugsettings package_record;
  package_record.corner = 2;
  PackageData package(debug_settings_image(package_record));
  // Removes the directory and not just the file, so that the save below has to create it again.
  fs::remove_all(user_file().parent_path());

  debug_load_settings();
  EXPECT_EQ(dbg.corner, 2) << "no per-user file yet: the package data";
  dbg.corner = 4;
  ASSERT_TRUE(debug_save_settings());
  EXPECT_TRUE(fs::is_regular_file(user_file())) << "the per-user directory is created for the save";
  EXPECT_EQ(as_bytes(harness::read_file(package.file)), debug_settings_image(package_record))
      << "the package data is never written";

  // Back to the defaults, so that the 4 can come only from the file just saved.
  dbg = debugsettings{};
  debug_load_settings();
  EXPECT_EQ(dbg.corner, 4) << "the per-user file is read first";
}

TEST(SettingsLocation, OnlyAnAbsoluteXdgConfigHomeCounts) {
  PackageData package(default_file());
  struct Case {
    const char* xdg;  // null: unset
    fs::path expected;
  };
  harness::TempDir config;
  // The case table keeps a pointer into this string, so it has to live as long as the table.
  const std::string absolute = config.str();
  const Case cases[] = {
      {absolute.c_str(), config / "plux/settings.plux"},
      {"relative/config", harness::sandbox_home() / ".config/plux/settings.plux"},
      {nullptr, harness::sandbox_home() / ".config/plux/settings.plux"},
  };
  for (const Case& c : cases) {
    // The last two cases expect the same file. Without the removal the one saved for the relative
    // path would let the unset case pass without a save.
    fs::remove(c.expected);
    if (c.xdg != nullptr)
      setenv("XDG_CONFIG_HOME", c.xdg, 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(debug_save_settings()) << (c.xdg ? c.xdg : "unset");
    EXPECT_TRUE(fs::is_regular_file(c.expected)) << (c.xdg ? c.xdg : "unset");
  }
}

TEST(SettingsLocation, WithoutAnyPerUserPlaceThePackageDataIsWritten) {
  PackageData package(default_file());
  // With both variables gone there is no per-user directory to derive, and the package file
  // becomes the target, which the test above shows is otherwise left alone.
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  dbg.corner = 3;
  EXPECT_TRUE(debug_save_settings());
  debugsettings expected;
  expected.corner = 3;
  EXPECT_EQ(as_bytes(harness::read_file(package.file)), debug_settings_image(expected));
}

TEST(SettingsWrite, NotAfterHelpVersionOrAFailedStart) {
  const Bytes old = debug_settings_image(pattern_record());
  harness::TempDir elsewhere;
  // The last run has valid switches but a directory that was never created, so it gets past the
  // options and fails during the start. The two runs before it fail on the options themselves.
  const std::vector<std::vector<std::string>> runs = {
      {"--help"}, {"--version"}, {"--bogus"}, {"stray-word"}, {"-w", "-s", "-j", "-r", (elsewhere / "none").string()},
  };
  for (bool existing : {true, false}) {
    for (const auto& args : runs) {
      fs::remove(user_file());
      // The old content differs from the defaults in every field, so a save on the way out would
      // be visible. The rounds without a file show that none is created either.
      if (existing) write_user_file(old);
      std::vector<std::string> argv = {harness::built_program("quoddle").string()};
      argv.insert(argv.end(), args.begin(), args.end());
      harness::ProgramResult result = harness::run_program(argv, elsewhere.path());
      // Help and version are successful runs with status 0; the others end with 1. Neither kind
      // may touch the settings.
      EXPECT_EQ(result.status, args[0] == "--help" || args[0] == "--version" ? 0 : 1) << args[0] << result.err;
      if (existing)
        EXPECT_EQ(as_bytes(harness::read_file(user_file())), old) << args[0];
      else
        EXPECT_FALSE(fs::exists(user_file())) << args[0];
    }
  }
}

}  // namespace
