// The SDL renderer display: window renderer, streaming textures, the
// presentation surface (8-bit conversion and fades happen there, never in
// the back buffer), and the renderer half of the GUI binding (draw lists
// through SDL_RenderGeometry). Never composes
// the frame itself.
#include "IOGfxDisplaySW.h"

#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>
#include <imgui.h>

#include <vector>

#include "IOGfxPrimitivesSW.h"
#include "IOGfxSurfaceSW.h"
#include "debug.h"
#include "gfx.h"
#include "gfx_palette.h"
#include "log.h"

// ---- Renderer half of the GUI binding -------------------------------------

namespace {
// The binding's functions are free functions without a display argument, so they share this state.
// The renderer is borrowed from the display, while the font texture is created and destroyed here.
struct GuiRendererState {
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* font_texture = nullptr;
};
GuiRendererState gui_renderer;
}  // namespace

bool ImGui_ImplSDLRenderer_Init(SDL_Renderer* renderer) {
  gui_renderer.renderer = renderer;
  ImGui::GetIO().BackendRendererName = "quoddle_sdlrenderer";
  // Tells the GUI that draw commands may carry a vertex offset, which lets one list hold more
  // vertices than a 16-bit index can reach. ImGui_ImplSDLRenderer_RenderDrawData has to apply that
  // offset.
  ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  return true;
}

void ImGui_ImplSDLRenderer_Shutdown() {
  // The font texture goes first, while its renderer is still alive; IOGfxDisplaySW::close
  // therefore calls this before destroying the renderer.
  ImGui_ImplSDLRenderer_DestroyDeviceObjects();
  if (ImGui::GetCurrentContext() != nullptr) ImGui::GetIO().BackendRendererName = nullptr;
  gui_renderer.renderer = nullptr;
}

void ImGui_ImplSDLRenderer_NewFrame() {
  // The font texture is made on the first frame. If that fails the pointer stays null, so the next
  // frame tries again.
  if (gui_renderer.font_texture == nullptr) ImGui_ImplSDLRenderer_CreateDeviceObjects();
}

bool ImGui_ImplSDLRenderer_CreateFontsTexture() {
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  // Builds the font atlas if that has not happened yet. The pixels stay the atlas's property and
  // must not be freed here.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  // ABGR8888 is the byte order R, G, B, A on little-endian hosts.
  SDL_Texture* texture =
      SDL_CreateTexture(gui_renderer.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, width, height);
  if (texture == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "GUI font texture: %s", SDL_GetError());
    return false;
  }
  SDL_UpdateTexture(texture, nullptr, pixels, 4 * width);
  // Glyph shapes are carried in the alpha channel; without blending, text would appear as solid
  // blocks.
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // Set explicitly so that the font does not depend on the scale quality hint, which
  // createRenderTexture leaves at "nearest".
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  // The texture pointer itself serves as the GUI's ID, and ImGui_ImplSDLRenderer_RenderDrawData
  // casts it back. The game picture's texture is passed the same way in flip.
  io.Fonts->SetTexID(static_cast<ImTextureID>(texture));
  gui_renderer.font_texture = texture;
  return true;
}

void ImGui_ImplSDLRenderer_DestroyFontsTexture() {
  if (gui_renderer.font_texture == nullptr) return;
  // Clears the atlas's ID so that it does not keep pointing to a destroyed texture. The GUI
  // context may already be gone, and then there is nothing to clear.
  if (ImGui::GetCurrentContext() != nullptr) ImGui::GetIO().Fonts->SetTexID(nullptr);
  SDL_DestroyTexture(gui_renderer.font_texture);
  gui_renderer.font_texture = nullptr;
}

bool ImGui_ImplSDLRenderer_CreateDeviceObjects() { return ImGui_ImplSDLRenderer_CreateFontsTexture(); }

void ImGui_ImplSDLRenderer_DestroyDeviceObjects() { ImGui_ImplSDLRenderer_DestroyFontsTexture(); }

void ImGui_ImplSDLRenderer_RenderDrawData(ImDrawData* draw_data) {
  SDL_Renderer* renderer = gui_renderer.renderer;
  if (renderer == nullptr || draw_data == nullptr) return;
  // Renderer coordinates are window pixels (the logical size is the window
  // size), the same units the GUI lays out in.
  SDL_Rect old_viewport;
  // The clip rectangle is changed for each command below, so the caller's state is saved here and
  // put back at the end.
  SDL_bool old_clip_enabled = SDL_RenderIsClipEnabled(renderer);
  SDL_Rect old_clip;
  SDL_RenderGetViewport(renderer, &old_viewport);
  SDL_RenderGetClipRect(renderer, &old_clip);
  ImVec2 origin = draw_data->DisplayPos;
  // Declared outside the loop so that its storage is reused from one list to the next.
  std::vector<float> xy;
  for (int n = 0; n < draw_data->CmdListsCount; n++) {
    const ImDrawList* list = draw_data->CmdLists[n];
    const ImDrawVert* vertices = list->VtxBuffer.Data;
    const ImDrawIdx* indices = list->IdxBuffer.Data;
    xy.resize(2 * static_cast<size_t>(list->VtxBuffer.Size));
    for (int i = 0; i < list->VtxBuffer.Size; i++) {
      // Positions are made relative to the GUI's display origin, which needs a copy. Colours and
      // texture positions need no change and are read straight from the GUI's vertices through
      // their stride.
      xy[2 * i] = vertices[i].pos.x - origin.x;
      xy[2 * i + 1] = vertices[i].pos.y - origin.y;
    }
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback != nullptr) {
        // ImDrawCallback_ResetRenderState is a marker value, not a function, and must not be
        // called. Nothing needs resetting for it, as each drawn command sets its own clip and
        // passes its own texture.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
        continue;
      }
      // ClipRect holds two corners, not a size: (10, 20, 110, 70) with origin (0, 0) becomes a 100
      // x 50 rectangle at (10, 20).
      SDL_Rect clip{static_cast<int>(cmd.ClipRect.x - origin.x), static_cast<int>(cmd.ClipRect.y - origin.y),
                    static_cast<int>(cmd.ClipRect.z - cmd.ClipRect.x),
                    static_cast<int>(cmd.ClipRect.w - cmd.ClipRect.y)};
      if (clip.w <= 0 || clip.h <= 0) continue;
      SDL_RenderSetClipRect(renderer, &clip);
      // Indices count from the command's vertex offset, so all three vertex streams start there
      // and the vertex count shrinks to match. With 1000 vertices and an offset of 600, positions
      // start at float 1200 and 400 vertices are passed.
      const ImDrawVert* v = vertices + cmd.VtxOffset;
      SDL_RenderGeometryRaw(renderer, static_cast<SDL_Texture*>(cmd.GetTexID()), xy.data() + 2 * cmd.VtxOffset,
                            2 * sizeof(float), reinterpret_cast<const SDL_Color*>(&v->col), sizeof(ImDrawVert),
                            &v->uv.x, sizeof(ImDrawVert), list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset),
                            indices + cmd.IdxOffset, static_cast<int>(cmd.ElemCount), sizeof(ImDrawIdx));
    }
  }
  // The viewport goes back before the clip, because SDL takes clip rectangles relative to the
  // viewport. A null rectangle turns clipping off again.
  SDL_RenderSetViewport(renderer, &old_viewport);
  SDL_RenderSetClipRect(renderer, old_clip_enabled ? &old_clip : nullptr);
}

// ---- The display ------------------------------------------------------------

IOGfxDisplaySW::IOGfxDisplaySW(int w, int h, bool truecolor, Uint32 flags) : IOGfxDisplay(w, h, truecolor, flags) {}

// Releases the textures and renderer before the base class destructor runs. Pointers are cleared
// by close(), so an earlier explicit close does no harm.
IOGfxDisplaySW::~IOGfxDisplaySW() { IOGfxDisplaySW::close(); }

// Each step needs the one before it: window, renderer, textures. A failure skips the rest, and
// close() checks what exists.
bool IOGfxDisplaySW::open() { return IOGfxDisplay::open() && createRenderer() && createRenderTexture(); }

void IOGfxDisplaySW::close() {
  // A non-null renderer means createRenderer got past its failure exit and bound the GUI half, so
  // no separate flag is needed.
  if (renderer != nullptr && ImGui::GetCurrentContext() != nullptr) ImGui_ImplSDLRenderer_Shutdown();
  if (render_texture_linear != nullptr) SDL_DestroyTexture(render_texture_linear);
  render_texture_linear = nullptr;
  SDL_FreeSurface(rgb_screen);
  rgb_screen = nullptr;
  // Destroying the renderer releases the nearest texture with it.
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  renderer = nullptr;
  render_texture_nearest = nullptr;
  // The window goes last, after the renderer that draws into it.
  IOGfxDisplay::close();
}

bool IOGfxDisplaySW::createRenderer() {
  // -1 takes the first driver that fits the flags. No flags are requested, so presenting is not
  // asked to wait for the vertical sync.
  renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Unable to create renderer: %s\n", SDL_GetError());
    return false;
  }
  // Keeps drawing coordinates equal to the window size even if the output has a different number
  // of pixels; the GUI and the frame's target rectangle both rely on this.
  SDL_RenderSetLogicalSize(renderer, w, h);

  // The GUI context has to exist before the two halves below attach to it.
  startGui();
  ImGui_ImplSDL2_InitForSDLRenderer(window);
  ImGui_ImplSDLRenderer_Init(renderer);
  return true;
}

bool IOGfxDisplaySW::createRenderTexture() {
  // SDL reads this hint when a texture is created, so it must be set before each of the two calls.
  // The textures are otherwise identical and differ only in how they are scaled.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "best");
  render_texture_linear =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, GFX_SCREEN_W, GFX_SCREEN_H);
  if (render_texture_linear == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Unable to create render texture: %s", SDL_GetError());
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  render_texture_nearest =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, GFX_SCREEN_W, GFX_SCREEN_H);
  if (render_texture_nearest == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Unable to create debug render texture: %s", SDL_GetError());
    return false;
  }
  // The presentation surface exists in both modes: 8-bit frames are converted
  // into it and faded true-colour frames darkened into it, so the back buffer
  // keeps its pixels however often a frame is shown.
  rgb_screen = SDL_CreateRGBSurfaceWithFormat(0, GFX_SCREEN_W, GFX_SCREEN_H, 32, SDL_PIXELFORMAT_RGB888);
  if (rgb_screen == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Unable to create render texture: %s", SDL_GetError());
    return false;
  }
  return true;
}

static const char* texture_access_name(int access) {
  switch (access) {
    case SDL_TEXTUREACCESS_STATIC:
      return "SDL_TEXTUREACCESS_STATIC";
    case SDL_TEXTUREACCESS_STREAMING:
      return "SDL_TEXTUREACCESS_STREAMING";
    case SDL_TEXTUREACCESS_TARGET:
      return "SDL_TEXTUREACCESS_TARGET";
    default:
      return "Unknown!";
  }
}

static void log_renderer_info(const SDL_RendererInfo& info) {
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨  Renderer driver: %s", info.name);
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨  Renderer flags:");
  static const struct {
    Uint32 flag;
    const char* text;
  } flag_names[] = {
      {SDL_RENDERER_SOFTWARE, "👨🎨    SDL_RENDERER_SOFTWARE"},
      {SDL_RENDERER_ACCELERATED, "👨🎨    SDL_RENDERER_ACCELERATED"},
      {SDL_RENDERER_PRESENTVSYNC, "👨🎨    SDL_RENDERER_PRESENTVSYNC"},
      {SDL_RENDERER_TARGETTEXTURE, "👨🎨    SDL_RENDERER_TARGETTEXTURE"},
  };
  // Flags are bits and several may be set, so each match gets its own line.
  for (const auto& f : flag_names)
    if (info.flags & f.flag) SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "%s", f.text);
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨  Renderer texture formats:");
  for (Uint32 i = 0; i < info.num_texture_formats; i++)
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨   %s", SDL_GetPixelFormatName(info.texture_formats[i]));
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨 Renderer max texture width: %d", info.max_texture_width);
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨 Renderer max texture height: %d", info.max_texture_height);
}

void IOGfxDisplaySW::logDisplayInfo() {
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨 Quoddle graphics mode: IOGfxDisplaySW");
  IOGfxDisplay::logDisplayInfo();
  SDL_RendererInfo info;
  // `info` is uninitialised until the query succeeds, so it is read only on a result of 0.
  if (renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0) {
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨 Current renderer:\n");
    log_renderer_info(info);
  }
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨 Available renderers:");
  for (int i = 0; i < SDL_GetNumRenderDrivers(); i++) {
    // A driver that cannot be queried is left out, but the others keep their own index in the log.
    if (SDL_GetRenderDriverInfo(i, &info) != 0) continue;
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "%d:\n", i);
    log_renderer_info(info);
  }
  Uint32 format = 0;
  int access = 0, tw = 0, th = 0;
  // Without the texture, or when it cannot be queried, the log ends after the renderer list.
  if (render_texture_linear == nullptr || SDL_QueryTexture(render_texture_linear, &format, &access, &tw, &th) != 0)
    return;
  int bpp = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  // Splits the format into its channel masks. For RGB888 this gives 32 bits per pixel, red
  // 00ff0000, green 0000ff00, blue 000000ff and an alpha mask of 0.
  SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a);
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨 Render texture: format: %s", SDL_GetPixelFormatName(format));
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨 Render texture: access: %s", texture_access_name(access));
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨 Render texture: width : %d", tw);
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨 Render texture: height: %d", th);
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨 Render texture: bpp   : %d", bpp);
  SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "👨🎨 Render texture: masks : %08x %08x %08x %08x", r, g, b, a);
}

// Fills the renderer's target with opaque black but does not present it; the change becomes
// visible with a later present.
void IOGfxDisplaySW::clear() {
  if (renderer == nullptr) return;
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
}

// Converts through SDL's blitter, showing an 8-bit picture through the
// physical palette and putting its own colours back afterwards.
static void convert_by_blit(SDL_Surface* back, SDL_Surface* target) {
  SDL_Palette* palette = back->format->palette;
  SDL_Color own[GFX_PALETTE_SIZE];
  SDL_Color phys[GFX_PALETTE_SIZE];
  // A surface without a palette gives 0 and is blitted as it is. The cap keeps the copy inside the
  // two fixed arrays, and entries beyond it keep their colours.
  int n = palette != nullptr ? std::min(palette->ncolors, GFX_PALETTE_SIZE) : 0;
  if (palette != nullptr) {
    std::copy(palette->colors, palette->colors + n, own);
    gfx_palette_get_phys(phys);
    // The blitter looks colours up in the surface's own palette, so the physical colours are
    // swapped in for the duration of the blit.
    SDL_SetPaletteColors(palette, phys, 0, n);
  }
  if (SDL_BlitSurface(back, nullptr, target, nullptr) < 0)
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "ERROR: 8-bit->truecolor conversion failed: %s", SDL_GetError());
  // Also runs after a failed blit; otherwise the picture would be left with the physical colours
  // as its own.
  if (palette != nullptr) SDL_SetPaletteColors(palette, own, 0, n);
}

// Returns the surface to upload: either `back` itself or the shared `rgb_screen`, which the next
// call may overwrite. The caller must not free it. Sizes other than 640 x 480 take the blit, so
// the result always covers the whole texture.
SDL_Surface* IOGfxDisplaySW::prepareFrame(SDL_Surface* back) {
  bool right_format = back->format->format == getFormat();
  if (!right_format) SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Wrong backbuffer format");
  // The direct conversions and the texture upload read pixels without locking, so a surface that
  // needs a lock is sent through SDL's blitter, which does its own locking.
  bool screen_sized = back->w == GFX_SCREEN_W && back->h == GFX_SCREEN_H && !SDL_MUSTLOCK(back);
  if (!truecolor) {
    // Palette effects act through the physical palette alone.
    if (right_format && screen_sized) {
      SDL_Color phys[GFX_PALETTE_SIZE];
      gfx_palette_get_phys(phys);
      gfx_primitives_index8_to_xrgb(back, phys, rgb_screen);
    } else {
      convert_by_blit(back, rgb_screen);
    }
    return rgb_screen;
  }
  // The fraction is dropped, so 255.9 counts as 255 and is faded, while 256.0 leaves the picture
  // as it is.
  int level = static_cast<int>(brightness);
  if (!(right_format && screen_sized)) {
    convert_by_blit(back, rgb_screen);
    // The converted copy is darkened in place, with `rgb_screen` as both source and target.
    if (level < 256) gfx_primitives_fade(rgb_screen, rgb_screen, level);
    return rgb_screen;
  }
  // The usual case at full brightness: the back buffer is uploaded directly, without a copy in
  // between.
  if (level >= 256) return back;
  gfx_primitives_fade(back, rgb_screen, level);
  return rgb_screen;
}

// The interpolation argument is ignored; scaling follows `dbg.debug_interp` through the choice of
// texture.
void IOGfxDisplaySW::flip(IOGfxSurface* backbuffer, SDL_Rect* dstrect, bool, bool hwflip) {
  if (renderer == nullptr || backbuffer == nullptr) return;
  // Comes first because it creates the font texture, and with it the built font atlas that
  // ImGui::NewFrame requires.
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  SDL_Texture* texture = dbg.debug_interp ? render_texture_linear : render_texture_nearest;
  // The GUI only records the texture here and draws it at RenderDrawData, after the update below,
  // so its game window shows the current frame.
  drawGuiContent(static_cast<ImTextureID>(texture));

  SDL_Surface* source = prepareFrame(static_cast<IOGfxSurfaceSW*>(backbuffer)->image);
  // Updates the full 640 x 480 texture even when the main picture is switched off, since the GUI's
  // game window may still show it.
  SDL_UpdateTexture(texture, nullptr, source->pixels, source->pitch);
  if (debug_drawgame) {
    // Without a target rectangle the frame covers the whole window; presentRect can still replace
    // either choice while stretching is on.
    SDL_Rect target = dstrect != nullptr ? presentRect(*dstrect) : presentRect(SDL_Rect{0, 0, w, h});
    SDL_RenderCopy(renderer, texture, nullptr, &target);
  }

  if (!hwflip) {
    // A begun frame must be ended, or the GUI aborts on the next one.
    ImGui::EndFrame();
    return;
  }
  // Render also ends the GUI frame, so EndFrame belongs to the other path alone. The GUI is drawn
  // after the picture and so lies on top of it.
  ImGui::Render();
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
  SDL_RenderPresent(renderer);
}

void IOGfxDisplaySW::onSizeChange(int new_w, int new_h) {
  // The size is stored even when it is 0, as flip uses it when no target rectangle is given; only
  // the renderer call is guarded.
  w = new_w;
  h = new_h;
  // A window of no size shows nothing; SDL would drop logical scaling.
  if (renderer != nullptr && w > 0 && h > 0) SDL_RenderSetLogicalSize(renderer, w, h);
}

SDL_Surface* IOGfxDisplaySW::screenshot(SDL_Rect* rect) {
  if (renderer == nullptr) return nullptr;
  SDL_Rect area{0, 0, 0, 0};
  if (rect != nullptr)
    area = *rect;
  else
    SDL_GetRendererOutputSize(renderer, &area.w, &area.h);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_RGBA8888);
  // When the surface could not be created, the test stops before reading its pixels. Asking for
  // the surface's own format lets SDL write straight into it.
  if (shot == nullptr ||
      SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_RGBA8888, shot->pixels, shot->pitch) < 0) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "IOGfxDisplaySW::screenshot: %s", SDL_GetError());
    // Accepts null, so one exit serves both failures. On success the surface passes to the caller,
    // who must free it.
    SDL_FreeSurface(shot);
    return nullptr;
  }
  return shot;
}
