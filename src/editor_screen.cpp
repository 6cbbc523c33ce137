// Owns the current map screen `cur_ed_screen` and the record format of the
// screen file "map.dat": reading one record, writing one record, and the
// depth order in which a screen's sprites are placed. Never draws and never
// decides which record a map square uses (the map index does).
#include "editor_screen.h"

#include <SDL.h>
#include <sys/types.h>

#include <algorithm>
#include <array>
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

// The int32 fields of a sprite entry: a member of the sprite, or a part of
// its `alt` rectangle. `active` and the script name lie at fixed offsets;
// the bytes between fields are skipped.
static constexpr std::size_t SPRITE_ACTIVE_AT = 24;
static constexpr std::size_t SPRITE_SCRIPT_AT = 40;
struct SpriteField {
  std::size_t offset;
  int editor_sprite::*member = nullptr;
  int rect::*alt_part = nullptr;

  int& field(editor_sprite& sprite) const { return alt_part != nullptr ? sprite.alt.*alt_part : sprite.*member; }
  int value(const editor_sprite& sprite) const {
    return alt_part != nullptr ? sprite.alt.*alt_part : sprite.*member;
  }
};

static constexpr SpriteField int32_at(std::size_t offset, int editor_sprite::*member) {
  return {offset, member, nullptr};
}
static constexpr SpriteField alt_at(std::size_t offset, int rect::*part) { return {offset, nullptr, part}; }

static constexpr SpriteField SPRITE_FIELDS[] = {
    int32_at(0, &editor_sprite::x),
    int32_at(4, &editor_sprite::y),
    int32_at(8, &editor_sprite::seq),
    int32_at(12, &editor_sprite::frame),
    int32_at(16, &editor_sprite::type),
    int32_at(20, &editor_sprite::size),
    int32_at(28, &editor_sprite::rotation),
    int32_at(32, &editor_sprite::special),
    int32_at(36, &editor_sprite::brain),
    int32_at(92, &editor_sprite::speed),
    int32_at(96, &editor_sprite::base_walk),
    int32_at(100, &editor_sprite::base_idle),
    int32_at(104, &editor_sprite::base_attack),
    int32_at(108, &editor_sprite::base_hit),
    int32_at(112, &editor_sprite::timing),
    int32_at(116, &editor_sprite::que),
    int32_at(120, &editor_sprite::hard),
    alt_at(124, &rect::left),
    alt_at(128, &rect::top),
    alt_at(132, &rect::right),
    alt_at(136, &rect::bottom),
    int32_at(140, &editor_sprite::is_warp),
    int32_at(144, &editor_sprite::warp_map),
    int32_at(148, &editor_sprite::warp_x),
    int32_at(152, &editor_sprite::warp_y),
    int32_at(156, &editor_sprite::parm_seq),
    int32_at(160, &editor_sprite::base_die),
    int32_at(164, &editor_sprite::gold),
    int32_at(168, &editor_sprite::hitpoints),
    int32_at(172, &editor_sprite::strength),
    int32_at(176, &editor_sprite::defense),
    int32_at(180, &editor_sprite::exp),
    int32_at(184, &editor_sprite::sound),
    int32_at(188, &editor_sprite::vision),
    int32_at(192, &editor_sprite::nohit),
    int32_at(196, &editor_sprite::touch_damage),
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
    for (const SpriteField& f : SPRITE_FIELDS) f.field(sprite) = lsb_int_at(record, at + f.offset);
    sprite.active = at + SPRITE_ACTIVE_AT < record.size() ? static_cast<char>(record[at + SPRITE_ACTIVE_AT]) : 0;
    decode_name(record, at + SPRITE_SCRIPT_AT, sprite.script, SPRITE_SCRIPT_SIZE);
  }
  decode_name(record, SCREEN_SCRIPT_AT, screen.script, SCREEN_SCRIPT_SIZE);
}

int load_screen_to(const char* path, int num, editor_screen* screen) {
  // Without this check a record number of 0 or less would fail the seek and
  // read on from the start: square 0 would show record 1.
  if (!record_number_valid(path, num)) return -1;
  FILE* in = paths_questletfile_fopen(path, "rb");
  if (in == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "😱 Cannot find %s file!!!", path);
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
  // Every field is written: what the file lacks reads as zero.
  decode_record({record.get(), got}, *screen);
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
    for (const SpriteField& f : SPRITE_FIELDS) put_lsb_int(record, at + f.offset, f.value(sprite));
    record[at + SPRITE_ACTIVE_AT] = static_cast<uint8_t>(sprite.active);
    encode_name(record, at + SPRITE_SCRIPT_AT, sprite.script, SPRITE_SCRIPT_SIZE);
  }
  encode_name(record, SCREEN_SCRIPT_AT, screen.script, SCREEN_SCRIPT_SIZE);
}

static void write_zeros(FILE* out, std::size_t count) {
  static const uint8_t zeros[4096] = {};
  while (count > 0) {
    std::size_t chunk = std::min(count, sizeof zeros);
    std::fwrite(zeros, 1, chunk, out);
    count -= chunk;
  }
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
