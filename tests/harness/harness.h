// Test harness: temporary directories, data-root fixtures, SDL log capture,
// dialog answers, a frame driver and a registry of state resets.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class App;

namespace harness {

namespace fs = std::filesystem;

// A fresh directory removed with everything in it at the end of the scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  fs::path operator/(const fs::path& rest) const { return path_ / rest; }

 private:
  fs::path path_;
};

void write_file(const fs::path& file, std::string_view contents);
std::string read_file(const fs::path& file);

// Makes `root` a data root: "plux/graphics" and "plux/tiles" exist under it.
// Returns the base game directory root/plux.
fs::path make_data_root(const fs::path& root);

// Captures every SDL log message while alive (all categories at `priority`).
class LogCapture {
 public:
  struct Entry {
    int category;
    SDL_LogPriority priority;
    std::string message;
  };
  explicit LogCapture(SDL_LogPriority priority = SDL_LOG_PRIORITY_VERBOSE);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Entry> entries() const;
  bool contains(std::string_view text) const;
  // All messages joined by "\n", for failure output.
  std::string text() const;
  void clear();

 private:
  SDL_LogOutputFunction saved_function_ = nullptr;
  void* saved_userdata_ = nullptr;
};

// Watches SDL's allocator while alive (pictures, surfaces and SDL_image's
// decoders allocate through it): records the largest single request and
// refuses any above `refuse_above`, so a runaway decode fails at once
// instead of exhausting the machine. Allocations pass on to the allocator
// that was installed before.
class LargestAllocation {
 public:
  explicit LargestAllocation(std::size_t refuse_above);
  ~LargestAllocation();
  LargestAllocation(const LargestAllocation&) = delete;
  LargestAllocation& operator=(const LargestAllocation&) = delete;
  std::size_t largest() const;
  void clear();
};

// Answers folder dialogs with `answer` (nullopt = cancelled) while alive and
// records the titles asked for.
class FolderDialogAnswer {
 public:
  explicit FolderDialogAnswer(std::optional<std::string> answer);
  ~FolderDialogAnswer();
  const std::vector<std::string>& titles() const { return titles_; }

 private:
  std::vector<std::string> titles_;
};

// Runs `count` main-loop passes without waiting on the frame-rate manager.
void run_frames(App& app, int count);

// Module state that tests change and must restore: each registered reset runs
// before every test.
void register_reset(std::function<void()> reset);
void run_resets();

// The directory tests that need a HOME or XDG folders get: HOME itself.
const fs::path& sandbox_home();
// Points HOME and the XDG folders into a fresh directory (the last one is
// removed), so no test reads or writes the user's real files or those an
// earlier test left. Main calls it before every test.
void new_sandbox_home();

// System prefix `i` (1..5) as main points it: a folder that holds nothing.
std::string sandbox_prefix(int i);
// Points the paths module away from the machine: system prefixes that hold
// nothing, and this build's staged package data, found from any working
// directory. Main sets this up; a test that changes either calls it again.
void use_sandbox_paths();

// Package data taken from `dir` while alive ("": looked for beside the
// working directory, as the program does), this build's staged copy again
// after.
class PackageDataDir {
 public:
  explicit PackageDataDir(const fs::path& dir);
  ~PackageDataDir();
  PackageDataDir(const PackageDataDir&) = delete;
  PackageDataDir& operator=(const PackageDataDir&) = delete;
};

}  // namespace harness
