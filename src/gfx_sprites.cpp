// Owns the sequence table `seq`, the picture tables `k` and `GFX_k` and the
// loader that fills them from numbered picture files or a "dir.ff" archive.
// Never decides what to load or when and never draws. Every picture records
// the sequence whose load made it, so a sequence frees exactly its own
// pictures, whatever its frame entries name after corrections.
#include "gfx_sprites.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "IOGfxPrimitivesSW.h"
#include "ImageLoader.h"
#include "app.h"
#include "debug.h"
#include "fastfile.h"
#include "gfx.h"
#include "io_util.h"
#include "paths.h"

std::array<sequence, GFX_MAX_SEQUENCES> seq;
std::array<pic_info, GFX_MAX_PICTURES> k;
std::array<GFX_pic_info, GFX_MAX_PICTURES> GFX_k;
void (*gfx_sprites_loading_listener)() = nullptr;

// The sequence whose load made each picture; 0 = none.
static std::array<int16_t, GFX_MAX_PICTURES> picture_owner;

static constexpr int LOOSE_FRAME_LIMIT = 69;
static constexpr int ARCHIVE_FRAME_LIMIT = 50;
static constexpr int ARCHIVE_HANDLES = 5;
static constexpr int FREE_SEQ_SCAN = 69;
static constexpr Uint8 ARCHIVE_INDEX_BLACK = 0;
static constexpr Uint8 ARCHIVE_INDEX_WHITE = 255;
static constexpr Uint8 ARCHIVE_NEAR_BLACK = 30;
static constexpr Uint8 ARCHIVE_NEAR_WHITE = 249;

void sprites_init() {
  seq = {};
  k = {};
  picture_owner = {};
}

bool in_this_base(int seq_no, int base) { return seq_no / 10 * 10 == base; }
bool not_in_this_base(int seq_no, int base) { return !in_this_base(seq_no, base); }

// Pixel x of row y of a 32-bit picture (x + y x w in a packed picture).
static Uint32 pixel32_at(SDL_Surface* surface, int x, int y) {
  return reinterpret_cast<const Uint32*>(gfx_primitives_row(surface, y))[x];
}

bool check_solid_pixel(SDL_Surface* surface, int x, int y) {
  Uint8 r, g, b, a;
  SDL_GetRGBA(pixel32_at(surface, x, y), surface->format, &r, &g, &b, &a);
  return a == 255 && r == 0 && g == 0 && b == 0;
}

bool check_alpha_pixel(SDL_Surface* surface, int x, int y) {
  Uint8 r, g, b, a;
  SDL_GetRGBA(pixel32_at(surface, x, y), surface->format, &r, &g, &b, &a);
  return r == 127 && g == 127 && b == 127 && a == 127;
}

void seq_set_ini(int seq_no, const char* line) {
  if (!sequence_in_table(seq_no)) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "🌊 seq_set_ini: invalid sequence %d", seq_no);
    return;
  }
  char*& ini = seq[seq_no].ini;
  // Screen scripts re-run the same line on every visit: an equal copy stays.
  if (line == ini || (line != nullptr && ini != nullptr && std::strcmp(line, ini) == 0)) return;
  std::free(ini);
  ini = line != nullptr ? strdup(line) : nullptr;
}

static void delete_picture(int picture) {
  delete GFX_k[picture].k;
  GFX_k[picture].k = nullptr;
  picture_owner[picture] = 0;
}

void free_seq(int seq_no) {
  if (!sequence_in_table(seq_no)) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "🌊 free_seq: invalid sequence %d", seq_no);
    return;
  }
  bool ended = false;
  for (int n = 1; n <= FREE_SEQ_SCAN && !ended; n++) ended = seq[seq_no].frame[n] == 0;
  if (!ended)
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🌊 Invalid sequence %d, just avoided a buffer overflow\n", seq_no);
  for (int p = 1; p < GFX_MAX_PICTURES; p++)
    if (picture_owner[p] == seq_no) delete_picture(p);
}

void sprites_unload() {
  for (int p = 0; p < GFX_MAX_PICTURES; p++) delete_picture(p);
  for (sequence& s : seq) {
    std::free(s.ini);
    s.ini = nullptr;
  }
}

static int lowest_free_picture() {
  for (int p = 1; p < GFX_MAX_PICTURES; p++)
    if (GFX_k[p].k == nullptr) return p;
  return 0;
}

// Frame `n` ends the load: nothing after it names a picture, so a later frame
// copy never picks up a number left from an earlier load.
static void end_sequence(int seq_no, int n) {
  sequence& s = seq[seq_no];
  for (int f = n; f < GFX_FRAME_ENTRIES; f++) s.frame[f] = 0;
  s.len = static_cast<int16_t>(n - 1);
}

static std::string frame_number_text(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

static std::string_view last_component(std::string_view prefix) {
  std::size_t cut = prefix.find_last_of("/\\");
  return cut == std::string_view::npos ? prefix : prefix.substr(cut + 1);
}

// One axis of the hard box: the given edges when the far one is above 0,
// else `half` on either side of the anchor.
static void hard_edges(int given_near, int given_far, int half, int& near, int& far) {
  near = given_far > 0 ? given_near : -half;
  far = given_far > 0 ? given_far : half;
}

static void set_geometry(int picture, int n, const sprites_load_request& r, int w, int h) {
  pic_info& info = k[picture];
  int first = seq[r.seq_no].frame[1];
  bool inherit = n > 1 && (r.flags & SPRITES_FLAG_INHERIT_OFFSETS) && first > 0;
  info.box = {0, 0, w, h};
  if (r.yoffset > 0)
    info.yoffset = r.yoffset;
  else
    info.yoffset = inherit ? k[first].yoffset : h - h / 4 - h / 30;
  if (r.xoffset > 0)
    info.xoffset = r.xoffset;
  else
    info.xoffset = inherit ? k[first].xoffset : w - w / 2 + w / 6;
  hard_edges(r.hardbox.left, r.hardbox.right, w / 4, info.hardbox.left, info.hardbox.right);
  hard_edges(r.hardbox.top, r.hardbox.bottom, h / 10, info.hardbox.top, info.hardbox.bottom);
}

// Hands the picture to the display and records it as frame `n`; false when
// the display refused it (the picture is released either way).
static bool store_frame(SDLSurfacePtr image, int picture, int n, const sprites_load_request& r) {
  int w = image->w;
  int h = image->h;
  IOGfxSurface* surface = g_display != nullptr ? g_display->upload(image.release()) : nullptr;
  if (surface == nullptr) return false;
  GFX_k[picture].k = surface;
  picture_owner[picture] = static_cast<int16_t>(r.seq_no);
  set_geometry(picture, n, r, w, h);
  seq[r.seq_no].frame[n] = static_cast<int16_t>(picture);
  seq[r.seq_no].delay[n] = static_cast<int16_t>(r.delay);
  return true;
}

// A dithered shadow (opaque black every other pixel) becomes half-transparent
// black; the walk reads pixels it has already rewritten, as the art expects.
void soften_shadows(SDL_Surface* image) {
  for (int y = 0; y < image->h; y++) {
    Uint32* row = reinterpret_cast<Uint32*>(gfx_primitives_row(image, y));
    auto solid = [&](int x) { return x < image->w && check_solid_pixel(image, x, y); };
    for (int x = 0; x < image->w; x++) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(row[x], image->format, &r, &g, &b, &a);
      if (r != 0 || g != 0 || b != 0) continue;
      Uint8 c = a;
      if (x + 1 < image->w && !solid(x + 1) && solid(x + 2)) {
        c = static_cast<Uint8>(a >> 1);
        row[x + 1] = SDL_MapRGBA(image->format, 0, 0, 0, c);
      }
      row[x] = SDL_MapRGBA(image->format, 0, 0, 0, c);
    }
  }
}

namespace {

// The frame directory of one loose load, opened once: each frame file is
// looked up by its name alone inside it, and only a name that is not spelt
// as on disk goes through the path layer's case-insensitive lookup.
class FrameDirectory {
 public:
  // `path` as resolved by the path layer; "" when it refused the prefix.
  explicit FrameDirectory(std::string path) : path_(std::move(path)) {
    if (!path_.empty()) fd_ = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  ~FrameDirectory() {
    if (fd_ >= 0) close(fd_);
  }
  FrameDirectory(const FrameDirectory&) = delete;
  FrameDirectory& operator=(const FrameDirectory&) = delete;

  // The frame file `name` (no separator in it) opened for reading, or null.
  FILE* open_frame(const std::string& name) const {
    if (path_.empty()) return nullptr;
    int fd = fd_ >= 0 ? openat(fd_, name.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0) {
      // A directory that can be searched but not listed still serves files.
      std::string exact = path_.back() == '/' ? path_ + name : path_ + "/" + name;
      std::optional<std::string> spelled = ciconvert_existing(path_, name);
      if (!spelled || (fd_ >= 0 && *spelled == exact)) return nullptr;
      fd = open(spelled->c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return nullptr;
    }
    FILE* in = fdopen(fd, "rb");
    if (in == nullptr) close(fd);
    return in;
  }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace

// The directory part of a prefix resolved once per load (confined by the
// path layer; "" when refused); the frame names in it hold no separator.
static std::string frame_directory(std::string_view prefix, bool questlet) {
  std::size_t cut = prefix.find_last_of("/\\");
  if (cut == std::string_view::npos) {
    const char* dir = questlet ? paths_getquestletdir() : paths_getfallbackdir();
    return dir != nullptr ? dir : "";
  }
  std::string_view dir = prefix.substr(0, cut);
  return questlet ? paths_questletfile(dir) : paths_fallbackfile(dir);
}

static void load_loose(const sprites_load_request& r, bool questlet) {
  free_seq(r.seq_no);
  FrameDirectory directory(frame_directory(r.prefix, questlet));
  std::string base(last_component(r.prefix));
  std::string tried;
  for (int n = 1; n <= LOOSE_FRAME_LIMIT; n++) {
    int picture = lowest_free_picture();
    if (picture == 0) {
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🙈 No sprite slot available! Index %d out of %d.", GFX_MAX_PICTURES,
                   GFX_MAX_PICTURES);
      return end_sequence(r.seq_no, n);
    }
    std::string number = frame_number_text(n);
    // A file that opens but is no picture to decode counts as missing.
    auto open_as = [&](const char* extension) {
      tried = std::string(r.prefix) + number + extension;
      FILE* in = directory.open_frame(base + number + extension);
      if (in == nullptr) return SDLSurfacePtr();
      SDLSurfacePtr image(ImageLoader::loadToBlitFormat(in));
      if (image == nullptr)
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🙊 load_sprites: couldn't decode '%s': %s", tried.c_str(),
                     SDL_GetError());
      return image;
    };
    // Only the Questlet may hold PNG frames.
    SDLSurfacePtr image = questlet ? open_as(".png") : nullptr;
    if (image == nullptr) image = open_as(".bmp");
    if (image == nullptr) {
      if (n == 1)
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🙊 load_sprites: anim '%.*s' not found: couldn't open '%s'",
                     static_cast<int>(r.prefix.size()), r.prefix.data(), tried.c_str());
      return end_sequence(r.seq_no, n);
    }
    bool black = r.flags & SPRITES_FLAG_BLACK_KEY;
    Uint8 key = black ? 0 : 255;
    SDL_SetColorKey(image.get(), SDL_TRUE, SDL_MapRGB(image->format, key, key, key));
    if (truecolor && dbg.debug_goodshadows && image->w >= 2 && image->h >= 2) {
      SDLSurfacePtr copy(SDL_ConvertSurfaceFormat(image.get(), SDL_PIXELFORMAT_BGRA32, 0));
      if (copy != nullptr) {
        soften_shadows(copy.get());
        image = std::move(copy);
      }
    }
    if (!store_frame(std::move(image), picture, n, r)) return end_sequence(r.seq_no, n);
  }
  end_sequence(r.seq_no, LOOSE_FRAME_LIMIT + 1);
}

// Archive pictures are keyed by palette index, so the art's pure black and
// white are moved to neighbours that the key never hides.
// Replaces every byte `from` by `to`; in blocks of a fixed size, which the
// compiler turns into vector compares (this runs over every archive pixel).
static void replace_bytes(Uint8* bytes, std::size_t size, Uint8 from, Uint8 to) {
  constexpr std::size_t BLOCK = 32;
  std::size_t i = 0;
  for (; i + BLOCK <= size; i += BLOCK)
    for (std::size_t j = i; j < i + BLOCK; j++) bytes[j] = bytes[j] == from ? to : bytes[j];
  for (; i < size; i++) bytes[i] = bytes[i] == from ? to : bytes[i];
}

static void rewrite_archive_pixels(SDL_Surface* image, int flags) {
  Uint8* pixels = static_cast<Uint8*>(image->pixels);
  std::size_t size = static_cast<std::size_t>(image->pitch) * image->h;
  bool no_key = flags & SPRITES_FLAG_ARCHIVE_NO_KEY;
  bool key_white = !no_key && (flags & SPRITES_FLAG_BLACK_KEY);
  if (no_key || key_white) replace_bytes(pixels, size, ARCHIVE_INDEX_BLACK, ARCHIVE_NEAR_BLACK);
  if (!key_white) replace_bytes(pixels, size, ARCHIVE_INDEX_WHITE, ARCHIVE_NEAR_WHITE);
  if (!no_key) SDL_SetColorKey(image, SDL_TRUE, key_white ? ARCHIVE_INDEX_WHITE : ARCHIVE_INDEX_BLACK);
}

// Ends an archive load at frame `n`; the archive is closed with it.
static void end_archive_sequence(int seq_no, int n, const std::string& member, const std::string& archive) {
  FastFileFini();
  if (n == 1)
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🦔 Sprite_load_pak error:  Couldn't load %s in %s.", member.c_str(),
                 archive.c_str());
  end_sequence(seq_no, n);
}

// `archive` is the resolved path of `relative`, the prefix's "dir.ff" in the
// Questlet or the base game, as the source choice found it.
static void load_sprite_pak(const sprites_load_request& r, const std::string& relative, const std::string& archive) {
  free_seq(r.seq_no);
  if (gfx_sprites_loading_listener != nullptr) gfx_sprites_loading_listener();
  if (archive.empty() || !FastFileInit(archive.c_str(), ARCHIVE_HANDLES)) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🎭 Could not load dir.ff art file %s", relative.c_str());
    return end_sequence(r.seq_no, 1);
  }
  std::string base(last_component(r.prefix));
  for (int n = 1; n <= ARCHIVE_FRAME_LIMIT; n++) {
    std::string member = base + frame_number_text(n) + ".bmp";
    int picture = lowest_free_picture();
    if (picture == 0) {
      // A woman fairy, spelt in bytes: the message carries no joiner.
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                   "\xF0\x9F\xA7\x9A\xE2\x99\x80\xEF\xB8\x8F No sprite slot available! Index %d out of %d.",
                   GFX_MAX_PICTURES, GFX_MAX_PICTURES);
      return end_archive_sequence(r.seq_no, n, member, archive);
    }
    FF_Handle* handle = FastFileOpen(member.c_str());
    if (handle == nullptr) return end_archive_sequence(r.seq_no, n, member, archive);
    // Members are decoded in place from the mapping.
    std::span<const uint8_t> bytes = FastFileBytes(handle);
    if (bytes.empty()) {
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🦔 Failed to open '%s' in fastfile '%s'", member.c_str(),
                   archive.c_str());
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🦔 Failed to load %s from fastfile %s (see error above)",
                   member.c_str(), archive.c_str());
      FastFileClose(handle);
      return end_archive_sequence(r.seq_no, n, member, archive);
    }
    SDLSurfacePtr image(ImageLoader::decode(bytes));
    if (image == nullptr) {
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🦔 Failed to load %s from fastfile %s: %s", member.c_str(),
                   archive.c_str(), IMG_GetError());
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🦔 Failed to load %s from fastfile %s (see error above)",
                   member.c_str(), archive.c_str());
      FastFileClose(handle);
      return end_archive_sequence(r.seq_no, n, member, archive);
    }
    if (image->format->BitsPerPixel != 8 || image->format->palette == nullptr) {
      SDL_LogError(
          SDL_LOG_CATEGORY_APPLICATION,
          "🦔 Failed to load %s from fastfile %s: only 8bit paletted bitmaps are supported in dir.ff archives.",
          member.c_str(), archive.c_str());
      FastFileClose(handle);
      // The skipped frame number names no picture of this load.
      seq[r.seq_no].frame[n] = 0;
      continue;
    }
    if (!truecolor && ImageLoader::blitFormat != nullptr && ImageLoader::blitFormat->format->palette != nullptr) {
      const SDL_Palette* reference = ImageLoader::blitFormat->format->palette;
      SDL_SetPaletteColors(image->format->palette, reference->colors, 0, reference->ncolors);
    }
    rewrite_archive_pixels(image.get(), r.flags);
    bool stored = store_frame(std::move(image), picture, n, r);
    FastFileClose(handle);
    if (!stored) return end_archive_sequence(r.seq_no, n, member, archive);
  }
  FastFileFini();
  end_sequence(r.seq_no, ARCHIVE_FRAME_LIMIT + 1);
}

void load_sprites(const char* seq_path_prefix, int seq_no, int delay, int xoffset, int yoffset, rect hardbox,
                  int flags) {
  load_sprites({seq_path_prefix != nullptr ? seq_path_prefix : "", seq_no, delay, xoffset, yoffset, hardbox, flags});
}

void load_sprites(const sprites_load_request& r) {
  if (!sequence_in_table(r.seq_no)) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "🌊 load_sprites: invalid sequence %d", r.seq_no);
    return;
  }
  if (gfx_sprites_loading_listener != nullptr) gfx_sprites_loading_listener();
  // Sources are never mixed: the Questlet's archive, its loose frames, the
  // base game's archive, its loose frames, the first that exists.
  std::string relative = pdirname(r.prefix) + "/dir.ff";
  std::string stem = std::string(r.prefix) + "01";
  if (std::string archive = paths_questletfile_existing(relative); !archive.empty())
    return load_sprite_pak(r, relative, archive);
  if (!paths_questletfile_existing(stem + ".PNG").empty() || !paths_questletfile_existing(stem + ".BMP").empty())
    return load_loose(r, true);
  if (std::string archive = paths_fallbackfile_existing(relative); !archive.empty())
    return load_sprite_pak(r, relative, archive);
  load_loose(r, false);
}
