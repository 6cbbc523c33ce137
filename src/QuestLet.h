// Owns the loaded module: its map index and its tileset pictures, in the one
// global `g_questlet`, built before main with the fixed file names. Its
// construction touches neither SDL nor the log.
#pragma once

#include <string>

#include "BgTilesetsManager.h"
#include "EditorMap.h"

class QuestLet {
 public:
  EditorMap map = start_map();
  BgTilesetsManager bgTilesets;

  // Start-up: the default tilesets. False (logged) when one is missing; the
  // directory argument is not used.
  bool load(const std::string& dir);
  // Run time (a save game reloads the defaults): a missing default tileset
  // is fatal, as the game cannot be drawn without it.
  void reloadDefaultTilesets();
  // Deletes the tileset pictures (before the graphics shut down) and puts the
  // map index back to its start, so a second start-up begins as the first.
  void unload();

 private:
  // The fixed file names, no screens: what a save game or script replaces.
  static EditorMap start_map() { return EditorMap("plux.dat", "map.dat"); }
};

extern QuestLet g_questlet;
