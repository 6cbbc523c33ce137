// Owns the 41 tileset pictures (slots 1..41, Ts01..Ts41) of the loaded
// module and the rules by which they are found: a PNG only from the Questlet
// directory itself, else a BMP from the Questlet or the base game. Never
// draws tiles (gfx_tiles does). Main thread only.
#pragma once

#include <array>
#include <string_view>

#include "IOGfxSurface.h"

inline constexpr int TILESET_COUNT = 41;

class BgTilesetsManager {
 public:
  // Entry 0 is never used; each surface is owned by the manager.
  std::array<IOGfxSurface*, TILESET_COUNT + 1> slots{};

  BgTilesetsManager() = default;
  ~BgTilesetsManager();
  BgTilesetsManager(const BgTilesetsManager&) = delete;
  BgTilesetsManager& operator=(const BgTilesetsManager&) = delete;

  // Replaces slot 1..41 with the picture `relpath` (Questlet, else base
  // game); the slot is emptied even when nothing was found (logged).
  void loadSlot(int slot, std::string_view relpath);
  // Loads Ts01..Ts41; false as soon as one of them could not be loaded.
  bool loadDefault();
  void unloadAll();
  int getMemUsage() const;
};
