// Owns the blit format, the pixel format pictures are decoded and converted
// into, and creates pictures in it. Never uploads or draws; main thread only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

struct SDL_SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
// Owning handle for a plain SDL picture (one not yet handed to `upload`).
using SDLSurfacePtr = std::unique_ptr<SDL_Surface, SDL_SurfaceDeleter>;

// A fast reader of the plain BMP layouts the game's tools write
// (uncompressed, bottom-up, 8-bit with a full 256-colour palette, or 24-bit):
// exactly the picture SDL_image would give, and null for anything else so
// that callers fall back to SDL_image. Never sets an SDL error, never reads
// outside the given bytes or past the end of the file.
// The picture held in `bytes`, or null when they are no plain BMP.
SDL_Surface* bmp_read_memory(std::span<const uint8_t> bytes);
// The picture in `in` from its current position, or null when the file holds
// no plain BMP there. Reads with positioned reads: the stream itself is left
// as it was, so a caller can hand it on to another decoder.
SDL_Surface* bmp_read_file(FILE* in);

class ImageLoader {
 public:
  // 1 x 1 picture whose format (and, in 8-bit, palette) is the blit format.
  static SDL_Surface* blitFormat;

  // Called by the graphics start-up with the display's format; 8-bit formats
  // get the reference palette.
  static void initBlitFormat(Uint32 format);
  // Frees the blit format (graphics shutdown).
  static void quitBlitFormat();
  // Decodes a BMP or PNG picture from an open regular file; the file is
  // closed in every case. NULL `in` or an undecodable picture give NULL. A
  // picture whose declared pixels cannot come from the bytes present, or
  // over 16384 pixels a side or 256 MiB of 32-bit pixels, is refused before
  // anything is allocated for it: NULL, with the reason as the SDL error.
  // The picture keeps its own format.
  static SDL_Surface* decode(FILE* in);
  // The same for a picture already in memory (at most INT_MAX bytes); the
  // bytes are read in place, never copied whole.
  static SDL_Surface* decode(std::span<const uint8_t> bytes);
  // The same, for pictures drawn into the buffers: in 8-bit mode the
  // picture's blending is off.
  static SDL_Surface* loadToBlitFormat(FILE* in);
  // Consumes `image`; returns an 8-bit picture carrying the blit format's
  // palette, transparent pixels keyed by an index no opaque colour uses.
  static SDL_Surface* convertToPaletteFormat(SDL_Surface* image);
  // A new w x h picture in the blit format (8-bit: with its palette).
  static SDL_Surface* newWithBlitFormat(int w, int h);
};
