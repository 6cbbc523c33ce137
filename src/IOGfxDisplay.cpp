// The display operations both back ends share: video start, the window and
// its icon, the GUI context and its fonts, the software surfaces pictures
// live in, placement of the frame in the window, the logged format lines and
// screenshots written to disk. Never composes the frame.
#include "IOGfxDisplay.h"

#include <SDL_image.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "IOGfxPrimitivesSW.h"
#include "IOGfxSurfaceSW.h"
#include "app.h"
#include "debug.h"
#include "debug_imgui.h"
#include "gfx.h"
#include "gfx_fonts.h"
#include "gfx_palette.h"
#include "io_util.h"
#include "log.h"
#include "paths.h"

IOGfxDisplay* g_display = nullptr;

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
  prepareWindow();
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

// ---- GUI fonts --------------------------------------------------------------

// The whole file, or empty when it cannot be read. The GUI's own file loader
// asserts on unreadable files, so the bytes are read here.
static std::vector<unsigned char> read_font_file(FILE* in) {
  if (in == nullptr) return {};
  std::optional<std::vector<uint8_t>> bytes = io_read_all(in);
  std::fclose(in);
  return bytes ? std::move(*bytes) : std::vector<unsigned char>{};
}

// The package-data copy of `name`, else the installed font of that file name.
static std::vector<unsigned char> find_gui_font(const char* name) {
  std::vector<unsigned char> bytes = read_font_file(paths_pkgdatafile_fopen(name, "rb"));
  if (bytes.empty()) {
    std::string path = get_fontconfig_path(name);
    if (!path.empty()) bytes = read_font_file(std::fopen(path.c_str(), "rb"));
  }
  return bytes;
}

static bool add_font(const std::vector<unsigned char>& bytes, float size, const ImFontConfig& config,
                     const ImWchar* ranges) {
  if (bytes.empty()) return false;
  // The atlas frees the copy with the GUI's allocator.
  void* copy = IM_ALLOC(bytes.size());
  std::copy(bytes.begin(), bytes.end(), static_cast<unsigned char*>(copy));
  return ImGui::GetIO().Fonts->AddFontFromMemoryTTF(copy, static_cast<int>(bytes.size()), size, &config, ranges) !=
         nullptr;
}

// The symbol font (a fontconfig family) merged into the GUI font for the
// emoji of log lines.
static const char* const GUI_SYMBOL_FONT = "Symbola";

// Debian's GUI library keeps characters in 16 bits and reads every one above
// U+FFFF (the emoji that open most log lines) as U+FFFD. That character and
// the invisible joiners of emoji sequences get an empty glyph of no width, so
// they are left out instead of drawn as boxes; a character that no font has
// still shows, as '?'.
static void leave_out_undrawable_characters(ImFont* font) {
  static constexpr ImWchar LEFT_OUT[] = {IM_UNICODE_CODEPOINT_INVALID, 0x200D, 0xFE0E, 0xFE0F};
  for (ImWchar character : LEFT_OUT) ImGui::GetIO().Fonts->AddCustomRectFontGlyph(font, character, 1, 1, 0.0f);
  font->FallbackChar = '?';
}

static void load_gui_fonts() {
  float size = static_cast<float>(debug_fontsize > 0 ? debug_fontsize : 14);
  ImFontConfig base;
  if (!add_font(find_gui_font(debugfon), size, base, nullptr)) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Could not load debug font '%s'; using the built-in one", debugfon);
    ImGui::GetIO().Fonts->AddFontDefault();
  }
  static const ImWchar symbol_ranges[] = {0x1, 0xFFFF, 0};
  ImFontConfig merge;
  merge.MergeMode = true;
  merge.OversampleH = merge.OversampleV = 1;
  if (!add_font(find_gui_font(GUI_SYMBOL_FONT), size, merge, symbol_ranges))
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Symbol font '%s' not found; the debug interface shows no emoji",
                GUI_SYMBOL_FONT);
  leave_out_undrawable_characters(ImGui::GetIO().Fonts->Fonts[0]);
}

void IOGfxDisplay::startGui() {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  // The debug windows belong to the GUI session: a new one starts as the first.
  dbg_imgui_reset();
  ImGuiIO& io = ImGui::GetIO();
  // The program keeps its settings in its own file; the GUI writes none.
  io.IniFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableGamepad | ImGuiConfigFlags_NoMouseCursorChange;
  io.WantCaptureMouse = true;
  io.WantCaptureKeyboard = true;
  io.MouseDrawCursor = false;
  ImGui::StyleColorsDark();
  load_gui_fonts();
}

IOGfxSurface* IOGfxDisplay::upload(SDL_Surface* image) {
  if (image == nullptr) return nullptr;
  // Without an alpha mask SDL compares keys over all 32 bits, and decoders
  // leave any padding byte: zero it so white pixels match a white key.
  gfx_primitives_clear_padding(image);
  SDL_SetSurfaceRLE(image, 1);
  // Locking once makes SDL encode the runs now instead of on the first blit.
  if (SDL_LockSurface(image) == 0) SDL_UnlockSurface(image);
  return new IOGfxSurfaceSW(image);
}

IOGfxSurface* IOGfxDisplay::allocBuffer(int buffer_w, int buffer_h) {
  Uint32 format = getFormat();
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, buffer_w, buffer_h, SDL_BITSPERPIXEL(format), format);
  if (image == nullptr) return nullptr;
  if (image->format->palette != nullptr) SDL_SetPaletteColors(image->format->palette, GFX_ref_pal, 0, GFX_PALETTE_SIZE);
  return new IOGfxSurfaceSW(image);
}

void IOGfxDisplay::drawGuiContent(void* game_picture) {
  if (!debug_mode) {
    ImGui::GetIO().MouseDrawCursor = false;
    return;
  }
  dbg_imgui();
  if (!debug_gamewindow) return;
  if (ImGui::Begin("Game Display", &debug_gamewindow, ImGuiWindowFlags_AlwaysAutoResize))
    ImGui::Image(game_picture, ImVec2(GFX_SCREEN_W, GFX_SCREEN_H), ImVec2(0, 0), ImVec2(1, 1), ImVec4(1, 1, 1, 1),
                 ImVec4(0, 0, 0, 0));
  ImGui::End();
}

bool IOGfxDisplay::createWindow() {
  if (w <= 0 || h <= 0 || w > IOGFX_MAX_WINDOW_SIDE || h > IOGFX_MAX_WINDOW_SIDE) {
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
  frames_presented++;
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
