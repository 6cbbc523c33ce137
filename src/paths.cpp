// Decides the five data directories once (package data, data root's base
// game, Questlet, its name, per-user) and builds every loader's file path
// through the confinement check and the case-insensitive lookup. Never reads
// file contents and never changes the directories after start-up.
#include "paths.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "io_util.h"

namespace {

// paths_init fills a local copy of this and moves it into `dirs` only after each step has
// succeeded, so the getters see either all five values or none.
struct Directories {
  std::string pkgdatadir;
  std::string fallbackdir;
  std::string questletdir;
  std::string questletname;
  std::string userappdir;
};

// Empty before a successful paths_init and after paths_quit; held() turns that state into a null
// pointer. `start_dir` below is kept apart because paths_quit, which paths_init runs first, must
// not lose it.
std::optional<Directories> dirs;
std::string start_dir;

// The data directory of the installed tree the program runs from, found from
// the executable's own place: a tree installed under any prefix, or moved
// whole, finds its data without being rebuilt.
const std::string& installed_data_directory() {
  // The lambda runs on the first call only, so later calls return the same string without asking
  // SDL again.
  static const std::string dir = [] {
    char* base = SDL_GetBasePath();
    if (base == nullptr) return std::string(QUODDLE_DATADIR);
    std::filesystem::path data = std::filesystem::path(base) / QUODDLE_BINDIR_TO_DATADIR;
    SDL_free(base);
    // Folds ".." parts by text alone, without touching the disk: "/opt/q/bin/../share" becomes
    // "/opt/q/share".
    return data.lexically_normal().string();
  }();
  return dir;
}

// The order is the search order, and the installed tree must stay first: the error text in
// find_data_root labels the first entry as the build prefix and the rest as hard-coded.
std::vector<std::string> default_prefixes() {
  return {br_build_path(installed_data_directory(), "plux"), "/usr/local/share/games/plux", "/usr/local/share/plux",
          "/usr/share/games/plux", "/usr/share/plux"};
}

std::vector<std::string>& system_prefixes() {
  static std::vector<std::string> prefixes = default_prefixes();
  return prefixes;
}

// The pointer refers into `dirs`, so it is valid only until the next paths_quit or paths_init. A
// caller that needs the value longer has to copy it.
const char* held(const std::string Directories::*member) { return dirs ? ((*dirs).*member).c_str() : nullptr; }

bool is_absolute(std::string_view path) { return !path.empty() && path[0] == '/'; }

// The base game of a data root, spelled in any letter case like every file
// the loaders look up.
std::string base_game_of(const std::string& root) { return ciconvert(root, "plux"); }

bool holds_base_game(const std::string& root) {
  return is_directory(ciconvert(root, "plux/graphics").c_str()) && is_directory(ciconvert(root, "plux/tiles").c_str());
}

// A given --refdir is decisive: if none of its candidates holds the base game, the search ends
// there instead of quietly using another installation. Without the option the order is current
// directory, system prefixes, then the folder dialog, which therefore opens only after the
// searches have failed.
std::optional<std::string> find_data_root(const char* refdir_opt, const std::optional<std::string>& cwd) {
  if (refdir_opt != nullptr) {
    for (const std::string& candidate : paths_option_candidates(refdir_opt))
      if (holds_base_game(candidate)) return candidate;
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Invalid --refdir option: %s and/or %s are not accessible.",
                 br_build_path(refdir_opt, "plux/graphics").c_str(), br_build_path(refdir_opt, "plux/tiles").c_str());
    return std::nullopt;
  }
  if (cwd && holds_base_game(*cwd)) return *cwd;
  for (const std::string& prefix : system_prefixes())
    if (holds_base_game(prefix)) return prefix;

  if (std::optional<std::string> chosen = io_pick_folder("Please select your main data location")) return chosen;

  std::string text = "Error: cannot find reference directory (--refdir). I looked in:\n";
  text += "- " + cwd.value_or("") + " [current dir]\n";
  bool first = true;
  for (const std::string& prefix : system_prefixes()) {
    text += "- " + prefix + (first ? " [build prefix]\n" : " [hard-coded prefix]\n");
    first = false;
  }
  text +=
      "The reference directory contains among others the 'plux/graphics/' and 'plux/tiles/' directories (as well "
      "as Questlets).";
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", text.c_str());
  return std::nullopt;
}

// The option is tried as a path first and as a name under the data root second. With "quest1",
// start directory "/home/u" and root "/data", the tries are "/home/u/quest1", "quest1" and
// "/data/quest1". A null or empty option selects the base game "plux".
std::optional<std::string> find_questlet_dir(const char* questletdir_opt, const std::string& root) {
  if (questletdir_opt != nullptr && questletdir_opt[0] != '\0') {
    for (const std::string& candidate : paths_option_candidates(questletdir_opt))
      if (is_directory(candidate.c_str())) return candidate;
  }
  const char* name = (questletdir_opt != nullptr && questletdir_opt[0] != '\0') ? questletdir_opt : "plux";
  // The string_view makes this a comparison of characters; two plain char pointers would compare
  // addresses. Only "plux" is looked up in any letter case here, other names are joined as typed.
  std::string joined = name == std::string_view("plux") ? base_game_of(root) : br_build_path(root, name);
  if (is_directory(joined.c_str())) return joined;

  std::string text = "Error: Questlet directory '" + std::string(name) + "' doesn't exist. I looked in:\n";
  if (questletdir_opt != nullptr) text += "- ./" + std::string(questletdir_opt) + "\n";
  text += "- " + joined + " (refdir is '" + root + "')";
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", text.c_str());
  return std::nullopt;
}

// The per-user directory; not created until something is written there.
std::string user_directory(const std::string& root) {
  // A relative XDG_DATA_HOME is ignored, as the XDG base directory specification asks, and HOME is
  // tried next. With neither usable, the data root itself serves as the per-user directory.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && is_absolute(xdg)) return br_build_path(xdg, "plux");
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return br_build_path(home, ".local/share/plux");
  return root;
}

// Read only while paths_init runs, so a value set later takes effect at the next paths_init. It
// survives paths_quit.
std::string pkgdatadir_override;

std::string package_data_directory() {
  if (!pkgdatadir_override.empty()) return pkgdatadir_override;
  return is_directory("./quoddle") ? "./quoddle" : "../share/quoddle";
}

// A readable form of a refused name: embedded NULs shown as "\0".
std::string printable(std::string_view file) {
  // Needed because the refusal is logged through "%s", which would stop at the first NUL and hide
  // the rest of the name.
  std::string shown;
  for (char c : file) {
    if (c == '\0')
      shown += "\\0";
    else
      shown += c;
  }
  return shown;
}

// `file` confined, or nullopt once its refusal is logged.
std::optional<std::string> confined_name(std::string_view file) {
  std::optional<std::string> confined = io_confine_relative(file);
  if (!confined)
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                 "Refused file name '%s': absolute, '..' or NUL-bearing names are not allowed",
                 printable(file).c_str());
  return confined;
}

// Returns "" both for directories that are not set up and for a refused name. The file itself need
// not exist, which lets open_in use the result for creating files too.
std::string file_in(const char* dir, std::string_view file) {
  if (dir == nullptr) return {};
  std::optional<std::string> confined = confined_name(file);
  return confined ? ciconvert(dir, *confined) : std::string();
}

// The resolved path when a file of that name can be opened in `dir`, else "".
// A name the directory listings do not hold costs no open.
std::string existing_file_in(const char* dir, std::string_view file) {
  if (dir == nullptr) return {};
  std::optional<std::string> confined = confined_name(file);
  if (!confined) return {};
  std::optional<std::string> path = ciconvert_existing(dir, *confined);
  return path && exist(path->c_str()) ? *path : std::string();
}

// A failed open leaves its reason in SDL's error text, where loaders that
// report a failed load find it, instead of a leftover of some earlier call.
FILE* open_in(const char* dir, std::string_view file, const char* mode) {
  std::string path = file_in(dir, file);
  if (path.empty()) {
    // Both causes arrive here as an empty path, so `dir` is looked at again to tell them apart.
    SDL_SetError(dir == nullptr ? "the data directories are not set up" : "refused file name");
    return nullptr;
  }
  FILE* f = std::fopen(path.c_str(), mode);
  // errno has to be read before any other library call can change it, and the text goes through
  // "%s" so that it is never taken as a format.
  if (f == nullptr) SDL_SetError("%s", std::strerror(errno));
  return f;
}

}  // namespace

// Starts by dropping the old directories, so a failed call leaves none set rather than those of an
// earlier run. The data root comes first because the base game, the Questlet lookup and the
// last-resort user directory all derive from it.
bool paths_init(const char*, const char* refdir_opt, const char* questletdir_opt) {
  paths_quit();
  Directories found;
  found.pkgdatadir = package_data_directory();

  std::optional<std::string> root = find_data_root(refdir_opt, io_working_directory());
  if (!root) return false;
  found.fallbackdir = base_game_of(*root);

  std::optional<std::string> questletdir = find_questlet_dir(questletdir_opt, *root);
  if (!questletdir) return false;
  found.questletdir = *questletdir;
  while (!found.questletdir.empty() && found.questletdir.back() == '/') found.questletdir.pop_back();

  // The trailing slashes had to go first, or the last component would be empty: "/data/quest1/" is
  // now "/data/quest1" and yields "quest1". A path of slashes alone has become empty and is
  // refused below.
  std::size_t cut = found.questletdir.find_last_of("/\\");
  found.questletname = cut == std::string::npos ? found.questletdir : found.questletdir.substr(cut + 1);
  // The name becomes a directory below the per-user one in save_directory, where "." or ".." would
  // put the saves in the per-user directory itself or above it.
  if (found.questletname.empty() || found.questletname == "." || found.questletname == "..") {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Error: not loading nameless Questlet '%s'", found.questletname.c_str());
    return false;
  }
  found.userappdir = user_directory(*root);

  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "datadir = %s", installed_data_directory().c_str());
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "pkgdatadir = %s", found.pkgdatadir.c_str());
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "refdir = %s", root->c_str());
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "fallbackdir = %s", found.fallbackdir.c_str());
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "questletdir = %s", found.questletdir.c_str());
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "questletname = %s", found.questletname.c_str());
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "userappdir = %s", found.userappdir.c_str());
  // Has to come after the log lines, since the move empties `found`.
  dirs = std::move(found);
  return true;
}

void paths_quit() { dirs.reset(); }

const char* paths_getpkgdatadir() { return held(&Directories::pkgdatadir); }
const char* paths_getquestletdir() { return held(&Directories::questletdir); }
const char* paths_getquestletname() { return held(&Directories::questletname); }
const char* paths_getfallbackdir() { return held(&Directories::fallbackdir); }
const char* paths_getuserappdir() { return held(&Directories::userappdir); }

std::string paths_pkgdatafile(std::string_view file) { return file_in(paths_getpkgdatadir(), file); }
std::string paths_questletfile(std::string_view file) { return file_in(paths_getquestletdir(), file); }
std::string paths_fallbackfile(std::string_view file) { return file_in(paths_getfallbackdir(), file); }
std::string paths_questletfile_existing(std::string_view file) {
  return existing_file_in(paths_getquestletdir(), file);
}
std::string paths_fallbackfile_existing(std::string_view file) {
  return existing_file_in(paths_getfallbackdir(), file);
}

FILE* paths_pkgdatafile_fopen(std::string_view file, const char* mode) {
  return open_in(paths_getpkgdatadir(), file, mode);
}
FILE* paths_questletfile_fopen(std::string_view file, const char* mode) {
  return open_in(paths_getquestletdir(), file, mode);
}
FILE* paths_fallbackfile_fopen(std::string_view file, const char* mode) {
  return open_in(paths_getfallbackdir(), file, mode);
}

// --- Save games ---------------------------------------------------------------

namespace {

std::mutex save_mutex;
// Streams opened for writing, each with the AtomicFile that owns it, until paths_savegame_close
// takes the entry out. Streams opened for reading are never entered, which is how closing tells
// the two apart. Guarded by `save_mutex`.
std::unordered_map<FILE*, std::unique_ptr<AtomicFile>> save_writes;

// Dereferences `dirs` unchecked, as do the helpers below; paths_savegame_fopen makes sure it is
// set before calling any of them.
std::string save_directory() { return br_build_path(dirs->userappdir, dirs->questletname); }

std::string user_save(const std::string& name) { return ciconvert(save_directory(), name); }
std::string questlet_save(const std::string& name) { return ciconvert(dirs->questletdir, name); }

// The slot's file that reading finds: the per-user copy, then the Questlet's.
std::optional<std::string> existing_save(const std::string& name) {
  for (const std::string& path : {user_save(name), questlet_save(name)})
    if (exist(path.c_str())) return path;
  return std::nullopt;
}

// Saving replaces the copy that loading reads, so the two never part: the
// file reading finds, else a new one in the Questlet directory. When that
// directory takes no file, the per-user copy (which reading then finds
// first) is written instead. `keep` starts from the old contents ("r+",
// "a"); "r+" needs an old file.
FILE* open_save_write(const std::string& name, bool keep, bool must_exist) {
  std::optional<std::string> found = existing_save(name);
  if (!found && must_exist) return nullptr;
  auto file = std::make_unique<AtomicFile>();
  FILE* f = nullptr;
  // The per-user copy is already the one reading finds first, so it is rewritten where it is and
  // there is no second place to try.
  if (found && *found == user_save(name)) {
    f = file->open(*found, keep);
  } else {
    // `keep && found` because a slot without an old file has nothing to start from: "a" on a new
    // slot begins empty.
    f = file->open(found.value_or(questlet_save(name)), keep && found);
    // The per-user directories are made only at this point, when they are really needed. The old
    // contents lie in the Questlet directory, so keeping them means open_copy from there into the
    // new place.
    if (f == nullptr && io_make_directories(dirs->userappdir) && io_make_directories(save_directory()))
      f = keep && found ? file->open_copy(user_save(name), *found) : file->open(user_save(name));
  }
  if (f == nullptr) return nullptr;
  std::lock_guard lock(save_mutex);
  // Ownership passes to the map, which keeps the AtomicFile alive while the caller holds only the
  // FILE pointer.
  save_writes.emplace(f, std::move(file));
  return f;
}

}  // namespace

// The mode picks the path: "rb" reads the existing save; "r+b" keeps the old contents and fails
// without a file; "wb" starts empty; "ab" keeps the old contents and goes to their end. A mode
// without r, w or a gives null. Whatever is returned must be closed with paths_savegame_close, not
// fclose.
FILE* paths_savegame_fopen(int num, const char* mode) {
  if (!dirs || mode == nullptr) return nullptr;
  std::string name = "save" + std::to_string(num) + ".dat";
  std::string_view m = mode;
  bool reads = m.find('r') != std::string_view::npos;
  bool updates = m.find('+') != std::string_view::npos;
  bool writes = m.find('w') != std::string_view::npos || m.find('a') != std::string_view::npos;
  bool appends = m.find('a') != std::string_view::npos;
  if (writes || (reads && updates)) {
    bool rewrites = reads && !writes;
    FILE* f = open_save_write(name, rewrites || appends, rewrites);
    if (f != nullptr && appends) std::fseek(f, 0, SEEK_END);
    return f;
  }
  if (!reads) return nullptr;
  std::optional<std::string> found = existing_save(name);
  return found ? std::fopen(found->c_str(), mode) : nullptr;
}

// For a written save this is the step that commits it, so its result tells whether the save
// succeeded. Null gives false.
bool paths_savegame_close(FILE* f) {
  if (f == nullptr) return false;
  std::unique_ptr<AtomicFile> write;
  {
    std::lock_guard lock(save_mutex);
    auto it = save_writes.find(f);
    if (it != save_writes.end()) {
      write = std::move(it->second);
      // The entry leaves the map before the stream is closed, because the C library may hand out
      // the same FILE address again and a stale entry would then match the wrong stream. The
      // commit itself runs after the lock is released, so file work does not hold up other saves.
      save_writes.erase(it);
    }
  }
  if (write) return write->commit();
  return std::fclose(f) == 0;
}

// --- Path strings ---------------------------------------------------------------

std::string br_strcat(const char* a, const char* b) {
  // Null counts as an empty string on either side.
  std::string joined = a != nullptr ? a : "";
  if (b != nullptr) joined += b;
  return joined;
}

std::string br_build_path(std::string_view dir, std::string_view file) {
  std::string path(dir);
  // Adds a slash only where one is missing, so "/data" and "/data/" both give "/data/plux". An
  // empty `dir` adds none: the result is `file` itself, not a path from the root.
  if (!path.empty() && path.back() != '/') path += '/';
  path += file;
  return path;
}

void paths_set_start_dir(std::string dir) { start_dir = std::move(dir); }
const std::string& paths_get_start_dir() { return start_dir; }

// Replaces the whole list, the installed tree's entry included; the next paths_init searches the
// new one.
void paths_set_system_prefixes(std::vector<std::string> prefixes) { system_prefixes() = std::move(prefixes); }
void paths_set_pkgdatadir(std::string dir) { pkgdatadir_override = std::move(dir); }

std::vector<std::string> paths_option_candidates(const std::string& option) {
  std::vector<std::string> candidates;
  // The start directory goes first, so a relative option means what it meant where the program was
  // started, even if the working directory has changed since. An absolute option, or an unset
  // start directory, leaves the option as the only candidate.
  if (!is_absolute(option) && !start_dir.empty()) candidates.push_back(br_build_path(start_dir, option));
  candidates.push_back(option);
  return candidates;
}
