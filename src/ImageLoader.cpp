// The blit format and the pictures made in it. Decoding tries the own reader
// of plain BMP files first and leaves everything else to SDL_image; the
// caller's open file is closed on every path. Never uploads or draws onto
// screen buffers.
#include "ImageLoader.h"

#include <SDL_image.h>

#include <array>
#include <climits>

#include "bmp_reader.h"
#include "gfx.h"

SDL_Surface* ImageLoader::blitFormat = nullptr;

static bool blit_format_is_8bit() {
  return ImageLoader::blitFormat != nullptr && ImageLoader::blitFormat->format->format == SDL_PIXELFORMAT_INDEX8;
}

void ImageLoader::initBlitFormat(Uint32 format) {
  quitBlitFormat();
  blitFormat = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, SDL_BITSPERPIXEL(format), format);
  if (blitFormat == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "ImageLoader::initBlitFormat: %s", SDL_GetError());
    return;
  }
  if (blitFormat->format->palette != nullptr) SDL_SetPaletteColors(blitFormat->format->palette, GFX_ref_pal, 0, 256);
}

void ImageLoader::quitBlitFormat() {
  SDL_FreeSurface(blitFormat);
  blitFormat = nullptr;
}

SDL_Surface* ImageLoader::decode(FILE* in) {
  if (in == nullptr) return nullptr;
  if (SDL_Surface* image = bmp_read_file(in)) {
    std::fclose(in);
    return image;
  }
  SDL_RWops* rw = SDL_RWFromFP(in, SDL_TRUE);
  if (rw == nullptr) {
    std::fclose(in);
    return nullptr;
  }
  return IMG_Load_RW(rw, 1);
}

SDL_Surface* ImageLoader::decode(std::span<const uint8_t> bytes) {
  if (SDL_Surface* image = bmp_read_memory(bytes)) return image;
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    SDL_SetError("ImageLoader::decode: picture of %zu bytes is too large", bytes.size());
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return rw != nullptr ? IMG_Load_RW(rw, 1) : nullptr;
}

SDL_Surface* ImageLoader::loadToBlitFormat(FILE* in) {
  SDL_Surface* image = decode(in);
  // 8-bit buffers have no alpha: a picture's alpha channel must not blend.
  if (image != nullptr && blit_format_is_8bit()) SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_NONE);
  return image;
}

// The value of pixel (x, y) as stored, whatever the depth.
static Uint32 read_pixel(const SDL_Surface* s, int x, int y) {
  const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  switch (s->format->BytesPerPixel) {
    case 1:
      return *p;
    case 2:
      return *reinterpret_cast<const Uint16*>(p);
    case 3:
      return SDL_BYTEORDER == SDL_LIL_ENDIAN ? p[0] | p[1] << 8 | p[2] << 16 : p[2] | p[1] << 8 | p[0] << 16;
    default:
      return *reinterpret_cast<const Uint32*>(p);
  }
}

// The first index of `target`'s palette that no opaque pixel of `image` maps
// to, so the key can never swallow a drawn colour (0 when all are taken).
static Uint8 free_key_index(SDL_Surface* image, const SDL_PixelFormat* target) {
  std::array<bool, 256> used{};
  Uint32 key = 0;
  bool keyed = SDL_GetColorKey(image, &key) == 0;
  bool has_alpha = image->format->Amask != 0;
  if (SDL_LockSurface(image) == 0) {
    for (int y = 0; y < image->h; y++)
      for (int x = 0; x < image->w; x++) {
        Uint32 value = read_pixel(image, x, y);
        if (keyed && value == key) continue;
        Uint8 r, g, b, a;
        SDL_GetRGBA(value, image->format, &r, &g, &b, &a);
        if (has_alpha && a == 0) continue;
        used[SDL_MapRGB(target, r, g, b)] = true;
      }
    SDL_UnlockSurface(image);
  }
  for (int i = 0; i < 256; i++)
    if (!used[i]) return static_cast<Uint8>(i);
  return 0;
}

SDL_Surface* ImageLoader::convertToPaletteFormat(SDL_Surface* image) {
  if (image == nullptr) return nullptr;
  SDL_Surface* converted = SDL_CreateRGBSurfaceWithFormat(0, image->w, image->h, 8, SDL_PIXELFORMAT_INDEX8);
  if (converted == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "ImageLoader::convertToPaletteFormat: %s", SDL_GetError());
    SDL_FreeSurface(image);
    return nullptr;
  }
  SDL_SetPaletteColors(converted->format->palette, GFX_ref_pal, 0, 256);
  if (SDL_HasColorKey(image)) {
    Uint8 key = free_key_index(image, converted->format);
    SDL_FillRect(converted, nullptr, key);
    SDL_SetColorKey(converted, SDL_TRUE, key);
  }
  SDL_BlitSurface(image, nullptr, converted, nullptr);
  SDL_FreeSurface(image);
  if (blitFormat != nullptr && blitFormat->format->palette != nullptr)
    SDL_SetPaletteColors(converted->format->palette, blitFormat->format->palette->colors, 0, 256);
  return converted;
}

SDL_Surface* ImageLoader::newWithBlitFormat(int w, int h) {
  if (blitFormat == nullptr) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "ImageLoader::newWithPaletteFormat: %s", "no blit format");
    return nullptr;
  }
  if (blit_format_is_8bit()) {
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
    if (image == nullptr) {
      SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "ImageLoader::newWithPaletteFormat: %s", SDL_GetError());
      return nullptr;
    }
    SDL_SetPaletteColors(image->format->palette, blitFormat->format->palette->colors, 0, 256);
    return image;
  }
  Uint32 format = blitFormat->format->format;
  return SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format);
}
