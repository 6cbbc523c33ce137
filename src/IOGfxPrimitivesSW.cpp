// Pixel loops beyond SDL's blitters: the fade (SSE2 when the compiler has it,
// scalar otherwise), the padding-byte clear, the 8-bit conversion through a
// lookup table, fills and plain or keyed copies that reproduce SDL's clipping
// and results, and the stretch scaler that computes only visible pixels.
// Never allocates pictures; works on locked surfaces of the caller.
#include "IOGfxPrimitivesSW.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr Uint32 XRGB_COLOUR_BITS = 0x00FFFFFF;
constexpr int WEIGHT_ONE = 256;

// Locks for the scope of the loops; RLE pictures are decoded meanwhile.
class SurfaceLock {
 public:
  explicit SurfaceLock(SDL_Surface* s) : surface_(s), ok_(SDL_LockSurface(s) == 0) {}
  ~SurfaceLock() {
    if (ok_) SDL_UnlockSurface(surface_);
  }
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;
  bool ok() const { return ok_; }

 private:
  SDL_Surface* surface_;
  bool ok_;
};

Uint32* row32(SDL_Surface* s, int y) { return reinterpret_cast<Uint32*>(gfx_primitives_row(s, y)); }
const Uint32* row32(const SDL_Surface* s, int y) { return reinterpret_cast<const Uint32*>(gfx_primitives_row(s, y)); }
Uint8* row8(SDL_Surface* s, int y) { return gfx_primitives_row(s, y); }
const Uint8* row8(const SDL_Surface* s, int y) { return gfx_primitives_row(s, y); }

Uint32 fade_pixel(Uint32 p, Uint32 b) {
  if ((p & XRGB_COLOUR_BITS) == XRGB_COLOUR_BITS) return p;
  Uint32 red_blue = ((p & 0x00FF00FF) * b >> 8) & 0x00FF00FF;
  Uint32 green = ((p & 0x0000FF00) * b >> 8) & 0x0000FF00;
  return (p & 0xFF000000) | red_blue | green;
}

void fade_row(const Uint32* s, Uint32* d, int w, Uint32 b) {
  int x = 0;
#ifdef __SSE2__
  const __m128i colour_bits = _mm_set1_epi32(static_cast<int>(XRGB_COLOUR_BITS));
  const __m128i zero = _mm_setzero_si128();
  // Bytes B, G, R, X per pixel, each moved into the high byte of a 16-bit
  // lane: the high half of lane x 256-weight is (byte x weight) >> 8. The
  // padding lane's weight is 256, so it passes unchanged.
  const short m = static_cast<short>(b);
  const __m128i mul = _mm_set_epi16(WEIGHT_ONE, m, m, m, WEIGHT_ONE, m, m, m);
  auto fade4 = [&](__m128i v) {
    __m128i white = _mm_cmpeq_epi32(_mm_and_si128(v, colour_bits), colour_bits);
    __m128i lo = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, v), mul);
    __m128i hi = _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, v), mul);
    __m128i faded = _mm_packus_epi16(lo, hi);
    return _mm_or_si128(_mm_and_si128(white, v), _mm_andnot_si128(white, faded));
  };
  for (; x + 8 <= w; x += 8) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
    __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), fade4(a));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x + 4), fade4(c));
  }
#endif
  for (; x < w; x++) d[x] = fade_pixel(s[x], b);
}

#if defined(__GNUC__) && defined(__x86_64__)
#define GFX_HAVE_AVX2 1
// The same fade eight pixels at a time, for processors that have AVX2; the
// program is built for the plain x86-64 baseline and picks this at run time.
__attribute__((target("avx2"))) void fade_row_avx2(const Uint32* s, Uint32* d, int w, Uint32 b) {
  const __m256i colour_bits = _mm256_set1_epi32(static_cast<int>(XRGB_COLOUR_BITS));
  const __m256i zero = _mm256_setzero_si256();
  const short m = static_cast<short>(b);
  const __m256i mul =
      _mm256_set_epi16(WEIGHT_ONE, m, m, m, WEIGHT_ONE, m, m, m, WEIGHT_ONE, m, m, m, WEIGHT_ONE, m, m, m);
  int x = 0;
  for (; x + 8 <= w; x += 8) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
    __m256i white = _mm256_cmpeq_epi32(_mm256_and_si256(v, colour_bits), colour_bits);
    __m256i lo = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, v), mul);
    __m256i hi = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, v), mul);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_blendv_epi8(_mm256_packus_epi16(lo, hi), v, white));
  }
  for (; x < w; x++) d[x] = fade_pixel(s[x], b);
}
#endif

// Bytewise blend of two pixels of any 8-bit-channel layout; w in 0..256.
// Two channels share one multiply: each 16-bit lane stays below 65536.
Uint32 lerp_bytes(Uint32 a, Uint32 b, Uint32 w) {
  Uint32 iw = WEIGHT_ONE - w;
  Uint32 low = (((a & 0x00FF00FF) * iw + (b & 0x00FF00FF) * w) >> 8) & 0x00FF00FF;
  Uint32 high = (((a >> 8) & 0x00FF00FF) * iw + ((b >> 8) & 0x00FF00FF) * w) & 0xFF00FF00;
  return low | high;
}

Uint32 load_packed(const Uint8* row, int x, int bytes) {
  if (bytes == 4) {
    Uint32 v;
    std::memcpy(&v, row + 4 * x, 4);
    return v;
  }
  const Uint8* p = row + 3 * x;
  return SDL_BYTEORDER == SDL_LIL_ENDIAN ? p[0] | p[1] << 8 | p[2] << 16 : p[2] | p[1] << 8 | p[0] << 16;
}

void store_pixel(SDL_Surface* s, int x, int y, Uint32 value) {
  Uint8* p = row8(s, y) + x * s->format->BytesPerPixel;
  switch (s->format->BytesPerPixel) {
    case 1:
      *p = static_cast<Uint8>(value);
      break;
    case 2: {
      Uint16 v = static_cast<Uint16>(value);
      std::memcpy(p, &v, 2);
      break;
    }
    case 3:
      if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
        p[0] = value & 0xFF, p[1] = (value >> 8) & 0xFF, p[2] = (value >> 16) & 0xFF;
      } else {
        p[2] = value & 0xFF, p[1] = (value >> 8) & 0xFF, p[0] = (value >> 16) & 0xFF;
      }
      break;
    default:
      std::memcpy(p, &value, 4);
  }
}

Uint32 load_pixel(const SDL_Surface* s, int x, int y) {
  const Uint8* row = row8(s, y);
  switch (s->format->BytesPerPixel) {
    case 1:
      return row[x];
    case 2: {
      Uint16 v;
      std::memcpy(&v, row + 2 * x, 2);
      return v;
    }
    default:
      return load_packed(row, x, s->format->BytesPerPixel);
  }
}

// Source coordinate of each visible destination column (or row). The zoomed
// picture covers the whole source, so samples near the rectangle's edge read
// the neighbouring source pixels, as a zoom of the whole picture does.
struct AxisMap {
  std::vector<int> first;
  std::vector<int> second;
  std::vector<Uint32> weight;
  // What the tables were made for: most sprites of a frame share their
  // sizes, so the last tables usually serve the next call as they are.
  struct Inputs {
    int begin, end, target_size;
    long long zoomed_origin, zoomed_size;
    double factor;
    int size;
    bool bilinear;
    bool operator==(const Inputs&) const = default;
  };
  Inputs inputs{};
  bool made = false;
  // Counts the remakes, so tables derived from these can tell they are stale.
  unsigned generation = 0;
};

// Destination offsets begin..end (relative to the target's origin) onto a
// source of `size` pixels zoomed by `factor`; the zoomed rectangle starts at
// `zoomed_origin` and spans `zoomed_size` pixels over `target_size`.
void map_axis(int begin, int end, int target_size, long long zoomed_origin, long long zoomed_size, double factor,
              int size, bool bilinear, AxisMap& m) {
  const AxisMap::Inputs inputs{begin, end, target_size, zoomed_origin, zoomed_size, factor, size, bilinear};
  if (m.made && m.inputs == inputs) return;
  m.inputs = inputs;
  m.made = true;
  m.generation++;
  int n = end - begin;
  m.first.resize(n);
  m.second.resize(n);
  m.weight.resize(n);
  for (int i = 0; i < n; i++) {
    long long u = zoomed_origin + (static_cast<long long>(begin + i) * zoomed_size) / target_size;
    double centre = (static_cast<double>(u) + 0.5) / factor;
    if (bilinear) {
      double s = std::clamp(centre - 0.5, 0.0, static_cast<double>(size - 1));
      int s0 = static_cast<int>(s);
      m.first[i] = s0;
      m.second[i] = std::min(s0 + 1, size - 1);
      m.weight[i] = static_cast<Uint32>(std::lround((s - s0) * WEIGHT_ONE));
    } else {
      int s0 = static_cast<int>(std::clamp(std::floor(centre), 0.0, static_cast<double>(size - 1)));
      m.first[i] = m.second[i] = s0;
      m.weight[i] = 0;
    }
  }
}

long long round_half_away(double v) {
  return static_cast<long long>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// Converts pixel values of one 8-bit-channel layout into another's.
struct Channels {
  int r, g, b, a;
  bool has_alpha;
};
Channels channels_of(const SDL_PixelFormat* f) { return {f->Rshift, f->Gshift, f->Bshift, f->Ashift, f->Amask != 0}; }

// Index-to-index map between two palettes. SDL's nearest-colour search costs
// 256 x 256 steps, so the last map is kept while neither palette changes.
const std::array<Uint8, 256>& palette_map(const SDL_Palette* from, SDL_PixelFormat* to) {
  static std::array<Uint8, 256> map;
  static const SDL_Palette* cached_from = nullptr;
  static const SDL_Palette* cached_to = nullptr;
  static Uint32 from_version = 0;
  static Uint32 to_version = 0;
  if (cached_from == from && cached_to == to->palette && from_version == from->version &&
      to_version == to->palette->version)
    return map;
  for (int i = 0; i < 256; i++) {
    SDL_Color c = i < from->ncolors ? from->colors[i] : SDL_Color{0, 0, 0, 255};
    map[i] = static_cast<Uint8>(SDL_MapRGB(to, c.r, c.g, c.b));
  }
  cached_from = from;
  cached_to = to->palette;
  from_version = from->version;
  to_version = to->palette->version;
  return map;
}

#ifdef __SSE2__
// a x (256 - w) + b x w, >> 8, on 16-bit lanes: each product and their sum
// stay below 65536 because the two weights add up to 256.
__m128i lerp_lanes(__m128i a, __m128i b, __m128i w) {
  const __m128i iw = _mm_sub_epi16(_mm_set1_epi16(WEIGHT_ONE), w);
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, iw), _mm_mullo_epi16(b, w)), 8);
}
#endif

// out[k] = the blend of top[k] and bottom[k] by one weight, for n pixels.
void blend_rows(const Uint32* top, const Uint32* bottom, Uint32 weight, Uint32* out, int n) {
  int k = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  const __m128i w = _mm_set1_epi16(static_cast<short>(weight));
  for (; k + 4 <= n; k += 4) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + k));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + k));
    __m128i lo = lerp_lanes(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), w);
    __m128i hi = lerp_lanes(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), w);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; k < n; k++) out[k] = lerp_bytes(top[k], bottom[k], weight);
}

// out[i] = the blend of row[first[i]] and row[second[i]] by weight[i].
void blend_columns(const Uint32* row, const int* first, const int* second, const Uint32* weight, Uint32* out, int n) {
  int i = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  for (; i + 2 <= n; i += 2) {
    __m128i a = _mm_unpacklo_epi8(
        _mm_set_epi32(0, 0, static_cast<int>(row[first[i + 1]]), static_cast<int>(row[first[i]])), zero);
    __m128i b = _mm_unpacklo_epi8(
        _mm_set_epi32(0, 0, static_cast<int>(row[second[i + 1]]), static_cast<int>(row[second[i]])), zero);
    short w0 = static_cast<short>(weight[i]), w1 = static_cast<short>(weight[i + 1]);
    __m128i w = _mm_set_epi16(w1, w1, w1, w1, w0, w0, w0, w0);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lerp_lanes(a, b, w), zero));
  }
#endif
  for (; i < n; i++) out[i] = lerp_bytes(row[first[i]], row[second[i]], weight[i]);
}

#ifdef GFX_HAVE_AVX2
// blend_columns four pixels at a time, for slot tables where each second
// slot is the first one or the next (or its weight is 0, which makes the
// second sample count for nothing): each pixel's two samples are then one
// 64-bit load, the second replaced by the first where the slots are equal.
// `row` holds one readable pixel past its last slot. The same integer steps
// as lerp_lanes, so the results are those of the plain loop.
__attribute__((target("avx2"))) void blend_column_pairs_avx2(const Uint32* row, const int* first, const int* second,
                                                             const Uint32* weight, Uint32* out, int n) {
  const __m256i one = _mm256_set1_epi16(WEIGHT_ONE);
  // The low 16 bits of each 64-bit weight, repeated over its four lanes.
  const __m256i spread =
      _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9, 0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9);
  const __m256i firsts_then_seconds = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  auto pair = [row](int slot) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + slot)); };
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m256i pairs = _mm256_set_m128i(_mm_unpacklo_epi64(pair(first[i + 2]), pair(first[i + 3])),
                                     _mm_unpacklo_epi64(pair(first[i]), pair(first[i + 1])));
    pairs = _mm256_permutevar8x32_epi32(pairs, firsts_then_seconds);
    __m128i a = _mm256_castsi256_si128(pairs);
    __m128i same = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first + i)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + i)));
    __m128i b = _mm_blendv_epi8(_mm256_extracti128_si256(pairs, 1), a, same);
    __m256i w = _mm256_shuffle_epi8(
        _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weight + i))), spread);
    __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(a), _mm256_sub_epi16(one, w)),
                                   _mm256_mullo_epi16(_mm256_cvtepu8_epi16(b), w));
    __m256i packed = _mm256_packus_epi16(_mm256_srli_epi16(sum, 8), _mm256_setzero_si256());
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, 0x08)));
  }
  for (; i < n; i++) out[i] = lerp_bytes(row[first[i]], row[second[i]], weight[i]);
}
#endif

// SDL_UpperBlit's clipping, in 64 bits where SDL's int sums could wrap: the
// source rectangle is cut to the picture (moving the target where it starts
// before it), then the target to dst's clip rectangle. `at` keeps SDL's moved
// position and receives the size drawn, 0 x 0 when none.
bool clip_copy(const SDL_Surface* src, const SDL_Rect* srcrect, const SDL_Surface* dst, SDL_Rect& at, SDL_Rect& from) {
  long long x = at.x, y = at.y, sx = 0, sy = 0, w = src->w, h = src->h;
  if (srcrect != nullptr) {
    sx = srcrect->x, w = srcrect->w;
    if (sx < 0) w += sx, x -= sx, sx = 0;
    w = std::min<long long>(w, src->w - sx);
    sy = srcrect->y, h = srcrect->h;
    if (sy < 0) h += sy, y -= sy, sy = 0;
    h = std::min<long long>(h, src->h - sy);
  }
  const SDL_Rect& clip = dst->clip_rect;
  if (long long d = clip.x - x; d > 0) w -= d, x += d, sx += d;
  if (long long d = x + w - clip.x - clip.w; d > 0) w -= d;
  if (long long d = clip.y - y; d > 0) h -= d, y += d, sy += d;
  if (long long d = y + h - clip.y - clip.h; d > 0) h -= d;
  at.x = static_cast<int>(x);
  at.y = static_cast<int>(y);
  if (w <= 0 || h <= 0) {
    at.w = at.h = 0;
    return false;
  }
  at.w = static_cast<int>(w);
  at.h = static_cast<int>(h);
  from = {static_cast<int>(sx), static_cast<int>(sy), at.w, at.h};
  return true;
}

// SDL_GetColorKey writes an error text for pictures without key, which
// costs more than copying a small sprite.
bool has_key(SDL_Surface* s, Uint32& key) { return SDL_HasColorKey(s) && SDL_GetColorKey(s, &key) == 0; }

// SDL copies 8-bit indices unchanged only between palettes it takes as
// identical: the same object, or the source's entries equal to the first of
// the destination's.
// SDL decides this once per pair of palette versions; so does this, as the
// comparison costs as much as copying a small sprite.
bool identical_palettes(const SDL_Palette* from, const SDL_Palette* to) {
  if (from == nullptr || to == nullptr) return false;
  static const SDL_Palette* last_from = nullptr;
  static const SDL_Palette* last_to = nullptr;
  static Uint32 from_version = 0, to_version = 0;
  static bool last_answer = false;
  if (from == last_from && to == last_to && from->version == from_version && to->version == to_version)
    return last_answer;
  last_answer = from == to || (from->ncolors <= to->ncolors &&
                               std::memcmp(from->colors, to->colors, sizeof(SDL_Color) * from->ncolors) == 0);
  last_from = from, last_to = to;
  from_version = from->version, to_version = to->version;
  return last_answer;
}

// The keyed stores below may end with a step that overlaps the previous
// one: storing a pixel twice gives the same result, as keyed pixels keep
// the destination's value and the others take the source's again.

void copy_keyed_row8(const Uint8* s, Uint8* d, int n, Uint8 key) {
  int x = 0;
#ifdef __SSE2__
  const __m128i k = _mm_set1_epi8(static_cast<char>(key));
  auto step = [&](int at) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
    __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + at));
    __m128i keyed = _mm_cmpeq_epi8(v, k);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + at),
                     _mm_or_si128(_mm_and_si128(keyed, old), _mm_andnot_si128(keyed, v)));
  };
  for (; x + 16 <= n; x += 16) step(x);
  if (x < n && n >= 16) step(n - 16), x = n;
#endif
  for (; x < n; x++)
    if (s[x] != key) d[x] = s[x];
}

// out[i] = in[i] & kept, except where in[i] & compared is the key: the
// stretch compares colour bits and keeps all, SDL's plain keyed copy
// compares all bits and keeps the colour bits.
void store_unkeyed(const Uint32* in, Uint32* out, int n, Uint32 compared, Uint32 key, Uint32 kept) {
  int x = 0;
#ifdef __SSE2__
  const __m128i bits = _mm_set1_epi32(static_cast<int>(compared));
  const __m128i k = _mm_set1_epi32(static_cast<int>(key));
  const __m128i mask = _mm_set1_epi32(static_cast<int>(kept));
  auto step = [&](int at) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
    __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + at));
    __m128i keyed = _mm_cmpeq_epi32(_mm_and_si128(v, bits), k);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at),
                     _mm_or_si128(_mm_and_si128(keyed, old), _mm_andnot_si128(keyed, _mm_and_si128(v, mask))));
  };
  for (; x + 4 <= n; x += 4) step(x);
  if (x < n && n >= 4) step(n - 4), x = n;
#endif
  for (; x < n; x++)
    if ((in[x] & compared) != key) out[x] = in[x] & kept;
}

#ifdef GFX_HAVE_AVX2
// The same eight pixels at a time; rows under eight go the narrow way.
__attribute__((target("avx2"))) void store_unkeyed_avx2(const Uint32* in, Uint32* out, int n, Uint32 compared,
                                                        Uint32 key, Uint32 kept) {
  const __m256i bits = _mm256_set1_epi32(static_cast<int>(compared));
  const __m256i k = _mm256_set1_epi32(static_cast<int>(key));
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(kept));
  if (n < 8) return store_unkeyed(in, out, n, compared, key, kept);
  // Steps of eight, the last one ending at the row's end.
  for (int x = 0;; x += 8) {
    if (x + 8 > n) x = n - 8;
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x));
    __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + x));
    __m256i keyed = _mm256_cmpeq_epi32(_mm256_and_si256(v, bits), k);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_blendv_epi8(_mm256_and_si256(v, mask), old, keyed));
    if (x + 8 >= n) break;
  }
}

bool have_avx2() {
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}
#endif

auto unkeyed_store() {
#ifdef GFX_HAVE_AVX2
  return have_avx2() ? store_unkeyed_avx2 : store_unkeyed;
#else
  return store_unkeyed;
#endif
}

}  // namespace

Uint32 gfx_primitives_load_pixel(const SDL_Surface* s, int x, int y) { return load_pixel(s, x, y); }

void gfx_primitives_fade(const SDL_Surface* src, SDL_Surface* dst, int brightness) {
  Uint32 b = static_cast<Uint32>(std::clamp(brightness, 0, 255));
  int w = std::min(src->w, dst->w);
  int h = std::min(src->h, dst->h);
#ifdef GFX_HAVE_AVX2
  auto row = have_avx2() ? fade_row_avx2 : fade_row;
#else
  auto row = fade_row;
#endif
  for (int y = 0; y < h; y++) row(row32(src, y), row32(dst, y), w, b);
}

void gfx_primitives_clear_padding(SDL_Surface* surface) {
  const SDL_PixelFormat* f = surface->format;
  if (f->BytesPerPixel != 4 || f->Amask != 0) return;
  SurfaceLock lock(surface);
  if (!lock.ok()) return;
  Uint32 colour = f->Rmask | f->Gmask | f->Bmask;
  for (int y = 0; y < surface->h; y++) {
    Uint32* row = row32(surface, y);
    for (int x = 0; x < surface->w; x++) row[x] &= colour;
  }
}

void gfx_primitives_index8_to_xrgb(const SDL_Surface* src, const SDL_Color* palette, SDL_Surface* dst) {
  std::array<Uint32, 256> lookup;
  for (int i = 0; i < 256; i++)
    lookup[i] = static_cast<Uint32>(palette[i].r) << 16 | static_cast<Uint32>(palette[i].g) << 8 | palette[i].b;
  int w = std::min(src->w, dst->w);
  int h = std::min(src->h, dst->h);
  for (int y = 0; y < h; y++) {
    const Uint8* s = row8(src, y);
    Uint32* d = row32(dst, y);
    int x = 0;
    // Eight indices per load keep the loop on its stores.
    for (; x + 8 <= w; x += 8) {
      Uint64 eight;
      std::memcpy(&eight, s + x, 8);
      eight = SDL_SwapLE64(eight);
      d[x] = lookup[eight & 0xFF];
      d[x + 1] = lookup[(eight >> 8) & 0xFF];
      d[x + 2] = lookup[(eight >> 16) & 0xFF];
      d[x + 3] = lookup[(eight >> 24) & 0xFF];
      d[x + 4] = lookup[(eight >> 32) & 0xFF];
      d[x + 5] = lookup[(eight >> 40) & 0xFF];
      d[x + 6] = lookup[(eight >> 48) & 0xFF];
      d[x + 7] = lookup[eight >> 56];
    }
    for (; x < w; x++) d[x] = lookup[s[x]];
  }
}

int gfx_primitives_fill(SDL_Surface* dst, const SDL_Rect* rect, Uint32 colour) {
  const int bytes = dst->format->BytesPerPixel;
  if (dst->pixels == nullptr || (bytes != 1 && bytes != 4)) return SDL_FillRect(dst, rect, colour);
  SDL_Rect area;
  if (!SDL_IntersectRect(rect != nullptr ? rect : &dst->clip_rect, &dst->clip_rect, &area)) return 0;
  for (int y = area.y; y < area.y + area.h; y++) {
    if (bytes == 1)
      std::memset(row8(dst, y) + area.x, static_cast<Uint8>(colour), static_cast<std::size_t>(area.w));
    else
      std::fill_n(row32(dst, y) + area.x, area.w, colour);
  }
  return 0;
}

bool gfx_primitives_plain_copy(SDL_Surface* src, SDL_Surface* dst, bool keyed) {
  if (src == dst || src->locked || dst->locked || SDL_MUSTLOCK(dst) || dst->pixels == nullptr) return false;
  const SDL_PixelFormat* sf = src->format;
  if (sf->format != dst->format->format || sf->Amask != 0) return false;
  if (sf->BytesPerPixel == 1 ? !identical_palettes(sf->palette, dst->format->palette) : sf->BytesPerPixel != 4)
    return false;
  Uint8 alpha = 0, r = 0, g = 0, b = 0;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetSurfaceAlphaMod(src, &alpha);
  SDL_GetSurfaceColorMod(src, &r, &g, &b);
  SDL_GetSurfaceBlendMode(src, &mode);
  // The unkeyed copy runs with blending off, as SDL is told to for it.
  return alpha == 255 && r == 255 && g == 255 && b == 255 && (!keyed || mode == SDL_BLENDMODE_NONE);
}

void gfx_primitives_copy(SDL_Surface* src, const SDL_Surface* pixels, const SDL_Rect* srcrect, SDL_Surface* dst,
                         SDL_Rect* dstrect, bool keyed) {
  SDL_Rect whole{0, 0, dst->w, dst->h};
  SDL_Rect& at = dstrect != nullptr ? *dstrect : whole;
  SDL_Rect from;
  if (!clip_copy(src, srcrect, dst, at, from)) return;
  Uint32 key = 0;
  keyed = keyed && has_key(src, key);
  const int bytes = src->format->BytesPerPixel;
  // SDL's keyed 8-bit copy compares the whole key with each index.
  if (bytes == 1 && key > 0xFF) keyed = false;
  // SDL's run-length copy keeps a pixel's unused byte; its plain keyed copy
  // clears it.
  const Uint32 kept = SDL_HasSurfaceRLE(src) ? ~0u : src->format->Rmask | src->format->Gmask | src->format->Bmask;
  const auto store = unkeyed_store();
  for (int j = 0; j < at.h; j++) {
    const Uint8* s = row8(pixels, from.y + j) + from.x * bytes;
    Uint8* d = row8(dst, at.y + j) + at.x * bytes;
    if (!keyed)
      std::memcpy(d, s, static_cast<std::size_t>(at.w) * bytes);
    else if (bytes == 1)
      copy_keyed_row8(s, d, at.w, static_cast<Uint8>(key));
    else
      store(reinterpret_cast<const Uint32*>(s), reinterpret_cast<Uint32*>(d), at.w, ~0u, key, kept);
  }
}

int gfx_primitives_blit_stretch(SDL_Surface* src, const SDL_Surface* pixels, const SDL_Rect& srcrect, SDL_Surface* dst,
                                SDL_Rect& drawn) {
  const SDL_Rect dstrect = drawn;
  drawn.w = drawn.h = 0;
  if (srcrect.w <= 0 || srcrect.h <= 0 || dstrect.w <= 0 || dstrect.h <= 0) return 0;
  // Visible part of the target, in 64 bits: a script may ask for huge sizes.
  const SDL_Rect& clip = dst->clip_rect;
  long long x0 = std::max<long long>(dstrect.x, clip.x);
  long long y0 = std::max<long long>(dstrect.y, clip.y);
  long long x1 =
      std::min<long long>(static_cast<long long>(dstrect.x) + dstrect.w, static_cast<long long>(clip.x) + clip.w);
  long long y1 =
      std::min<long long>(static_cast<long long>(dstrect.y) + dstrect.h, static_cast<long long>(clip.y) + clip.h);
  if (x0 >= x1 || y0 >= y1) return 0;
  drawn = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};

  const SDL_PixelFormat* sf = src->format;
  const bool indexed = sf->BytesPerPixel == 1 && sf->palette != nullptr;
  const bool packed = sf->BytesPerPixel >= 3;
  const bool bilinear = packed;
  double fx = static_cast<double>(dstrect.w) / srcrect.w;
  double fy = static_cast<double>(dstrect.h) / srcrect.h;
  // Kept between calls: sprites are stretched many times a frame, and
  // graphics is main-thread only.
  static AxisMap cols, rows;
  map_axis(static_cast<int>(x0 - dstrect.x), static_cast<int>(x1 - dstrect.x), dstrect.w,
           round_half_away(srcrect.x * fx), round_half_away(srcrect.w * fx), fx, src->w, bilinear, cols);
  map_axis(static_cast<int>(y0 - dstrect.y), static_cast<int>(y1 - dstrect.y), dstrect.h,
           round_half_away(srcrect.y * fy), round_half_away(srcrect.h * fy), fy, src->h, bilinear, rows);

  Uint32 key = 0;
  bool keyed = has_key(src, key);
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetSurfaceBlendMode(src, &mode);
  const bool blend = packed && sf->Amask != 0 && mode == SDL_BLENDMODE_BLEND;

  SurfaceLock dst_lock(dst);
  if (!dst_lock.ok()) return -1;

  SDL_PixelFormat* df = dst->format;
  const bool dst_indexed = df->BytesPerPixel == 1 && df->palette != nullptr;
  const bool dst_packed32 = df->BytesPerPixel == 4 && df->Rloss == 0 && df->Gloss == 0 && df->Bloss == 0;
  const int width = static_cast<int>(x1 - x0);

  if (indexed) {
    // Nearest neighbour, as 8-bit zooms are; the key is an index.
    std::array<Uint32, 256> out;
    bool same = false;
    if (dst_indexed) {
      const SDL_Palette* sp = sf->palette;
      same = sp == df->palette ||
             (sp->ncolors == 256 && df->palette->ncolors == 256 &&
              std::equal(sp->colors, sp->colors + 256, df->palette->colors,
                         [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }));
      if (same)
        for (int i = 0; i < 256; i++) out[i] = static_cast<Uint32>(i);
      else {
        const auto& map = palette_map(sp, df);
        for (int i = 0; i < 256; i++) out[i] = map[i];
      }
    } else {
      for (int i = 0; i < 256; i++) {
        SDL_Color c = i < sf->palette->ncolors ? sf->palette->colors[i] : SDL_Color{0, 0, 0, 255};
        out[i] = SDL_MapRGB(df, c.r, c.g, c.b);
      }
    }
    const int* columns = cols.first.data();
    for (std::size_t j = 0; j < rows.first.size(); j++) {
      const Uint8* s = row8(pixels, rows.first[j]);
      int y = static_cast<int>(y0) + static_cast<int>(j);
      // One loop per destination depth keeps the store out of a switch;
      // keyed pixels store the old value again rather than branch, as
      // transparency changes too often along a row to be predicted.
      if (same) {
        Uint8* d = row8(dst, y) + x0;
        for (int i = 0; i < width; i++) {
          Uint8 index = s[columns[i]];
          d[i] = keyed && index == key ? d[i] : index;
        }
      } else if (df->BytesPerPixel == 1) {
        Uint8* d = row8(dst, y) + x0;
        for (int i = 0; i < width; i++) {
          Uint8 index = s[columns[i]];
          d[i] = keyed && index == key ? d[i] : static_cast<Uint8>(out[index]);
        }
      } else if (df->BytesPerPixel == 4) {
        Uint32* d = row32(dst, y) + x0;
        for (int i = 0; i < width; i++) {
          Uint8 index = s[columns[i]];
          d[i] = keyed && index == key ? d[i] : out[index];
        }
      } else {
        for (int i = 0; i < width; i++) {
          Uint8 index = s[columns[i]];
          if (!(keyed && index == key)) store_pixel(dst, static_cast<int>(x0) + i, y, out[index]);
        }
      }
    }
    return 0;
  }

  if (packed) {
    const int bytes = sf->BytesPerPixel;
    const Uint32 colour_bits = sf->Rmask | sf->Gmask | sf->Bmask;
    const Uint32 key_colour = key & colour_bits;
    const Channels in = channels_of(sf);
    const Channels to = channels_of(df);
    const bool same_layout = sf->format == df->format && !blend;
    // Rows are blended first, once per source column in use, then each
    // destination pixel blends two of those: fewer steps than four samples
    // per pixel whenever the picture is enlarged.
    static std::vector<int> used_columns, slot_first, slot_second;
    static std::vector<Uint32> blended_row, out_row;
    static unsigned slots_generation = 0;
    if (slots_generation != cols.generation) {
      slots_generation = cols.generation;
      // Each destination pixel names the slots of its own two columns.
      used_columns.assign(cols.first.begin(), cols.first.begin() + width);
      used_columns.insert(used_columns.end(), cols.second.begin(), cols.second.begin() + width);
      std::sort(used_columns.begin(), used_columns.end());
      used_columns.erase(std::unique(used_columns.begin(), used_columns.end()), used_columns.end());
      auto slot_of = [](int c) {
        return static_cast<int>(std::lower_bound(used_columns.begin(), used_columns.end(), c) - used_columns.begin());
      };
      slot_first.resize(width);
      slot_second.resize(width);
      for (int i = 0; i < width; i++) {
        slot_first[i] = slot_of(cols.first[i]);
        slot_second[i] = slot_of(cols.second[i]);
      }
    }
    // One spare pixel for the paired loads.
    blended_row.assign(used_columns.size() + 1, 0);
    out_row.resize(width);
    const bool contiguous = used_columns.back() - used_columns.front() + 1 == static_cast<int>(used_columns.size());
    auto columns = blend_columns;
#ifdef GFX_HAVE_AVX2
    bool paired = have_avx2();
    for (int i = 0; i < width && paired; i++)
      paired = slot_second[i] == slot_first[i] || slot_second[i] == slot_first[i] + 1 || cols.weight[i] == 0;
    if (paired) columns = blend_column_pairs_avx2;
#endif
    for (std::size_t j = 0; j < rows.first.size(); j++) {
      const Uint8* r0 = row8(pixels, rows.first[j]);
      const Uint8* r1 = row8(pixels, rows.second[j]);
      Uint32 wy = rows.weight[j];
      if (j == 0 || rows.first[j] != rows.first[j - 1] || rows.second[j] != rows.second[j - 1] ||
          wy != rows.weight[j - 1]) {
        if (bytes == 4 && contiguous)
          blend_rows(reinterpret_cast<const Uint32*>(r0) + used_columns.front(),
                     reinterpret_cast<const Uint32*>(r1) + used_columns.front(), wy, blended_row.data(),
                     static_cast<int>(used_columns.size()));
        else
          for (std::size_t k = 0; k < used_columns.size(); k++)
            blended_row[k] =
                lerp_bytes(load_packed(r0, used_columns[k], bytes), load_packed(r1, used_columns[k], bytes), wy);
      }
      int y = static_cast<int>(y0) + static_cast<int>(j);
      Uint32* d32 = dst_packed32 ? row32(dst, y) + x0 : nullptr;
      columns(blended_row.data(), slot_first.data(), slot_second.data(), cols.weight.data(), out_row.data(), width);
      // A blended result that happens to equal the key is dropped, as a keyed
      // copy of a zoomed picture drops it.
      if (same_layout && d32 != nullptr) {
        if (keyed)
          unkeyed_store()(out_row.data(), d32, width, colour_bits, key_colour, ~0u);
        else
          std::copy(out_row.begin(), out_row.end(), d32);
        continue;
      }
      for (int i = 0; i < width; i++) {
        Uint32 v = out_row[i];
        if (keyed && (v & colour_bits) == key_colour) continue;
        Uint32 r = v >> in.r & 0xFF, g = v >> in.g & 0xFF, b = v >> in.b & 0xFF;
        Uint32 a = in.has_alpha ? v >> in.a & 0xFF : 255;
        int x = static_cast<int>(x0) + i;
        if (blend && a < 255) {
          if (a == 0) continue;
          Uint8 dr, dg, db;
          SDL_GetRGB(load_pixel(dst, x, y), df, &dr, &dg, &db);
          r = (r * a + dr * (255 - a)) / 255;
          g = (g * a + dg * (255 - a)) / 255;
          b = (b * a + db * (255 - a)) / 255;
        }
        if (dst_packed32) {
          d32[i] = r << to.r | g << to.g | b << to.b | (to.has_alpha ? 0xFFu << to.a : 0);
        } else {
          store_pixel(dst, x, y, SDL_MapRGB(df, static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b)));
        }
      }
    }
    return 0;
  }

  // Other depths: nearest neighbour through SDL's colour conversion.
  for (std::size_t j = 0; j < rows.first.size(); j++) {
    int y = static_cast<int>(y0) + static_cast<int>(j);
    for (int i = 0; i < width; i++) {
      Uint32 v = load_pixel(pixels, cols.first[i], rows.first[j]);
      if (keyed && v == key) continue;
      Uint8 r, g, b;
      SDL_GetRGB(v, sf, &r, &g, &b);
      store_pixel(dst, static_cast<int>(x0) + i, y, SDL_MapRGB(df, r, g, b));
    }
  }
  return 0;
}
