// Owns the program's contact with the file system and desktop: file tests,
// little-endian field readers and writers, the case-insensitive path lookup,
// the one atomic file writer, the folder dialog and message box layers and
// the console progress bars. Never decides where data lives (that is the
// path module's job) nor when loading is shown (callers do).
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// 1 when `name` is a file that can be opened for reading (directories are not).
int exist(const char* name);
bool is_directory(const char* name);
// The working directory; nullopt when the system cannot tell (a too small
// buffer only makes the buffer grow).
std::optional<std::string> io_working_directory();
// The rest of the open stream `f` (left open); nullopt on a read error.
std::optional<std::vector<uint8_t>> io_read_all(FILE* f);
// `filename` cut at its last "/" or "\"; a copy of the whole name without one.
std::string pdirname(std::string_view filename);

// Little-endian fields. A field cut by the end of the file reads as 0 and
// leaves the stream's end-of-file flag set, so loaders can detect truncation.
int32_t read_lsb_int(FILE* f);
uint32_t read_lsb_uint(FILE* f);
int16_t read_lsb_short(FILE* f);
void write_lsb_int(int32_t value, FILE* f);
void write_lsb_uint(uint32_t value, FILE* f);
void write_lsb_short(int16_t value, FILE* f);

// Field readers over a buffer already in memory; out of range reads 0.
// Inline: record decoders call these for every field of every record.
inline uint32_t lsb_field_at(std::span<const uint8_t> bytes, std::size_t offset, std::size_t count) {
  if (offset > bytes.size() || bytes.size() - offset < count) return 0;
  uint32_t value = 0;
  for (std::size_t i = count; i-- > 0;) value = (value << 8) | bytes[offset + i];
  return value;
}
inline int32_t lsb_int_at(std::span<const uint8_t> bytes, std::size_t offset) {
  return static_cast<int32_t>(lsb_field_at(bytes, offset, 4));
}
inline uint32_t lsb_uint_at(std::span<const uint8_t> bytes, std::size_t offset) {
  return lsb_field_at(bytes, offset, 4);
}
inline int16_t lsb_short_at(std::span<const uint8_t> bytes, std::size_t offset) {
  return static_cast<int16_t>(lsb_field_at(bytes, offset, 2));
}
// The matching writers; a field that does not fit is not written.
inline void put_lsb_field(std::span<uint8_t> bytes, std::size_t offset, std::size_t count, uint32_t value) {
  if (offset > bytes.size() || bytes.size() - offset < count) return;
  for (std::size_t i = 0; i < count; i++) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}
inline void put_lsb_int(std::span<uint8_t> bytes, std::size_t offset, int32_t value) {
  put_lsb_field(bytes, offset, 4, static_cast<uint32_t>(value));
}
inline void put_lsb_uint(std::span<uint8_t> bytes, std::size_t offset, uint32_t value) {
  put_lsb_field(bytes, offset, 4, value);
}

// Confines a relative file name given by data or scripts: refuses absolute
// names, ".." components and embedded NULs (nullopt), turns "\" into "/" and
// collapses empty and "." components.
std::optional<std::string> io_confine_relative(std::string_view file);

// Resolves `dir` + `file` on a case-sensitive file system: each component of
// `file` matches exactly, else case-insensitively (first in byte order);
// unmatched components keep their spelling. `file` must be confined already.
std::string ciconvert(std::string_view dir, std::string_view file);
// The same path when every component of it exists, else nullopt.
std::optional<std::string> ciconvert_existing(std::string_view dir, std::string_view file);
// Forgets cached listings of the directory holding `path` (after a write).
void ciconvert_invalidate(std::string_view path);

// Atomic replacement of a file: writes into a temp file beside the target and
// renames it over the target only when everything was written and synced.
// On any failure the temp is removed and the old file stays as it was.
class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();  // an uncommitted file is discarded

  // Opens the temp file; with `start_from_copy` it begins as a copy of the
  // current target (for in-place rewrites). Null on failure (errno set).
  FILE* open(const std::string& target, bool start_from_copy = false);
  // Opens a temp file for `target` that begins as a copy of `source`.
  FILE* open_copy(const std::string& target, const std::string& source);
  FILE* stream() const { return file_; }
  // Flushes, checks, syncs and renames; false when anything failed.
  bool commit();
  void discard();

 private:
  FILE* open_from(const std::string& target, const std::string* source);

  std::string target_;
  std::string temp_;
  FILE* file_ = nullptr;
};

// Writes `data` to `target` atomically; false (old file intact) on failure.
bool io_write_file_atomic(const std::string& target, std::span<const uint8_t> data);

// Test hook: when set and it returns true for a target at a step, that step
// fails (open: as if no temp file could be made beside the target).
enum class IoWriteStep { open, commit };
void io_set_write_failure_hook(std::function<bool(const std::string& target, IoWriteStep step)> hook);

// Runs a desktop helper program from an argv array (never a shell), its
// stdin from /dev/null, and collects its whole standard output. nullopt when
// it could not be started (not installed).
struct IoToolResult {
  int exit_status = -1;  // -1 when it did not exit normally
  std::string output;
};
std::optional<IoToolResult> io_run_tool(const std::vector<std::string>& argv);

// Folder dialog: spawns zenity, else kdialog, with an argv array (never a shell).
// nullopt when cancelled or when no dialog tool exists.
std::optional<std::string> io_pick_folder(const std::string& title);
// Test hook replacing the dialog tools; reset with an empty function.
void io_set_folder_dialog_hook(std::function<std::optional<std::string>(const std::string& title)> hook);

// File-open dialog with one filter pattern (such as "*.ttf"), through the
// same tools; nullopt when cancelled or when no dialog tool exists.
std::optional<std::string> io_pick_file(const std::string& title, const std::string& filter);
void io_set_file_dialog_hook(
    std::function<std::optional<std::string>(const std::string& title, const std::string& filter)> hook);

// Message boxes: every box of the program goes through here, so tests answer
// them and headless runs never block. SDL's result: 0 with the pressed
// button's id in *buttonid (-1 when the box was closed), negative when no box
// could be shown.
int io_show_message_box(const SDL_MessageBoxData& data, int* buttonid);
// The one-button form (SDL_ShowSimpleMessageBox), through the same hook.
int io_show_simple_message_box(Uint32 flags, const char* title, const char* message);
// Test hook replacing SDL's boxes; reset with an empty function.
void io_set_message_box_hook(std::function<int(const SDL_MessageBoxData& data, int* buttonid)> hook);

// Creates `dir` and its missing parents; true when it is a directory afterwards.
bool io_make_directories(const std::string& dir);

// Console progress bars that loaders show in debug mode: one or several bars
// drawn together on the standard error stream, only when it is a terminal.
enum class ProgressColor { white, cyan, green, red };

struct ProgressBarStyle {
  std::string prefix;
  int total = 1;
  int width = 80;  // cells between the delimiters
  ProgressColor color = ProgressColor::white;
  bool bold = false;
};

class ConsoleProgress {
 public:
  // Draws nothing at all when stderr is not a terminal.
  explicit ConsoleProgress(std::vector<ProgressBarStyle> bars);
  ~ConsoleProgress();  // leaves the cursor below the bars
  ConsoleProgress(const ConsoleProgress&) = delete;
  ConsoleProgress& operator=(const ConsoleProgress&) = delete;

  void tick(std::size_t bar);
  void set_color(std::size_t bar, ProgressColor color);
  void set_postfix(std::size_t bar, std::string text);
  // Fills the bar to its end.
  void mark_complete(std::size_t bar);

 private:
  struct Bar {
    ProgressBarStyle style;
    std::string postfix;
    int done = 0;
    int drawn_cells = -1;
  };
  void redraw(bool force);
  std::string line(const Bar& bar) const;

  std::vector<Bar> bars_;
  bool active_ = false;
  bool drawn_ = false;
};
