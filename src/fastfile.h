// Owns the reader of "dir.ff" frame archives: one archive at a time, mapped
// read-only, its index copied and a small table of member handles. Never
// writes the archive and never hands out memory outside the mapping.
// Not thread-safe: one loader uses it at a time.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>

// Member names hold at most 12 significant characters and a terminator.
inline constexpr int FF_NAME_SIZE = 13;

struct FF_Entry {
  uint32_t off;
  char name[FF_NAME_SIZE];
};

struct FF_Handle {
  int alive;
  uint32_t pos;
  uint32_t off;
  uint32_t len;
};

// Opens `filename` (a real path) with `max_handles` member handles, closing any
// archive already open. 1 when open; 0 (logged) when the file cannot be
// opened, is empty or too short for its count, or its index runs past its end.
int FastFileInit(const char* filename, int max_handles);
// Closes the archive; harmless when none is open.
void FastFileFini();
// The member called `name` (ignoring case), or null when there is none or all
// handles are in use.
FF_Handle* FastFileOpen(const char* name);
// Frees the handle: 1, or 0 for null or when no archive is open.
int FastFileClose(FF_Handle* handle);
// A read-only stream over the member's bytes inside the mapping (no copy);
// null for a null handle, an empty member or when no archive is open.
SDL_RWops* FastFileLock(FF_Handle* handle);
uint32_t FastFileLen(FF_Handle* handle);
// The member's bytes inside the mapping, for decoders that read memory in
// place; empty whenever FastFileLock would give no stream.
std::span<const uint8_t> FastFileBytes(FF_Handle* handle);
