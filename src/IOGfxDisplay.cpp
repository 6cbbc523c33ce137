// The display operations both back ends share: video start, the window and
// its icon, placement of the frame in the window, the logged format lines
// and screenshots written to disk. Never composes the frame.
#include "IOGfxDisplay.h"

#include <SDL_image.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "debug.h"
#include "io_util.h"

IOGfxDisplay* g_display = nullptr;

// The largest window either axis may ask for; beyond it SDL fails or the
// window is useless, as it is at 0 or below.
static constexpr int MAX_WINDOW_SIDE = 16384;
static constexpr int DEFAULT_WINDOW_W = 640;
static constexpr int DEFAULT_WINDOW_H = 480;
static constexpr Uint32 FULLSCREEN_SETTLE_MS = 100;

// The window icon: a gold ring on a dark tile, drawn for this program.
// clang-format off
static const char* window_icon_xpm[] = {
    "16 16 4 1",
    "  c None",
    ". c #1C2340",
    "o c #E8B530",
    "x c #8A5A12",
    " .............. ",
    "................",
    "......oooo......",
    "....oooooooo....",
    "...ooxx..xxoo...",
    "...oox....xoo...",
    "..oox......xoo..",
    "..oo........oo..",
    "..oo........oo..",
    "..oox......xoo..",
    "...oox...oxoo...",
    "...ooxx..ooxo...",
    "....oooooooooo..",
    "......oooo..ooo.",
    "................",
    " .............. ",
};
// clang-format on

IOGfxDisplay::IOGfxDisplay(int w, int h, bool truecolor, Uint32 flags)
    : w(w), h(h), truecolor(truecolor), flags(flags) {}

IOGfxDisplay::~IOGfxDisplay() { IOGfxDisplay::close(); }

bool IOGfxDisplay::open() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) {
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Video initialization error: %s", SDL_GetError());
      return false;
    }
    initializedVideo = true;
  }
  SDL_SetHint("SDL_IME_SHOW_UI", "1");
  SDL_SetHint("SDL_VIDEO_ALLOW_SCREENSAVER", "1");
  return createWindow();
}

void IOGfxDisplay::close() {
  if (window != nullptr) {
    SDL_DestroyWindow(window);
    if (ImGui::GetCurrentContext() != nullptr) {
      ImGui_ImplSDL2_Shutdown();
      ImGui::DestroyContext();
    }
    window = nullptr;
  }
  if (initializedVideo) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    initializedVideo = false;
  }
}

bool IOGfxDisplay::createWindow() {
  if (w <= 0 || h <= 0 || w > MAX_WINDOW_SIDE || h > MAX_WINDOW_SIDE) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Window size %dx%d is out of range; opening %dx%d", w, h,
                DEFAULT_WINDOW_W, DEFAULT_WINDOW_H);
    w = DEFAULT_WINDOW_W;
    h = DEFAULT_WINDOW_H;
  }
  flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  window = SDL_CreateWindow("Quoddle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (window == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Unable to create %dx%d window: %s\n", w, h, SDL_GetError());
    return false;
  }
  SDL_GetWindowSize(window, &w, &h);
  if (flags & SDL_WINDOW_FULLSCREEN) SDL_Delay(FULLSCREEN_SETTLE_MS);
  SDL_Surface* icon = IMG_ReadXPMFromArray(const_cast<char**>(window_icon_xpm));
  if (icon == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Error loading icon: %s", SDL_GetError());
  } else {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
  return true;
}

Uint32 IOGfxDisplay::getFormat() { return truecolor ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_INDEX8; }

void IOGfxDisplay::logDisplayInfo() {
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🖌️ Truecolor mode: %s", truecolor ? "on" : "off");
  int bpp = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  SDL_PixelFormatEnumToMasks(getFormat(), &bpp, &r, &g, &b, &a);
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🖌️ SW buffer format: %s %d-bit R=0x%08x G=0x%08x B=0x%08x A=0x%08x",
              SDL_GetPixelFormatName(getFormat()), bpp, r, g, b, a);
  logWindowInfo();
}

void IOGfxDisplay::logWindowInfo() {
  const char* driver = SDL_GetCurrentVideoDriver();
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🖌️ Video driver: %s", driver != nullptr ? driver : "(none)");
  Uint32 format = window != nullptr ? SDL_GetWindowPixelFormat(window) : static_cast<Uint32>(SDL_PIXELFORMAT_UNKNOWN);
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "🖌️ Video fall-back surface (unused): %s",
              SDL_GetPixelFormatName(format));
}

void IOGfxDisplay::flipStretch(IOGfxSurface* backbuffer) {
  if (backbuffer == nullptr) {
    SDL_SetError("IOGfxDisplay::flipStretch: passed a NULL surface");
    return;
  }
  SDL_Rect dst;
  centerScaledSurface(backbuffer, &dst);
  flip(backbuffer, &dst, true, true);
}

void IOGfxDisplay::flipDebug(IOGfxSurface* backbuffer) {
  if (backbuffer == nullptr) {
    SDL_SetError("IOGfxDisplay::flipDebug: passed a NULL surface");
    return;
  }
  SDL_Rect dst{0, 0, backbuffer->w, backbuffer->h};
  flip(backbuffer, &dst, false, false);
}

void IOGfxDisplay::centerScaledSurface(IOGfxSurface* surf, SDL_Rect* dst) {
  if (surf->w <= 0 || surf->h <= 0) {
    *dst = {0, 0, 0, 0};
    return;
  }
  if (static_cast<double>(w) / h > static_cast<double>(surf->w) / surf->h) {
    dst->w = surf->w * h / surf->h;
    dst->h = h;
    dst->x = (w - dst->w) / 2;
    dst->y = 0;
  } else {
    dst->h = surf->h * w / surf->w;
    dst->w = w;
    dst->x = 0;
    dst->y = (h - dst->h) / 2;
  }
}

SDL_Rect IOGfxDisplay::presentRect(const SDL_Rect& letterbox) const {
  return dbg.debug_assratio ? SDL_Rect{0, 0, w, h} : letterbox;
}

void IOGfxDisplay::surfToDisplayCoords(IOGfxSurface* surf, int& x, int& y) {
  SDL_Rect letterbox;
  centerScaledSurface(surf, &letterbox);
  SDL_Rect r = presentRect(letterbox);
  if (surf->w <= 0 || surf->h <= 0) return;
  x = static_cast<int>((x + 0.5) / surf->w * r.w + r.x);
  y = static_cast<int>((y + 0.5) / surf->h * r.h + r.y);
}

SDL_Surface* IOGfxDisplay::screenshot() { return screenshot(static_cast<SDL_Rect*>(nullptr)); }

bool IOGfxDisplay::screenshot(const char* path) {
  SDL_Surface* shot = screenshot();
  if (shot == nullptr) return false;
  AtomicFile file;
  FILE* out = file.open(path);
  bool ok = false;
  if (out != nullptr) {
    SDL_RWops* rw = SDL_RWFromFP(out, SDL_FALSE);
    ok = rw != nullptr && SDL_SaveBMP_RW(shot, rw, 1) == 0 && file.commit();
  }
  SDL_FreeSurface(shot);
  if (!ok) SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "IOGfxDisplay::screenshot: cannot write '%s'", path);
  return ok;
}

int IOGfxDisplay::toggleFullScreen() {
  if (window == nullptr) return -1;
  bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN;
  return SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void IOGfxDisplay::toggleScreenKeyboard() {
  if (!SDL_HasScreenKeyboardSupport()) return;
  if (SDL_IsScreenKeyboardShown(window))
    SDL_StopTextInput();
  else
    SDL_StartTextInput();
}
