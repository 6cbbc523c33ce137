// World of the inventory and status bar tests: the brain tests' game
// (recording script engine, dummy display, bound engine variables) plus
// solid-colour pictures made directly in the sequence table and pixel reads
// of the screen buffers. Pictures share the buffers' palette, so a copy
// keeps its palette index and a pixel names the picture drawn there.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "IOGfxSurfaceSW.h"
#include "brain_fixture.h"
#include "gfx.h"
#include "gfx_sprites.h"
#include "inventory.h"
#include "status.h"

namespace item_test {

inline SDL_Surface* image_of(IOGfxSurface* surface) { return static_cast<IOGfxSurfaceSW*>(surface)->image; }

// Frame `frame` of sequence `seq_no` becomes a w x h picture filled with
// palette index `index`; `key` >= 0 makes that index transparent. The
// picture table owns it (freed by the graphics shutdown).
inline IOGfxSurface* picture(int seq_no, int frame, int w, int h, int index, int key = -1) {
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_SetSurfacePalette(image, image_of(IOGFX_background)->format->palette);
  SDL_FillRect(image, nullptr, static_cast<Uint32>(index));
  if (key >= 0) SDL_SetColorKey(image, SDL_TRUE, static_cast<Uint32>(key));
  int number = 1;
  while (GFX_k[number].k != nullptr) number++;
  GFX_k[number].k = new IOGfxSurfaceSW(image);
  seq[seq_no].is_active = 1;
  seq[seq_no].frame[frame] = static_cast<int16_t>(number);
  if (seq[seq_no].len < frame) seq[seq_no].len = static_cast<int16_t>(frame);
  return GFX_k[number].k;
}

inline int pixel(IOGfxSurface* surface, int x, int y) {
  SDL_Surface* image = image_of(surface);
  return static_cast<const Uint8*>(image->pixels)[y * image->pitch + x];
}

inline void fill(IOGfxSurface* surface, int index) {
  SDL_FillRect(image_of(surface), nullptr, static_cast<Uint32>(index));
}

class ItemWorld : public brain_test::BrainWorld {
 public:
  ItemWorld() {
    EXPECT_EQ(image_of(IOGFX_background)->format->BytesPerPixel, 1) << "the tests read palette indices";
    fill(IOGFX_background, 0);
    fill(IOGFX_backbuffer, 0);
    // The status bar's shown values outlive a game; cases run one after
    // another in one process.
    flife = flifemax = fexp = fraise = fstrength = fdefense = fmagic = fgold = 0;
    last_magic_draw = 0;
    show_inventory = 0;
  }
  int player = brain_test::make_sprite(300, 200, 1);
};

}  // namespace item_test
