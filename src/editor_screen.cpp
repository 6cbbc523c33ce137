// Owns the current map screen `cur_ed_screen` and the record format of the
// screen file "map.dat": reading one record, writing one record, and the
// depth order in which a screen's sprites are placed. Never draws and never
// decides which record a map square uses (the map index does).
#include "editor_screen.h"

#include <SDL.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "io_util.h"
#include "paths.h"
#include "EditorMap.h"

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

// The fields of a sprite entry in file order; skipped bytes lie between them.
enum class SpriteFieldKind { int32, active_byte, script_name };
struct SpriteField {
  std::size_t offset;
  SpriteFieldKind kind;
  int& (*field)(editor_sprite&);  // int32 fields only
};

static constexpr SpriteField int32_at(std::size_t offset, int& (*field)(editor_sprite&)) {
  return {offset, SpriteFieldKind::int32, field};
}

static constexpr SpriteField SPRITE_FIELDS[] = {
    int32_at(0, [](editor_sprite& s) -> int& { return s.x; }),
    int32_at(4, [](editor_sprite& s) -> int& { return s.y; }),
    int32_at(8, [](editor_sprite& s) -> int& { return s.seq; }),
    int32_at(12, [](editor_sprite& s) -> int& { return s.frame; }),
    int32_at(16, [](editor_sprite& s) -> int& { return s.type; }),
    int32_at(20, [](editor_sprite& s) -> int& { return s.size; }),
    {24, SpriteFieldKind::active_byte, nullptr},
    int32_at(28, [](editor_sprite& s) -> int& { return s.rotation; }),
    int32_at(32, [](editor_sprite& s) -> int& { return s.special; }),
    int32_at(36, [](editor_sprite& s) -> int& { return s.brain; }),
    {40, SpriteFieldKind::script_name, nullptr},
    int32_at(92, [](editor_sprite& s) -> int& { return s.speed; }),
    int32_at(96, [](editor_sprite& s) -> int& { return s.base_walk; }),
    int32_at(100, [](editor_sprite& s) -> int& { return s.base_idle; }),
    int32_at(104, [](editor_sprite& s) -> int& { return s.base_attack; }),
    int32_at(108, [](editor_sprite& s) -> int& { return s.base_hit; }),
    int32_at(112, [](editor_sprite& s) -> int& { return s.timing; }),
    int32_at(116, [](editor_sprite& s) -> int& { return s.que; }),
    int32_at(120, [](editor_sprite& s) -> int& { return s.hard; }),
    int32_at(124, [](editor_sprite& s) -> int& { return s.alt.left; }),
    int32_at(128, [](editor_sprite& s) -> int& { return s.alt.top; }),
    int32_at(132, [](editor_sprite& s) -> int& { return s.alt.right; }),
    int32_at(136, [](editor_sprite& s) -> int& { return s.alt.bottom; }),
    int32_at(140, [](editor_sprite& s) -> int& { return s.is_warp; }),
    int32_at(144, [](editor_sprite& s) -> int& { return s.warp_map; }),
    int32_at(148, [](editor_sprite& s) -> int& { return s.warp_x; }),
    int32_at(152, [](editor_sprite& s) -> int& { return s.warp_y; }),
    int32_at(156, [](editor_sprite& s) -> int& { return s.parm_seq; }),
    int32_at(160, [](editor_sprite& s) -> int& { return s.base_die; }),
    int32_at(164, [](editor_sprite& s) -> int& { return s.gold; }),
    int32_at(168, [](editor_sprite& s) -> int& { return s.hitpoints; }),
    int32_at(172, [](editor_sprite& s) -> int& { return s.strength; }),
    int32_at(176, [](editor_sprite& s) -> int& { return s.defense; }),
    int32_at(180, [](editor_sprite& s) -> int& { return s.exp; }),
    int32_at(184, [](editor_sprite& s) -> int& { return s.sound; }),
    int32_at(188, [](editor_sprite& s) -> int& { return s.vision; }),
    int32_at(192, [](editor_sprite& s) -> int& { return s.nohit; }),
    int32_at(196, [](editor_sprite& s) -> int& { return s.touch_damage; }),
};

static off_t record_offset(int num) { return static_cast<off_t>(num - 1) * SCREEN_RECORD_SIZE; }

static bool record_number_valid(const char* path, int num) {
  if (num >= 1 && num <= SCREEN_MAX_RECORD) return true;
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "😱 Screen record %d of %s is outside 1..%d", num, path,
               SCREEN_MAX_RECORD);
  return false;
}

// A name field as stored: its bytes, with the last one forced to NUL.
static void decode_name(std::span<const uint8_t> record, std::size_t offset, char* name, std::size_t size) {
  std::memset(name, 0, size);
  if (offset < record.size()) std::memcpy(name, record.data() + offset, std::min(size - 1, record.size() - offset));
}

static void decode_record(std::span<const uint8_t> record, editor_screen& screen) {
  for (int i = 0; i < SCREEN_TILE_ENTRIES; i++) {
    std::size_t at = TILES_AT + i * TILE_SIZE;
    screen.t[i].square_full_idx0 = static_cast<int16_t>(lsb_int_at(record, at));
    screen.t[i].althard = static_cast<int16_t>(lsb_int_at(record, at + TILE_ALTHARD_AT));
  }
  for (int i = 0; i < SCREEN_SPRITE_ENTRIES; i++) {
    std::size_t at = SPRITES_AT + i * SPRITE_SIZE;
    editor_sprite& sprite = screen.sprite[i];
    for (const SpriteField& f : SPRITE_FIELDS) {
      std::size_t field_at = at + f.offset;
      switch (f.kind) {
        case SpriteFieldKind::int32:
          f.field(sprite) = lsb_int_at(record, field_at);
          break;
        case SpriteFieldKind::active_byte:
          sprite.active = field_at < record.size() ? static_cast<char>(record[field_at]) : 0;
          break;
        case SpriteFieldKind::script_name:
          decode_name(record, field_at, sprite.script, SPRITE_SCRIPT_SIZE);
          break;
      }
    }
  }
  decode_name(record, SCREEN_SCRIPT_AT, screen.script, SCREEN_SCRIPT_SIZE);
}

int load_screen_to(const char* path, int num, editor_screen* screen) {
  FILE* in = paths_questletfile_fopen(path, "rb");
  if (in == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "😱 Cannot find %s file!!!", path);
    return -1;
  }
  if (!record_number_valid(path, num)) {
    std::fclose(in);
    return -1;
  }
  auto record = std::make_unique_for_overwrite<uint8_t[]>(SCREEN_RECORD_SIZE);
  std::size_t got = 0;
  if (fseeko(in, record_offset(num), SEEK_SET) == 0) got = std::fread(record.get(), 1, SCREEN_RECORD_SIZE, in);
  std::fclose(in);
  if (got < SCREEN_RECORD_SIZE)
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                "😱 %s holds only %zu of the %d bytes of screen record %d; the rest reads as zero", path, got,
                SCREEN_RECORD_SIZE, num);
  *screen = editor_screen{};
  decode_record({record.get(), got}, *screen);
  return 0;
}

static void write_zeros(FILE* out, std::size_t count) {
  static const uint8_t zeros[1024] = {};
  while (count > 0) {
    std::size_t chunk = std::min(count, sizeof zeros);
    std::fwrite(zeros, 1, chunk, out);
    count -= chunk;
  }
}

// Text fields are NUL-padded: bytes after a name's end never reach the file.
static void write_name(FILE* out, const char* name, std::size_t size) {
  std::size_t length = strnlen(name, size);
  std::fwrite(name, 1, length, out);
  write_zeros(out, size - length);
}

static void write_record(FILE* out, const editor_screen& screen) {
  std::fwrite(WORLD_FILE_HEADER, 1, sizeof WORLD_FILE_HEADER, out);
  for (const editor_screen_tilerefs& tile : screen.t) {
    write_lsb_int(tile.square_full_idx0, out);
    write_zeros(out, TILE_ALTHARD_AT - 4);
    write_lsb_int(tile.althard, out);
    write_zeros(out, TILE_SIZE - TILE_ALTHARD_AT - 4);
  }
  write_zeros(out, SPRITES_AT - (TILES_AT + SCREEN_TILE_ENTRIES * TILE_SIZE));
  for (const editor_sprite& original : screen.sprite) {
    editor_sprite sprite = original;  // the field table hands out writable references
    std::size_t written = 0;
    for (const SpriteField& f : SPRITE_FIELDS) {
      write_zeros(out, f.offset - written);
      switch (f.kind) {
        case SpriteFieldKind::int32:
          write_lsb_int(f.field(sprite), out);
          written = f.offset + 4;
          break;
        case SpriteFieldKind::active_byte:
          std::fputc(static_cast<uint8_t>(sprite.active), out);
          written = f.offset + 1;
          break;
        case SpriteFieldKind::script_name:
          write_name(out, sprite.script, SPRITE_SCRIPT_SIZE);
          written = f.offset + SPRITE_SCRIPT_SIZE;
          break;
      }
    }
    write_zeros(out, SPRITE_SIZE - written);
  }
  write_name(out, screen.script, SCREEN_SCRIPT_SIZE);
  write_zeros(out, SCREEN_RECORD_SIZE - SCREEN_SCRIPT_AT - SCREEN_SCRIPT_SIZE);
}

// The new file is the old one with the record patched in; a record past the
// end extends it with explicit zeros.
static bool patch_record(const std::string& target, int num) {
  AtomicFile file;
  FILE* out = file.open(target, true);
  if (out == nullptr) return false;
  if (fseeko(out, 0, SEEK_END) != 0) return false;
  off_t size = ftello(out);
  off_t at = record_offset(num);
  if (size < 0) return false;
  if (size < at) write_zeros(out, static_cast<std::size_t>(at - size));
  if (fseeko(out, at, SEEK_SET) != 0) return false;
  write_record(out, cur_ed_screen);
  return file.commit();
}

void save_screen(const char* path, int num) {
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "💾 Saving screen data..");
  if (num > 0) {
    errno = 0;
    if (!record_number_valid(path, num)) return;
    std::string target = paths_questletfile(path);
    // The screen file is never created here: a missing one is an error.
    if (!exist(target.c_str())) {
      errno = ENOENT;
      std::perror("Cannot save screen");
      return;
    }
    if (!patch_record(target, num)) {
      if (errno == 0) errno = EIO;
      std::perror("Cannot save screen");
      return;
    }
  }
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "💾 Done saving screen data..");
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
