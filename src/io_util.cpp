// The program's contact with the file system and the desktop: file tests,
// little-endian fields, the case-insensitive path lookup with its listing
// cache, the atomic writer, the folder dialog, the message box and the
// console progress bars. Never decides where data lives and never runs
// anything through a shell.
#include "io_util.h"

#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

extern char** environ;

// One open answers both questions, and a missing file (the usual answer
// when loaders probe for alternatives) costs a single call; a pipe does not
// make the probe wait.
int exist(const char* name) {
  if (name == nullptr) return 0;
  int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return 0;
  struct stat st;
  bool file = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
  close(fd);
  return file ? 1 : 0;
}

bool is_directory(const char* name) {
  if (name == nullptr) return false;
  struct stat st;
  return stat(name, &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> io_working_directory() {
  std::string buffer(260, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

std::optional<std::vector<uint8_t>> io_read_all(FILE* f) {
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  if (std::ferror(f)) return std::nullopt;
  return bytes;
}

std::string pdirname(std::string_view filename) {
  std::size_t cut = filename.find_last_of("/\\");
  if (cut == std::string_view::npos) return std::string(filename);
  return std::string(filename.substr(0, cut));
}

// --- Little-endian fields ---------------------------------------------------

// Reads `count` bytes or none: a field cut by the end of the file reads as 0
// (the stream's end-of-file flag is then set by fread).
static uint32_t read_lsb(FILE* f, int count) {
  uint8_t bytes[4] = {0, 0, 0, 0};
  if (std::fread(bytes, 1, static_cast<std::size_t>(count), f) != static_cast<std::size_t>(count)) return 0;
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; i--) value = (value << 8) | bytes[i];
  return value;
}

static void write_lsb(uint32_t value, int count, FILE* f) {
  uint8_t bytes[4];
  put_lsb_field(bytes, 0, static_cast<std::size_t>(count), value);
  std::fwrite(bytes, 1, static_cast<std::size_t>(count), f);
}

int32_t read_lsb_int(FILE* f) { return static_cast<int32_t>(read_lsb(f, 4)); }
uint32_t read_lsb_uint(FILE* f) { return read_lsb(f, 4); }
int16_t read_lsb_short(FILE* f) { return static_cast<int16_t>(read_lsb(f, 2)); }
void write_lsb_int(int32_t value, FILE* f) { write_lsb(static_cast<uint32_t>(value), 4, f); }
void write_lsb_uint(uint32_t value, FILE* f) { write_lsb(value, 4, f); }
void write_lsb_short(int16_t value, FILE* f) { write_lsb(static_cast<uint16_t>(value), 2, f); }

// --- Confinement and case-insensitive lookup ---------------------------------

std::optional<std::string> io_confine_relative(std::string_view file) {
  if (file.find('\0') != std::string_view::npos) return std::nullopt;
  std::string name(file);
  std::replace(name.begin(), name.end(), '\\', '/');
  if (!name.empty() && name[0] == '/') return std::nullopt;
  std::string confined;
  std::size_t pos = 0;
  while (pos <= name.size()) {
    std::size_t end = name.find('/', pos);
    if (end == std::string::npos) end = name.size();
    std::string_view component(name.data() + pos, end - pos);
    if (component == "..") return std::nullopt;
    if (!component.empty() && component != ".") {
      if (!confined.empty()) confined += '/';
      confined += component;
    }
    pos = end + 1;
  }
  return confined;
}

namespace {

std::string fold_case(std::string_view name) {
  std::string folded(name);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

// One directory's entries, as spelt and by folded name; the first spelling
// in byte order wins when several fold alike.
struct Listing {
  timespec mtime{};
  ino_t inode = 0;
  // Directory timestamps are coarse: a listing taken within the same tick as
  // the last change may miss a later entry, so a miss re-reads it. A settled
  // listing is exact for as long as the directory's time stays the same.
  bool settled = false;
  std::unordered_set<std::string> names;
  std::unordered_map<std::string, std::string> by_folded;
};

std::mutex cache_mutex;
std::unordered_map<std::string, Listing> cache;

// Whether `listing` was read from the directory whose status is `st` as it is now.
bool still_current(const Listing& listing, const struct stat& st) {
  return listing.mtime.tv_sec == st.st_mtim.tv_sec && listing.mtime.tv_nsec == st.st_mtim.tv_nsec &&
         listing.inode == st.st_ino;
}

// The status of `dir`: `known` when the caller has just taken it, else asked.
std::optional<struct stat> directory_status(const std::string& dir, const std::optional<struct stat>& known) {
  if (known) return known;
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) return std::nullopt;
  return st;
}

bool read_listing(const std::string& dir, const struct stat& st, Listing& listing) {
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) return false;
  std::vector<std::string> names;
  while (dirent* entry = readdir(handle)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(handle);
  std::sort(names.begin(), names.end());
  listing.names = {names.begin(), names.end()};
  listing.by_folded.clear();
  for (std::string& name : names) listing.by_folded.try_emplace(fold_case(name), std::move(name));
  listing.mtime = st.st_mtim;
  listing.inode = st.st_ino;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  listing.settled = now.tv_sec > st.st_mtim.tv_sec + 1;
  return true;
}

// The on-disk spelling of `component` inside `dir`, or nullopt; `known` is
// the status of `dir` when the caller has just taken it. Caller holds the
// cache mutex.
std::optional<std::string> match_in(const std::string& dir, std::string_view component,
                                    const std::optional<struct stat>& known) {
  std::optional<struct stat> status = directory_status(dir, known);
  if (!status || !S_ISDIR(status->st_mode)) return std::nullopt;
  const struct stat& st = *status;
  auto [it, fresh] = cache.try_emplace(dir);
  Listing& listing = it->second;
  bool reread = fresh || !still_current(listing, st);
  if (reread && !read_listing(dir, st, listing)) {
    cache.erase(it);
    return std::nullopt;
  }
  std::string folded = fold_case(component);
  auto found = listing.by_folded.find(folded);
  if (found == listing.by_folded.end() && !reread && !listing.settled) {
    if (!read_listing(dir, st, listing)) {
      cache.erase(it);
      return std::nullopt;
    }
    found = listing.by_folded.find(folded);
  }
  if (found == listing.by_folded.end()) return std::nullopt;
  return found->second;
}

// The spelling of `component` by the cached listing of `dir`, when that
// listing is settled and `dir` has not changed since: an empty string for a
// name it does not hold, nullopt when the listing cannot answer. `known` is
// the status of `dir` when the caller has just taken it. Caller holds the
// cache mutex.
std::optional<std::string> settled_match(const std::string& dir, std::string_view component,
                                         const std::optional<struct stat>& known) {
  auto it = cache.find(dir);
  if (it == cache.end() || !it->second.settled) return std::nullopt;
  std::optional<struct stat> status = directory_status(dir, known);
  const Listing& listing = it->second;
  if (!status || !still_current(listing, *status)) return std::nullopt;
  std::string spelt(component);
  if (listing.names.contains(spelt)) return spelt;
  auto found = listing.by_folded.find(fold_case(component));
  return found == listing.by_folded.end() ? std::string() : found->second;
}

std::string cache_key(std::string_view dir) {
  std::string key(dir);
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key.empty() ? "." : key;
}

// The directory holding `path`, as the cache keys it. Only "/" separates
// here: a backslash may be part of a directory's name.
std::string parent_directory(std::string_view path) {
  std::size_t cut = path.rfind('/');
  return cut == std::string_view::npos ? "." : cut == 0 ? "/" : cache_key(path.substr(0, cut));
}

struct Resolution {
  std::string path;
  bool found = true;  // every component of the file exists
};

Resolution resolve(std::string_view dir, std::string_view file) {
  std::string path(dir);
  std::size_t pos = 0;
  bool resolving = true;
  // The status of the directory `path` names, when this walk has just taken
  // it: a name missing from it is then looked up without asking again.
  std::optional<struct stat> parent_status;
  while (pos < file.size()) {
    std::size_t end = file.find('/', pos);
    if (end == std::string_view::npos) end = file.size();
    std::string_view component = file.substr(pos, end - pos);
    pos = end + 1;
    if (component.empty()) continue;
    std::string parent = cache_key(path);
    if (!path.empty() && path.back() != '/') path += '/';
    std::size_t component_start = path.size();
    path += component;
    if (!resolving) continue;
    struct stat st;
    std::optional<struct stat> known = std::exchange(parent_status, std::nullopt);
    // The last name needs no status of its own: a settled listing of its
    // directory answers for it, missing names included.
    if (pos >= file.size()) {
      std::lock_guard lock(cache_mutex);
      if (std::optional<std::string> spelling = settled_match(parent, component, known)) {
        if (spelling->empty())
          resolving = false;
        else
          path.replace(component_start, std::string::npos, *spelling);
        continue;
      }
    }
    if (lstat(path.c_str(), &st) == 0) {  // the exact spelling exists
      if (S_ISDIR(st.st_mode)) parent_status = st;
      continue;
    }
    std::lock_guard lock(cache_mutex);
    std::optional<std::string> spelling = match_in(parent, component, known);
    if (spelling) {
      path.replace(component_start, std::string::npos, *spelling);
    } else {
      // Nothing below a missing component can exist: keep the rest as named
      // so writers create it that way.
      resolving = false;
    }
  }
  return {std::move(path), resolving};
}

}  // namespace

std::string ciconvert(std::string_view dir, std::string_view file) { return resolve(dir, file).path; }

std::optional<std::string> ciconvert_existing(std::string_view dir, std::string_view file) {
  Resolution resolution = resolve(dir, file);
  if (!resolution.found) return std::nullopt;
  return std::move(resolution.path);
}

void ciconvert_invalidate(std::string_view path) {
  std::string key = parent_directory(path);
  std::lock_guard lock(cache_mutex);
  cache.erase(key);
}

// --- Atomic writer ------------------------------------------------------------

static std::mutex hook_mutex;
static std::function<bool(const std::string&, IoWriteStep)> write_failure_hook;

void io_set_write_failure_hook(std::function<bool(const std::string& target, IoWriteStep step)> hook) {
  std::lock_guard lock(hook_mutex);
  write_failure_hook = std::move(hook);
}

static bool injected_failure(const std::string& target, IoWriteStep step) {
  std::lock_guard lock(hook_mutex);
  return write_failure_hook && write_failure_hook(target, step);
}

// Copies the whole of `from` into `to`; false on any read or write error.
static bool copy_stream(FILE* from, FILE* to) {
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, from)) > 0)
    if (std::fwrite(buffer, 1, got, to) != got) return false;
  return !std::ferror(from);
}

AtomicFile::~AtomicFile() { discard(); }

// Creates a temp file beside `target` that did not exist before (O_EXCL), so
// two writers never share one. The mode passes through the umask as usual.
static int create_temp(const std::string& target, std::string& temp) {
  static std::atomic<unsigned> counter{0};
  for (;;) {
    temp = target + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
}

FILE* AtomicFile::open(const std::string& target, bool start_from_copy) {
  return open_from(target, start_from_copy ? &target : nullptr);
}

FILE* AtomicFile::open_copy(const std::string& target, const std::string& source) { return open_from(target, &source); }

FILE* AtomicFile::open_from(const std::string& target, const std::string* source) {
  discard();
  if (injected_failure(target, IoWriteStep::open)) {
    errno = EACCES;
    return nullptr;
  }
  std::string temp;
  int fd = create_temp(target, temp);
  if (fd < 0) return nullptr;
  // A replaced file keeps its permissions.
  struct stat st;
  if (stat(target.c_str(), &st) == 0) fchmod(fd, st.st_mode & 07777);
  FILE* file = fdopen(fd, "w+b");
  bool ok = file != nullptr;
  if (!ok) close(fd);
  if (ok && source != nullptr) {
    FILE* old = std::fopen(source->c_str(), "rb");
    ok = old != nullptr && copy_stream(old, file) && std::fflush(file) == 0;
    if (old != nullptr) std::fclose(old);
    if (ok) std::rewind(file);
  }
  if (!ok) {
    int error = errno;
    if (file != nullptr) std::fclose(file);
    unlink(temp.c_str());
    errno = error;
    return nullptr;
  }
  target_ = target;
  temp_ = temp;
  file_ = file;
  return file_;
}

// The writer's process id in the tail "PID-N" of a temp file's name; nullopt
// for any other name.
static std::optional<pid_t> temp_writer(std::string_view tail) {
  std::size_t dash = tail.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == tail.size()) return std::nullopt;
  auto digits = [](std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  std::string_view pid = tail.substr(0, dash);
  if (!digits(pid) || !digits(tail.substr(dash + 1)) || pid.size() > 9) return std::nullopt;
  pid_t value = 0;
  for (char c : pid) value = value * 10 + (c - '0');
  return value > 0 ? std::optional(value) : std::nullopt;
}

// A writer that died between creating its temp file and the rename leaves
// the temp behind for good; once a write of the same target succeeds, the
// temps of processes that no longer run are removed. Those of running
// processes (this one included) may still be on their way to a rename.
static void remove_stale_temps(const std::string& target) {
  std::size_t cut = target.rfind('/');
  std::string prefix = (cut == std::string::npos ? target : target.substr(cut + 1)) + ".tmp-";
  DIR* listing = opendir(parent_directory(target).c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = readdir(listing)) {
    std::string_view name = entry->d_name;
    if (!name.starts_with(prefix)) continue;
    std::optional<pid_t> writer = temp_writer(name.substr(prefix.size()));
    if (writer && kill(*writer, 0) != 0 && errno == ESRCH) unlinkat(dirfd(listing), entry->d_name, 0);
  }
  closedir(listing);
}

bool AtomicFile::commit() {
  if (file_ == nullptr) return false;
  int error = 0;
  auto check = [&error](bool step_ok) {
    if (!step_ok && error == 0) error = errno != 0 ? errno : EIO;
  };
  check(std::fflush(file_) == 0 && !std::ferror(file_));
  if (error == 0) check(fsync(fileno(file_)) == 0);
  if (error == 0 && injected_failure(target_, IoWriteStep::commit)) error = EIO;
  check(std::fclose(file_) == 0);
  file_ = nullptr;
  if (error == 0) check(rename(temp_.c_str(), target_.c_str()) == 0);
  if (error != 0) unlink(temp_.c_str());
  if (error == 0) remove_stale_temps(target_);
  ciconvert_invalidate(target_);
  target_.clear();
  temp_.clear();
  errno = error;
  return error == 0;
}

void AtomicFile::discard() {
  if (file_ == nullptr) return;
  int saved = errno;
  std::fclose(file_);
  unlink(temp_.c_str());
  file_ = nullptr;
  target_.clear();
  temp_.clear();
  errno = saved;
}

bool io_write_file_atomic(const std::string& target, std::span<const uint8_t> data) {
  AtomicFile out;
  FILE* f = out.open(target);
  if (f == nullptr) return false;
  if (!data.empty() && std::fwrite(data.data(), 1, data.size(), f) != data.size()) return false;
  return out.commit();
}

bool io_make_directories(const std::string& dir) {
  if (dir.empty()) return false;
  if (is_directory(dir.c_str())) return true;
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    pos = dir.find('/', pos + 1);
    std::string prefix = dir.substr(0, pos);
    if (prefix.empty() || is_directory(prefix.c_str())) continue;
    if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
    ciconvert_invalidate(prefix);
  }
  return is_directory(dir.c_str());
}

// --- Child processes and the folder dialog -------------------------------------

std::optional<IoToolResult> io_run_tool(const std::vector<std::string>& argv) {
  if (argv.empty()) return std::nullopt;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (error != 0) {
    close(fds[0]);
    return std::nullopt;
  }
  // The whole output is read before waiting, so a chatty child never blocks
  // on a full pipe while we wait for it.
  IoToolResult result;
  char buffer[4096];
  for (;;) {
    ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got > 0) {
      result.output.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return std::nullopt;
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

static std::mutex dialog_mutex;
static std::function<std::optional<std::string>(const std::string&)> folder_dialog_hook;

void io_set_folder_dialog_hook(std::function<std::optional<std::string>(const std::string& title)> hook) {
  std::lock_guard lock(dialog_mutex);
  folder_dialog_hook = std::move(hook);
}

static std::function<std::optional<std::string>(const std::string&, const std::string&)> file_dialog_hook;

void io_set_file_dialog_hook(
    std::function<std::optional<std::string>(const std::string& title, const std::string& filter)> hook) {
  std::lock_guard lock(dialog_mutex);
  file_dialog_hook = std::move(hook);
}

// Runs the first dialog tool that exists; its first output line is the
// answer when it exits 0, anything else is a cancel.
static std::optional<std::string> run_dialog_tools(const std::vector<std::vector<std::string>>& tools,
                                                   const char* what) {
  for (const auto& argv : tools) {
    std::optional<IoToolResult> ran = io_run_tool(argv);
    if (!ran) continue;
    std::string chosen = ran->output.substr(0, ran->output.find('\n'));
    if (ran->exit_status != 0 || chosen.empty()) return std::nullopt;
    return chosen;
  }
  SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "No %s dialog available (neither zenity nor kdialog was found)", what);
  return std::nullopt;
}

std::optional<std::string> io_pick_folder(const std::string& title) {
  std::function<std::optional<std::string>(const std::string&)> hook;
  {
    std::lock_guard lock(dialog_mutex);
    hook = folder_dialog_hook;
  }
  if (hook) return hook(title);
  return run_dialog_tools({{"zenity", "--file-selection", "--directory", "--title=" + title},
                           {"kdialog", "--getexistingdirectory", "--title", title}},
                          "folder");
}

std::optional<std::string> io_pick_file(const std::string& title, const std::string& filter) {
  std::function<std::optional<std::string>(const std::string&, const std::string&)> hook;
  {
    std::lock_guard lock(dialog_mutex);
    hook = file_dialog_hook;
  }
  if (hook) return hook(title, filter);
  return run_dialog_tools({{"zenity", "--file-selection", "--title=" + title, "--file-filter=" + filter},
                           {"kdialog", "--getopenfilename", ".", filter, "--title", title}},
                          "file");
}

static std::function<int(const SDL_MessageBoxData&, int*)> message_box_hook;

void io_set_message_box_hook(std::function<int(const SDL_MessageBoxData& data, int* buttonid)> hook) {
  std::lock_guard lock(dialog_mutex);
  message_box_hook = std::move(hook);
}

int io_show_message_box(const SDL_MessageBoxData& data, int* buttonid) {
  {
    std::lock_guard lock(dialog_mutex);
    if (message_box_hook) return message_box_hook(data, buttonid);
  }
  return SDL_ShowMessageBox(&data, buttonid);
}

int io_show_simple_message_box(Uint32 flags, const char* title, const char* message) {
  // The button SDL_ShowSimpleMessageBox itself offers.
  const SDL_MessageBoxButtonData ok = {
      SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
  const SDL_MessageBoxData data = {flags, nullptr, title, message, 1, &ok, nullptr};
  int buttonid = -1;
  return io_show_message_box(data, &buttonid);
}

static const char* color_code(ProgressColor color) {
  switch (color) {
    case ProgressColor::cyan:
      return "\x1b[36m";
    case ProgressColor::green:
      return "\x1b[32m";
    case ProgressColor::red:
      return "\x1b[31m";
    case ProgressColor::white:
      break;
  }
  return "\x1b[37m";
}

ConsoleProgress::ConsoleProgress(std::vector<ProgressBarStyle> styles) : active_(isatty(STDERR_FILENO) == 1) {
  for (ProgressBarStyle& style : styles) bars_.push_back({std::move(style), {}, 0, -1});
  redraw(true);
}

ConsoleProgress::~ConsoleProgress() {
  if (!drawn_) return;
  redraw(true);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

std::string ConsoleProgress::line(const Bar& bar) const {
  const ProgressBarStyle& style = bar.style;
  int total = std::max(style.total, 1);
  int cells = std::min(style.width, static_cast<int>(static_cast<long long>(bar.done) * style.width / total));
  std::string text = color_code(style.color);
  if (style.bold) text += "\x1b[1m";
  text += style.prefix + "[";
  text.append(static_cast<std::size_t>(cells), '=');
  if (cells < style.width) {
    text += '>';
    text.append(static_cast<std::size_t>(style.width - cells - 1), ' ');
  }
  text += "] " + std::to_string(bar.done) + "/" + std::to_string(style.total);
  if (!bar.postfix.empty()) text += " " + bar.postfix;
  text += "\x1b[0m\x1b[K";
  return text;
}

// Redraws only when a bar gained a cell: thousands of ticks stay cheap.
void ConsoleProgress::redraw(bool force) {
  if (!active_) return;
  bool changed = force;
  for (Bar& bar : bars_) {
    int total = std::max(bar.style.total, 1);
    int cells = static_cast<int>(static_cast<long long>(bar.done) * bar.style.width / total);
    if (cells != bar.drawn_cells) changed = true;
    bar.drawn_cells = cells;
  }
  if (!changed) return;
  std::string text;
  if (drawn_ && bars_.size() > 1) text += "\x1b[" + std::to_string(bars_.size() - 1) + "A";
  for (std::size_t i = 0; i < bars_.size(); i++) {
    text += "\r" + line(bars_[i]);
    if (i + 1 < bars_.size()) text += "\n";
  }
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
  drawn_ = true;
}

void ConsoleProgress::tick(std::size_t bar) {
  if (bar >= bars_.size()) return;
  bars_[bar].done = std::min(bars_[bar].done + 1, bars_[bar].style.total);
  redraw(false);
}

void ConsoleProgress::set_color(std::size_t bar, ProgressColor color) {
  if (bar >= bars_.size() || bars_[bar].style.color == color) return;
  bars_[bar].style.color = color;
  redraw(true);
}

void ConsoleProgress::set_postfix(std::size_t bar, std::string text) {
  if (bar >= bars_.size() || bars_[bar].postfix == text) return;
  bars_[bar].postfix = std::move(text);
  redraw(true);
}

void ConsoleProgress::mark_complete(std::size_t bar) {
  if (bar >= bars_.size()) return;
  bars_[bar].done = bars_[bar].style.total;
  redraw(true);
}
