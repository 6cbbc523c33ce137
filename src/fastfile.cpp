// Owns the reader of "dir.ff" frame archives: one archive at a time, mapped
// read-only, its index copied and a small table of member handles. Never
// writes the archive and never hands out memory outside the mapping.
#include "fastfile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "io_util.h"
#include "str_util.h"

// Layout: uint32 count, then `count` index entries of a uint32 offset and a
// 13-byte NUL-padded name; the last entry only marks the end of the data.
static constexpr uint64_t FF_COUNT_SIZE = 4;
static constexpr uint64_t FF_ENTRY_SIZE = 17;
static constexpr std::size_t FF_SIGNIFICANT_NAME = FF_NAME_SIZE - 1;

static int g_File = -1;
static void* g_FileMap = MAP_FAILED;
static const unsigned char* g_MemMap = nullptr;
static uint32_t g_FileSize = 0;
static uint32_t g_numEntries = 0;
static std::vector<FF_Entry> g_Entries;
static std::vector<FF_Handle> g_Handles;

static int refuse(const char* filename, const char* why) {
  SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🎭 Refusing dir.ff archive %s: %s", filename, why);
  FastFileFini();
  return 0;
}

int FastFileInit(const char* filename, int max_handles) {
  FastFileFini();
  g_File = open(filename, O_RDONLY | O_CLOEXEC);
  if (g_File < 0) return 0;
  struct stat status;
  if (fstat(g_File, &status) != 0 || !S_ISREG(status.st_mode)) return refuse(filename, "not a regular file");
  if (status.st_size < static_cast<off_t>(FF_COUNT_SIZE)) return refuse(filename, "too short for its entry count");
  // Member streams take an int length.
  if (status.st_size > std::numeric_limits<int>::max()) return refuse(filename, "too large");
  g_FileSize = static_cast<uint32_t>(status.st_size);
  g_FileMap = mmap(nullptr, g_FileSize, PROT_READ, MAP_PRIVATE, g_File, 0);
  if (g_FileMap == MAP_FAILED) return refuse(filename, "cannot be mapped");
  g_MemMap = static_cast<const unsigned char*>(g_FileMap);

  std::span<const uint8_t> bytes(g_MemMap, g_FileSize);
  uint32_t count = lsb_uint_at(bytes, 0);
  if (FF_COUNT_SIZE + FF_ENTRY_SIZE * count > g_FileSize)
    return refuse(filename, "index runs past the end of the file");
  g_numEntries = count;
  g_Entries.resize(count);
  for (uint32_t i = 0; i < count; i++) {
    std::size_t at = FF_COUNT_SIZE + FF_ENTRY_SIZE * i;
    g_Entries[i].off = lsb_uint_at(bytes, at);
    std::memcpy(g_Entries[i].name, g_MemMap + at + 4, FF_SIGNIFICANT_NAME);
    g_Entries[i].name[FF_SIGNIFICANT_NAME] = '\0';
  }
  g_Handles.assign(static_cast<std::size_t>(std::max(max_handles, 0)), FF_Handle{});
  return 1;
}

void FastFileFini() {
  g_Entries.clear();
  g_Handles.clear();
  g_numEntries = 0;
  if (g_FileMap != MAP_FAILED) munmap(g_FileMap, g_FileSize);
  g_FileMap = MAP_FAILED;
  g_MemMap = nullptr;
  g_FileSize = 0;
  if (g_File >= 0) close(g_File);
  g_File = -1;
}

// A member ends where the next entry starts; an entry with offset 0 is passed
// over, and past the last entry the file's end stands in.
static uint32_t member_length(uint32_t i) {
  uint64_t next = g_Entries[i + 1].off;
  if (next == 0) next = i + 2 < g_numEntries ? g_Entries[i + 2].off : g_FileSize;
  int64_t len = static_cast<int64_t>(std::min<uint64_t>(next, g_FileSize)) - g_Entries[i].off;
  return len >= 0 ? static_cast<uint32_t>(len) : 0;
}

FF_Handle* FastFileOpen(const char* name) {
  if (g_MemMap == nullptr || g_numEntries < 2 || name == nullptr) return nullptr;
  for (uint32_t i = 0; i + 1 < g_numEntries; i++) {
    if (!compare(g_Entries[i].name, name)) continue;
    for (FF_Handle& handle : g_Handles) {
      if (handle.alive) continue;
      handle = {1, 0, g_Entries[i].off, member_length(i)};
      return &handle;
    }
    return nullptr;
  }
  return nullptr;
}

int FastFileClose(FF_Handle* handle) {
  if (handle == nullptr || g_MemMap == nullptr) return 0;
  handle->alive = 0;
  return 1;
}

SDL_RWops* FastFileLock(FF_Handle* handle) {
  if (handle == nullptr || g_MemMap == nullptr || handle->len == 0) return nullptr;
  return SDL_RWFromConstMem(g_MemMap + handle->off, static_cast<int>(handle->len));
}

std::span<const uint8_t> FastFileBytes(FF_Handle* handle) {
  if (handle == nullptr || g_MemMap == nullptr || handle->len == 0) return {};
  return {g_MemMap + handle->off, handle->len};
}

uint32_t FastFileLen(FF_Handle* handle) { return handle != nullptr ? handle->len : 0; }
