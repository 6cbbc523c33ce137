// Test harness: temporary directories, data-root fixtures, SDL log capture,
// dialog answers, a frame driver and a registry of state resets.
#pragma once

#include <SDL.h>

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

// The directory tests that need a HOME or XDG folders get (set up by main).
const fs::path& sandbox_home();

}  // namespace harness
