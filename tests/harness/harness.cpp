// Test harness helpers shared by every test and benchmark binary.
#include "harness.h"

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "AppAmbrel.h"
#include "io_util.h"
#include "paths.h"

namespace harness {

// Makes the directory at once and keeps its name. The random part of the name keeps concurrent
// test runs apart. Throws when the directory can't be created, so a constructed TempDir has a real
// path.
TempDir::TempDir() {
  // mkdtemp overwrites the six X characters in place, so it needs this writable string rather than
  // a literal.
  std::string pattern = (fs::temp_directory_path() / "quoddle-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

// The error_code overload reports failure through its argument, so a directory that can't be
// removed does not throw out of a destructor.
TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void write_file(const fs::path& file, std::string_view contents) {
  // A bare file name has an empty parent, which create_directories would reject.
  if (file.has_parent_path()) fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  // A failed open ends here too: it sets the stream's fail bit and the write then does nothing.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// A missing file reads as an empty string, not as an error, so a test that cares must check
// existence itself.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

fs::path make_data_root(const fs::path& root) {
  fs::create_directories(root / "plux" / "graphics");
  fs::create_directories(root / "plux" / "tiles");
  return root / "plux";
}

namespace {
// Guards `captured`, since SDL may log from threads other than the test's. The list is shared by
// all LogCapture objects, which is why one capture should be alive at a time.
std::mutex capture_mutex;
std::vector<LogCapture::Entry> captured;

void capture_output(void*, int category, SDL_LogPriority priority, const char* message) {
  std::lock_guard lock(capture_mutex);
  captured.push_back({category, priority, message});
}
}  // namespace

LogCapture::LogCapture(SDL_LogPriority priority) {
  SDL_LogGetOutputFunction(&saved_function_, &saved_userdata_);
  // Starts from an empty list before the hook goes in, so messages of an earlier capture can't
  // satisfy this one.
  clear();
  SDL_LogSetOutputFunction(capture_output, nullptr);
  SDL_LogSetAllPriority(priority);
}

LogCapture::~LogCapture() { SDL_LogSetOutputFunction(saved_function_, saved_userdata_); }

std::vector<LogCapture::Entry> LogCapture::entries() const {
  std::lock_guard lock(capture_mutex);
  return captured;
}

bool LogCapture::contains(std::string_view text) const {
  std::lock_guard lock(capture_mutex);
  for (const Entry& entry : captured)
    if (entry.message.find(text) != std::string::npos) return true;
  return false;
}

std::string LogCapture::text() const {
  std::lock_guard lock(capture_mutex);
  std::string all;
  for (const Entry& entry : captured) all += entry.message + "\n";
  return all;
}

void LogCapture::clear() {
  std::lock_guard lock(capture_mutex);
  captured.clear();
}

namespace {
SDL_malloc_func real_malloc = nullptr;
SDL_calloc_func real_calloc = nullptr;
SDL_realloc_func real_realloc = nullptr;
SDL_free_func real_free = nullptr;
std::atomic<std::size_t> largest_request{0};
std::atomic<std::size_t> refused_above{0};

// Raises the recorded maximum without a lock. A failed exchange reloads `seen`, so the loop ends
// once the stored value is at least `size`. The request is recorded before it is judged, so
// largest() also reports refused ones; a size equal to the limit is still granted.
bool allowed(std::size_t size) {
  std::size_t seen = largest_request.load();
  while (size > seen && !largest_request.compare_exchange_weak(seen, size)) {
  }
  return size <= refused_above.load();
}
void* watched_malloc(std::size_t size) { return allowed(size) ? real_malloc(size) : nullptr; }
void* watched_calloc(std::size_t count, std::size_t size) {
  // A product that would wrap counts as SIZE_MAX. With 64-bit sizes, 2^62 items of 4 bytes would
  // otherwise come out as 0 and pass.
  std::size_t total = size != 0 && count > SIZE_MAX / size ? SIZE_MAX : count * size;
  return allowed(total) ? real_calloc(count, size) : nullptr;
}
void* watched_realloc(void* memory, std::size_t size) { return allowed(size) ? real_realloc(memory, size) : nullptr; }
}  // namespace

LargestAllocation::LargestAllocation(std::size_t refuse_above) {
  // Must not be nested: a second object would fetch the watched functions as the real ones, and
  // they would then call themselves.
  SDL_GetMemoryFunctions(&real_malloc, &real_calloc, &real_realloc, &real_free);
  largest_request = 0;
  refused_above = refuse_above;
  // Freeing needs no watching. Blocks come unchanged from the real allocator, so those made
  // before, during or after the watch can be freed at any time.
  SDL_SetMemoryFunctions(watched_malloc, watched_calloc, watched_realloc, real_free);
}

LargestAllocation::~LargestAllocation() { SDL_SetMemoryFunctions(real_malloc, real_calloc, real_realloc, real_free); }

std::size_t LargestAllocation::largest() const { return largest_request.load(); }

void LargestAllocation::clear() { largest_request = 0; }

FolderDialogAnswer::FolderDialogAnswer(std::optional<std::string> answer) {
  // The hook holds `this`, so the object must stay alive until its destructor takes the hook out.
  io_set_folder_dialog_hook([this, answer](const std::string& title) {
    titles_.push_back(title);
    return answer;
  });
}

FolderDialogAnswer::~FolderDialogAnswer() { io_set_folder_dialog_hook({}); }

// Waiting is switched on at the end, whatever it was before the call.
void run_frames(App& app, int count) {
  app_set_frame_wait(false);
  for (int i = 0; i < count; i++) app.one_iter();
  app_set_frame_wait(true);
}

namespace {
// Built on first use, so static initialisers of other source files can register resets whatever
// order they run in.
std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> registry;
  return registry;
}
}  // namespace

void register_reset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void run_resets() {
  for (auto& reset : resets()) reset();
}

namespace {
std::unique_ptr<TempDir> sandbox;
}  // namespace

const fs::path& sandbox_home() {
  // Before the first new_sandbox_home this is an empty path. The returned reference dies with the
  // sandbox, so copy it to keep it past the next call.
  static const fs::path none;
  return sandbox != nullptr ? sandbox->path() : none;
}

void new_sandbox_home() {
  // Removes the old directory before the new one is made; the assignment alone would do it the
  // other way round.
  sandbox.reset();
  sandbox = std::make_unique<TempDir>();
  const fs::path& home = sandbox->path();
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
}

static const fs::path STAGED_PACKAGE_DATA = fs::path(QUODDLE_BUILD_DIR) / "share" / "quoddle";

// Built from the current home, so use_sandbox_paths has to run again after new_sandbox_home or the
// prefixes still name the removed directory.
std::string sandbox_prefix(int i) { return (sandbox_home() / ("no-prefix-" + std::to_string(i))).string(); }

void use_sandbox_paths() {
  std::vector<std::string> prefixes;
  for (int i = 1; i <= 5; i++) prefixes.push_back(sandbox_prefix(i));
  paths_set_system_prefixes(prefixes);
  paths_set_pkgdatadir(STAGED_PACKAGE_DATA.string());
}

PackageDataDir::PackageDataDir(const fs::path& dir) { paths_set_pkgdatadir(dir.string()); }

PackageDataDir::~PackageDataDir() { paths_set_pkgdatadir(STAGED_PACKAGE_DATA.string()); }

}  // namespace harness
