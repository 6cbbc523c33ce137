// Surface copies against memcpy of the same bytes: the background onto the
// back buffer (true colour and 8-bit), 300 keyed run-length sprites, a keyed
// doubling stretch, and a cached spoken text against rendering it anew.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "IOGfxSurfaceSW.h"
#include "bench_graphics.h"
#include "bench_ratio.h"
#include "gfx.h"
#include "gfx_fonts.h"

namespace {

// The limits handed to bench_ratio::run in main rest on this count only through the pair it
// belongs to: BM_KeyedSprites and BM_MemcpySpriteRects both walk the same list of 300 places, so a
// new value changes both sides alike.
constexpr int SPRITES = 300;
constexpr int SPRITE_SIDE = 50;
const char* const SPOKEN = "Welcome, traveller! The bridge to the north is broken; take the ford instead.";

// The cast is unchecked, so the argument must really be an IOGfxSurfaceSW, as the four screen
// buffers in Scene are by construction.
SDL_Surface* image_of(IOGfxSurface* s) { return static_cast<IOGfxSurfaceSW*>(s)->image; }

// For RGB888 the macro yields 24 bits although each pixel takes 4 bytes, so code that steps
// through pixels must use BytesPerPixel or 4, not this depth divided by 8.
SDL_Surface* new_surface(int w, int h, Uint32 format) {
  return SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format);
}

// Inputs and targets shared by the benchmarks, built once through scene(). The constructor uploads
// through g_display and renders text, so graphics and fonts must be running before the first
// scene() call.
struct Scene {
  IOGfxSurfacePtr back =
      IOGfxSurfacePtr(new IOGfxSurfaceSW(new_surface(GFX_SCREEN_W, GFX_SCREEN_H, SDL_PIXELFORMAT_RGB888)));
  IOGfxSurfacePtr background =
      IOGfxSurfacePtr(new IOGfxSurfaceSW(new_surface(GFX_SCREEN_W, GFX_SCREEN_H, SDL_PIXELFORMAT_RGB888)));
  IOGfxSurfacePtr back8 =
      IOGfxSurfacePtr(new IOGfxSurfaceSW(new_surface(GFX_SCREEN_W, GFX_SCREEN_H, SDL_PIXELFORMAT_INDEX8)));
  IOGfxSurfacePtr background8 =
      IOGfxSurfacePtr(new IOGfxSurfaceSW(new_surface(GFX_SCREEN_W, GFX_SCREEN_H, SDL_PIXELFORMAT_INDEX8)));
  IOGfxSurfacePtr sprite;
  std::vector<SDL_Rect> places;
  // The frame's pixels packed without row padding, 50 * 50 = 2500 values, as the source for
  // BM_MemcpySpriteRects. The white corners are kept, so that baseline copies full squares.
  std::vector<Uint32> sprite_pixels = std::vector<Uint32>(SPRITE_SIDE * SPRITE_SIDE);
  IOGfxSurfacePtr spoken;
  SDL_Rect spoken_at{};

  Scene() {
    SDL_FillRect(image_of(background.get()), nullptr, 0x336699);
    SDL_FillRect(image_of(background8.get()), nullptr, 77);
    // A round figure on white, keyed: a typical sprite frame.
    SDL_Surface* frame = new_surface(SPRITE_SIDE, SPRITE_SIDE, SDL_PIXELFORMAT_RGB888);
    for (int y = 0; y < SPRITE_SIDE; y++)
      for (int x = 0; x < SPRITE_SIDE; x++) {
        int dx = x - 25, dy = y - 25;
        // The test is strict, so on the middle row the figure runs from x = 6 to 44 (19 * 19 = 361
        // passes, 20 * 20 = 400 does not). At (25, 25) the colour is 0x804020 + 0x4B + 0x6400 =
        // 0x80A46B. Red stays 0x80 inside the circle, so no figure pixel can equal the white key.
        Uint32 v = dx * dx + dy * dy < 400 ? static_cast<Uint32>(0x804020 + x * 3 + (y << 10)) : 0xFFFFFF;
        // Rows are reached through the pitch, which SDL may make larger than 50 * 4 bytes.
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(frame->pixels) + y * frame->pitch)[x] = v;
        sprite_pixels[y * SPRITE_SIDE + x] = v;
      }
    // The key must be set before the upload, since the frame is not touched again afterwards.
    SDL_SetColorKey(frame, SDL_TRUE, 0xFFFFFF);
    sprite.reset(g_display->upload(frame));
    // The moduli keep every sprite wholly on the screen, which the memcpy baseline needs because
    // it does no clipping. With a 640 x 480 screen they are 590 and 430, so i = 20 lands at (740 %
    // 590, 1060 % 430) = (150, 200).
    for (int i = 0; i < SPRITES; i++)
      places.push_back({(i * 37) % (GFX_SCREEN_W - SPRITE_SIDE), (i * 53) % (GFX_SCREEN_H - SPRITE_SIDE), 0, 0});
    std::vector<TextCommand> cmds = render_spoken();
    spoken.reset(print_text_flatten_cmds(cmds));
    // The position comes from the first command, which belongs to the outline shifted one pixel
    // left. The list must not be empty here, as the index is not checked.
    spoken_at = cmds[0].dst;
  }

  // The five passes of a spoken text: four dark outlines and the text.
  static std::vector<TextCommand> render_spoken() {
    // The unshifted text is last so that its commands follow the outlines in the list. The first
    // and third box values move together, as in 99 and 499 for pass 0, so the difference stays 400
    // and each pass has the same width to wrap in.
    static const int offsets[5][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {0, 0}};
    std::vector<TextCommand> cmds;
    for (int pass = 0; pass < 5; pass++) {
      rect box{100 + offsets[pass][0], 50 + offsets[pass][1], 500 + offsets[pass][0], 400};
      if (pass < 4)
        FONTS_SetTextColor(8, 14, 21);
      else
        FONTS_SetTextColor(255, 255, 2);
      print_text_wrap_getcmds(SPOKEN, &box, 1, 0, FONT_DIALOG, cmds);
    }
    return cmds;
  }
};

// The scene is built on the first call; main makes that call before running the benchmarks so that
// the setup is not part of a timing.
Scene& scene() {
  static Scene instance;
  return instance;
}

// Copies row by row because the two pitches may differ and padding need not be moved. Nothing is
// converted or checked: dst must be at least as large as src and have the same bytes per pixel. A
// 640-pixel row is 2560 bytes in true colour and 640 in 8-bit.
void copy_rows(SDL_Surface* dst, const SDL_Surface* src) {
  for (int y = 0; y < src->h; y++)
    std::memcpy(static_cast<Uint8*>(dst->pixels) + y * dst->pitch,
                static_cast<const Uint8*>(src->pixels) + y * src->pitch,
                static_cast<size_t>(src->w) * src->format->BytesPerPixel);
}

void BM_MemcpyScreen(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    copy_rows(image_of(s.back.get()), image_of(s.background.get()));
    // Makes the compiler treat the written pixels as observed, so it cannot drop the copy.
    benchmark::ClobberMemory();
  }
}

// Uses the same two surfaces as BM_MemcpyScreen, so the ratio of the two shows what the blit path
// adds to moving the bytes.
void BM_BackgroundBlit(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) s.back->blit(s.background.get(), nullptr, nullptr);
}

void BM_MemcpyScreen8(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    copy_rows(image_of(s.back8.get()), image_of(s.background8.get()));
    benchmark::ClobberMemory();
  }
}

void BM_BackgroundBlit8(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) s.back8->blit(s.background8.get(), nullptr, nullptr);
}

// Moves 300 * 2500 * 4 = 3,000,000 bytes per iteration. The factor 4 in the offsets ties it to the
// RGB888 back buffer.
void BM_MemcpySpriteRects(benchmark::State& state) {
  Scene& s = scene();
  SDL_Surface* back = image_of(s.back.get());
  for (auto _ : state) {
    for (const SDL_Rect& at : s.places)
      for (int y = 0; y < SPRITE_SIDE; y++)
        std::memcpy(static_cast<Uint8*>(back->pixels) + (at.y + y) * back->pitch + at.x * 4,
                    &s.sprite_pixels[y * SPRITE_SIDE], SPRITE_SIDE * 4);
    benchmark::ClobberMemory();
  }
}

void BM_KeyedSprites(benchmark::State& state) {
  Scene& s = scene();
  // Each place is copied into a local rectangle, so whatever blit does through the pointer cannot
  // alter the shared list for the next iteration.
  for (auto _ : state)
    for (SDL_Rect at : s.places) s.back->blit(s.sprite.get(), nullptr, &at);
}

void BM_MemcpyStretchOutput(benchmark::State& state) {
  Scene& s = scene();
  SDL_Surface* back = image_of(s.back.get());
  // One 100 x 100 result, the size of the doubled sprite. It is written at byte 400 of rows 100 to
  // 199, which is pixel x = 100, the same area BM_KeyedStretch draws to.
  std::vector<Uint32> output(4 * SPRITE_SIDE * SPRITE_SIDE, 0x123456);
  for (auto _ : state) {
    for (int y = 0; y < 2 * SPRITE_SIDE; y++)
      std::memcpy(static_cast<Uint8*>(back->pixels) + (100 + y) * back->pitch + 400, &output[y * 2 * SPRITE_SIDE],
                  2 * SPRITE_SIDE * 4);
    benchmark::ClobberMemory();
  }
}

void BM_KeyedStretch(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    // Set up anew each iteration, so every stretch starts from the same 100 x 100 target.
    SDL_Rect at{100, 100, 2 * SPRITE_SIDE, 2 * SPRITE_SIDE};
    s.back->blitStretch(s.sprite.get(), nullptr, &at);
  }
}

// Times the five passes, the merging and the release of the merged surface, since all of them
// happen inside the loop. This is the work that BM_SpokenTextCached avoids by drawing the surface
// kept in the scene.
void BM_SpokenTextRendered(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<TextCommand> cmds = Scene::render_spoken();
    IOGfxSurfacePtr merged(print_text_flatten_cmds(cmds));
    benchmark::DoNotOptimize(merged.get());
  }
}

void BM_SpokenTextCached(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) print_text_cache(s.spoken.get(), s.spoken_at, 0, 0);
}

// The macro registers each benchmark under its function name, and main pairs them by those
// strings, so a rename has to be made in both places.
BENCHMARK(BM_MemcpyScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BackgroundBlit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyScreen8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BackgroundBlit8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpySpriteRects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyedSprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyStretchOutput)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyedStretch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpokenTextRendered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpokenTextCached)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  bench_graphics::Session graphics;
  if (!graphics.ok()) return 1;
  // Has to follow the check of the session, because building the scene uses the display.
  scene();
  // Each entry names a benchmark, its baseline and a factor for their ratio; 0.05 sets drawing the
  // cached text against a twentieth of rendering it.
  return bench_ratio::run(argc, argv,
                          {{"BM_BackgroundBlit", "BM_MemcpyScreen", 2},
                           {"BM_BackgroundBlit8", "BM_MemcpyScreen8", 2},
                           {"BM_KeyedSprites", "BM_MemcpySpriteRects", 1.5},
                           {"BM_KeyedStretch", "BM_MemcpyStretchOutput", 20},
                           {"BM_SpokenTextCached", "BM_SpokenTextRendered", 0.05}});
}
