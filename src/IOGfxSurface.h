// A picture that the engine draws on and blits.
#pragma once

class IOGfxSurface {
 public:
  virtual ~IOGfxSurface() = default;
};
