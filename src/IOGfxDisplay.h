// The game window that presents the 640 x 480 back buffer, scaled with its
// aspect kept, and hosts the debug interface's frame on top of it. Owns the
// window and the SDL video subsystem it started; never composes the frame.
// Main thread only, with one exception: upload(), which the start-up loader
// threads call for frames, touches only the picture, never the renderer.
#pragma once

#include <SDL.h>

#include "IOGfxSurface.h"

// The largest window either axis may ask for; beyond it SDL fails or the
// window is useless, as it is at 0 or below.
inline constexpr int IOGFX_MAX_WINDOW_SIDE = 16384;

class IOGfxDisplay {
 public:
  // Window size in pixels: requested at construction, then the real one.
  int w;
  int h;
  bool truecolor;
  Uint32 flags;
  bool initializedVideo = false;
  SDL_Window* window = nullptr;
  // 256.0 = full; lower darkens the true-colour picture (fades write it).
  double brightness = 256.0;
  // Frames presented through flipStretch since the display was made.
  int frames_presented = 0;

  IOGfxDisplay(int w, int h, bool truecolor, Uint32 flags);
  virtual ~IOGfxDisplay();
  IOGfxDisplay(const IOGfxDisplay&) = delete;
  IOGfxDisplay& operator=(const IOGfxDisplay&) = delete;

  // Starts video if needed and creates the window; back ends call it first.
  virtual bool open();
  // Destroys the window and stops video if this display started it; back
  // ends call it last. Safe to call again.
  virtual void close();
  virtual void logDisplayInfo();
  // SDL_PIXELFORMAT_RGB888 (XRGB8888) in true colour, else INDEX8.
  virtual Uint32 getFormat();

  virtual void clear() = 0;
  // Presents `backbuffer` into `dstrect`; with `hwflip` false the GUI frame
  // is ended without drawing and nothing is presented.
  virtual void flip(IOGfxSurface* backbuffer, SDL_Rect* dstrect, bool interpolation, bool hwflip) = 0;
  virtual void onSizeChange(int w, int h) = 0;
  // Takes ownership of `image` and returns the surface holding it. Both back
  // ends draw into the same software surfaces.
  virtual IOGfxSurface* upload(SDL_Surface* image);
  // An empty w x h surface in the display's format (8-bit: reference palette).
  virtual IOGfxSurface* allocBuffer(int w, int h);

  // The frame, letterboxed (or stretched while `debug_assratio` is on).
  virtual void flipStretch(IOGfxSurface* backbuffer);
  // The frame unscaled at the top-left, nothing presented.
  virtual void flipDebug(IOGfxSurface* backbuffer);
  // Picture coordinates to window coordinates of the shown frame.
  virtual void surfToDisplayCoords(IOGfxSurface* surf, int& x, int& y);
  // The largest rectangle of `surf`'s aspect centred in the window.
  virtual void centerScaledSurface(IOGfxSurface* surf, SDL_Rect* dst);
  // Reads the presented pixels of `rect` (renderer output units; NULL: the
  // whole output) as RGBA8888.
  virtual SDL_Surface* screenshot(SDL_Rect* rect) = 0;
  // The whole renderer output (screenshot(NULL)).
  virtual SDL_Surface* screenshot();

  bool createWindow();
  void logWindowInfo();
  int toggleFullScreen();
  void toggleScreenKeyboard();
  // Writes screenshot() as a BMP file, atomically; false (logged) on failure.
  bool screenshot(const char* path);

 protected:
  // Called after video start, before the window exists (window attributes).
  virtual void prepareWindow() {}
  // The GUI context with the program's settings and fonts; each back end
  // then binds its own platform and renderer halves.
  void startGui();
  // Inside a begun GUI frame: the debug interface (and the game picture
  // `game_picture` in its own window) in debug mode, else no GUI cursor.
  void drawGuiContent(void* game_picture);
  // Where flip puts the frame: the letterbox, or the whole output while
  // `debug_assratio` stretches.
  SDL_Rect presentRect(const SDL_Rect& letterbox) const;
};

extern IOGfxDisplay* g_display;
