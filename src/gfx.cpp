// Graphics start-up and shutdown, the screen buffers, the reference palette,
// the frame-rate manager, the memory report and the full-screen pictures of
// the script built-ins. Never draws game content; main thread only.
#include "gfx.h"

#include "IOGfxDisplayGL2.h"
#include "IOGfxDisplaySW.h"
#include "IOGfxSurfaceSW.h"
#include "ImageLoader.h"
#include "QuestLet.h"
#include "app.h"
#include "gfx_fonts.h"
#include "gfx_palette.h"
#include "gfx_sprites.h"
#include "paths.h"

IOGfxSurface* IOGFX_backbuffer = nullptr;
IOGfxSurface* IOGFX_background = nullptr;
IOGfxSurface* IOGFX_tmp1 = nullptr;
IOGfxSurface* IOGFX_tmp2 = nullptr;
SDL_Color GFX_ref_pal[256];
int abort_this_flip = 0;
FPSmanager framerate_manager;

static const char* const STARTUP_PALETTE = "Tiles/Ts01.bmp";
static constexpr int FRAME_RATE = 60;

static void delete_buffer(IOGfxSurface*& buffer) {
  delete buffer;
  buffer = nullptr;
}

// The file from the Questlet directory, else from the base game.
static FILE* open_with_fallback(const char* name) {
  FILE* in = paths_questletfile_fopen(name, "rb");
  return in != nullptr ? in : paths_fallbackfile_fopen(name, "rb");
}

// The splash goes into the background, from which every frame starts until
// the first screen is drawn.
static void load_splash(const char* splash_path) {
  SDL_Surface* splash =
      splash_path != nullptr ? ImageLoader::loadToBlitFormat(open_with_fallback(splash_path)) : nullptr;
  if (splash == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Cannot load splash image %s",
                 splash_path != nullptr ? splash_path : "(null)");
    return;
  }
  IOGfxSurfacePtr picture(g_display->upload(splash));
  if (IOGFX_background->blit(picture.get(), nullptr, nullptr) < 0)
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Error blitting splash to temp buffer");
}

static void present_splash() {
  if (IOGFX_backbuffer->blit(IOGFX_background, nullptr, nullptr) < 0)
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Error blitting splash to back buffer");
  g_display->clear();
  g_display->flipStretch(IOGFX_backbuffer);
}

int gfx_init(bool pluxgl, bool windowed, const char* splash_path) {
  Uint32 flags = windowed ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (pluxgl) {
    g_display = new IOGfxDisplaySW(window_w, window_h, truecolor != 0, flags);
  } else {
    // The OpenGL display shows true-colour frames only.
    truecolor = 1;
    g_display = new IOGfxDisplayGL2(window_w, window_h, flags);
  }
  if (!g_display->open()) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Could not open display");
    return -1;
  }
  g_display->logDisplayInfo();

  gfx_palette_reset();
  if (gfx_palette_set_from_bmp(STARTUP_PALETTE) < 0)
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Failed to load default palette from %s", STARTUP_PALETTE);
  gfx_palette_get_phys(GFX_ref_pal);

  ImageLoader::initBlitFormat(g_display->getFormat());

  IOGFX_backbuffer = g_display->allocBuffer(GFX_SCREEN_W, GFX_SCREEN_H);
  IOGFX_background = g_display->allocBuffer(GFX_SCREEN_W, GFX_SCREEN_H);
  IOGFX_tmp1 = g_display->allocBuffer(GFX_SCREEN_W, GFX_SCREEN_H);
  IOGFX_tmp2 = g_display->allocBuffer(GFX_SCREEN_W, GFX_SCREEN_H);
  if (IOGFX_backbuffer == nullptr || IOGFX_background == nullptr || IOGFX_tmp1 == nullptr || IOGFX_tmp2 == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Cannot create global buffers");
    return -1;
  }

  load_splash(splash_path);
  present_splash();

  if (gfx_fonts_init() < 0) return -1;

  sprites_init();

  SDL_initFramerate(&framerate_manager);
  SDL_setFramerate(&framerate_manager, FRAME_RATE);

  // A new window is mapped only once its first events are handled, and with
  // SDL's OpenGL renderer on X11 a frame presented before that is lost: the
  // splash is shown again, to stay up while the rest of start-up runs.
  SDL_PumpEvents();
  present_splash();
  return 0;
}

void gfx_quit() {
  gfx_fonts_quit();
  sprites_unload();
  delete_buffer(IOGFX_backbuffer);
  delete_buffer(IOGFX_background);
  delete_buffer(IOGFX_tmp1);
  delete_buffer(IOGFX_tmp2);
  ImageLoader::quitBlitFormat();
  delete g_display;
  g_display = nullptr;
}

static int buffer_bytes(IOGfxSurface* buffer) { return buffer != nullptr ? buffer->getMemUsage() : 0; }

void gfx_log_meminfo() {
  int screen = buffer_bytes(IOGFX_backbuffer);
  int buffers = buffer_bytes(IOGFX_background) + buffer_bytes(IOGFX_tmp1) + buffer_bytes(IOGFX_tmp2);
  int frames = 0;
  for (const GFX_pic_info& picture : GFX_k)
    if (picture.k != nullptr) frames += picture.k->getMemUsage();
  int tiles = g_questlet.bgTilesets.getMemUsage();
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "GFX screen = %8d", screen);
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "GFX buf    = %8d", buffers);
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "GFX bmp    = %8d", frames);
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "GFX tiles  = %8d", tiles);
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "GFX total  = %8d (+ ~150kB fonts)", screen + buffers + frames + tiles);
}

// 8-bit mode: the picture's palette becomes the physical one and its pixels
// are expressed in the blit format's palette, so indices copy unchanged.
// Null (physical palette as it was) when the conversion fails.
static SDL_Surface* to_physical_palette(SDL_Surface* picture) {
  SDL_Color saved[GFX_PALETTE_SIZE];
  gfx_palette_get_phys(saved);
  gfx_palette_set_from_surface(picture);
  SDL_Surface* converted = picture;
  // An 8-bit picture already holds the indices; SDL's nearest-colour mapping
  // would move those of repeated colours to the first entry of that colour.
  if (picture->format->BitsPerPixel != 8 || picture->format->palette == nullptr) {
    SDL_PixelFormat* phys = gfx_palette_get_phys_format();
    converted = phys != nullptr ? SDL_ConvertSurface(picture, phys, 0) : nullptr;
    SDL_FreeFormat(phys);
    SDL_FreeSurface(picture);
  }
  if (converted == nullptr) {
    gfx_palette_set_phys(saved);
    return nullptr;
  }
  // A full copy of the blit format's palette: SDL copies indices unchanged
  // only between palettes of equal size and colours.
  SDL_Palette* reference = SDL_AllocPalette(GFX_PALETTE_SIZE);
  if (reference == nullptr) {
    SDL_FreeSurface(converted);
    gfx_palette_set_phys(saved);
    return nullptr;
  }
  SDL_SetPaletteColors(reference, ImageLoader::blitFormat->format->palette->colors, 0, GFX_PALETTE_SIZE);
  SDL_SetSurfacePalette(converted, reference);
  SDL_FreePalette(reference);
  return converted;
}

// Loads a Questlet picture onto `target`; a failure changes nothing.
static void load_fullscreen_picture(const char* name, IOGfxSurface* target) {
  if (name == nullptr || target == nullptr || g_display == nullptr) return;
  SDL_Surface* picture = ImageLoader::decode(paths_questletfile_fopen(name, "rb"));
  if (picture != nullptr && !truecolor && ImageLoader::blitFormat != nullptr &&
      ImageLoader::blitFormat->format->palette != nullptr)
    picture = to_physical_palette(picture);
  if (picture == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "🎨 Couldn't load '%s': %s", name, SDL_GetError());
    return;
  }
  IOGfxSurfacePtr surface(g_display->upload(picture));
  target->blit(surface.get(), nullptr, nullptr);
  abort_this_flip = 1;
}

void copy_bmp(const char* name) { load_fullscreen_picture(name, IOGFX_background); }

void show_bmp(const char* name, int) { load_fullscreen_picture(name, IOGFX_tmp1); }
