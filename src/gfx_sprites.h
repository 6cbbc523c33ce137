// Owns the sequence table `seq`, the picture tables `k` and `GFX_k` and the
// loader that fills them from numbered picture files or a "dir.ff" archive.
// Never decides what to load or when (the definition lines do) and never
// draws. Loads run on the start-up loader thread, later on the main thread.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "IOGfxSurface.h"
#include "rect.h"

inline constexpr int GFX_MAX_SEQUENCES = 1000;  // sequence numbers 1..999
inline constexpr int GFX_MAX_PICTURES = 4000;   // picture numbers 1..3999
inline constexpr int GFX_FRAME_ENTRIES = 71;    // frame numbers 1..70
inline constexpr int GFX_TIMED_ENTRIES = 70;    // delay and special entries

struct sequence {
  // Owned heap copy of the line that declared the sequence; null when none.
  char* ini;
  char is_active;
  int16_t len;
  // Picture per frame number; 0 ends the sequence, -1 loops to its start.
  std::array<int16_t, GFX_FRAME_ENTRIES> frame;
  std::array<int16_t, GFX_TIMED_ENTRIES> delay;
  std::array<uint8_t, GFX_TIMED_ENTRIES> special;
};

struct pic_info {
  rect box;
  // The solid part, relative to the anchor point.
  rect hardbox;
  int32_t yoffset;
  int32_t xoffset;
};

struct GFX_pic_info {
  // Owned; null = the picture number is free.
  IOGfxSurface* k;
};

extern std::array<sequence, GFX_MAX_SEQUENCES> seq;
extern std::array<pic_info, GFX_MAX_PICTURES> k;
extern std::array<GFX_pic_info, GFX_MAX_PICTURES> GFX_k;

// Called when a sequence load starts; null until the game installs one.
extern void (*gfx_sprites_loading_listener)();

// Load flags of the definition lines.
inline constexpr int SPRITES_FLAG_BLACK_KEY = 1;
inline constexpr int SPRITES_FLAG_ARCHIVE_NO_KEY = 2;
inline constexpr int SPRITES_FLAG_INHERIT_OFFSETS = 4;

inline bool sequence_in_table(int seq_no) { return seq_no >= 1 && seq_no < GFX_MAX_SEQUENCES; }
inline bool picture_in_table(int picture) { return picture >= 0 && picture < GFX_MAX_PICTURES; }
// The surface of a picture number taken from a frame entry; null for a free
// picture, a loop marker or a number outside the table.
inline IOGfxSurface* sprites_surface(int picture) { return picture_in_table(picture) ? GFX_k[picture].k : nullptr; }
// The box record of a picture number taken from a frame entry; picture 0's
// (all zeros) for a loop marker or a number outside the table.
inline const pic_info& sprites_pic_info(int picture) { return k[picture_in_table(picture) ? picture : 0]; }
// The surface of frame `frame` of sequence `seq_no`; null for numbers
// outside the tables or a frame without a picture.
inline IOGfxSurface* sprites_frame_surface(int seq_no, int frame) {
  if (!sequence_in_table(seq_no) || frame < 0 || frame >= GFX_FRAME_ENTRIES) return nullptr;
  return sprites_surface(seq[seq_no].frame[frame]);
}

// Zeroes `k` and `seq` (graphics start-up, before anything is loaded).
void sprites_init();
// (Re)loads every frame of `seq_no`; offsets and hard box edges above 0 are
// taken as given, others get defaults. `seq_path_prefix` is a relative path
// ("\" or "/" separated) whose last component is the frame-file prefix.
void load_sprites(const char* seq_path_prefix, int seq_no, int delay, int xoffset, int yoffset, rect hardbox,
                  int flags);
// The same arguments as one record, for callers that read them from a line.
struct sprites_load_request {
  std::string_view prefix;
  int seq_no;
  int delay;
  int xoffset;
  int yoffset;
  rect hardbox;
  int flags;
};
void load_sprites(const sprites_load_request& r);
// Deletes the pictures the last load of `seq_no` made.
void free_seq(int seq_no);
// Deletes every picture and frees every sequence's `ini` (graphics shutdown).
void sprites_unload();
// Stores a copy of `line` as the sequence's `ini`; nothing when `line` is the
// stored copy itself.
void seq_set_ini(int seq_no, const char* line);

bool in_this_base(int seq_no, int base);
bool not_in_this_base(int seq_no, int base);

// The 32-bit pixel at (x, y), index x + y * width of the packed picture, is
// opaque black / exactly (127, 127, 127) with alpha 127.
bool check_solid_pixel(SDL_Surface* surface, int x, int y);
bool check_alpha_pixel(SDL_Surface* surface, int x, int y);
// Makes the dithered shadows of a 32-bit loose frame half-transparent black
// (true colour with `debug_goodshadows`).
void soften_shadows(SDL_Surface* image);
