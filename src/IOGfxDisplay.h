// The window the 640 x 480 screen is presented in.
#pragma once

#include "IOGfxSurface.h"

class IOGfxDisplay {
 public:
  virtual ~IOGfxDisplay() = default;
  virtual void clear() = 0;
  virtual void flipStretch(IOGfxSurface* backbuffer) = 0;
};

extern IOGfxDisplay* g_display;
