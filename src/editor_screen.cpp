// Owns the current map screen `cur_ed_screen` and the record format of the
// screen file "map.dat": reading one record, writing one record, and the
// depth order in which a screen's sprites are placed. The screen file read
// last stays open while its name still stands for it. Never draws and never
// decides which record a map square uses (the map index does).
#include "editor_screen.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "EditorMap.h"
#include "io_util.h"
#include "paths.h"

editor_screen cur_ed_screen;

editor_sprite* editor_screen::sprite_at(int num) {
  if (num < SCREEN_FIRST_SPRITE || num > SCREEN_LAST_SPRITE) return nullptr;
  return &sprite[num];
}

const editor_sprite* editor_screen::sprite_at(int num) const {
  if (num < SCREEN_FIRST_SPRITE || num > SCREEN_LAST_SPRITE) return nullptr;
  return &sprite[num];
}

// Record layout: header, tiles, skip, sprites, screen script, skip.
static constexpr std::size_t TILES_AT = 20;
static constexpr std::size_t TILE_SIZE = 80;
static constexpr std::size_t TILE_ALTHARD_AT = 8;
static constexpr std::size_t SPRITES_AT = 8020;
static constexpr std::size_t SPRITE_SIZE = 220;
static constexpr std::size_t SCREEN_SCRIPT_AT = 30240;
static_assert(SPRITES_AT + SCREEN_SPRITE_ENTRIES * SPRITE_SIZE == SCREEN_SCRIPT_AT);
static_assert(TILES_AT + SCREEN_TILE_ENTRIES * TILE_SIZE + 240 == SPRITES_AT);

// The int32 fields of a sprite entry lie in four runs, and each run is held
// by consecutive int members of editor_sprite (`alt` is four ints), so a
// run decodes as one copy: this runs for every sprite at every screen
// change. `active` and the script name lie at fixed offsets; the bytes
// between the runs are skipped.
static constexpr std::size_t SPRITE_ACTIVE_AT = 24;
static constexpr std::size_t SPRITE_SCRIPT_AT = 40;
struct SpriteFieldRun {
  std::size_t offset;     // in the entry
  std::size_t member_at;  // in editor_sprite
  std::size_t count;      // int32 fields
};
static constexpr SpriteFieldRun SPRITE_FIELD_RUNS[] = {
    {0, offsetof(editor_sprite, x), 6},          // x, y, seq, frame, type, size
    {28, offsetof(editor_sprite, rotation), 3},  // rotation, special, brain
    {92, offsetof(editor_sprite, speed), 5},     // speed, base_walk, base_idle, base_attack, base_hit
    {112, offsetof(editor_sprite, timing), 22},  // timing, que, hard, alt, warp, ..., touch_damage
};
static_assert(offsetof(editor_sprite, size) == offsetof(editor_sprite, x) + 5 * 4);
static_assert(offsetof(editor_sprite, brain) == offsetof(editor_sprite, rotation) + 2 * 4);
static_assert(offsetof(editor_sprite, base_hit) == offsetof(editor_sprite, speed) + 4 * 4);
static_assert(offsetof(editor_sprite, touch_damage) == offsetof(editor_sprite, timing) + 21 * 4);

// Any positive record may be named: the map index points squares at any
// record, so offsets run far past 2^31 bytes.
static off_t record_offset(int num) { return static_cast<off_t>(num - 1) * SCREEN_RECORD_SIZE; }
static_assert(sizeof(off_t) == 8);

static bool record_number_valid(const char* path, int num) {
  if (num >= 1) return true;
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "😱 Screen record %d of %s is below 1", num, path);
  return false;
}

// Every field lies inside the record: the decoder reads a whole record, with
// whatever the file lacks already zeroed, so no field read needs a check.
using RecordBytes = std::array<uint8_t, SCREEN_RECORD_SIZE>;

static int32_t int32_field(const RecordBytes& record, std::size_t offset) {
  uint32_t value;
  std::memcpy(&value, record.data() + offset, sizeof value);
  return static_cast<int32_t>(SDL_SwapLE32(value));
}

// The little-endian runs of a sprite entry into its consecutive ints: with
// each run's size known here, a fixed-size copy on little-endian hosts.
template <std::size_t run_index = 0>
static void decode_runs(const uint8_t* entry, unsigned char* members) {
  if constexpr (run_index < std::size(SPRITE_FIELD_RUNS)) {
    constexpr SpriteFieldRun run = SPRITE_FIELD_RUNS[run_index];
    for (std::size_t i = 0; i < run.count; i++) {
      uint32_t value;
      std::memcpy(&value, entry + run.offset + 4 * i, sizeof value);
      value = SDL_SwapLE32(value);
      std::memcpy(members + run.member_at + 4 * i, &value, sizeof value);
    }
    decode_runs<run_index + 1>(entry, members);
  }
}

// A name field as stored: its bytes, with the last one forced to NUL.
static void decode_name(const RecordBytes& record, std::size_t offset, char* name, std::size_t size) {
  std::memcpy(name, record.data() + offset, size - 1);
  name[size - 1] = '\0';
}

static void decode_record(const RecordBytes& record, editor_screen& screen) {
  for (int i = 0; i < SCREEN_TILE_ENTRIES; i++) {
    std::size_t at = TILES_AT + i * TILE_SIZE;
    screen.t[i].square_full_idx0 = static_cast<int16_t>(int32_field(record, at));
    screen.t[i].althard = static_cast<int16_t>(int32_field(record, at + TILE_ALTHARD_AT));
  }
  for (int i = 0; i < SCREEN_SPRITE_ENTRIES; i++) {
    std::size_t at = SPRITES_AT + i * SPRITE_SIZE;
    editor_sprite& sprite = screen.sprite[i];
    decode_runs(record.data() + at, reinterpret_cast<unsigned char*>(&sprite));
    sprite.active = static_cast<char>(record[at + SPRITE_ACTIVE_AT]);
    decode_name(record, at + SPRITE_SCRIPT_AT, sprite.script, SPRITE_SCRIPT_SIZE);
  }
  decode_name(record, SCREEN_SCRIPT_AT, screen.script, SCREEN_SCRIPT_SIZE);
}

// Screen loading reads one record of the same file at every screen change;
// the file stays open between reads instead of being opened, searched and
// closed each time. The open descriptor is used only while the path still
// names the very file it holds (same device and inode): a file replaced on
// disk, as the atomic writers replace it, or removed, is opened afresh or
// found missing. Changes written into the file itself are read through the
// descriptor as they are. A name that resolved to its own exact spelling
// resolves to it again while that path still names the open file, so the
// case-insensitive lookup is skipped then.
namespace {

class ScreenFile {
 public:
  // Reads up to one record at `offset` of the Questlet file `name`; the
  // bytes read (0 past the end), or -1 when the file cannot be opened.
  ssize_t read(const char* name, off_t offset, RecordBytes& record) {
    std::lock_guard lock(mutex_);
    const char* dir = paths_getquestletdir();
    bool same_request = exact_ && dir != nullptr && dir == dir_ && name == name_;
    if (!same_request || !still_names_open_file(path_)) {
      std::string resolved = paths_questletfile(name);
      if (resolved.empty()) return -1;
      if (!still_names_open_file(resolved) && !reopen(resolved)) return -1;
      std::optional<std::string> confined = io_confine_relative(name);
      dir_ = dir;
      name_ = name;
      exact_ = confined && resolved == dir_ + (dir_.ends_with('/') ? "" : "/") + *confined;
    }
    std::size_t got = 0;
    while (got < record.size()) {
      ssize_t n = pread(fd_, record.data() + got, record.size() - got, offset + static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
  }
  void forget() {
    std::lock_guard lock(mutex_);
    close_open_file();
  }
  ~ScreenFile() { close_open_file(); }

 private:
  bool still_names_open_file(const std::string& resolved) const {
    struct stat now;
    return fd_ >= 0 && resolved == path_ && stat(resolved.c_str(), &now) == 0 && now.st_dev == device_ &&
           now.st_ino == inode_;
  }
  bool reopen(const std::string& resolved) {
    close_open_file();
    int fd = open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // The identity of what was opened, not of what the path named a moment
    // before: a replacement in between is noticed on the next read.
    struct stat opened;
    if (fstat(fd, &opened) != 0) {
      close(fd);
      return false;
    }
    fd_ = fd;
    path_ = resolved;
    device_ = opened.st_dev;
    inode_ = opened.st_ino;
    return true;
  }
  void close_open_file() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    path_.clear();
    exact_ = false;
  }

  std::mutex mutex_;
  int fd_ = -1;
  std::string path_;
  // The request that resolved to `path_`: Questlet directory and name.
  std::string dir_;
  std::string name_;
  bool exact_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

ScreenFile screen_file;

}  // namespace

int load_screen_to(const char* path, int num, editor_screen* screen) {
  // Without this check a record number of 0 or less would fail the seek and
  // read on from the start: square 0 would show record 1.
  if (!record_number_valid(path, num)) return -1;
  auto record = std::make_unique_for_overwrite<RecordBytes>();
  ssize_t got = screen_file.read(path, record_offset(num), *record);
  if (got < 0) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "😱 Cannot find %s file!!!", path);
    return -1;
  }
  std::size_t kept = static_cast<std::size_t>(got);
  if (kept < SCREEN_RECORD_SIZE) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                "😱 %s holds only %zu of the %d bytes of screen record %d; the rest reads as zero", path, kept,
                SCREEN_RECORD_SIZE, num);
    // Every field is written: what the file lacks reads as zero.
    std::fill(record->begin() + static_cast<std::ptrdiff_t>(kept), record->end(), 0);
  }
  decode_record(*record, *screen);
  return 0;
}

// Text fields are NUL-padded: bytes after a name's end never reach the file.
static void encode_name(std::span<uint8_t> record, std::size_t offset, const char* name, std::size_t size) {
  std::memcpy(record.data() + offset, name, strnlen(name, size));
}

// The record image; everything not set here (skipped areas) stays zero.
static void encode_record(const editor_screen& screen, std::span<uint8_t, SCREEN_RECORD_SIZE> record) {
  std::memcpy(record.data(), WORLD_FILE_HEADER, sizeof WORLD_FILE_HEADER);
  for (int i = 0; i < SCREEN_TILE_ENTRIES; i++) {
    std::size_t at = TILES_AT + i * TILE_SIZE;
    put_lsb_int(record, at, screen.t[i].square_full_idx0);
    put_lsb_int(record, at + TILE_ALTHARD_AT, screen.t[i].althard);
  }
  for (int i = 0; i < SCREEN_SPRITE_ENTRIES; i++) {
    std::size_t at = SPRITES_AT + i * SPRITE_SIZE;
    const editor_sprite& sprite = screen.sprite[i];
    const auto* members = reinterpret_cast<const unsigned char*>(&sprite);
    for (const SpriteFieldRun& run : SPRITE_FIELD_RUNS)
      for (std::size_t i = 0; i < run.count; i++) {
        int32_t value;
        std::memcpy(&value, members + run.member_at + 4 * i, sizeof value);
        put_lsb_int(record, at + run.offset + 4 * i, value);
      }
    record[at + SPRITE_ACTIVE_AT] = static_cast<uint8_t>(sprite.active);
    encode_name(record, at + SPRITE_SCRIPT_AT, sprite.script, SPRITE_SCRIPT_SIZE);
  }
  encode_name(record, SCREEN_SCRIPT_AT, screen.script, SCREEN_SCRIPT_SIZE);
}

// The new file is the old one with the record patched in; a record past the
// end extends it, the file system supplying the zeros in between.
static bool patch_record(const std::string& target, int num) {
  AtomicFile file;
  FILE* out = file.open(target, true);
  if (out == nullptr) return false;
  off_t at = record_offset(num);
  if (fseeko(out, at, SEEK_SET) != 0) return false;
  auto record = std::make_unique<std::array<uint8_t, SCREEN_RECORD_SIZE>>();  // zero-filled
  encode_record(cur_ed_screen, *record);
  if (std::fwrite(record->data(), 1, record->size(), out) != record->size()) return false;
  return file.commit();
}

bool save_screen(const char* path, int num) {
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "💾 Saving screen data..");
  if (num > 0) {
    errno = 0;
    if (!record_number_valid(path, num)) return false;
    std::string target = paths_questletfile(path);
    // The screen file is never created here: a missing one is an error.
    if (!exist(target.c_str())) {
      errno = ENOENT;
      std::perror("Cannot save screen");
      return false;
    }
    // The record is written into a new copy of the file: the open one is
    // no longer the screen file.
    screen_file.forget();
    if (!patch_record(target, num)) {
      if (errno == 0) errno = EIO;
      std::perror("Cannot save screen");
      return false;
    }
  }
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "💾 Done saving screen data..");
  return num > 0;
}

void screen_rank_editor_sprites(std::array<int, SCREEN_RANK_SIZE>& rank) {
  // Keys of 22000 or more are never ranked: the search starts from there.
  constexpr int UNRANKED_KEY = 22000;
  rank.fill(0);
  std::array<bool, SCREEN_SPRITE_ENTRIES> ranked{};
  for (int& slot : rank) {
    int best_key = UNRANKED_KEY;
    int best = 0;
    for (int j = SCREEN_FIRST_SPRITE; j <= SCREEN_LAST_SPRITE; j++) {
      const editor_sprite& sprite = cur_ed_screen.sprite[j];
      if (sprite.active == 0 || ranked[j]) continue;
      int key = sprite.que != 0 ? sprite.que : sprite.y;
      if (key < best_key) {
        best_key = key;
        best = j;
      }
    }
    if (best == 0) break;
    slot = best;
    ranked[best] = true;
  }
}
